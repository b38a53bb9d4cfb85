#include "typecurve/typecurve_plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "kernels/plot_data.h"
#include "support/recording_canvas.h"

namespace {

using Line = RecordingCanvas::Line;
using Point = RecordingCanvas::Point;

// Curves held in memory, handed over point by point as a file pass does.
struct MemoryCurves {
    std::map<TypeCurveFile, TypeCurveSet> sets;
    int passes = 0;

    CurveSource source() {
        return [this](TypeCurveFile f, const CurvePointHandler& onPoint) {
            ++passes;
            const auto it = sets.find(f);
            if (it == sets.end()) {
                return Result<CurvePassSummary>::failure("Type-curve file " +
                                                         std::string(typeCurveFileName(f)) +
                                                         " was not found in /nowhere.");
            }
            for (const TypeCurve& c : it->second.curves) {
                CurvePassPoint p;
                p.groupSize = it->second.groupSize;
                p.curve = c.number;
                for (std::size_t k = 0; k < c.points.size(); ++k) {
                    p.index = static_cast<int>(k) + 1;
                    p.previous = p.point;
                    p.point = c.points[k];
                    onPoint(p);
                }
            }
            return Result<CurvePassSummary>::success(
                {it->second.groupSize, static_cast<int>(it->second.curves.size())});
        };
    }
};

TypeCurve flat(int number, double y, double x0 = -1, double x1 = 4) {
    return {number, {{x0, y}, {x1, y}}};
}

// Plot heights (units of 20 per cycle from -1): ONETYPE curve 1 at 20, curve 2 at 20.8 (both
// hit by a click at 20.4, curve 2 nearer at 20.6), the derivative of 1 at 40, that of 2 a vertical
// segment at x = 40 from 50 to 70 and then flat at 70 (drawn only up to the frame's top at 60, so
// the flat part is not drawn). TWOTYPE: curve 3 (pressure) at 10, 16
// (falling derivative) at 30, 21 (rising) at 50. FRCTYPE: curve 9 at 20, its derivative at 40.
MemoryCurves fixture() {
    MemoryCurves m;
    m.sets[TypeCurveFile::OneType] = {
        2, {flat(1, 0), flat(2, 0.04), flat(3, 1), {4, {{1, 1.5}, {1, 2.5}, {2, 2.5}}}}};
    TypeCurveSet two{25, {}};
    for (int j = 1; j <= 25; ++j) {
        two.curves.push_back({j, {}});
    }
    two.curves[2] = flat(3, -0.5);
    two.curves[15] = flat(16, 0.5);
    two.curves[20] = flat(21, 1.5);
    m.sets[TypeCurveFile::TwoType] = two;
    TypeCurveSet frc{9, {}};
    for (int j = 1; j <= 18; ++j) {
        frc.curves.push_back({j, {}});
    }
    frc.curves[8] = flat(9, 0, -2, 3);
    frc.curves[17] = flat(18, 1, -2, 3);
    m.sets[TypeCurveFile::FrcType] = frc;
    return m;
}

// An oil drawdown whose smallest log time and log dp lie between -1 and 0, so the data origins
// are the curves' origins; two pressure points and one derivative point.
CaseRecord dataCase() {
    CaseRecord r;
    r.fluidCode = FluidCode::Oil;
    r.nRate = 1;
    r.qOil[1] = r.qLast = 500;
    r.muo = 1.2;
    r.Bo = 1.25;
    r.h = 30;
    r.phi = 0.18;
    r.ct = 15e-6;
    r.rw = 0.3;
    r.nTest = 3;
    r.logTeq[1] = -0.5;
    r.logDp[1] = 0.5;
    r.logTeq[2] = 1;
    r.logDp[2] = 1.5;
    r.logTeq[3] = 2;  // outside the formulas' domain: not drawn
    r.llValid[1] = r.llValid[2] = 1;
    r.nDer = 1;
    r.logTDer[1] = 0.5;
    r.logDer[1] = -0.25;
    r.llXMin = -0.5;
    r.llYMin = -0.25;
    return r;
}

template <class T>
std::vector<T> sinceLastClear(const RecordingCanvas& c) {
    const auto& ops = c.operations();
    auto last = std::find_if(ops.rbegin(), ops.rend(), [](const RecordingCanvas::Operation& op) {
        return std::holds_alternative<RecordingCanvas::Clear>(op);
    });
    std::vector<T> out;
    for (auto it = last.base(); it != ops.end(); ++it) {
        if (const T* p = std::get_if<T>(&*it)) {
            out.push_back(*p);
        }
    }
    return out;
}

std::vector<Line> linesIn(const RecordingCanvas& c, Rgb colour) {
    std::vector<Line> out;
    for (const Line& l : sinceLastClear<Line>(c)) {
        if (l.colour == colour) {
            out.push_back(l);
        }
    }
    return out;
}

std::vector<std::string> textsOf(const RecordingCanvas& c) {
    std::vector<std::string> out;
    for (const auto& t : sinceLastClear<RecordingCanvas::Text>(c)) {
        out.push_back(t.text);
    }
    return out;
}

bool contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

class TypeCurvePlotTest : public ::testing::Test {
  protected:
    MemoryCurves curves = fixture();
    TypeCurvePlot plot{curves.source()};
    RecordingCanvas canvas;
    CaseRecord r = dataCase();

