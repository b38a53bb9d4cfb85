#include "semilog/semilog_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "kernels/plot_data.h"
#include "support/semilog_cases.h"

namespace {

using semilogcase::addPoint;
using semilogcase::addRate;

TEST(SemilogGeometry, LogLogScaleFitsTheLongerRange) {
    struct Case {
        double dx, dy;
        std::optional<double> scale;
        const char* shows;
    } cases[] = {
        {4, 2, 25, "x governs: 2 <= 0.6 x 4"},
        {2, 3, 20, "y governs: 3 > 0.6 x 2"},
        {5, 3, 20, "exactly 0.6 dx: still x"},
        {0, 3, std::nullopt, "one time: no scale"},
        {-1, 3, std::nullopt, "no valid point leaves the start extents (min 100, max 0)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(logLogScale(c.dx, c.dy), c.scale) << c.shows;
    }
}

TEST(SemilogGeometry, ElapsedTimeOfAnEquivalentTime) {
    EXPECT_NEAR(*elapsedFromEquivalent(100, 10), 100.0 * 10 / 90, 1e-12);  // 11.11 h
    EXPECT_EQ(elapsedFromEquivalent(0, 7.5), 7.5);
    EXPECT_EQ(elapsedFromEquivalent(100, 100), std::nullopt);
    EXPECT_EQ(elapsedFromEquivalent(100, 150), std::nullopt);
    EXPECT_EQ(elapsedFromEquivalent(100, 0), std::nullopt);
}

// A click at an equivalent time of 10 h on a buildup after 100 h picks 11.11 h, and its semilog
// position is that of Horner time 101 / 11.11 ... = 10, one decade from the origin.
TEST(SemilogGeometry, StorageClickGoesThroughTheInverseOfTheEquivalentTime) {
    CaseRecord r = semilogcase::oilBuildup(100);
    const LogLogScale ll{-2, 0, 20};
    const SemilogScale s{0, 2000, 25, 1};
    const StorageClick c = storageClickToData(r, ll, s, {20 * 3, 20 * 1.5});
    EXPECT_NEAR(c.te, 10, 1e-9);
    EXPECT_NEAR(*c.dt, 11.1111111111, 1e-9);
    EXPECT_NEAR(c.dp, std::pow(10.0, 1.5), 1e-9);
    EXPECT_NEAR(*c.semiX, 25 * std::log10(10.0), 1e-9);

    const StorageClick beyond = storageClickToData(r, ll, s, {20 * 4.5, 0});  // te = 316 h > tp
    EXPECT_FALSE(beyond.dt);
    EXPECT_FALSE(beyond.semiX);
    EXPECT_NE(beyond.why.find("producing time"), std::string::npos);
}

// X = log10(6) = 0.778 on the Horner axis after tp = 10 h is dt = 2 h, both ways.
TEST(SemilogGeometry, HornerTimeAndItsInverse) {
    CaseRecord r = semilogcase::oilBuildup(10);
    EXPECT_NEAR(*semilogTimeValue(r, 2), std::log10(6.0), 1e-12);
    const SemilogScale s{0.5, 2000, 40, 1};
    const double x = *semilogPlotX(r, s, 2);
    EXPECT_NEAR(x, (std::log10(6.0) - 0.5) * 40, 1e-12);
    EXPECT_NEAR(*semilogXToTime(r, s, x), 2, 1e-12);
    EXPECT_EQ(semilogXToTime(r, s, -0.5 * 40), std::nullopt) << "Horner ratio 1 is infinite time";
}

CaseRecord threeRate(int shutIn) {
    CaseRecord r;
    r.fluidCode = FluidCode::Oil;
    r.shutIn = static_cast<std::int16_t>(shutIn);
    r.pInit = 4000;
    r.semiMode = 2;
    addRate(r, 300, 12);
    addRate(r, 450, 12);
    addRate(r, 600, 24);
    r.tp = shutIn ? 48 : 0;
    double t = shutIn ? 0.05 : 24.5;
    for (int i = 0; i < 12; ++i, t *= 1.3) {
        addPoint(r, t, 3000 + (shutIn ? 20 : -20) * i);
    }
    preparePlotData(r);
    return r;
}

// On the superposition plot the time of an x lies between the two test points whose values
// bracket it, rising for a drawdown and falling for a buildup; the values themselves are those
// of xSemi. A one-rate flowing test takes 10^X, even on the superposition plot.
TEST(SemilogGeometry, SuperpositionTimeSearch) {
    for (int shutIn : {0, 1}) {
        CaseRecord r = threeRate(shutIn);
        const SemilogScale s{r.semXMin, r.semYMin, 100 / (r.semXMax - r.semXMin), 1};
        for (int i = 1; i <= r.nTest; ++i) {
            ASSERT_NEAR(*semilogTimeValue(r, r.tTest[i]), r.xSemi[i], 1e-12) << shutIn << i;
        }
        for (int i = 2; i <= r.nTest; ++i) {
            const double x = s.xOf(r.xSemi[i]);
            EXPECT_NEAR(*semilogXToTime(r, s, x), r.tTest[i], 1e-9) << shutIn << i;
            const double mid = s.xOf(0.5 * (r.xSemi[i - 1] + r.xSemi[i]));
            const double t = *semilogXToTime(r, s, mid);
            EXPECT_GT(t, r.tTest[i - 1]);
            EXPECT_LT(t, r.tTest[i]);
        }
        const double outside = s.xOf(shutIn ? r.semXMax + 1 : r.semXMin - 1);
        EXPECT_EQ(semilogXToTime(r, s, outside), std::nullopt) << shutIn;
    }

    CaseRecord one;
    one.semiMode = 2;
    addRate(one, 500, 10);
    EXPECT_NEAR(*semilogXToTime(one, {0, 0, 10, 1}, 15), std::pow(10.0, 1.5), 1e-9);
}

TEST(SemilogGeometry, MultirateFlowingSemilogHasNoTime) {
    CaseRecord r = threeRate(0);
    r.semiMode = 1;
    EXPECT_EQ(semilogXToTime(r, {0, 0, 10, 1}, 15), std::nullopt);
}

TEST(SemilogGeometry, RadiusOfInvestigation) {
    CaseRecord r;
    r.perm = 10;
    r.phi = 0.2;
    r.muo = 1;
    r.ct = 1e-5;
    const InvestigationRadius ri = radiusOfInvestigation(r, 100);
    EXPECT_NEAR(*ri.radius, 0.032 * std::sqrt(1000 / 2e-6), 1e-9);
    EXPECT_EQ(ri.line, "Radius Investigated =716 ft.");
    EXPECT_EQ(radiusOfInvestigation(r, 0).line, "Radius Investigated = ft.")
        << "no time: no digits";
    r.ct = 0;
    EXPECT_FALSE(radiusOfInvestigation(r, 100).radius);
    EXPECT_EQ(radiusOfInvestigation(r, 100).line,
              "No radius of investigation: the total compressibility is missing.");
}

// A point on the storage line of a well with C = 0.005 bbl/psi gives C back by either method of
// the log-log data: per unit rate change (multirate drawdown) and per psi (one rate). Times the
// rate again, the multirate value would read 900 x 0.005 = 4.5 bbl/psi.
TEST(SemilogGeometry, StorageCoefficientByBothMethods) {
    for (int rates : {2, 1}) {
        CaseRecord r = semilogcase::storageDrawdown(0.005, rates);
        preparePlotData(r);
        ASSERT_EQ(r.llRateNormalised, rates > 1 ? 1 : 0);
        const LogLogScale ll{r.llXMin, r.llYMin,
                             *logLogScale(r.llXMax - r.llXMin, r.llYMax - r.llYMin)};
        // The first point (0.001 h) lies on the storage line.
        const PlotPoint at{ll.scale * (r.logTeq[1] - ll.xMin), ll.scale * (r.logDp[1] - ll.yMin)};
        const StorageClick c = storageClickToData(r, ll, {}, at);
        const StorageCoefficient cs = storageCoefficient(r, c.dt, c.dp);
        ASSERT_TRUE(cs.Cs) << cs.why;
        EXPECT_NEAR(*cs.Cs, 0.005, 1e-9) << rates << " rate(s)";
    }
}

// Gas in pseudopressure: the first point of a drawdown made with a known storage, as a change
// of m(p), gives the storage back through the gas FVF and dm/dp = 2 p / (mu z) at pInit. A
// slip of the m(p) unit (1e6 psi^2/cp) or of the factor 2 misses by far more than 5 %.
TEST(SemilogGeometry, GasStorageCoefficientFromPseudopressure) {
    for (double C : {0.002, 0.01, 0.04}) {
        CaseRecord r = semilogcase::gasStorageDrawdown(C);
        preparePlotData(r);
        ASSERT_GT(r.mpInit, 0) << "the pseudopressure transform ran";
        const LogLogScale ll{r.llXMin, r.llYMin,
                             *logLogScale(r.llXMax - r.llXMin, r.llYMax - r.llYMin)};
        const PlotPoint at{ll.scale * (r.logTeq[1] - ll.xMin), ll.scale * (r.logDp[1] - ll.yMin)};
        const StorageClick c = storageClickToData(r, ll, {}, at);
        const StorageCoefficient cs = storageCoefficient(r, c.dt, c.dp);
        ASSERT_TRUE(cs.Cs) << cs.why;
        EXPECT_NEAR(*cs.Cs / C, 1, 0.05) << C << " bbl/psi";
    }
}

TEST(SemilogGeometry, StorageCoefficientWithoutItsInputs) {
    CaseRecord r;
    r.fluidCode = FluidCode::Oil;
    r.qLast = 500;
    EXPECT_EQ(storageCoefficient(r, 1.0, 10).why,
              "No storage coefficient: the formation volume factor is missing.");
    r.Bo = 1.2;
    EXPECT_FALSE(storageCoefficient(r, std::nullopt, 10).Cs);
    r.qLast = 0;
    EXPECT_EQ(storageCoefficient(r, 1.0, 10).why, "No storage coefficient: the rate is missing.");

    // Gas in pseudopressure reads no Bo but the gas and the start pressure.
    CaseRecord gas = semilogcase::gasStorageDrawdown(0.01);
    gas.Bo = 0;
    EXPECT_TRUE(storageCoefficient(gas, 1.0, 10).Cs);
    gas.pInit = 0;
    EXPECT_EQ(storageCoefficient(gas, 1.0, 10).why,
              "No storage coefficient: the initial pressure is missing.");
    gas.gasGravity = 0;
    EXPECT_EQ(storageCoefficient(gas, 1.0, 10).why,
              "No storage coefficient: the gas gravity or the reservoir temperature is missing.");
}

}  // namespace
