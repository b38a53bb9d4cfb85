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

// The same with the exponential taken out, finite for any |z|: e^z K0(z), e^z K1(z).
BesselK01 besselK01Scaled(std::complex<double> z);

// Modified Bessel functions of the first kind, orders 0 and 1, scaled: e^-z I0(z), e^-z I1(z),
// for Re z >= 0. Ascending series up to |z| = 25, Hankel's asymptotic expansion beyond (there
// the exponentially small part is dropped, which is exact to double precision for Re z >= 3).
struct BesselI01 {
    std::complex<double> i0;
    std::complex<double> i1;
};
BesselI01 besselI01Scaled(std::complex<double> z);
