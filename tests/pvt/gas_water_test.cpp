#include "pvt/gas_water.h"

#include <gtest/gtest.h>

#include <cmath>

#include "kernels/gas.h"

namespace {

double relative(double a, double b) {
    return std::fabs(a - b) / std::fabs(b);
}

// Residual of the Hall-Yarborough equation at y, to check a root without trusting the solver.
double hallYarboroughResidual(double t, double Ppr, double y) {
    double A = 0.06125 * t * std::exp(-1.2 * (1 - t) * (1 - t));
    double B = 14.76 * t - 9.76 * t * t + 4.58 * t * t * t;
    double C = 90.7 * t - 242.2 * t * t + 42.2 * t * t * t;
    double D = 2.18 + 2.82 * t;
    return -A * Ppr + (y + y * y + y * y * y - y * y * y * y) / std::pow(1 - y, 3) - B * y * y +
           C * std::pow(y, D);
}

TEST(GasProperties, DryGasExample) {
    PseudoCritical pc = GasPseudoCritical(kDryGas, 0.7);
    EXPECT_NEAR(pc.Tpc, 389.375, 1e-9);
    EXPECT_NEAR(pc.Ppc, 669.125, 1e-9);
    ZFactor z = PvtZFactor(kDryGas, 0.7, 200, 2000);
    ASSERT_EQ(z.status, kZOk);
    EXPECT_NEAR(z.z, 0.86, 0.005);
    EXPECT_NEAR(z.Bg, 5.035 * z.z * 660 / 2000, 1e-12);
    auto mug = GasViscosity(0.7, 200, z.Bg);
    ASSERT_TRUE(mug);
    EXPECT_NEAR(*mug, 0.01695, 0.0001);  // Lee, Gonzalez and Eakin, worked by hand
}

TEST(GasProperties, WetGasUsesItsOwnPseudoCriticals) {
    PseudoCritical wet = GasPseudoCritical(kWetGas, 0.7);
    EXPECT_NEAR(wet.Tpc, 187 + 231 - 35.035, 1e-9);
    EXPECT_NEAR(wet.Ppc, 706 - 36.19 - 5.439, 1e-9);
    PseudoCritical other = GasPseudoCritical(5, 0.7);
    EXPECT_EQ(other.Tpc, wet.Tpc);

    // Worked independently: gg 0.85, 220 F, 4500 psia (Tpr 1.635, Ppr 6.88).
    ZFactor z = PvtZFactor(kWetGas, 0.85, 220, 4500);
    ASSERT_EQ(z.status, kZOk);
    EXPECT_LT(relative(z.z, 0.9437070539), 1e-6);
    EXPECT_LT(relative(z.Bg, 0.7180142691), 1e-6);
    EXPECT_LT(relative(*GasViscosity(0.85, 220, z.Bg), 0.02934406029), 1e-6);
}

// Standing-Katz chart readings where the chart is read to about 1 %.
TEST(GasProperties, ZFollowsTheStandingKatzChart) {
    struct Row {
        double Tpr, Ppr, z;
    } rows[] = {
        {1.2, 0.5, 0.89}, {1.5, 2, 0.82}, {1.5, 5, 0.81},
        {1.5, 10, 1.13},  {2.0, 2, 0.95}, {2.0, 10, 1.14},
    };
    for (const auto& r : rows) {
        double y = hallYarboroughDensity(1 / r.Tpr, r.Ppr);
        double t = 1 / r.Tpr;
        double z = 0.06125 * t * std::exp(-1.2 * (1 - t) * (1 - t)) * r.Ppr / y;
        EXPECT_NEAR(z, r.z, 0.012) << r.Tpr << " " << r.Ppr;
    }
}

// Plain Newton from y = 0.001 leaves (0, 1) near Tpr 1 at high Ppr; the bracketed solve must
// still find the root everywhere the screen accepts (Tpr >= 1, Ppr <= 20.5).
TEST(GasProperties, DensityIsARootEverywhereOnTheAcceptedRange) {
    for (double Tpr = 1.0; Tpr <= 3.0001; Tpr += 0.05) {
        for (double Ppr = 0.05; Ppr <= 20.5001; Ppr += 0.25) {
            double t = 1 / Tpr;
            double y = hallYarboroughDensity(t, Ppr);
            ASSERT_TRUE(y > 0 && y < 1) << Tpr << " " << Ppr;
            // The Newton tolerance is on y; the residual then scales with F'(y).
            EXPECT_LT(std::fabs(hallYarboroughResidual(t, Ppr, y)), 1e-3 * (1 + Ppr))
                << Tpr << " " << Ppr;
        }
    }
}

// Here a Newton step from y = 0.001 lands just below the pole at y = 1 and the next step is
// shorter than the tolerance although F is of order 1e14: taken as a root, z would be 0.31
// instead of 0.70 at the first point and 0.99 instead of 1.9 to 2.1 at the others.
TEST(GasProperties, NewtonStopNextToThePoleIsNoRoot) {
    const struct {
        double Tpr, Ppr;
    } rows[] = {{1.0475, 5.2654}, {1.01, 16.3108}, {1.15, 18.9922}, {1.1575, 19.1521}};
    for (const auto& r : rows) {
        double t = 1 / r.Tpr;
        double y = hallYarboroughDensity(t, r.Ppr);
        EXPECT_LT(y, 0.9) << r.Tpr << " " << r.Ppr;
        EXPECT_LT(std::fabs(hallYarboroughResidual(t, r.Ppr, y)), 1e-3 * (1 + r.Ppr))
            << r.Tpr << " " << r.Ppr;
    }
}

TEST(GasProperties, ZStatusAtTheLimits) {
    // Dry gas of gravity 0.8: Tpc 420 R and Ppc 665 psia exactly.
    struct Row {
        double T, p;
        int status;
    } rows[] = {
        {-40, 2000, kZOk},  // Tpr exactly 1
        {-40.01, 2000, kZReducedTemperatureBelowOne},
        {200, 20.5 * 665, kZOk},  // Ppr exactly 20.5
        {200, 20.5 * 665 + 0.01, kZReducedPressureAbove},
        {-40, 20.5 * 665, kZOk},
        {200, 0, kZUndefined},
        {200, -100, kZUndefined},
    };
    for (const auto& r : rows) {
        ZFactor z = PvtZFactor(kDryGas, 0.8, r.T, r.p);
        EXPECT_EQ(z.status, r.status) << r.T << " " << r.p;
        if (z.status == kZOk) {
            EXPECT_TRUE(std::isfinite(z.z) && z.z > 0 && std::isfinite(z.Bg));
        } else {
            EXPECT_EQ(z.z, 0);
            EXPECT_EQ(z.Bg, 0);
        }
    }
}

TEST(GasProperties, Compressibility) {
    auto ideal = GasCompressibility(2000, 1, 1, 1, 10);
    ASSERT_TRUE(ideal);
    EXPECT_DOUBLE_EQ(*ideal, 1.0 / 2000);
    auto real = GasCompressibility(2000, 0.86, 0.8601, 0.8599, 10);
    ASSERT_TRUE(real);
    EXPECT_NEAR(*real, 1.0 / 2000 + 0.0002 / (0.86 * 10), 1e-15);
    EXPECT_EQ(*GasCompressibility(2000, 0, 1, 1, 10), 0);
}

// McCain's dead-water viscosity of fresh water; the pressure factor is negligible at 1 atm.
TEST(WaterProperties, FreshWaterViscosityFallsWithTemperature) {
    struct Row {
        double T, mu;
    } rows[] = {{60, 1.11}, {200, 0.288}, {400, 0.132}};
    for (const auto& r : rows) {
        auto mu = WaterViscosity(r.T, 0, 14.7);
        ASSERT_TRUE(mu);
        EXPECT_LT(relative(*mu, r.mu), 0.02) << r.T;
    }
    double previous = *WaterViscosity(60, 0, 14.7);
    for (double T = 61; T <= 400; T += 1) {
        double mu = *WaterViscosity(T, 0, 14.7);
        EXPECT_LT(mu, previous) << T;
        previous = mu;
    }
}

TEST(WaterProperties, FreshWaterWorkedValues) {
    // 200 F, 3000 psia, no salt: Dodson-Standing values read from their charts.
    EXPECT_NEAR(*WaterFvf(3000, 200, 0), 1.033, 0.002);
    EXPECT_NEAR(*WaterSolutionGas(3000, 0, 200, 0), 15.15, 0.02);
    EXPECT_NEAR(*WaterCompressibility(200, 3000, 0, 0, 0), 3.0999e-6, 1e-9);
}

// Brine worked from the published coefficients independently of this code; every salinity
// term and the gas correction of cw (first row, p <= Pb) count here.
TEST(WaterProperties, BrineWorkedValues) {
    const struct {
        double T, p, S, Pb;
        double Rsw, Bw, muw, cw;
    } rows[] = {
        {150, 2500, 8, 3000, 8.43217595, 1.018945868, 0.4726741595, 2.721862625e-06},
        {250, 4000, 20, 2000, 4.37576125, 1.054767292, 0.3876641318, 2.341443712e-06},
    };
    for (const auto& r : rows) {
        double Rsw = *WaterSolutionGas(r.p, r.Pb, r.T, r.S);
        EXPECT_LT(relative(Rsw, r.Rsw), 1e-8) << r.T;
        EXPECT_LT(relative(*WaterFvf(r.p, r.T, r.S), r.Bw), 1e-8) << r.T;
        EXPECT_LT(relative(*WaterViscosity(r.T, r.S, r.p), r.muw), 1e-8) << r.T;
        EXPECT_LT(relative(*WaterCompressibility(r.T, r.p, r.Pb, r.S, Rsw), r.cw), 1e-8) << r.T;
    }
}

TEST(WaterProperties, SolutionGasAndCompressibilityFollowTheBubblePoint) {
    double full = *WaterSolutionGas(3000, 0, 200, 0);
    double atPb = *WaterSolutionGas(2000, 0, 200, 0);
    double base = *WaterCompressibility(200, 3000, 0, 0, 0);
    struct Row {
        double p, Pb, Rsw;
        bool gasCorrection;
    } rows[] = {
        {3000, 0, full, false},     // no bubble point known: the full pressure, no gas
        {3000, 2000, atPb, false},  // above Pb the water holds what it held at Pb
        {3000, 3000, full, true},   // at Pb the water is gas-saturated
        {3000, 4000, full, true},
    };
    for (const auto& r : rows) {
        EXPECT_DOUBLE_EQ(*WaterSolutionGas(r.p, r.Pb, 200, 0), r.Rsw) << r.Pb;
        double cw = *WaterCompressibility(200, r.p, r.Pb, 0, 15);
        EXPECT_DOUBLE_EQ(cw, r.gasCorrection ? base * (1 + 0.0089 * 15) : base) << r.Pb;
    }
}

TEST(WaterProperties, SalinityLowersGasAndRaisesViscosity) {
    EXPECT_LT(*WaterSolutionGas(3000, 0, 200, 10), *WaterSolutionGas(3000, 0, 200, 0));
    EXPECT_GT(*WaterViscosity(200, 10, 3000), *WaterViscosity(200, 0, 3000));
    EXPECT_LT(*WaterCompressibility(200, 3000, 0, 10, 0),
              *WaterCompressibility(200, 3000, 0, 0, 0));
    EXPECT_EQ(*WaterSolutionGas(3000, 0, 200, 30), 0);  // brine that holds no gas
    EXPECT_FALSE(WaterViscosity(200, -1, 3000));        // S^0.5
    EXPECT_FALSE(WaterViscosity(0, 0, 3000));           // T^-1.12
    EXPECT_FALSE(WaterCompressibility(200, 3000, 0, -1, 0));
}

TEST(FluidDensities, EachPhaseFromItsVolumeFactor) {
    auto d = FluidDensities(35, 0.8, 0.5, 1.3, 1.02, 1.4, 5);
    ASSERT_TRUE(d);
    EXPECT_NEAR(d->oil, (8829.6 / 166.5 + 13.56 * 0.8 * 0.5) / 1.3, 1e-12);
    EXPECT_NEAR(d->water, (62.4 + 0.47 * 5) / 1.02, 1e-12);
    EXPECT_NEAR(d->gas, 13.56 * 0.8 / 1.4, 1e-12);
    // Dead oil at Bo 1 weighs 62.4 lb/ft3 times its specific gravity.
    EXPECT_NEAR(FluidDensities(35, 0, 0, 1, 0, 0, 0)->oil, 62.4 * 141.5 / 166.5, 1e-9);

    auto none = FluidDensities(0, 0.8, 0, 0, 0, 0, 0);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->oil, 0);
    EXPECT_EQ(none->water, 0);
    EXPECT_EQ(none->gas, 0);
    EXPECT_FALSE(FluidDensities(35, 0.8, 0.5, 0, 1, 1, 0));  // oil with Bo 0
}

