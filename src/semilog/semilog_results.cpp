#include "semilog/semilog_results.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "case/flow_constants.h"
#include "case/numbers.h"
#include "case/record_counts.h"
#include "case/units.h"
#include "kernels/gas.h"

namespace {

// The constants of radial flow are in case/flow_constants.h; the ratio of its two Darcy units,
// 1422 / 141.2, turns q B mu of a liquid relation into q T of its m(p) form.
using units::kPseudopressureUnit;
using units::kRankineOffset;

// The fracture conductivity from the end of bilinear flow (Cinco-Ley and Samaniego), and the
// least conductivity whose half-length the linear-flow line gives.
constexpr double kFcdFactor = 194.9;
constexpr double kMinFcdForHalfLength = 3;

// The semilog correction of a fracture in a closed square by the half-length ratio xf / xe.
constexpr double kFirstFactor = 0.6;
constexpr int kFactorSteps = 20;
constexpr double kFactorTolerance = 0.005;
constexpr double kFactorExponent = -1.3845;
constexpr double kFactorRatioBreak = 0.62;
constexpr double kLongFractureFactor = 0.3186;

// Beginning and end of the semilog straight line of a buildup: 18.9 phi ct re^2 / lambda hours,
// and twenty times that.
constexpr double kLineStartFactor = 18.9;
constexpr double kLineEndRatio = 20;
constexpr Rgb kLineMarkerColour{255, 0, 0};

// Dimensionless time on the drainage area, 0.000264 lambda t / (phi ct A); pseudo-steady state
// starts at tDA 0.1.
constexpr double kPssAreaTime = 0.1;
// Dietz: the circle's shape factor.
constexpr double kCircleShapeFactor = 31.62;

// The MBH dimensionless pressure of a centred well in a square, as fits in L = log10(tDA).
double mbhBuildup(double tDA, double L) {
    if (tDA > 0.11) {
        return 3.477514 + 2.304144 * L;
    }
    if (tDA >= 0.01) {
        return 5.870553 + L * (7.516584 + L * (3.351904 + L * 0.5166537));
    }
    return 0;
}
double mbhFalloff(double tDA, double L) {
    if (tDA >= 0.03 && tDA <= 5) {
        return 1.988029 + L * (2.107867 + L * (0.2494701 - L * 0.1831123));
    }
    if (tDA > 5 && tDA <= 10000) {
        return 1.891472 + 2.316194 * L;
    }
    return 0;
}

// The table that turns m(p) back into pressure.
constexpr int kTableRows = 50;
constexpr double kTableStep = 50;  // psi

struct Input {
    double value;
    const char* name;
};

// The first input that is not a positive number, said plainly ("net pay is 0").
std::optional<std::string> unusable(std::initializer_list<Input> inputs) {
    for (const Input& in : inputs) {
        if (positiveFinite(in.value)) {
            continue;
        }
        if (std::isfinite(in.value) && in.value < 0) {
            return std::string(in.name) + " is below 0";
        }
        return std::string(in.name) + " is 0";
    }
    return std::nullopt;
}

// A computed value: the value, or why there is none.
struct Value {
    std::optional<double> v;
    std::string why;
    static Value of(double x) {
        if (!std::isfinite(x)) {
            return none("the inputs give no finite value");
        }
        return {x, {}};
    }
    static Value none(std::string why) { return {std::nullopt, std::move(why)}; }
    explicit operator bool() const { return v.has_value(); }
    double operator*() const { return *v; }
};

class Analysis {
  public:
    Analysis(const CaseRecord& r, const SemilogLine& line, const FractureLines& fracture)
        : r_(r), line_(line), fr_(fracture) {}

    SemilogResults run();

  private:
    void write(const char* label, const Value& value, const char* picture, const char* unit);
    void write(const char* label, double value, const char* picture, const char* unit) {
        write(label, Value::of(value), picture, unit);
    }
    void explain(const char* label, const std::string& why) {
        out_.lines.push_back(std::string(label) + ": " + why);
    }

