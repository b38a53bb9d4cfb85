#include "case/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace {

// A non-negative decimal 0.d1d2d3... x 10^point, digits without leading or trailing zeros;
// no digits means zero.
struct Decimal {
    std::string digits;
    int point = 0;
};

// The shortest decimal form that reads back as |value|, so that 1.005 is rounded as the
// text 1.005 and not as its binary neighbour 1.00499999...
Decimal shortestDecimal(double value) {
    Decimal d;
    value = std::fabs(value);
    if (value == 0 || !std::isfinite(value)) {
        return d;
    }
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
    size_t e = text.find('e');
    for (char c : text.substr(0, e)) {
        if (c != '.') {
            d.digits += c;
        }
    }
    int exponent = 0;
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(),
                    exponent);
    d.point = exponent + 1;
    while (!d.digits.empty() && d.digits.back() == '0') {
        d.digits.pop_back();
    }
    return d;
}

// Keep the first `keep` digits, rounding half away from zero (the sign is held elsewhere).
void roundDigits(Decimal& d, int keep) {
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    if (static_cast<int>(d.digits.size()) <= keep) {
        return;
    }
    bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
            d.digits[static_cast<size_t>(i)] = '0';
            --i;
        }
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        } else {
            ++d.digits[static_cast<size_t>(i)];
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') {
        d.digits.pop_back();
    }
}

// Digit at position i counted from the first stored digit; zeros outside.
char digitAt(const Decimal& d, int i) {
    if (i < 0 || i >= static_cast<int>(d.digits.size())) {
        return '0';
    }
    return d.digits[static_cast<size_t>(i)];
}

struct Picture {
    int intPlaces = 0;    // placeholders before the point
    int intRequired = 0;  // digits always written before the point
    bool hasPoint = false;
    int fracPlaces = 0;    // placeholders after the point
    int fracRequired = 0;  // fraction digits kept even when zero
    bool hasExponent = false;
    char expLetter = 'E';
    bool expPlus = false;  // "E+" writes the sign of positive exponents too
    int expDigits = 0;
};

bool isPlaceholder(char c) {
    return c == '#' || c == '0';
}

// Characters outside the picture syntax are ignored.
Picture parsePicture(std::string_view text) {
    Picture p;
    size_t i = 0;
    for (; i < text.size() && text[i] != '.' && text[i] != 'E' && text[i] != 'e'; ++i) {
        if (isPlaceholder(text[i])) {
            ++p.intPlaces;
            if (text[i] == '0' || p.intRequired > 0) {
                ++p.intRequired;
            }
        }
    }
    if (i < text.size() && text[i] == '.') {
        p.hasPoint = true;
        for (++i; i < text.size() && text[i] != 'E' && text[i] != 'e'; ++i) {
            if (isPlaceholder(text[i])) {
                ++p.fracPlaces;
                if (text[i] == '0') {
                    p.fracRequired = p.fracPlaces;
                }
            }
        }
    }
    if (i < text.size()) {
        p.hasExponent = true;
        p.expLetter = text[i];
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            p.expPlus = text[i] == '+';
            ++i;
        }
        for (; i < text.size(); ++i) {
            if (isPlaceholder(text[i])) {
                ++p.expDigits;
            }
        }
        if (p.expDigits == 0) {
            p.expDigits = 1;
        }
    }
    return p;
}

std::string fractionText(const Decimal& d, int firstPos, const Picture& p) {
    std::string frac;
    for (int j = 0; j < p.fracPlaces; ++j) {
        frac += digitAt(d, firstPos + j);
    }
    while (static_cast<int>(frac.size()) > p.fracRequired && frac.back() == '0') {
        frac.pop_back();
    }
    return frac;
}

std::string padLeft(std::string s, int width) {
    if (static_cast<int>(s.size()) < width) {
        s.insert(0, static_cast<size_t>(width) - s.size(), '0');
    }
    return s;
}

}  // namespace

