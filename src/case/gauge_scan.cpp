#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "case/gauge_import.h"
#include "case/gauge_layout.h"
#include "case/gauge_reader.h"

using namespace gauge_detail;

namespace {

// The interval is the smallest step among the first readings.
constexpr std::int64_t kIntervalReadings = 100;
// Fine log grid of the log-time candidates: cells per decade to start with (so fine that the
// readings of a short record each have a cell of their own), halved whenever this many
// candidates are held.
constexpr double kCandidateCellsPerDecade = 1 << 30;
constexpr std::size_t kMaxCandidates = 1 << 15;
// At most this many marks; when full, every other one goes and the spacing doubles.
constexpr std::size_t kMaxMarks = 8192;

// The first reading of each cell of a log grid of the time after the origin, and the reading
// of the largest such time.
class CandidateGrid {
  public:
    explicit CandidateGrid(double origin) : origin_(origin) {}

    void add(double time, double p, std::int64_t index) {
        const double e = time - origin_;
        if (!(e > 0)) {
            return;
        }
        if (e > maxE_) {  // the first reading of the largest time
            maxE_ = e;
            max_ = {{time, p}, 0, index};
        }
        if (!(e >= next_)) {
            return;
        }
        addCell(time, p, index, e);
    }

  private:
    // A new candidate where the reading lies in a later cell.
    [[gnu::noinline]] void addCell(double time, double p, std::int64_t index, double e) {
        if (cells_.empty()) {
            anchor_ = e;
            cells_.push_back({{time, p}, 0, index});
            next_ = threshold(1);
            return;
        }
        std::int64_t cell =
            static_cast<std::int64_t>(std::floor(std::log10(e / anchor_) * perDecade_));
        cell = std::max(cell, cells_.back().cell + 1);
        cells_.push_back({{time, p}, cell, index});
        if (cells_.size() >= kMaxCandidates) {
            coarsen();
        }
        next_ = threshold(cells_.back().cell + 1);
    }

  public:
    std::vector<GaugeReading> readings() const {
        std::vector<GaugeReading> out;
        out.reserve(cells_.size() + 1);
        for (const Cell& c : cells_) {
            out.push_back(c.reading);
        }
        if (!cells_.empty() && max_.index != cells_.back().index) {
            out.push_back(max_.reading);
        }
        return out;
    }

  private:
    struct Cell {
        GaugeReading reading;
        std::int64_t cell = 0;
        std::int64_t index = 0;
    };

    double threshold(std::int64_t cell) const {
        return anchor_ * std::pow(10.0, static_cast<double>(cell) / perDecade_);
    }

    // Cells twice as wide: the first reading of each stays.
    void coarsen() {
        perDecade_ /= 2;
        std::size_t kept = 0;
        std::int64_t last = -1;
        for (Cell c : cells_) {
            c.cell /= 2;
            if (c.cell > last) {
                last = c.cell;
                cells_[kept++] = c;
            }
        }
        cells_.resize(kept);
    }

    double origin_;
    double anchor_ = 0;
    double perDecade_ = kCandidateCellsPerDecade;
    double next_ = 0;
    double maxE_ = 0;
    Cell max_;
    std::vector<Cell> cells_;
};

struct ScanSink {
    GaugeScan& scan;
    CandidateGrid grid;
    const GaugeProgress& progress;
    std::int64_t every;
    std::int64_t nextReport;
    double previous = 0;
    TimeSpan previousAt{};
    std::int64_t untilMark = 1;  // pairs to the next mark
    // The first time that goes back, and the one before it.
    TimeSpan backFrom{};
    TimeSpan backTo{};
    bool refusedBack = false;

