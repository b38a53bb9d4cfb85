#include "pvt/oil.h"

#include <algorithm>
#include <cmath>

#include "case/units.h"

namespace {

std::optional<double> valueIfFinite(double v) {
    if (std::isfinite(v)) {
        return v;
    }
    return std::nullopt;
}

double pow10(double x) {
    return std::pow(10.0, x);
}

double oilGravity(double API) {
    return 141.5 / (131.5 + API);
}

// Obomanu and Okpobiri work in deg C converted back to deg F, which is T again.
double obomanuTemperature(double TR) {
    double TK = (5.0 / 9.0) * TR;
    return 1.8 * TK - units::kRankineOffset;
}

}  // namespace

std::optional<double> OilBubblePointPressure(int family, double gg, double T, double API,
                                             double Rs) {
    double TR = T + units::kRankineOffset;
    double go = oilGravity(API);
    double Pb = 0;
    switch (family) {
        case kStanding:  // Standing (1947)
            Pb = 18.2 * std::pow(Rs / gg, 1.0 / 1.205) * pow10(0.00091 * T - 0.0125 * API) - 25.48;
            break;
        case kVazquezBeggs: {  // Vazquez and Beggs (1980)
            bool light = API > 30;
            double C1 = light ? 56.18 : 27.62;
            double C2 = light ? 0.84246 : 0.914328;
            double C3 = light ? 10.393 : 11.172;
            Pb = std::pow(C1 * Rs / gg * pow10(-C3 * API / TR), C2);
            break;
        }
        case kGlaso: {  // Glaso (1980)
            double F = std::pow(Rs / gg, 0.816) * std::pow(T, 0.172) * std::pow(API, -0.989);
            double logF = std::log10(F);
            Pb = pow10(1.7669 + 1.7447 * logF - 0.30218 * logF * logF);
            break;
        }
        case kAlMarhoun:  // Al-Marhoun (1988)
            Pb = 0.00538088 * std::pow(Rs, 0.715082) * std::pow(gg, -1.87784) *
                 std::pow(go, 3.1437) * std::pow(TR, 1.32657);
            break;
        case kPetroskyFarshad: {  // Petrosky and Farshad (1993)
            double X = 4.561e-5 * std::pow(T, 1.3911) - 7.916e-4 * std::pow(API, 1.541);
            Pb = 112.727 * (std::pow(Rs, 0.5774) * pow10(X) / std::pow(gg, 0.8439) - 12.34);
            break;
        }
        case kDoklaOsman:  // Dokla and Osman (1992)
            Pb = std::pow(Rs, 0.72405) / (0.000119562 * std::pow(gg, 1.01049) *
                                          std::pow(go, -0.107941) * std::pow(TR, 0.952584));
            break;
        case kFarshad:  // Farshad et al. (1996)
            Pb = std::pow(
                Rs / (0.01936 * std::pow(gg, 0.73495) * pow10(0.000337 * T + 0.01771 * API)),
                0.864);
            break;
        case kObomanuOkpobiri: {  // Obomanu and Okpobiri (1987), metric units inside
            double Rm = Rs / units::kCubicFeetPerBarrel;
            double Tc = obomanuTemperature(TR);
            double X = 0.0308 * std::pow(gg, 2.15) * std::pow(API, 1.27) /
                       (pow10(0.881) * std::pow(Tc, 0.497));
            Pb = std::pow(Rm / X, 1.0787) / units::kKpaPerPsi;
            break;
        }
        case kKartoatmodjoSchmidt: {  // Kartoatmodjo and Schmidt (1994)
            bool light = API > 30;
            double C1 = light ? 0.0315 : 0.05958;
            double C2 = light ? 0.7567 : 0.7972;
            double C4 = light ? 11.2895 : 13.1405;
            double C5 = light ? 0.91433 : 0.9986;
            Pb = std::pow(Rs / (C1 * std::pow(gg, C2) * pow10(C4 * API / TR)), C5);
            break;
        }
        default:
            return std::nullopt;
    }
    return valueIfFinite(Pb);
}

