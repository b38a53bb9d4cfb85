#include <benchmark/benchmark.h>

#include <cmath>

#include "case/case_record.h"
#include "model/model.h"
#include "model/model_response.h"

namespace {

// An oil well over 25 rate periods of 4 h, with 500 test points: spread over the periods for a
// drawdown, or log-spaced over 100 h after them for a buildup. Every point sees up to 25 rate
// steps, so up to 12,500 elapsed times.
CaseRecord multirate(int shutIn) {
    CaseRecord r;
    r.fluidCode = FluidCode::Oil;
    r.shutIn = static_cast<std::int16_t>(shutIn);
    r.semiMode = 2;
    r.derivSpacing = 0.2;
    r.pInit = 5000;
    r.muo = 1;
    r.Bo = 1.2;
    r.h = 40;
    r.rw = 0.3;
    r.phi = 0.2;
    r.ct = 1e-5;
    r.nRate = kMaxRates;
    for (int j = 1; j <= kMaxRates; ++j) {
        r.qOil[j] = 300 + 20 * j;
        r.tRate[j] = 4;
    }
    r.qLast = r.qOil[kMaxRates];
    r.tp = shutIn ? 100 : 0;
    r.nTest = kMaxTestPoints;
    for (int i = 1; i <= kMaxTestPoints; ++i) {
        r.tTest[i] = shutIn ? 0.001 * std::pow(10.0, 5.0 * (i - 1) / (kMaxTestPoints - 1))
                            : 100.0 * i / kMaxTestPoints;
    }
    return r;
}

void response(benchmark::State& state, const CaseRecord& r, InversionChoice inversion,
              BoundaryKind boundary = BoundaryKind::Infinite, WellKind well = WellKind::Vertical) {
    ModelParameters p;
    p.k = 20;
    p.skin = 2;
    p.C = 0.01;
    // 1500 ft by 800 ft, the well off centre: pseudo-steady state within the test.
    p.xe = 1500;
    p.ye = 800;
    p.xw = 400;
    p.yw = 300;
    // A fracture of 100 ft, 1000 md-ft, along the 1500 ft side and 200 ft from the fault.
    p.xf = 100;
    p.fc = 1000;
    p.L = 200;
    p.L1 = 300;
    p.L2 = 500;
    p.re = 1000;
    const Model m = makeModel({well, {}, boundary}, p).value();
    for (auto _ : state) {
        auto out = modelResponse(r, m, inversion);
        benchmark::DoNotOptimize(out.ok());
    }
}

void BM_HomogeneousInfiniteDrawdown(benchmark::State& state) {
    response(state, multirate(0), {});
}
void BM_HomogeneousInfiniteBuildup(benchmark::State& state) {
    response(state, multirate(1), {});
}
void BM_HomogeneousInfiniteBuildupTalbot(benchmark::State& state) {
    response(state, multirate(1), {InversionMethod::Talbot});
}

void BM_ClosedRectangleDrawdown(benchmark::State& state) {
    response(state, multirate(0), {}, BoundaryKind::ClosedRectangle);
}
void BM_ClosedRectangleBuildup(benchmark::State& state) {
    response(state, multirate(1), {}, BoundaryKind::ClosedRectangle);
}

// The vertical well between the channel's faults: two rows of images, summed directly early
// and Poisson-summed late.
void BM_ChannelBuildup(benchmark::State& state) {
    response(state, multirate(1), {}, BoundaryKind::Channel);
}
void BM_ChannelBuildupTalbot(benchmark::State& state) {
    response(state, multirate(1), {InversionMethod::Talbot}, BoundaryKind::Channel);
}

// Fractures: the infinite-conductivity one from its uniform-flux integral, the finite one from
// its 24-segment system, both with their images (in the circle its modes); with Stehfest from the
// inverter's Chebyshev pieces, with Talbot each transform exactly.
void BM_InfiniteConductivityBuildup(benchmark::State& state) {
    response(state, multirate(1), {}, BoundaryKind::Infinite, WellKind::InfiniteConductivity);
}
void BM_FiniteConductivityBuildup(benchmark::State& state) {
    response(state, multirate(1), {}, BoundaryKind::Infinite, WellKind::FiniteConductivity);
}
void BM_InfiniteConductivityFaultBuildup(benchmark::State& state) {
    response(state, multirate(1), {}, BoundaryKind::Fault, WellKind::InfiniteConductivity);
}
void BM_InfiniteConductivityChannelBuildup(benchmark::State& state) {
    response(state, multirate(1), {}, BoundaryKind::Channel, WellKind::InfiniteConductivity);
}
void BM_InfiniteConductivityRectangleBuildup(benchmark::State& state) {
    response(state, multirate(1), {}, BoundaryKind::ClosedRectangle,
             WellKind::InfiniteConductivity);
}
void BM_FiniteConductivityRectangleBuildup(benchmark::State& state) {
    response(state, multirate(1), {}, BoundaryKind::ClosedRectangle, WellKind::FiniteConductivity);
}

void BM_InfiniteConductivityClosedCircleBuildup(benchmark::State& state) {
    response(state, multirate(1), {}, BoundaryKind::ClosedCircle, WellKind::InfiniteConductivity);
}
void BM_FiniteConductivityClosedCircleBuildup(benchmark::State& state) {
    response(state, multirate(1), {}, BoundaryKind::ClosedCircle, WellKind::FiniteConductivity);
}
void BM_FiniteConductivityBuildupTalbot(benchmark::State& state) {
    response(state, multirate(1), {InversionMethod::Talbot}, BoundaryKind::Infinite,
             WellKind::FiniteConductivity);
}

BENCHMARK(BM_HomogeneousInfiniteDrawdown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HomogeneousInfiniteBuildup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HomogeneousInfiniteBuildupTalbot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClosedRectangleDrawdown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClosedRectangleBuildup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChannelBuildup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChannelBuildupTalbot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InfiniteConductivityBuildup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FiniteConductivityBuildup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InfiniteConductivityFaultBuildup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InfiniteConductivityChannelBuildup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InfiniteConductivityRectangleBuildup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FiniteConductivityRectangleBuildup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InfiniteConductivityClosedCircleBuildup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FiniteConductivityClosedCircleBuildup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FiniteConductivityBuildupTalbot)->Unit(benchmark::kMillisecond);

}  // namespace