    void click(PlotAction action, double x, double y) { plot.press(canvas, r, action, x, y); }
};

TEST_F(TypeCurvePlotTest, HitTestTakesTheNearestCurveWithinOneUnit) {
    const CurveSource src = curves.source();
    PlotTransform t;
    const struct {
        TypeCurveFile file;
        double x, y;
        std::optional<int> curve;
    } rows[] = {
        {TypeCurveFile::OneType, 50, 20.5, 2},   // curves 1 (20) and 2 (20.8) near: the nearer
        {TypeCurveFile::OneType, 50, 20.3, 1},   // wins, whatever their order in the file
        {TypeCurveFile::OneType, 50, 19.1, 1},   // only curve 1
        {TypeCurveFile::OneType, 50, 21.79, 2},  // just inside 1 unit of curve 2
        {TypeCurveFile::OneType, 50, 21.8, {}},  // 1 unit away is a miss
        {TypeCurveFile::OneType, 50, 40.5, 1},   // the derivative of curve 1 picks curve 1
        {TypeCurveFile::OneType, 40, 60, {}},    // only a vertical segment there: skipped
        {TypeCurveFile::OneType, 50, 69.5, 2},   // the flat part of curve 2's derivative
        {TypeCurveFile::OneType, 101, 20, {}},   // beyond the curves' last point
        {TypeCurveFile::TwoType, 50, 30.2, 16},  // TWOTYPE numbers are not reduced
        {TypeCurveFile::TwoType, 50, 50, 21},
    };
    for (const auto& row : rows) {
        const CurveHit h = hitTest(src, row.file, t, row.x, row.y);
        EXPECT_EQ(h.curve, row.curve) << row.x << ", " << row.y;
        EXPECT_FALSE(h.error);
    }
    // Fracture family: the curves' origin moves to -2.
    t.tcX0 = -2;
    EXPECT_EQ(hitTest(src, TypeCurveFile::FrcType, t, 10, 40).curve, 9);
}

// A derivative (curve 3, that of curve 1) rising through the pressure curve 2 at (40, 40), as
// the 1E50 derivative crosses the 1E06 pressure curve: a click there took the derivative, last in
// the file.
TEST_F(TypeCurvePlotTest, HitTestWhereADerivativeCrossesAPressureCurve) {
    MemoryCurves crossing;
    crossing.sets[TypeCurveFile::OneType] = {
        2, {flat(1, 0), flat(2, 1), {3, {{-1, -1}, {4, 4}}}, flat(4, 3)}};
    const CurveSource src = crossing.source();
    const PlotTransform t;
    const struct {
        double x, y;
        int curve;
    } rows[] = {
        {40, 40, 2},       // on both: the pressure curve
        {40, 40.5, 2},     // as far from both: the pressure curve
        {40, 39.5, 2},     // from below too
        {40.5, 40.45, 1},  // nearer the derivative: its curve
        {41, 40.2, 2},     // nearer the pressure curve
    };
    for (const auto& row : rows) {
        EXPECT_EQ(hitTest(src, TypeCurveFile::OneType, t, row.x, row.y).curve, row.curve)
            << row.x << ", " << row.y;
    }
}

TEST_F(TypeCurvePlotTest, DrawsTheFamilyAndTheShiftedData) {
    plot.load(canvas, r);
    EXPECT_EQ(r.tcFamily, 1);
    const std::vector<Line> green = linesIn(canvas, tccolours::kCurve);
    ASSERT_EQ(green.size(), 4u);
    EXPECT_EQ(green[3].y2, 60) << "curve 2's derivative is cut at the top of the frame";
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(green[static_cast<std::size_t>(i)].style,
                  i < 2 ? LineStyle::Solid : LineStyle::Dotted)
            << i;
        EXPECT_EQ(green[static_cast<std::size_t>(i)].width, 1);
    }
    EXPECT_EQ(green[0].y1, 20);
    const std::vector<std::string> texts = textsOf(canvas);
    for (const char* title : {"log tD/CD", "log pD", "log pD'"}) {
        EXPECT_TRUE(contains(texts, title)) << title;
    }
    // Data: (20 (log t + 1), 20 (log dp + 1)), pressure blue, derivative light blue, width 2;
    // the point outside the domain is left out.
    const std::vector<Point> dots = sinceLastClear<Point>(canvas);
    ASSERT_EQ(dots.size(), 3u);
    EXPECT_EQ(dots[0].x, 10);
    EXPECT_EQ(dots[0].y, 30);
    EXPECT_EQ(dots[0].colour, tccolours::kPressure);
    EXPECT_EQ(dots[1].x, 40);
    EXPECT_EQ(dots[2].x, 30);
    EXPECT_EQ(dots[2].y, 15);
    EXPECT_EQ(dots[2].colour, tccolours::kDerivative);
    EXPECT_EQ(dots[2].width, 2);