    bool gas() const { return isGasPseudopressure(r_.fluidCode); }
    bool shutIn() const { return r_.shutIn == 1; }
    bool injection() const { return r_.injection == 1; }
    bool superposition() const { return r_.semiMode == 2; }
    // A flowing test whose semilog plot shows the pressure itself: one rate period (no rate
    // history counts as one).
    bool singleRateFlowing() const { return !shutIn() && !superposition() && r_.nRate <= 1; }
    double startLevel() const { return gas() ? r_.mpInit : r_.pInit; }
    // A flowing test plotted against rate-normalised pressure: the slope is per unit rate. The
    // semilog plot of a multirate drawdown shows the log-log pressure change, which is per unit
    // rate only when the multirate method made it (not after its fallback).
    bool rateNormalised() const {
        return !shutIn() && (superposition() || (r_.nRate > 1 && r_.llRateNormalised == 1));
    }

    // q B of the fracture relations and the factor that turns the ordinate into psi (or psi^2/cp).
    struct FlowTerms {
        double qB = 0;
        double unit = 1;
        std::string why;
    };
    FlowTerms flowTerms() const;

    void linearFlow();
    void permeabilities();
    void mobility();
    void bilinearFlow();
    void permeabilityLines();
    void lineMarkers();
    void pressureAtOneHour();
    void skin();
    void fractureSkin();
    void shutInAverages();
    void flowingEfficiency();
    void lineValues();
    Value toPressure(double m) const;
    void efficiency(const Value& drop);

    const CaseRecord& r_;
    const SemilogLine& line_;
    const FractureLines& fr_;
    SemilogResults out_;