std::optional<double> OilSolutionGor(int family, double gg, double p, double T, double API,
                                     double Pb) {
    double pp = std::min(p, Pb);
    double TR = T + units::kRankineOffset;
    double go = oilGravity(API);
    double Rs = 0;
    switch (family) {
        case kStanding:
            Rs = gg * std::pow((pp + 25.48) / (18.2 * pow10(0.00091 * T - 0.0125 * API)), 1.205);
            break;
        case kVazquezBeggs: {
            bool light = API > 30;
            double C1 = light ? 0.0178 : 0.0362;
            double C2 = light ? 1.187 : 1.0937;
            double C3 = light ? 23.931 : 25.724;
            Rs = C1 * gg * std::pow(pp, C2) * std::exp(C3 * API / TR);
            break;
        }
        case kGlaso: {
            double P = pow10(2.8869 - std::sqrt(14.1811 - 3.3093 * std::log10(pp)));
            Rs = gg * std::pow(std::pow(API, 0.989) / std::pow(T, 0.172) * P, 1.2255);
            break;
        }
        case kAlMarhoun:
            Rs = std::pow(185.843208 * std::pow(gg, 1.87784) * std::pow(go, -3.1437) *
                              std::pow(TR, -1.32657) * pp,
                          1.398441);
            break;
        case kPetroskyFarshad:
            Rs = std::pow(
                (pp / 112.727 + 12.34) * std::pow(gg, 0.8439) *
                    pow10(7.916e-4 * std::pow(API, 1.541) - 4.561e-5 * std::pow(T, 1.3911)),
                1.73184);
            break;
        case kDoklaOsman:
            Rs = std::pow(0.000119562 * pp * std::pow(gg, 1.01049) * std::pow(go, -0.107941) *
                              std::pow(TR, 0.952584),
                          1.3811258);
            break;
        case kFarshad:
            Rs = 0.01936 * std::pow(pp, 1.1574) * std::pow(gg, 0.73495) *
                 pow10(0.000337 * T + 0.01771 * API);
            break;
        case kObomanuOkpobiri: {
            double Tc = obomanuTemperature(TR);
            Rs = units::kCubicFeetPerBarrel * 0.0308 * std::pow(units::kKpaPerPsi * pp, 0.927) *
                 std::pow(gg, 2.15) * std::pow(API, 1.27) / (pow10(0.881) * std::pow(Tc, 0.497));
            break;
        }
        case kKartoatmodjoSchmidt: {
            bool light = API > 30;
            double C1 = light ? 0.0315 : 0.05958;
            double C2 = light ? 0.7567 : 0.7972;
            double C3 = light ? 1.0937 : 1.0014;
            double C4 = light ? 11.2895 : 13.1405;
            Rs = C1 * std::pow(gg, C2) * std::pow(pp, C3) * pow10(C4 * API / TR);
            break;
        }
        default:
            return std::nullopt;
    }
    return valueIfFinite(Rs);
}

std::optional<BubblePoint> OilBubblePoint(int family, double gg, double p, double T, double API,
                                          double bpInput, BubblePointMode mode) {
    BubblePoint r;
    if (mode == BubblePointMode::Gor) {
        r.Rsb = units::kScfPerMcf * bpInput;
        auto Pb = OilBubblePointPressure(family, gg, T, API, r.Rsb);
        if (!Pb) {
            return std::nullopt;
        }
        r.Pb = *Pb;
    } else {
        r.Pb = bpInput;
        auto Rsb = OilSolutionGor(family, gg, r.Pb, T, API, r.Pb);
        if (!Rsb) {
            return std::nullopt;
        }
        r.Rsb = *Rsb;
    }
    auto Rs = OilSolutionGor(family, gg, p, T, API, r.Pb);
    if (!Rs) {
        return std::nullopt;
    }
    r.Rs = *Rs;
    return r;
}

