#include "numerics/complex_bessel.h"

#include <cmath>
#include <numbers>

namespace {

using cd = std::complex<double>;

// Below this modulus the ascending series is used; above it Temme's continued fraction.
constexpr double kSeriesLimit = 2.0;

// Ascending series; accurate to a few ulp for |z| < 2, losing digits slowly beyond.
BesselK01 ascendingSeries(cd z) {
    const cd y = z * z / 4.0;
    const cd logHalf = std::log(z / 2.0);
    // term = y^k / (k!)^2 for K0 and y^k / (k! (k+1)!) for K1
    cd term0 = 1.0;
    cd term1 = 1.0;
    double psi1 = -std::numbers::egamma_v<double>;  // psi(k + 1)
    double psi2 = psi1 + 1.0;                       // psi(k + 2)
    cd i0 = term0;
    cd s0 = term0 * psi1;
    cd i1 = term1;
    cd s1 = term1 * (psi1 + psi2);
    for (int k = 1; k < 200; ++k) {
        term0 *= y / (double(k) * k);
        term1 *= y / (double(k) * (k + 1));
        psi1 += 1.0 / k;
        psi2 += 1.0 / (k + 1);
        i0 += term0;
        s0 += term0 * psi1;
        i1 += term1;
        s1 += term1 * (psi1 + psi2);
        if (std::abs(term0) < 1e-17 * std::abs(i0) && std::abs(term1) < 1e-17 * std::abs(i1)) {
            break;
        }
    }
    BesselK01 r;
    r.k0 = -logHalf * i0 + s0;
    r.k1 = 1.0 / z + logHalf * (z / 2.0) * i1 - (z / 4.0) * s1;
    return r;
}

// Temme's continued fraction for K in Steed's form, with its normalisation sum s:
// K0 = sqrt(pi / 2z) e^-z / s and z K1 / K0 = z + 1/2 - h.
struct Temme {
    cd s;
    cd h;
};
Temme temmeFraction(cd z) {
    cd b = 2.0 * (1.0 + z);
    cd d = 1.0 / b;
    cd h = d;
    cd delh = d;
    cd q1 = 0.0;
    cd q2 = 1.0;
    const double a1 = 0.25;
    cd q = a1;
    double c = a1;
    double a = -a1;
    cd s = 1.0 + q * delh;
    for (int i = 1; i < 20000; ++i) {
        a -= 2 * i;
        c = -a * c / (i + 1.0);
        const cd qnew = (q1 - b * q2) / a;
        q1 = q2;
        q2 = qnew;
        q += c * qnew;
        b += 2.0;
        d = 1.0 / (b + a * d);
        delh = (b * d - 1.0) * delh;
        h += delh;
        const cd dels = q * delh;
        s += dels;
        if (std::abs(dels) < 1e-17 * std::abs(s) && std::abs(delh) < 1e-17 * std::abs(h)) {
            break;
        }
    }
    return {s, a1 * h};
}

}  // namespace

BesselK01 besselK01(cd z) {
    if (std::abs(z) < kSeriesLimit) {
        return ascendingSeries(z);
    }
    const Temme t = temmeFraction(z);
    BesselK01 r;
    r.k0 = std::sqrt(std::numbers::pi / (2.0 * z)) * std::exp(-z) / t.s;
    r.k1 = r.k0 * (z + 0.5 - t.h) / z;
    return r;
}

cd besselQK1OverK0(cd z) {
    if (std::abs(z) < kSeriesLimit) {
        const BesselK01 k = ascendingSeries(z);
        return z * k.k1 / k.k0;
    }
    return z + 0.5 - temmeFraction(z).h;
}

BesselK01 besselK01Scaled(cd z) {
    if (std::abs(z) < kSeriesLimit) {
        const BesselK01 k = ascendingSeries(z);
        const cd e = std::exp(z);
        return {k.k0 * e, k.k1 * e};
    }
    const Temme t = temmeFraction(z);
    BesselK01 r;
    r.k0 = std::sqrt(std::numbers::pi / (2.0 * z)) / t.s;
    r.k1 = r.k0 * (z + 0.5 - t.h) / z;
    return r;
}

BesselI01 besselI01Scaled(cd z) {
    constexpr double kAsymptoticFrom = 25;
    if (std::abs(z) <= kAsymptoticFrom) {
        const cd y = z * z / 4.0;
        cd term0 = 1.0;
        cd term1 = 1.0;
        cd i0 = 1.0;
        cd i1 = 1.0;
        for (int k = 1; k < 300; ++k) {
            term0 *= y / (double(k) * k);
            term1 *= y / (double(k) * (k + 1));
            i0 += term0;
            i1 += term1;
            if (std::abs(term0) < 1e-17 * std::abs(i0) && std::abs(term1) < 1e-17 * std::abs(i1)) {
                break;
            }
        }
        const cd e = std::exp(-z);
        return {i0 * e, i1 * (z / 2.0) * e};
    }
    // e^-z I_nu(z) ~ (2 pi z)^-1/2 sum over k of (-1)^k a_k(nu) / z^k,
    // a_k = (4 nu^2 - 1)(4 nu^2 - 9)...(4 nu^2 - (2k - 1)^2) / (k! 8^k) (Abramowitz and Stegun
    // 9.7.1); the terms shrink while k < 2|z|, and 30 of them reach double precision here.
    cd s0 = 1.0;
    cd s1 = 1.0;
    cd t0 = 1.0;
    cd t1 = 1.0;
    for (int k = 1; k <= 30; ++k) {
        const double odd = (2.0 * k - 1) * (2.0 * k - 1);
        t0 *= -(0.0 - odd) / (8.0 * k * z);
        t1 *= -(4.0 - odd) / (8.0 * k * z);
        s0 += t0;
        s1 += t1;
    }
    const cd front = 1.0 / std::sqrt(2.0 * std::numbers::pi * z);
    return {front * s0, front * s1};
}
