#include <benchmark/benchmark.h>

#include <QApplication>
#include <QObject>
#include <cmath>

#include "case/case_record.h"
#include "kernels/plot_data.h"
#include "semilog/semilog_plot.h"
#include "semilog/storage_plot.h"
#include "ui/plot_surface.h"

namespace {

// An oil buildup after 200 h of flow, 500 log-spaced points from 0.001 h to 100 h.
CaseRecord oilBuildup() {
    CaseRecord r;
    r.fluidCode = FluidCode::Oil;
    r.shutIn = 1;
    r.semiMode = 1;
    r.derivSpacing = 0.2;
    r.pInit = 2500;
    r.nRate = 1;
    r.qOil[1] = 800;
    r.tRate[1] = 200;
    r.tp = 200;
    r.nTest = kMaxTestPoints;
    for (int i = 1; i <= kMaxTestPoints; ++i) {
        const double t = 0.001 * std::pow(10.0, 5.0 * (i - 1) / (kMaxTestPoints - 1));
        r.tTest[i] = t;
        r.pTest[i] = 2500 + 600 * (1 - std::exp(-10 * t)) + 40 * std::log10(1 + t);
    }
    return r;
}

// One wheel notch on a surface of 1200 x 800, in and out in turn about the middle of the frame:
// the new view and the plot's redraw in it, as the screens redraw on the surface's signal.
template <typename Plot>
void zoomSteps(benchmark::State& state) {
    CaseRecord r = oilBuildup();
    preparePlotData(r);
    PlotSurface surface;
    surface.resize(1200, 800);
    Plot plot;
    plot.redraw(surface, r);
    QObject::connect(&surface, &PlotSurface::resized, [&] { plot.refit(surface, r); });
    const QPointF middle = surface.pixelOf(50, 30);
    bool in = true;
    for (auto _ : state) {
        surface.zoomAbout(middle, in ? 0.8 : 1.25);
        in = !in;
        benchmark::DoNotOptimize(surface.image().constBits());
    }
}

}  // namespace

static void BM_ZoomStepStoragePlot500Points(benchmark::State& state) {
    zoomSteps<StoragePlot>(state);
}
static void BM_ZoomStepSemilogPlot500Points(benchmark::State& state) {
    zoomSteps<SemilogPlot>(state);
}
// Run with --benchmark_repetitions=5 for the median.
BENCHMARK(BM_ZoomStepStoragePlot500Points)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomStepSemilogPlot500Points)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
