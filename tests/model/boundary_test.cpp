// Boundaries of the homogeneous reservoir against their flow regimes in closed form, and the two
// inversions against each other over the whole range of tD.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "model/laplace_model.h"

namespace {

constexpr double kPi = std::numbers::pi;
const InversionChoice kTalbot{InversionMethod::Talbot};

// No storage and no skin, lengths in well radii.
DimensionlessModel bounded(BoundaryKind b) {
    DimensionlessModel m;
    m.kind.boundary = b;
    return m;
}

TEST(Boundaries, ASealingFaultDoublesTheDerivative) {
    DimensionlessModel m = bounded(BoundaryKind::Fault);
    m.L = 300;
    for (const InversionChoice& c : {InversionChoice{}, kTalbot}) {
        const ModelInverter inverter(m, c);
        // Radial flow before the fault is felt (tD << L^2), twice the rate after (tD >> L^2).
        EXPECT_NEAR(inverter.at(2e3).pDPrime, 0.5, 0.005);
        EXPECT_NEAR(inverter.at(1e9).pDPrime, 1.0, 0.01);
    }
}

// A constant-pressure line at L: the steady state of the well and its image, pD = ln(2L).
TEST(Boundaries, AConstantPressureLineStabilises) {
    DimensionlessModel m = bounded(BoundaryKind::ConstantPressureLine);
    m.L = 100;
    m.skin = 2;
    for (const InversionChoice& c : {InversionChoice{}, kTalbot}) {
        const ModelValue v = ModelInverter(m, c).at(1e9);
        EXPECT_NEAR(v.pD, std::log(2 * m.L) + m.skin, 1e-3);
        EXPECT_NEAR(v.pDPrime, 0, 1e-3);
    }
}

// Late linear flow along a channel of width W: pD' = sqrt(pi tD) / W, wherever the well stands
// between the faults.
TEST(Boundaries, AChannelEndsInLinearFlow) {
    const double sides[][2] = {{200, 200}, {50, 350}};
    for (const auto& side : sides) {
        DimensionlessModel m = bounded(BoundaryKind::Channel);
        m.L1 = side[0];
        m.L2 = side[1];
        const double w = m.L1 + m.L2;
        for (const InversionChoice& c : {InversionChoice{}, kTalbot}) {
            const ModelInverter inverter(m, c);
            for (double tD : {1e8, 1e9}) {
                EXPECT_NEAR(inverter.at(tD).pDPrime / (std::sqrt(kPi * tD) / w), 1.0, 0.01)
                    << side[0] << " " << tD;
            }
            if (std::min(m.L1, m.L2) >= 200) {
                EXPECT_NEAR(inverter.at(1e3).pDPrime, 0.5, 0.005);
            }
        }
    }
}

// Pseudo-steady state of a closed rectangle: pD' = 2 pi tD / A, and in the centre of a square
// pD = 2 pi tDA + ln(A) / 2 + ln(2.2458 / 30.8828) / 2 (Dietz 1965, shape factor 30.8828).
TEST(Boundaries, AClosedRectangleReachesPseudoSteadyState) {
    struct Row {
        double xe, ye, xw, yw;
    };
    const Row rows[] = {{1000, 1000, 500, 500}, {2000, 500, 300, 120}};
    for (const Row& r : rows) {
        DimensionlessModel m = bounded(BoundaryKind::ClosedRectangle);
        m.xe = r.xe;
        m.ye = r.ye;
        m.xw = r.xw;
        m.yw = r.yw;
        const double area = r.xe * r.ye;
        for (const InversionChoice& c : {InversionChoice{}, kTalbot}) {
            const ModelInverter inverter(m, c);
            // The elongated one's slowest transient, exp(-pi^2 tD / xe^2), is gone by tDA = 3.
            for (double tDA : {3.0, 10.0}) {
                const ModelValue v = inverter.at(tDA * area);
                EXPECT_NEAR(v.pDPrime / (2 * kPi * tDA), 1.0, 0.01) << r.xe << " " << tDA;
                if (r.xe == r.ye) {
                    const double dietz =
                        2 * kPi * tDA + 0.5 * std::log(area) + 0.5 * std::log(2.2458 / 30.8828);
                    EXPECT_NEAR(v.pD, dietz, 2e-3) << tDA;
                }
            }
            EXPECT_NEAR(inverter.at(1e3).pDPrime, 0.5, 0.005);
        }
    }
}

}  // namespace

