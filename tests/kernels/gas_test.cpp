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

// z, Bg and viscosity as the analyses have computed them, to the last bit: near-critical and
// high-pressure rows that need the safeguarded solve, rows far outside the correlation, and
// ordinary ones. A change of the arithmetic moves some of them.
TEST(GasZFactor, KeepsItsValuesToTheBit) {
    const struct {
        double tpr, ppr, z, Bg, mu;
    } reduced[] = {
        {1.05, 1.5, 0x1.3b359dc49c24cp-2, 0x1.351b748e91a7fp-1, 0x1.9904f4d8a35abp-6},
        {1.05, 3, 0x1.c33d27aa89775p-2, 0x1.ba80d6e00dbp-2, 0x1.6029ef97e3735p-5},
        {1.05, 5, 0x1.57b040de1069ap-1, 0x1.94712461e2499p-2, 0x1.a81645430c23bp-5},
        {1.2, 21, 0x1.17c7f3cb5ad7bp+1, 0x1.665a9be256021p-2, 0x1.038e7b6479f44p-4},
        {1.4, 1, 0x1.bf2f285271e5ap-1, 0x1.b686efca59a3cp+1, 0x1.817ddd362b799p-7},
        {2, 2, 0x1.e5d82e7367bcp-1, 0x1.545042498bbcap+1, 0x1.0e3614801b2ffp-6},
        {1.3, 22.4598, 0x1.1a01c78cab2d5p+1, 0x1.6ddf3cad2c4fp-2, 0x1.e126eaee27bd5p-5},
        {1.5, 27.8233, 0x1.3211a63908641p+1, 0x1.71db61fee0ea7p-2, 0x1.cc50cf807fcf9p-5},
        {1.7, 33.866, 0x1.47ea18b02f6dap+1, 0x1.70f55dbb38008p-2, 0x1.d0b30efc8a134p-5},
        {0.5, 40, 0x1.1c763240faf39p+1, 0x1.3ece31927d106p-4, 0x1.39b9052b9a689p+10},
        {0.3, 5, 0x1.9bbdacaef1e14p-1, 0x1.14deee858a59bp-3, 0x1.b5042341a8d1bp+8},
        {0.8, 0.5, 0x1.1be3bba6aeae6p-4, 0x1.3e2a0c281fd87p-2, 0x1.1b0327974dfa6p-3},
        {3, 200, 0x1.7fe3bdc88b69cp+2, 0x1.02247bc6fcad7p-2, 0x1.300401cbc1285p-3},
        {1.05, 1e+06, 0x1.d594d52c386b8p+15, 0x1.6a2504a78d942p-3, 0x1.db93c396b49dap-1},
        {1.5, 0.0001, 0x1.35ad45ae22ffdp+2, 0x1.8d2f291ac437p+17, 0x1.78e35474b1347p-7},
    };
    for (const auto& c : reduced) {
        const CaseRecord r = gasAt(c.tpr);
        const double p = c.ppr * kPpc;
        const double z = gasZFactor(r, p);
        const GasBgMu g = gasBgViscosity(r, p, z);
        EXPECT_EQ(z, c.z) << "Tpr " << c.tpr << " Ppr " << c.ppr;
        EXPECT_EQ(g.Bg, c.Bg) << "Tpr " << c.tpr << " Ppr " << c.ppr;
        EXPECT_EQ(g.mu, c.mu) << "Tpr " << c.tpr << " Ppr " << c.ppr;
    }
    const struct {
        double gravity, Tres, p, z, Bg, mu;
    } field[] = {
        {0.65, 200, 14.7, 0x1.ffa229b3da70bp-1, 0x1.c3cc7be300dfbp+7, 0x1.bb893f262d9a1p-7},
        {0.7, 180, 2000, 0x1.b0c98b4248452p-1, 0x1.5ca7476e8946p+0, 0x1.146a5b20e76bp-6},
        {0.8, 250, 9000, 0x1.5a642766b5a4ap+0, 0x1.132d526bce1edp-1, 0x1.4b0400909c331p-5},
        {1.2, 100, 600, 0x1.2d3c3f8b67956p-1, 0x1.61e6bd2bed313p+1, 0x1.93b4a4c52b352p-7},
    };
    for (const auto& c : field) {
        CaseRecord r;
        r.gasGravity = c.gravity;
        r.Tres = c.Tres;
        const double z = gasZFactor(r, c.p);
        const GasBgMu g = gasBgViscosity(r, c.p, z);
        EXPECT_EQ(z, c.z) << c.gravity << " " << c.Tres << " " << c.p;
        EXPECT_EQ(g.Bg, c.Bg) << c.gravity << " " << c.Tres << " " << c.p;
        EXPECT_EQ(g.mu, c.mu) << c.gravity << " " << c.Tres << " " << c.p;
    }
}

}  // namespace
