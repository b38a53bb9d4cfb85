#pragma once

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

// Numerical inversion of Laplace transforms, f(t) from F(s).

// Fixed Talbot contour (Abate and Valko 2004) with m nodes. F must be analytic off the negative
// real axis. In double precision m near 24 to 32 gives about 10 significant digits.
template <class F>
double talbotInverse(F&& transform, double t, int m = 28) {
    const double r = 2.0 * m / (5.0 * t);
    double sum = 0.5 * std::exp(r * t) * std::real(transform(std::complex<double>(r, 0.0)));
    for (int k = 1; k < m; ++k) {
        const double theta = k * std::numbers::pi / m;
        const double cot = std::cos(theta) / std::sin(theta);
        const std::complex<double> s(r * theta * cot, r * theta);
        const double sigma = theta + (theta * cot - 1.0) * cot;
        sum += std::real(std::exp(t * s) * transform(s) * std::complex<double>(1.0, sigma));
    }
    return r / m * sum;
}

// Euler summation along a vertical line (Abate and Whitt 2006) with 2m + 1 nodes; in double
// precision m near 15 gives about 8 significant digits. Used as an independent check.
template <class F>
double eulerInverse(F&& transform, double t, int m = 15) {
    std::vector<double> xi(2 * m + 1, 1.0);
    xi[0] = 0.5;
    const double twoPow = std::ldexp(1.0, -m);
    xi[2 * m] = twoPow;
    double binom = 1.0;  // C(m, k)
    for (int k = 1; k < m; ++k) {
        binom = binom * (m - k + 1) / k;
        xi[2 * m - k] = xi[2 * m - k + 1] + twoPow * binom;
    }
    const double a = m * std::log(10.0) / 3.0;
    double sum = 0.0;
    for (int k = 0; k <= 2 * m; ++k) {
        const std::complex<double> beta(a, std::numbers::pi * k);
        const double eta = (k % 2 == 0 ? 1.0 : -1.0) * xi[k];
        sum += eta * std::real(transform(beta / t));
    }
    return std::pow(10.0, m / 3.0) / t * sum;
}

// Gaver-Stehfest with n (even) real nodes; n = 12 suits double precision.
std::vector<double> stehfestWeights(int n);

template <class F>
double stehfestInverse(F&& transform, double t, int n = 12) {
    const std::vector<double> v = stehfestWeights(n);
    const double ln2t = std::log(2.0) / t;
    double sum = 0.0;
    for (int i = 1; i <= n; ++i) {
        sum += v[i - 1] * transform(i * ln2t);
    }
    return ln2t * sum;
}

// Nodes of an inversion scaled to t = 1: at time t, f(t) = sum over the nodes of
// Re(weight F(s / t)) / t. The same nodes invert s F(s), the time derivative of an original that
// starts at 0, so one set of transform values gives both.
struct InversionNode {
    std::complex<double> s;
    std::complex<double> weight;
};
// The fixed Talbot contour above, m nodes (r t = 2m/5 makes the nodes scale with 1/t).
std::vector<InversionNode> talbotUnitNodes(int m = 28);
// Gaver-Stehfest, n (even) real nodes.
std::vector<InversionNode> stehfestUnitNodes(int n = 12);