    plot.selectFamily(canvas, r, CurveFamily::Fracture);
    EXPECT_EQ(r.tcFamily, 3);
    EXPECT_TRUE(contains(textsOf(canvas), "log tDxf"));
    EXPECT_EQ(plot.transform().tcX0, -2);
    EXPECT_EQ(linesIn(canvas, tccolours::kCurve).size(), 2u);
    // The data keep their own origin: llXMin -0.5 lies inside -2 .. 0.
    EXPECT_EQ(sinceLastClear<Point>(canvas)[0].x, 30);
}

TEST_F(TypeCurvePlotTest, ShiftAccumulatesAndSurvivesEveryRedraw) {
    plot.load(canvas, r);
    plot.selectAction(canvas, r, PlotAction::ShiftData);
    EXPECT_TRUE(plot.prompts().shiftPoint);
    click(PlotAction::ShiftData, 10, 10);
    EXPECT_EQ(plot.prompts(), (Prompts{CurvePrompt::Hidden, false, true}));
    click(PlotAction::ShiftData, 15, 12);
    EXPECT_EQ(plot.prompts(), Prompts{});
    click(PlotAction::ShiftData, 0, 0);
    click(PlotAction::ShiftData, 1, 1);
    EXPECT_EQ(plot.transform().shiftX, 6);
    EXPECT_EQ(plot.transform().shiftY, 3);
    EXPECT_EQ(sinceLastClear<Point>(canvas)[0].x, 16);
    // After a shift both kinds of point are blue.
    EXPECT_EQ(sinceLastClear<Point>(canvas)[2].colour, tccolours::kPressure);

    auto firstDot = [this] { return sinceLastClear<Point>(canvas).at(0); };
    plot.selectAction(canvas, r, PlotAction::Redraw);
    EXPECT_EQ(firstDot().x, 16);
    plot.selectFamily(canvas, r, CurveFamily::DualPorosity);
    EXPECT_EQ(firstDot().x, 16);
    EXPECT_EQ(firstDot().y, 33);  // 20 (0.5 + 1) + 3

    // A resize draws the same again, at the same shift, without a new look at the record.
    const std::vector<RecordingCanvas::Operation> before(canvas.operations().begin(),
                                                         canvas.operations().end());
    const auto sinceClear = [](const std::vector<RecordingCanvas::Operation>& ops) {
        std::size_t n = 0;
        for (std::size_t i = 0; i < ops.size(); ++i) {
            if (std::holds_alternative<RecordingCanvas::Clear>(ops[i])) {
                n = i;
            }
        }
        return ops.size() - n;
    };
    const std::size_t drawn = sinceClear(before);
    canvas.forget();
    r.logTeq[1] = 3;
    plot.refit(canvas);
    EXPECT_EQ(canvas.operations().size(), drawn);
    EXPECT_EQ(firstDot().x, 16);
}

