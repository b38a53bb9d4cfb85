#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <cmath>

#include "case/case_record.h"
#include "kernels/plot_data.h"
#include "model/screens/ModelAnalysis.h"
#include "support/model_cases.h"
#include "ui/screens.h"
#include "ui/scripted_services.h"

namespace {

// An oil buildup after 200 h of flow, 500 log-spaced points from 0.001 h to 100 h.
CaseRecord oilBuildup() {
    CaseRecord r = modelcase::oilWell(2500);
    r.shutIn = 1;
    r.derivSpacing = 0.2;
    r.nRate = 1;
    r.qOil[1] = 800;
    r.tRate[1] = 200;
    r.tp = 200;
    r.qLast = 800;
    r.nTest = kMaxTestPoints;
    for (int i = 1; i <= kMaxTestPoints; ++i) {
        const double t = 0.001 * std::pow(10.0, 5.0 * (i - 1) / (kMaxTestPoints - 1));
        r.tTest[i] = t;
        r.pTest[i] = 2500 + 600 * (1 - std::exp(-10 * t)) + 40 * std::log10(1 + t);
    }
    prepareForAnalysis(r);
    return r;
}

}  // namespace

// Generate on the model screen at 1366 x 768: the model's response at the 500 points, the three
// plots and the results area drawn again. Arguments: the well (0 vertical, 1 uniform-flux
// fracture), and 1 to wait for the model's own results as well.
static void BM_Generate500Points(benchmark::State& state) {
    CaseRecord r = oilBuildup();
    ScriptedServices services;
    Screens screens(r, services);
    auto* screen = screens.open<ModelAnalysis>();
    screen->resize(1366, 768);
    QApplication::processEvents();
    auto* well = screen->findChild<QComboBox*>(QStringLiteral("wellKind"));
    well->setCurrentIndex(static_cast<int>(state.range(0)));
    emit well->activated(well->currentIndex());
    auto* generate = screen->findChild<QPushButton*>(QStringLiteral("generate"));
    // Argument 2 of 1: also until the model's own results (computed off the GUI thread) show.
    const bool withResults = state.range(1) != 0;
    for (auto _ : state) {
        generate->click();
        while (withResults && screen->busy()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        benchmark::DoNotOptimize(screen->model());
    }
    if (!screen->model()) {
        state.SkipWithError("no model drawn");
    }
    screen->hide();
}
// Run with --benchmark_repetitions=5 for the median.
BENCHMARK(BM_Generate500Points)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
