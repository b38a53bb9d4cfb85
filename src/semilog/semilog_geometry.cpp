#include "semilog/semilog_geometry.h"

#include <algorithm>
#include <cmath>

#include "case/flow_constants.h"
#include "case/numbers.h"
#include "case/record_counts.h"
#include "case/units.h"
#include "kernels/gas.h"

namespace {

// The log-log frame is 100 units wide and 60 high.
constexpr double kFrameWidth = 100;
constexpr double kFrameHeight = 60;
// A rate period adds a superposition term only to times later than its start by this (hours).
constexpr double kMinSuperpositionDelay = 0.00001;

const double kLn10 = std::log(10.0);

double log10Of(double x) {
    return std::log(x) / kLn10;
}

std::optional<double> finiteValue(double x) {
    if (!std::isfinite(x)) {
        return std::nullopt;
    }
    return x;
}

bool superposition(const CaseRecord& r) {
    return r.semiMode == 2;
}

bool shutIn(const CaseRecord& r) {
    return r.shutIn == 1;
}

std::optional<double> shutInSuperposition(const CaseRecord& r, double dt) {
    const int n = rateCount(r);
    if (n == 0 || r.qOil[n] == 0 || !(dt > 0)) {
        return std::nullopt;
    }
    double sum = 0;
    for (int j = 1; j <= n; ++j) {
        const double ratio = (r.tCum[n] - r.tCum[j - 1] + dt) / (r.tCum[n] - r.tCum[j] + dt);
        if (!positiveFinite(ratio)) {
            return std::nullopt;
        }
        sum += (r.qOil[j] / r.qOil[n]) * log10Of(ratio);
    }
    return finiteValue(sum);
}

std::optional<double> flowingSuperposition(const CaseRecord& r, double dt) {
    double sum = 0;
    double rate = 0;
    bool reached = false;
    for (int j = 1; j <= rateCount(r); ++j) {
        if (dt > r.tCum[j - 1] + kMinSuperpositionDelay) {
            sum += (r.qOil[j] - r.qOil[j - 1]) * log10Of(dt - r.tCum[j - 1]);
            rate = r.qOil[j];
            reached = true;
        }
    }
    if (!reached || rate == 0) {
        return std::nullopt;
    }
    return finiteValue(sum / rate);
}

// Between the time values of two neighbouring test points: rising for a flowing test, falling
// for a shut-in one.
std::optional<double> searchTestPoints(const CaseRecord& r, double X) {
    const bool falling = shutIn(r);
    std::optional<double> previous;
    for (int i = 1; i <= testPointCount(r); ++i) {
        const std::optional<double> f = semilogTimeValue(r, r.tTest[i]);
        if (previous && f) {
            const double a = *previous;
            const double b = *f;
            const bool inside = falling ? (a > X && X >= b) : (a < X && X <= b);
            if (inside) {
                const double t0 = r.tTest[i - 1];
                const double t1 = r.tTest[i];
                return finiteValue(t0 + (t1 - t0) * (X - a) / (b - a));
            }
        }
        previous = f;
    }
    return std::nullopt;
}

}  // namespace

std::optional<double> logLogScale(double dx, double dy) {
    if (!positiveFinite(dx)) {
        return std::nullopt;
    }
    double scale = kFrameWidth / dx;
    if (std::isfinite(dy) && dy > 0.6 * dx) {
        scale = kFrameHeight / dy;
    }
    if (!positiveFinite(scale)) {
        return std::nullopt;
    }
    return scale;
}

bool LogLogScale::usable() const {
    return positiveFinite(scale) && std::isfinite(xMin) && std::isfinite(yMin);
}

bool SemilogScale::usable() const {
    return positiveFinite(xScale) && positiveFinite(yScale) && std::isfinite(xMin) &&
           std::isfinite(yMin);
}

std::optional<double> elapsedFromEquivalent(double tp, double te) {
    if (!positiveFinite(te)) {
        return std::nullopt;
    }
    if (!(tp > 0)) {
        return te;
    }
    if (te >= tp) {
        return std::nullopt;
    }
    const double dt = tp * te / (tp - te);
    if (!positiveFinite(dt)) {
        return std::nullopt;
    }
    return dt;
}

std::optional<double> semilogTimeValue(const CaseRecord& r, double dt) {
    if (!std::isfinite(dt)) {
        return std::nullopt;
    }
    if (superposition(r)) {
        return shutIn(r) ? shutInSuperposition(r, dt) : flowingSuperposition(r, dt);
    }
    if (!(dt > 0)) {
        return std::nullopt;
    }
    if (shutIn(r)) {
        const double horner = (r.tp + dt) / dt;  // Horner time ratio
        if (!positiveFinite(horner)) {
            return std::nullopt;
        }
        return log10Of(horner);
    }
    return log10Of(dt);
}

std::optional<double> semilogPlotX(const CaseRecord& r, const SemilogScale& s, double dt) {
    if (!s.usable()) {
        return std::nullopt;
    }
    const std::optional<double> value = semilogTimeValue(r, dt);
    if (!value) {
        return std::nullopt;
    }
    return finiteValue(s.xOf(*value));
}

