#include "case/gauge_clock.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "case/case_file.h"
#include "case/gauge_numbers.h"
#include "case/units.h"

namespace gauge_detail {
namespace {

constexpr double kSecondsPerDay = 86400;
constexpr double kSecondsPerHour = 3600;

// Dates: days since 1970-01-01 in the proleptic Gregorian calendar.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2 ? 1 : 0);
}

bool leapYear(std::int64_t y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

unsigned daysInMonth(std::int64_t y, unsigned m) {
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leapYear(y) ? 29 : kDays[m - 1];
}

bool digitsAt(std::string_view s, std::size_t pos, std::size_t count, int& out) {
    if (pos + count > s.size()) {
        return false;
    }
    out = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (!isDigit(s[i])) {
            return false;
        }
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

// Seconds east of UTC of a zone suffix: "Z", "+hh", "+hh:mm" or "+hhmm" (or "-").
bool parseZone(std::string_view s, double& offset) {
    if (s == "Z" || s == "z") {
        offset = 0;
        return true;
    }
    if (s.size() < 3 || (s[0] != '+' && s[0] != '-')) {
        return false;
    }
    int hh = 0;
    int mm = 0;
    if (!digitsAt(s, 1, 2, hh)) {
        return false;
    }
    std::size_t pos = 3;
    if (pos < s.size() && s[pos] == ':') {
        ++pos;
    }
    if (pos < s.size() && (!digitsAt(s, pos, 2, mm) || pos + 2 != s.size())) {
        return false;
    }
    if (hh > 23 || mm > 59) {
        return false;
    }
    offset = (s[0] == '-' ? -1 : 1) * (hh * kSecondsPerHour + mm * 60.0);
    return true;
}

}  // namespace

bool parseTimeOfDay(std::string_view s, bool commaDecimal, bool zone, double& seconds) {
    int hh = 0;
    int mm = 0;
    int ss = 0;
    if (!digitsAt(s, 0, 2, hh) || s.size() < 5 || s[2] != ':' || !digitsAt(s, 3, 2, mm)) {
        return false;
    }
    std::size_t pos = 5;
    double fraction = 0;
    if (pos < s.size() && s[pos] == ':') {
        if (!digitsAt(s, pos + 1, 2, ss)) {
            return false;
        }
        pos += 3;
        const char mark = commaDecimal ? ',' : '.';
        if (pos < s.size() && s[pos] == mark) {
            std::size_t end = pos + 1;
            double scale = 0.1;
            while (end < s.size() && isDigit(s[end])) {
                fraction += scale * (s[end] - '0');
                scale /= 10;
                ++end;
            }
            if (end == pos + 1) {
                return false;
            }
            pos = end;
        }
    }
    double offset = 0;
    if (pos < s.size() && !(zone && parseZone(s.substr(pos), offset))) {
        return false;
    }
    if (hh > 23 || mm > 59 || ss > 60) {
        return false;
    }
    seconds = hh * kSecondsPerHour + mm * 60.0 + ss + fraction - offset;
    return true;
}

bool parseDateItem(std::string_view s, GaugeClock clock, bool commaDecimal, double& seconds,
                   bool& hasTime) {
    int y = 0;
    int m = 0;
    int d = 0;
    std::size_t end = 10;
    if (clock == GaugeClock::IsoDate) {
        if (!digitsAt(s, 0, 4, y) || s.size() < 10 || s[4] != '-' || !digitsAt(s, 5, 2, m) ||
            s[7] != '-' || !digitsAt(s, 8, 2, d)) {
            return false;
        }
    } else if (clock == GaugeClock::DayFirstDate) {
        if (!digitsAt(s, 0, 2, d) || s.size() < 10 || s[2] != '/' || !digitsAt(s, 3, 2, m) ||
            s[5] != '/' || !digitsAt(s, 6, 4, y)) {
            return false;
        }
    } else {
        return false;
    }
    if (m < 1 || m > 12 || d < 1 || static_cast<unsigned>(d) > daysInMonth(y, m)) {
        return false;
    }
    double timeOfDay = 0;
    hasTime = s.size() > end;
    if (hasTime && (clock != GaugeClock::IsoDate || (s[end] != 'T' && s[end] != 't') ||
                    !parseTimeOfDay(s.substr(end + 1), commaDecimal, true, timeOfDay))) {
        return false;
    }
    seconds =
        static_cast<double>(daysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d))) *
            kSecondsPerDay +
        timeOfDay;
    return true;
}