    double ms_ = 0;  // signed slope
    double m_ = 0;   // its size
    double p0_ = 0;
    double F_ = 1;
    bool linearRan_ = false;
    Value perm_, kw_, kg_, lam_, dp1_, skin_;
    double dpi_ = 0;
};

void Analysis::write(const char* label, const Value& value, const char* picture, const char* unit) {
    if (!value) {
        explain(label, value.why);
        return;
    }
    out_.lines.push_back(std::string(label) + " =" + formatPicture(*value, picture) + unit);
}

Analysis::FlowTerms Analysis::flowTerms() const {
    const double q = std::abs(r_.qLast);
    if (!gas()) {
        if (auto why = unusable({{q, "rate"}, {r_.Bo, "formation volume factor"}})) {
            return {0, 1, *why};
        }
        return {q * r_.Bo, 1, {}};
    }
    const double T = r_.Tres + kRankineOffset;
    if (auto why = unusable(
            {{q, "rate"}, {r_.Tres, "reservoir temperature"}, {r_.muo, "gas viscosity"}})) {
        return {0, 1, *why};
    }
    return {flow::kGasDarcy / flow::kLiquidDarcy * q * T / r_.muo, kPseudopressureUnit, {}};
}

SemilogResults Analysis::run() {
    const SemilogScale& scale = line_.scale;
    const auto slope = scale.usable()
                           ? lineSlope(line_.start, line_.end, scale.xScale, scale.yScale)
                           : std::nullopt;
    // xe: half the side of the square of the drainage area, or the Cartesian drainage radius.
    out_.xe = positiveFinite(r_.area) ? 0.5 * std::sqrt(r_.area) : 0;
    if (positiveFinite(r_.reCart)) {
        out_.xe = r_.reCart;
    }
    if (!slope || *slope == 0) {
        explain("Semilog Line", !scale.usable() ? "the plot has no scale"
                                : !slope        ? "vertical, no slope; pick it again"
                                                : "flat, no slope; pick it again");
        if (positiveFinite(r_.reCart)) {
            write("Drainage radius", r_.reCart, "####.", " ft.");
        }
        return out_;
    }
    ms_ = *slope;
    m_ = std::abs(ms_);
    p0_ = scale.ordinateOf(line_.end.y) - ms_ * scale.timeValueOf(line_.end.x);
    out_.slope = ms_;
    out_.intercept = p0_;

    linearFlow();
    permeabilities();
    mobility();
    bilinearFlow();
    if (positiveFinite(r_.reCart)) {
        write("Drainage radius", r_.reCart, "####.", " ft.");
    }
    permeabilityLines();
    lineMarkers();
    pressureAtOneHour();
    skin();
    fractureSkin();
    if (shutIn()) {
        shutInAverages();
    } else if (singleRateFlowing()) {
        flowingEfficiency();
    }
    lineValues();

    out_.fractureFactor = F_;
    out_.perm = perm_.v;
    out_.kWater = kw_.v;
    out_.kGas = kg_.v;
    out_.mobility = lam_.v;
    out_.skinFactor = skin_.v;
    out_.typeCurveMatching = perm_ && *perm_ > 0;
    return out_;
}

void Analysis::linearFlow() {
    if (!(fr_.linSlope > 0)) {
        return;
    }
    const char* label = "Fracture Half-Length";
    if (!(out_.xe > 0)) {
        explain(label, "drainage area is 0");
        return;
    }
    linearRan_ = true;
    const FlowTerms terms = flowTerms();
    std::optional<std::string> why =
        terms.why.empty()
            ? unusable({{r_.phi, "porosity"}, {r_.ct, "total compressibility"}, {r_.h, "net pay"}})
            : std::optional<std::string>(terms.why);
    if (why) {
        explain(label, *why);
        return;
    }
    const double u = terms.unit;
    auto xfOf = [&](double F) {
        return flow::kLinearFlowFactor / (fr_.linSlope * u) *
               std::sqrt(m_ * u * terms.qB / (r_.phi * r_.ct * r_.h * F));
    };
    double F = 1;
    if (shutIn()) {
        F = kFirstFactor;
        for (int step = 0; step < kFactorSteps; ++step) {
            const double ratio = xfOf(F) / out_.xe;
            double next = 0;
            if (ratio > 0 && ratio <= kFactorRatioBreak) {
                next = std::exp(kFactorExponent * ratio);
            } else if (ratio > kFactorRatioBreak && ratio <= 1) {
                next = kLongFractureFactor;
            } else {
                explain(label, "xf/xe of " + formatPicture(ratio, "##.##") +
                                   " is beyond 1, no fracture factor");
                return;
            }
            const bool settled = std::abs(F - next) < kFactorTolerance;
            F = next;
            out_.factorSteps = step + 1;
            if (settled) {
                break;
            }
        }
    }
    const Value xf = Value::of(xfOf(F));
    write(label, xf, "####.", " ft.");
    if (xf) {
        F_ = F;
        out_.xf = *xf;
        out_.fractureFamily = true;
    }
}

void Analysis::permeabilities() {
    const int n = rateCount(r_);
    // 162.6 q mu B F / (m h), or why not.
    auto phase = [&](double q, double mu, double B, const char* muName,
                     const char* bName) -> Value {
        if (auto why = unusable({{mu, muName}, {B, bName}})) {
            return Value::none(*why);
        }
        return Value::of(flow::kSemilogFactor * std::abs(q) * mu * B * F_ / (m_ * r_.h));
    };
    if (auto why = unusable({{r_.h, "net pay"}})) {
        perm_ = Value::none(*why);
        return;
    }
    const FluidCode code = r_.fluidCode;
    if (gas()) {
        if (auto w = unusable({{std::abs(r_.qLast), "rate"}, {r_.Tres, "reservoir temperature"}})) {
            perm_ = Value::none(*w);
        } else {
            perm_ = Value::of(flow::kGasSemilogFactor * std::abs(r_.qLast) *
                              (r_.Tres + kRankineOffset) * F_ / (m_ * r_.h) / kPseudopressureUnit);
        }
    } else if (isSinglePhase(code)) {
        perm_ = r_.qLast == 0
                    ? Value::none("rate is 0")
                    : phase(r_.qLast, r_.muo, r_.Bo, "viscosity", "formation volume factor");
    } else {
        // Multiphase: a phase without a rate has no permeability, which is no fault.
        perm_ = r_.qLast == 0 ? Value::of(0)
                              : phase(r_.qLast, r_.muo, r_.Bo, "oil viscosity", "oil FVF");
    }
    if (isMultiphase(code) && hasWater(code) && r_.qWater[n] != 0) {
        kw_ = phase(r_.qWater[n], r_.muw, r_.Bw, "water viscosity", "water FVF");
    }
    double qGas = 0;
    if (code == FluidCode::GasWater) {
        qGas = r_.qGas[n];
    } else if (hasOil(code) && hasGas(code)) {
        qGas = r_.qGas[n] - r_.qOil[n] * r_.Rs;  // free gas
        if (!(qGas > 0)) {
            qGas = 0;
        }
    }
    if (qGas != 0) {
        kg_ = phase(qGas, r_.mug, r_.Bg, "gas viscosity", "gas FVF");
    }

    if (!rateNormalised()) {
        return;
    }
    auto divide = [](Value& k, double q) {
        if (k && q != 0) {
            k = Value::of(*k / std::abs(q));
        }
    };
    divide(perm_, r_.qLast);
    divide(kw_, r_.qWater[n]);
    divide(kg_, qGas);
}

void Analysis::mobility() {
    if (!perm_) {
        lam_ = Value::none("no permeability");
        return;
    }
    double lam = 0;
    if (*perm_ > 0) {
        if (auto why = unusable({{r_.muo, gas()                        ? "gas viscosity"
                                          : isMultiphase(r_.fluidCode) ? "oil viscosity"
                                                                       : "viscosity"}})) {
            lam_ = Value::none(*why);
            return;
        }
        lam += *perm_ / r_.muo;
    }
    if (kw_ && *kw_ > 0) {
        lam += *kw_ / r_.muw;
    }
    if (kg_ && *kg_ > 0) {
        lam += *kg_ / r_.mug;
    }
    lam_ = positiveFinite(lam) ? Value::of(lam) : Value::none("no permeability");
}

void Analysis::bilinearFlow() {
    if (!(fr_.bilSlope > 0)) {
        return;
    }
    const FlowTerms terms = flowTerms();
    std::optional<std::string> why;
    if (!terms.why.empty()) {
        why = terms.why;
    } else if (!lam_) {
        why = lam_.why;
    } else {
        why = unusable({{r_.h, "net pay"},
                        {r_.phi, "porosity"},
                        {r_.ct, "total compressibility"},
                        {r_.muo, gas() ? "gas viscosity" : "viscosity"}});
    }
    if (why) {
        explain("Fracture Capacity", *why);
        return;
    }
    const double u = terms.unit;
    const double lam = *lam_;
    // The published relation dp = 44.1 q B mu / (h sqrt(kf w) (phi mu ct k)^0.25) t^0.25 with
    // lambda = k / mu.
    const double root = flow::kBilinearFlowFactor * terms.qB /
                        (fr_.bilSlope * u * r_.h * std::pow(r_.phi * r_.ct * lam, 0.25));
    const Value kfw = Value::of(r_.muo * root * root);
    write("Fracture Capacity", kfw, "####.", " md-ft.");
    if (!kfw) {
        return;
    }
    const char* label = "Bilinear Frac Half-Length";
    if (!(fr_.bilDpEnd > 0)) {
        explain(label, "pressure change at the line's end is 0");
        return;
    }
    const double fcd = kFcdFactor * terms.qB / (lam * r_.h * fr_.bilDpEnd * u);
    if (!(fcd >= kMinFcdForHalfLength) || !std::isfinite(fcd)) {
        return;
    }
    if (!perm_ || !(*perm_ > 0)) {
        explain(label, "no permeability");
        return;
    }
    write(label, *kfw / (*perm_ * fcd), "####.", " ft.");
}

void Analysis::permeabilityLines() {
    if (!isMultiphase(r_.fluidCode)) {
        write("Permeability", perm_, "###.##", " md.");
        return;
    }
    const std::pair<const char*, const Value*> phases[] = {
        {"Oil Permeability", &perm_}, {"Gas Permeability", &kg_}, {"Water Permeability", &kw_}};
    for (const auto& [label, k] : phases) {
        if (!*k && !k->why.empty()) {
            explain(label, k->why);
        } else if (*k && **k > 0) {
            write(label, **k, "###.##", " md.");
        }
    }
}

void Analysis::lineMarkers() {
    if (!shutIn() || injection() || !positiveFinite(r_.re) || !lam_ || !positiveFinite(r_.phi) ||
        !positiveFinite(r_.ct)) {
        return;
    }
    const double ta = kLineStartFactor * r_.phi * r_.ct * r_.re * r_.re / *lam_;
    auto plotX = [&](double dt) -> std::optional<double> {
        return positiveFinite(dt) ? semilogPlotX(r_, line_.scale, dt) : std::nullopt;
    };
    out_.startMarkerX = plotX(ta);
    out_.endMarkerX = plotX(kLineEndRatio * ta);
}

void Analysis::pressureAtOneHour() {
    const double start = startLevel();
    if (shutIn()) {
        const auto L1 = semilogTimeValue(r_, 1.0);
        if (!L1 || !std::isfinite(*L1)) {
            dp1_ = Value::none("no semilog time at one hour");
            return;
        }
        const double p1 = ms_ * *L1 + p0_;
        out_.p1 = p1;
        dp1_ = Value::of(injection() ? start - p1 : p1 - start);
        dpi_ = injection() ? start - fr_.linIntercept : fr_.linIntercept - start;
    } else if (singleRateFlowing()) {
        const double p1 = p0_;
        out_.p1 = p1;
        dp1_ = Value::of(injection() ? p1 - start : start - p1);
        dpi_ = injection() ? fr_.linIntercept - start : start - fr_.linIntercept;
    }
}

void Analysis::skin() {
    const char* label = "Skin Factor";
    std::optional<std::string> why;
    if (!lam_) {
        why = lam_.why;
    } else {
        why = unusable(
            {{r_.phi, "porosity"}, {r_.ct, "total compressibility"}, {r_.rw, "wellbore radius"}});
    }
    if (!why && shutIn() && !positiveFinite(r_.tp)) {
        why = "producing time is 0";
    }
    if (!why && (shutIn() || singleRateFlowing()) && !dp1_) {
        why = dp1_.why;
    }
    if (why) {
        skin_ = Value::none(*why);
        explain(label, *why);
        return;
    }
    const double D = std::log10(*lam_ / (r_.phi * r_.ct * r_.rw * r_.rw));
    double s = 0;
    if (!shutIn() && !singleRateFlowing()) {
        s = flow::kSkinFactor * (p0_ / m_ - D + flow::kSkinConstant);
    } else if (!shutIn()) {
        s = flow::kSkinFactor * (*dp1_ * F_ / m_ - D + flow::kSkinConstant);
    } else {
        s = flow::kSkinFactor *
            (*dp1_ * F_ / m_ - D + flow::kSkinConstant + std::log10((r_.tp + 1) / r_.tp));
    }
    skin_ = Value::of(s);
    write(label, skin_, "##.##", "");
}

void Analysis::fractureSkin() {
    if (!linearRan_) {
        return;
    }
    const char* label = "Fracture Skin";
    if (!out_.xf) {
        explain(label, "no fracture half-length");
        return;
    }
    if (!skin_) {
        explain(label, "no skin factor");
        return;
    }
    const FlowTerms terms = flowTerms();
    write(label, *skin_ - flow::kFractureSkinFactor * *lam_ * r_.h * dpi_ * terms.unit / terms.qB,
          "##.##", "");
}

Value Analysis::toPressure(double m) const {
    if (const auto p = pressureFromPseudopressure(r_, m)) {
        return Value::of(*p);
    }
    return Value::none("no pressure for that m(p) (gas properties or last test point)");
}

// Flow efficiency from the pressure drop the skin is measured against.
void Analysis::efficiency(const Value& drop) {
    const char* label = "Flow Efficiency";
    if (!drop) {
        explain(label, drop.why);
    } else if (!skin_) {
        explain(label, "no skin factor");
    } else if (*drop == 0) {
        explain(label, "no pressure drop (average equals start pressure)");
    } else {
        const Value e = Value::of((*drop - flow::kSkinDrop * m_ * *skin_) / *drop);
        out_.flowEfficiency = e.v;
        write(label, e ? Value::of(100 * *e) : e, "###.##", "%");
    }
}

void Analysis::shutInAverages() {
    const double start = startLevel();
    if (!positiveFinite(r_.re)) {
        if (!injection()) {
            efficiency(Value::of(p0_ - start));
        }
        return;
    }
    const char* mbhLabel = "MBH Avg. Pressure";
    std::optional<std::string> why;
    if (!lam_) {
        why = lam_.why;
    } else {
        why = unusable({{r_.tp, "producing time"},
                        {r_.phi, "porosity"},
                        {r_.ct, "total compressibility"},
                        {r_.area, "drainage area"}});
    }
    Value drop = Value::none("no average pressure");
    if (why) {
        explain(mbhLabel, *why);
    } else {
        const double tDA = flow::kRoundedTimeFactor * *lam_ * r_.tp / (r_.phi * r_.ct * r_.area);
        const double L = std::log10(tDA);
        // In the analysed unit: psia, or m(p) for gas.
        const double mbar = injection() ? p0_ + flow::kLog10e * m_ * mbhFalloff(tDA, L)
                                        : p0_ - flow::kLog10e * m_ * mbhBuildup(tDA, L);
        const Value pbar = gas() ? toPressure(mbar) : Value::of(mbar);
        write(mbhLabel, pbar, "####.", "");
        if (pbar) {
            out_.mbhPressure = *pbar;
        }
        drop = Value::of(injection() ? start - mbar : mbar - start);
    }
    if (!injection() && lam_ && positiveFinite(r_.phi) && positiveFinite(r_.ct) &&
        positiveFinite(r_.area)) {
        const double tPss = flow::kPssTimeFactor * r_.phi * r_.ct * r_.area * kPssAreaTime / *lam_;
        if (r_.tp > tPss) {
            const char* label = "Dietz Avg. Pressure";
            if (auto w = unusable({{r_.rw, "wellbore radius"}})) {
                explain(label, *w);
            } else if (!skin_) {
                explain(label, "no skin factor");
            } else {
                const double level =
                    start + m_ * (std::log10(r_.area / (kCircleShapeFactor * r_.rw * r_.rw)) +
                                  flow::kDietzSkin * *skin_ + flow::kDietzConstant);
                const Value pdz = gas() ? toPressure(level) : Value::of(level);
                write(label, pdz, "####.", "");
                out_.dietzPressure = pdz.v;
            }
        }
    }
    efficiency(drop);
}

void Analysis::flowingEfficiency() {
    const double start = startLevel();
    double pw = r_.pPss;
    const int n = testPointCount(r_);
    if (pw == 0 && n > 0) {
        pw = gas() ? r_.mpTest[n] : r_.pTest[n];
    }
    efficiency(Value::of(injection() ? pw - start : start - pw));
}

// What an engineer writes down beside the results: the slope, the extrapolated pressure of a
// shut-in test, the line's pressure at one hour and the pressure drop due to skin, in the units
// of the plot's ordinate (for gas in m(p); p* also as a pressure).
void Analysis::lineValues() {
    const bool perRate = rateNormalised();
    if (gas()) {
        write("Semilog Slope", m_, perRate ? "#.##E-00" : "####.###",
              perRate ? " (1E6 psi2/cp)/(MCF/D)/cycle." : " (1E6 psi2/cp)/cycle.");
    } else {
        write("Semilog Slope", m_, perRate ? "#.##E-00" : "###.##",
              perRate ? " psi/(STB/D)/cycle." : " psi/cycle.");
    }
    // Infinite shut-in: Horner time 1, and a superposition sum of 0.
    if (shutIn()) {
        out_.pStar = p0_;
        if (gas()) {
            write("m(p*)", p0_, "####.###", " (1E6 psi2/cp).");
            const Value p = toPressure(p0_);
            write("p*", p, "####.", " psia.");
            out_.pStarPressure = p.v;
        } else {
            write("p*", p0_, "####.", " psia.");
            out_.pStarPressure = p0_;
        }
    }
    if (out_.p1) {
        write(gas() ? "m(p1hr)" : "p1hr", *out_.p1, gas() ? "####.###" : "####.",
              gas() ? " (1E6 psi2/cp)." : " psia.");
    }
    if (skin_) {
        // Per unit rate on a rate-normalised plot: at the last rate.
        const double drop = flow::kSkinDrop * m_ * *skin_ * (perRate ? std::abs(r_.qLast) : 1.0);
        out_.skinDrop = drop;
        write("Skin Pressure Drop", drop, gas() ? "####.###" : "####.",
              gas() ? " (1E6 psi2/cp)." : " psi.");
    }
}

}  // namespace

