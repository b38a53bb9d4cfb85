#include "kernels/plot_data.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "case/numbers.h"
#include "case/record_counts.h"
#include "kernels/pseudopressure.h"

namespace {

// Below this superposition equivalent time (hours) the multirate method gives up and every
// point is prepared by the single-rate method.
constexpr double kMinEquivalentTime = 0.000001;
// A rate period adds a superposition term only to points later than its start by this (hours).
constexpr double kMinSuperpositionDelay = 0.00001;

// Start values of the extents, widened by the points.
constexpr double kStartLogMin = 100;
constexpr double kStartSemiXMin = 100;
constexpr double kStartSemiYMin = 1000000;
constexpr double kStartPMin = 100000;

const double kLn10 = std::log(10.0);

double log10Of(double x) {
    return std::log(x) / kLn10;
}

bool pseudopressure(const CaseRecord& r) {
    return isGasPseudopressure(r.fluidCode);
}
// m(p) exists only for a gas with a temperature and a gravity.
bool analysable(const CaseRecord& r) {
    return !pseudopressure(r) || (r.Tres > 0 && r.gasGravity > 0);
}

// The analysed pressure of point i (slot 0 = the start of the test): psia, or m(p).
double level(const CaseRecord& r, int i) {
    return pseudopressure(r) ? r.mpTest[i] : r.pTest[i];
}
double startLevel(const CaseRecord& r) {
    return pseudopressure(r) ? r.mpInit : r.pInit;
}

// Slot 0 is the state before the first period: rate 0 at time 0.
void rebuildCumulativeTimes(CaseRecord& r) {
    r.qOil[0] = 0;
    r.tCum[0] = 0;
    for (int j = 1; j <= rateCount(r); ++j) {
        r.tCum[j] = r.tCum[j - 1] + r.tRate[j];
    }
}

void clearLogLog(CaseRecord& r, int i) {
    r.tEq[i] = 0;
    r.dp[i] = 0;
    r.logTeq[i] = 0;
    r.logDp[i] = 0;
    r.llValid[i] = 0;
}

void setLogLog(CaseRecord& r, int i, double tEq, double dp) {
    if (!positiveFinite(tEq) || !positiveFinite(dp)) {
        clearLogLog(r, i);
        return;
    }
    r.tEq[i] = tEq;
    r.dp[i] = dp;
    r.logTeq[i] = log10Of(tEq);
    r.logDp[i] = log10Of(dp);
    r.llValid[i] = 1;
}

void singleRate(CaseRecord& r) {
    const int n = testPointCount(r);
    for (int i = 1; i <= n; ++i) {
        if (!analysable(r)) {
            clearLogLog(r, i);
            continue;
        }
        const double t = r.tTest[i];
        if (!(t > 0)) {
            clearLogLog(r, i);  // a time before -tp would give a positive Agarwal time
            continue;
        }
        // Agarwal equivalent time of a shut-in test
        const double tEq = r.tp > 0 ? r.tp * t / (r.tp + t) : t;
        setLogLog(r, i, tEq, std::abs(level(r, i) - startLevel(r)));
    }
}

// Superposition equivalent time of a flowing test with several rates. Returns false when an
// equivalent time falls below kMinEquivalentTime (or is not finite): the caller falls back.
bool multirate(CaseRecord& r) {
    const int n = testPointCount(r);
    const int nr = rateCount(r);
    const auto& q = r.qOil;
    for (int i = 1; i <= n; ++i) {
        clearLogLog(r, i);
    }
    if (!analysable(r)) {
        return true;
    }
    r.qOil[0] = 0;
    r.tCum[0] = 0;
    double ref = startLevel(r);
    for (int j = 1; j <= nr; ++j) {
        r.tCum[j] = r.tCum[j - 1] + r.tRate[j];
        const double dq = q[j - 1] - q[j];
        int i = 1;
        for (; i <= n; ++i) {
            const double t = r.tTest[i];
            if (t <= r.tCum[j - 1]) {
                continue;
            }
            if (t > r.tCum[j]) {
                break;
            }
            if (dq == 0) {
                continue;  // no rate change: the pressure change has no meaning
            }
            double tEq = t;
            if (j >= 2) {
                double product = 1;
                for (int k = 1; k <= j - 1; ++k) {
                    const double base = (t - r.tCum[k - 1]) / (r.tCum[j - 1] - r.tCum[k - 1]);
                    product *= std::pow(base, (q[k] - q[k - 1]) / (q[j] - q[j - 1]));
                }
                tEq = (t - r.tCum[j - 1]) * product;
            }
            if (!(tEq >= kMinEquivalentTime) || !std::isfinite(tEq)) {
                return false;
            }
            setLogLog(r, i, tEq, std::abs(ref - level(r, i)) / std::abs(dq));
        }
        // The next period measures from the last point at or before the end of this one; with
        // no such point it keeps the reference it had.
        if (i > 1) {
            ref = level(r, i - 1);
        }
    }

    // Valid points first, ascending in tEq; a stable sort keeps the order of equal times as
    // the pairwise exchange sort would.
    std::vector<std::pair<double, double>> points;
    points.reserve(n);
    for (int i = 1; i <= n; ++i) {
        if (r.llValid[i]) {
            points.emplace_back(r.tEq[i], r.dp[i]);
        }
    }
    std::stable_sort(points.begin(), points.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (int i = 1; i <= n; ++i) {
        clearLogLog(r, i);
    }
    for (std::size_t k = 0; k < points.size(); ++k) {
        setLogLog(r, static_cast<int>(k) + 1, points[k].first, points[k].second);
    }
    return true;
}

// The derivative of the record's valid log-log points, in slot order.
void derivative(CaseRecord& r) {
    const int n = testPointCount(r);
    std::vector<int> slot;
    std::vector<double> t;
    std::vector<double> dp;
    slot.reserve(n);
    t.reserve(n);
    dp.reserve(n);
    for (int i = 1; i <= n; ++i) {
        if (r.llValid[i]) {
            slot.push_back(i);
            t.push_back(r.tEq[i]);
            dp.push_back(r.dp[i]);
        }
    }
    r.nDer = 0;
    for (const DerivativePoint& d : bourdetDerivative(t, dp, r.derivSpacing)) {
        ++r.nDer;
        r.logTDer[r.nDer] = r.logTeq[slot[d.index]];
        r.logDer[r.nDer] = log10Of(d.value);
    }
}

void semilogValues(CaseRecord& r) {
    const int n = testPointCount(r);
    const int nr = rateCount(r);
    const auto& q = r.qOil;
    for (int i = 1; i <= n; ++i) {
        r.xSemi[i] = 0;
        r.ySemi[i] = 0;
        r.semiValid[i] = 0;
    }
    if (!analysable(r)) {
        return;
    }
    auto set = [&](int i, double x, double y) {
        if (std::isfinite(x) && std::isfinite(y)) {
            r.xSemi[i] = x;
            r.ySemi[i] = y;
            r.semiValid[i] = 1;
        }
    };
    const bool shutIn = r.shutIn == 1;

    if (r.semiMode != 2) {
        for (int i = 1; i <= n; ++i) {
            const double t = r.tTest[i];
            if (shutIn) {
                // Horner time function
                const double horner = (r.tp + t) / t;
                if (t > 0 && positiveFinite(horner)) {
                    set(i, log10Of(horner), level(r, i));
                }
            } else if (nr == 1) {
                if (positiveFinite(t)) {
                    set(i, log10Of(t), level(r, i));
                }
            } else if (nr > 1 && r.llValid[i]) {
                // In the order of tEq, like the log-log arrays.
                set(i, r.logTeq[i], r.dp[i]);
            }
        }
        return;
    }

    rebuildCumulativeTimes(r);
    if (nr == 0) {
        return;
    }
    if (shutIn) {
        const double qLastPeriod = q[nr];
        if (qLastPeriod == 0) {
            return;
        }
        for (int i = 1; i <= n; ++i) {
            const double T = r.tCum[nr] + r.tTest[i];
            double x = 0;
            bool ok = r.tTest[i] > 0;
            for (int j = 1; j <= nr && ok; ++j) {
                const double ratio = (T - r.tCum[j - 1]) / (T - r.tCum[j]);
                ok = positiveFinite(ratio);
                x += (q[j] / qLastPeriod) * log10Of(ratio);
            }
            if (ok) {
                set(i, x, level(r, i));
            }
        }
        return;
    }
    for (int i = 1; i <= n; ++i) {
        const double t = r.tTest[i];
        double sum = 0;
        double rate = 0;  // rate of the last period that began before the point
        bool reached = false;
        for (int j = 1; j <= nr; ++j) {
            if (t > r.tCum[j - 1] + kMinSuperpositionDelay) {
                sum += (q[j] - q[j - 1]) * log10Of(t - r.tCum[j - 1]);
                rate = q[j];
                reached = true;
            }
        }
        if (reached && rate != 0) {
            set(i, sum / rate, std::abs(level(r, i) - startLevel(r)) / rate);
        }
    }
}

void widenExtents(CaseRecord& r) {
    for (int i = 1; i <= testPointCount(r); ++i) {
        const double p = r.pTest[i];
        if (std::isfinite(p)) {
            r.pMax = std::max(r.pMax, p);
            r.pMin = std::min(r.pMin, p);
        }
        if (r.semiValid[i]) {
            r.semYMax = std::max(r.semYMax, r.ySemi[i]);
            r.semYMin = std::min(r.semYMin, r.ySemi[i]);
            r.semXMax = std::max(r.semXMax, r.xSemi[i]);
            r.semXMin = std::min(r.semXMin, r.xSemi[i]);
        }
        if (r.llValid[i]) {
            r.llXMax = std::max(r.llXMax, r.logTeq[i]);
            r.llXMin = std::min(r.llXMin, r.logTeq[i]);
            r.llYMax = std::max(r.llYMax, r.logDp[i]);
            r.llYMin = std::min(r.llYMin, r.logDp[i]);
        }
    }
}

}  // namespace

std::vector<DerivativePoint> bourdetDerivative(std::span<const double> t,
                                               std::span<const double> dp, double spacing) {
    const std::size_t n = std::min(t.size(), dp.size());
    std::vector<std::size_t> index;
    std::vector<double> x;
    index.reserve(n);
    x.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (positiveFinite(t[i]) && std::isfinite(dp[i])) {
            index.push_back(i);
            x.push_back(log10Of(t[i]));
        }
    }
    const double L = spacing;
    const std::ptrdiff_t m = std::ssize(x);
    // A partner must also lie at another time, so that no slope divides by zero.
    auto apart = [&](std::ptrdiff_t a, std::ptrdiff_t b) {
        return std::abs(x[a] - x[b]) >= L && x[a] != x[b];
    };
    // In ascending order x[a] - x[b] only grows as a moves on or b moves back, so both partners
    // only move forward and each is found where the last search stopped. Otherwise each search
    // walks from the point.
    const bool ascending = std::is_sorted(x.begin(), x.end());
    std::ptrdiff_t k = -1;  // left partner
    std::ptrdiff_t rr = 0;  // right partner
    std::vector<DerivativePoint> out;
    for (std::ptrdiff_t a = 1; a < m - 1; ++a) {
        if (ascending) {
            while (k + 1 < a && apart(a, k + 1)) {
                ++k;
            }
        } else {
            k = a - 1;
            while (k >= 0 && !apart(a, k)) {
                --k;
            }
        }
        if (k < 0) {
            continue;
        }
        if (!ascending || rr <= a) {
            rr = a + 1;
        }
        while (rr < m && !apart(rr, a)) {
            ++rr;
        }
        if (rr == m) {
            break;  // no later point has a right partner either
        }
        if (x[rr] == x[k]) {
            continue;
        }
        const double ti = t[index[a]], tk = t[index[k]], tr = t[index[rr]];
        const double di = dp[index[a]], dk = dp[index[k]], dr = dp[index[rr]];
        const double wL = (x[rr] - x[a]) / (x[rr] - x[k]);
        const double wR = (x[a] - x[k]) / (x[rr] - x[k]);
        const double der = wL * (di - dk) / std::log(ti / tk) + wR * (dr - di) / std::log(tr / ti);
        if (!positiveFinite(der)) {
            continue;  // a falling or flat pressure change has no log-log derivative
        }
        out.push_back({index[a], der});
    }
    return out;
}

