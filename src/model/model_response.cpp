#include "model/model_response.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "case/flow_constants.h"
#include "case/numbers.h"
#include "case/record_counts.h"
#include "case/units.h"
#include "kernels/gas.h"
#include "kernels/plot_data.h"
#include "kernels/pseudopressure.h"

namespace {

// A rate step: from `start` hours on, the rate differs from the one before by dq.
struct RateStep {
    double start;
    double dq;
};

struct History {
    std::vector<RateStep> steps;
    double origin = 0;  // hours from the start of the first period to elapsed time 0
};

Result<History> rateHistory(const CaseRecord& r) {
    History h;
    const int nr = rateCount(r);
    double previous = 0;
    double start = 0;
    if (nr > 0) {
        for (int j = 1; j <= nr; ++j) {
            if (!std::isfinite(r.qOil[j]) || !(r.tRate[j] >= 0) || !std::isfinite(r.tRate[j])) {
                return Result<History>::failure("The model needs finite rates and durations.");
            }
            const double q = std::abs(r.qOil[j]);
            if (q != previous) {
                h.steps.push_back({start, q - previous});
            }
            previous = q;
            start += r.tRate[j];
        }
    } else if (positiveFinite(std::abs(r.qLast))) {
        previous = std::abs(r.qLast);
        h.steps.push_back({0, previous});
        if (r.shutIn == 1) {
            if (!positiveFinite(r.tp)) {
                return Result<History>::failure("The model needs the producing time.");
            }
            start = r.tp;
        }
    }
    if (h.steps.empty()) {
        return Result<History>::failure("The model needs a rate history.");
    }
    if (r.shutIn == 1) {
        if (previous != 0) {
            h.steps.push_back({start, -previous});
        }
        h.origin = start;
    }
    return Result<History>::success(std::move(h));
}

// p / (mu z) of the gas, psia/cp, as the pseudopressure integral takes it.
double gasIntegrand(const CaseRecord& r, double p) {
    const double z = gasZFactor(r, p);
    const double f = p / (gasBgViscosity(r, p, z).mu * z);
    return positiveFinite(f) ? f : 0;
}

// The pressures whose m(p), computed by the program's own transform on the record, are the
// model's m values: Newton steps on all points at once (each m depends on its neighbours only
// through the trapezoid between them, so the steps hardly disturb each other).
bool pressuresOfPseudopressures(CaseRecord& work, double m0, const std::vector<double>& m,
                                double guessSlope) {
    const int n = static_cast<int>(m.size());
    double scale = std::abs(m0);
    for (double v : m) {
        scale = std::max(scale, std::abs(v));
    }
    for (int pass = 0; pass < 40; ++pass) {
        pseudopressureTransform(work);
        double worst = std::abs(work.mpInit - m0);
        for (int i = 1; i <= n; ++i) {
            worst = std::max(worst, std::abs(work.mpTest[i] - m[i - 1]));
        }
        if (worst <= 1e-13 * scale) {
            return true;
        }
        auto step = [&](double& p, double mNow, double mWanted) {
            const double slope = 2 * gasIntegrand(work, p) / units::kPseudopressureUnit;
            p -= (mNow - mWanted) / (slope > 0 ? slope : guessSlope);
            p = std::max(p, 14.7);
        };
        step(work.pInit, work.mpInit, m0);
        for (int i = 1; i <= n; ++i) {
            step(work.pTest[i], work.mpTest[i], m[i - 1]);
        }
    }
    return false;
}

}  // namespace

