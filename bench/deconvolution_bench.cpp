#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "case/case_record.h"
#include "deconv/deconvolution.h"
#include "model/model.h"
#include "model/model_response.h"
#include "support/model_cases.h"

namespace {

// A flowing test of 25 periods of 40 h (rates from 200 to 800 STB/d, every fifth period shut
// in), 20 points in each from 0.001 h after its start: 500 points over six log cycles, 60 nodes.
// Pressures of a well in a closed square, with 0.05 psi of noise.
CaseRecord multirate() {
    CaseRecord r = modelcase::oilWell(5000);
    r.semiMode = 1;
    r.derivSpacing = 0.2;
    double start = 0;
    for (int j = 1; j <= kMaxRates; ++j) {
        r.nRate = static_cast<std::int16_t>(j);
        r.qOil[j] = j % 5 == 0 ? 0 : 200 + 150 * (j % 5);
        r.tRate[j] = 40;
        r.tCum[j] = start + 40;
        modelcase::addLogSpacedTimes(r, 20, 0.001, 40, start);
        start += 40;
    }
    ModelParameters p;
    p.k = 50;
    p.skin = 3;
    p.C = 0.003;
    p.xe = p.ye = 4000;
    p.xw = p.yw = 2000;
    p.pi = 5000;
    const Model m =
        makeModel({WellKind::Vertical, ReservoirKind::Homogeneous, BoundaryKind::ClosedRectangle},
                  p)
            .value();
    const auto response = modelResponse(r, m);
    modelcase::setPressures(r, response.value().pressure, 0.05, 3);
    return r;
}

void BM_DeconvolveMultirate(benchmark::State& state) {
    const CaseRecord r = multirate();
    DeconvolutionOptions o;
    o.fitPi = state.range(0) != 0;
    o.nodesPerCycle = 9.8;
    int nodes = 0;
    bool converged = true;
    for (auto _ : state) {
        const auto d = deconvolve(r, o);
        nodes = static_cast<int>(d.value().time.size());
        converged = converged && d.value().converged;
        benchmark::DoNotOptimize(d);
    }
    state.counters["nodes"] = nodes;
    state.counters["converged"] = converged ? 1 : 0;
}
BENCHMARK(BM_DeconvolveMultirate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
