#include "skin/skin_components.h"

#include <array>
#include <cmath>

#include "case/numbers.h"
#include "case/units.h"

namespace {

struct GPoint {
    double b;
    double g;
};
// Brons and Marting (1961), pseudo-skin function of the penetrated fraction.
constexpr std::array<GPoint, 5> kGTable{{
    {0.1, 2.337},
    {0.2, 1.862},
    {0.4, 1.569},
    {0.6, 1.621},
    {0.8, 1.995},
}};

struct PhasingRow {
    double angle;  // degrees
    double aTheta;
    double a1;
    double a2;
    double b1;
    double b2;
    double c1;
    double c2;
};
// Karakas and Tariq (1988). aTheta of the 0-degree row is unused: rw' = lp/4 there.
constexpr std::array<PhasingRow, 6> kPhasing{{
    {0, 0.0, -2.091, 0.0453, 5.1313, 1.8672, 0.16, 2.675},
    {45, 0.86, -1.788, 0.2398, 1.1915, 1.6392, 4.6e-5, 8.791},
    {60, 0.813, -1.898, 0.1023, 1.3654, 1.649, 3.0e-4, 7.509},
    {90, 0.726, -1.905, 0.1038, 1.5674, 1.6935, 1.9e-3, 6.155},
    {120, 0.648, -2.018, 0.0634, 1.6136, 1.777, 6.6e-3, 5.32},
    {180, 0.5, -2.025, 0.0943, 3.0373, 1.8115, 2.6e-2, 4.532},
}};

constexpr const char* kComponentPicture = "#0.##";
constexpr const char* kActualPicture = "##.##";

bool validOption(int option) {
    return option >= 1 && option <= static_cast<int>(kPhasing.size());
}

// Keeps -0 off the screen.
double tidy(double v) {
    return v + 0.0;
}

Result<double> checkedValue(double v) {
    if (!std::isfinite(v)) {
        return Result<double>::failure("the inputs are out of range");
    }
    return Result<double>::success(tidy(v));
}

std::string missing(const char* what) {
    return std::string("enter a ") + what + " above 0";
}

std::string resultLine(const char* label, double value, const char* picture) {
    return label + formatPicture(value, picture);
}

}  // namespace

double phasingAngle(int option) {
    return validOption(option) ? kPhasing[option - 1].angle : 0.0;
}

bool inGTableRange(double b) {
    return b >= kGTable.front().b && b <= kGTable.back().b;
}

double bronsMartingG(double b) {
    if (b <= kGTable.front().b) {
        return kGTable.front().g;
    }
    // Each interval holds its lower end, so b = 0.2 reads 1.862 exactly.
    for (std::size_t i = 0; i + 1 < kGTable.size(); ++i) {
        const GPoint lo = kGTable[i];
        const GPoint hi = kGTable[i + 1];
        if (b < hi.b) {
            return lo.g + (hi.g - lo.g) * (b - lo.b) / (hi.b - lo.b);
        }
    }
    return kGTable.back().g;
}

Result<double> slantHoleSkin(double thetaDegrees, double R, double htFeet, double rwInches) {
    if (!(rwInches > 0)) {
        return Result<double>::failure(missing("wellbore radius"));
    }
    if (!(R > 0)) {
        return Result<double>::failure(missing("permeability ratio"));
    }
    if (!(thetaDegrees >= 0 && thetaDegrees <= 90)) {
        return Result<double>::failure("enter a wellbore angle from 0 to 90 degrees");
    }
    if (!(htFeet > 0)) {
        return Result<double>::failure(missing("net pay"));
    }
    const double K = 1.0 / R;
    const double degree = units::kSlantPi / 180.0;
    const double thetaPrime = std::atan(std::tan(thetaDegrees * degree) / std::sqrt(K)) / degree;
    const double hD = (units::kInchesPerFoot * htFeet / rwInches) * std::sqrt(K);
    const double s = -std::pow(thetaPrime / 41.0, 2.06) -
                     std::pow(thetaPrime / 56.0, 1.865) * std::log10(hD / 100.0);
    return checkedValue(s);
}

Result<double> bronsMartingSkin(double b, double hFeet, double rwInches, double R) {
    if (!(rwInches > 0)) {
        return Result<double>::failure(missing("wellbore radius"));
    }
    if (!(R > 0)) {
        return Result<double>::failure(missing("permeability ratio"));
    }
    if (!(hFeet > 0)) {
        return Result<double>::failure(missing("net pay"));
    }
    if (!inGTableRange(b)) {
        return Result<double>::failure("the open fraction is outside 0.1 to 0.8");
    }
    const double K = 1.0 / R;
    const double s =
        ((1.0 - b) / b) *
        (std::log((units::kInchesPerFoot * hFeet / rwInches) * std::sqrt(K)) - bronsMartingG(b));
    return checkedValue(s);
}

Result<double> partialPenetrationSkin(double hp, double ht, double rwInches, double R) {
    if (!(ht > 0)) {
        return Result<double>::failure(missing("net pay"));
    }
    return bronsMartingSkin(hp / ht, ht, rwInches, R);
}

