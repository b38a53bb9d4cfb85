#include "model/model_plots.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "case/numbers.h"
#include "case/record_counts.h"
#include "kernels/plot_data.h"
#include "plot/axes.h"
#include "plot/framed_canvas.h"
#include "semilog/semilog_plot.h"
#include "semilog/storage_plot.h"

namespace {

double plottedValue(const CaseRecord& r, int i) {
    return isGasPseudopressure(r.fluidCode) ? r.mpTest[i] : r.pTest[i];
}

bool isFiniteValue(double v) {
    return std::isfinite(v);
}

// A curve as joined segments, cut at the frame; a gap where a value is missing or not finite.
void drawCurve(Canvas& canvas, const ModelCurve& c, Rgb colour, const AxisTransform& x,
               const AxisTransform& y) {
    FramedCanvas framed(canvas);
    // Thinner than the points, which stay visible beneath the line.
    framed.setDrawWidth(1);
    const std::size_t n = std::min(c.x.size(), c.y.size());
    for (std::size_t i = 1; i < n; ++i) {
        const double x1 = x.toPlot(c.x[i - 1]), y1 = y.toPlot(c.y[i - 1]);
        const double x2 = x.toPlot(c.x[i]), y2 = y.toPlot(c.y[i]);
        if (isFiniteValue(x1) && isFiniteValue(y1) && isFiniteValue(x2) && isFiniteValue(y2)) {
            framed.line(x1, y1, x2, y2, colour);
        }
    }
    canvas.setDrawWidth(1);
}

// A point left out of the fit: its dot painted over in white and a ring of four strokes drawn
// around it in its colour, so it reads as hollow at any width.
void hollowPoint(Canvas& canvas, PlotPoint p, Rgb colour) {
    FramedCanvas framed(canvas);
    framed.setDrawWidth(3);
    framed.point(p.x, p.y, colours::kWhite);
    framed.setDrawWidth(1);
    constexpr double d = 0.9;  // plot units
    framed.line(p.x - d, p.y, p.x, p.y + d, colour);
    framed.line(p.x, p.y + d, p.x + d, p.y, colour);
    framed.line(p.x + d, p.y, p.x, p.y - d, colour);
    framed.line(p.x, p.y - d, p.x - d, p.y, colour);
}

void drawExcluded(Canvas& canvas, ModelPlot plot, const ModelPlotInput& in,
                  const ModelPlotScales& scales, Rgb colour) {
    if (in.excluded == nullptr) {
        return;
    }
    for (int i : *in.excluded) {
        if (auto p = testPointOnPlot(plot, in, scales, i)) {
            hollowPoint(canvas, *p, colour);
        }
    }
}

void setHistoryScale(Canvas& canvas) {
    canvas.setScale(kHistoryLeft, kHistoryTop, kHistoryWidth, kHistoryHeight);
}

void writeAt(Canvas& canvas, double x, double y, std::string_view s) {
    canvas.setTextPosition(x, y);
    canvas.text(s);
}

// The rate of the single fluid (qOil holds it) in each period, from the start of the first.
struct RateStep {
    double from = 0;
    double to = 0;
    double q = 0;
};

std::vector<RateStep> rateSteps(const CaseRecord& r) {
    std::vector<RateStep> steps;
    const int n = rateCount(r);
    double start = 0;
    for (int j = 1; j <= n; ++j) {
        const double end = start + std::max(0.0, r.tRate[j]);
        if (isFiniteValue(r.qOil[j]) && isFiniteValue(end)) {
            steps.push_back({start, end, r.qOil[j]});
        }
        start = end;
    }
    if (n == 0 && r.tp > 0 && isFiniteValue(r.tp) && isFiniteValue(r.qLast)) {
        steps.push_back({0, r.tp, r.qLast});
    }
    return steps;
}

double historyEnd(const CaseRecord& r) {
    const std::vector<RateStep> steps = rateSteps(r);
    return steps.empty() ? 0 : steps.back().to;
}

}  // namespace

double historyTime(const CaseRecord& r, double t) {
    return r.shutIn == 1 ? historyEnd(r) + t : t;
}

