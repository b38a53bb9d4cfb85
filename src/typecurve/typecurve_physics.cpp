#include "typecurve/typecurve_physics.h"

#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

#include "numerics/complex_bessel.h"
#include "numerics/laplace_inversion.h"

namespace {

using cd = std::complex<double>;
constexpr double kPi = std::numbers::pi;

// Transform (in v, conjugate to z = tD/CD) of d pD / dz; pD(0) = 0, so pD has P'(v) / v.
cd storageSkinRateTransform(double cde2s, cd v) {
    const cd q = std::sqrt(v / cde2s);
    return 1.0 / (besselQK1OverK0(q) + v);
}

// erf(a) - erf(b) without the cancellation of two values near +-1.
double erfDifference(double a, double b) {
    if (a > 0 && b > 0) {
        return std::erfc(b) - std::erfc(a);
    }
    if (a < 0 && b < 0) {
        return std::erfc(-a) - std::erfc(-b);
    }
    return std::erf(a) - std::erf(b);
}

// Source functions of the uniform-flux fracture (x direction) and of the slab |y| < X seen
// from y = 0, per unit time; the point is the fracture's own plane.
double fractureXSource(double bigX, double x, double t) {
    const double root = 2.0 * std::sqrt(t);
    if (std::isinf(bigX) || t <= bigX * bigX / 2.0) {
        double sum = erfDifference((1.0 - x) / root, (-1.0 - x) / root);
        if (!std::isinf(bigX)) {
            const int last = int((6.0 * root + 2.0) / (2.0 * bigX)) + 2;
            for (int n = 1; n <= last; ++n) {
                for (int sign : {1, -1}) {
                    const double c = sign * 2.0 * n * bigX;
                    sum += erfDifference((c + 1.0 - x) / root, (c - 1.0 - x) / root);
                }
            }
        }
        return sum / 4.0;
    }
    double sum = 1.0;
    for (int m = 1;; ++m) {
        const double k = m * kPi / bigX;
        const double decay = std::exp(-k * k * t);
        if (decay < 1e-18) {
            break;
        }
        sum += (2.0 * bigX / (m * kPi)) * std::sin(k) * std::cos(k * x) * decay;
    }
    return sum / (2.0 * bigX);
}

double fractureYSource(double bigX, double t) {
    if (std::isinf(bigX)) {
        return 1.0 / std::sqrt(4.0 * kPi * t);
    }
    double sum = 1.0;
    if (t <= bigX * bigX / 2.0) {
        for (int n = 1;; ++n) {
            const double e = std::exp(-(n * bigX) * (n * bigX) / t);
            if (e < 1e-18) {
                break;
            }
            sum += 2.0 * e;
        }
        return sum / std::sqrt(4.0 * kPi * t);
    }
    for (int m = 1;; ++m) {
        const double k = m * kPi / bigX;
        const double e = std::exp(-k * k * t);
        if (e < 1e-18) {
            break;
        }
        sum += 2.0 * e;
    }
    return sum / (2.0 * bigX);
}

struct GaussLegendre {
    static constexpr int kOrder = 10;
    std::array<double, kOrder> node{};
    std::array<double, kOrder> weight{};
    GaussLegendre() {
        for (int i = 0; i < kOrder; ++i) {
            double x = std::cos(kPi * (i + 0.75) / (kOrder + 0.5));
            double dp = 1.0;
            for (int iter = 0; iter < 100; ++iter) {
                double p0 = 1.0;
                double p1 = x;
                for (int k = 2; k <= kOrder; ++k) {
                    const double p2 = ((2.0 * k - 1.0) * x * p1 - (k - 1.0) * p0) / k;
                    p0 = p1;
                    p1 = p2;
                }
                dp = kOrder * (x * p1 - p0) / (x * x - 1.0);
                const double dx = p1 / dp;
                x -= dx;
                if (std::abs(dx) < 1e-16) {
                    break;
                }
            }
            node[i] = x;
            weight[i] = 2.0 / ((1.0 - x * x) * dp * dp);
        }
    }
};

// Integral of d pD / dtau over tau in [wa^2, wb^2], in the variable w = sqrt(tau), where the
// integrand 2 w g(w^2) stays bounded at 0.
double fractureIntegral(double bigX, double wa, double wb) {
    static const GaussLegendre gl;
    auto integrand = [bigX](double w) { return 2.0 * w * fractureRate(bigX, w * w); };
    auto piece = [&](double a, double b) {
        const double mid = 0.5 * (a + b);
        const double half = 0.5 * (b - a);
        double s = 0.0;
        for (int i = 0; i < GaussLegendre::kOrder; ++i) {
            s += gl.weight[i] * integrand(mid + half * gl.node[i]);
        }
        return s * half;
    };
    double total = 0.0;
    if (wa <= 0.0) {
        // Near 0 the integrand is sqrt(pi) to all orders; geometric pieces down to a tiny w.
        double b = wb;
        for (int j = 0; j < 60; ++j) {
            total += piece(b / 1.5, b);
            b /= 1.5;
        }
        total += std::sqrt(kPi) * b;
        return total;
    }
    const int n = std::max(1, int(std::ceil(std::log(wb / wa) / std::log(1.5))));
    const double ratio = std::pow(wb / wa, 1.0 / n);
    double a = wa;
    for (int i = 0; i < n; ++i) {
        const double b = (i == n - 1) ? wb : a * ratio;
        total += piece(a, b);
        a = b;
    }
    return total;
}

}  // namespace