SemilogResults semilogAnalysis(const CaseRecord& r, const SemilogLine& line,
                               const FractureLines& fracture) {
    return Analysis(r, line, fracture).run();
}

void storeSemilogResults(CaseRecord& r, const SemilogResults& results) {
    r.xe = results.xe;
    if (results.perm) {
        r.perm = *results.perm;
    }
    if (results.skinFactor) {
        r.skinFactor = *results.skinFactor;
    }
    if (results.xf) {
        r.xf = *results.xf;
    }
    if (results.fractureFamily) {
        r.tcFamily = 3;
    }
}

std::vector<Marker> semilogResultMarkers(const SemilogResults& results) {
    std::vector<Marker> markers;
    if (results.startMarkerX) {
        markers.push_back({*results.startMarkerX, 53, 57, kLineMarkerColour, "start", 6, 61});
    }
    if (results.endMarkerX) {
        markers.push_back({*results.endMarkerX, 53, 57, kLineMarkerColour, "end", 6, 61});
    }
    return markers;
}

std::optional<double> pressureFromPseudopressure(const CaseRecord& r, double m) {
    const int n = testPointCount(r);
    // The gas must be described, as for the pseudopressure transform itself.
    if (n < 1 || !std::isfinite(m) || !positiveFinite(r.gasGravity) || !positiveFinite(r.Tres)) {
        return std::nullopt;
    }
    // p / (mu z) at a pressure, the integrand of m(p) = 2 integral p / (mu z) dp.
    auto integrand = [&r](double p) -> std::optional<double> {
        const double z = gasZFactor(r, p);
        const GasBgMu g = gasBgViscosity(r, p, z);
        const double w = p / (g.mu * z);
        return positiveFinite(w) ? std::optional<double>(w) : std::nullopt;
    };
    double p = r.pTest[n];
    double mp = r.mpTest[n];
    if (!positiveFinite(p) || !std::isfinite(mp)) {
        return std::nullopt;
    }
    auto w = integrand(p);
    if (!w) {
        return std::nullopt;
    }
    for (int k = 2; k <= kTableRows; ++k) {
        const double pNext = p + kTableStep;
        const auto wNext = integrand(pNext);
        if (!wNext) {
            return std::nullopt;
        }
        const double mNext = mp + (*wNext + *w) * (pNext - p) / kPseudopressureUnit;
        if (mNext > m || k == kTableRows) {
            const double result = p + kTableStep * (m - mp) / (mNext - mp);
            return std::isfinite(result) ? std::optional<double>(result) : std::nullopt;
        }
        p = pNext;
        mp = mNext;
        w = wNext;
    }
    return std::nullopt;
}