PointSlots pointSlots(const CaseRecord& r) {
    PointSlots out;
    const int n = testPointCount(r);
    out.loglog.assign(n, 0);
    out.semilog.assign(n, 0);
    // The multirate method sorts the log-log arrays by equivalent time, which depends on the
    // times and rates alone: each point's own, from the point prepared by itself, finds its slot
    // among the sorted ones (equal times in their order, as the stable sort keeps them).
    const bool sorted = r.llRateNormalised == 1;
    std::vector<bool> taken(n + 1, false);
    CaseRecord one = sorted ? r : CaseRecord{};
    for (int i = 1; i <= n; ++i) {
        int slot = 0;
        if (!sorted) {
            slot = r.llValid[i] ? i : 0;
        } else {
            one.nTest = 1;
            one.tTest[1] = r.tTest[i];
            // Any pressure change will do: only the time is wanted.
            one.pTest[1] = r.pInit - 1;
            one.mpTest[1] = r.mpInit - 1;
            buildLogLogData(one);
            for (int k = 1; k <= n && one.llValid[1]; ++k) {
                if (!taken[k] && r.llValid[k] && r.tEq[k] == one.tEq[1]) {
                    slot = k;
                    taken[k] = true;
                    break;
                }
            }
        }
        out.loglog[i - 1] = slot;
        const bool semilogSorted = r.semiMode != 2 && r.shutIn != 1 && r.nRate > 1;
        const int semi = semilogSorted ? slot : i;
        out.semilog[i - 1] = semi > 0 && r.semiValid[semi] ? semi : 0;
    }
    return out;
}

namespace {

ModelResults resultsOf(const CaseRecord& r, const Model& m, const ModelGroups& g) {
    ModelResults out;
    const int n = testPointCount(r);
    if (n > 0 && r.tTest[n] > 0) {
        out.radiusOfInvestigation =
            std::sqrt(m.p.k * r.tTest[n] / (flow::kInvestigationFactor * r.phi * r.muo * r.ct));
    }
    const InversionChoice talbot{InversionMethod::Talbot};
    const ModelInverter with(g.dimensionless, talbot);
    constexpr double kTolerance = 0.01;
    constexpr double kFirstTD = 1e-2;
    constexpr double kLastTD = 1e14;
    const DimensionlessModel& d = g.dimensionless;
    // The storage has long ended when its derivative agrees for a decade after the scan.
    const double storageTo = d.CD > 0 ? std::min(kLastTD, 1e6 * std::max(1.0, d.CD)) : 0;
    double area = 0;
    if (m.kind.boundary == BoundaryKind::ClosedCircle) {
        area = std::numbers::pi * d.re * d.re;
    } else if (m.kind.boundary == BoundaryKind::ClosedRectangle) {
        area = d.xe * d.ye;
    }
    const double pssTo = area > 0 ? std::min(kLastTD, 100 * area) : 0;
    // One scan at 50 points per cycle for both: the last time the derivative with storage is
    // more than 1 % off the one without (both from the same transforms), and the last time it is
    // more than 1 % off the pseudo-steady 2 pi tD / A; each settles one step later.
    const double step = std::pow(10.0, 1.0 / 50);
    std::optional<double> storageOff;
    std::optional<double> pssOff;
    for (double t = kFirstTD; t <= std::max(storageTo, pssTo); t *= step) {
        ModelValue a;
        if (t <= storageTo) {
            const auto [withStorage, without] = with.withAndWithoutStorage(t);
            a = withStorage;
            const double b = without.pDPrime;
            if (std::abs(a.pDPrime - b) > kTolerance * std::abs(b)) {
                storageOff = t;
            }
        } else {
            a = with.at(t);
        }
        if (t <= pssTo) {
            const double pss = 2 * std::numbers::pi * t / area;
            if (std::abs(a.pDPrime - pss) > kTolerance * pss) {
                pssOff = t;
            }
        }
    }
    if (storageOff) {
        out.endOfStorage = *storageOff * step / g.tDPerHour;
    }
    if (pssOff) {
        out.pseudoSteadyState = *pssOff * step / g.tDPerHour;
    }
    return out;
}

// The fracture lies along x, parallel to the faults and to the rectangle's sides xe: in the
// rectangle it must lie wholly inside, in a circle reach at most 0.8 of its radius; against a
// strip's width it must not be so short that the strip's Fourier modes (about 40 per width in
// half-lengths) grow without end.
std::optional<std::string> fractureDoesNotFit(const Model& m) {
    const ModelParameters& p = m.p;
    std::ostringstream message;
    message << std::setprecision(6);
    if (m.kind.boundary == BoundaryKind::ClosedRectangle &&
        !(p.xw - p.xf > 0 && p.xw + p.xf < p.xe)) {
        message << "The fracture leaves the rectangle: it runs along xe, from xw - xf = "
                << p.xw - p.xf << " ft to xw + xf = " << p.xw + p.xf
                << " ft, which must lie within 0 and xe = " << p.xe << " ft.";
        return message.str();
    }
    // In a circle the fracture lies in the centre; its modes converge slowly as its tips near
    // the circle.
    constexpr double kLongestInCircle = 0.8;
    if ((m.kind.boundary == BoundaryKind::ClosedCircle ||
         m.kind.boundary == BoundaryKind::ConstantPressureCircle) &&
        !(p.xf <= kLongestInCircle * p.re)) {
        message << "The fracture is too long for the circle: xf must be at most 0.8 re = "
                << kLongestInCircle * p.re << " ft.";
        return message.str();
    }
    constexpr double kWidestStrip = 2000;  // half-lengths
    double width = 0;
    if (m.kind.boundary == BoundaryKind::ClosedRectangle) {
        width = p.ye;
    } else if (m.kind.boundary == BoundaryKind::Channel) {
        width = p.L1 + p.L2;
    }
    if (width > kWidestStrip * p.xf) {
        message << "The fracture is too short for the model: xf must be at least "
                << width / kWidestStrip << " ft (1/2000 of the width across it).";
        return message.str();
    }
    return std::nullopt;
}

}  // namespace

