#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "case/case_record.h"
#include "kernels/plot_data.h"
#include "support/line_source.h"

namespace {

void addPoint(CaseRecord& r, double t, double p) {
    ++r.nTest;
    r.tTest[r.nTest] = t;
    r.pTest[r.nTest] = p;
}

void addRate(CaseRecord& r, double q, double hours) {
    ++r.nRate;
    r.qOil[r.nRate] = q;
    r.tRate[r.nRate] = hours;
}

// A fresh record is gas in pseudopressure (FluidCode::GasPseudopressure); most cases here are oil.
CaseRecord oil() {
    CaseRecord r;
    r.fluidCode = FluidCode::Oil;
    return r;
}

double der(const CaseRecord& r, int k) {
    return std::pow(10.0, r.logDer[k]);
}

// No NaN or infinity in any derived array or extent.
void expectFinite(const CaseRecord& r, const std::string& what) {
    for (int i = 1; i <= r.nTest; ++i) {
        for (const double v :
             {r.tEq[i], r.dp[i], r.logTeq[i], r.logDp[i], r.xSemi[i], r.ySemi[i]}) {
            ASSERT_TRUE(std::isfinite(v)) << what << " point " << i;
        }
    }
    for (int k = 1; k <= r.nDer; ++k) {
        ASSERT_TRUE(std::isfinite(r.logTDer[k]) && std::isfinite(r.logDer[k])) << what << k;
    }
    for (const double v : {r.llXMin, r.llXMax, r.llYMin, r.llYMax, r.semXMin, r.semXMax, r.semYMin,
                           r.semYMax, r.pMin, r.pMax}) {
        ASSERT_TRUE(std::isfinite(v)) << what;
    }
}

// A drawdown on times spaced `cycles` log10 cycles apart from 0.01 h.
CaseRecord drawdown(int n, double cycles, double (*dp)(double)) {
    CaseRecord r = oil();
    r.pInit = 5000;
    r.derivSpacing = 0.2;
    r.semiMode = 1;
    addRate(r, 100, 1000);
    for (int i = 0; i < n; ++i) {
        const double t = 0.01 * std::pow(10.0, cycles * i);
        addPoint(r, t, r.pInit - dp(t));
    }
    return r;
}

TEST(PlotData, StartValuesOfTheExtentsWithoutPoints) {
    CaseRecord r;
    r.llXMax = r.llYMax = r.pMax = r.semXMax = r.semYMax = 55;
    preparePlotData(r);
    EXPECT_EQ(r.llXMax, 0);
    EXPECT_EQ(r.llYMax, 0);
    EXPECT_EQ(r.pMax, 0);
    EXPECT_EQ(r.semXMax, 0);
    EXPECT_EQ(r.semYMax, 0);
    EXPECT_EQ(r.semXMin, 100);
    EXPECT_EQ(r.llXMin, 100);
    EXPECT_EQ(r.llYMin, 100);
    EXPECT_EQ(r.pMin, 100000);
    EXPECT_EQ(r.semYMin, 1000000);
    EXPECT_EQ(r.nDer, 0);
}

TEST(PlotData, SingleRateBuildupHasAgarwalTimeAndHornerAbscissa) {
    CaseRecord r = oil();
    r.shutIn = 1;
    r.semiMode = 1;
    r.pInit = 2000;
    r.tp = 10;
    addRate(r, 250, 10);
    addPoint(r, 2, 2300);
    addPoint(r, 4, 2350);
    preparePlotData(r);
    EXPECT_NEAR(r.tEq[1], 1.6667, 1e-4);
    EXPECT_NEAR(r.xSemi[1], 0.7782, 1e-4);
    EXPECT_DOUBLE_EQ(r.ySemi[1], 2300);
    EXPECT_DOUBLE_EQ(r.dp[2], 350);
    EXPECT_NEAR(r.logDp[2], std::log10(350.0), 1e-14);
    EXPECT_EQ(r.semXMax, r.xSemi[1]);
    EXPECT_EQ(r.semXMin, r.xSemi[2]);
    EXPECT_EQ(r.pMin, 2300);
    EXPECT_EQ(r.pMax, 2350);
    EXPECT_EQ(r.semYMin, 2300);
}

TEST(PlotData, FlowingSingleRateUsesElapsedTime) {
    CaseRecord r = drawdown(5, 0.5, [](double t) { return 100 + 10 * t; });
    preparePlotData(r);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(r.tEq[i], r.tTest[i]);
        EXPECT_NEAR(r.xSemi[i], std::log10(r.tTest[i]), 1e-14);
        EXPECT_EQ(r.ySemi[i], r.pTest[i]);
        EXPECT_NEAR(r.dp[i], 100 + 10 * r.tTest[i], 1e-9);
    }
}