ModelCurves modelCurves(const ModelResponse& response) {
    ModelCurves c;
    const CaseRecord& p = response.prepared;
    const int n = testPointCount(p);
    // The log-log arrays are in time order: sorted in the multirate method, in entry order
    // (ascending times) otherwise.
    for (int s = 1; s <= n; ++s) {
        if (p.llValid[s]) {
            c.pressure.x.push_back(p.logTeq[s]);
            c.pressure.y.push_back(p.logDp[s]);
        }
    }
    const int nDer = derivativeCount(p);
    for (int s = 1; s <= nDer; ++s) {
        c.derivative.x.push_back(p.logTDer[s]);
        c.derivative.y.push_back(p.logDer[s]);
    }
    for (int i = 1; i <= n; ++i) {
        const int s = response.semilogSlot.size() >= static_cast<std::size_t>(i)
                          ? response.semilogSlot[i - 1]
                          : 0;
        if (s > 0 && p.semiValid[s]) {
            c.semilog.x.push_back(p.xSemi[s]);
            c.semilog.y.push_back(p.ySemi[s]);
        }
        if (static_cast<std::size_t>(i) <= response.pressure.size()) {
            c.history.x.push_back(historyTime(p, p.tTest[i]));
            c.history.y.push_back(response.pressure[i - 1]);
        }
    }
    return c;
}

LogLogScale drawModelLogLog(Canvas& canvas, const ModelPlotInput& in) {
    CaseRecord r = *in.data;  // the storage plot stores its scale in the record it draws
    StoragePlot plot;
    plot.redraw(canvas, r);
    ModelPlotScales scales;
    scales.loglog = plot.scale();
    if (!plot.usable()) {
        return scales.loglog;
    }
    drawExcluded(canvas, ModelPlot::LogLog, in, scales, colours::kBlue);
    if (in.model != nullptr) {
        const AxisTransform x{scales.loglog.xMin, scales.loglog.scale, true};
        const AxisTransform y{scales.loglog.yMin, scales.loglog.scale, true};
        drawCurve(canvas, in.model->pressure, modelcolours::kPressureLine, x, y);
        drawCurve(canvas, in.model->derivative, modelcolours::kDerivativeLine, x, y);
    }
    return scales.loglog;
}

SemilogScale drawModelSemilog(Canvas& canvas, const ModelPlotInput& in) {
    SemilogPlot plot;
    plot.redraw(canvas, *in.data);
    ModelPlotScales scales;
    scales.semilog = plot.scale();
    if (!plot.usable()) {
        return scales.semilog;
    }
    drawExcluded(canvas, ModelPlot::Semilog, in, scales, colours::kBlue);
    if (in.model != nullptr) {
        const SemilogScale& s = scales.semilog;
        drawCurve(canvas, in.model->semilog, modelcolours::kPressureLine,
                  AxisTransform{s.xMin, s.xScale, false}, AxisTransform{s.yMin, s.yScale, false});
    }
    return scales.semilog;
}