TEST(FluidDensities, WaterGravityRoundTrip) {
    for (double sg : {1.0, 1.05, 1.2}) {
        double S = SalinityFromGravity(sg);
        EXPECT_NEAR(FluidDensities(0, 0, 0, 0, 1, 0, S)->water, 62.4 * sg, 1e-9);
    }
}

// z, Bg, viscosity and reduced density as the PVT screen computed them with a solve of its own:
// the dry-gas rows of gravity 0.8 (Tpc 420 deg R, Ppc 665 psia) at the edges of the accepted
// range and next to the pole, and rows of both gas types. The shared solve evaluates the equation
// in another order and its fallback bisects further, which moves the last bits only (below
// 1e-12 relative on a dense grid of gravities, temperatures and pressures).
TEST(GasProperties, KeepTheirValues) {
    const auto same = [](double value, double recorded) {
        return std::fabs(value - recorded) <= 2e-12 * std::fabs(recorded);
    };
    const struct {
        double Tpr, Ppr, z, Bg, mu;
    } reduced[] = {
        {1, 3, 0x1.b69ada77e48e6p-2, 0x1.d0ebd318afb5bp-2, 0x1.c9c4a7ef5f58cp-5},
        {1.0475, 5.2654, 0x1.671b3bdca5f7cp-1, 0x1.c65ce9b0bb561p-2, 0x1.d822d45329692p-5},
        {1.01, 16.3108, 0x1.ea6d2091b4d0fp+0, 0x1.8248c1f146475p-2, 0x1.6ecd380232f19p-4},
        {1.15, 18.9922, 0x1.070286cd1ac3fp+1, 0x1.95256a2feea22p-2, 0x1.2d4c2c7dc2778p-4},
        {1.1575, 19.1521, 0x1.07f72dff4ac59p+1, 0x1.95da69cc752a8p-2, 0x1.2b447e17fe2ebp-4},
        {1.5, 20.5, 0x1.e30197d5935c7p+0, 0x1.c18c98ce46381p-2, 0x1.cd74baa8aeef3p-5},
        {1, 20.5, 0x1.2e6fc85434fa6p+1, 0x1.77510696f412p-2, 0x1.91dae1a46ba77p-4},
        {1.5, 0.01, 0x1.009511c3ffe3bp+0, 0x1.de15c21a33cb3p+8, 0x1.8fd4149220529p-7},
        {2, 10, 0x1.24c7d7adf5df6p+0, 0x1.746abe6059849p-1, 0x1.f71f9c852bb92p-6},
    };
    for (const auto& c : reduced) {
        const double T = c.Tpr * 420 - 460;
        const ZFactor z = PvtZFactor(kDryGas, 0.8, T, c.Ppr * 665);
        ASSERT_EQ(z.status, kZOk) << c.Tpr << " " << c.Ppr;
        EXPECT_TRUE(same(z.z, c.z)) << c.Tpr << " " << c.Ppr;
        EXPECT_TRUE(same(z.Bg, c.Bg)) << c.Tpr << " " << c.Ppr;
        EXPECT_TRUE(same(*GasViscosity(0.8, T, z.Bg), c.mu)) << c.Tpr << " " << c.Ppr;
    }
    const struct {
        int gasType;
        double gg, T, p;
        int status;
        double z, Bg, mu;
    } field[] = {
        {1, 0.7, 200, 2000, 0, 0x1.ba1023609443dp-1, 0x1.6f41428fce874p+0, 0x1.15b7031c3c9b9p-6},
        {0, 0.85, 220, 4500, 0, 0x1.e32d922ae6a74p-1, 0x1.6f9f90f7fa0fap-1, 0x1.e0c5e8d10e549p-6},
        {0, 0.75, 200, 8, 0, 0x1.006f95d397f41p+0, 0x1.a01842527885fp+8, 0x1.aa9dd48755734p-7},
        {0, 0.6, 150, 12000, 0, 0x1.9df2e10c07f23p+0, 0x1.a7cb3846d5a28p-2, 0x1.41e9f440149fbp-5},
    };
    for (const auto& c : field) {
        const ZFactor z = PvtZFactor(c.gasType, c.gg, c.T, c.p);
        ASSERT_EQ(z.status, c.status) << c.gg << " " << c.T << " " << c.p;
        EXPECT_TRUE(same(z.z, c.z)) << c.gg << " " << c.T << " " << c.p;
        EXPECT_TRUE(same(z.Bg, c.Bg)) << c.gg << " " << c.T << " " << c.p;
        EXPECT_TRUE(same(*GasViscosity(c.gg, c.T, z.Bg), c.mu)) << c.gg << " " << c.T << " " << c.p;
    }
    EXPECT_EQ(*GasViscosity(0.7, 200, 0), 0x1.329a08c5295dcp+1);  // Bg 0 stands for 1 g/cc
    const struct {
        double Tpr, Ppr, y;
    } density[] = {
        {1, 3, 0x1.b74ae115d2c7bp-2},
        {1.0475, 5.2654, 0x1.c0648c235044ep-2},
        {1.01, 16.3108, 0x1.085444459c42ep-1},
        {1.15, 18.9922, 0x1.edeb05dd4e69ep-2},
        {1.1575, 19.1521, 0x1.ec2b841366f91p-2},
        {1.5, 20.5, 0x1.8d9a70a46f893p-2},
        {1, 20.5, 0x1.1015e615c297cp-1},
        {1.5, 0.01, 0x1.75df0b05d3e42p-12},
        {2, 10, 0x1.9645418f665e5p-3},
    };
    for (const auto& c : density) {
        EXPECT_TRUE(same(hallYarboroughDensity(1 / c.Tpr, c.Ppr), c.y)) << c.Tpr << " " << c.Ppr;
    }
}

}  // namespace
