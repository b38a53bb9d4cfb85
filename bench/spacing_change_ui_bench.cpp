#include <benchmark/benchmark.h>

#include <QApplication>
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

}  // namespace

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
