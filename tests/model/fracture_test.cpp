// Vertical fractures against the closed forms of the uniform-flux fracture (Gringarten, Ramey
// and Raghavan 1974), at its centre and at x = 0.732 half-lengths.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "model/laplace_model.h"
#include "support/line_source.h"

namespace {

constexpr double kPi = std::numbers::pi;

// pD at x half-lengths along the fracture, t = tD on the half-length:
// sqrt(pi t)/2 [erf((1-x)/(2 sqrt t)) + erf((1+x)/(2 sqrt t))]
//   + (1-x)/4 E1((1-x)^2/(4t)) + (1+x)/4 E1((1+x)^2/(4t)).
double gringarten(double x, double t) {
    const double root = 2 * std::sqrt(t);
    double pD = std::sqrt(kPi * t) / 2 * (std::erf((1 - x) / root) + std::erf((1 + x) / root)) +
                (1 + x) / 4 * exponentialIntegralE1((1 + x) * (1 + x) / (4 * t));
    if (x < 1) {
        pD += (1 - x) / 4 * exponentialIntegralE1((1 - x) * (1 - x) / (4 * t));
    }
    return pD;
}

TEST(Fractures, UniformFluxAndInfiniteConductivityAreTheClosedForms) {
    const double xf = 500;  // well radii
    struct Row {
        WellKind well;
        double x;
    };
    const Row rows[] = {{WellKind::UniformFlux, 0}, {WellKind::InfiniteConductivity, 0.732}};
    for (const Row& r : rows) {
        DimensionlessModel m;
        m.kind.well = r.well;
        m.xf = xf;
        for (const InversionChoice& c :
             {InversionChoice{}, InversionChoice{InversionMethod::Talbot}}) {
            const ModelInverter inverter(m, c);
            for (double tDxf : {1e-3, 1e-2, 0.1, 1.0, 10.0, 100.0, 1e4}) {
                const double want = gringarten(r.x, tDxf);
                EXPECT_NEAR(inverter.at(tDxf * xf * xf).pD / want, 1.0, 1e-4) << r.x << " " << tDxf;
            }
            // Linear flow early: pD = sqrt(pi tDxf), half slope.
            EXPECT_NEAR(inverter.at(1e-4 * xf * xf).pDPrime / (0.5 * std::sqrt(kPi * 1e-4)), 1.0,
                        2e-3);
        }
    }
}

// Finite conductivity (Cinco-Ley and Samaniego 1981): bilinear flow first,
// pD = 2.451 tDxf^(1/4) / sqrt(CfD), a quarter slope; a very conductive fracture is the
// infinite-conductivity one.
TEST(Fractures, FiniteConductivityFlowsBilinearlyThenAsTheInfiniteOne) {
    const double xf = 500;
    DimensionlessModel m;
    m.kind.well = WellKind::FiniteConductivity;
    m.xf = xf;
    for (double cfd : {2.0, 10.0}) {
        m.CfD = cfd;
        const ModelInverter inverter(m, {});
        const double t = 1e-4;
        const ModelValue v = inverter.at(t * xf * xf);
        EXPECT_NEAR(v.pD / (2.451 * std::pow(t, 0.25) / std::sqrt(cfd)), 1.0, 0.01) << cfd;
        EXPECT_NEAR(v.pDPrime / v.pD, 0.25, 0.01) << cfd;
    }
    m.CfD = 1000;
    DimensionlessModel infinite;
    infinite.kind.well = WellKind::InfiniteConductivity;
    infinite.xf = xf;
    const double late = 100 * xf * xf;
    EXPECT_NEAR(ModelInverter(m, {}).at(late).pD / ModelInverter(infinite, {}).at(late).pD, 1.0,
                1e-3);
}

}  // namespace
