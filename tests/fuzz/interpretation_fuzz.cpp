// The interpretation file reader on any bytes: it accepts or refuses, never crashes; an accepted
// file holds finite numbers in range, and writing it and reading the writing gives the same
// interpretation and the same text again.

#include <cmath>
#include <string>

#include "case/interpretation.h"
#include "fuzz/fuzz_support.h"

namespace {

bool finite(const Interpretation& in) {
    bool ok = std::isfinite(in.derivativeSpacing) && in.derivativeSpacing > 0;
    if (in.semilog) {
        const SemilogPick& s = *in.semilog;
        ok = ok && std::isfinite(s.startTime) && std::isfinite(s.startOrdinate) &&
             std::isfinite(s.endTime) && std::isfinite(s.endOrdinate) &&
             (!s.window || (s.window->first > 0 && s.window->second > 0 &&
                            std::isfinite(s.window->first) && std::isfinite(s.window->second)));
    }
    if (in.typeCurve) {
        const TypeCurvePick& t = *in.typeCurve;
        ok = ok && t.family >= 1 && t.family <= 3 && t.curve >= 0 && std::isfinite(t.shiftX) &&
             std::isfinite(t.shiftY) && (!t.matchX || std::isfinite(*t.matchX)) &&
             (!t.matchY || std::isfinite(*t.matchY));
    }
    return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto read = parseInterpretation(fuzz::bytes(data, size), "fuzzed.json");
    if (!read) {
        KX_PROMISE(read.error().find("fuzzed.json") != std::string::npos,
                   "a refusal names the file");
        return 0;
    }
    KX_PROMISE(finite(read.value()), "an accepted file holds finite numbers in range");
    const std::string text = interpretationText(read.value());
    const auto again = parseInterpretation(text, "written.json");
    KX_PROMISE(again.ok(), "what is written reads back");
    KX_PROMISE(again.value() == read.value(), "the same interpretation after a round trip");
    KX_PROMISE(interpretationText(again.value()) == text, "the same text after a round trip");
    return 0;
}
