#include "semilog/semilog_plot.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

#include "case/numbers.h"
#include "case/record_counts.h"
#include "plot/axes.h"

namespace {

void writeAt(Canvas& canvas, double x, double y, std::string_view s) {
    canvas.setTextPosition(x, y);
    canvas.text(s);
}

bool superposition(const CaseRecord& r) {
    return r.semiMode == 2;
}

// Two valid points that differ in x and two that differ in y: otherwise an axis has no range.
bool distinctPoints(const CaseRecord& r) {
    bool any = false;
    double x = 0;
    double y = 0;
    bool xDiffers = false;
    bool yDiffers = false;
    for (int i = 1; i <= testPointCount(r); ++i) {
        if (!r.semiValid[i]) {
            continue;
        }
        if (!any) {
            any = true;
            x = r.xSemi[i];
            y = r.ySemi[i];
        }
        xDiffers = xDiffers || r.xSemi[i] != x;
        yDiffers = yDiffers || r.ySemi[i] != y;
    }
    return xDiffers && yDiffers;
}

const char* xTitle(const CaseRecord& r) {
    if (superposition(r)) {
        return "Summation log term";
    }
    if (r.shutIn == 1) {
        return "(t+dt)/dt";
    }
    return r.nRate >= 2 ? "Equiv. Adj. Test Time" : "Time, hrs.";
}

void yTitle(Canvas& canvas, const CaseRecord& r) {
    const bool pseudo = isGasPseudopressure(r.fluidCode);
    if (r.shutIn == 0 && superposition(r)) {
        writeAt(canvas, -18, 30, pseudo ? "d m(p)/q" : "dp/q");
    } else if (r.shutIn == 0 && r.nRate >= 2) {
        writeAt(canvas, -18, 30, pseudo ? "d m(p)/dq" : "dp/dq");
    } else if (pseudo) {
        writeAt(canvas, -18, 30, "m(p)");
    } else {
        drawYTitle(canvas, "Pressure psia");
    }
    if (pseudo) {
        writeAt(canvas, -18, 25, "(1E6)");
    }
}

// The axes as the pointer reads them.
void nameAxes(Canvas& canvas, const CaseRecord& r) {
    if (superposition(r)) {
        canvas.nameAxis(Axis::X, "Summation log term", "");
    } else if (r.shutIn == 1) {
        canvas.nameAxis(Axis::X, "(t+dt)/dt", "");
    } else {
        canvas.nameAxis(Axis::X, r.nRate >= 2 ? "te" : "t", "h");
    }
    const bool pseudo = isGasPseudopressure(r.fluidCode);
    const char* rate = pseudo || r.fluidCode == FluidCode::GasPressure ? "(MCF/D)" : "(STB/D)";
    const std::string unit = pseudo ? "1E6 psi2/cp" : "psi";
    if (r.shutIn == 0 && (superposition(r) || r.nRate >= 2)) {
        canvas.nameAxis(Axis::Y, pseudo ? "dm(p)/q" : "dp/q",
                        (pseudo ? "(" + unit + ")" : unit) + "/" + rate);
        canvas.addLegend(pseudo ? "dm(p)/q" : "dp/q", colours::kBlue);
    } else {
        canvas.nameAxis(Axis::Y, pseudo ? "m(p)" : "p", pseudo ? unit : "psia");
        canvas.addLegend(pseudo ? "m(p)" : "Pressure", colours::kBlue);
    }
}

}  // namespace

SemilogScale semilogPlotScale(const CaseRecord& r, std::optional<double> ordinate) {
    SemilogScale scale{r.semXMin, r.semYMin, 0, 0};
    if (!distinctPoints(r)) {
        return scale;
    }
    // A shut-in test's axis runs on to infinite shut-in (Horner time 1, a superposition sum of
    // 0), where p* is read.
    double xMin = r.semXMin;
    if (r.shutIn == 1 && xMin > 0) {
        xMin = 0;
    }
    double yMin = r.semYMin;
    double yMax = r.semYMax;
    if (ordinate && std::isfinite(*ordinate)) {
        yMin = std::min(yMin, *ordinate);
        yMax = std::max(yMax, *ordinate);
    }
    scale = {xMin, yMin, 100 / (r.semXMax - xMin), 60 / (yMax - yMin)};
    if (!scale.usable()) {
        scale.xScale = scale.yScale = 0;
    }
    return scale;
}

bool rateNormalisedOrdinate(const CaseRecord& r) {
    return r.shutIn == 0 && (superposition(r) || r.nRate >= 2);
}

void SemilogPlot::redraw(Canvas& canvas, const CaseRecord& r) {
    reading_.reset();
    draw(canvas, r);
}

