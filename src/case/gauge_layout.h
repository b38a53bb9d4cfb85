#pragma once

// A part of the gauge file reader; gauge_import.h is its face for the rest of the program.
// The start of a gauge file: byte order mark, header lines, the clock of the time column and
// the decimal mark, judged from the first lines.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "case/gauge_import.h"
#include "case/result.h"

namespace gauge_detail {

struct LayoutFound {
    int headerLines = 0;
    std::int64_t dataOffset = 0;
    std::int64_t dataLine = 1;
    bool anyData = false;
    bool decimalComma = false;
    GaugeClock clock = GaugeClock::Number;
    std::vector<std::string> firstLines;
};

// Reads the start of the file in blocks of `blockSize` bytes: byte order mark, header lines, the
// clock and the decimal mark, however many lines of header or blanks come before the data.
Result<LayoutFound> findLayout(std::FILE* f, const std::string& path, std::size_t blockSize);

// The layout a scan found, to read its data again.
LayoutFound layoutOf(const GaugeScan& scan);

// A line as the dialog shows it: tabs as blanks, other control characters as "?", at most its
// first 100 characters.
std::string printable(std::string_view line);

}  // namespace gauge_detail