    bool parseAll() const { return true; }
    bool wantPair(std::int64_t) { return true; }
    KX_HOT void pairStart(std::int64_t index, std::int64_t at, std::int64_t line) {
        if (--untilMark > 0) {
            return;
        }
        addMark(index, at, line);
    }
    [[gnu::noinline]] void addMark(std::int64_t index, std::int64_t at, std::int64_t line) {
        untilMark = scan.markEvery;
        std::vector<GaugeMark>& marks = scan.marks;
        if (marks.size() >= kMaxMarks) {
            scan.markEvery *= 2;
            std::size_t kept = 0;
            for (const GaugeMark& m : marks) {
                if (m.pair % scan.markEvery == 0) {
                    marks[kept++] = m;
                }
            }
            marks.resize(kept);
            untilMark = scan.markEvery - index % scan.markEvery;
            if (untilMark != scan.markEvery) {
                return;
            }
        }
        marks.push_back({index, at, line});
    }
    // A time that goes back is refused at the end of the line, where a fault of the line
    // itself (an ambiguous comma) says more.
    bool lineDone() const { return !refusedBack; }
    KX_HOT bool pair(double t, double p, const TimeSpan& where) {
        GaugeScan& s = scan;
        if (refusedBack) {
            return true;
        }
        if (s.pairs > 0 && t < previous) {
            if (s.timeBackSteps++ == 0) {
                s.timeGoesBackLine = where.line;
                backFrom = previousAt;
                backTo = where;
            }
            if (!s.options.allowTimeBack) {
                refusedBack = true;
                return true;
            }
        }
        previousAt = where;
        const std::int64_t index = s.pairs++;
        if (index == 0) {
            s.first = {t, p};
            s.minTime = s.maxTime = t;
        } else {
            s.minTime = std::min(s.minTime, t);
            s.maxTime = std::max(s.maxTime, t);
            const double step = t - previous;
            if (index < kIntervalReadings && step > 0 && (s.interval == 0 || step < s.interval)) {
                s.interval = step;
            }
        }
        previous = t;
        s.last = {t, p};
        const double origin = s.options.origin;
        if (t < origin) {
            ++s.beforeOrigin;
        }
        if (t <= origin && (!s.atOrigin || t >= s.atOrigin->time)) {
            s.atOrigin = GaugeReading{t, p};
        }
        if (t > origin) {
            if (s.afterOrigin++ < kMaxTestPoints + 1) {
                s.firstAfterOrigin.push_back({t, p});
            }
        }
        grid.add(t, p, index);
        if (s.pairs == nextReport) {
            if (progress) {
                progress(s.pairs);
            }
            nextReport += every;
        }
        return true;
    }
};

// A time as the file writes it.
std::string writtenText(std::FILE* f, const TimeSpan& span) {
    constexpr std::int64_t kLongest = 40;
    std::string text(
        static_cast<std::size_t>(std::clamp<std::int64_t>(span.end - span.at, 0, kLongest)), ' ');
    if (std::fseek(f, static_cast<long>(span.at), SEEK_SET) != 0) {
        return "?";
    }
    text.resize(std::fread(text.data(), 1, text.size(), f));
    std::string out = printable(text);
    if (span.end - span.at > kLongest) {
        out += "...";
    }
    return out;
}

}  // namespace

Result<GaugeScan> scanGaugeFile(const std::string& path, const GaugeOptions& options,
                                const GaugeProgress& progress, std::int64_t every) {
    auto file = openFile(path);
    if (!file) {
        return Result<GaugeScan>::failure(file.error());
    }
    const std::size_t blockSize = readBlockSize(options.blockSize);
    auto layout = findLayout(file.value().get(), path, blockSize);
    if (!layout) {
        return Result<GaugeScan>::failure(layout.error());
    }
    const LayoutFound& found = layout.value();
    GaugeScan scan;
    scan.headerLines = found.headerLines;
    scan.firstLines = found.firstLines;
    scan.options = options;
    if (!found.anyData) {
        // A file without a single pair is another kind of file, or none: importing it would
        // leave the case without test points.
        return Result<GaugeScan>::failure(fileRefusal(
            path, found.headerLines > 0
                      ? "Expected time and pressure pairs, found " +
                            std::to_string(found.headerLines) + " line(s) of text and no numbers"
                      : std::string("Expected time and pressure pairs, found no numbers")));
    }
    scan.dataOffset = found.dataOffset;
    scan.dataLine = found.dataLine;
    scan.decimalComma = found.decimalComma;
    scan.clock = found.clock;
    every = std::max<std::int64_t>(1, every);
    ScanSink sink{scan, CandidateGrid(options.origin), progress, every, every};
    if (auto error = readPairs(file.value().get(), path, found, sink, blockSize)) {
        return Result<GaugeScan>::failure(*error);
    }
    if (sink.refusedBack) {
        std::FILE* f = file.value().get();
        return Result<GaugeScan>::failure(lineRefusal(path, sink.backTo.line,
                                                      "time goes back from " +
                                                          writtenText(f, sink.backFrom) + " to " +
                                                          writtenText(f, sink.backTo)));
    }
    scan.candidates = sink.grid.readings();
    if (progress) {
        progress(scan.pairs);
    }
    return Result<GaugeScan>::success(std::move(scan));
}

Result<GaugeScan> countGaugePairs(const std::string& path, const GaugeProgress& progress,
                                  std::int64_t every, std::size_t blockSize) {
    GaugeOptions options;
    options.thinning = GaugeThinning::EveryStep;
    options.blockSize = blockSize;
    return scanGaugeFile(path, options, progress, every);
}

bool isTimeBackRefusal(const std::string& refusal) {
    if (!refusal.starts_with("Line ")) {
        return false;
    }
    const std::size_t colon = refusal.find(": ");
    return colon != std::string::npos &&
           std::string_view(refusal).substr(colon + 2).starts_with("time goes back from ");
}

bool likelyTotalTime(const GaugeScan& scan) {
    constexpr double kIntervals = 10;
    return scan.pairs >= 2 && scan.interval > 0 &&
           scan.first.time - scan.options.origin >= kIntervals * scan.interval;
}
