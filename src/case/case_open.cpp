#include "case/case_open.h"

#include <cmath>

#include "case/rate_history.h"
#include "case/units.h"

bool applyBoxValue(CaseRecord& r, std::string_view box, double v) {
    if (box == "muin") {
        r.muo = v;
    } else if (box == "boin") {
        r.Bo = v;
    } else if (box == "hin") {
        r.h = v;
    } else if (box == "psin") {
        r.pInit = v;
    } else if (box == "trin") {
        r.Tres = v;
    } else if (box == "ggin") {
        r.gasGravity = v;
    } else if (box == "bwin") {
        r.Bw = v;
    } else if (box == "mwin") {
        r.muw = v;
    } else if (box == "bgin") {
        r.Bg = v;
    } else if (box == "mgin") {
        r.mug = v;
    } else if (box == "rsin") {
        r.Rs = v;
    } else if (box == "rwin") {
        r.rw = v / units::kInchesPerFoot;
    } else if (box == "phin") {
        r.phi = v / units::kPercent;
    } else if (box == "ctin") {
        r.ct = v * units::kPerPsiPerMicrosip;
    } else if (box == "rein") {
        r.area = v * units::kSquareFeetPerAcre;
        // A negative area has no radius; keep the record free of NaN.
        r.re = r.area > 0 ? std::sqrt(r.area / units::kAreaPi) : 0.0;
    } else {
        return false;
    }
    return true;
}

void openCaseContents(CaseRecord& r, const CaseFileContents& file) {
    assignPersistedFields(r, file.record);
    forgetResultsOfOldData(r, true);
    const ProducingTime pt = producingTime(r, r.nRate);
    r.qLast = pt.qLast;
    r.tp = pt.tp;
    r.derivSpacing = 0.2;
}