void SemilogPlot::draw(Canvas& canvas, const CaseRecord& r) {
    const SemilogScale before = scale_;
    overlays_.clear();
    canvas.clear();
    canvas.setDrawWidth(1);
    canvas.setScale(kSemilogLeft, kAnalysisPlotTop, kAnalysisPlotWidth, kAnalysisPlotHeight);
    writeAt(canvas, 20, 65, superposition(r) ? "Superposition Plot" : "Semilog Plot");
    drawFrame(canvas);

    scale_ = semilogPlotScale(r, reading_);
    const double dx = 100 / scale_.xScale;
    const double dy = 60 / scale_.yScale;

    if (usable()) {
        // The superposition value is not the log of a time: its decades are labelled n itself.
        DecadeLabel label;
        if (superposition(r)) {
            label = [](int n) { return numberText(n); };
        }
        drawDecadeTicks(canvas, Axis::X, scale_.xMin, dx, scale_.xScale, label);
        if (superposition(r)) {
            canvas.describeAxis(Axis::X, AxisTransform{scale_.xMin, scale_.xScale, false});
        }
        // A pressure-per-rate ordinate spans fractions of a unit; pressures take whole-number
        // bases of any size.
        const StepTickOptions y = rateNormalisedOrdinate(r)
                                      ? StepTickOptions{-3, StepBase::Real, 1, {}}
                                      : StepTickOptions{0, StepBase::Whole, 1, {}};
        drawStepTicks(canvas, Axis::Y, scale_.yMin, dy, scale_.yScale, y);
        replotPoints(canvas, r);
    } else {
        writeAt(canvas, 15, 35, kTooFewDistinctPoints);
        canvas.setDrawWidth(2);
    }
    writeAt(canvas, 40, -8, xTitle(r));
    yTitle(canvas, r);
    nameAxes(canvas, r);

    // The first end of a line stays waiting across a redraw of the same plot; no band is drawn.
    const bool sameScale = usable() && scale_.xScale == before.xScale &&
                           scale_.yScale == before.yScale && scale_.xMin == before.xMin &&
                           scale_.yMin == before.yMin;
    const PlotPoint first = band_.first();
    const bool waiting = band_.phase() == 1 && sameScale;
    band_.reset();
    if (waiting) {
        band_.mouseDown(canvas, first);  // phase 0: only fixes the first end, draws nothing
    }
    if (!usable() || scale_.xScale != before.xScale || scale_.xMin != before.xMin) {
        windowStart_.reset();
    }
}

void SemilogPlot::showOrdinate(Canvas& canvas, const CaseRecord& r,
                               std::optional<double> ordinate) {
    const SemilogScale before = scale_;
    const SemilogScale after = semilogPlotScale(r, ordinate);
    reading_ = ordinate;
    if (!before.usable() || !after.usable() ||
        (after.yMin == before.yMin && after.yScale == before.yScale)) {
        return;
    }
    PlotOverlays kept = std::move(overlays_);
    kept.moveDataLines([&](double y) { return after.yOf(before.ordinateOf(y)); });
    draw(canvas, r);
    overlays_ = std::move(kept);
    overlays_.drawAll(canvas);
}

void SemilogPlot::refit(Canvas& canvas, const CaseRecord& r) {
    const SemilogScale before = scale_;
    const RubberBand band = band_;
    PlotOverlays kept = std::move(overlays_);
    draw(canvas, r);
    if (!usable() || scale_.xScale != before.xScale || scale_.yScale != before.yScale ||
        scale_.xMin != before.xMin || scale_.yMin != before.yMin) {
        return;
    }
    overlays_ = std::move(kept);
    overlays_.drawAll(canvas);
    band_ = band;
    if (band_.phase() == 1 && band_.bandFlag() == 2) {
        canvas.line(band_.first().x, band_.first().y, band_.second().x, band_.second().y,
                    colours::kBlack);
        replotPoints(canvas, r);
    }
}

void SemilogPlot::replotPoints(Canvas& canvas, const CaseRecord& r) const {
    if (!usable()) {
        return;
    }
    canvas.setDrawWidth(2);
    for (int i = 1; i <= testPointCount(r); ++i) {
        if (r.semiValid[i]) {
            canvas.point(scale_.xOf(r.xSemi[i]), scale_.yOf(r.ySemi[i]), colours::kBlue);
        }
    }
}

std::optional<RubberBand::Line> SemilogPlot::pressLine(Canvas& canvas, PlotPoint at) {
    if (!usable()) {
        return std::nullopt;
    }
    const auto line = band_.mouseDown(canvas, at);
    if (line) {
        overlays_.rememberLine(line->first, line->second, canvas.penColour(),
                               PlotOverlays::Tag::DataLine);
    }
    return line;
}

std::optional<std::pair<double, double>> SemilogPlot::pressWindow(double x) {
    if (!usable()) {
        return std::nullopt;
    }
    if (!windowStart_) {
        windowStart_ = x;
        return std::nullopt;
    }
    const std::pair<double, double> window{*windowStart_, x};
    windowStart_.reset();
    return window;
}

void SemilogPlot::addDataLine(Canvas& canvas, PlotPoint a, PlotPoint b) {
    overlays_.addLine(canvas, a, b, canvas.penColour(), PlotOverlays::Tag::DataLine);
}

bool SemilogPlot::move(Canvas& canvas, const CaseRecord& r, PlotPoint at) {
    return band_.mouseMove(canvas, at, [&] { replotPoints(canvas, r); });
}

std::optional<Marker> cartesianTransientMarker(const CaseRecord& r, const SemilogScale& s) {
    if (r.shutIn != 0 || r.nRate != 1 || !(r.tEndTrans > 0) || !std::isfinite(r.tEndTrans) ||
        !s.usable()) {
        return std::nullopt;
    }
    const double xt = s.xOf(std::log10(r.tEndTrans));
    if (!std::isfinite(xt)) {
        return std::nullopt;
    }
    return Marker{xt, 31, 39, kTransientMarkerColour, "<-- Transient", 14, 45};
}
