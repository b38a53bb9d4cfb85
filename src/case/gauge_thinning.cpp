#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "case/gauge_import.h"
#include "case/gauge_layout.h"
#include "case/gauge_reader.h"

using namespace gauge_detail;

std::int64_t thinningStep(std::int64_t pairs) {
    if (pairs <= kMaxTestPoints) {
        return 1;
    }
    // pairs / 500 + 1, rounded half to even, in exact integers.
    const std::int64_t x = pairs + kMaxTestPoints;
    std::int64_t s = x / kMaxTestPoints;
    const std::int64_t twiceRest = 2 * (x % kMaxTestPoints);
    if (twiceRest > kMaxTestPoints || (twiceRest == kMaxTestPoints && s % 2 == 1)) {
        ++s;
    }
    return s;
}

namespace {

// Appends a point; one at the time of the point before is left out.
void keepPoint(GaugePoints& out, double hours, double p) {
    if (out.n > 0 && hours == out.t[out.n]) {
        return;
    }
    ++out.n;
    out.t[out.n] = hours;
    out.p[out.n] = p;
}

struct StepSink {
    double origin;
    bool allAfterOrigin;  // no time needs a look to know it is at or after the origin
    std::int64_t step;
    int wanted;
    GaugeClock clock;
    bool minutes;
    GaugePoints& out;
    std::int64_t eligible = 0;  // pairs at or after the origin so far
    int picked = 0;

    bool parseAll() const { return !allAfterOrigin; }
    bool wantPair(std::int64_t index) { return (index + 1) % step == 0; }
    void pairStart(std::int64_t, std::int64_t, std::int64_t) {}
    bool lineDone() const { return true; }
    bool pair(double t, double p, const TimeSpan&) {
        if (picked >= wanted) {
            return false;
        }
        if (!allAfterOrigin) {
            if (t < origin) {
                return true;
            }
            if (++eligible % step != 0) {
                return true;
            }
        }
        ++picked;
        keepPoint(out, gaugeHours(t - origin, clock, minutes), p);
        return picked < wanted;
    }
};

// Reads pair `target` from a mark before it.
struct PickSink {
    bool all = false;  // dates: every time is parsed
    std::int64_t first = 0;
    std::int64_t target = 0;
    std::int64_t seen = 0;
    GaugeReading got;
    bool found = false;

    bool parseAll() const { return all; }
    bool wantPair(std::int64_t index) { return first + index == target; }
    void pairStart(std::int64_t, std::int64_t, std::int64_t) {}
    bool lineDone() const { return true; }
    bool pair(double t, double p, const TimeSpan&) {
        if (all && first + seen++ != target) {
            return true;
        }
        got = {t, p};
        found = true;
        return false;
    }
};

}  // namespace

Result<GaugePoints> loadGaugePairs(const std::string& path, const GaugeScan& scan, bool minutes) {
    GaugePoints out;
    const std::int64_t count = scan.pairs - scan.beforeOrigin;
    if (count <= 0) {
        return Result<GaugePoints>::success(out);
    }
    auto file = openFile(path);
    if (!file) {
        return Result<GaugePoints>::failure(file.error());
    }
    const std::int64_t step = thinningStep(count);
    const int wanted = static_cast<int>(std::min<std::int64_t>(kMaxTestPoints, count / step));
    // Where the pairs at or after the origin are the file's last ones, the kept pairs are known
    // by their index and read from the marks.
    if (!scan.marks.empty() && (scan.beforeOrigin == 0 || scan.timeGoesBackLine == 0)) {
        for (int k = 1; k <= wanted; ++k) {
            const std::int64_t target = scan.beforeOrigin + k * step - 1;
            const auto m = static_cast<std::size_t>(target / scan.markEvery);
            const GaugeMark& mark = scan.marks[std::min(m, scan.marks.size() - 1)];
            LayoutFound from = layoutOf(scan);
            from.dataOffset = mark.offset;
            from.dataLine = mark.line;
            PickSink sink;
            sink.all = scan.clock != GaugeClock::Number;
            sink.first = mark.pair;
            sink.target = target;
            readPairs(file.value().get(), path, from, sink, markBlockSize(scan.options.blockSize));
            if (!sink.found) {
                return Result<GaugePoints>::failure(
                    fileRefusal(path, "The file changed while it was being imported"));
            }
            keepPoint(out, gaugeHours(sink.got.time - scan.options.origin, scan.clock, minutes),
                      sink.got.p);
        }
        return Result<GaugePoints>::success(out);
    }
    StepSink sink{scan.options.origin,
                  scan.beforeOrigin == 0 && scan.clock == GaugeClock::Number,
                  step,
                  wanted,
                  scan.clock,
                  minutes,
                  out};
    if (wanted > 0) {
        if (auto error = readPairs(file.value().get(), path, layoutOf(scan), sink,
                                   readBlockSize(scan.options.blockSize))) {
            // Stopping early after the last wanted pair is not an error.
            if (sink.picked != wanted) {
                return Result<GaugePoints>::failure(*error);
            }
        }
    }
    if (sink.picked != wanted) {
        return Result<GaugePoints>::failure(
            fileRefusal(path, "The file changed while it was being imported"));
    }
    return Result<GaugePoints>::success(out);
}

