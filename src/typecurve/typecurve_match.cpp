#include "typecurve/typecurve_match.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "case/flow_constants.h"
#include "case/numbers.h"
#include "case/record_counts.h"
#include "case/units.h"

namespace {

using units::kPseudopressureUnit;
using units::kRankineOffset;

std::string line(const char* label, double value, const char* picture, const char* unit = "") {
    return std::string(label) + formatPicture(value, picture) + unit;
}

// The first input of the list that is not positive, as a result line.
std::optional<std::string> firstMissing(const char* what,
                                        std::initializer_list<std::pair<double, const char*>> in) {
    for (const auto& [value, name] : in) {
        if (auto m = missingInput(what, value, name)) {
            return m;
        }
    }
    return std::nullopt;
}

// 0.5 ln(cde2s phi ct h rw^2 1.119 / C), or the line that says why not.
Result<double> skinFromGroup(const CaseRecord& r, double cde2s, double matchC) {
    if (auto m = firstMissing("skin factor", {{r.phi, "the porosity"},
                                              {r.ct, "the total compressibility"},
                                              {r.h, "the net pay"},
                                              {r.rw, "the wellbore radius"},
                                              {matchC, "the storage coefficient of the match"}})) {
        return Result<double>::failure(*m);
    }
    const double arg =
        cde2s * flow::kInverseStorageFactor * r.phi * r.ct * r.h * r.rw * r.rw / matchC;
    if (!positiveFinite(arg)) {
        return Result<double>::failure("No skin factor: CDe2s is not above zero.");
    }
    const double s = 0.5 * std::log(arg);
    if (!std::isfinite(s)) {
        return Result<double>::failure("No skin factor: the match is out of range.");
    }
    return Result<double>::success(s);
}

// Appends the skin line, or the line that says why there is none.
std::optional<double> appendSkin(std::vector<std::string>& lines, const CaseRecord& r, double cde2s,
                                 double matchC) {
    const Result<double> s = skinFromGroup(r, cde2s, matchC);
    if (!s) {
        lines.push_back(s.error());
        return std::nullopt;
    }
    lines.push_back(line("Skin Factor =", s.value(), "##.##"));
    return s.value();
}

void appendOmegaLambda(std::vector<std::string>& lines, double omega, double lambda) {
    lines.push_back(line("Omega =", omega, "#.0E-00"));
    lines.push_back(line("Lambda =", lambda, "#.0E-00"));
}

// Curve i holds thresholds[i - first]: the first threshold test that holds gives the curve.
template <std::size_t N>
int classifyUpTo(double x, const std::array<double, N>& upper, int first) {
    for (std::size_t i = 0; i < N; ++i) {
        if (x <= upper[i]) {
            return first + static_cast<int>(i);
        }
    }
    return first + static_cast<int>(N);
}

}  // namespace

Result<double> dimensionlessStorage(const CaseRecord& r, double matchC) {
    if (auto m = firstMissing("dimensionless storage", {{r.rw, "the wellbore radius"},
                                                        {r.h, "the net pay"},
                                                        {r.ct, "the total compressibility"},
                                                        {r.phi, "the porosity"},
                                                        {matchC, "the storage coefficient"}})) {
        return Result<double>::failure(*m);
    }
    const double cd = flow::kStorageFactor * matchC / (r.rw * r.rw * r.h * r.ct * r.phi);
    if (!positiveFinite(cd)) {
        return Result<double>::failure("No dimensionless storage: the match is out of range.");
    }
    return Result<double>::success(cd);
}

CurveSource folderCurveSource(std::string startDir, std::string programDir) {
    return [startDir = std::move(startDir), programDir = std::move(programDir)](
               TypeCurveFile file, const CurvePointHandler& onPoint) {
        return passTypeCurves(file, startDir, programDir, onPoint);
    };
}

CurveFamily curveFamilyOf(std::int16_t tcFamily) {
    switch (tcFamily) {
        case 2:
            return CurveFamily::DualPorosity;
        case 3:
            return CurveFamily::Fracture;
        default:
            return CurveFamily::SinglePorosity;
    }
}

TypeCurveFile familyFile(CurveFamily family) {
    return typeCurveFileForFamily(static_cast<int>(family));
}

int familyGroupSize(CurveFamily family) {
    return family == CurveFamily::Fracture ? static_cast<int>(kFrcTypeXeXf.size())
                                           : static_cast<int>(kOneTypeCDe2s.size());
}