TEST_F(TypeCurvePlotTest, RefreshDrawsOnlyDataThatChanged) {
    plot.load(canvas, r);
    click(PlotAction::SelectTypeCurve, 50, 20.6);
    click(PlotAction::ShiftData, 0, 0);
    click(PlotAction::ShiftData, 5, 0);
    canvas.forget();
    EXPECT_FALSE(plot.refresh(canvas, r));
    EXPECT_TRUE(canvas.operations().empty());

    r.logDp[2] = 1.7;  // a point edited on the test data screen
    EXPECT_TRUE(plot.refresh(canvas, r));
    EXPECT_EQ(sinceLastClear<Point>(canvas)[1].y, 20 * 2.7);
    EXPECT_EQ(plot.transform().shiftX, 5);
    EXPECT_EQ(plot.selCurve(), 2);

    r.tcFamily = 3;  // chosen by the linear-flow analysis meanwhile
    EXPECT_TRUE(plot.refresh(canvas, r));
    EXPECT_TRUE(contains(textsOf(canvas), "log tDxf"));
    EXPECT_EQ(plot.transform().shiftX, 5);

    forgetResultsOfEditedData(r);  // edited points (or another case): unshifted, nothing selected
    EXPECT_TRUE(plot.refresh(canvas, r));
    EXPECT_EQ(plot.transform().shiftX, 0);
    EXPECT_EQ(plot.selCurve(), 0);
    EXPECT_TRUE(plot.results().empty());
}

TEST_F(TypeCurvePlotTest, SpacingRebuildsTheDerivativeOnlyWhenPositive) {
    CaseRecord d;
    d.fluidCode = FluidCode::Oil;
    d.nTest = 12;
    d.pInit = 3000;
    for (int i = 1; i <= 12; ++i) {
        d.tTest[static_cast<std::size_t>(i)] = 0.1 * i * i;
        d.pTest[static_cast<std::size_t>(i)] = 3000 - 50 * std::log(1 + i);
    }
    d.derivSpacing = 0.2;
    d.llXMin = d.llYMin = 100;
    buildLogLogData(d);
    plot.load(canvas, d);
    const int derivatives = d.nDer;
    canvas.forget();
    plot.setSpacing(canvas, d, 0);
    EXPECT_EQ(d.derivSpacing, 0);
    EXPECT_TRUE(canvas.operations().empty());
    plot.setSpacing(canvas, d, 0.6);
    EXPECT_EQ(d.derivSpacing, 0.6);
    EXPECT_LT(d.nDer, derivatives);
    EXPECT_EQ(canvas.clears(), 1);
    EXPECT_EQ(sinceLastClear<Point>(canvas).back().colour, tccolours::kDerivative);
}

TEST_F(TypeCurvePlotTest, SelectingACurveByHand) {
    r.tcPick = 1;
    plot.load(canvas, r);
    plot.selectAction(canvas, r, PlotAction::SelectTypeCurve);
    EXPECT_EQ(plot.prompts().curve, CurvePrompt::TypeCurve);
    click(PlotAction::SelectTypeCurve, 50, 20.6);
    EXPECT_EQ(r.tcPick, 0);
    EXPECT_EQ(plot.selCurve(), 2);
    EXPECT_EQ(plot.results(), std::vector<std::string>{"CDe2s =1.0E00"});
    EXPECT_EQ(plot.prompts().curve, CurvePrompt::Hidden);
    // Curve 2 and its derivative (the segment within the frame) in red, the pD curve solid.
    const std::vector<Line> red = linesIn(canvas, tccolours::kSelected);
    ASSERT_EQ(red.size(), 2u);
    EXPECT_EQ(red[0].style, LineStyle::Solid);
    EXPECT_EQ(red[1].style, LineStyle::Dotted);

    click(PlotAction::SelectTypeCurve, 50, 40.5);  // a derivative curve picks its pD curve
    EXPECT_EQ(plot.selCurve(), 1);
    click(PlotAction::SelectTypeCurve, 50, 60);  // a miss keeps the selection
    EXPECT_EQ(plot.selCurve(), 1);
    EXPECT_EQ(linesIn(canvas, tccolours::kSelected).size(), 2u);
}

TEST_F(TypeCurvePlotTest, AMissBeforeAnySelectionAsksAgain) {
    plot.load(canvas, r);
    plot.selectAction(canvas, r, PlotAction::SelectTypeCurve);
    click(PlotAction::SelectTypeCurve, 50, 60);
    EXPECT_EQ(plot.selCurve(), 0);
    EXPECT_EQ(plot.results(),
              std::vector<std::string>{"No type curve at the click: click on a curve."});
    EXPECT_EQ(plot.prompts().curve, CurvePrompt::TypeCurve);
    click(PlotAction::SelectMatchPoint, 50, 30);
    EXPECT_EQ(plot.results(), std::vector<std::string>{"Select a type curve first."});
}

