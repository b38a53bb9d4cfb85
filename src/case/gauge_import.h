#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "case/case_record.h"
#include "case/result.h"

// Gauge files: (time, pressure) pairs. Leading lines holding anything that is not a number are
// a header and are skipped; blank lines are ignored anywhere; a UTF-8 byte order mark is
// skipped. Two layouts are read:
// - point decimals: items separated by commas, blanks, tabs, semicolons or line ends, pairs
//   may run across lines;
// - decimal commas: one pair a line, its two items separated by blanks, tabs or semicolons,
//   each number with a comma as its decimal mark.
// Lines end at a line feed, a carriage return and line feed, or a carriage return alone. The
// time is a number (hours or minutes) or a date-time: ISO 8601 ("2024-03-01T12:00:05", or a
// blank instead of the "T") or day first ("01/03/2024 12:00:05"), read as seconds on the file's
// clock. Every pass reads the file in fixed-size blocks, so memory does not grow with the file.
//
// The parts behind this header: gauge_numbers (items, plain decimals, decimal commas),
// gauge_clock (dates, times of day, the origin's text), gauge_layout (header, byte order mark,
// clock and decimal mark of a file), gauge_reader.h (the block walk and the pair reader the passes
// run) with gauge_scan.cpp (the counting pass), gauge_thinning.cpp (every s-th pair, log time, the
// case's points) and gauge_texts.cpp (the dialog's counts and columns). Their tests are
// tests/case/gauge_{numbers,clock,layout,reader,thinning}_test.cpp, the texts' with the readings
// they describe.

enum class GaugeClock { Number, IsoDate, DayFirstDate };
enum class GaugeThinning { LogTime, EveryStep };

struct GaugeOptions {
    // Start of the test on the file's clock: a time in the file's unit, or for date-time files
    // seconds since 1970-01-01 (gaugeTimeText and parseGaugeTime convert). Readings before it
    // are skipped.
    double origin = 0;
    bool minutes = false;  // numeric times are minutes
    GaugeThinning thinning = GaugeThinning::LogTime;
    // A reading whose time is below the one before refuses the file, unless this is set.
    bool allowTimeBack = false;
    // The size of the blocks the passes read the data in; 0 for the usual sizes (1 MiB, 64 KiB
    // from a mark). Tests set it small, as no verdict may depend on it. An item of more than 256
    // characters is never a number.
    std::size_t blockSize = 0;
};

struct GaugeReading {
    double time = 0;  // file's clock
    double p = 0;
};

// Where pair `pair` (from 0) starts in the file.
struct GaugeMark {
    std::int64_t pair = 0;
    std::int64_t offset = 0;
    std::int64_t line = 1;
};

struct GaugeScan {
    std::int64_t pairs = 0;
    int headerLines = 0;          // non-blank lines skipped before the data
    std::int64_t dataOffset = 0;  // byte offset of the first data line
    std::int64_t dataLine = 1;    // its line number, from 1
    bool decimalComma = false;
    GaugeClock clock = GaugeClock::Number;
    std::vector<std::string> firstLines;  // the first lines of the file, as text to show

    GaugeOptions options;           // what the counts below were made with
    std::int64_t beforeOrigin = 0;  // readings with a time before the origin
    GaugeReading first;             // first and last reading of the file
    GaugeReading last;
    double minTime = 0;
    double maxTime = 0;
    double interval = 0;                   // smallest positive step of the first readings
    std::optional<GaugeReading> atOrigin;  // the latest reading at or before the origin
    std::int64_t timeGoesBackLine = 0;     // first line whose time is below the one before
    std::int64_t timeBackSteps = 0;        // readings whose time is below the one before

    // Readings with a time after the origin, and the first kMaxTestPoints + 1 of them in file
    // order: a record of at most kMaxTestPoints such readings keeps all of them.
    std::int64_t afterOrigin = 0;
    std::vector<GaugeReading> firstAfterOrigin;

    // Log-time candidates after the origin: the first reading of each cell of a fine grid in
    // log(elapsed), in file order, with the reading of the largest elapsed time last.
    std::vector<GaugeReading> candidates;
    // The start of every markEvery-th pair, so that a later pass goes straight to a pair.
    std::vector<GaugeMark> marks;
    std::int64_t markEvery = 1;
};

