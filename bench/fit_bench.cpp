#include <benchmark/benchmark.h>

#include <cmath>

#include "case/case_record.h"
#include "fit/model_fit.h"
#include "fit/start_model.h"
#include "model/model.h"
#include "model/model_response.h"
#include "support/model_cases.h"

namespace {

// A buildup of 500 points from 0.001 h to 100 h after 48 h at 300 STB/d, its pressures from the
// homogeneous model (k 50 md, skin 3, C 0.01 bbl/psi, pi 3000 psia).
CaseRecord buildup(const Model& truth) {
    CaseRecord r = modelcase::oilWell(3000);
    r.shutIn = 1;
    r.semiMode = 1;
    r.derivSpacing = 0.2;
    r.nRate = 1;
    r.qOil[1] = 300;
    r.tRate[1] = 48;
    r.qLast = 300;
    r.nTest = kMaxTestPoints;
    for (int i = 1; i <= r.nTest; ++i) {
        r.tTest[i] = 0.001 * std::pow(10.0, 5.0 * (i - 1) / (r.nTest - 1));
    }
    const auto response = modelResponse(r, truth);
    modelcase::setPressures(r, response.value().pressure);
    // The pressure at the start of the test: the flowing pressure at shut-in.
    r.pInit = response.value().prepared.pInit;
    return r;
}

// k, skin, C and pi from a start off by a factor of 3 in k and C, 3 in skin and 20 psi in pi.
ModelParameters truth() {
    ModelParameters p;
    p.k = 50;
    p.skin = 3;
    p.C = 0.01;
    p.pi = 3000;
    return p;
}

void BM_FitHomogeneousBuildup(benchmark::State& state) {
    const CaseRecord r = buildup(makeModel({}, truth()).value());
    ModelParameters start;
    start.k = 150;
    start.skin = 6;
    start.C = 0.01 / 3;
    start.pi = 3020;
    const Model model = makeModel({}, start).value();
    FitOptions o;
    o.free = {"k", "skin", "C", "pi"};
    for (auto _ : state) {
        const auto fit = fitModel(r, model, o);
        if (!fit || !fit.value().converged) {
            state.SkipWithError("the fit did not converge");
            break;
        }
        benchmark::DoNotOptimize(fit.value().rms);
    }
}
BENCHMARK(BM_FitHomogeneousBuildup)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The same from the start read off the log-log plot (k, skin and C; pi from the case), the
// reading of the start included.
void BM_FitHomogeneousBuildupFromTheAutomaticStart(benchmark::State& state) {
    const CaseRecord r = buildup(makeModel({}, truth()).value());
    FitOptions o;
    o.free = {"k", "skin", "C", "pi"};
    for (auto _ : state) {
        const auto start = startingModel(r, {});
        if (!start) {
            state.SkipWithError(start.error().c_str());
            break;
        }
        const auto fit = fitModel(r, start.value().model, o);
        if (!fit || !fit.value().converged) {
            state.SkipWithError("the fit did not converge");
            break;
        }
        benchmark::DoNotOptimize(fit.value().rms);
    }
}
BENCHMARK(BM_FitHomogeneousBuildupFromTheAutomaticStart)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The same with double porosity (omega 0.1, lambda 1e-6, C 0.002 so that the transition shows):
// six parameters, omega and lambda starting 30 % off.
void BM_FitDoublePorosityBuildup(benchmark::State& state) {
    const ModelKind kind{WellKind::Vertical, ReservoirKind::DualPorosityPss,
                         BoundaryKind::Infinite};
    ModelParameters p = truth();
    p.C = 0.002;
    p.omega = 0.1;
    p.lambda = 1e-6;
    const CaseRecord r = buildup(makeModel(kind, p).value());
    ModelParameters start = p;
    start.k = 150;
    start.skin = 6;
    start.C = 0.002 / 3;
    start.pi = 3020;
    start.omega = 0.13;
    start.lambda = 1e-6 / 1.3;
    const Model model = makeModel(kind, start).value();
    FitOptions o;
    o.free = {"k", "skin", "C", "pi", "omega", "lambda"};
    for (auto _ : state) {
        const auto fit = fitModel(r, model, o);
        if (!fit || !fit.value().converged) {
            state.SkipWithError("the fit did not converge");
            break;
        }
        benchmark::DoNotOptimize(fit.value().rms);
    }
}
BENCHMARK(BM_FitDoublePorosityBuildup)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