TEST_F(TypeCurvePlotTest, AutomaticSelection) {
    // CDe2s = e^0 0.894 Cs / (phi ct h rw^2) = 1 picks curve 2 of the fixture.
    r.Cs = 7.29e-6 / 0.894;
    r.skinFactor = 0;
    r.tcPick = 1;
    plot.load(canvas, r);
    EXPECT_EQ(plot.selCurve(), 2);
    EXPECT_EQ(plot.selCDe2s(), 1);
    EXPECT_EQ(plot.results(), std::vector<std::string>{"CDe2s =1.0E00"});
    EXPECT_EQ(linesIn(canvas, tccolours::kSelected).size(), 2u);

    // Without a storage coefficient the line names it and nothing is selected anew.
    r.Cs = 0;
    plot.selectAction(canvas, r, PlotAction::Redraw);
    EXPECT_EQ(
        plot.results(),
        std::vector<std::string>{"No automatic selection: the storage coefficient Cs is missing."});
    EXPECT_TRUE(linesIn(canvas, tccolours::kSelected).empty());
    EXPECT_EQ(sinceLastClear<Point>(canvas).back().colour, tccolours::kPressure);

    // The fracture family reads xe / xf; a fracture match stores xf, which the next
    // selection uses.
    r.xe = 2500;
    r.xf = 100;
    plot.selectFamily(canvas, r, CurveFamily::Fracture);
    EXPECT_EQ(plot.selCurve(), 9);
    EXPECT_EQ(plot.results().front(), "xe/xf = Infinite");
    click(PlotAction::SelectMatchPoint, 50, 30);
    ASSERT_EQ(plot.results().back().rfind("Fracture Half Length =", 0), 0u);
    EXPECT_NE(r.xf, 100);
    r.xf = 1000;  // as a match giving 1000 ft would store it
    plot.selectAction(canvas, r, PlotAction::Redraw);
    EXPECT_EQ(plot.results().front(), "xe/xf =3.");
}

TEST_F(TypeCurvePlotTest, DualPorosityPressureTransitionThenTotalSystem) {
    plot.load(canvas, r);
    const std::size_t axes = linesIn(canvas, colours::kBlack).size();
    plot.selectFamily(canvas, r, CurveFamily::DualPorosity);
    click(PlotAction::SelectTypeCurve, 50, 20.6);  // curve 2, CDe2s 1
    click(PlotAction::SelectMatchPoint, 50, 30);
    EXPECT_EQ(plot.matchState(), 1);
    EXPECT_EQ(plot.prompts().curve, CurvePrompt::Transition);
    plot.hidePrompts();  // a visit to another screen: the waiting pick keeps its prompt
    EXPECT_EQ(plot.prompts().curve, CurvePrompt::Transition);
    EXPECT_EQ(plot.results().front(), "CDe2s(frac) =1.0E00");
    const std::vector<Line> transitions = linesIn(canvas, tccolours::kTransitions);
    ASSERT_EQ(transitions.size(), 3u);
    EXPECT_EQ(transitions[0].style, LineStyle::Dotted);

    // While the match runs the action list has no say.
    click(PlotAction::ShiftData, 50, 10);
    EXPECT_EQ(plot.twoPick(), 3);
    EXPECT_EQ(plot.transform().shiftX, 0);
    EXPECT_EQ(plot.results().back(), "Le-2s =1.0E-03");
    EXPECT_EQ(plot.matchState(), 2);
    EXPECT_EQ(plot.prompts().curve, CurvePrompt::TotalSystem);
    EXPECT_EQ(linesIn(canvas, tccolours::kPicked).size(), 1u);
    EXPECT_EQ(linesIn(canvas, tccolours::kBaseCurves).size(), 2u);  // curve 1 and its derivative
    EXPECT_EQ(linesIn(canvas, tccolours::kSelected).size(), 2u + 2u);

    const std::size_t before = plot.results().size();
    click(PlotAction::ShiftData, 50, 20.6);  // curve 2 again as the total system: omega 1
    EXPECT_EQ(plot.matchState(), 0);
    EXPECT_EQ(plot.prompts().curve, CurvePrompt::Hidden);
    const std::vector<std::string> added(plot.results().begin() + static_cast<long>(before),
                                         plot.results().end());
    ASSERT_EQ(added.size(), 4u);
    EXPECT_EQ(added[0], "CDe2sfm =1.0E00");
    EXPECT_EQ(added[2], "Omega =1.0E00");
    EXPECT_EQ(plot.transA(), 0);  // omega 1 leaves the transitions alone
    // Curve 2 and its derivative in black, beside the black axes.
    EXPECT_EQ(linesIn(canvas, tccolours::kTotalSystem).size(), axes + 2u);
}

