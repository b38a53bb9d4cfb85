// The interpretation file reader on any bytes: it accepts or refuses, never crashes; an accepted
// file holds finite numbers in range, and writing it and reading the writing gives the same
// interpretation and the same text again; a model section makes a model or says why not.

#include <cmath>
#include <string>

#include "case/interpretation.h"
#include "fit/model_pick.h"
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
    if (in.storage) {
        const StoragePick& k = *in.storage;
        for (const auto& p : {k.endOfStorage, k.startOfTransient, k.storagePoint}) {
            ok = ok && (!p || (p->x > 0 && p->y > 0 && std::isfinite(p->x) && std::isfinite(p->y)));
        }
    }
    if (in.model) {
        const ModelPick& m = *in.model;
        for (const auto& item : m.parameters) {
            ok = ok && std::isfinite(item.second);
        }
        for (const int n : m.excluded) {
            ok = ok && n >= 1;
        }
        ok = ok &&
             (!m.window || (std::isfinite(m.window->first) && std::isfinite(m.window->second) &&
                            m.window->first < m.window->second));
        if (m.fit) {
            ok = ok && std::isfinite(m.fit->rms) && m.fit->rms >= 0;
            for (const auto& item : m.fit->intervals) {
                ok = ok && std::isfinite(item.second.first) &&
                     item.second.first <= item.second.second;
            }
        }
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
    if (read.value().model) {
        // The names meet the model: a model or a message, never more.
        const auto model = modelOfPick(*read.value().model);
        KX_PROMISE(model.ok() || !model.error().empty(), "a model or why there is none");
    }
    const std::string text = interpretationText(read.value());
    const auto again = parseInterpretation(text, "written.json");
    KX_PROMISE(again.ok(), "what is written reads back");
    KX_PROMISE(again.value() == read.value(), "the same interpretation after a round trip");
    KX_PROMISE(interpretationText(again.value()) == text, "the same text after a round trip");
    return 0;
}
