#include <gtest/gtest.h>

#include <cmath>

#include "case/case_record.h"
#include "kernels/gas.h"
#include "kernels/pseudopressure.h"

namespace {

CaseRecord gasCase() {
    CaseRecord r;
    r.gasGravity = 0.65;
    r.Tres = 200;
    return r;
}

double integrand(const CaseRecord& r, double p) {
    const double z = gasZFactor(r, p);
    return p / (gasBgViscosity(r, p, z).mu * z);
}

// m(p) in 1e6 psi^2/cp by Simpson's rule on 1-psi steps: an independent, much finer integral.
double fineM(const CaseRecord& r, double p) {
    const int n = 2 * static_cast<int>(std::ceil((p - 14.7) / 2));
    const double h = (p - 14.7) / n;
    double sum = integrand(r, 14.7) + integrand(r, p);
    for (int i = 1; i < n; ++i) {
        sum += (i % 2 ? 4 : 2) * integrand(r, 14.7 + i * h);
    }
    return 2 * sum * h / 3 / 1e6;
}

TEST(Pseudopressure, GridEndsBelowTheFirstDataPressure) {
    // Buildup from 1000 psia: the grid stops at 964.7 (1014.7 would pass 1000), then one
    // trapezoid of 35.3 psi reaches the data pressure.
    CaseRecord r = gasCase();
    r.shutIn = 1;
    r.pInit = 1000;
    pseudopressureTransform(r);
    double twiceIntegral = 0;
    for (double p = 64.7; p < 1000; p += 50) {
        twiceIntegral += 50 * (integrand(r, p) + integrand(r, p - 50));
    }
    const double expected =
        (twiceIntegral + 35.3 * (integrand(r, 1000) + integrand(r, 964.7))) / 1e6;
    EXPECT_NEAR(r.mpInit, expected, 1e-9 * expected);
    EXPECT_EQ(r.mpTest[0], r.mpInit);
}

// Whatever the visiting order, every value lies close to the fine integral (trapezoids of at
// most 70 psi are within 0.1 % here) and grows with pressure.
TEST(Pseudopressure, MatchesTheFineIntegralInBothVisitingOrders) {
    for (const int shutIn : {0, 1}) {
        CaseRecord r = gasCase();
        r.shutIn = shutIn;
        const double pressures[] = {1500, 1540, 1610, 1680, 1720};
        r.nTest = 5;
        r.pInit = shutIn ? 1450 : 1760;
        for (int i = 1; i <= 5; ++i) {
            r.pTest[i] = shutIn ? pressures[i - 1] : pressures[5 - i];
        }
        pseudopressureTransform(r);
        EXPECT_NEAR(r.mpInit, fineM(r, r.pInit), 1e-3 * fineM(r, r.pInit)) << shutIn;
        for (int i = 1; i <= 5; ++i) {
            EXPECT_NEAR(r.mpTest[i], fineM(r, r.pTest[i]), 1e-3 * r.mpTest[i]) << shutIn << i;
        }
        EXPECT_GT(r.mpTest[5], 0);
        EXPECT_EQ(shutIn ? r.mpTest[5] > r.mpTest[1] : r.mpTest[1] > r.mpTest[5], true);
    }
}

TEST(Pseudopressure, AStepDownSubtracts) {
    CaseRecord r = gasCase();
    r.shutIn = 1;
    r.pInit = 2000;
    r.nTest = 3;
    r.pTest[1] = 2300;
    r.pTest[2] = 2200;  // gauge noise: a lower reading between higher ones
    r.pTest[3] = 2300;
    pseudopressureTransform(r);
    EXPECT_LT(r.mpTest[2], r.mpTest[1]);
    EXPECT_NEAR(r.mpTest[3], r.mpTest[1], 1e-12);
}

TEST(Pseudopressure, OnlyTheStartPressureWithoutTestPoints) {
    CaseRecord r = gasCase();
    r.pInit = 3000;
    r.mpTest[1] = -7;  // left from an earlier case
    pseudopressureTransform(r);
    EXPECT_NEAR(r.mpInit, fineM(r, 3000), 1e-3 * r.mpInit);
    EXPECT_EQ(r.mpTest[1], -7);
}

TEST(Pseudopressure, GridExtendsAboveItsUsualTop) {
    // The usual grid ends at 14964.7 psia; 30000 psia still integrates in 50-psi steps (one
    // trapezoid from the usual top would be 0.4 % off).
    CaseRecord r = gasCase();
    r.shutIn = 1;
    r.pInit = 30000;
    r.nTest = 1;
    r.pTest[1] = 30040;
    pseudopressureTransform(r);
    EXPECT_NEAR(r.mpInit, fineM(r, 30000), 2e-5 * r.mpInit);
    EXPECT_NEAR(r.mpTest[1], fineM(r, 30040), 2e-5 * r.mpTest[1]);
}

TEST(Pseudopressure, NothingBelowAtmosphericPressure) {
    // A drawdown visits the lowest pressures first: 10 psia and 14.7 psia give 0, and the next
    // point integrates from 14.7 psia.
    CaseRecord r = gasCase();
    r.shutIn = 0;
    r.pInit = 500;
    r.nTest = 4;
    r.pTest[1] = 200;
    r.pTest[2] = 14.7;
    r.pTest[3] = 10;
    r.pTest[4] = -5;
    pseudopressureTransform(r);
    EXPECT_EQ(r.mpTest[2], 0);
    EXPECT_EQ(r.mpTest[3], 0);
    EXPECT_EQ(r.mpTest[4], 0);
    const double from14 = 185.3 * (integrand(r, 200) + integrand(r, 14.7)) / 1e6;
    EXPECT_NEAR(r.mpTest[1], from14, 1e-12);
    EXPECT_NEAR(r.mpInit, fineM(r, 500), 2e-2 * r.mpInit);  // two long trapezoids
}

TEST(Pseudopressure, AReadingThatDropsOutLeavesTheRestAsItWas) {
    // A buildup whose gauge reads 0 once: that point gets 0, and the reading after it has the
    // value of the same pressure before the drop, not one long trapezoid from 14.7 psia.
    CaseRecord r = gasCase();
    r.shutIn = 1;
    r.pInit = 2000;
    r.nTest = 4;
    r.pTest[1] = 2300;
    r.pTest[2] = 0;
    r.pTest[3] = 2300;
    r.pTest[4] = 2400;
    pseudopressureTransform(r);
    EXPECT_EQ(r.mpTest[2], 0);
    EXPECT_NEAR(r.mpTest[3], r.mpTest[1], 1e-9 * r.mpTest[1]);
    EXPECT_NEAR(r.mpTest[4], fineM(r, 2400), 1e-3 * r.mpTest[4]);
}

TEST(Pseudopressure, FiniteForAbsurdPressures) {
    CaseRecord r = gasCase();
    r.shutIn = 1;
    r.pInit = 1e9;
    r.nTest = 2;
    r.pTest[1] = 1e12;
    r.pTest[2] = 0;
    pseudopressureTransform(r);
    for (int i = 0; i <= 2; ++i) {
        EXPECT_TRUE(std::isfinite(r.mpTest[i])) << i;
    }
    EXPECT_EQ(r.mpTest[2], 0);
}

}  // namespace