// On a semilog straight line the derivative is its slope exactly, whatever the spacing.
class StraightLineDerivative : public testing::TestWithParam<double> {};

TEST_P(StraightLineDerivative, EqualsTheSlopeInLnT) {
    CaseRecord r = drawdown(81, 0.05, [](double t) { return 3 + 2 * std::log(t); });
    r.pInit = 10;  // dp from 3 + 2 ln(0.01) = -6.2 up: the first points are negative
    for (int i = 1; i <= r.nTest; ++i) {
        const double t = r.tTest[i];
        r.pTest[i] = r.pInit - (12 + 2 * std::log(t));
    }
    r.derivSpacing = GetParam();
    preparePlotData(r);
    ASSERT_GT(r.nDer, 40);
    for (int k = 1; k <= r.nDer; ++k) {
        EXPECT_NEAR(der(r, k), 2.0, 2e-12) << "L " << GetParam() << " point " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Spacings, StraightLineDerivative, testing::Values(0.1, 0.2, 0.5));

// With dp quadratic in ln t the weighted slope is exact on any grid: the two one-sided slopes
// err by c h_left and c h_right, which the weights cancel. On an uneven grid (steps of 0.13 and
// 0.29 log cycles) swapped weights would miss by c (h_right - h_left).
TEST(PlotData, DerivativeIsExactForDpQuadraticInLnTOnAnUnevenGrid) {
    const auto dp = [](double t) {
        const double u = std::log(t);
        return 100 + 10 * u + 0.5 * u * u;
    };
    for (const double spacing : {0.1, 0.2, 0.5}) {
        CaseRecord r = oil();
        r.pInit = 5000;
        r.derivSpacing = spacing;
        r.semiMode = 1;
        addRate(r, 100, 1000);
        double cycles = -2;  // from 0.01 h
        for (int i = 0; i < 40; ++i) {
            const double t = std::pow(10.0, cycles);
            addPoint(r, t, r.pInit - dp(t));
            cycles += i % 2 == 0 ? 0.13 : 0.29;
        }
        preparePlotData(r);
        ASSERT_GT(r.nDer, 25) << spacing;
        for (int k = 1; k <= r.nDer; ++k) {
            const double expected = 10 + r.logTDer[k] * std::log(10.0);  // d dp / d ln t
            EXPECT_NEAR(der(r, k), expected, 1e-10 * expected) << "L " << spacing << " point " << k;
        }
    }
}

TEST(PlotData, PartnersTwoPointsAwayAtSpacingPointTwo) {
    // 0.15-cycle steps: a neighbour is 0.15 away (too close), the next 0.30.
    CaseRecord r = drawdown(10, 0.15, [](double t) { return 50 * std::sqrt(t); });
    preparePlotData(r);
    ASSERT_EQ(r.nDer, 6);
    for (int k = 1; k <= 6; ++k) {
        const int i = k + 2;
        EXPECT_EQ(r.logTDer[k], r.logTeq[i]);
        const double lnStep = 0.3 * std::log(10.0);
        const double expected =
            0.5 * (r.dp[i] - r.dp[i - 2]) / lnStep + 0.5 * (r.dp[i + 2] - r.dp[i]) / lnStep;
        EXPECT_NEAR(der(r, k), expected, 1e-10 * expected) << k;
    }
}

TEST(PlotData, NoDerivativeWithFewerThanThreePoints) {
    for (int n = 0; n <= 2; ++n) {
        CaseRecord r = drawdown(n, 0.5, [](double t) { return 10 * t; });
        r.nDer = 9;
        preparePlotData(r);
        EXPECT_EQ(r.nDer, 0) << n;
    }
}

TEST(PlotData, NegativeDerivativeIsDroppedAndTheNextTakesItsSlot) {
    // Pressure changes 10, 20, 12, 14, 30, 40 on 0.3-cycle steps: at point 3 the change falls
    // by 8 and rises by 2, so its derivative is negative.
    CaseRecord r = drawdown(6, 0.3, [](double) { return 0.0; });
    const double dp[] = {10, 20, 12, 14, 30, 40};
    for (int i = 1; i <= 6; ++i) {
        r.pTest[i] = r.pInit - dp[i - 1];
    }
    preparePlotData(r);
    ASSERT_EQ(r.nDer, 3);
    EXPECT_EQ(r.logTDer[1], r.logTeq[2]);
    EXPECT_EQ(r.logTDer[2], r.logTeq[4]);
    EXPECT_EQ(r.logTDer[3], r.logTeq[5]);
    const double lnStep = 0.3 * std::log(10.0);
    EXPECT_NEAR(der(r, 2), 0.5 * (2 + 16) / lnStep, 1e-9);
}

TEST(PlotData, AllTimesBelowAnHourKeepLlXMaxAtZero) {
    CaseRecord r = drawdown(6, 0.3, [](double t) { return 100 * t; });
    ASSERT_LT(r.tTest[6], 1);
    preparePlotData(r);
    EXPECT_EQ(r.llXMax, 0);
    EXPECT_NEAR(r.llXMin, -2, 1e-12);
}

CaseRecord twoRateDrawdown() {
    CaseRecord r = oil();
    r.pInit = 3000;
    r.semiMode = 1;
    r.derivSpacing = 0.2;
    addRate(r, 100, 10);
    addRate(r, 200, 20);
    const double points[][2] = {{2, 2900},    {5, 2840},  {10, 2790},
                                {10.5, 2780}, {12, 2730}, {20, 2600}};
    for (const auto& p : points) {
        addPoint(r, p[0], p[1]);
    }
    return r;
}

TEST(PlotData, TwoRateDrawdownSortsSuperpositionTimeWithItsPressureChange) {
    CaseRecord r = twoRateDrawdown();
    r.qOil[0] = 7;  // the state before the first period is rate 0 whatever was there
    preparePlotData(r);
    EXPECT_EQ(r.qOil[0], 0);
    EXPECT_EQ(r.tCum[2], 30);
    // Period 1: tEq = t, dp from pInit per 100; period 2: tEq = (t - 10)(t / 10), dp from the
    // last pressure of period 1 (2790) per 100.
    const double tEq[] = {0.525, 2, 2.4, 5, 10, 20};
    const double dp[] = {0.1, 1.0, 0.6, 1.6, 2.1, 1.9};
    for (int i = 1; i <= 6; ++i) {
        EXPECT_NEAR(r.tEq[i], tEq[i - 1], 1e-12) << i;
        EXPECT_NEAR(r.dp[i], dp[i - 1], 1e-12) << i;
        EXPECT_EQ(r.llValid[i], 1);
        // The semilog plot of a multirate drawdown shows the same sorted pairs.
        EXPECT_EQ(r.xSemi[i], r.logTeq[i]);
        EXPECT_EQ(r.ySemi[i], r.dp[i]);
    }
    EXPECT_EQ(r.tTest[4], 10.5);  // the test points keep their order
}

TEST(PlotData, TinySuperpositionTimeFallsBackToSingleRate) {
    CaseRecord r = twoRateDrawdown();
    r.tTest[4] = 10.0000001;  // 1e-7 h into period 2
    preparePlotData(r);
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(r.tEq[i], r.tTest[i]) << i;
        EXPECT_NEAR(r.dp[i], r.pInit - r.pTest[i], 1e-9) << i;
    }
}

