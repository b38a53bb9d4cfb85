#include "pvt/gas_water.h"

#include <algorithm>
#include <cmath>

#include "case/units.h"
#include "kernels/gas.h"

namespace {

constexpr double kMaxReducedPressure = 20.5;
// lb/lb-mol, apparent weight per unit gravity of the correlations here; the analyses take 28.8.
constexpr double kAirMolecularWeight = 28.9;
constexpr double kNewtonTolerance = 1e-5;  // on y
constexpr int kNewtonRounds = 100;
// |F| up to which a small Newton step is taken for a root. A step that lands next to the pole
// at y = 1 creeps on in steps of about (1 - y) / 3 and meets the tolerance there with F of
// order 1e14; at a true root F is below 1e-3.
constexpr double kMaxResidualAtStop = 1.0;

std::optional<double> valueIfFinite(double v) {
    if (std::isfinite(v)) {
        return v;
    }
    return std::nullopt;
}

// The Hall-Yarborough (1973) equation in the reduced density y at reciprocal reduced
// temperature t; the t^3 coefficient of C is 42.2 in the equation and its derivative alike.
struct HallYarborough {
    double A, B, C, D, E, Ppr;

    HallYarborough(double t, double ppr)
        : A(0.06125 * t * std::exp(-1.2 * (1 - t) * (1 - t))),
          B(14.76 * t - 9.76 * t * t + 4.58 * t * t * t),
          C(90.7 * t - 242.2 * t * t + 42.2 * t * t * t),
          D(2.18 + 2.82 * t),
          E(29.52 * t - 19.52 * t * t + 9.16 * t * t * t),
          Ppr(ppr) {}

    double F(double y) const {
        double m = 1 - y;
        return -A * Ppr + (y + y * y + y * y * y - y * y * y * y) / (m * m * m) - B * y * y +
               C * std::pow(y, D);
    }
    double dF(double y) const {
        double m = 1 - y;
        return (1 + 4 * y + 4 * y * y - 4 * y * y * y + y * y * y * y) / (m * m * m * m) - E * y +
               C * D * std::pow(y, D - 1);
    }
};

// Newton steps kept inside the bracket [lo, hi] with F(lo) < 0 < F(hi), bisecting where a step
// would leave it. F(0) = -A Ppr < 0 and F grows without bound towards y = 1, so (0, 1) always
// brackets the root for Ppr > 0.
double bracketedRoot(const HallYarborough& eq, double lo, double hi, double y) {
    if (!(y > lo && y < hi)) {
        y = 0.5 * (lo + hi);
    }
    for (int i = 0; i < 200; ++i) {
        double f = eq.F(y);
        if (f == 0) {
            return y;
        }
        if (f < 0) {
            lo = y;
        } else {
            hi = y;
        }
        double next = y - f / eq.dF(y);
        if (!(next > lo && next < hi)) {
            next = 0.5 * (lo + hi);
        }
        if (std::fabs(next - y) < 1e-13 || hi - lo < 1e-13) {
            return next;
        }
        y = next;
    }
    return y;
}

}  // namespace

PseudoCritical GasPseudoCritical(int gasType, double gg) {
    // Standing (1977): natural gas (dry) and condensate (wet) gases.
    if (gasType == kDryGas) {
        return {168 + 325 * gg - 12.5 * gg * gg, 677 + 15 * gg - 37.5 * gg * gg};
    }
    return {187 + 330 * gg - 71.5 * gg * gg, 706 - 51.7 * gg - 11.1 * gg * gg};
}

double HallYarboroughDensity(double t, double Ppr) {
    HallYarborough eq(t, Ppr);
    double lo = 0;
    double hi = 1;
    double y = 0.001;
    for (int round = 0; round < kNewtonRounds; ++round) {
        double f = eq.F(y);
        if (f < 0) {
            lo = std::max(lo, y);
        } else {
            hi = std::min(hi, y);
        }
        double next = y - f / eq.dF(y);
        if (!(next > 0 && next < 1)) {
            return bracketedRoot(eq, lo, hi, y);
        }
        if (std::fabs(y - next) < kNewtonTolerance) {
            if (std::fabs(f) > kMaxResidualAtStop) {
                return bracketedRoot(eq, lo, hi, y);
            }
            return y;
        }
        y = next;
    }
    // Not settled in the rounds allowed: finish inside the bracket found so far.
    return bracketedRoot(eq, lo, hi, y);
}