Result<ModelGroups> modelGroups(const CaseRecord& r, const Model& m) {
    if (!isSinglePhase(r.fluidCode)) {
        return Result<ModelGroups>::failure("The model takes single-phase cases only.");
    }
    ModelGroups g;
    g.pseudopressure = isGasPseudopressure(r.fluidCode);
    std::vector<std::pair<double, const char*>> needed = {
        {r.muo, "the viscosity"},
        {r.h, "the net pay"},
        {r.rw, "the well radius"},
        {r.phi, "the porosity"},
        {r.ct, "the total compressibility"},
    };
    if (g.pseudopressure) {
        needed.push_back({r.Tres, "the reservoir temperature"});
        needed.push_back({r.gasGravity, "the gas gravity"});
    } else {
        needed.push_back({r.Bo, "the formation volume factor"});
    }
    for (const auto& [value, name] : needed) {
        if (!positiveFinite(value)) {
            return Result<ModelGroups>::failure("The model needs " + std::string(name) + ".");
        }
    }
    g.radius = r.rw * std::exp(-std::min(m.p.skin, 0.0));
    g.tDPerHour = flow::kTimeFactor * m.p.k / (r.phi * r.muo * r.ct * g.radius * g.radius);
    g.dimensionless.kind = m.kind;
    g.dimensionless.CD = flow::kStorageFactor * m.p.C / (r.phi * r.ct * r.h * g.radius * g.radius);
    g.dimensionless.skin = std::max(m.p.skin, 0.0);
    // Image wells stand for the boundaries as line sources: each boundary at least this many
    // working radii from the well.
    constexpr double kNearestBoundary = 10;
    DimensionlessModel& d = g.dimensionless;
    const double unit = g.radius;
    const std::pair<double, const char*> distances[] = {
        {m.p.L, "L"},   {m.p.L1, "L1"},
        {m.p.L2, "L2"}, {m.p.re, "re"},
        {m.p.xw, "xw"}, {m.p.xe - m.p.xw, "xe - xw"},
        {m.p.yw, "yw"}, {m.p.ye - m.p.yw, "ye - yw"},
    };
    const bool rectangle = m.kind.boundary == BoundaryKind::ClosedRectangle;
    for (const auto& [distance, name] : distances) {
        const bool used = (name[0] == 'L' || name[0] == 'r' || name == std::string("xf"))
                              ? distance > 0
                              : rectangle;
        if (used && distance < kNearestBoundary * unit) {
            std::ostringstream message;
            message << (name == std::string("xf") ? "The fracture is too short: "
                                                  : "A boundary lies too near the well: ")
                    << name << " must be at least " << std::setprecision(4)
                    << kNearestBoundary * unit << " ft (10 well radii).";
            return Result<ModelGroups>::failure(message.str());
        }
    }
    if (m.kind.well != WellKind::Vertical) {
        if (auto why = fractureDoesNotFit(m)) {
            return Result<ModelGroups>::failure(*why);
        }
    }
    d.L = m.p.L / unit;
    d.L1 = m.p.L1 / unit;
    d.L2 = m.p.L2 / unit;
    d.xe = m.p.xe / unit;
    d.ye = m.p.ye / unit;
    d.xw = m.p.xw / unit;
    d.yw = m.p.yw / unit;
    d.re = m.p.re / unit;
    d.xf = m.p.xf / unit;
    if (m.kind.well == WellKind::FiniteConductivity) {
        d.CfD = m.p.fc / (m.p.k * m.p.xf);
    }
    if (m.kind.reservoir != ReservoirKind::Homogeneous) {
        d.omega = m.p.omega;
        // lambda is defined on rw; on the working radius it scales with the radius squared.
        d.lambda = m.p.lambda * (unit / r.rw) * (unit / r.rw);
    }
    g.unitPerRate = g.pseudopressure ? flow::kGasDarcy * (r.Tres + units::kRankineOffset) /
                                           (m.p.k * r.h) / units::kPseudopressureUnit
                                     : flow::kLiquidDarcy * r.Bo * r.muo / (m.p.k * r.h);
    if (!positiveFinite(g.tDPerHour) || !std::isfinite(g.dimensionless.CD) ||
        !positiveFinite(g.unitPerRate)) {
        return Result<ModelGroups>::failure("The model's groups are out of range for this case.");
    }
    return Result<ModelGroups>::success(g);
}