// Called during the counting pass with the pairs counted so far: at most once every `every`
// pairs, and once more at the end with the exact count.
using GaugeProgress = std::function<void(std::int64_t pairs)>;
inline constexpr std::int64_t kGaugeProgressEvery = 100000;

// Counting pass: layout, counts and log-time candidates for the origin of `options`. Refuses
// an item that is not a number (or date-time) once the data have started, an odd number of
// items, a line where a comma could be a decimal mark as well as a separator, a time below the
// one before (unless options.allowTimeBack), and a file without a single pair (empty, blank or
// text only); each message gives the reason, the line where there is one, and the file.
Result<GaugeScan> scanGaugeFile(const std::string& path, const GaugeOptions& options,
                                const GaugeProgress& progress = {},
                                std::int64_t every = kGaugeProgressEvery);
// The same with the origin at 0.
Result<GaugeScan> countGaugePairs(const std::string& path, const GaugeProgress& progress = {},
                                  std::int64_t every = kGaugeProgressEvery,
                                  std::size_t blockSize = 0);

// Keep every s-th pair: s = 1 up to 500 pairs, else count / 500 + 1 rounded half to even.
std::int64_t thinningStep(std::int64_t pairs);

struct GaugePoints {
    int n = 0;
    TestArray t{};  // hours since the origin, slots 1..n
    TestArray p{};  // psia
};

// Every s-th pair of those at or after the scan's origin (the s-th, 2s-th, ...), s from their
// count, at most 500; a second pass over the file, in the blocks of the scan's options. A pair at
// the time of the point kept before it is left out: one point a time.
Result<GaugePoints> loadGaugePairs(const std::string& path, const GaugeScan& scan, bool minutes);

// At most 500 points spaced evenly in the logarithm of the time since the origin, on the
// finest such grid: the first reading after the origin and the one of the largest time always,
// every reading where the record is sparser than the grid, every reading of a record of at most
// 500 after the origin; times only increase (of readings at one time the first is kept). Needs
// no pass.
GaugePoints logTimePoints(const GaugeScan& scan, bool minutes);

// The points of the scan by the thinning of `options`.
Result<GaugePoints> thinGauge(const std::string& path, const GaugeScan& scan,
                              const GaugeOptions& options);

// Why an import that would keep no point is refused: it would leave the case without test
// points.
inline constexpr const char* kNoPointsAfterStart =
    "Expected readings after the start of the test, found none";

// Counting pass and every s-th pair with the origin at 0; the case is not touched.
Result<GaugePoints> importGaugeFile(const std::string& path, bool minutes,
                                    const GaugeProgress& progress = {}, std::size_t blockSize = 0);

// The first reading lies ten reading intervals or more after the origin: the times are likely
// total time, and the test starts later than the origin says.
bool likelyTotalTime(const GaugeScan& scan);

// What the columns were read as, e.g. "time in hours, pressure in psia".
std::string gaugeColumnsText(const GaugeScan& scan, bool minutes);

// The import's counts: "Pairs read: N" (with the readings before the start skipped), the points
// kept and the thinning that kept them (log time keeps every reading of a short record), and how
// often the time goes back where it was allowed.
std::string gaugeCountsText(const GaugeScan& scan, int kept, GaugeThinning thinning);

// Hours of a span on the file's clock: minutes / 60, seconds / 3600.
double gaugeHours(double span, GaugeClock clock, bool minutes);

// Whether a refusal is that of a time going back, which options.allowTimeBack reads.
bool isTimeBackRefusal(const std::string& refusal);

// Text of a time on the file's clock, as the origin box shows it, and back. A date-time is
// written "2024-03-01 12:00:05" (fraction of a second when there is one); no value for text
// that is not a time of that clock.
std::string gaugeTimeText(double time, GaugeClock clock);
std::optional<double> parseGaugeTime(std::string_view text, GaugeClock clock);

// Replaces the test points of `r` by the imported ones; later slots keep their old values.
void assignTestPoints(CaseRecord& r, const GaugePoints& points);
