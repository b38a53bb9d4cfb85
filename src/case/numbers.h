#pragma once

#include <string>
#include <string_view>

// All conversion between numbers and text, independent of the system locale
// (a period is always the decimal separator).

// The leading number of a text (optional sign, digits, point, exponent), blanks ignored;
// 0 when the text holds no leading number.
double numericValue(std::string_view text);

// A number in a display picture: "#" an optional digit, "0" a required one, "." the point
// (always written when present), "E-00" a decimal exponent of at least two digits.
// Rounding is decimal, half away from zero, on the shortest decimal form of the value.
std::string formatPicture(double value, std::string_view picture);

// The general form: up to 15 significant digits, a leading blank for values of zero or more,
// no zero before the point below 1, exponent form only where needed.
std::string numberText(double value);