HistoryScale drawModelHistory(Canvas& canvas, const ModelPlotInput& in) {
    const CaseRecord& r = *in.data;
    canvas.clear();
    canvas.setDrawWidth(1);
    setHistoryScale(canvas);
    writeAt(canvas, 30, 69, "Pressure History");

    // Time runs from the start of the first rate period to the last test point.
    const int n = testPointCount(r);
    double tMax = historyEnd(r);
    double pLo = std::numeric_limits<double>::infinity();
    double pHi = -pLo;
    for (int i = 1; i <= n; ++i) {
        const double t = historyTime(r, r.tTest[i]);
        const double p = plottedValue(r, i);
        if (isFiniteValue(t) && isFiniteValue(p)) {
            tMax = std::max(tMax, t);
            pLo = std::min(pLo, p);
            pHi = std::max(pHi, p);
        }
    }
    // The model's curve stays in the panel's range where it strays from the data a little.
    if (in.model != nullptr && pLo <= pHi) {
        const double span = std::max(pHi - pLo, 1.0);
        const double lo = pLo - span, hi = pHi + span;
        for (double p : in.model->history.y) {
            if (isFiniteValue(p) && p >= lo && p <= hi) {
                pLo = std::min(pLo, p);
                pHi = std::max(pHi, p);
            }
        }
    }
    HistoryScale s;
    if (tMax > 0 && isFiniteValue(tMax) && pLo <= pHi) {
        const AxisTransform x = fitAxis(0, tMax, kFrameWidth);
        const AxisTransform y = fitAxis(pLo, pHi, kFrameHeight);
        s = {0, x.scale, y.minimum, y.scale, 0};
        if (!(isFiniteValue(s.xScale) && isFiniteValue(s.yScale))) {
            s = {};
        }
    }
    for (const RateStep& q : rateSteps(r)) {
        s.qMax = std::max(s.qMax, std::abs(q.q));
    }

    // The axes of the strip and of the panel. The plot declares no axes, as its two parts have
    // two vertical scales: it is neither read off nor zoomed.
    canvas.line(0, 0, kFrameWidth, 0);
    canvas.line(0, 0, 0, kStripTop);
    canvas.line(0, kPanelBottom, kFrameWidth, kPanelBottom);
    canvas.line(0, kPanelBottom, 0, kPanelTop);
    if (!s.usable()) {
        writeAt(canvas, 15, 42, kTooFewDistinctPoints);
        writeAt(canvas, 40, -5.5, "Time, hrs.");
        canvas.setDrawWidth(2);
        return s;
    }
    const double gap = canvas.textWidth(" ") / 2;
    for (const Tick& t : readableStepTicks(0, tMax, s.xScale, 0, StepBase::Real, 1).ticks) {
        if (t.position > kFrameWidth * (1 + 1e-9)) {
            continue;
        }
        const std::string text = numberText(t.value);
        canvas.line(t.position, -1, t.position, 1);
        const std::size_t first = text.find_first_not_of(' ');
        const double lead =
            first == std::string::npos ? 0 : canvas.textWidth(text.substr(0, first));
        const double shown = canvas.textWidth(text) - lead;
        const double x =
            std::min(t.position - lead - shown / 2, kFrameWidth - canvas.textWidth(text));
        writeAt(canvas, x, -1 - canvas.textHeight() / 4, text);
    }
    writeAt(canvas, 40, -5.5, "Time, hrs.");

    // The pressure panel: its 0..60 over the surface's kPanelBottom..kPanelTop.
    const double perUnit = (kPanelTop - kPanelBottom) / kFrameHeight;
    const double panelScale = s.yScale * perUnit;  // surface units per psi
    for (const Tick& t :
         readableStepTicks(s.pMin, kFrameHeight / s.yScale, panelScale, 0, StepBase::Whole, 1)
             .ticks) {
        const double y = kPanelBottom + t.position;
        if (y > kPanelTop * (1 + 1e-9)) {
            continue;
        }
        const std::string text = numberText(t.value);
        canvas.line(-1, y, 1, y);
        writeAt(canvas, -1 - gap - canvas.textWidth(text), y + canvas.textHeight() / 2, text);
    }
    drawYTitle(canvas, isGasPseudopressure(r.fluidCode) ? "m(p) (1E6)" : "Pressure psia", -18,
               (kPanelBottom + kPanelTop) / 2);

    // The rate strip.
    if (s.qMax > 0 && isFiniteValue(s.qMax)) {
        const double qScale = kStripTop / s.qMax;
        canvas.setDrawWidth(2);
        double lastQ = 0;
        double lastT = 0;
        for (const RateStep& q : rateSteps(r)) {
            const double y = std::abs(q.q) * qScale;
            const double from = std::min(q.from * s.xScale, kFrameWidth);
            const double to = std::min(q.to * s.xScale, kFrameWidth);
            canvas.line(lastT, lastQ, from, y, modelcolours::kRate);
            canvas.line(from, y, to, y, modelcolours::kRate);
            lastQ = y;
            lastT = to;
        }
        // After the history the well is shut in (a shut-in test) or flows on at its last rate.
        const double endY = r.shutIn == 1 ? 0 : lastQ;
        canvas.line(lastT, lastQ, lastT, endY, modelcolours::kRate);
        canvas.line(lastT, endY, kFrameWidth, endY, modelcolours::kRate);
        canvas.setDrawWidth(1);
        canvas.line(-1, kStripTop, 1, kStripTop);
        canvas.setPenColour(modelcolours::kRate);
        const std::string qText = numberText(s.qMax);
        writeAt(canvas, -1 - gap - canvas.textWidth(qText), kStripTop + canvas.textHeight() / 2,
                qText);
        writeAt(canvas, -18, 9, "Rate");
        canvas.setPenColour(colours::kBlack);
    }

    ModelPlotScales scales;
    scales.history = s;
    canvas.setDrawWidth(2);
    for (int i = 1; i <= n; ++i) {
        if (auto p = testPointOnPlot(ModelPlot::History, in, scales, i)) {
            canvas.point(p->x, p->y, colours::kBlue);
        }
    }
    drawExcluded(canvas, ModelPlot::History, in, scales, colours::kBlue);
    if (in.model != nullptr) {
        // The curve in the surface's units, cut at the panel.
        FramedCanvas framed(canvas, kFrameWidth, kPanelTop);
        framed.setDrawWidth(1);
        const ModelCurve& c = in.model->history;
        const std::size_t m = std::min(c.x.size(), c.y.size());
        for (std::size_t i = 1; i < m; ++i) {
            const double x1 = s.xScale * c.x[i - 1];
            const double x2 = s.xScale * c.x[i];
            const double y1 = kPanelBottom + panelScale * (c.y[i - 1] - s.pMin);
            const double y2 = kPanelBottom + panelScale * (c.y[i] - s.pMin);
            if (isFiniteValue(x1) && isFiniteValue(y1) && isFiniteValue(x2) && isFiniteValue(y2) &&
                std::min(y1, y2) >= kPanelBottom) {
                framed.line(x1, y1, x2, y2, modelcolours::kPressureLine);
            }
        }
    }
    canvas.setDrawWidth(2);
    return s;
}