TEST_F(TypeCurvePlotTest, DualPorosityBothDerivativeTransitions) {
    plot.selectFamily(canvas, r, CurveFamily::DualPorosity);
    const std::size_t axes = linesIn(canvas, colours::kBlack).size();
    click(PlotAction::SelectTypeCurve, 50, 20.6);
    click(PlotAction::SelectMatchPoint, 50, 30);
    click(PlotAction::None, 50, 30);  // falling transition, 1e-2
    EXPECT_EQ(plot.twoPick(), 16);
    EXPECT_EQ(plot.transA(), 1e-2);
    EXPECT_EQ(plot.prompts().curve, CurvePrompt::Transition);
    EXPECT_EQ(plot.results().size(), 4u);  // the match's four lines, no Le-2s line

    click(PlotAction::None, 50, 30);  // the same side again: the other one is still missing
    EXPECT_EQ(plot.results().back(), "No omega: pick a rising derivative transition too.");
    EXPECT_EQ(plot.matchState(), 2);
    EXPECT_EQ(plot.prompts().curve, CurvePrompt::Transition);

    click(PlotAction::None, 50, 50);  // rising transition, 1e-3
    EXPECT_EQ(plot.matchState(), 0);
    EXPECT_EQ(plot.transB(), 1e-3);
    EXPECT_TRUE(contains(plot.results(), "Omega =1.0E-01"));
    EXPECT_TRUE(contains(plot.results(), "CDe2sfm =1.0E-01"));
    EXPECT_EQ(linesIn(canvas, tccolours::kDerivativeTransition).size(), 2u);
    // The total-system curve of CDe2sfm 0.1 (curve 1), its pD curve only, dashed.
    const std::vector<Line> total = linesIn(canvas, tccolours::kTotalSystem);
    ASSERT_EQ(total.size(), axes + 1u);
    EXPECT_EQ(total.back().style, LineStyle::Dashed);
    EXPECT_EQ(total.back().y1, 20);
}

TEST_F(TypeCurvePlotTest, FamilyChangeEndsADualPorosityMatch) {
    plot.selectFamily(canvas, r, CurveFamily::DualPorosity);
    click(PlotAction::SelectTypeCurve, 50, 20.6);
    click(PlotAction::SelectMatchPoint, 50, 30);
    ASSERT_EQ(plot.matchState(), 1);
    plot.selectFamily(canvas, r, CurveFamily::DualPorosity);
    EXPECT_EQ(plot.matchState(), 0);
    EXPECT_EQ(plot.prompts().curve, CurvePrompt::Hidden);
    // A fracture selection does not stand for a curve of ONETYPE.
    plot.selectFamily(canvas, r, CurveFamily::Fracture);
    click(PlotAction::SelectTypeCurve, 10, 20);
    EXPECT_EQ(plot.selCurve(), 9);
    plot.selectFamily(canvas, r, CurveFamily::SinglePorosity);
    click(PlotAction::SelectMatchPoint, 50, 30);
    EXPECT_EQ(plot.results(), std::vector<std::string>{"Select a type curve first."});
}

TEST_F(TypeCurvePlotTest, AMissingFileIsNamedOnThePlot) {
    curves.sets.erase(TypeCurveFile::OneType);
    plot.load(canvas, r);
    ASSERT_TRUE(plot.fileError());
    EXPECT_NE(plot.fileError()->find("ONETYPE"), std::string::npos);
    EXPECT_TRUE(contains(textsOf(canvas), *plot.fileError()));
    click(PlotAction::SelectTypeCurve, 50, 20);
    EXPECT_EQ(plot.selCurve(), 0);
    // The other families still work.
    plot.selectFamily(canvas, r, CurveFamily::Fracture);
    EXPECT_FALSE(plot.fileError());
}

}  // namespace
