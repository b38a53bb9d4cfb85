// Double porosity against its published flow regimes: two parallel semilog lines ln(1/omega) / 2
// apart in pD, a transition placed by lambda, and for matrix slabs a derivative of half the
// radial value through the transition.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/laplace_model.h"

namespace {

const InversionChoice kTalbot{InversionMethod::Talbot};

DimensionlessModel dualPorosity(ReservoirKind kind, double omega, double lambda) {
    DimensionlessModel m;
    m.kind.reservoir = kind;
    m.omega = omega;
    m.lambda = lambda;
    return m;
}

double semilog(double tD) {
    return 0.5 * (std::log(tD) + 0.80907);
}

// The smallest derivative between the two radial flows, by a scan at 200 points per cycle.
double derivativeMinimum(const ModelInverter& inverter, double from, double to) {
    double best = from;
    double value = 1e300;
    for (double t = from; t <= to; t *= std::pow(10.0, 1.0 / 200)) {
        const double d = inverter.at(t).pDPrime;
        if (d < value) {
            value = d;
            best = t;
        }
    }
    return best;
}

// Warren and Root (1963): the fissures alone, pD = 0.5 (ln(tD / omega) + 0.80907), then the
// total system, pD = 0.5 (ln tD + 0.80907); the derivative's minimum at
// tD = omega ln(1/omega) / lambda (Bourdet and Gringarten 1980, for small omega).
TEST(DoublePorosity, PseudoSteadyFlowGivesTwoLinesAndATransitionSetByLambda) {
    struct Row {
        double omega, lambda;
    };
    const Row rows[] = {{0.01, 1e-8}, {0.01, 1e-9}, {0.05, 1e-10}};
    for (const Row& r : rows) {
        const DimensionlessModel m =
            dualPorosity(ReservoirKind::DualPorosityPss, r.omega, r.lambda);
        for (const InversionChoice& c : {InversionChoice{}, kTalbot}) {
            const ModelInverter inverter(m, c);
            // Fissure flow: tD / omega = 1e4, and lambda tD / omega below 1e-4.
            const double early = 1e4 * r.omega;
            const double late = 1e3 / r.lambda;
            EXPECT_NEAR(inverter.at(early).pD, semilog(early / r.omega), 2e-3) << r.lambda;
            EXPECT_NEAR(inverter.at(late).pD, semilog(late), 2e-3) << r.lambda;
            const double expected = r.omega * std::log(1 / r.omega) / r.lambda;
            const double found = derivativeMinimum(inverter, expected / 30, expected * 30);
            EXPECT_NEAR(std::log10(found / expected), 0, std::log10(1.15))
                << r.omega << " " << r.lambda;
        }
    }
}

// Transient flow in slabs: the same total-system line late, and through the transition the
// derivative stands at half its radial value, 0.25 (Bourdet and Gringarten 1980).
TEST(DoublePorosity, SlabsHalveTheDerivativeThroughTheTransition) {
    const DimensionlessModel m = dualPorosity(ReservoirKind::DualPorositySlab, 1e-3, 1e-6);
    for (const InversionChoice& c : {InversionChoice{}, kTalbot}) {
        const ModelInverter inverter(m, c);
        EXPECT_NEAR(inverter.at(1e10).pD, semilog(1e10), 2e-3);
        EXPECT_NEAR(inverter.at(1e10).pDPrime, 0.5, 5e-3);
        EXPECT_NEAR(inverter.at(3e3).pDPrime, 0.25, 0.01);
    }
}

// The fissures' line is ln(1/omega) / 2 above the total system's at equal times, for both kinds
// of interporosity flow, whatever the boundary: a fault doubles both.
TEST(DoublePorosity, TheLinesAreHalfLnOneOverOmegaApart) {
    const DimensionlessModel m = dualPorosity(ReservoirKind::DualPorosityPss, 0.02, 1e-7);
    const ModelInverter inverter(m, kTalbot);
    const double early = 1e3, late = 1e11;
    const double gap =
        (inverter.at(early).pD - semilog(early)) - (inverter.at(late).pD - semilog(late));
    EXPECT_NEAR(gap, 0.5 * std::log(1 / 0.02), 3e-3);
}

// Through the transition Stehfest (12 terms) keeps pD within 1e-5 of the Talbot contour and pD'
// within 1e-3 of 0.5 (measured: 6e-6 and 7e-4, ten times its error in plain radial flow).
TEST(DoublePorosity, StehfestFollowsTheTransition) {
    for (ReservoirKind kind : {ReservoirKind::DualPorosityPss, ReservoirKind::DualPorositySlab}) {
        for (double omega : {0.01, 0.001}) {
            const DimensionlessModel m = dualPorosity(kind, omega, 1e-6);
            const ModelInverter stehfest(m, {});
            const ModelInverter talbot(m, kTalbot);
            for (double tD = 1e-4; tD <= 1e8; tD *= std::pow(10.0, 0.1)) {
                const ModelValue a = stehfest.at(tD);
                const ModelValue b = talbot.at(tD);
                EXPECT_NEAR(a.pD / b.pD, 1.0, 1e-5) << omega << " " << tD;
                EXPECT_NEAR(a.pDPrime, b.pDPrime, 1e-3 * std::max(b.pDPrime, 0.5))
                    << omega << " " << tD;
            }
        }
    }
}

}  // namespace
