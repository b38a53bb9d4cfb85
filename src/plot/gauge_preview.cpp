#include "plot/gauge_preview.h"

#include <algorithm>
#include <span>
#include <string>

#include "plot/axes.h"

namespace {

void writeAt(Canvas& canvas, double x, double y, std::string_view s) {
    canvas.setTextPosition(x, y);
    canvas.text(s);
}

}  // namespace

void drawGaugePreview(Canvas& canvas, const GaugePoints& points) {
    canvas.clear();
    canvas.setDrawWidth(1);
    canvas.setPenColour(colours::kBlack);
    canvas.setScale(-20, 70, 130, -80);
    const int n = std::clamp(points.n, 0, kMaxTestPoints);
    writeAt(canvas, 20, 70, "Preview: " + std::to_string(n) + (n == 1 ? " point" : " points"));
    drawFrame(canvas);
    if (n == 0) {
        writeAt(canvas, 15, 35, kNoPreviewText);
    } else {
        const std::span<const double> t(points.t.data() + 1, static_cast<std::size_t>(n));
        const std::span<const double> p(points.p.data() + 1, static_cast<std::size_t>(n));
        const auto [pLo, pHi] = std::minmax_element(p.begin(), p.end());
        const double tHi = *std::max_element(t.begin(), t.end());
        const AxisTransform x = fitAxis(0, tHi, kFrameWidth);
        const AxisTransform y = fitAxis(*pLo, *pHi, kFrameHeight);
        drawStepTicks(canvas, Axis::X, 0, axisRange(0, tHi), x.scale, {0, StepBase::Real, 0, {}});
        drawStepTicks(canvas, Axis::Y, *pLo, axisRange(*pLo, *pHi), y.scale,
                      {0, StepBase::Whole, 1, {}});
        plotSeries(canvas, x, y, t, p, colours::kBlue);
    }
    // Too small a surface for the vertical title: the unit sits above the pressure axis.
    writeAt(canvas, -18, 68, "psia");
    writeAt(canvas, 50, -5, "Time, hrs.");
    canvas.nameAxis(Axis::X, "t", "h");
    canvas.nameAxis(Axis::Y, "p", "psia");
}
