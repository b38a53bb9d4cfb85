#include "fit/start_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

#include "fit/plot_points.h"
#include "kernels/plot_data.h"
#include "model/model_response.h"

namespace {

// One point of the log-log plot that has a derivative: its test point and its values.
struct Point {
    int test = 0;  // 1-based
    double t = 0;  // the plot's time, hours
    double logT = 0, logDp = 0, logDer = 0;
};

std::vector<Point> pointsOf(const CaseRecord& prepared) {
    const std::vector<int> slots = loglogSlots(prepared);
    const std::vector<double> der = derivativeBySlot(prepared);
    std::vector<Point> out;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const int s = slots[i];
        if (s > 0 && prepared.dp[s] > 0 && der[static_cast<std::size_t>(s)] > 0 &&
            prepared.tEq[s] > 0) {
            out.push_back({static_cast<int>(i) + 1, prepared.tEq[s], std::log10(prepared.tEq[s]),
                           std::log10(prepared.dp[s]),
                           std::log10(der[static_cast<std::size_t>(s)])});
        }
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Point& a, const Point& b) { return a.t < b.t; });
    return out;
}

// The model's log-log values at the data's points, by test point (nothing where one lacks them).
struct ModelValues {
    std::vector<std::optional<double>> logDp, logDer;  // by test point, slot i - 1
};

std::optional<ModelValues> modelValues(const CaseRecord& r, const Model& m) {
    const auto response = modelResponse(r, m);
    if (!response) {
        return std::nullopt;
    }
    const CaseRecord& prepared = response.value().prepared;
    const std::vector<double> der = derivativeBySlot(prepared);
    ModelValues v;
    const std::size_t n = response.value().loglogSlot.size();
    v.logDp.resize(n);
    v.logDer.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const int s = response.value().loglogSlot[i];
        if (s > 0 && prepared.dp[s] > 0) {
            v.logDp[i] = std::log10(prepared.dp[s]);
        }
        if (s > 0 && der[static_cast<std::size_t>(s)] > 0) {
            v.logDer[i] = std::log10(der[static_cast<std::size_t>(s)]);
        }
    }
    return v;
}

// The flattest stretch of the derivative over half a log cycle (at least 3 points) that is not a
// hump's top: the earliest one whose straight line through the log values has a slope below 0.05
// and a scatter below 0.02 cycles, or else the one where slope and scatter are least. Returns the
// first and last index, and whether it is flat by the first test.
struct Window {
    std::size_t first = 0, last = 0;
    bool flat = false;
};

Window flattestWindow(const std::vector<Point>& p) {
    std::optional<std::pair<std::size_t, std::size_t>> best;
    double bestScore = 0;
    for (std::size_t a = 0; a < p.size(); ++a) {
        std::size_t b = a + 2;
        while (b < p.size() && p[b].logT - p[a].logT < 0.5) {
            ++b;
        }
        if (b >= p.size()) {
            break;
        }
        const double n = static_cast<double>(b - a + 1);
        double sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (std::size_t i = a; i <= b; ++i) {
            sx += p[i].logT;
            sy += p[i].logDer;
            sxx += p[i].logT * p[i].logT;
            sxy += p[i].logT * p[i].logDer;
        }
        const double d = n * sxx - sx * sx;
        const double slope = d > 0 ? (n * sxy - sx * sy) / d : 0;
        const double c = (sy - slope * sx) / n;
        double scatter = 0;
        for (std::size_t i = a; i <= b; ++i) {
            const double e = p[i].logDer - (c + slope * p[i].logT);
            scatter += e * e / n;
        }
        scatter = std::sqrt(scatter);
        // The top of the storage's hump is flat too, but the derivative falls on both sides.
        const double mean = sy / n;
        double before = 0, after = 0;
        int nBefore = 0, nAfter = 0;
        for (const Point& q : p) {
            if (q.logT < p[a].logT && q.logT >= p[a].logT - 0.5) {
                before += q.logDer;
                ++nBefore;
            }
            if (q.logT > p[b].logT && q.logT <= p[b].logT + 0.5) {
                after += q.logDer;
                ++nAfter;
            }
        }
        if (nBefore > 0 && nAfter > 0 && before / nBefore < mean - 0.02 &&
            after / nAfter < mean - 0.02) {
            continue;
        }
        // Nor is the bottom of a double porosity's dip, where it rises on both sides.
        if (nBefore > 0 && nAfter > 0 && before / nBefore > mean + 0.02 &&
            after / nAfter > mean + 0.02) {
            continue;
        }
        if (std::abs(slope) < 0.05 && scatter < 0.02) {
            return {a, b, true};
        }
        const double score = std::abs(slope) + 3 * scatter;
        if (!best || score < bestScore) {
            best = std::pair{a, b};
            bestScore = score;
        }
    }
    if (!best) {
        return {0, p.size() - 1, false};
    }
    return {best->first, best->second, false};
}

