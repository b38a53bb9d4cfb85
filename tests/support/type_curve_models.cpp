#include <cmath>
#include <numbers>

#include "support/line_source.h"
#include "support/type_curve_models.h"
#include "typecurve/typecurve_physics.h"

namespace {
constexpr double kDarcy = 141.2;
constexpr double kTimeGroup = 0.0002637;         // tD = 0.0002637 k t / (phi mu ct L^2), t in h
constexpr double kStorageGroup = 0.8936;         // 5.615 / (2 pi)
constexpr double kFractureObservationX = 0.732;  // x / xf
}  // namespace

double ModelWell::pressureUnit() const {
    return kDarcy * q * B * mu / (k * h);
}

double ModelWell::timeGroupPerHour(double length) const {
    return kTimeGroup * k / (phi * mu * ct * length * length);
}

double ModelWell::dimensionlessStorage(double C) const {
    return kStorageGroup * C / (phi * ct * h * rw * rw);
}

double storageSkinDrawdown(const ModelWell& w, double C, double skin, double t) {
    const double cd = w.dimensionlessStorage(C);
    const double z = w.timeGroupPerHour(w.rw) * t / cd;
    return w.pressureUnit() * storageSkin(cd * std::exp(2 * skin), z).pD;
}

double uniformFluxFracturePD(double tD) {
    const double x = kFractureObservationX;
    const double root = 2 * std::sqrt(tD);
    return std::sqrt(std::numbers::pi * tD) / 2 *
               (std::erf((1 - x) / root) + std::erf((1 + x) / root)) +
           (1 - x) / 4 * exponentialIntegralE1((1 - x) * (1 - x) / (4 * tD)) +
           (1 + x) / 4 * exponentialIntegralE1((1 + x) * (1 + x) / (4 * tD));
}

double uniformFluxFractureDrawdown(const ModelWell& w, double xf, double t) {
    return w.pressureUnit() * uniformFluxFracturePD(w.timeGroupPerHour(xf) * t);
}