// Blanks (spaces, tabs, line ends) are skipped anywhere, so "1 2" reads 12. A number too large
// (beyond kLargestNumber) or too small (below kSmallestNumber) reads as 0, the same as text without
// a number, so no infinity ever enters a calculation, not even through a product or a quotient.
double numericValue(std::string_view text) {
    std::string compact;
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
            compact += c;
        }
    }
    size_t i = 0;
    bool negative = false;
    if (i < compact.size() && (compact[i] == '+' || compact[i] == '-')) {
        negative = compact[i] == '-';
        ++i;
    }
    auto isDigit = [&](size_t k) {
        return k < compact.size() && compact[k] >= '0' && compact[k] <= '9';
    };
    std::string number;
    while (isDigit(i)) {
        number += compact[i++];
    }
    size_t mantissaDigits = number.size();
    if (i < compact.size() && compact[i] == '.') {
        number += compact[i++];
        while (isDigit(i)) {
            number += compact[i++];
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0) {
        return 0;
    }
    if (i < compact.size() && (compact[i] == 'e' || compact[i] == 'E')) {
        size_t k = i + 1;
        std::string exponent = "e";
        if (k < compact.size() && (compact[k] == '+' || compact[k] == '-')) {
            exponent += compact[k++];
        }
        if (isDigit(k)) {
            while (isDigit(k)) {
                exponent += compact[k++];
            }
            number += exponent;
        }
    }
    double value = 0;
    auto res = std::from_chars(number.data(), number.data() + number.size(), value,
                               std::chars_format::general);
    if (res.ec != std::errc() || !(value <= kLargestNumber) || value < kSmallestNumber) {
        return 0;
    }
    return negative ? -value : value;
}

// NaN and infinity are written as 0 is. A zero integer part with only "#" before the point
// writes no digit there, so 0 in "#.##" is "." and in "#####" is empty.
std::string formatPicture(double value, std::string_view picture) {
    if (!std::isfinite(value)) {
        value = 0;
    }
    const Picture p = parsePicture(picture);
    Decimal d = shortestDecimal(value);
    std::string body;
    if (p.hasExponent) {
        const int mantissaInt = p.intPlaces > 0 ? p.intPlaces : 1;
        int exponent = 0;
        std::string intPart;
        if (!d.digits.empty()) {
            roundDigits(d, mantissaInt + p.fracPlaces);
            exponent = d.point - mantissaInt;
            for (int j = 0; j < mantissaInt; ++j) {
                intPart += digitAt(d, j);
            }
        }
        body = padLeft(intPart, p.intRequired);
        if (p.hasPoint) {
            body += '.';
            body += fractionText(d, mantissaInt, p);
        }
        body += p.expLetter;
        if (exponent < 0) {
            body += '-';
        } else if (p.expPlus) {
            body += '+';
        }
        body += padLeft(std::to_string(std::abs(exponent)), p.expDigits);
    } else {
        if (d.point > 21) {
            // Hundreds of digits help nobody; such a value is shown in the general form.
            std::string general = numberText(value);
            return general.front() == ' ' ? general.substr(1) : general;
        }
        roundDigits(d, d.point + p.fracPlaces);
        std::string intPart;
        for (int j = 0; j < d.point && !d.digits.empty(); ++j) {
            intPart += digitAt(d, j);
        }
        body = padLeft(intPart, p.intRequired);
        if (p.hasPoint) {
            body += '.';
            body += fractionText(d, d.point, p);
        }
    }
    // A negative value that rounds to zero shows as zero, never as "-0" or "-.".
    if (value < 0 && !d.digits.empty()) {
        body.insert(body.begin(), '-');
    }
    return body;
}

// Positional form for magnitudes from 1E-05 up to below 1E+15 (after rounding to 15 digits);
// outside that, one digit before the point and a signed exponent of at least two digits
// (" 1E+20", "-2.5E-07"), which numericValue reads back. NaN and infinity are written as 0.
std::string numberText(double value) {
    if (!std::isfinite(value)) {
        value = 0;
    }
    Decimal d = shortestDecimal(value);
    roundDigits(d, 15);
    const int exponent = d.point - 1;
    // kSmallestNumber is 1E-30: decided on the rounded digits, so that a value a hair below it
    // that rounds to 1E-30 is kept.
    static_assert(kSmallestNumber == 1e-30);
    if (d.digits.empty() || exponent < -30) {
        return " 0";
    }
    std::string text = value < 0 ? "-" : " ";
    if (exponent < -5 || exponent >= 15) {
        text += d.digits[0];
        if (d.digits.size() > 1) {
            text += '.';
            text += d.digits.substr(1);
        }
        text += exponent < 0 ? "E-" : "E+";
        text += padLeft(std::to_string(std::abs(exponent)), 2);
        return text;
    }
    for (int j = 0; j < d.point; ++j) {
        text += digitAt(d, j);
    }
    std::string frac;
    for (int j = d.point < 0 ? d.point : 0; j < 0; ++j) {
        frac += '0';
    }
    if (static_cast<int>(d.digits.size()) > d.point) {
        frac += d.digits.substr(static_cast<size_t>(d.point > 0 ? d.point : 0));
    }
    if (!frac.empty()) {
        text += '.';
        text += frac;
    }
    return text;
}