TEST(PlotData, ReferencePressureCarriesOverPeriodsWithoutPoints) {
    // Periods end at 5, 10 and 20 h.
    struct {
        std::vector<double> times;
        double reference;
        const char* shows;
    } cases[] = {
        {{11, 15}, 3000, "no point before period 3: pInit"},
        {{2, 4, 12, 15}, 2960, "no point in period 2: the last of period 1"},
    };
    for (const auto& c : cases) {
        CaseRecord r = oil();
        r.pInit = 3000;
        r.derivSpacing = 0.2;
        addRate(r, 100, 5);
        addRate(r, 150, 5);
        addRate(r, 300, 10);
        for (const double t : c.times) {
            addPoint(r, t, 3000 - 10 * t);
        }
        preparePlotData(r);
        int checked = 0;
        // Find the period-3 points by their pressure change per 150 (|150 - 300|).
        for (const double t : c.times) {
            if (t <= 10) {
                continue;
            }
            const double expected = std::abs(c.reference - (3000 - 10 * t)) / 150;
            bool found = false;
            for (int i = 1; i <= r.nTest; ++i) {
                found = found || std::abs(r.dp[i] - expected) < 1e-12;
            }
            EXPECT_TRUE(found) << c.shows << " t " << t;
            ++checked;
        }
        EXPECT_EQ(checked, 2) << c.shows;
    }
}

