#include "semilog/storage_plot.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

#include "case/record_counts.h"
#include "plot/axes.h"

namespace {

void writeAt(Canvas& canvas, double x, double y, std::string_view s) {
    canvas.setTextPosition(x, y);
    canvas.text(s);
}

// At least two valid points at different times: otherwise the x range, and the scale, is zero.
bool distinctTimes(const CaseRecord& r) {
    std::optional<double> first;
    for (int i = 1; i <= testPointCount(r); ++i) {
        if (!r.llValid[i]) {
            continue;
        }
        if (!first) {
            first = r.logTeq[i];
        } else if (r.logTeq[i] != *first) {
            return true;
        }
    }
    return false;
}

struct Legend {
    const char* pressure;
    const char* derivative;
};

Legend legend(const CaseRecord& r) {
    const bool perRate = r.shutIn == 0 && r.nRate >= 2;
    const bool pseudo = isGasPseudopressure(r.fluidCode);
    if (perRate) {
        return pseudo ? Legend{"dm(p)/dq", "dm(p)'/dq"} : Legend{"dp/dq", "dp'/dq"};
    }
    return pseudo ? Legend{"dm(p)", "d m(p)'"} : Legend{"dp", "dp'"};
}

// The unit of the pressure change as the pointer reads it.
const char* readingUnit(const CaseRecord& r) {
    const bool perRate = r.shutIn == 0 && r.nRate >= 2;
    if (isGasPseudopressure(r.fluidCode)) {
        return perRate ? "(1E6 psi2/cp)/(MCF/D)" : "1E6 psi2/cp";
    }
    if (perRate) {
        return r.fluidCode == FluidCode::GasPressure ? "psi/(MCF/D)" : "psi/(STB/D)";
    }
    return "psi";
}

}  // namespace

void StoragePlot::redraw(Canvas& canvas, CaseRecord& r) {
    overlays_.clear();
    canvas.clear();
    canvas.setDrawWidth(1);
    canvas.setScale(kStorageLeft, kAnalysisPlotTop, kAnalysisPlotWidth, kAnalysisPlotHeight);
    writeAt(canvas, 20, 65, "Storage (Log-Log) Plot");
    drawFrame(canvas);

    const double dx = r.llXMax - r.llXMin;
    const double dy = r.llYMax - r.llYMin;
    scale_ = {r.llXMin, r.llYMin, 0};
    if (distinctTimes(r)) {
        scale_.scale = logLogScale(dx, dy).value_or(0);
    }
    r.llScale = scale_.scale;

    if (usable()) {
        drawDecadeTicks(canvas, Axis::X, scale_.xMin, dx, scale_.scale);
        drawDecadeTicks(canvas, Axis::Y, scale_.yMin, dy, scale_.scale);
        const AxisTransform x{scale_.xMin, scale_.scale, true};
        const AxisTransform y{scale_.yMin, scale_.scale, true};
        canvas.setDrawWidth(2);
        for (int i = 1; i <= testPointCount(r); ++i) {
            if (r.llValid[i]) {
                canvas.point(x.toPlot(r.logTeq[i]), y.toPlot(r.logDp[i]), colours::kBlue);
            }
        }
        const auto nDer = static_cast<std::size_t>(derivativeCount(r));
        plotSeries(canvas, x, y, std::span<const double>(r.logTDer.data() + 1, nDer),
                   std::span<const double>(r.logDer.data() + 1, nDer), colours::kRed);
    } else {
        writeAt(canvas, 15, 35, kTooFewDistinctPoints);
        canvas.setDrawWidth(2);
    }

    const bool equivalent = (r.nRate > 1 && r.shutIn == 0) || r.tp > 0;
    writeAt(canvas, 30, -8, equivalent ? "Equiv. Adj. Time, hrs." : "Time, hrs.");
    const Legend names = legend(r);
    const std::string change = std::string(names.pressure) + ", " + names.derivative;
    canvas.nameAxis(Axis::X, equivalent ? "te" : "t", "h");
    canvas.nameAxis(Axis::Y, change, readingUnit(r));
    canvas.addLegend(names.pressure, colours::kBlue);
    canvas.addLegend(names.derivative, colours::kRed);
    canvas.setPenColour(colours::kBlue);
    writeAt(canvas, -23, 30, names.pressure);
    canvas.setPenColour(colours::kRed);
    writeAt(canvas, -23, 25, names.derivative);
    canvas.setPenColour(colours::kBlack);
    if (isGasPseudopressure(r.fluidCode)) {
        writeAt(canvas, -23, 20, "(1E6)");
    }
}

void StoragePlot::refit(Canvas& canvas, CaseRecord& r) {
    const LogLogScale before = scale_;
    PlotOverlays kept = std::move(overlays_);
    redraw(canvas, r);
    if (!usable() || scale_.scale != before.scale || scale_.xMin != before.xMin ||
        scale_.yMin != before.yMin) {
        return;
    }
    overlays_ = std::move(kept);
    overlays_.drawAll(canvas);
}
