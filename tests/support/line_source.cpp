#include "support/line_source.h"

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
