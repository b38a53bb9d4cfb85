#include <benchmark/benchmark.h>

#include <cmath>

#include "case/case_record.h"
#include "kernels/plot_data.h"

namespace {

// A gas drawdown in pseudopressure: 25 rate periods of 4 h, 500 points spread over them, so
// the multirate superposition, the sort and m(p) of every point all run.
CaseRecord gasMultirate() {
    CaseRecord r;
    r.fluidCode = 0;
    r.gasGravity = 0.65;
    r.Tres = 200;
    r.shutIn = 0;
    r.semiMode = 2;
    r.derivSpacing = 0.2;
    r.pInit = 4000;
    r.nRate = kMaxRates;
    for (int j = 1; j <= kMaxRates; ++j) {
        r.qOil[j] = 1000 + 200 * j;
        r.tRate[j] = 4;
    }
    r.nTest = kMaxTestPoints;
    for (int i = 1; i <= kMaxTestPoints; ++i) {
        const double t = 100.0 * i / kMaxTestPoints;
        r.tTest[i] = t;
        r.pTest[i] = 4000 - 300 - 40 * std::log(t) - 8 * t;
    }
    return r;
}

// An oil buildup after 200 h of flow, 500 log-spaced points from 0.001 h to 100 h.
CaseRecord oilBuildup() {
    CaseRecord r;
    r.fluidCode = 1;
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
        r.pTest[i] = 2500 + 600 - 40 * std::log10((200 + t) / t);
    }
    return r;
}

void prepare(benchmark::State& state, CaseRecord r) {
    for (auto _ : state) {
        preparePlotData(r);
        benchmark::DoNotOptimize(r.nDer);
        benchmark::ClobberMemory();
    }
}

void BM_GasPseudopressure500Points25Rates(benchmark::State& state) {
    prepare(state, gasMultirate());
}
void BM_OilBuildup500Points(benchmark::State& state) {
    prepare(state, oilBuildup());
}

BENCHMARK(BM_GasPseudopressure500Points25Rates)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OilBuildup500Points)->Unit(benchmark::kMicrosecond);

}  // namespace