TEST(PlotData, SuperpositionOfOneRateIsHornerAndLogTime) {
    CaseRecord shut = oil();
    shut.shutIn = 1;
    shut.semiMode = 2;
    shut.pInit = 1500;
    shut.tp = 48;
    addRate(shut, 300, 48);
    addPoint(shut, 0.5, 1600);
    addPoint(shut, 6, 1700);
    preparePlotData(shut);
    for (int i = 1; i <= 2; ++i) {
        const double t = shut.tTest[i];
        EXPECT_NEAR(shut.xSemi[i], std::log10((48 + t) / t), 1e-12);
        EXPECT_EQ(shut.ySemi[i], shut.pTest[i]);
    }

    CaseRecord flow = drawdown(3, 1, [](double t) { return 40 + t; });
    flow.semiMode = 2;
    flow.qOil[0] = 7;  // slot 0 means rate 0 before the first period, whatever it holds
    preparePlotData(flow);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_NEAR(flow.xSemi[i], std::log10(flow.tTest[i]), 1e-12);
        EXPECT_NEAR(flow.ySemi[i], (40 + flow.tTest[i]) / 100, 1e-12);
    }
}

TEST(PlotData, SuperpositionOfTwoRates) {
    CaseRecord shut = oil();
    shut.shutIn = 1;
    shut.semiMode = 2;
    shut.pInit = 1000;
    addRate(shut, 100, 10);
    addRate(shut, 300, 20);
    addPoint(shut, 5, 1400);
    preparePlotData(shut);
    // T = 35 h since the first period began.
    const double x = (100.0 / 300) * std::log10(35.0 / 25) + std::log10(25.0 / 5);
    EXPECT_NEAR(shut.xSemi[1], x, 1e-12);
    EXPECT_EQ(shut.ySemi[1], 1400);

    CaseRecord flow = twoRateDrawdown();
    flow.semiMode = 2;
    preparePlotData(flow);
    // Point 5 at 12 h: terms of both periods, normalised by the second rate.
    const double sum = 100 * std::log10(12.0) + 100 * std::log10(2.0);
    EXPECT_NEAR(flow.xSemi[5], sum / 200, 1e-12);
    EXPECT_NEAR(flow.ySemi[5], (3000 - 2730) / 200.0, 1e-12);
    // Point 1 at 2 h: only the first period.
    EXPECT_NEAR(flow.xSemi[1], std::log10(2.0), 1e-12);
    EXPECT_NEAR(flow.ySemi[1], 1.0, 1e-12);
}

TEST(PlotData, GasInPseudopressureUsesMOfP) {
    CaseRecord r;
    r.fluidCode = FluidCode::GasPseudopressure;
    r.gasGravity = 0.65;
    r.Tres = 200;
    r.shutIn = 1;
    r.semiMode = 1;
    r.pInit = 1500;
    r.tp = 24;
    addRate(r, 2000, 24);
    addPoint(r, 1, 1800);
    addPoint(r, 3, 1900);
    preparePlotData(r);
    ASSERT_GT(r.mpInit, 0);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(r.ySemi[i], r.mpTest[i]);
        EXPECT_NEAR(r.dp[i], r.mpTest[i] - r.mpInit, 1e-12);
    }
    EXPECT_EQ(r.semYMax, r.mpTest[2]);
}

