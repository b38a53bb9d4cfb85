#include "kernels/pseudopressure.h"

#include <algorithm>
#include <cmath>

#include "case/record_counts.h"
#include "case/units.h"
#include "kernels/gas.h"

namespace {

constexpr double kBasePressure = 14.7;  // psia, lower end of every integral
constexpr double kGridStep = 50.0;      // psi
// The grid normally ends at 300 points (14964.7 psia); it goes on only as far as the first data
// pressure needs, and never past this many points (1e6 psia), so absurd input cannot hang.
constexpr int kMaxGridPoints = 20001;

// p / (mu z), psia/cp; 0 where the gas formulas give no usable value.
double integrand(const CaseRecord& r, double p) {
    const double z = gasZFactor(r, p);
    const double denominator = gasBgViscosity(r, p, z).mu * z;
    const double f = p / denominator;
    return denominator > 0 && std::isfinite(f) ? f : 0;
}

}  // namespace

void pseudopressureTransform(CaseRecord& r) {
    const int n = testPointCount(r);
    TestArray pressure{};
    pressure[0] = r.pInit;
    for (int i = 1; i <= n; ++i) {
        pressure[i] = r.pTest[i];
    }
    for (double& p : pressure) {
        if (!std::isfinite(p)) {
            p = 0;  // no m(p) for it: treated as a pressure below the base
        }
    }
    // Visit from the lowest expected pressure to the highest: a buildup rises from pInit, a
    // drawdown falls from it.
    const bool rising = r.shutIn == 1;
    auto slotAt = [&](int step) { return rising ? step : n - step; };

    const int s0 = slotAt(0);
    const double first = pressure[s0];
    double pLast = kBasePressure;
    double fLast = integrand(r, kBasePressure);
    double integral = 0;  // 2 x integral, psi^2/cp
    for (int k = 2; k <= kMaxGridPoints; ++k) {
        const double pk = pLast + kGridStep;
        if (pk >= first) {
            break;
        }
        const double fk = integrand(r, pk);
        integral += (pk - pLast) * (fk + fLast);
        pLast = pk;
        fLast = fk;
    }

    // Points at or below the base pressure get m = 0. The chain from point to point runs on
    // through them at the base pressure, so that a reading that drops out and comes back gives
    // the value it had before, as any other step down and up does.
    double pPrev = std::max(first, kBasePressure);
    double gPrev = integrand(r, pPrev);
    double mPrev = first <= kBasePressure ? 0 : integral + (first - pLast) * (gPrev + fLast);
    r.mpTest[s0] = mPrev;
    for (int step = 1; step <= n; ++step) {
        const int slot = slotAt(step);
        const double p = std::max(pressure[slot], kBasePressure);
        const double g = integrand(r, p);
        const double m = mPrev + (p - pPrev) * (g + gPrev);
        r.mpTest[slot] = pressure[slot] <= kBasePressure ? 0 : m;
        pPrev = p;
        gPrev = g;
        mPrev = m;
    }

    for (int i = 0; i <= n; ++i) {
        r.mpTest[i] /= units::kPseudopressureUnit;
    }
    r.mpInit = r.mpTest[0];
}
