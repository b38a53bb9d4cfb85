#pragma once

// The record the plot and screen benchmarks draw: an oil buildup after 200 h of flow, 500
// log-spaced points from 0.001 h to 100 h, its pressure rising fast over the first tenths of an
// hour, then with the log of time.

#include <cmath>

#include "case/case_record.h"

inline CaseRecord oilBuildup() {
    CaseRecord r;
    r.fluidCode = FluidCode::Oil;
    r.shutIn = 1;
    r.semiMode = 1;
    r.derivSpacing = 0.2;
    r.pInit = 2500;
    r.nRate = 1;
    r.qOil[1] = 800;
    r.tRate[1] = 200;
    r.tp = 200;
    r.nTest = kMaxTestPoints;
    for (int i = 1; i <= kMaxTestPoints; ++i) {
        const double t = 0.001 * std::pow(10.0, 5.0 * (i - 1) / (kMaxTestPoints - 1));
        r.tTest[i] = t;
        r.pTest[i] = 2500 + 600 * (1 - std::exp(-10 * t)) + 40 * std::log10(1 + t);
    }
    return r;
}
