#pragma once

// Small cases for the analysis screen's plots: test points and rate periods added in order.

#include <cmath>

#include "case/case_record.h"

namespace semilogcase {

inline void addPoint(CaseRecord& r, double t, double p) {
    ++r.nTest;
    r.tTest[r.nTest] = t;
    r.pTest[r.nTest] = p;
}

inline void addRate(CaseRecord& r, double q, double hours) {
    ++r.nRate;
    r.qOil[r.nRate] = q;
    r.tRate[r.nRate] = hours;
    r.qLast = q;
}

// An oil buildup after tp hours at 500 STB/day: pressure rising with log of elapsed time, points
// from 0.01 h to 50 h, 8 per cycle.
inline CaseRecord oilBuildup(double tp = 100) {
    CaseRecord r;
    r.fluidCode = 1;
    r.shutIn = 1;
    r.pInit = 2400;
    r.Bo = 1.2;
    r.muo = 1;
    r.phi = 0.2;
    r.ct = 1e-5;
    r.h = 50;
    r.derivSpacing = 0.2;
    r.semiMode = 1;
    addRate(r, 500, tp);
    r.tp = tp;
    for (int i = 0; i <= 30; ++i) {
        const double t = 0.01 * std::pow(10.0, i / 8.0);
        addPoint(r, t, 2400 + 300 * (1 - std::exp(-t)) + 40 * std::log10(1 + t));
    }
    return r;
}

// A drawdown at 900 then 600 STB/day (24 h each) of a well whose first hours are pure wellbore
// storage C bbl/psi: pInit - q B t / (24 C) in the first period, a slower decline after.
inline CaseRecord storageDrawdown(double C, int rates) {
    CaseRecord r;
    r.fluidCode = 1;
    r.pInit = 5000;
    r.Bo = 1.2;
    r.muo = 1;
    r.derivSpacing = 0.2;
    r.semiMode = rates > 1 ? 2 : 1;
    addRate(r, 900, 24);
    if (rates > 1) {
        addRate(r, 600, 24);
    }
    const double total = 24.0 * rates;
    for (int i = 0; i <= 40; ++i) {
        const double t = 0.001 * std::pow(10.0, i / 8.0);
        if (t > total) {
            break;
        }
        const double early = 900 * r.Bo * t / (24 * C);
        // Storage alone up to 0.01 h; beyond that the model is not used for the coefficient.
        const double dp =
            t <= 0.01 ? early : 900 * r.Bo * 0.01 / (24 * C) + 50 * std::log10(t / 0.01);
        addPoint(r, t, r.pInit - dp);
    }
    return r;
}

}  // namespace semilogcase