Result<double> partialCompletionSkin(double hc, double ht, double rwInches, double R) {
    if (!(ht > 0)) {
        return Result<double>::failure(missing("net pay"));
    }
    return bronsMartingSkin(hc / ht, ht / 2.0, rwInches, R);
}

Result<PerforationSkin> perforationSkin(int phasingOption, double rwInches, double lp, double rp,
                                        double n, double R) {
    using Out = Result<PerforationSkin>;
    if (!(rwInches > 0)) {
        return Out::failure(missing("wellbore radius"));
    }
    if (!(R > 0)) {
        return Out::failure(missing("permeability ratio"));
    }
    if (!(lp > 0)) {
        return Out::failure(missing("perforation length"));
    }
    if (!(rp > 0)) {
        return Out::failure(missing("perforation radius"));
    }
    if (!(n > 0)) {
        return Out::failure(missing("perforation density"));
    }
    if (!validOption(phasingOption)) {
        return Out::failure("choose a phasing angle");
    }
    const PhasingRow& row = kPhasing[phasingOption - 1];
    const double K = 1.0 / R;
    const double h = units::kInchesPerFoot / n;  // perforation spacing, in.
    const double rwEffective = row.angle == 0 ? lp / 4.0 : row.aTheta * (rwInches + lp);
    const double rwD = rwInches / (rwInches + lp);
    const double hD = (h / lp) * std::sqrt(K);
    const double rpD = (rp / (2.0 * h)) * (1.0 + std::sqrt(R));
    const double a = row.a1 * std::log10(rpD) + row.a2;
    const double b = row.b1 * rpD + row.b2;

    PerforationSkin s;
    s.horizontal = tidy(std::log(rwInches / rwEffective));
    s.wellbore = tidy(row.c1 * std::exp(row.c2 * rwD));
    s.vertical = tidy(std::pow(10.0, a) * std::pow(hD, b - 1.0) * std::pow(rpD, b));
    if (!std::isfinite(s.horizontal) || !std::isfinite(s.wellbore) || !std::isfinite(s.vertical) ||
        !std::isfinite(s.total())) {
        return Out::failure("the inputs are out of range");
    }
    return Out::success(s);
}

SkinReport evaluateSkins(const SkinInputs& in) {
    SkinReport r;
    const double st = std::isfinite(in.st) ? in.st : 0.0;
    r.lines.push_back(resultLine("Total Skin Factor =", st, kComponentPicture));

    if (in.slantHole) {
        const auto s = slantHoleSkin(in.theta, in.R, in.ht, in.rw);
        if (s) {
            r.slant = s.value();
            r.lines.push_back(resultLine("Slant Hole Skin Factor =", r.slant, kComponentPicture));
        } else {
            r.lines.push_back("Slant Hole: " + s.error());
        }
    }

    // Outside the G table the partial skins are left out without a word, as a fraction the
    // correlation does not cover; a missing input is reported.
    if (in.partialPenetration) {
        const bool covered = !(in.ht > 0) || inGTableRange(in.hp / in.ht);
        if (covered) {
            const auto s = partialPenetrationSkin(in.hp, in.ht, in.rw, in.R);
            if (s) {
                r.penetration = s.value();
                r.lines.push_back(resultLine("Partial Penetration Skin Factor =", r.penetration,
                                             kComponentPicture));
            } else {
                r.lines.push_back("Partial Penetration: " + s.error());
            }
        }
    }

    if (in.partialCompletion) {
        const bool covered = !(in.ht > 0) || inGTableRange(in.hc / in.ht);
        if (covered) {
            const auto s = partialCompletionSkin(in.hc, in.ht, in.rw, in.R);
            if (s) {
                r.completion = s.value();
                r.lines.push_back(resultLine("Partial Completion Skin Factor =", r.completion,
                                             kComponentPicture));
            } else {
                r.lines.push_back("Partial Completion: " + s.error());
            }
        }
    }

    if (in.perforated) {
        const auto s = perforationSkin(in.phasingOption, in.rw, in.lp, in.rp, in.n, in.R);
        if (s) {
            r.perforation = s.value();
            r.lines.push_back(
                resultLine("Perforation Skin Factor =", r.perforation.total(), kComponentPicture));
            r.lines.push_back("   Components:");
            r.lines.push_back(resultLine("    Horizontal Skin Factor =", r.perforation.horizontal,
                                         kComponentPicture));
            r.lines.push_back(resultLine("    Wellbore Skin Factor =", r.perforation.wellbore,
                                         kComponentPicture));
            r.lines.push_back(resultLine("    Vertical Skin Factor =", r.perforation.vertical,
                                         kComponentPicture));
        } else {
            r.lines.push_back("Perforation: " + s.error());
        }
    }

    r.actual = tidy(st - r.perforation.total() - r.penetration - r.completion - r.slant);
    r.lines.push_back(resultLine("Actual Skin Factor =", r.actual, kActualPicture));
    return r;
}