// The minimum of the double-porosity (pseudo-steady) derivative over its radial level, for the
// storativity ratio w (Bourdet et al. 1989): 1 + w^(1/(1-w)) - w^(w/(1-w)).
double dipDepth(double w) {
    return 1 + std::pow(w, 1 / (1 - w)) - std::pow(w, w / (1 - w));
}

// The storativity ratio whose dip is `depth` deep (dipDepth rises from 0 to 1 with w).
double omegaOfDepth(double depth) {
    double a = std::log(1e-5), b = std::log(0.9);
    for (int it = 0; it < 60; ++it) {
        const double c = (a + b) / 2;
        (dipDepth(std::exp(c)) < depth ? a : b) = c;
    }
    return std::exp((a + b) / 2);
}

// The pseudo-steady double porosity's derivative after the storage, over its radial level, at
// x = lambda tD: 1 + exp(-x / (w (1 - w))) - exp(-x / (1 - w)) (Warren and Root's late form).
double dipShape(double w, double x) {
    return 1 + std::exp(-x / (w * (1 - w))) - std::exp(-x / (1 - w));
}

// The dip of a double porosity: the lowest derivative with higher ones both before and after.
struct Dip {
    std::size_t low = 0;
    double t = 0;         // hours, of the minimum (between the points)
    double logMin = 0;    // log10 of the derivative there
    double logLevel = 0;  // log10 of the radial level the shape puts above it
    double omega = 0;
    double tau = 0;  // hours, for lambda tD = t / tau
};

std::optional<Dip> dipOf(const std::vector<Point>& p) {
    std::optional<std::size_t> low;
    double highest = -1e300;
    for (std::size_t i = 1; i + 1 < p.size(); ++i) {
        highest = std::max(highest, p[i - 1].logDer);
        double later = -1e300;
        for (std::size_t j = i + 1; j < p.size(); ++j) {
            later = std::max(later, p[j].logDer);
        }
        if (highest > p[i].logDer + 0.05 && later > p[i].logDer + 0.05 &&
            (!low || p[i].logDer < p[*low].logDer)) {
            low = i;
        }
    }
    if (!low) {
        return std::nullopt;
    }
    Dip d;
    d.low = *low;
    // The vertex of the parabola through the lowest point and its neighbours.
    const Point &a = p[d.low - 1], &b = p[d.low], &c = p[d.low + 1];
    const double denom = (a.logT - b.logT) * (a.logT - c.logT) * (b.logT - c.logT);
    const double pa = (c.logT * (b.logDer - a.logDer) + b.logT * (a.logDer - c.logDer) +
                       a.logT * (c.logDer - b.logDer)) /
                      denom;
    const double pb =
        (c.logT * c.logT * (a.logDer - b.logDer) + b.logT * b.logT * (c.logDer - a.logDer) +
         a.logT * a.logT * (b.logDer - c.logDer)) /
        denom;
    double logT = b.logT, logMin = b.logDer;
    if (std::isfinite(pa) && pa > 0) {
        logT = std::clamp(-pb / (2 * pa), a.logT, c.logT);
        const double pc = b.logDer - pa * b.logT * b.logT - pb * b.logT;
        logMin = std::min(b.logDer, pa * logT * logT + pb * logT + pc);
    }
    d.t = std::pow(10.0, logT);
    d.logMin = logMin;
    // The level above the dip whose shape (its depth giving w, its time lambda) best follows the
    // derivative from the dip on: there the storage has gone, and the rise shows the level even
    // where the test ends before it is reached.
    double bestScore = 1e300;
    for (int i = 0; i <= 300; ++i) {
        const double logLevel = logMin + 0.005 + 3.0 * i / 300;
        const double w = omegaOfDepth(std::pow(10.0, logMin - logLevel));
        const double tau = d.t / (w * std::log(1 / w));
        double score = 0;
        for (std::size_t j = d.low; j < p.size(); ++j) {
            const double e = p[j].logDer - logLevel - std::log10(dipShape(w, p[j].t / tau));
            score += e * e;
        }
        if (score < bestScore) {
            bestScore = score;
            d.logLevel = logLevel;
            d.omega = w;
            d.tau = tau;
        }
    }
    return d;
}