double dataOrigin(double curveOrigin, double extentMin) {
    if (!std::isfinite(extentMin)) {
        return curveOrigin;
    }
    if (extentMin < curveOrigin || extentMin > 0) {
        return std::floor(extentMin);
    }
    return curveOrigin;
}

void fitTransform(PlotTransform& t, CurveFamily family, const CaseRecord& r) {
    const double xMax = family == CurveFamily::Fracture ? 3 : 4;
    t.tcX0 = family == CurveFamily::Fracture ? -2 : -1;
    t.tcY0 = -1;
    t.dataX0 = dataOrigin(t.tcX0, r.llXMin);
    t.dataY0 = dataOrigin(t.tcY0, r.llYMin);
    t.tcScale = 100.0 / (xMax - t.tcX0);  // five cycles either way
}

MatchPoint matchPointAt(const PlotTransform& t, double x, double y) {
    MatchPoint m;
    m.timeGroup = std::pow(10.0, t.tcX0 + x / t.tcScale);
    m.pD = std::pow(10.0, t.tcY0 + y / t.tcScale);
    m.te = std::pow(10.0, t.dataX0 + (x - t.shiftX) / t.tcScale);
    m.dp = std::pow(10.0, t.dataY0 + (y - t.shiftY) / t.tcScale);
    return m;
}

TypeCurvePick typeCurvePickOf(const CaseRecord& r, CurveFamily family, int curve,
                              const MatchPoint& at) {
    PlotTransform t;
    fitTransform(t, family, r);
    const double x = t.curveX(std::log10(at.timeGroup));
    const double y = t.curveY(std::log10(at.pD));
    TypeCurvePick pick;
    pick.family = static_cast<int>(family);
    pick.shiftX = x - t.tcScale * (std::log10(at.te) - t.dataX0);
    pick.shiftY = y - t.tcScale * (std::log10(at.dp) - t.dataY0);
    pick.curve = curve;
    pick.matchX = x;
    pick.matchY = y;
    return pick;
}

CurveHit hitTest(const CurveSource& source, TypeCurveFile file, const PlotTransform& t, double x,
                 double y) {
    CurveHit hit;
    if (!source || !std::isfinite(x) || !std::isfinite(y)) {
        return hit;
    }
    double nearest = kHitTolerance;
    bool nearestIsDerivative = false;
    const Result<CurvePassSummary> pass = source(file, [&](const CurvePassPoint& p) {
        if (p.index < 2) {
            return;
        }
        const double x1 = t.curveX(p.previous.x);
        const double x2 = t.curveX(p.point.x);
        if (x1 == x2 || !(x1 <= x && x <= x2)) {
            return;
        }
        const double y1 = t.curveY(p.previous.y);
        const double y2 = t.curveY(p.point.y);
        const double slope = (y2 - y1) / (x2 - x1);
        const double distance = std::abs(y1 + (x - x1) * slope - y);
        const bool derivative = file != TypeCurveFile::TwoType && p.curve > p.groupSize;
        // Where a derivative crosses a pressure curve the click is taken for the pressure curve.
        const bool closer = distance < nearest || (distance == nearest && hit.curve &&
                                                   nearestIsDerivative && !derivative);
        if (closer) {
            nearest = distance;
            nearestIsDerivative = derivative;
            hit.curve = derivative ? p.curve - p.groupSize : p.curve;
        }
    });
    if (!pass) {
        hit.error = pass.error();
    }
    return hit;
}

int curveForCDe2s(double cde2s) {
    // The curves step in powers of ten: the boundary between two is their geometric mean.
    int sel = static_cast<int>(kOneTypeCDe2s.size());
    for (int i = sel - 1; i >= 1; --i) {
        const double lo = kOneTypeCDe2s[static_cast<std::size_t>(i - 1)];
        const double hi = kOneTypeCDe2s[static_cast<std::size_t>(i)];
        if (cde2s < std::sqrt(lo * hi)) {
            sel = i;
        }
    }
    return sel;
}

int curveForXeXf(double r) {
    // Geometric means between neighbours; the square without a boundary (the last curve) takes
    // every ratio of 20 and more, as there is no mean with infinity.
    constexpr double kUnboundedFrom = 20;
    const int n = static_cast<int>(kFrcTypeXeXf.size());
    int sel = n;
    if (!(r < kUnboundedFrom)) {
        return sel;
    }
    sel = n - 1;
    for (int i = n - 2; i >= 1; --i) {
        const double lo = kFrcTypeXeXf[static_cast<std::size_t>(i - 1)];
        const double hi = kFrcTypeXeXf[static_cast<std::size_t>(i)];
        if (r < std::sqrt(lo * hi)) {
            sel = i;
        }
    }
    return sel;
}

