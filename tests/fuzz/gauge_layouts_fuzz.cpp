// The gauge layouts against the same readings written plainly: the input makes a list of readings,
// written once with decimal commas and/or date-time stamps (ISO with "T" or a blank, or day
// first) and once as plain numbers with points (a date-time as its seconds since 1970, counted
// here by a calendar of this file's own). Both files must give the same verdict: the same
// readings and points, or a refusal at the same line.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "case/case_file.h"
#include "case/gauge_import.h"
#include "fuzz/fuzz_support.h"

namespace {

// The input, read a byte at a time (zeros once it runs out).
struct Bytes {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool done() const { return at >= size; }
    unsigned next() { return at < size ? data[at++] : 0; }
};

bool leap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int monthDays(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : days[m - 1];
}

// A calendar moment, moved a day at a time.
struct Moment {
    int y = 1970, mo = 1, d = 1, h = 0, mi = 0, s = 0;

    std::int64_t epochSeconds() const {
        std::int64_t days = 0;
        for (int year = std::min(y, 1970); year < std::max(y, 1970); ++year) {
            days += (y < 1970 ? -1 : 1) * (leap(year) ? 366 : 365);
        }
        for (int m = 1; m < mo; ++m) {
            days += monthDays(y, m);
        }
        days += d - 1;
        return days * 86400 + h * 3600 + mi * 60 + s;
    }

