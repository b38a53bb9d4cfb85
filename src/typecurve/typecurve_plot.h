#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "case/case_record.h"
#include "case/interpretation.h"
#include "plot/canvas.h"
#include "typecurve/typecurve_match.h"

// The type-curve plot and its matching: one family of curves drawn from its file, the test data
// over them at a shift the user sets, the picks of a curve, of a match point and of the
// dual-porosity transitions, and the result lines they give. The screen passes its plot surface
// and the record to each call, shows the prompts() and prints results().

// User scale of the plot: x from -20 to 110, y from -10 to 70, upward.
inline constexpr double kTypeCurveLeft = -20;
inline constexpr double kTypeCurveTop = 70;
inline constexpr double kTypeCurveWidth = 130;
inline constexpr double kTypeCurveHeight = -80;

namespace tccolours {
inline constexpr Rgb kCurve{0, 255, 0};
inline constexpr Rgb kSelected{255, 0, 0};
inline constexpr Rgb kPressure{0, 0, 255};
inline constexpr Rgb kDerivative{100, 100, 255};
inline constexpr Rgb kTransitions{130, 180, 255};
inline constexpr Rgb kPicked{120, 120, 120};
inline constexpr Rgb kBaseCurves{255, 223, 87};
inline constexpr Rgb kTotalSystem{0, 0, 0};
inline constexpr Rgb kDerivativeTransition{255, 0, 255};
}  // namespace tccolours

// What a click on the plot does, by the action list's entry.
enum class PlotAction { None, ShiftData, SelectTypeCurve, SelectMatchPoint, Redraw };
PlotAction plotAction(std::string_view listEntry);

// The curve prompt ("Click on  Type Curve") and the background that tells which pick it asks.
enum class CurvePrompt { Hidden, TypeCurve, Transition, TotalSystem };
Rgb curvePromptColour(CurvePrompt prompt);

struct Prompts {
    CurvePrompt curve = CurvePrompt::Hidden;
    bool shiftPoint = false;   // "Click on Shift Point"
    bool shiftTarget = false;  // "Move Mouse && Click to Shift"
    friend bool operator==(const Prompts&, const Prompts&) = default;
};

class TypeCurvePlot {
  public:
    explicit TypeCurvePlot(CurveSource source);

    // First opening: a family of 0 (or one the screen does not know) becomes 1; the family is
    // chosen as a pick in the family list would, the shift starts at 0 and the plot is drawn.
    void load(Canvas& canvas, CaseRecord& r);

    // The family list: tcFamily, matching back to its start, curves and data drawn.
    void selectFamily(Canvas& canvas, CaseRecord& r, CurveFamily family);

    // The action list: the prompt of the action, or at once for "Redraw".
    void selectAction(Canvas& canvas, CaseRecord& r, PlotAction action);

    // The spacing box: derivSpacing is stored whatever it is; a positive spacing rebuilds the
    // derivative and draws the plot again.
    void setSpacing(Canvas& canvas, CaseRecord& r, double spacing);

    // Clears the plot and draws axes, titles and every curve of the family; with tcPick 1 the
    // automatic selection follows and draws the data too.
    void drawTypeCurves(Canvas& canvas, CaseRecord& r);
    // The data at their shifted position, width 2: pressure changes, then derivatives.
    void drawTestData(Canvas& canvas, const CaseRecord& r, Rgb pressure = tccolours::kPressure,
                      Rgb derivative = tccolours::kDerivative);

    // A click on the plot in plot units, with the action list's current entry.
    void press(Canvas& canvas, CaseRecord& r, PlotAction action, double x, double y);

    // Another look at the record (the screen shown again): when its log-log data are not those
    // drawn (edited points, a new spacing elsewhere) or tcFamily names another family, the plot
    // is drawn again (the family as a pick in the family list would); with another case or
    // changed data (caseChanges) the shift, the selection and the match also start over. Returns
    // whether it drew; the result lines go with the old picture.
    bool refresh(Canvas& canvas, CaseRecord& r);

    // The plot drawn again on a surface of a new size: everything since the last clear comes
    // back as it was, at the same shift, without reading the record again.
    void refit(Canvas& canvas) const;

    // The activation of the screen hides the prompts, except the one of a dual-porosity match
    // that still waits for its pick (every click goes to that pick).
    void hidePrompts() {
        const CurvePrompt waiting = matchState_ != 0 ? prompts_.curve : CurvePrompt::Hidden;
        prompts_ = {};
        prompts_.curve = waiting;
    }