// Gas in pseudopressure is the same computation on m(p): every semilog and superposition row
// and both log-log methods give what an oil case whose pressures are those m values gives.
TEST(PlotData, GasInPseudopressureEqualsTheSameCaseOnMOfP) {
    const struct {
        const char* shows;
        int shutIn, semiMode, nRate;
    } rows[] = {
        {"Horner", 1, 1, 1},
        {"flowing, one rate", 0, 1, 1},
        {"flowing, several rates: sorted multirate dp", 0, 1, 3},
        {"shut-in superposition", 1, 2, 3},
        {"flowing superposition", 0, 2, 3},
    };
    for (const auto& row : rows) {
        CaseRecord gas;
        gas.gasGravity = 0.7;
        gas.Tres = 220;
        gas.shutIn = row.shutIn;
        gas.semiMode = row.semiMode;
        gas.derivSpacing = 0.2;
        gas.pInit = 3000;
        const double rates[] = {4000, 2500, 6000};
        for (int j = 0; j < row.nRate; ++j) {
            addRate(gas, rates[j], 8);
        }
        gas.tp = row.shutIn ? 8 * row.nRate : 0;
        for (int i = 0; i < 30; ++i) {
            const double t = 0.05 * std::pow(1.2, i);  // up to 10 h, inside the rate history
            const double change = 150 * std::log(1 + 40 * t) + 3 * i * (i % 3);
            addPoint(gas, t, row.shutIn ? 3000 + change : 3000 - change);
        }
        CaseRecord onM = gas;
        onM.fluidCode = FluidCode::Oil;
        preparePlotData(gas);
        onM.pInit = gas.mpInit;
        for (int i = 1; i <= gas.nTest; ++i) {
            onM.pTest[i] = gas.mpTest[i];
        }
        preparePlotData(onM);
        ASSERT_GT(gas.mpInit, 0) << row.shows;
        ASSERT_GT(gas.nDer, 5) << row.shows;
        ASSERT_EQ(gas.nDer, onM.nDer) << row.shows;
        for (int i = 1; i <= gas.nTest; ++i) {
            EXPECT_EQ(gas.semiValid[i], 1) << row.shows << i;
            EXPECT_EQ(gas.tEq[i], onM.tEq[i]) << row.shows << i;
            EXPECT_EQ(gas.dp[i], onM.dp[i]) << row.shows << i;
            EXPECT_EQ(gas.xSemi[i], onM.xSemi[i]) << row.shows << i;
            EXPECT_EQ(gas.ySemi[i], onM.ySemi[i]) << row.shows << i;
        }
        for (int k = 1; k <= gas.nDer; ++k) {
            EXPECT_EQ(gas.logDer[k], onM.logDer[k]) << row.shows << k;
        }
        EXPECT_EQ(gas.semYMin, onM.semYMin) << row.shows;
        EXPECT_EQ(gas.semYMax, onM.semYMax) << row.shows;
        EXPECT_EQ(gas.llYMin, onM.llYMin) << row.shows;
    }
}

TEST(PlotData, NewSpacingRebuildsOnlyTheLogLogData) {
    CaseRecord r = drawdown(30, 0.11, [](double t) { return 10 * std::sqrt(t); });
    preparePlotData(r);
    const int nDerAt02 = r.nDer;
    const double semXMax = r.semXMax;
    const double llYMin = r.llYMin;
    r.derivSpacing = 0.5;
    buildLogLogData(r);
    EXPECT_EQ(r.nDer, nDerAt02 - 6);  // partners 5 points away instead of 2
    EXPECT_EQ(r.semXMax, semXMax);
    EXPECT_LE(r.llYMin, llYMin);
    for (int k = 1; k <= r.nDer; ++k) {
        EXPECT_GE(r.logDer[k], r.llYMin);
    }
}

// Points outside the formulas' domains are marked invalid, hold zeros and nothing is NaN.
struct DomainCase {
    const char* shows;
    void (*setup)(CaseRecord&);
    std::vector<int> llValid;    // slots 1..nTest
    std::vector<int> semiValid;  // slots 1..nTest
};

void buildupOf3(CaseRecord& r) {
    r.fluidCode = FluidCode::Oil;
    r.shutIn = 1;
    r.semiMode = 1;
    r.pInit = 2000;
    r.tp = 10;
    r.derivSpacing = 0.2;
    addRate(r, 100, 10);
    addPoint(r, 1, 2100);
    addPoint(r, 2, 2150);
    addPoint(r, 4, 2180);
}

