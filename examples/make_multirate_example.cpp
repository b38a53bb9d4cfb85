// Writes multirate_flowing_test.case: a flowing test whose pressures are recorded in every
// period (three drawdowns and two buildups) of a well with storage and skin in the centre of a
// closed square, made by the program's own model and superposition, with Gaussian noise of
// 0.05 psi from a fixed generator.
//
// Build and run from the repository root after a build:
//   g++ -std=c++20 -O2 -Isrc examples/make_multirate_example.cpp build/libkx_model.a
//       build/libkx_kernels.a build/libkx_numerics.a build/libkx_case.a -o /tmp/make_multirate
//   /tmp/make_multirate examples

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "case/case_file.h"
#include "model/model.h"
#include "model/model_response.h"

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : ".";
    CaseRecord r;
    r.title = "Multirate flowing test, closed square";
    r.fluidCode = FluidCode::Oil;
    r.muo = 1.2;
    r.Bo = 1.25;
    r.h = 30;
    r.rw = 0.3;
    r.phi = 0.18;
    r.ct = 15e-6;
    r.pInit = 5000;
    r.area = 2500.0 * 2500.0;
    r.re = std::sqrt(r.area / 3.1416);
    r.Tres = 180;
    r.derivSpacing = 0.2;
    r.semiMode = 2;
    const double rates[] = {500, 0, 700, 400, 0};
    const double hours[] = {24, 12, 48, 72, 24};
    double start = 0;
    for (int j = 0; j < 5; ++j) {
        ++r.nRate;
        r.qOil[r.nRate] = rates[j];
        r.tRate[r.nRate] = hours[j];
        r.tCum[r.nRate] = start + hours[j];
        const int perPeriod = 40;
        for (int i = 0; i < perPeriod; ++i) {
            ++r.nTest;
            r.tTest[r.nTest] =
                start + 0.005 * std::pow(hours[j] / 0.005, double(i) / (perPeriod - 1));
        }
        start += hours[j];
    }
    r.qLast = 0;
    ModelParameters p;
    p.k = 50;
    p.skin = 3;
    p.C = 0.003;
    p.xe = 2500;
    p.ye = 2500;
    p.xw = 1250;
    p.yw = 1250;
    p.pi = 5000;
    const auto m = makeModel(
        {WellKind::Vertical, ReservoirKind::Homogeneous, BoundaryKind::ClosedRectangle}, p);
    if (!m) {
        std::fprintf(stderr, "%s\n", m.error().c_str());
        return 1;
    }
    const auto response = modelResponse(r, m.value());
    if (!response) {
        std::fprintf(stderr, "%s\n", response.error().c_str());
        return 1;
    }
    std::mt19937 gen(7);
    auto uniform = [&] { return (gen() + 0.5) / 4294967296.0; };
    for (int i = 1; i <= r.nTest; ++i) {
        const double e =
            0.05 * std::sqrt(-2 * std::log(uniform())) * std::cos(2 * M_PI * uniform());
        // Gauges read to a thousandth of a psi.
        r.pTest[i] =
            std::round((response.value().pressure[static_cast<std::size_t>(i - 1)] + e) * 1000) /
            1000;
    }
    const std::string path = folder + "/multirate_flowing_test.case";
    const Status written = writeCaseFile(path, r);
    if (!written) {
        std::fprintf(stderr, "%s\n", written.error().c_str());
        return 1;
    }
    return 0;
}