Result<double> expectedCDe2s(const CaseRecord& r) {
    if (auto m = firstMissing("automatic selection", {{r.Cs, "the storage coefficient Cs"},
                                                      {r.phi, "the porosity"},
                                                      {r.ct, "the total compressibility"},
                                                      {r.h, "the net pay"},
                                                      {r.rw, "the wellbore radius"}})) {
        return Result<double>::failure(*m);
    }
    if (!std::isfinite(r.skinFactor)) {
        return Result<double>::failure("No automatic selection: the skin factor is missing.");
    }
    const double v = std::exp(2 * r.skinFactor) * flow::kRoundedStorageFactor * r.Cs /
                     (r.phi * r.ct * r.h * r.rw * r.rw);
    if (!positiveFinite(v)) {
        return Result<double>::failure("No automatic selection: CDe2s is out of range.");
    }
    return Result<double>::success(v);
}

Result<double> caseXeXf(const CaseRecord& r) {
    if (auto m = firstMissing("automatic selection", {{r.xe, "the drainage half-length xe"},
                                                      {r.xf, "the fracture half-length xf"}})) {
        return Result<double>::failure(*m);
    }
    const double v = r.xe / r.xf;
    if (!positiveFinite(v)) {
        return Result<double>::failure("No automatic selection: xe/xf is out of range.");
    }
    return Result<double>::success(v);
}

double oneTypeCDe2s(int curve) {
    const int n = static_cast<int>(kOneTypeCDe2s.size());
    const int j = curve > n ? curve - n : curve;
    return j >= 1 && j <= n ? kOneTypeCDe2s[static_cast<std::size_t>(j - 1)] : 0;
}

double frcTypeXeXf(int curve) {
    const int n = static_cast<int>(kFrcTypeXeXf.size());
    const int j = curve > n ? curve - n : curve;
    return j >= 1 && j <= n ? kFrcTypeXeXf[static_cast<std::size_t>(j - 1)] : 0;
}

double twoTypeParameter(int curve) {
    const int n = static_cast<int>(kTwoTypeParameter.size());
    return curve >= 1 && curve <= n ? kTwoTypeParameter[static_cast<std::size_t>(curve - 1)] : 0;
}

std::string selectedCurveLine(CurveFamily family, int selCurve, const char* cde2sLabel) {
    if (family == CurveFamily::Fracture) {
        const double v = frcTypeXeXf(selCurve);
        return std::isfinite(v) ? line("xe/xf =", v, "#0.##") : std::string("xe/xf = Infinite");
    }
    return line(cde2sLabel, oneTypeCDe2s(selCurve), "#.0E-00");
}

std::optional<std::string> missingInput(const char* what, double value, const char* name) {
    if (positiveFinite(value)) {
        return std::nullopt;
    }
    const char* why = std::isfinite(value) && value < 0 ? " is below zero." : " is missing.";
    return std::string("No ") + what + ": " + name + why;
}