const DomainCase kDomainCases[] = {
    {"time zero in a buildup",
     [](CaseRecord& r) {
         buildupOf3(r);
         r.tTest[1] = 0;
     },
     {0, 1, 1},
     {0, 1, 1}},
    {"negative time beyond tp in a buildup",
     [](CaseRecord& r) {
         buildupOf3(r);
         r.tTest[1] = -20;  // tp t / (tp + t) would be 20 h
     },
     {0, 1, 1},
     {0, 1, 1}},
    {"negative time in a drawdown",
     [](CaseRecord& r) {
         r = drawdown(3, 0.5, [](double t) { return 10 * t; });
         r.tTest[2] = -1;
     },
     {1, 0, 1},
     {1, 0, 1}},
    {"pressure equal to pInit",
     [](CaseRecord& r) {
         buildupOf3(r);
         r.pTest[2] = 2000;
     },
     {1, 0, 1},
     {1, 1, 1}},
    {"pressure equal to the period's reference (sorted: valid first)",
     [](CaseRecord& r) {
         r = twoRateDrawdown();
         r.pTest[5] = 2790;
     },
     {1, 1, 1, 1, 1, 0},
     {1, 1, 1, 1, 1, 0}},
    {"equal consecutive rates",
     [](CaseRecord& r) {
         r = twoRateDrawdown();
         r.qOil[2] = 100;
     },
     {1, 1, 1, 0, 0, 0},
     {1, 1, 1, 0, 0, 0}},
    {"a rate period of zero duration: the multirate method falls back",
     [](CaseRecord& r) {
         r = twoRateDrawdown();
         r.qOil[3] = r.qOil[2];
         r.tRate[3] = r.tRate[2];
         r.qOil[2] = 150;
         r.tRate[2] = 0;
         r.nRate = 3;
     },
     {1, 1, 1, 1, 1, 1},
     {1, 1, 1, 1, 1, 1}},
    {"point beyond the rate history",
     [](CaseRecord& r) {
         r = twoRateDrawdown();
         r.tTest[6] = 31;
     },
     {1, 1, 1, 1, 1, 0},
     {1, 1, 1, 1, 1, 0}},
    {"flowing superposition at 1e-5 h",
     [](CaseRecord& r) {
         r = twoRateDrawdown();
         r.semiMode = 2;
         r.tTest[1] = 0.00001;
     },
     {1, 1, 1, 1, 1, 1},
     {0, 1, 1, 1, 1, 1}},
    {"flowing superposition with a zero rate",
     [](CaseRecord& r) {
         r = twoRateDrawdown();
         r.semiMode = 2;
         r.qOil[2] = 0;
     },
     {1, 1, 1, 1, 1, 1},
     {1, 1, 1, 0, 0, 0}},
    {"shut-in superposition after a zero rate",
     [](CaseRecord& r) {
         buildupOf3(r);
         r.semiMode = 2;
         r.qOil[1] = 0;
     },
     {1, 1, 1},
     {0, 0, 0}},
    {"superposition without a rate history",
     [](CaseRecord& r) {
         buildupOf3(r);
         r.semiMode = 2;
         r.nRate = 0;
     },
     {1, 1, 1},
     {0, 0, 0}},
    {"flowing semilog without a rate history",
     [](CaseRecord& r) {
         r = drawdown(3, 0.5, [](double t) { return 10 * t; });
         r.nRate = 0;
     },
     {1, 1, 1},
     {0, 0, 0}},
    {"gas in pseudopressure without a temperature",
     [](CaseRecord& r) {
         buildupOf3(r);
         r.fluidCode = FluidCode::GasPseudopressure;
         r.gasGravity = 0.7;
         r.mpTest[1] = 5;  // left from an earlier case
     },
     {0, 0, 0},
     {0, 0, 0}},
};

TEST(PlotData, PointsOutsideTheDomainsAreInvalidAndFinite) {
    for (const DomainCase& c : kDomainCases) {
        CaseRecord r;
        c.setup(r);
        preparePlotData(r);
        expectFinite(r, c.shows);
        ASSERT_EQ(static_cast<int>(c.llValid.size()), r.nTest) << c.shows;
        for (int i = 1; i <= r.nTest; ++i) {
            EXPECT_EQ(r.llValid[i], c.llValid[i - 1]) << c.shows << " log-log point " << i;
            EXPECT_EQ(r.semiValid[i], c.semiValid[i - 1]) << c.shows << " semilog point " << i;
            if (!r.llValid[i]) {
                EXPECT_TRUE(r.tEq[i] == 0 && r.dp[i] == 0 && r.logTeq[i] == 0 && r.logDp[i] == 0)
                    << c.shows << i;
            } else {
                EXPECT_TRUE(r.tEq[i] > 0 && r.dp[i] > 0) << c.shows << i;
                EXPECT_LE(r.llXMin, r.logTeq[i]) << c.shows << i;
                EXPECT_LE(r.llYMin, r.logDp[i]) << c.shows << i;
            }
            if (!r.semiValid[i]) {
                EXPECT_TRUE(r.xSemi[i] == 0 && r.ySemi[i] == 0) << c.shows << i;
            }
        }
    }
}

