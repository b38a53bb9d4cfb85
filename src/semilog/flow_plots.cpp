#include "semilog/flow_plots.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "case/record_counts.h"
#include "plot/framed_canvas.h"

namespace {

// User scale of both surfaces: x from -20 to 110, y from -15 to 65, upward.
constexpr double kLeft = -20;
constexpr double kTop = 65;
constexpr double kWidth = 130;
constexpr double kHeight = -80;

// Lowest tick exponents: a root of time spans fractions, a pressure axis whole psi.
constexpr int kTimeLowestExponent = -3;
constexpr int kPressureLowestExponent = 0;

void writeAt(Canvas& canvas, double x, double y, std::string_view s) {
    canvas.setTextPosition(x, y);
    canvas.text(s);
}

double rootOfTime(FlowRegime regime, double t) {
    return regime == FlowRegime::Linear ? std::sqrt(t) : std::sqrt(std::sqrt(t));
}

}  // namespace

WindowPoints windowPoints(const CaseRecord& r, FlowRegime regime, double tStart, double tEnd) {
    WindowPoints w;
    if (tStart > tEnd) {
        std::swap(tStart, tEnd);  // the window's ends picked right to left
    }
    const bool pseudopressure = isGasPseudopressure(r.fluidCode);
    const double start = pseudopressure ? r.mpInit : r.pInit;
    for (int i = 1; i <= testPointCount(r); ++i) {
        const double t = r.tTest[i];
        if (!(t > tStart && t < tEnd) || !(t > 0) || !std::isfinite(t)) {
            continue;
        }
        const double level = pseudopressure ? r.mpTest[i] : r.pTest[i];
        const double y = regime == FlowRegime::Linear ? level : std::abs(level - start);
        if (std::isfinite(y)) {
            w.x.push_back(rootOfTime(regime, t));
            w.y.push_back(y);
        }
    }
    return w;
}

void FlowPlot::redraw(Canvas& canvas, const CaseRecord& r, double tStart, double tEnd) {
    const bool linear = regime_ == FlowRegime::Linear;
    drawn_ = true;
    generation_ = r.caseChanges;
    tStart_ = tStart;
    tEnd_ = tEnd;
    band_.reset();
    line_.reset();
    canvas.clear();
    canvas.setDrawWidth(1);
    canvas.setScale(kLeft, kTop, kWidth, kHeight);
    writeAt(canvas, 20, 65, linear ? "Linear Flow Plot" : "Bilinear Flow Plot");
    drawFrame(canvas);

    WindowPoints w = windowPoints(r, regime_, tStart, tEnd);
    x_ = std::move(w.x);
    y_ = std::move(w.y);
    xScale_ = yScale_ = 0;
    double xMax = 0;
    double yMax = 0;
    if (!x_.empty()) {
        const auto [xLo, xHi] = std::minmax_element(x_.begin(), x_.end());
        const auto [yLo, yHi] = std::minmax_element(y_.begin(), y_.end());
        xMin_ = *xLo;
        xMax = *xHi;
        yMin_ = *yLo;
        yMax = *yHi;
        if (xMax > xMin_ && yMax > yMin_) {
            xScale_ = kFrameWidth / (xMax - xMin_);
            yScale_ = kFrameHeight / (yMax - yMin_);
            if (!std::isfinite(xScale_) || !std::isfinite(yScale_)) {
                xScale_ = yScale_ = 0;
            }
        }
    }

    if (usable()) {
        drawStepTicks(canvas, Axis::X, xMin_, xMax - xMin_, xScale_,
                      {kTimeLowestExponent, StepBase::Real, 1, {}});
        drawStepTicks(canvas, Axis::Y, yMin_, yMax - yMin_, yScale_,
                      {kPressureLowestExponent, StepBase::Whole, 1, {}});
        replotPoints(canvas);
    } else {
        writeAt(canvas, 15, 35, x_.empty() ? kEmptyWindowText : kTooFewWindowPointsText);
        canvas.setDrawWidth(2);
    }

    const bool pseudopressure = isGasPseudopressure(r.fluidCode);
    if (linear) {
        writeAt(canvas, 40, -8, "Square Root time");
        if (pseudopressure) {
            writeAt(canvas, -18, 30, "m(p)");
        } else {
            drawYTitle(canvas, "Pressure psia");
        }
    } else {
        writeAt(canvas, 20, -8, "Quarter Root time");
        // Inside the surface's left edge (-20), like the other plots' y titles.
        writeAt(canvas, -18, 40, pseudopressure ? "m(p)" : "dp");
    }
    if (pseudopressure) {
        writeAt(canvas, -18, 25, "(1E6)");
    }
    canvas.nameAxis(Axis::X, linear ? "t^1/2" : "t^1/4", linear ? "h^1/2" : "h^1/4");
    if (pseudopressure) {
        canvas.nameAxis(Axis::Y, linear ? "m(p)" : "dm(p)", "1E6 psi2/cp");
    } else {
        canvas.nameAxis(Axis::Y, linear ? "p" : "dp", linear ? "psia" : "psi");
    }
    canvas.addLegend(linear ? "Linear flow" : "Bilinear flow", colours::kMagenta);
}