void buildLogLogData(CaseRecord& r) {
    rebuildCumulativeTimes(r);
    const bool useMultirate = r.nRate > 1 && r.tp == 0;
    r.llRateNormalised = 1;
    if (!useMultirate || !multirate(r)) {
        r.llRateNormalised = 0;
        singleRate(r);
    }
    derivative(r);
    for (int k = 1; k <= r.nDer; ++k) {
        r.llYMin = std::min(r.llYMin, r.logDer[k]);
    }
}

void preparePlotData(CaseRecord& r) {
    r.llXMax = 0;
    r.llYMax = 0;
    r.pMax = 0;
    r.semXMax = 0;
    r.semYMax = 0;
    r.semXMin = kStartSemiXMin;
    r.llXMin = kStartLogMin;
    r.llYMin = kStartLogMin;
    r.pMin = kStartPMin;
    r.semYMin = kStartSemiYMin;
    if (isGasPseudopressure(r.fluidCode) && r.Tres > 0 && r.gasGravity > 0) {
        pseudopressureTransform(r);
    }
    buildLogLogData(r);
    semilogValues(r);
    widenExtents(r);
}

void prepareForAnalysis(CaseRecord& r) {
    r.semiMode = r.nRate <= 1 ? 1 : 2;
    preparePlotData(r);
}
