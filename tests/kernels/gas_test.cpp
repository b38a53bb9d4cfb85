#include <gtest/gtest.h>

#include <cmath>

#include "case/case_record.h"
#include "kernels/gas.h"

namespace {

// Gravity 0.65: Tpc = 167 + 316.67 x 0.65 deg R, Ppc = 702.5 - 50 x 0.65 psia.
constexpr double kGravity = 0.65;
constexpr double kTpc = 167 + 316.67 * kGravity;
constexpr double kPpc = 702.5 - 50 * kGravity;

CaseRecord gasAt(double tpr) {
    CaseRecord r;
    r.gasGravity = kGravity;
    r.Tres = tpr * kTpc - 460;
    return r;
}

TEST(GasZFactor, SlightlyBelowOneAtAtmosphericPressure) {
    CaseRecord r;
    r.gasGravity = 0.65;
    r.Tres = 200;
    const double z = gasZFactor(r, 14.7);
    EXPECT_LT(z, 1.0);
    EXPECT_GT(z, 0.995);
}

// z read from the Standing-Katz chart (1942). The plain Newton iteration from y = 0.001 leaves
// 0 < y < 1 at Tpr 1.05, Ppr 5 and at Tpr 1.2, Ppr 21; the Ppr 19 and 21 values carry the chart's
// straight high-pressure isotherm of Tpr 1.2 (1.642 at Ppr 15, rising 0.0935 per unit) on.
// Tpr 1.05 at Ppr 1.5 to 4 is left out: there the equation's own root differs from the chart by
// up to 22 % (the correlation's known weakness at the bottom of the near-critical dip).
struct ChartPoint {
    double tpr, ppr, z;
};

class GasZFactorChart : public testing::TestWithParam<ChartPoint> {};

TEST_P(GasZFactorChart, WithinThreePercentOfTheChart) {
    const ChartPoint c = GetParam();
    const double z = gasZFactor(gasAt(c.tpr), c.ppr * kPpc);
    EXPECT_NEAR(z, c.z, 0.03 * c.z) << "Tpr " << c.tpr << " Ppr " << c.ppr;
}

INSTANTIATE_TEST_SUITE_P(NearCriticalAndOrdinary, GasZFactorChart,
                         testing::Values(ChartPoint{1.05, 5.0, 0.663}, ChartPoint{1.2, 19.0, 2.016},
                                         ChartPoint{1.2, 21.0, 2.203}, ChartPoint{1.4, 1.0, 0.874},
                                         ChartPoint{1.4, 3.0, 0.707}, ChartPoint{2.0, 2.0, 0.947}));

// The equation's own root, found by a fine sign scan of F on (0, 1). At Tpr 1.05 the plain
// iteration leaves the interval; at the high-pressure rows its first step lands just below
// y = 1, where the steps shrink below the tolerance with z near 1 instead of the root.
class GasZFactorRoot : public testing::TestWithParam<ChartPoint> {};

TEST_P(GasZFactorRoot, IsTheRootOfTheEquation) {
    const ChartPoint c = GetParam();
    const double z = gasZFactor(gasAt(c.tpr), c.ppr * kPpc);
    EXPECT_NEAR(z, c.z, 0.001 * c.z) << "Tpr " << c.tpr << " Ppr " << c.ppr;
}

INSTANTIATE_TEST_SUITE_P(SafeguardedSolve, GasZFactorRoot,
                         testing::Values(ChartPoint{1.05, 1.5, 0.30782},
                                         ChartPoint{1.05, 3.0, 0.44066},
                                         ChartPoint{1.3, 22.4598, 2.20318},
                                         ChartPoint{1.5, 27.8233, 2.39116},
                                         ChartPoint{1.7, 33.866, 2.56183}));

// Across the edges of the region where the plain iteration fails, z follows one smooth
// isotherm: an unguarded step lands on a value far off it (z near 1 at Tpr 1.05, Ppr 5).
TEST(GasZFactor, NearCriticalIsothermsAreContinuous) {
    for (const double tpr : {1.05, 1.1, 1.2}) {
        const CaseRecord r = gasAt(tpr);
        double previous = gasZFactor(r, 0.05 * kPpc);
        for (double ppr = 0.06; ppr < 30; ppr += 0.01) {
            const double z = gasZFactor(r, ppr * kPpc);
            ASSERT_LT(std::abs(z - previous), 0.03) << "Tpr " << tpr << " Ppr " << ppr;
            previous = z;
        }
    }
}

TEST(GasZFactor, FiniteFarOutsideTheCorrelation) {
    const struct {
        double tpr, ppr;
    } cases[] = {{0.5, 40}, {0.3, 5}, {1.0, 1.0}, {0.8, 0.5}, {3.0, 200}, {1.05, 1e6}};
    for (const auto& c : cases) {
        const double z = gasZFactor(gasAt(c.tpr), c.ppr * kPpc);
        EXPECT_TRUE(std::isfinite(z) && z > 0) << "Tpr " << c.tpr << " Ppr " << c.ppr << ": " << z;
    }
}

TEST(GasZFactor, IdealGasOutsideTheDomain) {
    CaseRecord r = gasAt(1.5);
    EXPECT_EQ(gasZFactor(r, 0), 1.0);
    EXPECT_EQ(gasZFactor(r, -100), 1.0);
    r.Tres = -460;
    EXPECT_EQ(gasZFactor(r, 1000), 1.0);
    r = gasAt(1.5);
    r.gasGravity = 20;  // Ppc below zero
    EXPECT_EQ(gasZFactor(r, 1000), 1.0);
}

TEST(GasBgViscosity, BgHalvesWhenPressureDoubles) {
    CaseRecord r;
    r.gasGravity = 0.7;
    r.Tres = 180;
    const GasBgMu low = gasBgViscosity(r, 1000, 0.9);
    const GasBgMu high = gasBgViscosity(r, 2000, 0.9);
    EXPECT_NEAR(high.Bg, low.Bg / 2, 1e-12 * low.Bg);
    EXPECT_NEAR(low.Bg, 5.035 * 0.9 * 640 / 1000, 1e-12);
    EXPECT_GT(high.mu, low.mu);  // denser gas is more viscous
}

TEST(GasBgViscosity, LeeGonzalezEakinTextbookExample) {
    // M = 20.85 at 600 deg R and 2000 psia with z = 0.78: density 8.3 lb/ft^3, 0.0173 cp.
    CaseRecord r;
    r.gasGravity = 20.85 / 28.8;
    r.Tres = 140;
    EXPECT_NEAR(gasBgViscosity(r, 2000, 0.78).mu, 0.0173, 0.0173 * 0.005);
}

TEST(GasBgViscosity, ZeroOutsideTheDomain) {
    CaseRecord r = gasAt(1.5);
    for (const double p : {0.0, -50.0}) {
        const GasBgMu g = gasBgViscosity(r, p, 0.9);
        EXPECT_EQ(g.Bg, 0);
        EXPECT_EQ(g.mu, 0);
    }
    EXPECT_EQ(gasBgViscosity(r, 1000, 0).Bg, 0);
}

}  // namespace
