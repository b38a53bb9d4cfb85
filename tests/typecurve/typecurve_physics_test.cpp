#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "typecurve/typecurve_physics.h"
#include "typecurve/typecurve_tables.h"

namespace {

constexpr double kPi = std::numbers::pi;
// Asymptotes are checked to 0.01 log cycles, the width of a drawn line.
constexpr double kLogTolerance = 0.01;

double logRatio(double a, double b) {
    return std::abs(std::log10(a / b));
}

TEST(StorageSkinCurves, EarlyUnitSlope) {
    // pD = pD' = z while the well only fills; small CDe2s leave the unit slope first.
    struct Row {
        double cde2s, z;
    };
    const Row rows[] = {{0.3, 1e-4}, {1, 1e-4}, {10, 1e-3}, {1e4, 1e-2}, {1e60, 1e-2}, {1e60, 0.3}};
    for (const Row& r : rows) {
        const CurveValue v = storageSkin(r.cde2s, r.z);
        EXPECT_LT(logRatio(v.pD, r.z), kLogTolerance) << r.cde2s << " " << r.z;
        EXPECT_LT(logRatio(v.pDPrime, r.z), kLogTolerance) << r.cde2s << " " << r.z;
    }
}

TEST(StorageSkinCurves, RadialFlowDerivativeAndSemilogLine) {
    for (double c : kOneTypeCDe2s) {
        for (double z : {1e4, 3e4}) {
            const CurveValue v = storageSkin(c, z);
            EXPECT_LT(logRatio(v.pDPrime, 0.5), kLogTolerance) << c << " " << z;
            // 0.80907 = ln 4 - Euler's gamma
            const double semilog = 0.5 * (std::log(z) + 0.80907 + std::log(c));
            EXPECT_LT(logRatio(v.pD, semilog), kLogTolerance / 10) << c << " " << z;
        }
    }
}

TEST(StorageSkinCurves, DerivativeHumpGrowsWithCDe2s) {
    // Without a hump the derivative never exceeds 0.5; with CDe2s of 1e4 and more it rises well
    // above it. For large CDe2s the peak is near L / e at z near L, L = 0.5 ln(CDe2s) + O(1).
    double previousPeak = 0;
    for (double c : {1e4, 1e10, 1e30, 1e60}) {
        double peak = 0;
        double peakZ = 0;
        for (double x = -1; x <= 4; x += 0.02) {
            const double z = std::pow(10.0, x);
            const double d = storageSkin(c, z).pDPrime;
            if (d > peak) {
                peak = d;
                peakZ = z;
            }
        }
        EXPECT_GT(peak, 1.5 * previousPeak) << c;
        EXPECT_GT(peak, 1.0) << c;
        if (c >= 1e30) {
            const double l = 0.5 * std::log(c);
            EXPECT_NEAR(peak / (l / std::exp(1.0)), 1.0, 0.1) << c;
            EXPECT_NEAR(peakZ / l, 1.0, 0.15) << c;
        }
        previousPeak = peak;
    }
    double smallPeak = 0;
    for (double x = -1; x <= 4; x += 0.05) {
        smallPeak = std::max(smallPeak, storageSkin(0.3, std::pow(10.0, x)).pDPrime);
    }
    EXPECT_LT(smallPeak, 0.5);
}

// Two complex-plane inversions agree to 1e-6 everywhere, Stehfest only on pD; the derivative of
// the large-CDe2s curves after the hump is where Stehfest fails.
TEST(StorageSkinCurves, InversionsAgree) {
    double worstEuler = 0;
    double worstStehfestPD = 0;
    double worstStehfestDerivative = 0;
    for (double c : {0.3, 1e2, 1e8, 1e60}) {
        for (double x = -1.5; x <= 4.5; x += 0.25) {
            const double z = std::pow(10.0, x);
            const CurveValue t = storageSkin(c, z, Inversion::Talbot);
            const CurveValue e = storageSkin(c, z, Inversion::Euler);
            const CurveValue s = storageSkin(c, z, Inversion::Stehfest);
            worstEuler =
                std::max({worstEuler, logRatio(t.pD, e.pD), logRatio(t.pDPrime, e.pDPrime)});
            worstStehfestPD = std::max(worstStehfestPD, logRatio(t.pD, s.pD));
            worstStehfestDerivative =
                std::max(worstStehfestDerivative, logRatio(t.pDPrime, s.pDPrime));
        }
    }
    EXPECT_LT(worstEuler, 1e-6);
    EXPECT_LT(worstStehfestPD, 2e-4);
    EXPECT_GT(worstStehfestDerivative, 0.01);
}

// Values from an independent multiprecision computation (25 digits: Talbot inversion with its
// own Bessel functions; quadrature of the source functions). They pin the transitions between
// the asymptotes, where the other tests only compare our own methods with each other.
TEST(StorageSkinCurves, AgreesWithMultiprecisionReference) {
    struct Row {
        double cde2s, z, pD, pDPrime;
    };
    const Row rows[] = {
        {0.3, 0.04, 0.030932088587871639, 0.027208745320559325},
        {1, 1, 0.48093484557163644, 0.31746083833330487},
        {1e4, 7, 3.9231243750914308, 2.1476040708197361},
        {1e8, 10, 6.35732905295328, 3.8856975843875224},
        {1e60, 100, 53.717801013064949, 24.812158201640848},  // near the top of the hump
        {1e60, 1000, 72.852931963070798, 0.596541144203626},  // after it, where Stehfest fails
        {1e60, 3000, 73.459830326719098, 0.52628536086904018},
    };
    for (const Row& r : rows) {
        const CurveValue v = storageSkin(r.cde2s, r.z);
        EXPECT_NEAR(v.pD / r.pD, 1.0, 1e-7) << r.cde2s << " " << r.z;
        EXPECT_NEAR(v.pDPrime / r.pDPrime, 1.0, 1e-7) << r.cde2s << " " << r.z;
    }
}

TEST(DualPorosityCurves, PressureTransitionsFlattenAtThePlateau) {
    for (int j = 1; j <= kTwoTypeLastPressure; ++j) {
        const double l = kTwoTypeParameter[j - 1];
        const double r = dualPorosityPlateau(l);
        EXPECT_LT(logRatio(dualPorosityPressure(l, 1e-2), 1e-2), kLogTolerance) << l;
        EXPECT_LT(logRatio(dualPorosityPressure(l, 30 * r), r), 1e-9) << l;
        if (l <= 1e-4) {
            // 0.23186 = ln 4 - 2 gamma
            EXPECT_NEAR(r / (0.5 * (0.23186 - std::log(l))), 1.0, 1e-3) << l;
        }
    }
    EXPECT_NEAR(std::log10(dualPorosityPlateau(1e-60)), 1.84, 0.005);
    EXPECT_NEAR(std::log10(dualPorosityPlateau(5e-2)), 0.24, 0.01);
}

TEST(DualPorosityCurves, DerivativeBranches) {
    for (double a : {3e-4, 1e-1}) {
        EXPECT_LT(logRatio(dualPorosityFissureDerivative(a, 1e-3 / a), 0.5), 1e-3);
        EXPECT_NEAR(dualPorosityFissureDerivative(a, 1 / a), 0.5 / std::exp(1.0), 1e-12);
    }
    for (double b : {1e-4, 1e-1}) {
        const double z = 1e-3 / b;
        EXPECT_LT(logRatio(dualPorosityTotalDerivative(b, z), 0.5 * b * z), 1e-3);
        EXPECT_LT(logRatio(dualPorosityTotalDerivative(b, 10 / b), 0.5), 1e-4);
    }
}

TEST(FractureCurves, EarlyLinearFlowForEverySquare) {
    for (double xeXf : kFrcTypeXeXf) {
        const std::vector<CurveValue> v = fractureCurve(xeXf, {1e-4, 1e-3});
        for (int i = 0; i < 2; ++i) {
            const double t = i == 0 ? 1e-4 : 1e-3;
            EXPECT_LT(logRatio(v[i].pD, std::sqrt(kPi * t)), kLogTolerance) << xeXf;
            EXPECT_LT(logRatio(v[i].pDPrime, 0.5 * v[i].pD), kLogTolerance) << xeXf;
        }
    }
}

TEST(FractureCurves, InfiniteReservoirIntegralMatchesClosedFormAndReachesRadialFlow) {
    const std::vector<double> ts = {1e-3, 0.05, 0.5, 3, 10, 100, 3000};
    const std::vector<CurveValue> v = fractureCurve(std::numeric_limits<double>::infinity(), ts);
    for (size_t i = 0; i < ts.size(); ++i) {
        const CurveValue exact = fractureInfiniteClosedForm(ts[i]);
        EXPECT_NEAR(v[i].pD / exact.pD, 1.0, 1e-10) << ts[i];
        EXPECT_NEAR(v[i].pDPrime / exact.pDPrime, 1.0, 1e-12) << ts[i];
        if (ts[i] >= 10) {
            EXPECT_LT(logRatio(v[i].pDPrime, 0.5), kLogTolerance) << ts[i];
        }
    }
}

TEST(FractureCurves, ClosedSquaresReachPseudoSteadyState) {
    for (int j = 0; j + 1 < int(kFrcTypeXeXf.size()); ++j) {
        const double x = kFrcTypeXeXf[j];
        const double area = 4 * x * x;  // in xf^2
        std::vector<double> ts;
        for (double tda : {0.2, 1.0, 5.0}) {
            ts.push_back(tda * area);
        }
        const std::vector<CurveValue> v = fractureCurve(x, ts);
        for (size_t i = 0; i < ts.size(); ++i) {
            const double tda = ts[i] / area;
            EXPECT_LT(logRatio(v[i].pDPrime, 2 * kPi * tda), kLogTolerance) << x << " " << tda;
        }
        // pD = 2 pi tDA + b: the same b at every late time.
        const double b1 = v[1].pD - 2 * kPi * 1.0;
        const double b2 = v[2].pD - 2 * kPi * 5.0;
        EXPECT_NEAR(b1, b2, 1e-9) << x;
        // Image and Fourier forms meet at t = X^2 / 2.
        const double t = x * x / 2;
        EXPECT_NEAR(fractureRate(x, t * (1 - 1e-12)) / fractureRate(x, t * (1 + 1e-12)), 1.0, 1e-11)
            << x;
    }
}

// Closed squares between linear flow and pseudo-steady state, against the same independent
// multiprecision reference.
TEST(FractureCurves, ClosedSquaresAgreeWithMultiprecisionReference) {
    struct Row {
        double xeXf, t, pD, pDPrime;
    };
    const Row rows[] = {
        {1, 0.1, 0.56050135653440649, 0.28027500744065083},
        {1, 1, 2.0943786383916819, 1.5709588199766948},
        {1.5, 2, 2.0525867839688324, 1.3967025972697204},  // just past the series switch
        {5, 3, 1.6896361406976103, 0.46715987455904669},
        {5, 30, 3.5915523215851947, 1.8850053850313669},
        {15, 100, 3.4831922243713831, 0.73297807165940344},
    };
    for (const Row& r : rows) {
        const CurveValue v = fractureCurve(r.xeXf, {r.t}).front();
        EXPECT_NEAR(v.pD / r.pD, 1.0, 1e-9) << r.xeXf << " " << r.t;
        EXPECT_NEAR(v.pDPrime / r.pDPrime, 1.0, 1e-9) << r.xeXf << " " << r.t;
    }
}

TEST(FractureCurves, ExponentialIntegral) {
    struct Row {
        double u, e1;
    };
    const Row rows[] = {{1e-3, 6.3315393641361493},
                        {0.5, 0.55977359477616081},
                        {1.0, 0.21938393439552028},
                        {3.0, 0.013048381094197037},
                        {20.0, 9.8355252906498815e-11}};
    for (const Row& r : rows) {
        EXPECT_NEAR(expintE1(r.u) / r.e1, 1.0, 1e-13) << r.u;
    }
}

}  // namespace
