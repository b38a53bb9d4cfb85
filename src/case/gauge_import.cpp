#include "case/gauge_import.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "case/case_file.h"
#include "case/units.h"

namespace {

constexpr std::size_t kBlockSize = 1 << 20;
// Longer items cannot be numbers; keeping only this much bounds the memory of a file without
// separators.
constexpr std::size_t kMaxItem = 256;

constexpr std::array<bool, 256> separators() {
    std::array<bool, 256> s{};
    for (unsigned char c : {',', ' ', '\t', '\r', '\n', '\f', '\v'}) {
        s[c] = true;
    }
    return s;
}
constexpr std::array<bool, 256> kSeparator = separators();

inline bool isSeparator(char c) {
    return kSeparator[static_cast<unsigned char>(c)];
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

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

// Walks the items of the file from `offset`, calling item(text, line) for each and
// lineEnd(line, offsetOfNextLine) at every line end (also after a last line without one).
// Either callback returns false to stop. Returns false when the file could not be read.
template <class OnItem, class OnLineEnd>
bool walkItems(std::FILE* f, std::int64_t offset, std::int64_t line, OnItem&& item,
               OnLineEnd&& lineEnd) {
    if (offset > 0 && std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0) {
        return false;
    }
    std::vector<char> block(kBlockSize);
    std::string carry;  // an item cut by the end of a block
    bool overlong = false;
    bool lineOpen = false;  // something after the last line end
    auto flushCarry = [&]() {
        bool go =
            item(overlong ? std::string_view("<overlong item>") : std::string_view(carry), line);
        carry.clear();
        overlong = false;
        return go;
    };
    std::size_t n = 0;
    while ((n = std::fread(block.data(), 1, block.size(), f)) > 0) {
        const char* base = block.data();
        const char* p = base;
        const char* end = base + n;
        if (offset == 0 && std::string_view(base, n).starts_with(kByteOrderMark)) {
            p += kByteOrderMark.size();  // as Windows editors save UTF-8
        }
        while (p < end) {
            if (isSeparator(*p)) {
                if (!carry.empty() && !flushCarry()) {
                    return true;
                }
                if (*p == '\n') {
                    lineOpen = false;
                    if (!lineEnd(line, offset + (p - base) + 1)) {
                        return true;
                    }
                    ++line;
                } else {
                    lineOpen = true;
                }
                ++p;
                continue;
            }
            lineOpen = true;
            const char* q = p;
            while (q < end && !isSeparator(*q)) {
                ++q;
            }
            if (q == end) {
                std::size_t room = kMaxItem - std::min(kMaxItem, carry.size());
                std::size_t len = static_cast<std::size_t>(q - p);
                carry.append(p, std::min(room, len));
                overlong = overlong || len > room;
                p = q;
                break;
            }
            if (!carry.empty()) {
                std::size_t room = kMaxItem - std::min(kMaxItem, carry.size());
                std::size_t len = static_cast<std::size_t>(q - p);
                carry.append(p, std::min(room, len));
                overlong = overlong || len > room;
                if (!flushCarry()) {
                    return true;
                }
            } else if (!item(std::string_view(p, static_cast<std::size_t>(q - p)), line)) {
                return true;
            }
            p = q;
        }
        offset += static_cast<std::int64_t>(n);
    }
    if (std::ferror(f)) {
        return false;
    }
    if (!carry.empty() && !flushCarry()) {
        return true;
    }
    if (lineOpen) {
        lineEnd(line, offset);
    }
    return true;
}

Result<FilePtr> openFile(const std::string& path) {
    FilePtr f(std::fopen(path.c_str(), "rb"));
    if (!f) {
        return Result<FilePtr>::failure(
            fileRefusal(path, std::string("Could not open the file: ") + std::strerror(errno)));
    }
    return Result<FilePtr>::success(std::move(f));
}

}  // namespace

Result<GaugeScan> countGaugePairs(const std::string& path, const GaugeProgress& progress,
                                  std::int64_t every) {
    auto file = openFile(path);
    if (!file) {
        return Result<GaugeScan>::failure(file.error());
    }
    every = std::max<std::int64_t>(1, every);
    GaugeScan scan;
    std::string error;
    bool started = false;
    std::int64_t items = 0;
    std::int64_t lastItemLine = 0;
    std::int64_t nextReport = every;
    // Before the data: the current line's items, decided at its end.
    std::int64_t lineItems = 0;
    bool lineNumeric = true;
    std::int64_t lineStart = 0;

    auto onItem = [&](std::string_view text, std::int64_t line) {
        double v = 0;
        if (!started) {
            ++lineItems;
            lineNumeric = lineNumeric && parseListNumber(text, v);
            return true;
        }
        if (!parseListNumber(text, v)) {
            error = lineRefusal(path, line, "expected a number, found " + shown(text));
            return false;
        }
        ++items;
        lastItemLine = line;
        if (items == 2 * nextReport) {
            if (progress) {
                progress(nextReport);
            }
            nextReport += every;
        }
        return true;
    };
    auto onLineEnd = [&](std::int64_t line, std::int64_t next) {
        if (!started && lineItems > 0) {
            if (lineNumeric) {
                started = true;
                scan.dataOffset = lineStart;
                scan.dataLine = line;
                items = lineItems;
                lastItemLine = line;
                while (items >= 2 * nextReport) {
                    nextReport += every;
                }
            } else {
                ++scan.headerLines;
            }
        }
        lineItems = 0;
        lineNumeric = true;
        lineStart = next;
        return true;
    };
    if (!walkItems(file.value().get(), 0, 1, onItem, onLineEnd)) {
        return Result<GaugeScan>::failure(
            fileRefusal(path, std::string("Could not read the file: ") + std::strerror(errno)));
    }
    if (!error.empty()) {
        return Result<GaugeScan>::failure(error);
    }
    if (items % 2 != 0) {
        return Result<GaugeScan>::failure(
            lineRefusal(path, lastItemLine,
                        "expected a pressure after the last time (the file holds an odd number of "
                        "items)"));
    }
    // Text without a single pair is another kind of file, not an empty gauge record.
    if (items == 0 && scan.headerLines > 0) {
        return Result<GaugeScan>::failure(fileRefusal(
            path, "Expected time and pressure pairs, found " + std::to_string(scan.headerLines) +
                      " line(s) of text and no numbers"));
    }
    scan.pairs = items / 2;
    if (progress) {
        progress(scan.pairs);
    }
    return Result<GaugeScan>::success(scan);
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

Result<GaugePoints> loadGaugePairs(const std::string& path, const GaugeScan& scan, bool minutes) {
    auto file = openFile(path);
    if (!file) {
        return Result<GaugePoints>::failure(file.error());
    }
    const std::int64_t step = thinningStep(scan.pairs);
    const int wanted = static_cast<int>(std::min<std::int64_t>(kMaxTestPoints, scan.pairs / step));
    GaugePoints out;
    std::string error;
    std::int64_t index = 0;  // items of the data so far
    bool keep = false;
    double time = 0;
    auto onItem = [&](std::string_view text, std::int64_t line) {
        if (out.n >= wanted) {
            return false;
        }
        const bool isTime = index % 2 == 0;
        if (isTime) {
            keep = (index / 2 + 1) % step == 0;
        }
        ++index;
        if (!keep) {
            return true;
        }
        double v = 0;
        if (!parseListNumber(text, v)) {
            error = lineRefusal(path, line, "expected a number, found " + shown(text));
            return false;
        }
        if (isTime) {
            time = minutes ? v / units::kMinutesPerHour : v;
        } else {
            ++out.n;
            out.t[out.n] = time;
            out.p[out.n] = v;
        }
        return true;
    };
    auto onLineEnd = [&](std::int64_t, std::int64_t) { return out.n < wanted; };
    if (!walkItems(file.value().get(), scan.dataOffset, scan.dataLine, onItem, onLineEnd)) {
        return Result<GaugePoints>::failure(
            fileRefusal(path, std::string("Could not read the file: ") + std::strerror(errno)));
    }
    if (!error.empty()) {
        return Result<GaugePoints>::failure(error);
    }
    if (out.n != wanted) {
        return Result<GaugePoints>::failure(
            fileRefusal(path, "The file changed while it was being imported"));
    }
    return Result<GaugePoints>::success(out);
}

Result<GaugePoints> importGaugeFile(const std::string& path, bool minutes,
                                    const GaugeProgress& progress) {
    auto scan = countGaugePairs(path, progress);
    if (!scan) {
        return Result<GaugePoints>::failure(scan.error());
    }
    return loadGaugePairs(path, scan.value(), minutes);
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
