// The gauge import on any bytes agrees with a plain reading of the format held in memory: the
// same points, or a refusal at the same line; with small read blocks it gives the same verdict as
// with the usual ones; a refusal leaves the case's test points alone.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "case/case_file.h"
#include "case/gauge_import.h"
#include "case/units.h"
#include "fuzz/fuzz_support.h"

namespace {

struct Reading {
    bool ok = false;
    long long line = 0;  // the line a refusal names; 0 for a file without numbers
    std::vector<std::pair<double, double>> points;
};

// Items of a line, split at any of `separators`.
std::vector<std::string_view> piecesOf(std::string_view line, std::string_view separators) {
    std::vector<std::string_view> pieces;
    std::size_t i = 0;
    while (i <= line.size()) {
        const std::size_t j = std::min(line.size(), line.find_first_of(separators, i));
        if (j > i) {
            pieces.push_back(line.substr(i, j - i));
        }
        i = j + 1;
    }
    return pieces;
}

bool number(std::string_view item, double& v) {
    return item.size() <= 256 && parseListNumber(item, v);
}

// A line the plain reading does not cover: a piece that may be a date or a time of day, or a
// comma between digits beside another field, or three in one field (two numbers with decimal
// commas, or four whole ones).
bool outsidePlainReading(std::string_view line) {
    auto digit = [&](std::size_t i) {
        return i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]));
    };
    int commasBetweenDigits = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const bool afterDigit = i > 0 && (digit(i - 1) || line[i - 1] == '.');
        if (line[i] == ':' || line[i] == '/' || (line[i] == '-' && afterDigit)) {
            return true;
        }
        commasBetweenDigits += line[i] == ',' && afterDigit && digit(i + 1) ? 1 : 0;
    }
    return (commasBetweenDigits > 0 && piecesOf(line, " \t;\f\v").size() >= 2) ||
           commasBetweenDigits >= 3;
}

// The next line and what follows it; a line ends at a line feed, a carriage return and line
// feed, or a carriage return.
std::string_view nextLine(std::string_view& text) {
    const std::size_t end = text.find_first_of("\r\n");
    const std::string_view line = text.substr(0, end);
    std::size_t rest = end == std::string_view::npos ? text.size() : end + 1;
    if (end != std::string_view::npos && text[end] == '\r' && rest < text.size() &&
        text[rest] == '\n') {
        ++rest;
    }
    text.remove_prefix(rest);
    return line;
}

// The point-decimal format read whole: header lines until the first line of numbers only, then
// numbers only, in pairs, each time at least the one before (a step back is refused at the end
// of the line of its pressure, naming the line of its time); of the pairs at time 0 or later
// every s-th is kept, one at the time of the point before left out. A file without a number is
// refused. Nothing for a file the plain reading does not cover.
std::optional<Reading> plainReading(std::string_view text, bool minutes) {
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    Reading out;
    std::vector<double> values;
    long long lastLine = 0;
    long long timeLine = 0;
    long long backLine = 0;  // the line of a time that went back
    bool started = false;
    long long lineNo = 0;
    while (!text.empty()) {
        ++lineNo;
        const std::string_view line = nextLine(text);
        if (outsidePlainReading(line)) {
            return std::nullopt;
        }
        double v = 0;
        if (!started) {
            if (line.find_first_not_of(" \t\f\v") == std::string_view::npos) {
                continue;  // a blank line
            }
            const auto pieces = piecesOf(line, " \t;\f\v,");
            bool allNumbers = !pieces.empty();
            for (std::string_view piece : pieces) {
                allNumbers = allNumbers && number(piece, v);
            }
            if (!allNumbers) {
                continue;
            }
            started = true;
        }
        for (std::string_view item : piecesOf(line, " \t;\f\v,")) {
            if (!number(item, v)) {
                out.line = lineNo;
                return out;
            }
            values.push_back(v);
            lastLine = lineNo;
            if (values.size() % 2 == 1) {
                timeLine = lineNo;
            } else if (backLine == 0 && values.size() >= 4 &&
                       values[values.size() - 2] < values[values.size() - 4]) {
                backLine = timeLine;
            }
        }
        if (backLine != 0) {
            out.line = backLine;
            return out;
        }
    }
    if (values.size() % 2 != 0) {
        out.line = lastLine;
        return out;
    }
    if (values.empty()) {
        return out;
    }
    std::vector<std::pair<double, double>> eligible;
    for (std::size_t k = 0; k < values.size(); k += 2) {
        if (!(values[k] < 0)) {
            eligible.emplace_back(values[k], values[k + 1]);
        }
    }
    const auto count = static_cast<std::int64_t>(eligible.size());
    const std::int64_t step = thinningStep(count);
    for (std::int64_t k = step; k <= count && k / step <= kMaxTestPoints; k += step) {
        const auto& [t, p] = eligible[static_cast<std::size_t>(k - 1)];
        const double hours = minutes ? t / units::kMinutesPerHour : t;
        if (out.points.empty() || out.points.back().first != hours) {
            out.points.emplace_back(hours, p);
        }
    }
    out.ok = true;
    return out;
}

// The import's verdict; an accepted file's points also go into a case.
Reading imported(const std::string& path, bool minutes, std::size_t blockSize) {
    Reading out;
    auto points = importGaugeFile(path, minutes, {}, blockSize);
    CaseRecord r;
    r.nTest = 2;
    r.tTest[1] = 1;
    r.pTest[1] = 2000;
    r.tTest[2] = 2;
    r.pTest[2] = 2100;
    const CaseRecord before = r;
    if (!points) {
        out.line = fuzz::refusedLine(points.error());
        KX_PROMISE(points.error().ends_with("\n" + path), "a refusal names the file");
        KX_PROMISE(r.nTest == before.nTest && r.tTest == before.tTest && r.pTest == before.pTest,
                   "a refusal leaves the test points alone");
        return out;
    }
    assignTestPoints(r, points.value());
    KX_PROMISE(r.nTest == points.value().n, "the imported points replace the test points");
    out.ok = true;
    for (int i = 1; i <= points.value().n; ++i) {
        KX_PROMISE(std::isfinite(r.tTest[i]) && std::isfinite(r.pTest[i]), "points are finite");
        out.points.emplace_back(points.value().t[i], points.value().p[i]);
    }
    return out;
}

bool same(const Reading& a, const Reading& b) {
    return a.ok == b.ok && a.line == b.line && a.points == b.points;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::bytes(data, size);
    const std::string& path = fuzz::asFile(text);
    const bool minutes = size % 2 == 1;

    // Blocks larger than any input (the runs keep to -max_len=8192) read as the usual ones do.
    constexpr std::size_t kWholeInput = 1 << 14;
    const Reading whole = imported(path, minutes, kWholeInput);
    // Decimal commas and date-time columns are left to the unit tests.
    const auto scan = countGaugePairs(path, {}, kGaugeProgressEvery, kWholeInput);
    const bool plainLayout =
        scan ? !scan.value().decimalComma && scan.value().clock == GaugeClock::Number
             : scan.error().find("decimal") == std::string::npos;
    const auto plain = plainLayout ? plainReading(text, minutes) : std::nullopt;
    if (plain) {
        KX_PROMISE(same(whole, *plain), "the import agrees with the plain reading of the format");
    }
    const Reading small = imported(path, minutes, 1 + size % 13);
    KX_PROMISE(same(small, whole), "small read blocks give the same verdict");

    return 0;
}