// Stehfest (12 terms, real axis) against the Talbot contour over tD 1e-4 to 1e8, per kind. Before
// any boundary and with no storage the two agree to about 1e-6 in pD; Stehfest loses digits
// where the response turns sharply: after the storage hump (pD' off by up to 1 %), at the
// channel's turn to linear flow (pD 2e-4), in boundary-dominated flow (rectangle, pD 5e-5), and
// in pD' where a constant pressure drives it towards 0 (then within 1 % of 0.5; inside a circle
// pD is off by 4e-5 there).
TEST(Inversions, StehfestAgainstTalbotPerKind) {
    struct Row {
        BoundaryKind boundary;
        double CD;
        double fromTD, toTD;
        double pD, pDPrime;  // largest relative difference allowed (pD' at least of 0.5)
    };
    const Row rows[] = {
        {BoundaryKind::Infinite, 0, 1e-4, 1e8, 1e-6, 1e-5},
        {BoundaryKind::Fault, 0, 1e-4, 1e3, 1e-6, 1e-5},
        {BoundaryKind::Fault, 0, 1e3, 1e8, 1e-5, 5e-4},
        {BoundaryKind::ConstantPressureLine, 0, 1e-4, 1e3, 1e-6, 1e-5},
        {BoundaryKind::ConstantPressureLine, 0, 1e3, 1e8, 1e-5, 1e-2},
        {BoundaryKind::Channel, 0, 1e-4, 1e3, 1e-6, 1e-5},
        {BoundaryKind::Channel, 0, 1e3, 1e8, 5e-4, 1e-2},
        {BoundaryKind::ClosedRectangle, 0, 1e-4, 1e3, 1e-6, 1e-5},
        {BoundaryKind::ClosedRectangle, 0, 1e3, 1e8, 2e-4, 1e-3},
        {BoundaryKind::Infinite, 1e3, 1e-4, 1e3, 1e-5, 1e-5},
        {BoundaryKind::Infinite, 1e3, 1e3, 1e8, 3e-4, 3e-2},
        {BoundaryKind::ConstantPressureLine, 1e3, 1e3, 1e8, 3e-4, 3e-2},
        {BoundaryKind::Channel, 1e3, 1e3, 1e8, 3e-4, 3e-2},
        {BoundaryKind::ClosedRectangle, 1e3, 1e3, 1e8, 3e-4, 3e-2},
        {BoundaryKind::ClosedCircle, 0, 1e-4, 1e3, 1e-6, 1e-5},
        {BoundaryKind::ClosedCircle, 0, 1e3, 1e8, 2e-4, 1e-3},
        {BoundaryKind::ConstantPressureCircle, 0, 1e-4, 1e3, 1e-6, 1e-5},
        {BoundaryKind::ConstantPressureCircle, 0, 1e3, 1e8, 1e-4, 1e-2},
    };
    for (const Row& r : rows) {
        DimensionlessModel m = bounded(r.boundary);
        m.CD = r.CD;
        m.skin = r.CD > 0 ? 5 : 0;
        m.L = 300;
        m.L1 = 200;
        m.L2 = 500;
        m.xe = 2000;
        m.ye = 1000;
        m.xw = 700;
        m.yw = 400;
        m.re = 800;
        const ModelInverter stehfest(m, {});
        const ModelInverter talbot(m, kTalbot);
        for (double tD = r.fromTD; tD <= r.toTD * 1.0001; tD *= std::pow(10.0, 0.1)) {
            const ModelValue a = stehfest.at(tD);
            const ModelValue b = talbot.at(tD);
            EXPECT_NEAR(a.pD / b.pD, 1.0, r.pD) << int(r.boundary) << " CD " << r.CD << " " << tD;
            // A derivative that vanishes (constant pressure) is held to its radial value 0.5.
            EXPECT_NEAR(a.pDPrime, b.pDPrime, r.pDPrime * std::max(std::abs(b.pDPrime), 0.5))
                << int(r.boundary) << " CD " << r.CD << " " << tD;
        }
    }
}

