#pragma once

// A part of the gauge file reader; gauge_import.h is its face for the rest of the program.
// The reader: walks the items of the data in blocks and turns them into (time, pressure) pairs
// for a sink; the passes (the scan, the thinning) are its sinks.

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "case/gauge_clock.h"
#include "case/gauge_import.h"
#include "case/gauge_layout.h"
#include "case/gauge_numbers.h"
#include "case/result.h"

namespace gauge_detail {

// The blocks the passes read the data in: 1 MiB, 64 KiB from a mark (the loading pass reads
// only from a mark to the pair it keeps); a test asks for smaller ones (GaugeOptions::blockSize).
inline constexpr std::size_t kBlockSize = 1 << 20;
inline constexpr std::size_t kMarkBlockSize = 1 << 16;
inline std::size_t readBlockSize(std::size_t asked) {
    return asked > 0 ? asked : kBlockSize;
}
inline std::size_t markBlockSize(std::size_t asked) {
    return asked > 0 ? asked : kMarkBlockSize;
}

// Item separators of the two layouts: with decimal commas a comma belongs to its number.
constexpr std::array<bool, 256> separators(bool comma) {
    std::array<bool, 256> s{};
    for (unsigned char c : {' ', '\t', ';', '\r', '\n', '\f', '\v'}) {
        s[c] = true;
    }
    s[static_cast<unsigned char>(',')] = comma;
    return s;
}
inline constexpr std::array<bool, 256> kPointSeparators = separators(true);
inline constexpr std::array<bool, 256> kCommaSeparators = separators(false);

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

inline Result<FilePtr> openFile(const std::string& path) {
    FilePtr f(std::fopen(path.c_str(), "rb"));
    if (!f) {
        return Result<FilePtr>::failure(
            fileRefusal(path, std::string("Could not open the file: ") + std::strerror(errno)));
    }
    return Result<FilePtr>::success(std::move(f));
}

// The passes inline their work per item into one loop.
#define KX_HOT [[gnu::always_inline]]
#define KX_HOT_LAMBDA __attribute__((always_inline))
#define KX_COLD [[gnu::noinline, gnu::cold]]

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

// Runs a reader over the data of the file in blocks of `blockSize` bytes; the error text when
// it fails.
template <class Sink>
std::optional<std::string> readPairs(std::FILE* f, const std::string& path,
                                     const LayoutFound& layout, Sink& sink, std::size_t blockSize) {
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

}  // namespace gauge_detail