std::optional<double> semilogXToTime(const CaseRecord& r, const SemilogScale& s, double x) {
    if (!s.usable() || !std::isfinite(x)) {
        return std::nullopt;
    }
    const double X = s.timeValueOf(x);
    const int n = rateCount(r);
    std::optional<double> t;
    if (shutIn(r) && (n == 1 || (n >= 2 && !superposition(r)))) {
        t = r.tp / (std::pow(10.0, X) - 1);  // inverse of Horner time
    } else if (!shutIn(r) && n == 1) {
        t = std::pow(10.0, X);
    } else if (superposition(r)) {
        t = searchTestPoints(r, X);
    }
    if (!t || !positiveFinite(*t)) {
        return std::nullopt;
    }
    return t;
}

StorageClick storageClickToData(const CaseRecord& r, const LogLogScale& ll, const SemilogScale& s,
                                PlotPoint at) {
    StorageClick c;
    if (!ll.usable()) {
        c.why = "The storage plot has no scale.";
        return c;
    }
    c.te = std::pow(10.0, ll.xMin + at.x / ll.scale);
    c.dp = std::pow(10.0, ll.yMin + at.y / ll.scale);
    c.dt = elapsedFromEquivalent(r.tp, c.te);
    if (!c.dt) {
        c.why = "That time lies at or beyond the producing time; no semilog position.";
        return c;
    }
    c.semiX = semilogPlotX(r, s, *c.dt);
    if (!c.semiX) {
        c.why = "That time has no position on the semilog plot.";
    }
    return c;
}

std::optional<double> storageXOfEquivalent(const LogLogScale& ll, double te) {
    if (!ll.usable() || !positiveFinite(te)) {
        return std::nullopt;
    }
    return finiteValue(ll.scale * (log10Of(te) - ll.xMin));
}

namespace {

// The gas formation volume factor (RVB/MCF) and dp/dm (psi per 1e6 psi^2/cp) at pInit, the
// pressure at the start of the test, which the storage-dominated points lie close to.
struct GasAtStart {
    std::optional<double> Bg;
    double psiPerPseudo = 0;
    std::string why;
};

GasAtStart gasAtStart(const CaseRecord& r) {
    if (!positiveFinite(r.gasGravity) || !positiveFinite(r.Tres)) {
        return {std::nullopt, 0,
                "No storage coefficient: the gas gravity or the reservoir temperature is "
                "missing."};
    }
    if (!positiveFinite(r.pInit)) {
        return {std::nullopt, 0, "No storage coefficient: the initial pressure is missing."};
    }
    const double z = gasZFactor(r, r.pInit);
    const GasBgMu gas = gasBgViscosity(r, r.pInit, z);
    // dm/dp = 2 p / (mu z) psi/cp, so 1e6 psi^2/cp of m(p) is 1e6 mu z / (2 p) psi.
    const double psiPerPseudo = units::kPseudopressureUnit * gas.mu * z / (2 * r.pInit);
    if (!positiveFinite(gas.Bg) || !positiveFinite(psiPerPseudo)) {
        return {std::nullopt, 0,
                "No storage coefficient: the gas properties at the initial pressure are not "
                "usable."};
    }
    return {gas.Bg, psiPerPseudo, {}};
}

}  // namespace

StorageCoefficient storageCoefficient(const CaseRecord& r, std::optional<double> dt, double dp) {
    if (!dt) {
        return {std::nullopt,
                "No storage coefficient: that time lies at or beyond the producing time."};
    }
    // Gas in pseudopressure has no FVF box: the unit-slope point is a change of m(p), turned into
    // a pressure change at pInit, and the gas FVF at pInit stands in for Bo:
    //   Cs [bbl/psi] = q [MCF/D] Bg [RVB/MCF] dt [h] / (24 [h/D] dp [psi]),
    //   dp [psi] = dm [1e6 psi^2/cp] 1e6 mu [cp] z / (2 pInit [psia]).
    double fvf = r.Bo;
    if (isGasPseudopressure(r.fluidCode)) {
        const GasAtStart gas = gasAtStart(r);
        if (!gas.Bg) {
            return {std::nullopt, gas.why};
        }
        fvf = *gas.Bg;
        dp *= gas.psiPerPseudo;
    }
    if (!positiveFinite(fvf)) {
        return {std::nullopt, "No storage coefficient: the formation volume factor is missing."};
    }
    // A rate-normalised pressure change is already per unit rate; multiplying by the rate again
    // would make the coefficient qLast times too large.
    const double rate = r.llRateNormalised == 1 ? 1.0 : std::abs(r.qLast);
    if (!positiveFinite(rate)) {
        return {std::nullopt, "No storage coefficient: the rate is missing."};
    }
    const double cs = rate * fvf * *dt / (units::kHoursPerDay * dp);
    if (!positiveFinite(cs)) {
        return {std::nullopt, "No storage coefficient at that point."};
    }
    return {cs, {}};
}

InvestigationRadius radiusOfInvestigation(const CaseRecord& r, double dt) {
    const std::pair<double, const char*> inputs[] = {
        {r.phi, "the porosity"},
        {r.muo, "the viscosity"},
        {r.ct, "the total compressibility"},
    };
    for (const auto& [value, name] : inputs) {
        if (!positiveFinite(value)) {
            return {std::nullopt,
                    "No radius of investigation: " + std::string(name) + " is missing."};
        }
    }
    const double t = positiveFinite(dt) ? dt : 0.0;
    const double radius = flow::kInvestigationRootFactor *
                          std::sqrt(std::max(r.perm, 0.0) * t / (r.phi * r.muo * r.ct));
    if (!std::isfinite(radius)) {
        return {std::nullopt, "No radius of investigation at that time."};
    }
    return {radius, "Radius Investigated =" + formatPicture(radius, "#####") + " ft."};
}
