#include "case/rate_history.h"

#include <algorithm>
#include <cmath>

#include "case/units.h"

ProducingTime producingTime(const CaseRecord& r, int n) {
    ProducingTime out;
    n = std::clamp(n, 0, kMaxRates);
    if (n == 0) {
        return out;
    }
    out.qLast = r.qOil[n];
    if (n == 1) {
        out.tp = r.tRate[1];
    } else {
        const bool multiphase = isMultiphase(r.fluidCode);
        auto freeGas = [&](int j) {
            return multiphase ? std::max(0.0, r.qGas[j] - r.qOil[j] * r.Rs) : 0.0;
        };
        double volume = 0;  // reservoir barrels, or rate x hours / 24 for one fluid
        for (int j = 1; j <= n; ++j) {
            double rate =
                multiphase ? r.qOil[j] * r.Bo + freeGas(j) * r.Bg + r.qWater[j] * r.Bw : r.qOil[j];
            volume += r.tRate[j] * rate / units::kHoursPerDay;
        }
        double lastRate =
            multiphase ? r.qOil[n] * r.Bo + r.qWater[n] * r.Bw + freeGas(n) * r.Bg : r.qOil[n];
        const double tp = units::kHoursPerDay * volume / lastRate;
        // A last rate so small against the volume that the time overflows is as good as zero.
        if (lastRate == 0 || !std::isfinite(tp)) {
            out.lastRateZero = true;
            out.tp = 0;
        } else {
            out.tp = tp;
        }
    }
    if (r.shutIn == 0) {
        out.tp = 0;  // a flowing test needs no producing time
        out.lastRateZero = false;
    }
    return out;
}
