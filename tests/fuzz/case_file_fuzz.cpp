// The case file reader on any bytes: it accepts or refuses, never crashes; a refusal names a line
// from 1 and leaves the open case alone; an accepted file holds finite values within the record's
// limits, and saving it and opening the save gives the same record and the same text again.

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "case/case_file.h"
#include "fuzz/fuzz_support.h"

namespace {

Result<CaseFileContents> open(const std::string& text) {
    std::istringstream in(text);
    return readCaseFile(in, "fuzzed.case");
}

// The persisted values, in the order the file holds them; the area through `re`, as it is saved.
std::vector<double> persistedValues(const CaseRecord& r) {
    std::vector<double> v{r.gasGravity, r.Tres, r.muo, r.Bo,  r.h,  r.rw,  r.phi, r.ct,
                          r.pInit,      r.re,   r.Bw,  r.muw, r.Bg, r.mug, r.Rs};
    for (int j = 1; j <= r.nRate; ++j) {
        v.insert(v.end(), {r.qOil[j], r.tRate[j], r.qWater[j], r.qGas[j]});
    }
    for (int i = 1; i <= r.nTest; ++i) {
        v.insert(v.end(), {r.tTest[i], r.pTest[i]});
    }
    return v;
}

std::string titleAsSaved(std::string title) {
    for (char& c : title) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return title;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzz::bytes(data, size));
    CaseRecord open_case;
    open_case.title = "the open case";
    open_case.pTest[1] = 1234.5;
    const std::string before = caseFileText(open_case);

    auto first = open(text);
    if (!first) {
        KX_PROMISE(fuzz::refusedLine(first.error()) >= 1, "a refusal names a line from 1");
        KX_PROMISE(first.error().ends_with("\nfuzzed.case"), "a refusal names the file");
        KX_PROMISE(caseFileText(open_case) == before, "a refusal leaves the open case alone");
        return 0;
    }
    const CaseRecord& r1 = first.value().record;
    KX_PROMISE(r1.nRate >= 0 && r1.nRate <= kMaxRates, "the rate count is within the record");
    KX_PROMISE(r1.nTest >= 0 && r1.nTest <= kMaxTestPoints, "the test points fit the record");
    for (double v : persistedValues(r1)) {
        KX_PROMISE(std::isfinite(v), "every value read is finite");
    }

    const std::string saved = caseFileText(r1);
    auto second = open(saved);
    KX_PROMISE(second.ok(), "a saved case opens again");
    const CaseRecord& r2 = second.value().record;
    KX_PROMISE(second.value().warning.empty(), "a saved case ends with a line end");
    KX_PROMISE(r2.title == titleAsSaved(r1.title), "the title reopens");
    KX_PROMISE(r2.injection == r1.injection && r2.shutIn == r1.shutIn &&
                   r2.fluidCode == r1.fluidCode && r2.testMinutes == r1.testMinutes &&
                   r2.rateDays == r1.rateDays && r2.nRate == r1.nRate && r2.nTest == r1.nTest,
               "the flags and counts reopen");
    // Fields the file does not hold keep their defaults in both records.
    const std::vector<double> a = persistedValues(r1);
    const std::vector<double> b = persistedValues(r2);
    for (std::size_t k = 0; k < a.size(); ++k) {
        KX_PROMISE(fuzz::sameValue(a[k], b[k]), "every value reopens");
    }
    KX_PROMISE(caseFileText(r2) == saved, "saving the reopened case writes the same text");
    return 0;
}
