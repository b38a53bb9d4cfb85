#include "case/gauge_import.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "case/case_file.h"
#include "case/units.h"

namespace {

constexpr std::size_t kBlockSize = 1 << 20;
// Longer items are never numbers, wherever the read blocks fall; keeping only this much of an
// item cut by a block end bounds the memory of a file without separators.
constexpr std::size_t kMaxItem = 256;
constexpr std::string_view kOverlong = "<overlong item>";
// The header and the layout are judged line by line, each line from at most its first MiB; the
// layout from the first data lines.
constexpr std::size_t kLineWindow = 1 << 20;
constexpr int kLayoutLines = 200;
constexpr int kFirstLinesShown = 8;
constexpr std::size_t kFirstLineChars = 100;
// The interval is the smallest step among the first readings.
constexpr std::int64_t kIntervalReadings = 100;
// Fine log grid of the log-time candidates: cells per decade to start with (so fine that the
// readings of a short record each have a cell of their own), halved whenever this many
// candidates are held.
constexpr double kCandidateCellsPerDecade = 1 << 30;
constexpr std::size_t kMaxCandidates = 1 << 15;
// At most this many marks; when full, every other one goes and the spacing doubles.
constexpr std::size_t kMaxMarks = 8192;
// The loading pass reads only from a mark to the pair it keeps.
constexpr std::size_t kMarkBlockSize = 1 << 16;
// Both sizes, unless a test sets them smaller (setGaugeBlockSize).
std::size_t gBlockSize = kBlockSize;
std::size_t gMarkBlockSize = kMarkBlockSize;
constexpr double kSecondsPerDay = 86400;
constexpr double kSecondsPerHour = 3600;

// Item separators of the two layouts: with decimal commas a comma belongs to its number.
constexpr std::array<bool, 256> separators(bool comma) {
    std::array<bool, 256> s{};
    for (unsigned char c : {' ', '\t', ';', '\r', '\n', '\f', '\v'}) {
        s[c] = true;
    }
    s[static_cast<unsigned char>(',')] = comma;
    return s;
}
constexpr std::array<bool, 256> kPointSeparators = separators(true);
constexpr std::array<bool, 256> kCommaSeparators = separators(false);

inline bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

Result<FilePtr> openFile(const std::string& path) {
    FilePtr f(std::fopen(path.c_str(), "rb"));
    if (!f) {
        return Result<FilePtr>::failure(
            fileRefusal(path, std::string("Could not open the file: ") + std::strerror(errno)));
    }
    return Result<FilePtr>::success(std::move(f));
}

std::string shown(std::string_view item) {
    constexpr std::size_t kShown = 40;
    std::string out(1, '"');
    out.append(item.substr(0, kShown));
    if (item.size() > kShown) {
        out.append("...");
    }
    out.push_back('"');
    return out;
}

// Eight digits at p as a number, or false when they are not all digits (little-endian loads).
inline bool eightDigits(const char* p, std::uint64_t& value) {
    std::uint64_t x = 0;
    std::memcpy(&x, p, sizeof x);
    if ((((x + 0x4646464646464646ULL) | (x - 0x3030303030303030ULL)) & 0x8080808080808080ULL) !=
        0) {
        return false;
    }
    x -= 0x3030303030303030ULL;
    x = x * 10 + (x >> 8);
    x = (((x & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
         (((x >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >>
        32;
    value = x;
    return true;
}

// A number read while its item was found.
struct Scanned {
    double value = 0;
    bool whole = false;  // without a decimal mark
};

// Decimal numbers of up to 15 digits without an exponent, the bulk of any gauge file, read
// without std::from_chars: the digits make an exact integer and 10^k is exact, so one division
// is the correctly rounded value (Clinger's fast path), the same double from_chars gives. Reads
// from p as far as the number goes: its end, or nullptr where the bytes do not start such a
// number.
[[gnu::always_inline]] inline const char* scanDecimal(const char* p, const char* end, char mark,
                                                      Scanned& out) {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const bool negative = p < end && *p == '-';
    const char* s = p + (negative ? 1 : 0);
    std::uint64_t w = 0;  // wraps on too many digits, which are refused below
    const char* start = s;
    while (s < end && static_cast<unsigned char>(*s - '0') < 10) {
        w = w * 10 + static_cast<unsigned char>(*s - '0');
        ++s;
    }
    std::ptrdiff_t digits = s - start;
    std::ptrdiff_t fraction = 0;
    out.whole = !(s < end && *s == mark);
    if (!out.whole) {
        const char* f = ++s;
        std::uint64_t eight = 0;
        if constexpr (std::endian::native == std::endian::little) {
            while (end - s >= 8 && eightDigits(s, eight)) {
                w = w * 100000000 + eight;
                s += 8;
            }
        }
        while (s < end && static_cast<unsigned char>(*s - '0') < 10) {
            w = w * 10 + static_cast<unsigned char>(*s - '0');
            ++s;
        }
        fraction = s - f;
        digits += fraction;
    }
    if (digits == 0 || digits > 15) {
        return nullptr;
    }
    const double v = static_cast<double>(w) / kPowers[fraction];
    out.value = negative ? -v : v;
    return s;
}

// A whole item as a plain decimal; false for anything else, which the caller reads the general
// way.
bool fastDecimal(std::string_view s, char mark, double& value) {
    Scanned out;
    const char* end = s.data() + s.size();
    if (scanDecimal(s.data(), end, mark, out) != end) {
        return false;
    }
    value = out.value;
    return true;
}

// The passes inline their work per item into one loop.
#define KX_HOT [[gnu::always_inline]]
#define KX_HOT_LAMBDA __attribute__((always_inline))
#define KX_COLD [[gnu::noinline, gnu::cold]]

bool parseNumber(std::string_view item, double& value) {
    return fastDecimal(item, '.', value) || parseListNumber(item, value);
}

// A number whose decimal mark is a comma: at most one comma, no point.
bool parseCommaNumber(std::string_view item, double& value) {
    if (item.size() > kMaxItem || item.find('.') != std::string_view::npos) {
        return false;
    }
    char buf[kMaxItem];
    std::size_t commas = 0;
    for (std::size_t i = 0; i < item.size(); ++i) {
        buf[i] = item[i] == ',' ? '.' : item[i];
        commas += item[i] == ',' ? 1 : 0;
    }
    return commas <= 1 && parseListNumber(std::string_view(buf, item.size()), value);
}

// Looks like a number with a decimal comma: digits, signs and exponent letters around exactly
// one comma that has a digit on either side.
bool looksLikeDecimalComma(std::string_view field) {
    std::size_t comma = std::string_view::npos;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c == ',') {
            if (comma != std::string_view::npos) {
                return false;
            }
            comma = i;
        } else if (!isDigit(c) && c != '+' && c != '-' && c != 'e' && c != 'E') {
            return false;
        }
    }
    return comma != std::string_view::npos && comma > 0 && comma + 1 < field.size() &&
           isDigit(field[comma - 1]) && isDigit(field[comma + 1]);
}

bool isDecimalCommaNumber(std::string_view field) {
    double v = 0;
    return looksLikeDecimalComma(field) && parseCommaNumber(field, v);
}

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

// "hh:mm", "hh:mm:ss" or "hh:mm:ss.fff" (a comma for the point in decimal-comma files), and
// with `zone` an optional zone suffix; seconds after midnight, UTC.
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

// A date item: "yyyy-mm-dd" (ISO, optionally with "T" and the time of day glued on) or
// "dd/mm/yyyy". `hasTime` says whether the time of day came with it.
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

template <class F>
void forEachPiece(std::string_view s, const char* separators, F&& f) {
    std::size_t pos = 0;
    while (pos < s.size()) {
        const std::size_t end = std::min(s.size(), s.find_first_of(separators, pos));
        if (end > pos) {
            f(s.substr(pos, end - pos));
        }
        pos = end + 1;
    }
}

constexpr const char* kBlankSeparators = " \t;\f\v";
constexpr const char* kAllSeparators = " \t;\f\v,";

// Whether every item of a line is a number, a date or a time of day, whatever the layout.
bool isDataLine(std::string_view line) {
    bool any = false;
    bool all = true;
    forEachPiece(line, kAllSeparators, [&](std::string_view piece) {
        any = true;
        double v = 0;
        bool t = false;
        all =
            all && piece.size() <= kMaxItem &&
            (parseListNumber(piece, v) || parseDateItem(piece, GaugeClock::IsoDate, false, v, t) ||
             parseDateItem(piece, GaugeClock::DayFirstDate, false, v, t) ||
             parseTimeOfDay(piece, false, true, v));
    });
    return any && all;
}

enum class Layout { Undecided, Point, Comma, Ambiguous };

// What one data line says about the decimal mark: two items (after a date-time's one or two
// fields) each with a decimal comma make a decimal-comma file; a point, a comma between items
// or another number of fields make a point file; a decimal-comma-looking item among other
// fields is ambiguous; two whole numbers say nothing.
Layout layoutOfLine(std::string_view line, GaugeClock clock) {
    std::vector<std::string_view> fields;
    forEachPiece(line, kBlankSeparators, [&](std::string_view f) { fields.push_back(f); });
    std::size_t timeFields = 1;
    if (clock != GaugeClock::Number && !fields.empty() && fields[0].size() <= 10) {
        timeFields = 2;  // the date, then the time of day
    }
    bool anyDecimalComma = false;
    bool allDecimalComma = true;
    bool pointOrSeparator = false;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const bool numberField = i >= timeFields || clock == GaugeClock::Number;
        if (!numberField) {
            continue;
        }
        const bool dc = isDecimalCommaNumber(fields[i]);
        anyDecimalComma = anyDecimalComma || dc;
        allDecimalComma = allDecimalComma && dc;
        if (fields[i].find_first_of(".,") != std::string_view::npos && !dc) {
            pointOrSeparator = true;
        }
    }
    if (fields.size() == timeFields + 1 && allDecimalComma) {
        return Layout::Comma;
    }
    if (anyDecimalComma && fields.size() >= 2) {
        return Layout::Ambiguous;
    }
    if (pointOrSeparator || fields.size() != timeFields + 1) {
        return Layout::Point;
    }
    return Layout::Undecided;
}

std::string printable(std::string_view line) {
    std::string out;
    for (char c : line.substr(0, kFirstLineChars)) {
        out.push_back(c == '\t' ? ' ' : (static_cast<unsigned char>(c) < 0x20 ? '?' : c));
    }
    if (line.size() > kFirstLineChars) {
        out.append("...");
    }
    return out;
}

struct LayoutFound {
    int headerLines = 0;
    std::int64_t dataOffset = 0;
    std::int64_t dataLine = 1;
    bool anyData = false;
    bool decimalComma = false;
    GaugeClock clock = GaugeClock::Number;
    std::vector<std::string> firstLines;
};

// Calls line(text, offset, number) for each line from the start of the file (after a byte
// order mark): its text without the line end, cut at the last separator before kLineWindow
// characters so that no item is cut; its offset and its number from 1. False from `line` stops.
// Returns false when the file could not be read.
template <class OnLine>
bool walkLines(std::FILE* f, OnLine&& line) {
    char mark[3] = {};
    const std::size_t got = std::fread(mark, 1, sizeof mark, f);
    const bool bom = std::string_view(mark, got) == kByteOrderMark;  // as Windows editors save
    std::int64_t pos = bom ? static_cast<std::int64_t>(kByteOrderMark.size()) : 0;
    if (std::ferror(f) || std::fseek(f, static_cast<long>(pos), SEEK_SET) != 0) {
        return false;
    }
    std::vector<char> block(gBlockSize);
    std::string text;
    bool cut = false;
    bool open = false;     // something after the last line end
    bool afterCr = false;  // the byte before was a carriage return
    std::int64_t start = pos;
    std::int64_t number = 1;
    auto end = [&]() {
        std::string_view t(text);
        if (cut) {
            const std::size_t last = t.find_last_of(kAllSeparators);
            t = t.substr(0, last == std::string_view::npos ? t.size() : last);
        }
        const bool go = line(t, start, number);
        text.clear();
        cut = false;
        open = false;
        ++number;
        return go;
    };
    std::size_t n = 0;
    while ((n = std::fread(block.data(), 1, block.size(), f)) > 0) {
        const char* p = block.data();
        const char* stop = p + n;
        while (p < stop) {
            const char c = *p;
            if (c == '\n' || c == '\r') {
                const bool crLf = c == '\n' && afterCr;
                afterCr = c == '\r';
                ++p;
                if (!crLf && !end()) {
                    return true;
                }
                start = pos + (p - block.data());
                continue;
            }
            afterCr = false;
            const char* q = p;
            while (q < stop && *q != '\n' && *q != '\r') {
                ++q;
            }
            const auto room = kLineWindow - std::min(kLineWindow, text.size());
            const auto len = static_cast<std::size_t>(q - p);
            text.append(p, std::min(room, len));
            cut = cut || len > room;
            open = true;
            p = q;
        }
        pos += static_cast<std::int64_t>(n);
    }
    if (std::ferror(f)) {
        return false;
    }
    if (open) {
        end();
    }
    return true;
}

// Reads the start of the file: byte order mark, header lines, the clock and the decimal mark,
// however many lines of header or blanks come before the data.
Result<LayoutFound> findLayout(std::FILE* f, const std::string& path) {
    LayoutFound found;
    int sampled = 0;
    Layout layout = Layout::Undecided;
    std::int64_t layoutLine = 0;
    std::string layoutText;
    const bool read = walkLines(f, [&](std::string_view text, std::int64_t at, std::int64_t line) {
        if (static_cast<int>(found.firstLines.size()) < kFirstLinesShown) {
            found.firstLines.push_back(printable(text));
        }
        const bool blank = text.find_first_not_of(" \t\f\v") == std::string_view::npos;
        if (!blank && !found.anyData) {
            if (isDataLine(text)) {
                found.anyData = true;
                found.dataOffset = at;
                found.dataLine = line;
                std::string_view firstItem;
                forEachPiece(text, kAllSeparators, [&](std::string_view piece) {
                    if (firstItem.empty()) {
                        firstItem = piece;
                    }
                });
                found.clock = clockOf(firstItem.substr(0, 10));
            } else {
                ++found.headerLines;
            }
        }
        if (!blank && found.anyData && layout == Layout::Undecided && sampled < kLayoutLines) {
            ++sampled;
            layout = layoutOfLine(text, found.clock);
            if (layout != Layout::Undecided) {
                layoutLine = line;
                layoutText = std::string(text.substr(0, kFirstLineChars));
            }
        }
        return static_cast<int>(found.firstLines.size()) < kFirstLinesShown ||
               (layout == Layout::Undecided && sampled < kLayoutLines);
    });
    if (!read) {
        return Result<LayoutFound>::failure(
            fileRefusal(path, std::string("Could not read the file: ") + std::strerror(errno)));
    }
    if (layout == Layout::Ambiguous) {
        return Result<LayoutFound>::failure(lineRefusal(
            path, layoutLine,
            "a comma in " + shown(layoutText) +
                " may be a decimal mark or a separator; use points as decimal marks, or write one "
                "time and one pressure a line, each with its decimal comma"));
    }
    found.decimalComma = layout == Layout::Comma;
    return Result<LayoutFound>::success(found);
}

// Walks the items of the file from `offset`, calling item(text, line, newField, commas, at,
// value) for each and lineEnd(line) at every line end (a line feed, a carriage return and line
// feed, or a carriage return alone; also after a last line without one). An item starts a new
// field when a separator other than a comma, or the line start, lies before it; `commas` counts
// the commas since the item before; `at` is the byte offset of its first character; `value` is
// the number where the item was read as a plain decimal (with `mark`) on the way, else nullptr.
// Either callback returns false to stop. Returns false when the file could not be read.
template <class OnItem, class OnLineEnd>
bool walkItems(std::FILE* f, std::int64_t offset, std::int64_t line,
               const std::array<bool, 256>& separator, char mark, std::size_t blockSize,
               OnItem&& item, OnLineEnd&& lineEnd) {
    if (std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0) {
        return false;
    }
    // Not zeroed: fread fills what is read, and a pick from a mark walks one block per point.
    const std::unique_ptr<char[]> storage(new char[blockSize]);
    const std::span<char> block(storage.get(), blockSize);
    std::int64_t blockStart = offset;
    std::string carry;  // an item cut by the end of a block
    bool overlong = false;
    bool lineOpen = false;  // something after the last line end
    bool afterCr = false;   // the byte before was a carriage return
    bool newField = true;
    int commas = 0;
    bool carryNewField = true;
    int carryCommas = 0;
    std::int64_t carryAt = 0;
    auto flushCarry = [&]() {
        bool go = item(overlong ? kOverlong : std::string_view(carry), line, carryNewField,
                       carryCommas, carryAt, nullptr);
        carry.clear();
        overlong = false;
        return go;
    };
    auto keep = [&](const char* p, const char* q) {
        if (carry.empty()) {
            carryNewField = newField;
            carryCommas = commas;
            carryAt = blockStart + (p - block.data());
            newField = false;
            commas = 0;
        }
        const std::size_t room = kMaxItem - std::min(kMaxItem, carry.size());
        const auto len = static_cast<std::size_t>(q - p);
        carry.append(p, std::min(room, len));
        overlong = overlong || len > room;
    };
    std::size_t n = 0;
    while ((n = std::fread(block.data(), 1, block.size(), f)) > 0) {
        const char* p = block.data();
        const char* end = p + n;
        while (p < end) {
            const char c = *p;
            if (separator[static_cast<unsigned char>(c)]) {
                if (!carry.empty() && !flushCarry()) {
                    return true;
                }
                ++p;
                if (c == '\n' || c == '\r') {
                    // A line feed right after a carriage return ends no second line, wherever
                    // the blocks fall.
                    const bool crLf = c == '\n' && afterCr;
                    afterCr = c == '\r';
                    if (crLf) {
                        continue;
                    }
                    lineOpen = false;
                    newField = true;
                    commas = 0;
                    if (!lineEnd(line)) {
                        return true;
                    }
                    ++line;
                    continue;
                }
                afterCr = false;
                lineOpen = true;
                if (c == ',') {
                    ++commas;
                } else {
                    newField = true;
                }
                continue;
            }
            afterCr = false;
            lineOpen = true;
            // Most items are plain decimals: read as they are found, ending at a separator.
            if (carry.empty()) {
                Scanned value;
                const char* q = scanDecimal(p, end, mark, value);
                if (q != nullptr && q < end && separator[static_cast<unsigned char>(*q)]) {
                    const bool go = item(std::string_view(p, static_cast<std::size_t>(q - p)), line,
                                         newField, commas, blockStart + (p - block.data()), &value);
                    newField = false;
                    commas = 0;
                    if (!go) {
                        return true;
                    }
                    p = q;
                    continue;
                }
            }
            const char* q = p;
            while (q < end && !separator[static_cast<unsigned char>(*q)]) {
                ++q;
            }
            if (q == end) {
                keep(p, q);
                p = q;
                break;
            }
            if (!carry.empty()) {
                keep(p, q);
                if (!flushCarry()) {
                    return true;
                }
            } else {
                const auto len = static_cast<std::size_t>(q - p);
                const bool go = item(len > kMaxItem ? kOverlong : std::string_view(p, len), line,
                                     newField, commas, blockStart + (p - block.data()), nullptr);
                newField = false;
                commas = 0;
                if (!go) {
                    return true;
                }
            }
            p = q;
        }
        blockStart += static_cast<std::int64_t>(n);
    }
    if (std::ferror(f)) {
        return false;
    }
    if (!carry.empty() && !flushCarry()) {
        return true;
    }
    if (lineOpen) {
        lineEnd(line);
    }
    return true;
}

// Where the time of a pair is written: its line, and its first and last byte + 1 (a date and its
// time of day together).
struct TimeSpan {
    std::int64_t line = 0;
    std::int64_t at = 0;
    std::int64_t end = 0;
};

// Turns the fields of the data into (time, pressure) pairs for a sink:
//   bool parseAll() const: every time is needed;
//   bool wantPair(std::int64_t index): otherwise asked at the start of pair index (from 0);
//   bool pair(double time, double p, const TimeSpan& where): a parsed pair; false stops;
//   void pairStart(std::int64_t index, std::int64_t at, std::int64_t line): where pair index
//     starts in the file;
//   bool lineDone(): at the end of a line without fault; false stops.
template <class Sink>
class PairReader {
  public:
    PairReader(const std::string& path, const LayoutFound& layout, Sink& sink)
        : path_(path), clock_(layout.clock), comma_(layout.decimalComma), sink_(sink) {}

    KX_HOT bool onItem(std::string_view text, std::int64_t line, bool newField, int commas,
                       std::int64_t at, const Scanned* value) {
        lineHasItems_ = true;
        if (!midPair()) {
            sink_.pairStart(pairs_, at, line);
        }
        if (!comma_) {
            // A field of two items joined by one comma, both of digits, may be one number
            // with a decimal comma; a field of four such, two.
            if (newField) {
                closeField();
                ++fieldsOnLine_;
                fieldItems_ = 0;
                fieldCommaLike_ = true;
            } else if (commas != 1) {
                fieldCommaLike_ = false;
            }
            ++fieldItems_;
            if (fieldCommaLike_) {
                const bool first = fieldItems_ % 2 == 1;
                fieldCommaLike_ = fieldItems_ <= 4 &&
                                  (value != nullptr ? value->whole && (first || text[0] != '-')
                                                    : commaNumberPart(text, first));
            }
        }
        return item(text, line, at, value);
    }

    KX_HOT bool lineEnd(std::int64_t line) {
        closeField();
        bool ok = true;
        // "0,5 2489,44" and "0,000278,3597,279" in a file of point decimals.
        if (!comma_ && ((decimalCommaOnLine_ && fieldsOnLine_ >= 2) ||
                        (fourCommaItems_ && fieldsOnLine_ == 1))) {
            ok = failAmbiguousComma(line);
        } else if (comma_ && lineHasItems_ &&
                   (!alignedAtLineStart_ || midPair() || pairs_ - pairsAtLineStart_ != 1)) {
            ok = failCommaLine(line);
        }
        fieldsOnLine_ = 0;
        fieldItems_ = 0;
        decimalCommaOnLine_ = false;
        fourCommaItems_ = false;
        lineHasItems_ = false;
        alignedAtLineStart_ = !midPair();
        pairsAtLineStart_ = pairs_;
        if (ok && !sink_.lineDone()) {
            stopped_ = true;
            return false;
        }
        return ok;
    }

    // After the last field: an item left without its pair is an error.
    bool finish() {
        if (midPair() && error_.empty() && !stopped_) {
            return fail(
                lineRefusal(path_, lastItemLine_,
                            "expected a pressure after the last time (the file holds an odd "
                            "number of items)"));
        }
        return error_.empty();
    }

    const std::string& error() const { return error_; }
    std::int64_t pairs() const { return pairs_; }

  private:
    bool midPair() const { return haveTime_ || pendingDate_; }

    void closeField() {
        decimalCommaOnLine_ = decimalCommaOnLine_ || (fieldItems_ == 2 && fieldCommaLike_);
        fourCommaItems_ = fourCommaItems_ || (fieldItems_ == 4 && fieldCommaLike_);
    }

    // Digits, signs and exponent letters, ending (first part) or starting with a digit.
    static bool commaNumberPart(std::string_view s, bool first) {
        if (s.empty() || !isDigit(first ? s.back() : s.front())) {
            return false;
        }
        return std::all_of(s.begin(), s.end(), [](char c) {
            return isDigit(c) || c == '+' || c == '-' || c == 'e' || c == 'E';
        });
    }

    bool fail(std::string message) {
        if (error_.empty()) {
            error_ = std::move(message);
        }
        return false;
    }

    KX_COLD bool failAmbiguousComma(std::int64_t line) {
        return fail(
            lineRefusal(path_, line,
                        "a comma here may be a decimal mark or a separator; use points as "
                        "decimal marks, or write one time and one pressure a line, each with its "
                        "decimal comma"));
    }

    KX_COLD bool failCommaLine(std::int64_t line) {
        return fail(
            lineRefusal(path_, line,
                        "expected one time and one pressure on the line (the file uses decimal "
                        "commas)"));
    }

    KX_HOT bool number(std::string_view text, std::int64_t line, double& v, const Scanned* value) {
        if (value != nullptr) {
            v = value->value;
            return true;
        }
        return slowNumber(text, line, v);
    }

    [[gnu::noinline]] bool slowNumber(std::string_view text, std::int64_t line, double& v) {
        if (comma_ ? (fastDecimal(text, ',', v) || parseCommaNumber(text, v))
                   : parseNumber(text, v)) {
            return true;
        }
        return fail(lineRefusal(path_, line, "expected a number, found " + shown(text)));
    }

    KX_HOT bool item(std::string_view text, std::int64_t line, std::int64_t at,
                     const Scanned* value) {
        lastItemLine_ = line;
        if (haveTime_) {  // the pressure
            haveTime_ = false;
            ++pairs_;
            if (skipping_) {
                skipping_ = false;
                return true;
            }
            double p = 0;
            return number(text, line, p, value) && sink_.pair(time_, p, timeAt_);
        }
        const std::int64_t end = at + static_cast<std::int64_t>(text.size());
        if (clock_ == GaugeClock::Number && !pendingDate_) {
            if (!sink_.parseAll() && !sink_.wantPair(pairs_)) {
                skipping_ = true;
                haveTime_ = true;
                return true;
            }
            skipping_ = false;
            timeAt_ = {line, at, end};
            haveTime_ = number(text, line, time_, value);
            return haveTime_;
        }
        return dateItem(text, line, at, end);
    }

    // The date, or the time of day after it.
    [[gnu::noinline]] bool dateItem(std::string_view text, std::int64_t line, std::int64_t at,
                                    std::int64_t end) {
        if (pendingDate_) {
            double tod = 0;
            if (!parseTimeOfDay(text, comma_, clock_ == GaugeClock::IsoDate, tod)) {
                return fail(lineRefusal(path_, line,
                                        "expected a time of day (hh:mm:ss), found " + shown(text)));
            }
            time_ += tod;
            timeAt_.end = end;
            pendingDate_ = false;
            haveTime_ = true;
            return true;
        }
        bool withTime = false;
        if (!parseDateItem(text, clock_, comma_, time_, withTime)) {
            return fail(
                lineRefusal(path_, line,
                            std::string("expected a date (") +
                                (clock_ == GaugeClock::IsoDate ? "yyyy-mm-dd" : "dd/mm/yyyy") +
                                "), found " + shown(text)));
        }
        timeAt_ = {line, at, end};
        haveTime_ = withTime;
        pendingDate_ = !withTime;
        return true;
    }

    const std::string& path_;
    const GaugeClock clock_;
    const bool comma_;
    Sink& sink_;
    std::string error_;
    std::int64_t pairs_ = 0;
    double time_ = 0;
    TimeSpan timeAt_;
    bool haveTime_ = false;
    bool pendingDate_ = false;
    bool skipping_ = false;
    bool stopped_ = false;  // by the sink at a line end
    std::int64_t lastItemLine_ = 0;
    int fieldsOnLine_ = 0;
    int fieldItems_ = 0;
    bool fieldCommaLike_ = false;
    bool decimalCommaOnLine_ = false;
    bool fourCommaItems_ = false;
    bool lineHasItems_ = false;
    bool alignedAtLineStart_ = true;
    std::int64_t pairsAtLineStart_ = 0;
};

// Runs a reader over the data of the file; the error text when it fails.
template <class Sink>
std::optional<std::string> readPairs(std::FILE* f, const std::string& path,
                                     const LayoutFound& layout, Sink& sink,
                                     std::size_t blockSize = gBlockSize) {
    PairReader<Sink> reader(path, layout, sink);
    const bool read = walkItems(
        f, layout.dataOffset, layout.dataLine,
        layout.decimalComma ? kCommaSeparators : kPointSeparators, layout.decimalComma ? ',' : '.',
        blockSize,
        [&](std::string_view text, std::int64_t line, bool newField, int commas, std::int64_t at,
            const Scanned* value)
            KX_HOT_LAMBDA { return reader.onItem(text, line, newField, commas, at, value); },
        [&](std::int64_t line) KX_HOT_LAMBDA { return reader.lineEnd(line); });
    if (!read) {
        return fileRefusal(path, std::string("Could not read the file: ") + std::strerror(errno));
    }
    if (!reader.finish()) {
        return reader.error();
    }
    return std::nullopt;
}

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

LayoutFound layoutOf(const GaugeScan& scan) {
    LayoutFound l;
    l.headerLines = scan.headerLines;
    l.dataOffset = scan.dataOffset;
    l.dataLine = scan.dataLine;
    l.anyData = true;
    l.decimalComma = scan.decimalComma;
    l.clock = scan.clock;
    return l;
}

}  // namespace

void setGaugeBlockSize(std::size_t bytes) {
    gBlockSize = bytes > 0 ? bytes : kBlockSize;
    gMarkBlockSize = bytes > 0 ? bytes : kMarkBlockSize;
}

Result<GaugeScan> scanGaugeFile(const std::string& path, const GaugeOptions& options,
                                const GaugeProgress& progress, std::int64_t every) {
    auto file = openFile(path);
    if (!file) {
        return Result<GaugeScan>::failure(file.error());
    }
    auto layout = findLayout(file.value().get(), path);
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
    if (auto error = readPairs(file.value().get(), path, found, sink)) {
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
                                  std::int64_t every) {
    return scanGaugeFile(path, GaugeOptions{0, false, GaugeThinning::EveryStep}, progress, every);
}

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

double gaugeHours(double span, GaugeClock clock, bool minutes) {
    // Divided, not multiplied by the inverse: 55.5 min is 0.925 h, not 0.9249999999999999.
    if (clock != GaugeClock::Number) {
        return span / kSecondsPerHour;
    }
    return minutes ? span / units::kMinutesPerHour : span;
}

bool isTimeBackRefusal(const std::string& refusal) {
    if (!refusal.starts_with("Line ")) {
        return false;
    }
    const std::size_t colon = refusal.find(": ");
    return colon != std::string::npos &&
           std::string_view(refusal).substr(colon + 2).starts_with("time goes back from ");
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
            readPairs(file.value().get(), path, from, sink, gMarkBlockSize);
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
        if (auto error = readPairs(file.value().get(), path, layoutOf(scan), sink)) {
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
                                    const GaugeProgress& progress) {
    auto scan = countGaugePairs(path, progress);
    if (!scan) {
        return Result<GaugePoints>::failure(scan.error());
    }
    return loadGaugePairs(path, scan.value(), minutes);
}

bool likelyTotalTime(const GaugeScan& scan) {
    constexpr double kIntervals = 10;
    return scan.pairs >= 2 && scan.interval > 0 &&
           scan.first.time - scan.options.origin >= kIntervals * scan.interval;
}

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

void assignTestPoints(CaseRecord& r, const GaugePoints& points) {
    const int n = std::clamp(points.n, 0, kMaxTestPoints);
    for (int i = 1; i <= n; ++i) {
        r.tTest[i] = points.t[i];
        r.pTest[i] = points.p[i];
    }
    r.nTest = static_cast<std::int16_t>(n);
    forgetResultsOfOldData(r, false);
}
