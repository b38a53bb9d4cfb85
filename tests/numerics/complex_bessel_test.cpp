#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "numerics/complex_bessel.h"

namespace {

using cd = std::complex<double>;

// K_nu(z) = integral over t > 0 of exp(-z cosh t) cosh(nu t), Re z > 0: the trapezoid rule
// converges geometrically on it, an independent reference for both branches.
cd integralK(int nu, cd z) {
    const double h = 0.002;
    cd sum = 0.5 * std::exp(-z);
    for (int i = 1;; ++i) {
        const double t = i * h;
        if (z.real() * std::cosh(t) > 745) {
            break;
        }
        sum += std::exp(-z * std::cosh(t)) * std::cosh(nu * t);
    }
    return sum * h;
}

double relativeError(cd a, cd b) {
    return std::abs(a - b) / std::abs(b);
}

TEST(ComplexBessel, MatchesIntegralAcrossBothBranches) {
    const cd points[] = {
        {0.3, 0.0}, {1.0, 0.0}, {0.5, 1.2},  {1.5, -1.3}, {1.9, 0.5},   // ascending series
        {2.1, 0.4}, {1.0, 2.5}, {5.0, -4.0}, {30.0, 7.0}, {0.8, -3.0},  // continued fraction
    };
    for (cd z : points) {
        const BesselK01 k = besselK01(z);
        EXPECT_LT(relativeError(k.k0, integralK(0, z)), 1e-12) << z;
        EXPECT_LT(relativeError(k.k1, integralK(1, z)), 1e-12) << z;
        EXPECT_LT(relativeError(besselQK1OverK0(z), z * k.k1 / k.k0), 1e-12) << z;
    }
}

TEST(ComplexBessel, TabulatedRealValues) {
    struct Row {
        double x, k0, k1;
    };
    const Row rows[] = {
        {0.1, 2.4270690247020166, 9.8538447808705750},
        {1.0, 0.42102443824070834, 0.60190723019723457},
        {2.0, 0.11389387274953343, 0.13986588181652243},
        {10.0, 1.7780062316167652e-5, 1.8648773453825585e-5},
    };
    for (const Row& r : rows) {
        const BesselK01 k = besselK01(cd(r.x, 0.0));
        EXPECT_NEAR(k.k0.real() / r.k0, 1.0, 1e-14) << r.x;
        EXPECT_NEAR(k.k1.real() / r.k1, 1.0, 1e-14) << r.x;
        EXPECT_NEAR(k.k0.imag(), 0.0, 1e-300);
    }
}

// On the imaginary axis, where the integral no longer converges, K is a Hankel function:
// K0(-iy) = (pi/2) (-Y0(y) + i J0(y)), K1(-iy) = -(pi/2) (J1(y) + i Y1(y)).
TEST(ComplexBessel, ImaginaryAxisFromHankelFunctions) {
    const double halfPi = std::acos(-1.0) / 2;
    for (double y : {0.5, 1.9, 2.1, 4.0, 25.0}) {
        const cd k0(-halfPi * std::cyl_neumann(0.0, y), halfPi * std::cyl_bessel_j(0.0, y));
        const cd k1(-halfPi * std::cyl_bessel_j(1.0, y), -halfPi * std::cyl_neumann(1.0, y));
        const BesselK01 k = besselK01(cd(0.0, -y));
        EXPECT_LT(relativeError(k.k0, k0), 1e-12) << y;
        EXPECT_LT(relativeError(k.k1, k1), 1e-12) << y;
        const BesselK01 kc = besselK01(cd(0.0, y));
        EXPECT_LT(relativeError(kc.k0, std::conj(k0)), 1e-12) << y;
    }
}

TEST(ComplexBessel, RatioStaysFiniteWhereTheFunctionsUnderflow) {
    for (cd z : {cd(800.0, 0.0), cd(1e4, -3e3), cd(0.0, 900.0)}) {
        // z K1/K0 = z + 1/2 - 1/(8z) + 1/(8z^2) + ...
        const cd expected = z + 0.5 - 1.0 / (8.0 * z) + 1.0 / (8.0 * z * z);
        EXPECT_LT(relativeError(besselQK1OverK0(z), expected), 1e-11) << z;
    }
    // Tiny arguments (CDe2s up to 1e60 puts q near 1e-32): z K1 -> 1, K0 -> -ln(z/2) - gamma.
    const cd tiny(1e-32, 1e-32);
    const BesselK01 k = besselK01(tiny);
    EXPECT_LT(relativeError(k.k0, -std::log(tiny / 2.0) - 0.57721566490153286), 1e-15);
    EXPECT_LT(relativeError(besselQK1OverK0(tiny), 1.0 / k.k0), 1e-14);
}

// e^-z I_nu(z) = (1/pi) integral over [0, pi] of exp(z (cos t - 1)) cos(nu t): a periodic
// integrand, on which the trapezoid rule converges geometrically.
cd integralScaledI(int nu, cd z) {
    const int n = 4000;
    const double h = std::acos(-1.0) / n;
    cd sum = 0.5 * (1.0 + std::exp(-2.0 * z) * std::cos(nu * std::acos(-1.0)));
    for (int i = 1; i < n; ++i) {
        sum += std::exp(z * (std::cos(i * h) - 1.0)) * std::cos(nu * i * h);
    }
    return sum * h / std::acos(-1.0);
}

TEST(ComplexBessel, ScaledFunctionsOfBothKindsOnBothSidesOfTheirBranches) {
    const cd points[] = {{0.3, 0.0},  {1.9, 0.5},    {7.0, -6.0},  {24.0, 3.0},
                         {26.0, 1.0}, {40.0, -30.0}, {300.0, 5.0}, {3.0, 20.0}};
    for (cd z : points) {
        const BesselI01 i = besselI01Scaled(z);
        // Near the imaginary axis the series cancels: it keeps 1e-9 at |z| = 20.
        const double digits = std::abs(z.imag()) > z.real() ? 1e-9 : 1e-12;
        EXPECT_LT(relativeError(i.i0, integralScaledI(0, z)), digits) << z;
        EXPECT_LT(relativeError(i.i1, integralScaledI(1, z)), digits) << z;
        const BesselK01 k = besselK01Scaled(z);
        EXPECT_LT(relativeError(k.k0, integralK(0, z) * std::exp(z)), 1e-11) << z;
        EXPECT_LT(relativeError(k.k1, integralK(1, z) * std::exp(z)), 1e-11) << z;
    }
}

}  // namespace
