// Vertical fractures against the closed forms of the uniform-flux fracture (Gringarten, Ramey
// and Raghavan 1974), at its centre and at x = 0.732 half-lengths.

#include <gtest/gtest.h>

#include <algorithm>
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
// pD = 2.451 tDxf^(1/4) / sqrt(CfD) (the coefficient pi / (sqrt 2 Gamma(5/4))), a quarter slope,
// while it lasts: at low CfD the pressure leaves the asymptote slowly (0.3 % at tDxf 1e-5 and
// 0.9 % at 1e-4 for CfD 0.5, of a mesh of 219 segments), at high CfD it ends near 0.1 / CfD^2.
// The flux crowds near the well there, which segments of equal length missed by 10 %.
TEST(Fractures, FiniteConductivityFlowsBilinearlyEarly) {
    const double xf = 500;
    struct Row {
        double cfd, tDxf;
        double pD, slope;  // tolerances; no slope where the flow already leaves the quarter
    };
    const Row rows[] = {
        {0.5, 1e-5, 0.01, 0.01},  {0.5, 1e-4, 0.01, 0},   {1, 1e-5, 0.01, 0.01},
        {1, 1e-4, 0.01, 0},       {3, 1e-4, 0.005, 0.01}, {3, 0.01 / 9, 0.005, 0.015},
        {10, 1e-4, 0.005, 0.01},  {10, 1e-6, 0.01, 0.01}, {30, 0.01 / 900, 0.005, 0.01},
        {100, 1e-6, 0.005, 0.01}, {100, 1e-7, 0.01, 0.01}};
    for (const Row& r : rows) {
        DimensionlessModel m;
        m.kind.well = WellKind::FiniteConductivity;
        m.xf = xf;
        m.CfD = r.cfd;
        for (const InversionChoice& c :
             {InversionChoice{}, InversionChoice{InversionMethod::Talbot}}) {
            const ModelValue v = ModelInverter(m, c).at(r.tDxf * xf * xf);
            const double bilinear = 2.451 * std::pow(r.tDxf, 0.25) / std::sqrt(r.cfd);
            EXPECT_NEAR(v.pD / bilinear, 1.0, r.pD) << r.cfd << " " << r.tDxf;
            if (r.slope > 0) {
                EXPECT_NEAR(v.pDPrime / v.pD / 0.25, 1.0, r.slope) << r.cfd << " " << r.tDxf;
            }
        }
    }
}

// Pseudo-radial flow late: pD = (1/2)(ln tDxf + 0.80907) + ln(xf / rw'), with ln(xf / rw')
// from the fit to Cinco-Ley and Samaniego's curve (Valko and Economides 1995, u = ln CfD):
// (1.65 - 0.328u + 0.116u^2) / (1 + 0.18u + 0.064u^2 + 0.005u^3), itself within about 0.015 of
// their values; rw' goes to xf / 2 as CfD grows (Prats 1961).
TEST(Fractures, FiniteConductivityPseudoRadialFlowAgainstItsPublishedLimits) {
    const double xf = 500;
    DimensionlessModel m;
    m.kind.well = WellKind::FiniteConductivity;
    m.xf = xf;
    const double t = 1e4;
    auto logRatio = [&](double cfd) {
        m.CfD = cfd;
        const double pD = ModelInverter(m, {InversionMethod::Talbot}).at(t * xf * xf).pD;
        return pD - 0.5 * (std::log(t) + 0.80907);
    };
    for (double cfd : {0.5, 1.0, 3.0, 10.0, 100.0}) {
        const double u = std::log(cfd);
        const double fit =
            (1.65 - 0.328 * u + 0.116 * u * u) / (1 + 0.18 * u + 0.064 * u * u + 0.005 * u * u * u);
        EXPECT_NEAR(logRatio(cfd), fit, 0.02) << cfd;
    }
    for (double cfd : {1000.0, 1e4}) {
        EXPECT_NEAR(std::exp(-logRatio(cfd)) / 0.5, 1.0, 0.003) << cfd;
    }
}

}  // namespace

// The slope of the closed form in ln t, by central differences.
double gringartenSlope(double x, double t) {
    const double h = 1e-4;
    return (gringarten(x, t * std::exp(h)) - gringarten(x, t * std::exp(-h))) / (2 * h);
}

DimensionlessModel fracture(WellKind well, BoundaryKind boundary, double xf) {
    DimensionlessModel m;
    m.kind.well = well;
    m.kind.boundary = boundary;
    m.xf = xf;
    m.CfD = 1e4;  // as good as infinite, for the finite-conductivity rows
    return m;
}

