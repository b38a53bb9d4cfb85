// The number reader behind every box, and the writers beside it, on any text: a value read is 0
// or of a magnitude from kSmallestNumber to kLargestNumber; the number text of any value reads
// back to 15 digits when the value is kept, and as 0 when it is not; a display picture never
// shows NaN or infinity; a box the marking leaves unmarked holds a value in its range.

#include <cmath>
#include <cstring>
#include <string>

#include "case/box_reading.h"
#include "case/case_file.h"
#include "case/numbers.h"
#include "fuzz/fuzz_support.h"

namespace {

bool kept(double v) {
    return v == 0 || (std::abs(v) >= kSmallestNumber && std::abs(v) <= kLargestNumber);
}

void checkText(double v) {
    const std::string text = numberText(v);
    const double back = numericValue(text);
    double strict = 0;
    KX_PROMISE(parseListNumber(text.substr(text.front() == ' ' ? 1 : 0), strict) || !kept(v),
               "the number text of a kept value is a list number");
    if (kept(v)) {
        KX_PROMISE(fuzz::sameValue(back, v, 1e-14), "the number text reads back");
    } else if (std::isfinite(v) && std::abs(v) < kSmallestNumber) {
        KX_PROMISE(back == 0 || std::abs(back) == kSmallestNumber, "a value too small reads as 0");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::bytes(data, size);
    const double v = numericValue(text);
    KX_PROMISE(std::isfinite(v) && kept(v), "a typed value is 0 or within the kept range");
    checkText(v);
    double strict = 0;
    if (parseListNumber(text, strict)) {
        KX_PROMISE(std::isfinite(strict) && std::abs(strict) <= kLargestNumber * (1 + 1e-12) &&
                       (strict == 0 || std::abs(strict) >= kSmallestNumber),
                   "a list number is within the kept range");
    }
    if (size >= sizeof(double)) {
        double raw = 0;
        std::memcpy(&raw, data, sizeof raw);
        checkText(raw);
        const std::string picture(text.substr(sizeof raw, 40));
        const std::string shown = formatPicture(raw, picture);
        KX_PROMISE(shown.find("nan") == std::string::npos && shown.find("inf") == std::string::npos,
                   "a picture shows no NaN or infinity");
    }
    static constexpr BoxRange kRanges[] = {box_ranges::kAny, box_ranges::kPositive,
                                           box_ranges::kPorosityPercent,
                                           box_ranges::kDeviationDegrees};
    const BoxRange& range = kRanges[size % std::size(kRanges)];
    const BoxReading reading = readBoxText(text, range);
    if (!reading.marked) {
        const bool blank = text.find_first_not_of(" \t\r\n") == std::string_view::npos;
        KX_PROMISE(blank || ((range.lowIncluded ? v >= range.low : v > range.low) &&
                             (range.highIncluded ? v <= range.high : v < range.high)),
                   "an unmarked box holds a value in its range");
    }
    return 0;
}
