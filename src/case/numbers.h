#pragma once

#include <cmath>
#include <string>
#include <string_view>

// All conversion between numbers and text, independent of the system locale
// (a period is always the decimal separator).

// The largest magnitude a typed or read number may have. No quantity of a well test comes near
// it, and products of such numbers stay far from overflow, so no infinity starts from input.
inline constexpr double kLargestNumber = 1e30;
// The smallest magnitude other than zero a number may have when typed, read or written; smaller
// ones are zero. It lies far below any quantity of a well test and far above the subnormal
// doubles, so a unit conversion (microsips to 1/psi) never loses digits, and a value written with
// 15 digits never falls below it when it was not already below.
inline constexpr double kSmallestNumber = 1e-30;

// The leading number of a text (optional sign, digits, point, exponent), blanks ignored;
// 0 when the text holds no leading number, or a number beyond kLargestNumber or below
// kSmallestNumber.
double numericValue(std::string_view text);

// A number in a display picture: "#" an optional digit, "0" a required one, "." the point
// (always written when present), "E-00" a decimal exponent of at least two digits.
// Rounding is decimal, half away from zero, on the shortest decimal form of the value.
// An integer part of more than 21 digits is written as numberText writes it, without the blank.
std::string formatPicture(double value, std::string_view picture);

// The general form: up to 15 significant digits, a leading blank for values of zero or more,
// no zero before the point below 1, exponent form only where needed. A value that rounds below
// kSmallestNumber is written as 0, so what is written is what numericValue reads.
std::string numberText(double value);

// A value a quantity can stand on (a time, a rate, a permeability): above zero and finite, so
// neither NaN nor infinity passes.
inline bool positiveFinite(double x) {
    return std::isfinite(x) && x > 0;
}
