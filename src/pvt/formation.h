#pragma once

#include <optional>
#include <string_view>

// Pore-volume (formation) compressibility, 1/psi, from the porosity in percent and the pressure
// in psia, by the rule named exactly as the selection list names it ("Hall", "Van der Knaap",
// "Newman", "Yale et. al.") and the rock type named by the first three characters of its
// list entry ("Con", "Fri", "Unc", "Car").
//
// Returns 0 where no rule applies: no or another rule, Newman or Yale without a rock type,
// Yale at a stress at or below its threshold. Returns std::nullopt when a rule that needs the
// porosity gets a porosity of 0 or below (the caller asks for one).
std::optional<double> FormationCompressibility(double phiPercent, double p,
                                               std::string_view formation, std::string_view rock);

// True when the rule and rock type give a value, so that they need a porosity.
bool FormationRuleChosen(std::string_view formation, std::string_view rock);

// Quantities not computed (oil or gas absent) are passed as 0.
struct SaturationInputs {
    double API = 0;
    double gg = 0;
    double Bo = 0;   // RVB/STB
    double co = 0;   // 1/psi
    double Rsb = 0;  // scf/STB
    double Rs = 0;   // scf/STB
    double Bg = 0;   // RVB/MCF
    double cg = 0;
    double Bw = 0;  // RVB/STB
    double cw = 0;
    double cf = 0;
    double swcPercent = 0;  // connate water, percent
    double wor = 0;         // STB/STB
};

struct Saturations {
    double So = 0;
    double Sg = 0;
    double Sw = 0;
    double ct = 0;  // 1/psi
};

// Phase saturations from the reservoir volumes per stock-tank barrel of oil, and the total
// compressibility they weight.
Saturations SaturationsAndTotalCompressibility(const SaturationInputs& in);
