#pragma once

// A part of the gauge file reader; gauge_import.h is its face for the rest of the program.
// Items and their numbers: plain decimals read fast, decimal-comma numbers, the text of an item
// in a message.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace gauge_detail {

// Longer items are never numbers, wherever the read blocks fall; keeping only this much of an
// item cut by a block end bounds the memory of a file without separators.
inline constexpr std::size_t kMaxItem = 256;
inline constexpr std::string_view kOverlong = "<overlong item>";

inline bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The item as a message quotes it: its first 40 characters.
std::string shown(std::string_view item);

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
bool fastDecimal(std::string_view s, char mark, double& value);

// A number with a point as its decimal mark (the list format).
bool parseNumber(std::string_view item, double& value);
// A number whose decimal mark is a comma: at most one comma, no point.
bool parseCommaNumber(std::string_view item, double& value);
// Looks like a number with a decimal comma: digits, signs and exponent letters around exactly
// one comma that has a digit on either side.
bool looksLikeDecimalComma(std::string_view field);
// Such a field, and a number.
bool isDecimalCommaNumber(std::string_view field);

}  // namespace gauge_detail