GaugePoints logTimePoints(const GaugeScan& scan, bool minutes) {
    GaugePoints out;
    const std::vector<GaugeReading>& c = scan.candidates;
    const double origin = scan.options.origin;
    auto keep = [&](const GaugeReading& r) {
        const double hours = gaugeHours(r.time - origin, scan.clock, minutes);
        if (out.n > 0 && !(hours > out.t[out.n])) {
            return;
        }
        ++out.n;
        out.t[out.n] = hours;
        out.p[out.n] = r.p;
    };
    // A short record keeps every reading, however they lie in log time.
    if (scan.afterOrigin <= kMaxTestPoints) {
        for (const GaugeReading& r : scan.firstAfterOrigin) {
            keep(r);
        }
        return out;
    }
    if (c.size() <= static_cast<std::size_t>(kMaxTestPoints)) {
        for (const GaugeReading& r : c) {
            keep(r);
        }
        return out;
    }
    // Position of each candidate between the first (0) and the largest time (1) in log time.
    const double a = c.front().time - origin;
    const double span = std::log((c.back().time - origin) / a);
    std::vector<double> u(c.size());
    for (std::size_t i = 0; i < c.size(); ++i) {
        u[i] = std::log((c[i].time - origin) / a) / span;
    }
    // The first candidate of each of the cells - 1 grid cells, the last cell kept for the
    // largest time; calls take(i) for each kept one and returns their count.
    auto select = [&](std::int64_t cells, auto&& take) {
        std::int64_t last = -1;
        int n = 0;
        for (std::size_t i = 0; i + 1 < c.size(); ++i) {
            const auto cell = static_cast<std::int64_t>(u[i] * static_cast<double>(cells));
            if (cell > last && cell < cells) {
                last = cell;
                ++n;
                take(i);
            }
        }
        take(c.size() - 1);
        return n + 1;
    };
    auto count = [&](std::int64_t cells) { return select(cells, [](std::size_t) {}); };
    // The finest grid that keeps at most 500: cells - 1 intervals never hold more than cells
    // points, so 499 cells always fit.
    std::int64_t lo = kMaxTestPoints - 1;
    std::int64_t hi = 2 * kMaxTestPoints;
    while (count(hi) <= kMaxTestPoints) {
        lo = hi;
        hi *= 2;
    }
    while (hi - lo > 1) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        (count(mid) <= kMaxTestPoints ? lo : hi) = mid;
    }
    select(lo, [&](std::size_t i) { keep(c[i]); });
    return out;
}

Result<GaugePoints> thinGauge(const std::string& path, const GaugeScan& scan,
                              const GaugeOptions& options) {
    if (options.thinning == GaugeThinning::LogTime) {
        return Result<GaugePoints>::success(logTimePoints(scan, options.minutes));
    }
    return loadGaugePairs(path, scan, options.minutes);
}

Result<GaugePoints> importGaugeFile(const std::string& path, bool minutes,
                                    const GaugeProgress& progress, std::size_t blockSize) {
    auto scan = countGaugePairs(path, progress, kGaugeProgressEvery, blockSize);
    if (!scan) {
        return Result<GaugePoints>::failure(scan.error());
    }
    return loadGaugePairs(path, scan.value(), minutes);
}

void assignTestPoints(CaseRecord& r, const GaugePoints& points) {
    const int n = std::clamp(points.n, 0, kMaxTestPoints);
    for (int i = 1; i <= n; ++i) {
        r.tTest[i] = points.t[i];
        r.pTest[i] = points.p[i];
    }
    r.nTest = static_cast<std::int16_t>(n);
    forgetResultsOfOldData(r, false);
}
