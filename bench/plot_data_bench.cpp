#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "case/case_record.h"
#include "kernels/plot_data.h"

namespace {

// A gas drawdown in pseudopressure: 25 rate periods of 4 h, 500 points spread over them, so
// the multirate superposition, the sort and m(p) of every point all run.
CaseRecord gasMultirate() {
    CaseRecord r;
    r.fluidCode = FluidCode::GasPseudopressure;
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

// The derivative alone on series longer than a case holds, as a model's curve is.
struct Series {
    std::vector<double> t;
    std::vector<double> dp;
};

// The oil buildup above on n points: Agarwal times of log-spaced shut-in times.
Series buildupSeries(std::size_t n) {
    Series s;
    for (std::size_t i = 0; i < n; ++i) {
        const double dt = 0.001 * std::pow(10.0, 5.0 * static_cast<double>(i) / (n - 1));
        s.t.push_back(200 * dt / (200 + dt));
        s.dp.push_back(600 - 40 * std::log10((200 + dt) / dt));
    }
    return s;
}

// The gas drawdown above on n points: superposition times of 25 rising rates over evenly spaced
// times, sorted, so the late periods crowd into a fraction of a log cycle.
Series multirateSeries(std::size_t n) {
    std::vector<std::pair<double, double>> points;
    for (std::size_t i = 1; i <= n; ++i) {
        const double t = 100.0 * static_cast<double>(i) / n;
        const int j = std::min(kMaxRates, static_cast<int>(t / 4) + 1);  // its rate period
        auto q = [](int k) { return k == 0 ? 0.0 : 1000.0 + 200 * k; };
        double tEq = t - 4 * (j - 1);
        for (int k = 1; k < j; ++k) {
            tEq *= std::pow((t - 4 * (k - 1)) / (4.0 * (j - k)),
                            (q(k) - q(k - 1)) / (q(j) - q(j - 1)));
        }
        points.emplace_back(tEq, 0.3 + 0.04 * std::log(tEq) + 0.001 * tEq);
    }
    std::stable_sort(points.begin(), points.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    Series s;
    for (const auto& [t, dp] : points) {
        s.t.push_back(t);
        s.dp.push_back(dp);
    }
    return s;
}

void derivativeOf(benchmark::State& state, const Series& s) {
    for (auto _ : state) {
        auto d = bourdetDerivative(s.t, s.dp, 0.2);
        benchmark::DoNotOptimize(d.data());
        benchmark::ClobberMemory();
    }
}

void BM_DerivativeOilBuildup(benchmark::State& state) {
    derivativeOf(state, buildupSeries(static_cast<std::size_t>(state.range(0))));
}
void BM_DerivativeGas25Rates(benchmark::State& state) {
    derivativeOf(state, multirateSeries(static_cast<std::size_t>(state.range(0))));
}

BENCHMARK(BM_DerivativeOilBuildup)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DerivativeGas25Rates)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