std::optional<PlotPoint> testPointOnPlot(ModelPlot plot, const ModelPlotInput& in,
                                         const ModelPlotScales& scales, int i) {
    const CaseRecord& r = *in.data;
    if (i < 1 || i > testPointCount(r)) {
        return std::nullopt;
    }
    const auto at = static_cast<std::size_t>(i - 1);
    PlotPoint p;
    switch (plot) {
        case ModelPlot::LogLog: {
            const int s = in.positions != nullptr && at < in.positions->loglog.size()
                              ? in.positions->loglog[at]
                              : 0;
            if (s <= 0 || !r.llValid[s] || !scales.loglog.usable()) {
                return std::nullopt;
            }
            p = {scales.loglog.scale * (r.logTeq[s] - scales.loglog.xMin),
                 scales.loglog.scale * (r.logDp[s] - scales.loglog.yMin)};
            break;
        }
        case ModelPlot::Semilog: {
            const int s = in.positions != nullptr && at < in.positions->semilog.size()
                              ? in.positions->semilog[at]
                              : 0;
            if (s <= 0 || !r.semiValid[s] || !scales.semilog.usable()) {
                return std::nullopt;
            }
            p = {scales.semilog.xOf(r.xSemi[s]), scales.semilog.yOf(r.ySemi[s])};
            break;
        }
        case ModelPlot::History: {
            if (!scales.history.usable()) {
                return std::nullopt;
            }
            // In the surface's units: the panel's 0..60 over kPanelBottom..kPanelTop.
            const double perUnit = (kPanelTop - kPanelBottom) / kFrameHeight;
            p = {scales.history.xScale * (historyTime(r, r.tTest[i]) - scales.history.tMin),
                 kPanelBottom +
                     perUnit * scales.history.yScale * (plottedValue(r, i) - scales.history.pMin)};
            break;
        }
    }
    if (!isFiniteValue(p.x) || !isFiniteValue(p.y)) {
        return std::nullopt;
    }
    return p;
}

std::optional<int> testPointNear(ModelPlot plot, const ModelPlotInput& in,
                                 const ModelPlotScales& scales, PlotPoint at, double tolerance) {
    std::optional<int> best;
    double bestDistance = tolerance;
    for (int i = 1; i <= testPointCount(*in.data); ++i) {
        if (auto p = testPointOnPlot(plot, in, scales, i)) {
            const double d = std::hypot(p->x - at.x, p->y - at.y);
            if (d <= bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
    }
    return best;
}
