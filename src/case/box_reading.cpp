#include "case/box_reading.h"

#include <cmath>

#include "case/case_file.h"
#include "case/numbers.h"

namespace {

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string shown(double value) {
    std::string text = numberText(value);
    if (!text.empty() && text.front() == ' ') {
        text.erase(0, 1);
    }
    return text;
}

// "above 0", "at least 0 and below 90", "above 0 and at most 100".
std::string rangeWords(const BoxRange& r) {
    std::string words;
    if (std::isfinite(r.low)) {
        words = (r.lowIncluded ? "at least " : "above ") + shown(r.low);
    }
    if (std::isfinite(r.high)) {
        words += words.empty() ? "" : " and ";
        words += (r.highIncluded ? "at most " : "below ") + shown(r.high);
    }
    return words;
}

bool inRange(double v, const BoxRange& r) {
    const bool aboveLow = r.lowIncluded ? v >= r.low : v > r.low;
    const bool belowHigh = r.highIncluded ? v <= r.high : v < r.high;
    return aboveLow && belowHigh;
}

}  // namespace

BoxReading readBoxText(std::string_view text, const BoxRange& range) {
    const std::string_view core = trimmed(text);
    if (core.empty()) {
        return {};
    }
    const double value = numericValue(text);
    double strict = 0;
    // A lone point is how a number picture writes zero ("#.##"), so boxes the program filled
    // read as what they show.
    const bool number = core == "." || parseListNumber(core, strict);
    const bool fits = inRange(value, range);
    if (number && fits) {
        return {};
    }
    std::string note = number ? "Must be " + rangeWords(range) + ": read as " + shown(value)
                              : "Not a number: read as " + shown(value);
    if (!number && !fits) {
        note += "; must be " + rangeWords(range);
    }
    return {true, note};
}