std::string hours(double t) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g h", t);
    return text;
}

bool named(const std::vector<std::string>& given, std::string_view name) {
    return std::find(given.begin(), given.end(), name) != given.end();
}

}  // namespace

Result<StartingModel> startingModel(const CaseRecord& r, const ModelKind& kind,
                                    const ModelParameters& given,
                                    const std::vector<std::string>& names) {
    using Fail = Result<StartingModel>;
    auto has = [&](std::string_view n) { return named(names, n); };
    ModelParameters p = given;
    std::vector<std::string> notes;
    const ParameterNames all = parameterNames(kind);
    if (has("skin") && has("C") &&
        std::all_of(all.required.begin(), all.required.end(), [&](auto n) { return has(n); })) {
        const auto model = makeModel(kind, p);
        if (!model) {
            return Fail::failure(model.error());
        }
        return Result<StartingModel>::success({model.value(), ""});
    }
    // Defaults, kept where the data show nothing better.
    if (!has("k")) {
        p.k = 10;
    }
    if (!has("skin")) {
        p.skin = 0;
    }
    if (!has("C")) {
        p.C = 0.01;
    }
    if (!has("xf")) {
        p.xf = 100;
    }
    if (!has("omega")) {
        p.omega = 0.1;
    }
    if (!has("lambda")) {
        p.lambda = 1e-6;
    }

    CaseRecord plotted = r;
    preparePlotData(plotted);
    const std::vector<Point> data = pointsOf(plotted);
    const bool vertical = kind.well == WellKind::Vertical;
    const bool needsData =
        !has("k") || !has("C") || (vertical && !has("skin")) || (!vertical && !has("xf"));
    if (data.size() < 5 && needsData && !has("k")) {
        return Fail::failure("The log-log plot has " + std::to_string(data.size()) +
                             " point(s) with a derivative: too few to read the start values from; "
                             "give k, skin and C.");
    }
    Window window;
    double level = 0;  // log10 of the derivative's radial level
    if (data.size() >= 5) {
        // Its first half: a boundary that follows soon may already lift the second.
        window = flattestWindow(data);
        window.last = window.first + std::max<std::size_t>((window.last - window.first) / 2, 1);
        for (std::size_t i = window.first; i <= window.last; ++i) {
            level += data[i].logDer / static_cast<double>(window.last - window.first + 1);
        }
    }
    // A double porosity's flat stretch away from its dip is the radial level (before the dip or
    // after it, the derivative's level is the same); without one (the storage hides the first,
    // the test ends before the second) the dip's shape tells the level, the window then runs
    // from the dip to the end, and the passes below match the double porosity itself there.
    std::optional<Dip> dip;
    if (kind.reservoir == ReservoirKind::DualPorosityPss && data.size() >= 5) {
        dip = dipOf(data);
        if (dip && window.flat && level > dip->logMin + std::log10(1.15)) {
            dip.reset();
        }
        if (dip) {
            window = {dip->low, data.size() - 1, false};
            level = dip->logLevel;
            if (!has("omega")) {
                p.omega = dip->omega;
            }
        }
    }
    // The storage shows when the earliest derivative is near the change itself (unit slope).
    const bool storage =
        !data.empty() && data.front().logDer - data.front().logDp > std::log10(0.5);
    if (!has("C") && !storage) {
        p.C = 1e-4;
        notes.push_back("no unit slope at the start: C 1e-4 bbl/psi");
    }
    // The earliest half slope, for the fracture's length, and quarter slope, for a finite
    // conductivity (bilinear flow).
    std::optional<std::size_t> linear, bilinear;
    const bool finite = kind.well == WellKind::FiniteConductivity;
    for (std::size_t i = 1; i + 1 < data.size() && i < window.first; ++i) {
        const double slope =
            (data[i + 1].logDer - data[i - 1].logDer) / (data[i + 1].logT - data[i - 1].logT);
        if (!linear && slope > 0.35 && slope < 0.65) {
            linear = i;
        }
        if (finite && !bilinear && !linear && slope > 0.15 && slope < 0.35) {
            bilinear = i;
        }
    }
    if (!vertical && !has("xf") && !linear) {
        notes.push_back(data.size() >= 5 ? "no half slope: xf from the radial flow's skin"
                                         : "no half slope: xf 100 ft");
    }
    // The fracture's dimensionless conductivity fc / (k xf) is kept while k and xf move; the
    // bilinear flow's derivative goes as fc^(-1/2) at a given k (Cinco-Ley and Samaniego:
    // pwD = 2.451 / sqrt(FcD) tDxf^(1/4)).
    double fcD = finite && has("fc") ? p.fc / (p.k * p.xf) : 30;
    auto setConductivity = [&] {
        if (finite && !has("fc")) {
            p.fc = std::clamp(fcD * p.k * p.xf, 1e-2, 1e8);
        }
    };
    setConductivity();

    // The model's tD of an hour at these parameters (on the well's radius).
    auto tDPerHourOf = [&](const ModelParameters& at) -> Result<double> {
        ModelParameters rw = at;
        rw.skin = std::max(rw.skin, 0.0);
        const ModelKind plain{kind.well, ReservoirKind::Homogeneous, BoundaryKind::Infinite};
        const auto m = makeModel(plain, rw);
        if (!m) {
            return Result<double>::failure(m.error());
        }
        const auto g = modelGroups(r, m.value());
        if (!g) {
            return Result<double>::failure(g.error());
        }
        return Result<double>::success(g.value().tDPerHour);
    };

    // k, skin, C (and xf, fc) by turns on the well's model in an infinite homogeneous reservoir
    // (or the double porosity of the dip's shape): each pass scales k by the derivative's level
    // in the window, C by the change at the first point, xf by the derivative at the half slope,
    // fc by that at the quarter slope, and shifts the skin (or, for a fracture without a half
    // slope, xf) by the change's offset in the window (2 derivative levels a unit of skin).
    const ModelKind trial{kind.well, dip ? kind.reservoir : ReservoirKind::Homogeneous,
                          BoundaryKind::Infinite};
    if (data.size() >= 5) {
        for (int pass = 0; pass < 8; ++pass) {
            if (dip && !has("lambda")) {
                const auto tD = tDPerHourOf(p);
                if (!tD) {
                    return Fail::failure(tD.error());
                }
                p.lambda = std::clamp(1 / (dip->tau * tD.value()), 1e-12, 0.1);
            }
            setConductivity();
            const auto model = makeModel(trial, p);
            if (!model) {
                return Fail::failure(model.error());
            }
            const auto values = modelValues(r, model.value());
            if (!values) {
                const auto why = modelResponse(r, model.value());
                return Fail::failure(why ? "The start values cannot be read from this case."
                                         : why.error());
            }
            auto at = [&](const std::vector<std::optional<double>>& v, std::size_t i) {
                return v[static_cast<std::size_t>(data[i].test - 1)];
            };
            double moved = 0;
            if (!has("k")) {
                double logRatio = 0;
                int count = 0;
                for (std::size_t i = window.first; i <= window.last; ++i) {
                    if (const auto m = at(values->logDer, i)) {
                        logRatio += *m - data[i].logDer;
                        ++count;
                    }
                }
                if (count > 0) {
                    logRatio = std::clamp(logRatio / count, -3.0, 3.0);
                    p.k = std::clamp(p.k * std::pow(10.0, logRatio), 1e-3, 1e4);
                    moved = std::max(moved, std::abs(logRatio));
                }
            }
            if (!has("C") && storage) {
                if (const auto m = at(values->logDp, 0)) {
                    const double logRatio = std::clamp(*m - data.front().logDp, -3.0, 3.0);
                    p.C = std::clamp(p.C * std::pow(10.0, logRatio), 1e-7, 1e3);
                    moved = std::max(moved, std::abs(logRatio));
                }
            }
            if (!vertical && !has("xf") && linear) {
                if (const auto m = at(values->logDer, *linear)) {
                    const double logRatio = std::clamp(*m - data[*linear].logDer, -2.0, 2.0);
                    p.xf = std::clamp(p.xf * std::pow(10.0, logRatio), 1.0, 1e4);
                    moved = std::max(moved, std::abs(logRatio));
                }
            }
            if (finite && !has("fc") && bilinear) {
                if (const auto m = at(values->logDer, *bilinear)) {
                    const double logRatio = std::clamp(*m - data[*bilinear].logDer, -1.0, 1.0);
                    fcD = std::clamp(fcD * std::pow(10.0, 2 * logRatio), 1e-2, 1e4);
                    moved = std::max(moved, std::abs(logRatio));
                }
            }
            // The skin once k has settled (a new k moves the change too); for a fracture without
            // a half slope its length instead, rw' going as xf at a given conductivity.
            const bool skinFree = vertical && !has("skin");
            const bool lengthFree = !vertical && !has("xf") && !linear;
            if ((skinFree || lengthFree) && moved < 0.01) {
                double offset = 0;
                int count = 0;
                for (std::size_t i = window.first; i <= window.last; ++i) {
                    if (const auto m = at(values->logDp, i)) {
                        offset += (std::pow(10.0, data[i].logDp) - std::pow(10.0, *m)) /
                                  (2 * std::pow(10.0, level));
                        ++count;
                    }
                }
                if (count > 0 && skinFree) {
                    const double s = std::clamp(p.skin + offset / count, -6.0, 200.0);
                    moved = std::max(moved, std::abs(s - p.skin) / 10);
                    p.skin = s;
                } else if (count > 0) {
                    const double ds = std::clamp(offset / count, -3.0, 3.0);
                    p.xf = std::clamp(p.xf * std::exp(-ds), 1.0, 1e4);
                    moved = std::max(moved, std::abs(ds) / 10);
                }
            }
            if (moved < 1e-3) {
                break;
            }
        }
        setConductivity();
        if (!has("k")) {
            notes.push_back((dip ? "k from the rise after the dip from "
                                 : "k from the derivative's level from ") +
                            hours(data[window.first].t) + " to " + hours(data[window.last].t));
        }
        if (finite && !has("fc")) {
            notes.push_back(bilinear ? "fc from the quarter slope at " + hours(data[*bilinear].t)
                                     : std::string("no quarter slope: fc 30 k xf"));
        }
    } else if (finite && !has("fc")) {
        notes.push_back("fc 30 k xf");
    }

    const auto tDPerHour = tDPerHourOf(p);
    if (!tDPerHour) {
        return Fail::failure(tDPerHour.error());
    }
    ModelParameters rwAt = p;
    rwAt.skin = std::max(rwAt.skin, 0.0);
    const auto groupsModel =
        makeModel({kind.well, ReservoirKind::Homogeneous, BoundaryKind::Infinite}, rwAt);
    if (!groupsModel) {
        return Fail::failure(groupsModel.error());
    }
    const auto groups = modelGroups(r, groupsModel.value());
    if (!groups) {
        return Fail::failure(groups.error());
    }
    const double radius = groups.value().radius;

    if (dip) {
        if (!has("lambda")) {
            p.lambda = std::clamp(1 / (dip->tau * tDPerHour.value()), 1e-12, 0.1);
        }
        notes.push_back("omega and lambda from the dip's shape at " + hours(dip->t));
    } else if (kind.reservoir != ReservoirKind::Homogeneous && data.size() >= 5) {
        // The dip below the radial level after the storage's hump.
        std::size_t peak = 0;
        for (std::size_t i = 0; i <= window.last; ++i) {
            peak = data[i].logDer > data[peak].logDer ? i : peak;
        }
        std::size_t low = peak;
        for (std::size_t i = peak; i < data.size(); ++i) {
            low = data[i].logDer < data[low].logDer ? i : low;
        }
        const double depth = std::pow(10.0, data[low].logDer - level);
        double w = p.omega;
        double tMin = std::sqrt(data.front().t * data.back().t);
        if (depth < 0.85 && low > peak) {
            w = omegaOfDepth(depth);
            tMin = data[low].t;
            notes.push_back("omega and lambda from the dip at " + hours(tMin));
        } else {
            notes.push_back("no dip: omega 0.1, lambda with the dip in the middle of the data");
        }
        // The dip's minimum at tD = w ln(1/w) / lambda (Bourdet et al. 1989).
        if (!has("omega")) {
            p.omega = w;
        }
        if (!has("lambda")) {
            p.lambda = std::clamp(w * std::log(1 / w) / (tMin * tDPerHour.value()), 1e-12, 0.1);
        }
    }
    const double tDPerHourValue = tDPerHour.value();

    if (kind.boundary != BoundaryKind::Infinite) {
        // The derivative leaves its level (by 10 %, two points in a row) after the window; for a
        // single fault the image's share exp(-L^2 / tD) is then 0.1: L = 1.52 sqrt(tD).
        double leaves = 0;
        if (data.size() >= 5) {
            // From the window's start: a short plateau is left within the window itself. After
            // a dip, from where the rise has come within reach of the level.
            const double off = std::log10(1.1);
            std::size_t from = window.first;
            while (dip && from < data.size() && std::abs(data[from].logDer - level) > off) {
                ++from;
            }
            for (std::size_t i = from; i + 1 < data.size(); ++i) {
                if (std::abs(data[i].logDer - level) > off &&
                    std::abs(data[i + 1].logDer - level) > off) {
                    leaves = data[i].t;
                    break;
                }
            }
        }
        double distance = 0;
        if (leaves > 0) {
            distance = 1.52 * std::sqrt(leaves * tDPerHourValue) * radius;
            notes.push_back("the boundary from the derivative leaving its level at " +
                            hours(leaves));
        } else {
            const double last =
                data.empty() ? std::max(r.tTest[std::clamp<int>(r.nTest, 1, kMaxTestPoints)], 1.0)
                             : data.back().t;
            distance = 2 * 1.52 * std::sqrt(last * tDPerHourValue) * radius;
            notes.push_back("the derivative keeps its level: the boundary beyond the test");
        }
        distance = std::clamp(distance, 10 * r.rw, 1e6);
        auto set = [&](std::string_view n, double v) {
            if (!has(n)) {
                setParameter(p, n, v);
            }
        };
        switch (kind.boundary) {
            case BoundaryKind::Infinite:
                break;
            case BoundaryKind::Fault:
            case BoundaryKind::ConstantPressureLine:
                set("L", distance);
                break;
            case BoundaryKind::Channel:
                set("L1", distance);
                set("L2", 2 * distance);
                break;
            case BoundaryKind::ClosedCircle:
            case BoundaryKind::ConstantPressureCircle:
                // All round, the boundary shows about twice as early as one fault as far.
                set("re", 2 * distance);
                break;
            case BoundaryKind::ClosedRectangle:
                // The square of the circle's area, the well in its centre.
                set("xe", 2 * 1.77 * distance);
                set("ye", 2 * 1.77 * distance);
                set("xw", (has("xe") ? p.xe : 2 * 1.77 * distance) / 2);
                set("yw", (has("ye") ? p.ye : 2 * 1.77 * distance) / 2);
                break;
        }
    }

    const auto model = makeModel(kind, p);
    if (!model) {
        return Fail::failure(model.error());
    }
    std::string note;
    for (const std::string& n : notes) {
        note += (note.empty() ? "" : "; ") + n;
    }
    return Result<StartingModel>::success({model.value(), note});
}