// Early on, before a boundary is felt, the bounded fracture is the infinite one: the closed form
// of the uniform-flux fracture at its centre and at 0.732 half-lengths; the finite-conductivity
// fracture (here as conductive as an infinite one, whose uniform pressure the 0.732 point only
// approaches within 3 %) its own infinite-acting response, held to the closed forms above.
struct Seen {
    WellKind well;
    double x;
};
const Seen kFractures[] = {{WellKind::UniformFlux, 0},
                           {WellKind::InfiniteConductivity, 0.732},
                           {WellKind::FiniteConductivity, 0.732}};

ModelValue infiniteActing(const Seen& f, double xf, double tDxf) {
    if (f.well != WellKind::FiniteConductivity) {
        return {gringarten(f.x, tDxf), gringartenSlope(f.x, tDxf)};
    }
    const DimensionlessModel m = fracture(f.well, BoundaryKind::Infinite, xf);
    return ModelInverter(m, {InversionMethod::Talbot}).at(tDxf * xf * xf);
}

// Parallel to a sealing fault 20 half-lengths away: the infinite fracture until the fault is
// felt, then twice the semilog slope.
TEST(FracturesInBounds, ASealingFaultDoublesTheDerivative) {
    const double xf = 100;
    for (const Seen& f : kFractures) {
        DimensionlessModel m = fracture(f.well, BoundaryKind::Fault, xf);
        m.L = 20 * xf;
        const ModelInverter inverter(m, {InversionMethod::Talbot});
        for (double tDxf : {1e-2, 1.0, 10.0}) {
            const ModelValue v = inverter.at(tDxf * xf * xf);
            const ModelValue want = infiniteActing(f, xf, tDxf);
            EXPECT_NEAR(v.pD / want.pD, 1.0, 1e-3) << f.x << " " << tDxf;
            EXPECT_NEAR(v.pDPrime / want.pDPrime, 1.0, 1e-3) << f.x << " " << tDxf;
        }
        EXPECT_NEAR(inverter.at(1e6 * xf * xf).pDPrime, 1.0, 0.01) << f.x;
    }
}

// A constant-pressure line parallel at L: the fracture and its image of opposite sign in steady
// state, pD = (1/4) integral over [-1, 1] of ln(1 + 4 L^2 / ((x - u)^2 xf^2)) du, here by the
// midpoint rule.
TEST(FracturesInBounds, AConstantPressureLineStabilises) {
    const double xf = 100;
    for (const Seen& f : kFractures) {
        DimensionlessModel m = fracture(f.well, BoundaryKind::ConstantPressureLine, xf);
        m.L = 5 * xf;
        double steady = 0;
        constexpr int n = 200000;
        for (int i = 0; i < n; ++i) {
            const double u = -1 + (i + 0.5) * 2.0 / n;
            const double dx = (f.x - u) * xf;
            steady += 0.25 * std::log1p(4 * m.L * m.L / (dx * dx)) * 2.0 / n;
        }
        // The conductive fracture's uniform pressure lies 0.3 % below the 0.732 point's here.
        const double tolerance = f.well == WellKind::FiniteConductivity ? 4e-3 : 1e-3;
        EXPECT_NEAR(ModelInverter(m, {InversionMethod::Talbot}).at(1e4 * xf * xf).pD / steady, 1.0,
                    tolerance)
            << f.x;
    }
}

// Between two faults W apart, once both are felt: linear flow, pD' = sqrt(pi tD) / W (rw
// units), whatever the well; before, the infinite fracture.
TEST(FracturesInBounds, AChannelEndsInLinearFlow) {
    const double xf = 100;
    for (const Seen& f : kFractures) {
        DimensionlessModel m = fracture(f.well, BoundaryKind::Channel, xf);
        m.L1 = 15 * xf;
        m.L2 = 25 * xf;
        const double w = m.L1 + m.L2;
        const ModelInverter inverter(m, {});
        EXPECT_NEAR(inverter.at(1e-2 * xf * xf).pD / infiniteActing(f, xf, 1e-2).pD, 1.0, 1e-3)
            << f.x;
        EXPECT_NEAR(inverter.at(1.0 * xf * xf).pD / infiniteActing(f, xf, 1.0).pD, 1.0, 1e-3)
            << f.x;
        const double late = 20 * w * w;
        EXPECT_NEAR(inverter.at(late).pDPrime / (std::sqrt(kPi * late) / w), 1.0, 0.005) << f.x;
    }
}

