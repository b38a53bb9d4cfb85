#include "case/box_reading.h"

#include <charconv>
#include <cmath>
#include <system_error>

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

// A number written out in full whose size is beyond what is kept (numbers.h): the note for it,
// or empty. Words such as inf and nan are not numbers at all.
std::string beyondKept(std::string_view core) {
    if (core.starts_with('+') || core.starts_with('-')) {
        core.remove_prefix(1);
    }
    if (core.empty() || !((core[0] >= '0' && core[0] <= '9') || core[0] == '.')) {
        return {};
    }
    double v = 0;
    const auto [end, ec] = std::from_chars(core.data(), core.data() + core.size(), v);
    if (end != core.data() + core.size()) {
        return {};
    }
    bool small = v != 0 && std::abs(v) < kSmallestNumber;
    bool large = std::abs(v) > kLargestNumber;
    if (ec == std::errc::result_out_of_range) {
        const auto e = core.find_first_of("eE");
        small = e != std::string_view::npos && core.substr(e + 1).starts_with('-');
        large = !small;
    } else if (ec != std::errc()) {
        return {};
    }
    if (small) {
        return "Too small to keep (below 1E-30)";
    }
    return large ? "Too large to keep (beyond 1E+30)" : "";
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
    std::string beyond = number ? "" : beyondKept(core);
    std::string note = number ? "Must be " + rangeWords(range) + ": read as " + shown(value)
                       : !beyond.empty() ? beyond + ": read as " + shown(value)
                                         : "Not a number: read as " + shown(value);
    if (!number && !fits) {
        note += "; must be " + rangeWords(range);
    }
    return {true, note};
}
