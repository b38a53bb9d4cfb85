#include "case/gauge_layout.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "case/case_file.h"
#include "case/gauge_clock.h"
#include "case/gauge_numbers.h"

namespace gauge_detail {
namespace {

// The header and the layout are judged line by line, each line from at most its first MiB; the
// layout from the first data lines.
constexpr std::size_t kLineWindow = 1 << 20;
constexpr int kLayoutLines = 200;
constexpr int kFirstLinesShown = 8;
constexpr std::size_t kFirstLineChars = 100;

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

// Calls line(text, offset, number) for each line from the start of the file (after a byte
// order mark): its text without the line end, cut at the last separator before kLineWindow
// characters so that no item is cut; its offset and its number from 1. False from `line` stops.
// Returns false when the file could not be read.
template <class OnLine>
bool walkLines(std::FILE* f, std::size_t blockSize, OnLine&& line) {
    char mark[3] = {};
    const std::size_t got = std::fread(mark, 1, sizeof mark, f);
    const bool bom = std::string_view(mark, got) == kByteOrderMark;  // as Windows editors save
    std::int64_t pos = bom ? static_cast<std::int64_t>(kByteOrderMark.size()) : 0;
    if (std::ferror(f) || std::fseek(f, static_cast<long>(pos), SEEK_SET) != 0) {
        return false;
    }
    std::vector<char> block(blockSize);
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

}  // namespace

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

Result<LayoutFound> findLayout(std::FILE* f, const std::string& path, std::size_t blockSize) {
    LayoutFound found;
    int sampled = 0;
    Layout layout = Layout::Undecided;
    std::int64_t layoutLine = 0;
    std::string layoutText;
    const bool read =
        walkLines(f, blockSize, [&](std::string_view text, std::int64_t at, std::int64_t line) {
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

}  // namespace gauge_detail