// In a closed rectangle, off centre and off its axes: the infinite fracture first, then
// pseudo-steady state, pD' = 2 pi tD / A.
TEST(FracturesInBounds, AClosedRectangleReachesPseudoSteadyState) {
    const double xf = 100;
    for (const Seen& f : kFractures) {
        DimensionlessModel m = fracture(f.well, BoundaryKind::ClosedRectangle, xf);
        m.xe = 30 * xf;
        m.ye = 12 * xf;
        m.xw = 10 * xf;
        m.yw = 4 * xf;
        const double area = m.xe * m.ye;
        const ModelInverter inverter(m, {InversionMethod::Talbot});
        EXPECT_NEAR(inverter.at(1e-2 * xf * xf).pD / infiniteActing(f, xf, 1e-2).pD, 1.0, 1e-3)
            << f.x;
        EXPECT_NEAR(inverter.at(1.0 * xf * xf).pD / infiniteActing(f, xf, 1.0).pD, 1.0, 1e-3)
            << f.x;
        const double late = 2 * area;
        EXPECT_NEAR(inverter.at(late).pDPrime / (2 * kPi * late / area), 1.0, 1e-3) << f.x;
    }
}

// A fracture in the centre of a closed circle, short and long against the radius: the infinite
// fracture first, then pseudo-steady state, pD' = 2 pi tD / A, A = pi re^2.
TEST(FracturesInBounds, AClosedCircleReachesPseudoSteadyState) {
    const double xf = 100;
    for (const Seen& f : kFractures) {
        for (double reach : {0.25, 0.8}) {  // xf / re
            DimensionlessModel m = fracture(f.well, BoundaryKind::ClosedCircle, xf);
            m.re = xf / reach;
            const double area = kPi * m.re * m.re;
            const ModelInverter inverter(m, {InversionMethod::Talbot});
            for (double tDxf : {1e-3, 1e-2}) {
                EXPECT_NEAR(inverter.at(tDxf * xf * xf).pD / infiniteActing(f, xf, tDxf).pD, 1.0,
                            1e-3)
                    << f.x << " " << reach << " " << tDxf;
            }
            const double late = 2 * area;
            EXPECT_NEAR(inverter.at(late).pDPrime / (2 * kPi * late / area), 1.0, 1e-3)
                << f.x << " " << reach;
        }
    }
}

// At constant pressure on the circle the fracture's pressure settles at the steady state of the
// disc's Green's function, ln((re^2 - x u) / (re |x - u|)) for points x, u on a diameter,
// averaged over the fracture: pD = (1/2) integral over [-1, 1] of it at x = x0 xf, u xf, here by
// the midpoint rule.
TEST(FracturesInBounds, AConstantPressureCircleStabilises) {
    const double xf = 100;
    for (const Seen& f : kFractures) {
        for (double reach : {0.25, 0.8}) {
            DimensionlessModel m = fracture(f.well, BoundaryKind::ConstantPressureCircle, xf);
            m.re = xf / reach;
            double steady = 0;
            constexpr int n = 200000;
            for (int i = 0; i < n; ++i) {
                const double u = -1 + (i + 0.5) * 2.0 / n;
                steady +=
                    0.5 *
                    std::log((m.re * m.re - f.x * u * xf * xf) / (m.re * xf * std::abs(f.x - u))) *
                    2.0 / n;
            }
            // The conductive fracture's uniform pressure lies below the 0.732 point's: 0.2 % at
            // xf = re / 4, 0.7 % at 0.8 re.
            const double tolerance = f.well == WellKind::FiniteConductivity ? 0.01 : 1e-4;
            const double late = 100 * m.re * m.re;
            EXPECT_NEAR(ModelInverter(m, {InversionMethod::Talbot}).at(late).pD / steady, 1.0,
                        tolerance)
                << f.x << " " << reach;
        }
    }
}

// Stehfest (12 terms) against Talbot for a fracture and its images over tD 1e-2 to 1e8: within
// 2e-5 in pD and 4e-4 in pD' (of 0.5 at least), the most at the turns to linear, doubled or
// pseudo-steady flow (measured 1.5e-5 and 3.1e-4 in the channel).
TEST(FracturesInBounds, StehfestAgainstTalbot) {
    for (BoundaryKind b :
         {BoundaryKind::Fault, BoundaryKind::Channel, BoundaryKind::ClosedRectangle}) {
        DimensionlessModel m = fracture(WellKind::InfiniteConductivity, b, 100);
        m.L = 300;
        m.L1 = 200;
        m.L2 = 500;
        m.xe = 2000;
        m.ye = 1000;
        m.xw = 700;
        m.yw = 400;
        const ModelInverter stehfest(m, {});
        const ModelInverter talbot(m, {InversionMethod::Talbot});
        for (double tD = 1e-2; tD <= 1e8 * 1.0001; tD *= std::sqrt(10.0)) {
            const ModelValue a = stehfest.at(tD);
            const ModelValue c = talbot.at(tD);
            EXPECT_NEAR(a.pD / c.pD, 1.0, 2e-5) << int(b) << " " << tD;
            EXPECT_NEAR(a.pDPrime, c.pDPrime, 4e-4 * std::max(std::abs(c.pDPrime), 0.5))
                << int(b) << " " << tD;
        }
    }
}
