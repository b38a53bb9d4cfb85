#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>

#include "bench_cases.h"
#include "case/case_record.h"
#include "kernels/plot_data.h"
#include "semilog/semilog_plot.h"
#include "semilog/storage_plot.h"
#include "ui/plot_surface.h"

// What a change of the derivative spacing costs on the analysis screen: the log-log data and
// derivative again, then the storage plot and the semilog plot drawn on surfaces of 1200 x 800.
static void BM_SpacingChange500Points(benchmark::State& state) {
    CaseRecord r = oilBuildup();
    preparePlotData(r);
    PlotSurface stor;
    PlotSurface semi;
    stor.resize(1200, 800);
    semi.resize(1200, 800);
    StoragePlot storage;
    SemilogPlot semilog;
    double spacing = 0.2;
    for (auto _ : state) {
        spacing = spacing == 0.2 ? 0.25 : 0.2;
        r.derivSpacing = spacing;
        buildLogLogData(r);
        storage.redraw(stor, r);
        semilog.redraw(semi, r);
        benchmark::DoNotOptimize(stor.image().constBits());
        benchmark::DoNotOptimize(semi.image().constBits());
    }
}
// Run with --benchmark_repetitions=5 for the median.
BENCHMARK(BM_SpacingChange500Points)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