GaugeClock clockOf(std::string_view item) {
    double s = 0;
    bool t = false;
    if (parseDateItem(item, GaugeClock::IsoDate, false, s, t)) {
        return GaugeClock::IsoDate;
    }
    if (parseDateItem(item, GaugeClock::DayFirstDate, false, s, t)) {
        return GaugeClock::DayFirstDate;
    }
    return GaugeClock::Number;
}

}  // namespace gauge_detail

using namespace gauge_detail;

double gaugeHours(double span, GaugeClock clock, bool minutes) {
    // Divided, not multiplied by the inverse: 55.5 min is 0.925 h, not 0.9249999999999999.
    if (clock != GaugeClock::Number) {
        return span / kSecondsPerHour;
    }
    return minutes ? span / units::kMinutesPerHour : span;
}

std::string gaugeTimeText(double time, GaugeClock clock) {
    if (clock == GaugeClock::Number) {
        char buf[64];
        auto end = std::to_chars(buf, buf + sizeof buf, time).ptr;
        return std::string(buf, end);
    }
    // Milliseconds, rounded, so the text reads back to the same instant.
    const double ms = std::round(time * 1000);
    auto whole = static_cast<std::int64_t>(std::floor(ms / 1000));
    const auto milli = static_cast<int>(ms - static_cast<double>(whole) * 1000);
    std::int64_t days = whole / 86400;
    std::int64_t secs = whole % 86400;
    if (secs < 0) {
        secs += 86400;
        --days;
    }
    std::int64_t y = 0;
    unsigned m = 0;
    unsigned d = 0;
    civilFromDays(days, y, m, d);
    char buf[64];
    const int hh = static_cast<int>(secs / 3600);
    const int mi = static_cast<int>(secs / 60 % 60);
    const int ss = static_cast<int>(secs % 60);
    int n = clock == GaugeClock::IsoDate
                ? std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u %02d:%02d:%02d",
                                static_cast<long long>(y), m, d, hh, mi, ss)
                : std::snprintf(buf, sizeof buf, "%02u/%02u/%04lld %02d:%02d:%02d", d, m,
                                static_cast<long long>(y), hh, mi, ss);
    std::string out(buf, static_cast<std::size_t>(std::max(0, n)));
    if (milli != 0) {
        std::snprintf(buf, sizeof buf, ".%03d", milli);
        out += buf;
        while (out.back() == '0') {
            out.pop_back();
        }
    }
    return out;
}

std::optional<double> parseGaugeTime(std::string_view text, GaugeClock clock) {
    const std::size_t b = text.find_first_not_of(" \t");
    if (b == std::string_view::npos) {
        return std::nullopt;
    }
    text = text.substr(b, text.find_last_not_of(" \t") - b + 1);
    double v = 0;
    if (clock == GaugeClock::Number) {
        if (parseListNumber(text, v) || parseCommaNumber(text, v)) {
            return v;
        }
        return std::nullopt;
    }
    const std::size_t gap = text.find_first_of(" \t");
    bool withTime = false;
    if (!parseDateItem(text.substr(0, gap), clock, false, v, withTime)) {
        return std::nullopt;
    }
    if (gap == std::string_view::npos) {
        return v;  // a date alone is its midnight
    }
    if (withTime) {
        return std::nullopt;
    }
    std::string_view rest = text.substr(gap);
    rest.remove_prefix(rest.find_first_not_of(" \t"));
    double tod = 0;
    if (!parseTimeOfDay(rest, false, clock == GaugeClock::IsoDate, tod)) {
        return std::nullopt;
    }
    return v + tod;
}
