#pragma once

// Cases whose test pressures a model makes: the well, rock and oil the model tests share,
// log-spaced test times, and the model's pressures with noise that is the same on every machine.

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "case/case_record.h"

namespace modelcase {

// An oil well of 0.3 ft radius in 30 ft of rock of porosity 0.18 and total compressibility
// 15e-6 1/psi; the oil of 1.2 cp and 1.25 RB/STB; pInit in psia.
inline CaseRecord oilWell(double pInit) {
    CaseRecord r;
    r.fluidCode = FluidCode::Oil;
    r.muo = 1.2;
    r.Bo = 1.25;
    r.h = 30;
    r.rw = 0.3;
    r.phi = 0.18;
    r.ct = 15e-6;
    r.pInit = pInit;
    return r;
}

// Adds `points` test times log-spaced from `first` to `last` hours after `start`.
inline void addLogSpacedTimes(CaseRecord& r, int points, double first, double last,
                              double start = 0) {
    for (int i = 0; i < points; ++i) {
        ++r.nTest;
        r.tTest[r.nTest] = start + first * std::pow(last / first, double(i) / (points - 1));
    }
}

// A buildup of 48 h after a drawdown at 300 STB/d, points from 0.002 h to 60 h log-spaced.
inline CaseRecord buildupCase(int points) {
    CaseRecord r = oilWell(3000);
    r.shutIn = 1;
    r.derivSpacing = 0.2;
    r.semiMode = 1;
    r.nRate = 1;
    r.qOil[1] = 300;
    r.tRate[1] = 48;
    r.qLast = 300;
    addLogSpacedTimes(r, points, 0.002, 60);
    return r;
}

// The test pressures: the model's (one a test point) plus Gaussian noise of `sigma` psi from a
// Mersenne twister seeded with `seed`, by Box-Muller on the generator's own words: the same
// numbers on every standard library.
inline void setPressures(CaseRecord& r, const std::vector<double>& model, double sigma = 0,
                         std::uint32_t seed = 0) {
    std::mt19937 gen(seed);
    auto uniform = [&] { return (gen() + 0.5) / 4294967296.0; };
    for (int i = 1; i <= r.nTest; ++i) {
        double e = 0;
        if (sigma > 0) {
            e = sigma * std::sqrt(-2 * std::log(uniform())) * std::cos(2 * M_PI * uniform());
        }
        r.pTest[i] = model[static_cast<std::size_t>(i - 1)] + e;
    }
}

}  // namespace modelcase
