#pragma once

// Small cases for the analysis screen's plots: test points and rate periods added in order.

#include <cmath>
#include <vector>

#include "case/case_record.h"
#include "kernels/gas.h"
#include "support/line_source.h"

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
    r.fluidCode = FluidCode::Oil;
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
    r.fluidCode = FluidCode::Oil;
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

// A dry-gas drawdown at 5000 MCF/day from 4000 psia of a well with skin 2 and a wellbore storage
// of C bbl/psi, analysed in pseudopressure: the line source with storage and skin in m(p), its
// m(p) changes turned back into pressures through a 1-psi table of m(p) of the program's own gas.
inline CaseRecord gasStorageDrawdown(double C) {
    CaseRecord r;
    r.title = "Gas drawdown with storage";
    r.fluidCode = FluidCode::GasPseudopressure;
    r.gasGravity = 0.7;
    r.Tres = 200;
    r.pInit = 4000;
    r.h = 30;
    r.phi = 0.15;
    r.rw = 0.3;
    r.ct = 1.8e-4;
    r.derivSpacing = 0.2;
    r.semiMode = 1;
    addRate(r, 5000, 48);
    const double z = gasZFactor(r, r.pInit);
    r.muo = gasBgViscosity(r, r.pInit, z).mu;
    const LineSourceWell well{
        5000, gasEquivalentFvf(r.Tres, r.muo), r.muo, 8, r.h, r.phi, r.ct, r.rw, 2};
    // m(p), psi^2/cp, at 14.7 + j psia.
    std::vector<double> m{0};
    double last = 0;
    for (double p = 14.7; p < r.pInit + 1; p += 1) {
        const double zp = gasZFactor(r, p);
        const double f = 2 * p / (gasBgViscosity(r, p, zp).mu * zp);
        if (p > 14.7) {
            m.push_back(m.back() + 0.5 * (f + last));
        }
        last = f;
    }
    const auto mAt = [&m](double p) {
        const double j = p - 14.7;
        const auto i = static_cast<std::size_t>(j);
        return m[i] + (j - static_cast<double>(i)) * (m[i + 1] - m[i]);
    };
    const auto pressureAt = [&m](double mp) {
        std::size_t i = 0;
        while (i + 2 < m.size() && m[i + 1] < mp) {
            ++i;
        }
        return 14.7 + static_cast<double>(i) + (mp - m[i]) / (m[i + 1] - m[i]);
    };
    const double mi = mAt(r.pInit);
    // Gas diffuses fast: the storage-dominated points lie in the first thousandth of an hour.
    for (int i = 0; i <= 53; ++i) {
        const double t = 1e-5 * std::pow(10.0, i / 8.0);
        addPoint(r, t, pressureAt(mi - well.drawdownWithStorage(t, C)));
    }
    return r;
}

// A buildup in the style of the worked example of Lee (1982): 4900 STB/day for 310 h with
// Bo 1.55, 0.20 cp, k 12.8 md, h 482 ft, phi 0.09, ct 22.6e-6 1/psi, rw 0.354 ft and skin 8.6,
// whose Horner line has a slope of 162.6 q B mu / (k h) = 40.03 psi/cycle and extrapolates to the
// textbook's p* of 3365 psia. The pressures are the line source with skin and a wellbore storage
// of C bbl/psi, superposed on shut-in from a reservoir pressure of p*; pInit is the flowing
// pressure at shut-in (about 2761 psia, as in the textbook). 0.01 h to 37.5 h, eight points per
// cycle.
inline constexpr double kLeePStar = 3365;
inline constexpr double kLeeSlope = 162.6 * 4900 * 1.55 * 0.2 / (12.8 * 482);

inline CaseRecord leeBuildup(double C = 0.005) {
    CaseRecord r;
    r.title = "Buildup after 310 h at 4900 STB/D";
    r.fluidCode = FluidCode::Oil;
    r.shutIn = 1;
    r.Bo = 1.55;
    r.muo = 0.2;
    r.h = 482;
    r.phi = 0.09;
    r.ct = 22.6e-6;
    r.rw = 0.354;
    r.derivSpacing = 0.2;
    r.semiMode = 1;
    const double tp = 310;
    addRate(r, 4900, tp);
    r.tp = tp;
    const LineSourceWell well{4900, r.Bo, r.muo, 12.8, r.h, r.phi, r.ct, r.rw, 8.6};
    r.pInit = kLeePStar - well.drawdownWithStorage(tp, C);
    for (int i = 0;; ++i) {
        const double dt = 0.01 * std::pow(10.0, i / 8.0);
        if (dt > 37.5) {
            break;
        }
        const double deficit =
            well.drawdownWithStorage(tp + dt, C) - well.drawdownWithStorage(dt, C);
        addPoint(r, dt, kLeePStar - deficit);
    }
    return r;
}

}  // namespace semilogcase