namespace {

// The well in the centre of a circle of radius re: closed, pseudo-steady state
// pD = 2 pi tDA + ln re - 3/4 with tDA = tD / (pi re^2); at constant pressure the steady state
// pD = ln re + s (van Everdingen and Hurst 1949).
TEST(Boundaries, CirclesReachTheirLateStates) {
    for (double re : {300.0, 3000.0}) {
        DimensionlessModel closed = bounded(BoundaryKind::ClosedCircle);
        closed.re = re;
        DimensionlessModel open = bounded(BoundaryKind::ConstantPressureCircle);
        open.re = re;
        open.skin = 2;
        const double area = kPi * re * re;
        for (const InversionChoice& c : {InversionChoice{}, kTalbot}) {
            for (double tDA : {1.0, 5.0}) {
                const ModelValue v = ModelInverter(closed, c).at(tDA * area);
                EXPECT_NEAR(v.pDPrime / (2 * kPi * tDA), 1.0, 0.01) << re << " " << tDA;
                EXPECT_NEAR(v.pD, 2 * kPi * tDA + std::log(re) - 0.75, 2e-3) << re << " " << tDA;
                const ModelValue w = ModelInverter(open, c).at(tDA * area);
                EXPECT_NEAR(w.pD, std::log(re) + 2, 1e-3) << re << " " << tDA;
            }
            EXPECT_NEAR(ModelInverter(closed, c).at(1e3).pDPrime, 0.5, 0.005);
            EXPECT_NEAR(ModelInverter(open, c).at(1e3).pDPrime, 0.5, 0.005);
        }
    }
}

// pD at a fixed tD over a fine grid of one boundary distance (steps of 1e-3 of it, as a fit's
// central differences take): the second differences stay far below the first. An image sum
// whose error jumps or ripples with the distance (a count of terms, a switch of forms, a
// truncated oscillating tail) shows here at Stehfest's amplification of the transform's error.
TEST(Boundaries, PressureIsSmoothInEachBoundaryDistance) {
    struct Row {
        const char* what;
        BoundaryKind kind;
        double DimensionlessModel::*length;
        double tD;
    };
    const Row rows[] = {
        {"fault L", BoundaryKind::Fault, &DimensionlessModel::L, 1e6},
        {"constant-pressure line L", BoundaryKind::ConstantPressureLine, &DimensionlessModel::L,
         1e6},
        {"channel L1", BoundaryKind::Channel, &DimensionlessModel::L1, 2e6},
        {"channel L2", BoundaryKind::Channel, &DimensionlessModel::L2, 2e6},
        {"rectangle xe", BoundaryKind::ClosedRectangle, &DimensionlessModel::xe, 2e7},
        {"rectangle ye", BoundaryKind::ClosedRectangle, &DimensionlessModel::ye, 2e7},
    };
    for (const Row& row : rows) {
        DimensionlessModel m = bounded(row.kind);
        m.skin = 3;
        m.L = 300;
        m.L1 = 333;
        m.L2 = 667;
        m.xe = 5000;
        m.ye = 3300;
        m.xw = 1700;
        m.yw = 1300;
        const double base = m.*row.length;
        for (const InversionChoice& c : {InversionChoice{}, kTalbot}) {
            std::vector<double> p;
            for (int j = 0; j < 9; ++j) {
                m.*row.length = base * (1 + 1e-3 * j);
                p.push_back(ModelInverter(m, c).at(row.tD).pD);
            }
            double smallestFirst = INFINITY;
            double largestSecond = 0;
            for (std::size_t j = 1; j + 1 < p.size(); ++j) {
                smallestFirst = std::min(smallestFirst, std::abs(p[j + 1] - p[j]));
                largestSecond = std::max(largestSecond, std::abs(p[j + 1] - 2 * p[j] + p[j - 1]));
            }
            EXPECT_LT(largestSecond, 0.02 * smallestFirst)
                << row.what << (c.method == InversionMethod::Talbot ? " Talbot" : " Stehfest");
        }
    }
}

}  // namespace
