#include "support/line_source.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kEulerGamma = 0.57721566490153286061;
// Darcy flow in oilfield units: 141.2 = 2 pi x unit conversions (bbl/day, md, ft, cp, psi).
constexpr double kPressureUnitFactor = 141.2;
// Dimensionless time argument phi mu ct r^2 / (k t) x 948 for t in hours (0.25 / 0.0002637).
constexpr double kLineSourceArgument = 948.0;
}  // namespace

double exponentialIntegralE1(double x) {
    if (x <= 1) {
        // Power series: -gamma - ln x - sum (-x)^n / (n n!)
        double sum = 0;
        double term = 1;
        for (int n = 1; n < 60; ++n) {
            term *= -x / n;
            sum += term / n;
        }
        return -kEulerGamma - std::log(x) - sum;
    }
    // Continued fraction (modified Lentz) of exp(x) E1(x).
    double b = x + 1;
    double c = 1e300;
    double d = 1 / b;
    double f = d;
    for (int n = 1; n < 200; ++n) {
        const double a = -static_cast<double>(n) * n;
        b += 2;
        d = 1 / (a * d + b);
        c = b + a / c;
        const double delta = c * d;
        f *= delta;
        if (std::abs(delta - 1) < 1e-16) {
            break;
        }
    }
    return f * std::exp(-x);
}

double LineSourceWell::pressureUnit() const {
    return kPressureUnitFactor * q * B * mu / (k * h);
}

double LineSourceWell::drawdown(double t) const {
    const double x = kLineSourceArgument * phi * mu * ct * rw * rw / (k * t);
    return pressureUnit() * (0.5 * exponentialIntegralE1(x) + skin);
}

double LineSourceWell::buildupDeficit(double tp, double dt) const {
    const double a = kLineSourceArgument * phi * mu * ct * rw * rw / k;
    return pressureUnit() * 0.5 *
           (exponentialIntegralE1(a / (tp + dt)) - exponentialIntegralE1(a / dt));
}

namespace {
// The images whose E1 argument stays below this add nothing a test can see.
constexpr double kImageCutoff = 50;
// Material balance of a pore volume: q B tp / 24 barrels over ct phi h A / 5.615.
constexpr double kCubicFeetPerBarrel = 5.615;
constexpr double kHoursPerDay = 24;
constexpr double kDarcyLiquid = 141.2;
constexpr double kDarcyGas = 1422;
constexpr double kRankine = 460;
constexpr double kTimeFactor = 0.0002637;  // dimensionless time per hour
constexpr double kPi = 3.14159265358979323846;
}  // namespace

double closedSquareDrawdown(const LineSourceWell& w, double side, double t) {
    const double a = kLineSourceArgument * w.phi * w.mu * w.ct / (w.k * t);
    const int n = static_cast<int>(std::ceil(std::sqrt(kImageCutoff / a) / side)) + 1;
    double images = 0;
    for (int i = -n; i <= n; ++i) {
        for (int j = -n; j <= n; ++j) {
            if (i == 0 && j == 0) {
                continue;
            }
            const double d2 =
                side * side * (static_cast<double>(i) * i + static_cast<double>(j) * j);
            if (a * d2 < kImageCutoff) {
                images += 0.5 * exponentialIntegralE1(a * d2);
            }
        }
    }
    return w.drawdown(t) + w.pressureUnit() * images;
}

double closedSquareBuildupDeficit(const LineSourceWell& w, double side, double tp, double dt) {
    return closedSquareDrawdown(w, side, tp + dt) - closedSquareDrawdown(w, side, dt);
}

double closedSquareAverageDeficit(const LineSourceWell& w, double side, double tp) {
    return kCubicFeetPerBarrel * w.q * w.B * tp / kHoursPerDay / (w.ct * w.phi * w.h * side * side);
}

double multirateDrawdown(const LineSourceWell& w, const double* rates, const double* durations,
                         int periods, double t) {
    LineSourceWell unit = w;
    unit.q = 1;
    double start = 0;
    double previous = 0;
    double dp = 0;
    for (int j = 0; j < periods && t > start; ++j) {
        dp += (rates[j] - previous) * unit.drawdown(t - start);
        previous = rates[j];
        start += durations[j];
    }
    return dp;
}

double gasEquivalentFvf(double temperatureF, double mu) {
    return kDarcyGas / kDarcyLiquid * (temperatureF + kRankine) / mu;
}

double UniformFluxFracture::drawdown(double t) const {
    const double tD = kTimeFactor * k * t / (phi * mu * ct * xf * xf);
    const double pD = std::sqrt(kPi * tD) * std::erf(1 / (2 * std::sqrt(tD))) +
                      0.5 * exponentialIntegralE1(1 / (4 * tD));
    return kDarcyLiquid * q * B * mu / (k * h) * pD;
}

double UniformFluxFracture::buildupDeficit(double tp, double dt) const {
    return drawdown(tp + dt) - drawdown(dt);
}

namespace {
constexpr double kStorageGroup = 0.8936;  // CD = 0.8936 C / (phi ct h rw^2)

double factorial(int n) {
    double f = 1;
    for (int i = 2; i <= n; ++i) {
        f *= i;
    }
    return f;
}

// Stehfest weights for n terms.
double stehfestWeight(int i, int n) {
    const int half = n / 2;
    double sum = 0;
    for (int k = (i + 1) / 2; k <= std::min(i, half); ++k) {
        sum += std::pow(k, half) * factorial(2 * k) /
               (factorial(half - k) * factorial(k) * factorial(k - 1) * factorial(i - k) *
                factorial(2 * k - i));
    }
    return ((half + i) % 2 == 0 ? 1 : -1) * sum;
}
}  // namespace

double LineSourceWell::drawdownWithStorage(double t, double C) const {
    constexpr int kTerms = 12;
    const double tD = kTimeFactor * k * t / (phi * mu * ct * rw * rw);
    const double cD = kStorageGroup * C / (phi * ct * h * rw * rw);
    const double ln2 = std::log(2.0);
    double sum = 0;
    for (int i = 1; i <= kTerms; ++i) {
        const double s = i * ln2 / tD;
        const double sand = std::cyl_bessel_k(0.0, std::sqrt(s)) + skin;
        sum += stehfestWeight(i, kTerms) * sand / (s * (1 + cD * s * sand));
    }
    return pressureUnit() * sum * ln2 / tD;
}
