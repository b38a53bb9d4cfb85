#include <benchmark/benchmark.h>

#include <QApplication>
#include <QObject>
#include <cmath>

#include "bench_cases.h"
#include "case/case_record.h"
#include "kernels/plot_data.h"
#include "semilog/semilog_plot.h"
#include "semilog/storage_plot.h"
#include "ui/plot_surface.h"

namespace {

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