ZFactor PvtZFactor(int gasType, double gg, double T, double p) {
    ZFactor r;
    PseudoCritical pc = GasPseudoCritical(gasType, gg);
    double TR = T + units::kRankineOffset;
    if (!(pc.Tpc > 0 && pc.Ppc > 0)) {
        r.status = kZUndefined;
        return r;
    }
    double Tpr = TR / pc.Tpc;
    if (Tpr < 1) {
        r.status = kZReducedTemperatureBelowOne;
        return r;
    }
    double Ppr = p / pc.Ppc;
    if (Ppr > kMaxReducedPressure) {
        r.status = kZReducedPressureAbove;
        return r;
    }
    if (!(Ppr > 0)) {
        r.status = kZUndefined;
        return r;
    }
    double t = 1 / Tpr;
    double y = HallYarboroughDensity(t, Ppr);
    HallYarborough eq(t, Ppr);
    double z = eq.A * Ppr / y;
    double Bg = gasFvf(z, TR, p);
    if (!(std::isfinite(z) && z > 0 && std::isfinite(Bg))) {
        r.status = kZUndefined;
        return r;
    }
    r.z = z;
    r.Bg = Bg;
    return r;
}

std::optional<double> GasViscosity(double gg, double T, double Bg) {
    double Ma = kAirMolecularWeight * gg;
    double rho = Bg != 0 ? gasDensity(Ma, Bg) : 1.0;
    return valueIfFinite(leeGonzalezEakinViscosity(Ma, T + units::kRankineOffset, rho));
}

std::optional<double> GasCompressibility(double p, double z, double z1, double z2, double dp) {
    if (!(z > 0)) {
        return 0.0;
    }
    return valueIfFinite(1 / p - (1 / z) * (z2 - z1) / dp);
}

std::optional<double> WaterSolutionGas(double p, double Pb, double T, double S) {
    double A = 2.12 + 0.00345 * T - 3.59e-5 * T * T;
    double B = 0.0107 - 5.26e-5 * T + 1.48e-7 * T * T;
    double C = -8.75e-7 + 3.9e-9 * T - 1.02e-11 * T * T;
    double pp = (p > Pb && Pb != 0) ? Pb : p;
    double Rsw = (A + B * pp + C * pp * pp) * (1 - (0.0753 - 0.000173 * T) * S);
    if (Rsw < 0) {
        Rsw = 0;
    }
    return valueIfFinite(Rsw);
}

std::optional<double> WaterFvf(double p, double T, double S) {
    double fresh = 0.952 - 1.48e-6 * p + std::pow(10.0, 0.001996 * (T - 100) - 1.267606);
    double dT = T - 60;
    double brine =
        1 + S * (5.1e-8 * p + (5.47e-6 - 1.95e-10 * p) * dT + (-3.23e-8 + 8.5e-13 * p) * dT * dT);
    return valueIfFinite(fresh * brine);
}

std::optional<double> WaterViscosity(double T, double S, double p) {
    // Fresh water at atmospheric pressure: McCain (1990) dead-water viscosity at zero salinity.
    double mu1 = 109.574 * std::pow(T, -1.12166);
    double fs = 1 - 0.00187 * std::pow(S, 0.5) + 0.000218 * std::pow(S, 2.5) +
                (std::pow(T, 0.5) - 0.0135 * T) * (0.00276 * S - 0.000344 * std::pow(S, 1.5));
    double f = 0.9829 + 0.0003416 * T - 1;
    if (f < 0) {
        f = 0;
    }
    return valueIfFinite(mu1 * fs * (1 + f * p / 10000));
}

std::optional<double> WaterCompressibility(double T, double p, double Pb, double S, double Rsw) {
    // Dodson and Standing (1944), with Numbere's salinity correction.
    double cw =
        (3.8546 - 0.000134 * p + (-0.01052 + 4.77e-7 * p) * T + (3.9267e-5 - 8.8e-10 * p) * T * T) *
        units::kPerPsiPerMicrosip;
    if (p <= Pb) {
        cw *= 1 + 0.0089 * Rsw;
    }
    cw *= 1 + std::pow(S, 0.7) * (-0.052 + 0.00027 * T - 1.14e-6 * T * T + 1.121e-9 * T * T * T);
    return valueIfFinite(cw);
}

std::optional<Densities> FluidDensities(double API, double gg, double RsMcf, double Bo, double Bw,
                                        double Bg, double S) {
    Densities d;
    if (API > 0) {
        // 8829.6 = 62.4 lb/ft3 x 141.5; 13.56 lb/ft3 per (gravity x MCF/bbl) of gas.
        d.oil = (8829.6 / (131.5 + API) + 13.56 * gg * RsMcf) / Bo;
    }
    if (Bw > 0) {
        d.water = (62.4 + 0.47 * S) / Bw;
    }
    if (Bg > 0) {
        d.gas = 13.56 * gg / Bg;
    }
    if (!(std::isfinite(d.oil) && std::isfinite(d.water) && std::isfinite(d.gas))) {
        return std::nullopt;
    }
    return d;
}

double SalinityFromGravity(double waterGravity) {
    return 62.4 * (waterGravity - 1) / 0.47;
}
