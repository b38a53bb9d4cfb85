#include <cstdint>
#include <ostream>

#include "case/case_file.h"
#include "case/case_record.h"
#include "case/gauge_import.h"
#include "cli/cli.h"
#include "cli/cli_command.h"

namespace cli {

namespace {

Result<GaugeScan> scanGauge(const std::string& path, GaugeOptions options, double origin,
                            std::int64_t& pairs) {
    options.origin = origin;
    return scanGaugeFile(path, options, [&pairs](std::int64_t counted) { pairs = counted; });
}

}  // namespace

// The import dialog's steps, with its defaults: the time unit of the case, log-time thinning,
// the start at 0 (at the first reading for date-time files); then Accept Data and Save.
int importCommand(const Parsed& p, std::ostream& out, std::ostream& err) {
    require(p, {"--case", "--out"});
    GaugeOptions options;
    if (p.has("--thinning")) {
        const std::string& t = p.values("--thinning").front();
        if (t != "log" && t != "every") {
            throw UsageError{"--thinning must be log or every"};
        }
        options.thinning = t == "every" ? GaugeThinning::EveryStep : GaugeThinning::LogTime;
    }
    CaseRecord r = openCase(p.values("--case").front(), err);
    options.minutes = p.has("--minutes") || r.testMinutes == 1;
    options.allowTimeBack = p.has("--allow-time-back");
    const std::string& gauge = p.files.front();
    std::int64_t pairs = 0;
    auto scan = scanGauge(gauge, options, 0, pairs);
    if (!scan) {
        throw Refusal{scan.error()};
    }
    const GaugeClock clock = scan.value().clock;
    // A calendar has no zero: a date-time record starts at its first reading.
    double origin =
        clock != GaugeClock::Number && scan.value().pairs > 0 ? scan.value().first.time : 0.0;
    if (p.has("--origin")) {
        const auto given = parseGaugeTime(p.values("--origin").front(), clock);
        if (!given) {
            throw UsageError{clock == GaugeClock::Number
                                 ? "The start of the test must be a time, like 0 or 12.5."
                                 : "The start of the test must be a date and time, like " +
                                       gaugeTimeText(scan.value().first.time, clock) + "."};
        }
        origin = *given;
    }
    if (origin != scan.value().options.origin) {
        scan = scanGauge(gauge, options, origin, pairs);
        if (!scan) {
            throw Refusal{scan.error()};
        }
    }
    options.origin = origin;
    const auto points = thinGauge(gauge, scan.value(), options);
    if (!points) {
        throw Refusal{points.error()};
    }
    if (points.value().n == 0) {
        throw Refusal{fileRefusal(gauge, kNoPointsAfterStart)};
    }
    assignTestPoints(r, points.value());
    const Status written = writeCaseFile(p.values("--out").front(), r);
    if (!written) {
        throw Refusal{written.error()};
    }
    // What the import dialog shows.
    out << "No. of Test Data Pairs: " << pairs << "\n";
    if (pairs > kMaxTestPoints) {
        out << "Too Many Test Data Pairs:               Resizing\n";
    }
    out << "Columns: " << gaugeColumnsText(scan.value(), options.minutes) << "\n"
        << gaugeCountsText(scan.value(), points.value().n, options.thinning) << "\n";
    return kExitOk;
}

}  // namespace cli