TEST(PlotData, InvalidPointsStayOutOfTheExtents) {
    CaseRecord r = drawdown(4, 0.5, [](double t) { return 10 * t; });
    r.tTest[1] = 0;
    preparePlotData(r);
    // Point 1 would widen llXMin to log10(0) and the semilog x minimum to 0 if it counted.
    EXPECT_NEAR(r.llXMin, std::log10(r.tTest[2]), 1e-12);
    EXPECT_NEAR(r.semXMin, std::log10(r.tTest[2]), 1e-12);
    EXPECT_EQ(r.pMin, r.pTest[4]);  // measured pressures count all the same
}

TEST(PlotData, DerivativeSkipsInvalidPoints) {
    CaseRecord r = drawdown(21, 0.1, [](double t) { return 3 + 2 * std::log(t * 1000); });
    r.pTest[10] = r.pInit;  // dp = 0 in the middle of the data
    preparePlotData(r);
    ASSERT_GT(r.nDer, 5);
    for (int k = 1; k <= r.nDer; ++k) {
        EXPECT_NEAR(der(r, k), 2, 1e-9) << k;
    }
}

TEST(PlotData, ZeroSpacingAndRepeatedTimesGiveNoInfiniteSlope) {
    CaseRecord r = drawdown(6, 0.2, [](double t) { return 20 * std::log(t * 1000); });
    r.tTest[3] = r.tTest[4];  // a repeated reading
    for (const double L : {0.0, -1.0, 0.2}) {
        r.derivSpacing = L;
        preparePlotData(r);
        expectFinite(r, "spacing " + std::to_string(L));
        EXPECT_GT(r.nDer, 0) << L;
    }
}

// Physics: a well in an infinite reservoir (line source, E1) with wellbore skin.
constexpr LineSourceWell kWell{500, 1.2, 0.8, 50, 30, 0.2, 1e-5, 0.3, 2};
// Radial flow: derivative 70.6 q B mu / (k h), Horner slope 162.6 q B mu / (k h), psi.
const double kRadialDerivative = 70.6 * 500 * 1.2 * 0.8 / (50 * 30);
const double kHornerSlope = 162.6 * 500 * 1.2 * 0.8 / (50 * 30);

TEST(PlotDataPhysics, DrawdownDerivativeFlattensAtRadialFlow) {
    CaseRecord r = oil();
    r.pInit = 5000;
    r.semiMode = 1;
    r.derivSpacing = 0.2;
    addRate(r, kWell.q, 100);
    for (int i = 0; i <= 60; ++i) {
        const double t = 0.001 * std::pow(10.0, i / 12.0);
        addPoint(r, t, r.pInit - kWell.drawdown(t));
    }
    preparePlotData(r);
    ASSERT_GT(r.nDer, 40);
    for (int k = r.nDer - 10; k <= r.nDer; ++k) {
        EXPECT_NEAR(der(r, k), kRadialDerivative, 0.01 * kRadialDerivative) << k;
    }
}

TEST(PlotDataPhysics, BuildupAfterALongDrawdownHasTheHornerSlope) {
    const double tp = 2000;
    CaseRecord r = oil();
    r.shutIn = 1;
    r.semiMode = 1;
    r.derivSpacing = 0.2;
    r.tp = tp;
    const double pi = 5000;
    r.pInit = pi - kWell.drawdown(tp);
    addRate(r, kWell.q, tp);
    for (int i = 0; i <= 40; ++i) {
        const double dt = 0.01 * std::pow(10.0, i / 10.0);
        addPoint(r, dt, pi - kWell.buildupDeficit(tp, dt));
    }
    preparePlotData(r);
    // Least-squares slope of the semilog points.
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    int n = 0;
    for (int i = 1; i <= r.nTest; ++i) {
        ASSERT_EQ(r.semiValid[i], 1);
        sx += r.xSemi[i];
        sy += r.ySemi[i];
        sxx += r.xSemi[i] * r.xSemi[i];
        sxy += r.xSemi[i] * r.ySemi[i];
        ++n;
    }
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    EXPECT_NEAR(-slope, kHornerSlope, 0.01 * kHornerSlope);
}

}  // namespace
