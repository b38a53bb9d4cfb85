#include <benchmark/benchmark.h>

#include <filesystem>

#include "typecurve/typecurve_file.h"

// Every drawing and every hit test on the type-curve screen re-reads its file; ONETYPE is the
// largest.
static void BM_PassOneType(benchmark::State& state) {
    const std::filesystem::path dir =
        std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / "typecurves";
    double sum = 0;
    for (auto _ : state) {
        const Result<CurvePassSummary> r =
            passTypeCurves(TypeCurveFile::OneType, dir, {},
                           [&](const CurvePassPoint& p) { sum += p.point.y - p.previous.y; });
        if (!r.ok()) {
            state.SkipWithError(r.error().c_str());
            break;
        }
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_PassOneType)->Unit(benchmark::kMicrosecond);
