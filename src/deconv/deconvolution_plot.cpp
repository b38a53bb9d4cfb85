#include "deconv/deconvolution_plot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "plot/axes.h"
#include "plot/canvas.h"

namespace {

constexpr double kLeft = -22;
constexpr double kTop = 68;
constexpr double kWidth = 130;
constexpr double kHeight = -80;
constexpr Rgb kGrey{160, 160, 160};

void writeAt(Canvas& c, double x, double y, const std::string& s) {
    c.setTextPosition(x, y);
    c.text(s);
}

struct Range {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    void add(double v) {
        if (std::isfinite(v)) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    bool usable() const { return std::isfinite(lo) && std::isfinite(hi); }
};

// Consecutive points joined, a pair with a coordinate that is not finite skipped.
void polyline(Canvas& c, const AxisTransform& x, const AxisTransform& y,
              const std::vector<double>& xs, const std::vector<double>& ys, Rgb colour) {
    for (std::size_t i = 1; i < xs.size() && i < ys.size(); ++i) {
        const double x0 = x.toPlot(xs[i - 1]), y0 = y.toPlot(ys[i - 1]);
        const double x1 = x.toPlot(xs[i]), y1 = y.toPlot(ys[i]);
        if (std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1)) {
            c.line(x0, y0, x1, y1, colour);
        }
    }
}

std::vector<double> logs(const std::vector<double>& v) {
    std::vector<double> out;
    out.reserve(v.size());
    for (double x : v) {
        const auto q = decadeQuantity(x);
        out.push_back(q ? *q : std::numeric_limits<double>::quiet_NaN());
    }
    return out;
}

}  // namespace

void drawDeconvolutionLogLog(Canvas& canvas, const DeconvolutionResult& d,
                             const PeriodResponse& period, bool pseudopressure,
                             const ConstantRateCurve* model) {
    canvas.clear();
    canvas.setScale(kLeft, kTop, kWidth, kHeight);
    writeAt(canvas, 20, 67, "Deconvolved Constant-Rate Response");
    drawFrame(canvas);
    const std::vector<double> t = logs(d.time), dp = logs(d.dp), der = logs(d.derivative);
    const std::vector<double> pt = logs(period.elapsed), pdp = logs(period.dp);
    const std::vector<double> pdt = logs(period.derivativeElapsed);
    const std::vector<double> pder = logs(period.derivative);
    Range x, y;
    for (const auto* v : {&t, &pt}) {
        for (double q : *v) {
            x.add(q);
        }
    }
    for (const auto* v : {&dp, &der, &pdp, &pder}) {
        for (double q : *v) {
            y.add(q);
        }
    }
    if (!x.usable() || !y.usable()) {
        writeAt(canvas, 15, 35, "No response to show.");
        return;
    }
    const double xlo = std::floor(x.lo), ylo = std::floor(y.lo);
    const double xRange = std::max(1.0, std::ceil(x.hi) - xlo);
    const double yRange = std::max(1.0, std::ceil(y.hi) - ylo);
    const AxisTransform ax = fitAxis(xlo, xlo + xRange, kFrameWidth, true);
    const AxisTransform ay = fitAxis(ylo, ylo + yRange, kFrameHeight, true);
    drawDecadeTicks(canvas, Axis::X, xlo, xRange, ax.scale);
    drawDecadeTicks(canvas, Axis::Y, ylo, yRange, ay.scale);
    plotSeries(canvas, ax, ay, pt, pdp, colours::kBlue);
    plotSeries(canvas, ax, ay, pdt, pder, colours::kRed);
    canvas.setDrawWidth(2);
    polyline(canvas, ax, ay, t, dp, colours::kBlue);
    polyline(canvas, ax, ay, t, der, colours::kRed);
    canvas.setDrawWidth(1);
    if (model != nullptr) {
        // A model far from the response stays inside the frame: what leaves it is not drawn.
        auto inside = [](std::vector<double> v, double lo, double range) {
            for (double& q : v) {
                if (!(q >= lo && q <= lo + range)) {
                    q = std::numeric_limits<double>::quiet_NaN();
                }
            }
            return v;
        };
        const std::vector<double> mt = inside(logs(model->time), xlo, xRange);
        polyline(canvas, ax, ay, mt, inside(logs(model->dp), ylo, yRange), colours::kBlack);
        polyline(canvas, ax, ay, mt, inside(logs(model->derivative), ylo, yRange), colours::kBlack);
    }
    writeAt(canvas, 40, -5, "Elapsed Time, hrs.");
    // Which is which.
    std::string legend;
    if (!d.time.empty()) {
        legend = "Lines: deconvolved";
    }
    if (!period.elapsed.empty()) {
        legend += (legend.empty() ? "" : "   ") + std::string("Points: period ") +
                  std::to_string(period.period);
    }
    if (model != nullptr) {
        legend += "   Black: model";
    }
    writeAt(canvas, 3, 59, legend);
    drawYTitle(canvas, pseudopressure ? "m(p) Change and Derivative, 1E6 psi2/cp"
                                      : "Pressure Change and Derivative, psi");
    canvas.nameAxis(Axis::X, "t", "h");
    canvas.nameAxis(Axis::Y, pseudopressure ? "dm(p), d m(p)'" : "dp, dp'",
                    pseudopressure ? "1E6 psi2/cp" : "psi");
}

void drawDeconvolutionHistory(Canvas& canvas, const DeconvolutionResult& d) {
    canvas.clear();
    canvas.setScale(kLeft, kTop, kWidth, kHeight);
    writeAt(canvas, 30, 67, "Pressure History");
    drawFrame(canvas);
    Range x, y;
    x.add(0);
    for (std::size_t i = 0; i < d.historyTime.size(); ++i) {
        x.add(d.historyTime[i]);
        y.add(d.measured[i]);
        y.add(d.rebuilt[i]);
    }
    if (!x.usable() || !y.usable() || !(x.hi > x.lo)) {
        writeAt(canvas, 15, 35, "No history to show.");
        return;
    }
    if (!(y.hi > y.lo)) {
        y.hi = y.lo + 1;
    }
    const AxisTransform ax = fitAxis(0, x.hi, kFrameWidth);
    const AxisTransform ay = fitAxis(y.lo, y.hi, kFrameHeight);
    drawStepTicks(canvas, Axis::X, 0, x.hi, ax.scale, {0, StepBase::Real, 0, {}});
    drawStepTicks(canvas, Axis::Y, y.lo, y.hi - y.lo, ay.scale, {0, StepBase::Whole, 1, {}});
    canvas.setDrawWidth(2);
    for (std::size_t i = 0; i < d.historyTime.size(); ++i) {
        const double px = ax.toPlot(d.historyTime[i]), py = ay.toPlot(d.measured[i]);
        if (std::isfinite(px) && std::isfinite(py)) {
            canvas.point(px, py, d.inMisfit[i] ? colours::kBlue : kGrey);
        }
    }
    canvas.setDrawWidth(1);
    polyline(canvas, ax, ay, d.historyTime, d.rebuilt, colours::kRed);
    writeAt(canvas, 45, -7, "Time, hrs.");
    drawYTitle(canvas, "Pressure psia");
}