    // The picks the interpretation file keeps: the family, the shift, the selected curve and the
    // last match point (while its results stand).
    TypeCurvePick picks() const;
    // Puts the picks back on the case now open as the user's clicks made them: the family drawn,
    // the data at the shift, the curve selected, the match point pressed. `note` (when not empty)
    // heads the results.
    void restorePicks(Canvas& canvas, CaseRecord& r, const TypeCurvePick& picks,
                      const std::string& note);

    // The plot was drawn for another case, or before its data changed.
    bool ofOtherCase(const CaseRecord& r) const { return r.caseChanges != generation_; }

    // The values of the match whose results stand (the match point, and the dual-porosity
    // picks after it), the model screen's first estimate; nothing before a match.
    struct MatchValues {
        std::optional<double> k, skin, C, omega, lambda, xf;
    };
    std::optional<MatchValues> matchValues() const {
        return lastMatch_ ? std::optional<MatchValues>(matchValues_) : std::nullopt;
    }

    const PlotTransform& transform() const { return transform_; }
    const Prompts& prompts() const { return prompts_; }
    const std::vector<std::string>& results() const { return results_; }
    // The last type-curve file problem (nothing when the last pass read its file).
    const std::optional<std::string>& fileError() const { return fileError_; }

    std::int16_t matchState() const { return matchState_; }
    std::int16_t shiftPhase() const { return shiftPhase_; }
    std::int16_t selCurve() const { return selCurve_; }
    std::int16_t twoPick() const { return twoPick_; }
    double selCDe2s() const { return selCDe2s_; }
    double selXeXf() const { return selXeXf_; }
    double matchC() const { return matchC_; }
    double lamE2s() const { return lamE2s_; }
    double transA() const { return transA_; }
    double transB() const { return transB_; }

  private:
    using Layer = std::function<void(Canvas&)>;
    // Which curves of a pass are drawn, and in which colour.
    using CurvePaint = std::function<std::optional<Rgb>(int curve, int groupSize)>;

    void addLayer(Canvas& canvas, Layer layer);
    void drawCurves(Canvas& canvas, TypeCurveFile file, CurvePaint paint, LineStyle pressureStyle,
                    LineStyle derivativeStyle);
    void drawPair(Canvas& canvas, TypeCurveFile file, int curve, Rgb colour);
    void drawTwoType(Canvas& canvas, std::vector<int> curves, Rgb colour);
    std::optional<int> hit(TypeCurveFile file, double x, double y);
    void selectCurve(int curve);
    // A curve of the current family's file was selected (by hand or automatically).
    bool hasSelection() const;

    void automaticSelection(Canvas& canvas, CaseRecord& r);
    void shiftData(Canvas& canvas, CaseRecord& r, double x, double y);
    void selectTypeCurve(Canvas& canvas, CaseRecord& r, double x, double y);
    void matchPoint(Canvas& canvas, CaseRecord& r, double x, double y);
    void transitionPick(Canvas& canvas, double x, double y);
    void secondPick(Canvas& canvas, const CaseRecord& r, double x, double y);
    void route1(Canvas& canvas, const CaseRecord& r, double x, double y);
    void route2(Canvas& canvas, const CaseRecord& r, double x, double y);

    CurveSource source_;
    CurveFamily family_ = CurveFamily::SinglePorosity;
    PlotTransform transform_;
    Prompts prompts_;
    std::vector<std::string> results_;
    std::optional<std::string> fileError_;
    std::vector<Layer> layers_;     // what was drawn since the last clear, in order
    std::uint64_t drawnData_ = 0;   // fingerprint of the log-log data last drawn
    std::uint32_t generation_ = 0;  // caseChanges of the drawing

    std::int16_t matchState_ = 0;
    std::int16_t shiftPhase_ = 0;
    double shiftStartX_ = 0;
    double shiftStartY_ = 0;
    std::int16_t selCurve_ = 0;
    TypeCurveFile selFile_ = TypeCurveFile::OneType;  // the file selCurve belongs to
    std::int16_t twoPick_ = 0;
    double selCDe2s_ = 0;
    double selXeXf_ = 0;
    double matchC_ = 0;
    double lamE2s_ = 0;
    double transA_ = 0;
    double transB_ = 0;
    bool transASet_ = false;
    bool transBSet_ = false;
    std::optional<std::pair<double, double>> lastMatch_;  // the match point of the results shown
    MatchValues matchValues_;
};