namespace {

std::optional<double> saturatedFvf(int family, double gg, double T, double API, double Rs) {
    double TR = T + units::kRankineOffset;
    double go = oilGravity(API);
    double Bo = 0;
    switch (family) {
        case kStanding: {
            double F = Rs * std::pow(gg / go, 0.5) + 1.25 * T;
            Bo = 0.9759 + 0.00012 * std::pow(F, 1.2);
            break;
        }
        case kVazquezBeggs: {
            bool light = API > 30;
            double C1 = light ? 4.67e-4 : 4.677e-4;
            double C2 = light ? 1.1e-5 : 1.751e-5;
            double C3 = light ? 1.337e-9 : -1.811e-8;
            Bo = 1 + C1 * Rs + (T - 60) * (API / gg) * (C2 + C3 * Rs);
            break;
        }
        case kGlaso: {
            double F = Rs * std::pow(gg / go, 0.526) + 0.968 * T;
            double logF = std::log10(F);
            double A = -6.58511 + 2.91329 * logF - 0.27683 * logF * logF;
            Bo = 1 + pow10(A);
            break;
        }
        case kAlMarhoun: {
            double F = std::pow(Rs, 0.74239) * std::pow(gg, 0.323294) * std::pow(go, -1.20204);
            Bo = 0.497069 + 0.000862963 * TR + 0.00182594 * F + 3.18099e-6 * F * F;
            break;
        }
        case kPetroskyFarshad: {
            double F = std::pow(std::pow(Rs, 0.3738) * std::pow(gg, 0.2914) / std::pow(go, 0.6265) +
                                    0.24626 * std::pow(T, 0.5371),
                                3.0936);
            Bo = 1.0113 + 7.2046e-5 * F;
            break;
        }
        case kDoklaOsman: {
            double F = std::pow(Rs, 0.773572) * std::pow(gg, 0.40402) * std::pow(go, -0.882605);
            Bo = 0.0431935 + 0.00156667 * TR + 0.00139775 * F + 3.80525e-6 * F * F;
            break;
        }
        case kFarshad: {
            double F =
                std::pow(Rs, 0.5956) * std::pow(gg, 0.2369) * std::pow(go, -0.13282) + 0.0976 * T;
            // The last term is log(F^2), not (log F)^2.
            Bo = 1 + pow10(-2.6541 + 0.5516 * std::log10(F) + 0.331 * std::log10(F * F));
            break;
        }
        case kObomanuOkpobiri: {
            double Rm = Rs / units::kCubicFeetPerBarrel;
            double TK = (5.0 / 9.0) * TR;
            if (API > 30) {
                Bo = 0.3321 + 0.000788374 * Rm + 0.002335 * Rm * gg / go + 0.0020855 * TK;
            } else {
                // -459.67 here against -460 elsewhere: the published absolute zero.
                Bo = 1.0232 + 0.0001065 * std::pow(Rm * (gg / go + 1.8 * TK - 459.67), 0.79);
            }
            break;
        }
        case kKartoatmodjoSchmidt: {
            double F = std::pow(Rs, 0.755) * std::pow(gg, 0.25) * std::pow(go, -1.5) + 0.45 * T;
            Bo = 0.98496 + 1e-4 * std::pow(F, 1.5);
            break;
        }
        default:
            return std::nullopt;
    }
    return valueIfFinite(Bo);
}

}  // namespace

std::optional<double> OilCompressibilityAbove(int family, double Rs, double T, double gg,
                                              double API, double p) {
    double co = 0;
    if (family == kPetroskyFarshad) {
        co = 1.705e-7 * std::pow(Rs, 0.69357) * std::pow(gg, 0.1885) * std::pow(API, 0.3272) *
             std::pow(T, 0.6729) * std::pow(p, -0.5906);
    } else {
        co = (-1433 + 5 * Rs + 17.2 * T - 1180 * gg + 12.61 * API) / (100000 * p);
    }
    return valueIfFinite(co);
}

std::optional<OilVolume> OilFvf(int family, double gg, double T, double API, double Rs, double p,
                                double Pb) {
    auto Bo = saturatedFvf(family, gg, T, API, Rs);
    if (!Bo) {
        return std::nullopt;
    }
    OilVolume r;
    r.Bo = *Bo;
    if (p > Pb) {
        auto co = OilCompressibilityAbove(family, Rs, T, gg, API, p);
        if (!co) {
            return std::nullopt;
        }
        r.co = *co;
        r.Bo *= std::exp(-r.co * (p - Pb));
        if (!std::isfinite(r.Bo)) {
            return std::nullopt;
        }
    }
    return r;
}

std::optional<double> OilCompressibilityBelow(double Bo, double Bg, double dp, double Bo1,
                                              double Bo2, double Rs1, double Rs2) {
    double co = (Bg / (units::kScfPerMcf * Bo)) * (Rs2 - Rs1) / dp - (1 / Bo) * (Bo2 - Bo1) / dp;
    return valueIfFinite(co);
}

std::optional<double> OilViscosity(double API, double T, double Rs, double p, double Pb) {
    // Dead oil (Beal), then live oil at Rs (Chew and Connally).
    double a = pow10(0.43 + 8.33 / API);
    double muod = (0.32 + 1.8e7 / std::pow(API, 4.53)) * std::pow(360 / (T + 200), a);
    double A = pow10(2.2e-7 * Rs * Rs - 7.4e-4 * Rs);
    double B = 0.68 / pow10(8.62e-5 * Rs) + 0.25 / pow10(1.1e-3 * Rs) + 0.062 / pow10(3.74e-3 * Rs);
    double muob = A * std::pow(muod, B);
    double muo = muob;
    if (p > Pb) {
        double lnMu = std::log(muob);
        muo = muob + 0.001 * (p - Pb) * std::exp(0.091 * lnMu * lnMu + 0.98 * lnMu - 2.68);
    }
    return valueIfFinite(muo);
}
