#include <string>

#include "case/gauge_import.h"

std::string gaugeCountsText(const GaugeScan& scan, int kept, GaugeThinning thinning) {
    std::string counts = "Pairs read: " + std::to_string(scan.pairs);
    if (scan.beforeOrigin > 0) {
        counts += "; before the start, skipped: " + std::to_string(scan.beforeOrigin);
    }
    const std::int64_t eligible = scan.pairs - scan.beforeOrigin;
    counts += "; points kept: " + std::to_string(kept) + ", ";
    if (thinning == GaugeThinning::EveryStep) {
        counts += eligible > kMaxTestPoints
                      ? "every s-th pair, s = " + std::to_string(thinningStep(eligible))
                      : std::string("every pair");
    } else {
        counts += scan.afterOrigin > kMaxTestPoints ? "evenly in log time"
                                                    : "every reading after the start";
    }
    if (scan.timeBackSteps > 0) {
        counts += "; time goes back at " + std::to_string(scan.timeBackSteps) +
                  " reading(s), first on line " + std::to_string(scan.timeGoesBackLine);
    }
    return counts;
}

std::string gaugeColumnsText(const GaugeScan& scan, bool minutes) {
    std::string time;
    switch (scan.clock) {
        case GaugeClock::Number:
            time = minutes ? "time in minutes" : "time in hours";
            break;
        case GaugeClock::IsoDate:
            time = "date and time (yyyy-mm-dd hh:mm:ss)";
            break;
        case GaugeClock::DayFirstDate:
            time = "date and time (dd/mm/yyyy hh:mm:ss)";
            break;
    }
    return time + ", pressure in psia" + (scan.decimalComma ? "; decimal commas" : "");
}