Result<MatchMobility> matchMobility(const CaseRecord& r, double R) {
    using F = FluidCode;
    const F code = r.fluidCode;
    const bool normalised = r.llRateNormalised == 1;
    const int n = rateCount(r);
    const char* what = "permeability";
    auto fail = [](std::string s) { return Result<MatchMobility>::failure(std::move(s)); };
    if (auto m = missingInput(what, r.h, "the net pay")) {
        return fail(*m);
    }
    if (!positiveFinite(R)) {
        return fail("No permeability: the match point is out of range.");
    }
    MatchMobility out;
    // Oil, or the single fluid held in qOil, Bo, muo; gas and water together have no oil.
    if (code != F::GasWater) {
        const double q = normalised ? 1.0 : std::abs(r.qLast);
        if (!normalised && !positiveFinite(q)) {
            return fail("No permeability: the rate is missing.");
        }
        if (auto m = missingInput(what, r.muo, "the viscosity")) {
            return fail(*m);
        }
        if (code == F::GasPseudopressure) {
            if (!positiveFinite(r.Tres + kRankineOffset)) {
                return fail("No permeability: the reservoir temperature is below absolute zero.");
            }
            out.k = flow::kGasDarcy * q * (r.Tres + kRankineOffset) / r.h * R / kPseudopressureUnit;
        } else {
            if (auto m = missingInput(what, r.Bo, "the formation volume factor")) {
                return fail(*m);
            }
            out.k = flow::kLiquidDarcy * q * r.muo * r.Bo / r.h * R;
        }
        out.total = out.k / r.muo;
    }
    if (code == F::OilWater || code == F::GasWater || code == F::OilGasWater) {
        const double qw = std::abs(r.qWater[static_cast<std::size_t>(n)]);
        if (positiveFinite(qw)) {
            if (auto m = firstMissing("water permeability",
                                      {{r.Bw, "the water FVF"}, {r.muw, "the water viscosity"}})) {
                return fail(*m);
            }
            out.kw = flow::kLiquidDarcy * (normalised ? 1.0 : qw) * r.Bw * r.muw / r.h * R;
            out.total += out.kw / r.muw;
        }
    }
    if (code == F::OilGas || code == F::GasWater || code == F::OilGasWater) {
        const double qgf = std::max(
            0.0, r.qGas[static_cast<std::size_t>(n)] - r.Rs * r.qOil[static_cast<std::size_t>(n)]);
        if (positiveFinite(qgf)) {
            if (auto m = firstMissing("gas permeability",
                                      {{r.Bg, "the gas FVF"}, {r.mug, "the gas viscosity"}})) {
                return fail(*m);
            }
            out.kg = flow::kLiquidDarcy * (normalised ? 1.0 : qgf) * r.Bg * r.mug / r.h * R;
            out.total += out.kg / r.mug;
        }
    }
    if (!positiveFinite(out.total) || !std::isfinite(out.k) || !std::isfinite(out.kw) ||
        !std::isfinite(out.kg)) {
        return fail("No permeability: no phase flows at the last rate.");
    }
    return Result<MatchMobility>::success(out);
}

MatchResults matchPointResults(const CaseRecord& r, CurveFamily family, int selCurve,
                               const MatchPoint& at) {
    MatchResults out;
    if (selCurve < 1 || selCurve > familyGroupSize(family)) {
        out.lines.push_back("Select a type curve first.");
        return out;
    }
    const char* label = family == CurveFamily::DualPorosity ? "CDe2s(frac) =" : "CDe2s =";
    out.lines.push_back(selectedCurveLine(family, selCurve, label));
    if (!positiveFinite(at.timeGroup) || !positiveFinite(at.pD) || !positiveFinite(at.te) ||
        !positiveFinite(at.dp)) {
        out.lines.push_back("No results: the match point is out of range.");
        return out;
    }
    const Result<MatchMobility> mob = matchMobility(r, at.pD / at.dp);
    if (!mob) {
        out.lines.push_back(mob.error());
        return out;
    }
    const MatchMobility& m = mob.value();
    out.mobility = m;
    const FluidCode code = r.fluidCode;
    if (!isMultiphase(code)) {
        out.lines.push_back(line("Permeability =", m.k, "###.##", " md."));
    } else if (code != FluidCode::GasWater) {
        out.lines.push_back(line("Oil Permeability =", m.k, "###.##", " md."));
    }
    if (m.kg > 0) {
        out.lines.push_back(line("Gas Permeability =", m.kg, "###.##", " md."));
    }
    if (m.kw > 0) {
        out.lines.push_back(line("Wtr Permeability =", m.kw, "###.##", " md."));
    }

    const double matchC = flow::kStorageFromTimeMatch * r.h * m.total * at.te / at.timeGroup;
    if (!positiveFinite(matchC)) {
        out.lines.push_back("No storage coefficient: the match is out of range.");
        return out;
    }
    out.matchC = matchC;
    if (family != CurveFamily::Fracture) {
        if (family == CurveFamily::SinglePorosity) {
            out.skin = appendSkin(out.lines, r, oneTypeCDe2s(selCurve), matchC);
        }
        // The storage of the time match; the fracture family's time group holds no storage.
        out.lines.push_back(line("Wellbore Storage =", matchC, "#.##E-00", " bbl/psi."));
        const Result<double> cd = dimensionlessStorage(r, matchC);
        if (cd) {
            out.cd = cd.value();
            out.lines.push_back(line("CD =", cd.value(), "#.##E-00"));
        } else {
            out.lines.push_back(cd.error());
        }
    } else {
        if (auto miss =
                firstMissing("fracture half length",
                             {{r.phi, "the porosity"}, {r.ct, "the total compressibility"}})) {
            out.lines.push_back(*miss);
            return out;
        }
        const double xf =
            std::sqrt(flow::kRoundedTimeFactor * m.total * at.te / (at.timeGroup * r.phi * r.ct));
        if (!positiveFinite(xf)) {
            out.lines.push_back("No fracture half length: the match is out of range.");
            return out;
        }
        out.xf = xf;
        out.lines.push_back(line("Fracture Half Length =", xf, "####.", " ft."));
    }
    return out;
}

