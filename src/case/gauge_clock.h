#pragma once

// A part of the gauge file reader; gauge_import.h is its face for the rest of the program.
// The clock of the time column: dates and times of day, read as seconds on the file's clock
// (days since 1970-01-01 in the proleptic Gregorian calendar).

#include <string_view>

#include "case/gauge_import.h"

namespace gauge_detail {

// "hh:mm", "hh:mm:ss" or "hh:mm:ss.fff" (a comma for the point in decimal-comma files), and
// with `zone` an optional zone suffix; seconds after midnight, UTC.
bool parseTimeOfDay(std::string_view s, bool commaDecimal, bool zone, double& seconds);
// A date item: "yyyy-mm-dd" (ISO, optionally with "T" and the time of day glued on) or
// "dd/mm/yyyy". `hasTime` says whether the time of day came with it.
bool parseDateItem(std::string_view s, GaugeClock clock, bool commaDecimal, double& seconds,
                   bool& hasTime);
// The clock an item's first ten characters are written on.
GaugeClock clockOf(std::string_view item);

}  // namespace gauge_detail