Result<ModelResponse> modelResponse(const CaseRecord& r, const Model& m,
                                    const InversionChoice& inversion) {
    auto groups = modelGroups(r, m);
    if (!groups) {
        return Result<ModelResponse>::failure(groups.error());
    }
    const ModelGroups& g = groups.value();
    auto history = rateHistory(r);
    if (!history) {
        return Result<ModelResponse>::failure(history.error());
    }
    const History& hist = history.value();
    // Given, pi is the pressure before the first period; otherwise the model starts the test at
    // the case's pressure at the start, as the data do.
    const double anchor = m.p.pi.value_or(r.pInit);
    if (!positiveFinite(anchor)) {
        return Result<ModelResponse>::failure(
            "The model needs the initial pressure: set pi, or the case's pressure at the start.");
    }
    const int n = testPointCount(r);

    // Slot 0 is the start of the test. Every elapsed time since a rate step, once: the
    // inversions are shared by all steps and points.
    std::vector<double> times(n + 1);
    times[0] = hist.origin;
    for (int i = 1; i <= n; ++i) {
        if (!std::isfinite(r.tTest[i])) {
            return Result<ModelResponse>::failure("The model needs finite test times.");
        }
        times[i] = hist.origin + r.tTest[i];
    }
    // A few elapsed times are inverted one by one; many (a long rate history) are served by one
    // grid of inversions shared by all rate steps and points.
    std::vector<double> elapsed;
    for (double t : times) {
        for (const RateStep& s : hist.steps) {
            if (t > s.start) {
                elapsed.push_back((t - s.start) * g.tDPerHour);
            }
        }
    }
    for (double tD : elapsed) {
        if (!std::isfinite(tD)) {
            return Result<ModelResponse>::failure(
                "The model's times are out of range for this case.");
        }
    }
    const ModelInverter inverter(g.dimensionless, inversion);
    std::vector<double> exactTimes;
    std::vector<ModelValue> exactValues;
    std::optional<ModelGrid> grid;
    if (!elapsed.empty()) {
        const auto [lo, hi] = std::minmax_element(elapsed.begin(), elapsed.end());
        if (static_cast<int>(elapsed.size()) <= ModelGrid::nodeCount(*lo, *hi)) {
            exactTimes = elapsed;
            std::sort(exactTimes.begin(), exactTimes.end());
            exactTimes.erase(std::unique(exactTimes.begin(), exactTimes.end()), exactTimes.end());
            exactValues = inverter.atAscending(exactTimes);
        } else {
            grid.emplace(inverter, *lo, *hi);
        }
    }
    auto pD = [&](double tD) {
        if (grid) {
            return grid->at(tD).pD;
        }
        const auto at = std::lower_bound(exactTimes.begin(), exactTimes.end(), tD);
        return exactValues[static_cast<std::size_t>(at - exactTimes.begin())].pD;
    };

    // Production lowers the pressure, injection raises it.
    const double direction = r.injection == 1 ? -1.0 : 1.0;
    double start = anchor;
    if (g.pseudopressure) {
        CaseRecord scratch = r;
        scratch.nTest = 0;
        scratch.pInit = anchor;
        pseudopressureTransform(scratch);
        start = scratch.mpInit;
    }
    std::vector<double> change(n + 1);
    for (int i = 0; i <= n; ++i) {
        for (const RateStep& s : hist.steps) {
            if (times[i] > s.start) {
                change[i] += s.dq * pD((times[i] - s.start) * g.tDPerHour);
            }
        }
    }
    const double anchorChange = m.p.pi ? 0.0 : change[0];
    std::vector<double> level(n + 1);
    for (int i = 0; i <= n; ++i) {
        level[i] = start - direction * g.unitPerRate * (change[i] - anchorChange);
        if (!(level[i] > 0) || !std::isfinite(level[i])) {
            return Result<ModelResponse>::failure(
                std::string("The model's ") + (g.pseudopressure ? "m(p)" : "pressure") +
                " falls to 0 or below: the rate is too high for these parameters.");
        }
    }

    ModelResponse out;
    out.pressure.assign(level.begin() + 1, level.end());
    out.prepared = r;
    CaseRecord& p = out.prepared;
    if (g.pseudopressure) {
        // First guesses from the slope of m(p) at the anchor.
        const double slope = 2 * gasIntegrand(r, anchor) / units::kPseudopressureUnit;
        if (!(slope > 0)) {
            return Result<ModelResponse>::failure("The gas has no m(p) at the initial pressure.");
        }
        p.pInit = std::max(14.7, anchor - (start - level[0]) / slope);
        for (int i = 1; i <= n; ++i) {
            p.pTest[i] = std::max(14.7, anchor - (start - level[i]) / slope);
        }
        if (!pressuresOfPseudopressures(p, level[0], out.pressure, slope)) {
            return Result<ModelResponse>::failure(
                "The model's m(p) has no pressure within reach of the gas properties.");
        }
    } else {
        p.pInit = level[0];
        for (int i = 1; i <= n; ++i) {
            p.pTest[i] = level[i];
        }
    }
    preparePlotData(p);
    PointSlots slots = pointSlots(p);
    out.loglogSlot = std::move(slots.loglog);
    out.semilogSlot = std::move(slots.semilog);
    return Result<ModelResponse>::success(std::move(out));
}

Result<ModelResults> modelResults(const CaseRecord& r, const Model& m) {
    auto groups = modelGroups(r, m);
    if (!groups) {
        return Result<ModelResults>::failure(groups.error());
    }
    return Result<ModelResults>::success(resultsOf(r, m, groups.value()));
}