    void addSeconds(std::int64_t n) {
        std::int64_t total = h * 3600 + mi * 60 + s + n;
        std::int64_t days = total >= 0 ? total / 86400 : -1;
        total -= days * 86400;
        h = static_cast<int>(total / 3600);
        mi = static_cast<int>(total / 60 % 60);
        s = static_cast<int>(total % 60);
        // Day by day across the month ends, both ways.
        for (; days > 0; --days) {
            if (++d > monthDays(y, mo)) {
                d = 1;
                if (++mo > 12) {
                    mo = 1;
                    ++y;
                }
            }
        }
        for (; days < 0; ++days) {
            if (--d < 1) {
                if (--mo < 1) {
                    mo = 12;
                    --y;
                }
                d = monthDays(y, mo);
            }
        }
    }
};

std::string twoDigits(int v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

// Digits after the mark: `count` digits of `value`, nothing for none.
std::string fractionDigits(unsigned value, unsigned count) {
    std::string digits;
    for (unsigned i = 0; i < count; ++i) {
        digits.insert(digits.begin(), static_cast<char>('0' + value % 10));
        value /= 10;
    }
    return digits;
}

std::string decimal(const std::string& whole, const std::string& fraction, char mark) {
    return fraction.empty() ? whole : whole + mark + fraction;
}

enum class Stamp { Number, IsoT, IsoBlank, DayFirst };

struct Files {
    std::string layout;
    std::string plain;
    Stamp stamp = Stamp::Number;
    bool comma = false;
    double origin = 0;  // the first reading's time on both clocks
};

Files makeFiles(Bytes& in) {
    Files f;
    const unsigned flags = in.next();
    f.stamp = static_cast<Stamp>(flags & 3);
    f.comma = (flags & 4) != 0;
    static const char* const kEnds[] = {"\n", "\r\n", "\r", "\n"};
    const std::string eol = kEnds[(flags >> 3) & 3];
    static const char* const kSeparators[] = {" ", "\t", ";", "  "};
    const std::string sep = kSeparators[(flags >> 5) & 3];
    if (flags & 0x80) {
        const std::string header = "Gauge 7 Time Pressure" + eol + eol;
        f.layout += header;
        f.plain += header;
    }
    Moment m;
    m.y = 1900 + static_cast<int>(in.next() % 200);
    m.mo = 1 + static_cast<int>(in.next() % 12);
    m.d = 1 + static_cast<int>(in.next() % static_cast<unsigned>(monthDays(m.y, m.mo)));
    m.h = static_cast<int>(in.next() % 24);
    const unsigned ms = in.next();
    m.mi = static_cast<int>(ms % 60);
    m.s = static_cast<int>((ms / 60) % 60);
    std::int64_t number = 0;  // the time of a file of numbers, in whole units
    // The seconds since 1970 of the date-time, counted from those of the first; the calendar moves
    // the date and time of day on its own.
    std::int64_t seconds = m.epochSeconds();
    bool first = true;
    std::string lastFraction;
    while (!in.done()) {
        const unsigned step = in.next();
        const unsigned timeFraction = in.next();
        const unsigned pressure = (in.next() << 8) | in.next();
        const unsigned pressureFraction = in.next();
        // Mostly forward by up to 199 units; now and then hours or days on (across midnights and
        // months), or a second back.
        std::int64_t forward = step < 200   ? std::int64_t{step}
                               : step < 255 ? std::int64_t{step - 199} * 6 * 3600
                                            : -1;
        if (first) {
            forward = 0;
        }
        // Years have four digits.
        if (m.y >= 9998) {
            forward = std::min<std::int64_t>(forward, 1);
        }
        // In a file of numbers with decimal commas both items carry a decimal mark.
        const unsigned tCount =
            (timeFraction & 3) == 0 && f.comma && f.stamp == Stamp::Number ? 1 : timeFraction & 3;
        // A reading in the same second as the one before repeats its time, so that only a step
        // back makes time go back.
        const std::string tFraction =
            forward == 0 && !first ? lastFraction : fractionDigits(timeFraction >> 2, tCount);
        lastFraction = tFraction;
        const std::string pWhole =
            ((pressureFraction & 0x80) ? "-" : "") + std::to_string(pressure % 20000);
        const std::string pFraction = fractionDigits(
            pressureFraction >> 2, f.comma ? 1 + pressureFraction % 3 : pressureFraction % 3);
        const char mark = f.comma ? ',' : '.';
        std::string time;
        std::string plainTime;
        if (f.stamp == Stamp::Number) {
            number += forward;
            time = decimal(std::to_string(number), tFraction, mark);
            plainTime = decimal(std::to_string(number), tFraction, '.');
        } else {
            m.addSeconds(forward);
            const std::string date =
                f.stamp == Stamp::DayFirst
                    ? twoDigits(m.d) + "/" + twoDigits(m.mo) + "/" + std::to_string(m.y)
                    : std::to_string(m.y) + "-" + twoDigits(m.mo) + "-" + twoDigits(m.d);
            const std::string clock = decimal(
                twoDigits(m.h) + ":" + twoDigits(m.mi) + ":" + twoDigits(m.s), tFraction, mark);
            time = date + (f.stamp == Stamp::IsoT ? "T" : " ") + clock;
            // Before 1970 the seconds are negative, and the fraction takes the whole second
            // towards zero: -10 s and ,25 are -9.75.
            seconds += forward;
            unsigned scale = 1;
            for (std::size_t i = 0; i < tFraction.size(); ++i) {
                scale *= 10;
            }
            const unsigned part =
                tFraction.empty() ? 0 : static_cast<unsigned>(std::stoul(tFraction));
            plainTime =
                seconds < 0 && part > 0
                    ? "-" + std::to_string(-(seconds + 1)) + "." +
                          fractionDigits(scale - part, static_cast<unsigned>(tFraction.size()))
                    : decimal(std::to_string(seconds), tFraction, '.');
        }
        if (first) {
            double origin = 0;
            KX_PROMISE(parseListNumber(plainTime, origin), "the plain time reads");
            f.origin = origin;
            first = false;
        }
        f.layout += time + sep + decimal(pWhole, pFraction, mark) + eol;
        f.plain += plainTime + " " + decimal(pWhole, pFraction, '.') + eol;
    }
    return f;
}

bool near(double a, double b, bool exact) {
    return exact ? a == b : std::abs(a - b) <= 1e-6 + 1e-15 * std::abs(a);
}

bool sameReading(const GaugeReading& a, const GaugeReading& b, bool exact) {
    return near(a.time, b.time, exact) && a.p == b.p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 7) {
        return 0;
    }
    Bytes in{data, size};
    const unsigned options = in.next();
    const Files files = makeFiles(in);
    // Blocks of 4 KiB: the verdict does not depend on them (gauge_blocks checks that), and the
    // usual ones cost a 64 KiB block for each point read from a mark.
    GaugeOptions o;
    o.blockSize = 1 << 12;
    o.origin = files.origin;
    o.minutes = (options & 1) != 0;
    o.allowTimeBack = (options & 2) != 0;
    // Date-times are sums of their parts, so they may differ from the plain seconds in the last
    // digits; numbers read the same digits.
    const bool exact = files.stamp == Stamp::Number;

    const std::string layoutPath = fuzz::asFile(files.layout) + "-layout";
    {
        std::FILE* out = std::fopen(layoutPath.c_str(), "wb");
        KX_PROMISE(out != nullptr, "the layout file opens");
        KX_PROMISE(
            std::fwrite(files.layout.data(), 1, files.layout.size(), out) == files.layout.size() &&
                std::fclose(out) == 0,
            "the layout file is written");
    }
    const std::string& plainPath = fuzz::asFile(files.plain);
    const auto layout = scanGaugeFile(layoutPath, o);
    const auto plain = scanGaugeFile(plainPath, o);
    KX_PROMISE(layout.ok() == plain.ok(), "both layouts are read, or both refused");
    if (!layout.ok()) {
        KX_PROMISE(fuzz::refusedLine(layout.error()) == fuzz::refusedLine(plain.error()),
                   "both are refused at the same line");
        std::remove(layoutPath.c_str());
        return 0;
    }
    const GaugeScan& a = layout.value();
    const GaugeScan& b = plain.value();
    const GaugeClock clock = files.stamp == Stamp::Number     ? GaugeClock::Number
                             : files.stamp == Stamp::DayFirst ? GaugeClock::DayFirstDate
                                                              : GaugeClock::IsoDate;
    KX_PROMISE(a.clock == clock && b.clock == GaugeClock::Number, "the clock is found");
    KX_PROMISE(a.decimalComma == files.comma && !b.decimalComma, "the decimal mark is found");
    KX_PROMISE(a.pairs == b.pairs && a.headerLines == b.headerLines && a.dataLine == b.dataLine,
               "the same pairs after the same header");
    KX_PROMISE(a.beforeOrigin == b.beforeOrigin && a.afterOrigin == b.afterOrigin &&
                   a.timeGoesBackLine == b.timeGoesBackLine && a.timeBackSteps == b.timeBackSteps,
               "the same counts");
    KX_PROMISE(sameReading(a.first, b.first, exact) && sameReading(a.last, b.last, exact) &&
                   near(a.minTime, b.minTime, exact) && near(a.maxTime, b.maxTime, exact),
               "the same first and last readings");
    KX_PROMISE(std::equal(a.firstAfterOrigin.begin(), a.firstAfterOrigin.end(),
                          b.firstAfterOrigin.begin(), b.firstAfterOrigin.end(),
                          [&](const GaugeReading& x, const GaugeReading& y) {
                              return sameReading(x, y, exact);
                          }),
               "the same readings after the start");

    // Every s-th pair picks by count alone, so both keep the same pairs; a date-time's hours are
    // its seconds / 3600, the plain file's its numbers (or minutes / 60). Log time picks by the
    // times themselves, which a file of numbers gives exactly.
    std::vector<GaugeThinning> thinnings = {GaugeThinning::EveryStep};
    if (exact) {
        thinnings.push_back(GaugeThinning::LogTime);
    }
    const double plainScale = files.stamp == Stamp::Number ? 1 : o.minutes ? 60 : 1;
    const double layoutScale = files.stamp == Stamp::Number ? 1 : 3600;
    for (GaugeThinning thinning : thinnings) {
        o.thinning = thinning;
        const auto x = thinGauge(layoutPath, a, o);
        const auto y = thinGauge(plainPath, b, o);
        KX_PROMISE(x.ok() == y.ok(), "both give points, or neither");
        if (!x.ok()) {
            continue;
        }
        KX_PROMISE(x.value().n == y.value().n, "the same number of points");
        for (int i = 1; i <= x.value().n; ++i) {
            KX_PROMISE(near(x.value().t[i] * layoutScale, y.value().t[i] * plainScale, exact) &&
                           x.value().p[i] == y.value().p[i],
                       "the same points");
        }
    }
    std::remove(layoutPath.c_str());
    return 0;
}
