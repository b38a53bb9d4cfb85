#include "pvt/formation.h"

#include <cmath>

#include "case/units.h"

namespace {

enum class Rock { None, Consolidated, Friable, Unconsolidated, Carbonate };

Rock rockType(std::string_view rock) {
    std::string_view key = rock.substr(0, 3);
    if (key == "Con") {
        return Rock::Consolidated;
    }
    if (key == "Fri") {
        return Rock::Friable;
    }
    if (key == "Unc") {
        return Rock::Unconsolidated;
    }
    if (key == "Car") {
        return Rock::Carbonate;
    }
    return Rock::None;
}

// Yale, Nabor, Russell, Pham and Yousaf (1993): cf = A (sigma - B)^C + D with the effective
// stress sigma = (K1 - K2 + K3) p.
struct YaleCoefficients {
    double K1, K2, K3, A, B, C, D;
};

YaleCoefficients yaleCoefficients(Rock rock) {
    switch (rock) {
        case Rock::Consolidated:
            return {0.85, 0.8, 0.45, -2.399e-5, 300, 0.0623, 4.308e-5};
        case Rock::Friable:
            return {0.9, 0.9, 0.6, 0.0001054, 500, -0.225, -1.103e-5};
        case Rock::Unconsolidated:
            return {0.95, 0.95, 0.75, -2.805e-5, 300, 0.1395, 0.0001183};
        case Rock::Carbonate:
            return {0.85, 0.85, 0.55, -2.399e-5, 300, 0.0623, 4.308e-5};
        case Rock::None:
            break;
    }
    return {0, 0, 0, 0, 0, 0, 0};
}

double newman(double phi, Rock rock) {
    switch (rock) {
        case Rock::Consolidated:
            return units::kPerPsiPerMicrosip * 40 / std::pow(phi, 0.75);
        case Rock::Friable:
            return units::kPerPsiPerMicrosip * std::pow(10.0, -0.0073 * phi + 1.415);
        case Rock::Unconsolidated:
            return units::kPerPsiPerMicrosip * std::pow(10.0, 0.03925 * phi + 0.3405);
        case Rock::Carbonate:
            return units::kPerPsiPerMicrosip * 40 / std::pow(phi, 0.67);
        case Rock::None:
            break;
    }
    return 0;
}

}  // namespace

bool FormationRuleChosen(std::string_view formation, std::string_view rock) {
    if (formation == "Hall" || formation == "Van der Knaap") {
        return true;
    }
    if (formation == "Newman" || formation == "Yale et. al.") {
        return rockType(rock) != Rock::None;
    }
    return false;
}

std::optional<double> FormationCompressibility(double phiPercent, double p,
                                               std::string_view formation, std::string_view rock) {
    if (!FormationRuleChosen(formation, rock)) {
        return 0.0;
    }
    if (!(phiPercent > 0)) {
        return std::nullopt;
    }
    double cf = 0;
    if (formation == "Hall") {
        cf = units::kPerPsiPerMicrosip * 13.392 / std::pow(phiPercent, 0.438);  // Hall (1953)
    } else if (formation == "Van der Knaap") {
        cf = units::kPerPsiPerMicrosip * 100 / std::pow(phiPercent, 1.2);
    } else if (formation == "Newman") {
        cf = newman(phiPercent, rockType(rock));
    } else {
        YaleCoefficients k = yaleCoefficients(rockType(rock));
        double sigma = (k.K1 - k.K2 + k.K3) * p;
        if (sigma - k.B > 0) {
            cf = k.A * std::pow(sigma - k.B, k.C) + k.D;
        }
    }
    if (!std::isfinite(cf)) {
        return std::nullopt;
    }
    return cf;
}

Saturations SaturationsAndTotalCompressibility(const SaturationInputs& in) {
    double swc = in.swcPercent / units::kPercent;
    double Vt = in.Bo + in.Bg * (in.Rsb - in.Rs) / units::kScfPerMcf + in.Bw * in.wor;
    if (Vt == 0) {
        Vt = 1;
    }
    Saturations s;
    if (in.API > 0) {
        s.So = in.Bo * (1 - swc) / Vt;
    }
    s.Sw = in.Bw * in.wor * (1 - swc) / Vt + swc;
    if (in.API <= 0 && in.gg <= 0) {
        s.Sw = 1;
    }
    s.Sg = 1 - s.So - s.Sw;
    s.ct = in.cf + s.So * in.co + s.Sw * in.cw + s.Sg * in.cg;
    return s;
}
