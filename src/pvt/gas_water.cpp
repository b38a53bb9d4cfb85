#include "pvt/gas_water.h"

#include <cmath>

#include "case/units.h"
#include "kernels/gas.h"

namespace {

constexpr double kMaxReducedPressure = 20.5;
// lb/lb-mol, apparent weight per unit gravity of the correlations here; the analyses take 28.8.
constexpr double kAirMolecularWeight = 28.9;

std::optional<double> valueIfFinite(double v) {
    if (std::isfinite(v)) {
        return v;
    }
    return std::nullopt;
}

}  // namespace

PseudoCritical GasPseudoCritical(int gasType, double gg) {
    // Standing (1977): natural gas (dry) and condensate (wet) gases.
    if (gasType == kDryGas) {
        return {168 + 325 * gg - 12.5 * gg * gg, 677 + 15 * gg - 37.5 * gg * gg};
    }
    return {187 + 330 * gg - 71.5 * gg * gg, 706 - 51.7 * gg - 11.1 * gg * gg};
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
    double z = hallYarboroughZ(Tpr, Ppr);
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