void FlowPlot::refit(Canvas& canvas, const CaseRecord& r) {
    if (!drawn_) {
        return;
    }
    const double xScale = xScale_;
    const double yScale = yScale_;
    const double xMin = xMin_;
    const double yMin = yMin_;
    const RubberBand band = band_;
    const auto line = line_;
    redraw(canvas, r, tStart_, tEnd_);
    if (!usable() || xScale_ != xScale || yScale_ != yScale || xMin_ != xMin || yMin_ != yMin) {
        return;
    }
    line_ = line;
    if (line_) {
        FramedCanvas(canvas).line(line_->first.x, line_->first.y, line_->second.x, line_->second.y);
    }
    band_ = band;
    if (band_.phase() == 1 && band_.bandFlag() == 2) {
        canvas.line(band_.first().x, band_.first().y, band_.second().x, band_.second().y,
                    colours::kBlack);
        replotPoints(canvas);
    }
}

void FlowPlot::replotPoints(Canvas& canvas) const {
    if (!usable()) {
        return;
    }
    plotSeries(canvas, AxisTransform{xMin_, xScale_, false}, AxisTransform{yMin_, yScale_, false},
               x_, y_, colours::kMagenta);
}

std::optional<FlowPick> FlowPlot::press(Canvas& canvas, PlotPoint at, FractureLines& lines) {
    if (!usable()) {
        return std::nullopt;
    }
    const auto picked = band_.mouseDown(canvas, at);
    if (!picked) {
        return std::nullopt;
    }
    line_ = picked;
    const bool linear = regime_ == FlowRegime::Linear;
    double& slope = linear ? lines.linSlope : lines.bilSlope;
    double& other = linear ? lines.linIntercept : lines.bilDpEnd;
    slope = 0;
    other = 0;
    const auto ms = lineSlope(picked->first, picked->second, xScale_, yScale_);
    if (!ms) {
        return FlowPick{false, "The line's two ends have the same time: no slope. Pick again."};
    }
    if (*ms == 0) {
        return FlowPick{false, "The line is flat: no slope. Pick again."};
    }
    const PlotPoint end = picked->second;
    slope = std::abs(*ms);
    if (linear) {
        other = (yMin_ + end.y / yScale_) - *ms * (xMin_ + end.x / xScale_);
    } else {
        other = yMin_ + end.y / yScale_;
    }
    return FlowPick{true, {}};
}

bool FlowPlot::move(Canvas& canvas, PlotPoint at) {
    if (!usable()) {
        return false;
    }
    return band_.mouseMove(canvas, at, [&] { replotPoints(canvas); });
}

void forgetLinesOfOldData(FractureLines& lines, const FlowPlot& linear, const FlowPlot& bilinear,
                          const CaseRecord& r) {
    if (!linear.showsDataOf(r)) {
        lines.linSlope = 0;
        lines.linIntercept = 0;
    }
    if (!bilinear.showsDataOf(r)) {
        lines.bilSlope = 0;
        lines.bilDpEnd = 0;
    }
}