CurveValue storageSkin(double cde2s, double z, Inversion method, int nodes) {
    auto rate = [cde2s](cd v) { return storageSkinRateTransform(cde2s, v); };
    auto pressure = [cde2s](cd v) { return storageSkinRateTransform(cde2s, v) / v; };
    CurveValue r;
    switch (method) {
        case Inversion::Talbot:
            r.pD = talbotInverse(pressure, z, nodes > 0 ? nodes : 28);
            r.pDPrime = z * talbotInverse(rate, z, nodes > 0 ? nodes : 28);
            break;
        case Inversion::Euler:
            r.pD = eulerInverse(pressure, z, nodes > 0 ? nodes : 15);
            r.pDPrime = z * eulerInverse(rate, z, nodes > 0 ? nodes : 15);
            break;
        case Inversion::Stehfest: {
            const int n = nodes > 0 ? nodes : 12;
            r.pD = stehfestInverse([&](double v) { return std::real(pressure(cd(v, 0.0))); }, z, n);
            r.pDPrime =
                z * stehfestInverse([&](double v) { return std::real(rate(cd(v, 0.0))); }, z, n);
            break;
        }
    }
    return r;
}

double dualPorosityPlateau(double lambdaE2s) {
    const double g = std::sqrt(lambdaE2s);
    return 1.0 / std::real(besselQK1OverK0(cd(g, 0.0)));
}

double dualPorosityPressure(double lambdaE2s, double z) {
    const double r = dualPorosityPlateau(lambdaE2s);
    return -r * std::expm1(-z / r);
}

double dualPorosityFissureDerivative(double a, double z) {
    return 0.5 * std::exp(-a * z);
}

double dualPorosityTotalDerivative(double b, double z) {
    return -0.5 * std::expm1(-b * z);
}

double fractureRate(double xeXf, double t) {
    return 2.0 * kPi * fractureXSource(xeXf, kInfiniteConductivityXD, t) * fractureYSource(xeXf, t);
}

std::vector<CurveValue> fractureCurve(double xeXf, const std::vector<double>& ascendingTimes) {
    std::vector<CurveValue> out;
    out.reserve(ascendingTimes.size());
    double w = 0.0;
    double pD = 0.0;
    for (double t : ascendingTimes) {
        const double wNext = std::sqrt(t);
        pD += fractureIntegral(xeXf, w, wNext);
        w = wNext;
        out.push_back({pD, t * fractureRate(xeXf, t)});
    }
    return out;
}

CurveValue fractureInfiniteClosedForm(double t) {
    const double x = kInfiniteConductivityXD;
    const double root = 2.0 * std::sqrt(t);
    const double erfs = std::erf((1.0 - x) / root) + std::erf((1.0 + x) / root);
    CurveValue r;
    r.pD = std::sqrt(kPi * t) / 2.0 * erfs +
           (1.0 - x) / 4.0 * expintE1((1.0 - x) * (1.0 - x) / (4.0 * t)) +
           (1.0 + x) / 4.0 * expintE1((1.0 + x) * (1.0 + x) / (4.0 * t));
    r.pDPrime = std::sqrt(kPi * t) / 4.0 * erfs;
    return r;
}

double expintE1(double u) {
    if (u <= 1.0) {
        double sum = 0.0;
        double term = 1.0;
        for (int k = 1; k < 100; ++k) {
            term *= -u / k;
            const double add = -term / k;
            sum += add;
            if (std::abs(add) < 1e-17 * std::abs(sum)) {
                break;
            }
        }
        return -std::numbers::egamma_v<double> - std::log(u) + sum;
    }
    // Continued fraction, modified Lentz.
    const double tiny = 1e-300;
    double b = u + 1.0;
    double c = 1.0 / tiny;
    double d = 1.0 / b;
    double h = d;
    for (int i = 1; i < 1000; ++i) {
        const double an = -double(i) * i;
        b += 2.0;
        d = 1.0 / (an * d + b);
        c = b + an / c;
        const double del = c * d;
        h *= del;
        if (std::abs(del - 1.0) < 1e-16) {
            break;
        }
    }
    return h * std::exp(-u);
}
