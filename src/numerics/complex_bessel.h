#pragma once

#include <complex>

// Modified Bessel functions of the second kind, orders 0 and 1, for complex z in the cut plane
// |arg z| < pi (principal branch). Both underflow to 0 for Re z beyond about 700; use
// besselQK1OverK0 where only their ratio matters.
struct BesselK01 {
    std::complex<double> k0;
    std::complex<double> k1;
};
BesselK01 besselK01(std::complex<double> z);

// z K1(z) / K0(z), without the exponential factor, so it stays finite for any |z|.
std::complex<double> besselQK1OverK0(std::complex<double> z);
