#pragma once

#include <limits>
#include <string>
#include <string_view>

// The physical range of a value box, in the box's own unit (percent, inches, microsips).
struct BoxRange {
    double low = -std::numeric_limits<double>::infinity();
    bool lowIncluded = true;
    double high = std::numeric_limits<double>::infinity();
    bool highIncluded = true;
};

namespace box_ranges {
inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline constexpr BoxRange kAny{};
inline constexpr BoxRange kPositive{0, false, kInf, true};
inline constexpr BoxRange kNonNegative{0, true, kInf, true};
// Porosity: a rock with no pore space holds nothing to test.
inline constexpr BoxRange kPorosityPercent{0, false, 100, true};
inline constexpr BoxRange kSaturationPercent{0, true, 100, true};
// Deviation of the well from the vertical; at 90 degrees the well is horizontal.
inline constexpr BoxRange kDeviationDegrees{0, true, 90, false};
}  // namespace box_ranges

// How a box's text is read, for marking the box. The value itself is numericValue(text), always;
// this only tells whether the user should look again and what the program made of it.
struct BoxReading {
    bool marked = false;
    // Empty when not marked: "Not a number: read as 3", "Must be above 0: read as -5".
    std::string note;
};

// Marks a text that is not wholly one number (blanks before and after allowed) or whose value
// lies outside the range. An empty or blank text is not marked: the box is simply not filled in.
BoxReading readBoxText(std::string_view text, const BoxRange& range);