int pressureTransitionCurve(double x) {
    static constexpr std::array<double, 11> lower = {1e-1,  5e-2,  5e-3,  1e-5,  1e-8, 5e-12,
                                                     5e-17, 1e-25, 1e-35, 1e-45, 1e-55};
    for (std::size_t i = 0; i < lower.size(); ++i) {
        if (x >= lower[i]) {
            return static_cast<int>(i) + 1;
        }
    }
    return 12;
}

int totalSystemCurve(double x) {
    static constexpr std::array<double, 15> upper = {0.65, 2,    6.5,  55,   550,  5500, 1e5, 1e7,
                                                     1e9,  5e12, 5e17, 1e25, 1e35, 1e45, 1e55};
    return classifyUpTo(x, upper, 1);
}

int fissureTransitionCurve(double x) {
    static constexpr std::array<double, 5> upper = {6.5e-4, 2e-3, 6.5e-3, 2e-2, 6.5e-2};
    return classifyUpTo(x, upper, 13);
}

int totalTransitionCurve(double x) {
    static constexpr std::array<double, 6> upper = {2e-4, 6.5e-4, 2e-3, 6.5e-3, 2e-2, 6.5e-2};
    return classifyUpTo(x, upper, 19);
}

Route1Result dualPorosityRoute1(const CaseRecord& r, double matchC, double selCDe2s, double transA,
                                double transB) {
    Route1Result out;
    const Result<double> cd = dimensionlessStorage(r, matchC);
    if (!cd) {
        out.lines.push_back(cd.error());
        return out;
    }
    if (!std::isfinite(transA) || transA == 0) {
        out.lines.push_back("No omega: the fissure-side transition is missing.");
        return out;
    }
    const double omega = transB / transA;
    const double lambda = (1 - omega) * transB / cd.value();
    if (!std::isfinite(omega) || !std::isfinite(lambda)) {
        out.lines.push_back("No omega: the transitions are out of range.");
        return out;
    }
    out.omega = omega;
    out.lambda = lambda;
    appendOmegaLambda(out.lines, omega, lambda);
    const double cde2sfm = selCDe2s * omega;
    if (!std::isfinite(cde2sfm)) {
        return out;
    }
    out.cde2sfm = cde2sfm;
    out.lines.push_back(line("CDe2sfm =", cde2sfm, "#.0E-00"));
    out.totalSystemCurve = totalSystemCurve(cde2sfm);
    out.skin = appendSkin(out.lines, r, cde2sfm, matchC);
    if (!out.skin) {
        return out;
    }
    const double lamE2s = lambda * std::exp(-2 * *out.skin);
    if (std::isfinite(lamE2s)) {
        out.lamE2s = lamE2s;
        out.lines.push_back(line("Le-2s =", lamE2s, "#.0E-00"));
        out.pressureCurve = pressureTransitionCurve(lamE2s);
    }
    return out;
}

Route2Result dualPorosityRoute2(const CaseRecord& r, double matchC, double selCDe2s, double lamE2s,
                                double cde2sfm) {
    Route2Result out;
    out.lines.push_back(line("CDe2sfm =", cde2sfm, "#.0E-00"));
    out.skin = appendSkin(out.lines, r, cde2sfm, matchC);
    if (!out.skin) {
        return out;
    }
    if (!positiveFinite(selCDe2s)) {
        out.lines.push_back("No omega: select the fissure-system curve first.");
        return out;
    }
    const double omega = cde2sfm / selCDe2s;
    const double lambda = lamE2s * std::exp(2 * *out.skin);
    if (!std::isfinite(omega) || !std::isfinite(lambda)) {
        out.lines.push_back("No omega: the match is out of range.");
        return out;
    }
    out.omega = omega;
    out.lambda = lambda;
    appendOmegaLambda(out.lines, omega, lambda);
    const Result<double> cd = dimensionlessStorage(r, matchC);
    if (omega != 1 && cd) {
        const double a = lambda * cd.value() / (omega * (1 - omega));
        const double b = lambda * cd.value() / (1 - omega);
        if (std::isfinite(a) && std::isfinite(b)) {
            out.transA = a;
            out.transB = b;
        }
    }
    return out;
}
