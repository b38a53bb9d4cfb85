#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "case/case_record.h"
#include "plot/axes.h"
#include "plot/canvas.h"
#include "plot/rubber_band.h"

// The specialised plots of a fractured well over a time window picked on the storage plot:
// linear flow (the analysed pressure against the square root of time) and bilinear flow (the
// pressure change against the fourth root of time). A straight line picked on one of them keeps
// its slope for the next semilog analysis.
//
// The analysed pressure is pTest, or m(p) (mpTest, 1e6 psi^2/cp) for gas in pseudopressure, so
// that the linear-flow slope and intercept are in the units of the semilog slope. The pressure
// change of a point is measured from the start of the test (pInit, or mpInit) for that point
// itself, whatever method made the log-log arrays: their multirate form is sorted by equivalent
// time and per unit rate, and would pair a pressure change with another point's time.

// The lines picked on the two plots; each stays 0 until its first usable pick.
struct FractureLines {
    double linSlope = 0;      // |slope| of the linear-flow line, psi (or m(p)) per sqrt(hour)
    double linIntercept = 0;  // the line's pressure (or m(p)) at zero time
    double bilSlope = 0;      // |slope| of the bilinear-flow line, psi (or m(p)) per hour^(1/4)
    double bilDpEnd = 0;      // pressure change at the line's second end
};

enum class FlowRegime { Linear, Bilinear };

// Written in the frame instead of ticks and points when no scale can be set.
inline constexpr const char* kEmptyWindowText = "No test points inside the window";
inline constexpr const char* kTooFewWindowPointsText = "Too few distinct points for a line";

// What a finished pick gives: the new line values of its plot, or why there are none (the
// values of that plot are then 0, so no line is used that the drawing no longer shows).
struct FlowPick {
    bool usable = false;
    std::string message;  // for the prompt line when not usable
};

class FlowPlot {
  public:
    explicit FlowPlot(FlowRegime regime) : regime_(regime) {}

    // Draws the plot of the points strictly inside (tStart, tEnd) and forgets a half-picked line.
    void redraw(Canvas& canvas, const CaseRecord& r, double tStart, double tEnd);
    // The same plot on a surface of a new size: the picked line and a half-picked band come back
    // when the window and the data give the same scale; otherwise a plain redraw.
    void refit(Canvas& canvas, const CaseRecord& r);
    // The window points again in magenta, as the plot drew them; nothing without a scale.
    void replotPoints(Canvas& canvas) const;

    // A click in plot units: the first fixes one end, the second draws the line and sets this
    // plot's values in lines. Returns the outcome of a finished pick, nothing after a first end
    // or on a plot without a scale.
    std::optional<FlowPick> press(Canvas& canvas, PlotPoint at, FractureLines& lines);
    bool move(Canvas& canvas, PlotPoint at);

    bool drawn() const { return drawn_; }
    // Drawn from the case's present rates and test points (not from data replaced since).
    bool showsDataOf(const CaseRecord& r) const { return drawn_ && generation_ == r.caseChanges; }
    bool usable() const { return xScale_ > 0 && yScale_ > 0; }
    FlowRegime regime() const { return regime_; }
    double xScale() const { return xScale_; }  // plot units per root of an hour
    double yScale() const { return yScale_; }  // plot units per psi (or m(p) unit)
    double xMin() const { return x_.empty() ? 0 : xMin_; }
    double yMin() const { return x_.empty() ? 0 : yMin_; }
    const std::vector<double>& xs() const { return x_; }
    const std::vector<double>& ys() const { return y_; }
    const RubberBand& band() const { return band_; }
    // The line picked since the last redraw, plot units.
    const std::optional<RubberBand::Line>& line() const { return line_; }

  private:
    FlowRegime regime_;
    bool drawn_ = false;
    std::uint32_t generation_ = 0;  // caseChanges of the drawing
    double tStart_ = 0;
    double tEnd_ = 0;
    double xMin_ = 0;
    double yMin_ = 0;
    double xScale_ = 0;
    double yScale_ = 0;
    std::vector<double> x_;  // root of time of each window point
    std::vector<double> y_;  // pressure or pressure change
    RubberBand band_;
    std::optional<RubberBand::Line> line_;  // the picked line since the last redraw
};

// A line picked on data that have since been replaced (another case opened, points imported)
// belongs to another well: its values go back to 0.
void forgetLinesOfOldData(FractureLines& lines, const FlowPlot& linear, const FlowPlot& bilinear,
                          const CaseRecord& r);

// The window points of a plot: (root of time, value) of every test point with
// tStart < tTest < tEnd (the ends in either order) and a finite value; times at or below 0 are
// left out.
struct WindowPoints {
    std::vector<double> x;
    std::vector<double> y;
};
WindowPoints windowPoints(const CaseRecord& r, FlowRegime regime, double tStart, double tEnd);
