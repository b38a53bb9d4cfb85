#include "typecurve/typecurve_match.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// An oil case with the properties of the worked rows below.
CaseRecord oilCase() {
    CaseRecord r;
    r.fluidCode = FluidCode::Oil;
    r.nRate = 1;
    r.qOil[1] = 500;
    r.qLast = 500;
    r.muo = 1.2;
    r.Bo = 1.25;
    r.h = 30;
    r.phi = 0.18;
    r.ct = 15e-6;
    r.rw = 0.3;
    return r;
}

// pD / dp = 0.01 at tD/CD = 10 and te = 1 h: k = 141.2 500 1.2 1.25 / 30 x 0.01 = 35.3 md.
const MatchPoint kPoint{10, 1, 1, 100};

TEST(TypeCurveTransform, DataOriginFollowsTheSmallestDataValue) {
    const struct {
        double curveOrigin, extent, origin;
    } rows[] = {
        {-1, -0.5, -1},  // between the curves' origin and 0: the curves' origin
        {-1, 0.3, 0},    // above 0: rounded down
        {-1, -1.2, -2},  // below the origin: rounded towards minus infinity
        {-1, 0, -1},    {-1, -1, -1},
        {-1, 2.7, 2},   {-2, -1.2, -2},  // fracture family: -1.2 lies inside
        {-1, kNaN, -1},                  // no data
    };
    for (const auto& row : rows) {
        EXPECT_EQ(dataOrigin(row.curveOrigin, row.extent), row.origin) << row.extent;
    }
    CaseRecord r;
    r.llXMin = -1.2;
    r.llYMin = 0.3;
    PlotTransform t;
    t.shiftX = 7;
    fitTransform(t, CurveFamily::Fracture, r);
    EXPECT_EQ(t.tcX0, -2);
    EXPECT_EQ(t.tcScale, 20);  // five cycles, x up to 3
    EXPECT_EQ(t.dataX0, -2);
    EXPECT_EQ(t.dataY0, 0);
    EXPECT_EQ(t.shiftX, 7);
    fitTransform(t, CurveFamily::DualPorosity, r);
    EXPECT_EQ(t.tcX0, -1);
    EXPECT_EQ(t.dataX0, -2);
    EXPECT_EQ(t.tcScale, 20);
}

TEST(TypeCurveTransform, MatchPointUndoesTheShift) {
    PlotTransform t;
    t.dataX0 = -2;
    t.dataY0 = 1;
    t.shiftX = 10;
    t.shiftY = -5;
    const MatchPoint m = matchPointAt(t, 50, 30);
    EXPECT_NEAR(m.timeGroup, std::pow(10.0, 1.5), 1e-9);  // -1 + 50/20
    EXPECT_NEAR(m.pD, std::pow(10.0, 0.5), 1e-9);
    EXPECT_NEAR(m.te, 1.0, 1e-12);                  // -2 + 40/20
    EXPECT_NEAR(m.dp, std::pow(10.0, 2.75), 1e-9);  // 1 + 35/20
    // A data point drawn at the click maps back to itself.
    EXPECT_NEAR(t.dataX(std::log10(m.te)), 50, 1e-9);
    EXPECT_NEAR(t.dataY(std::log10(m.dp)), 30, 1e-9);
}

// The picks a headless match keeps give the same match point again on the plot's transform, for
// both x ranges (the fracture family's starts a cycle lower).
TEST(TypeCurveTransform, PickOfAMatchGivesTheMatchAgain) {
    CaseRecord r;
    r.llXMin = -2.5;
    r.llYMin = 0.7;
    const MatchPoint at{10, 1, 0.0542, 70.6};
    for (const CurveFamily family : {CurveFamily::SinglePorosity, CurveFamily::Fracture}) {
        const TypeCurvePick pick = typeCurvePickOf(r, family, 7, at);
        EXPECT_EQ(pick.family, static_cast<int>(family));
        EXPECT_EQ(pick.curve, 7);
        PlotTransform t;
        fitTransform(t, family, r);
        t.shiftX = pick.shiftX;
        t.shiftY = pick.shiftY;
        const MatchPoint back = matchPointAt(t, *pick.matchX, *pick.matchY);
        EXPECT_NEAR(back.timeGroup, at.timeGroup, 1e-12 * at.timeGroup);
        EXPECT_NEAR(back.pD, at.pD, 1e-12);
        EXPECT_NEAR(back.te, at.te, 1e-12 * at.te);
        EXPECT_NEAR(back.dp, at.dp, 1e-12 * at.dp);
    }
}

// The curves step in powers of ten, so the boundaries are geometric means: 1E05 between the
// 1E04 and 1E06 curves, sqrt(3) between xe/xf 1.5 and 2.
TEST(TypeCurveSelection, AutomaticCurvesSplitTheLogarithm) {
    const struct {
        double cde2s;
        int curve;
    } oneType[] = {{2.9e5, 8}, {9.9e4, 7},   {1e5, 8},     {1e17, 11},  {3.2e17, 12},
                   {5.4, 3},   {5.5, 4},     {0.54, 1},    {0.55, 2},   {0.1, 1},
                   {1e70, 16}, {1.1e55, 16}, {9.9e54, 15}, {3.17e2, 6}, {3.16e2, 5}};
    for (const auto& row : oneType) {
        EXPECT_EQ(curveForCDe2s(row.cde2s), row.curve) << row.cde2s;
    }
    const struct {
        double r;
        int curve;
    } fracture[] = {{20, 9},   {19.9, 8}, {12.3, 8}, {12.2, 7}, {1.2, 1}, {1.23, 2}, {1.73, 2},
                    {1.74, 3}, {5.9, 5},  {5.95, 6}, {3.8, 4},  {3.9, 5}, {1e9, 9},  {0.1, 1}};
    for (const auto& row : fracture) {
        EXPECT_EQ(curveForXeXf(row.r), row.curve) << row.r;
    }
}

TEST(TypeCurveSelection, ExpectedGroupsNameWhatIsMissing) {
    CaseRecord r = oilCase();
    r.Cs = 0.01;
    r.skinFactor = 3;
    // e^6 0.894 0.01 / (0.18 15e-6 30 0.09) = 493.8 x 1226.3
    ASSERT_TRUE(expectedCDe2s(r));
    EXPECT_NEAR(expectedCDe2s(r).value(), std::exp(6.0) * 0.894 * 0.01 / 7.29e-6, 1e-6);
    r.Cs = 0;
    EXPECT_EQ(expectedCDe2s(r).error(),
              "No automatic selection: the storage coefficient Cs is missing.");
    r.Cs = 0.01;
    r.rw = -1;
    EXPECT_EQ(expectedCDe2s(r).error(),
              "No automatic selection: the wellbore radius is below zero.");

    r.xe = 400;
    r.xf = 0;
    EXPECT_EQ(caseXeXf(r).error(),
              "No automatic selection: the fracture half-length xf is missing.");
    r.xf = 100;
    EXPECT_EQ(caseXeXf(r).value(), 4);
    r.xe = 0;
    EXPECT_FALSE(caseXeXf(r));
}

TEST(TypeCurveSelection, ClassificationBoundaries) {
    const struct {
        int (*classify)(double);
        double x;
        int curve;
    } rows[] = {
        {pressureTransitionCurve, 0.1, 1},    {pressureTransitionCurve, 0.0999, 2},
        {pressureTransitionCurve, 5e-2, 2},   {pressureTransitionCurve, 4.9e-2, 3},
        {pressureTransitionCurve, 9e-7, 5},   {pressureTransitionCurve, 5e-12, 6},
        {pressureTransitionCurve, 1e-56, 12}, {totalSystemCurve, 0.65, 1},
        {totalSystemCurve, 0.66, 2},          {totalSystemCurve, 1000, 6},
        {totalSystemCurve, 5e12, 10},         {totalSystemCurve, 5.1e12, 11},
        {totalSystemCurve, 1e56, 16},         {fissureTransitionCurve, 6.5e-4, 13},
        {fissureTransitionCurve, 6.6e-4, 14}, {fissureTransitionCurve, 1e-2, 16},
        {fissureTransitionCurve, 0.07, 18},   {totalTransitionCurve, 2e-4, 19},
        {totalTransitionCurve, 1e-3, 21},     {totalTransitionCurve, 0.07, 25},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.classify(row.x), row.curve) << row.x;
    }
}

TEST(TypeCurveMatch, SinglePorosityWorkedRow) {
    const MatchResults m = matchPointResults(oilCase(), CurveFamily::SinglePorosity, 7, kPoint);
    // C = 0.000295 h (k / mu) te / (tD/CD) = 0.02603375 bbl/psi;
    // CD = 0.8936 C / (phi ct h rw^2) = 3191.2.
    EXPECT_EQ(m.lines, (std::vector<std::string>{
                           "CDe2s =1.0E04", "Permeability =35.3 md.", "Skin Factor =.57",
                           "Wellbore Storage =2.6E-02 bbl/psi.", "CD =3.19E03"}));
    EXPECT_NEAR(*m.matchC, 0.02603375, 1e-9);
    EXPECT_NEAR(*m.cd, 0.8936 * 0.02603375 / (0.18 * 15e-6 * 30 * 0.09), 1e-6);
    // s = 0.5 ln(CDe2s 1.119 phi ct h rw^2 / C)
    //   = 0.5 ln(1e4 x 1.119 x 0.18 x 15e-6 x 30 x 0.09 / 0.02603375)
    //   = 0.5 ln(0.0815751 / 0.02603375) = 0.5 ln 3.133436 = 0.571065;
    // the line's ".57" holds for 1.12 (0.571512) and for 1 / 0.8936 (0.571096) as well.
    ASSERT_TRUE(m.skin);
    EXPECT_NEAR(*m.skin, 0.571065, 1e-6);
}

TEST(TypeCurveMatch, FractureAndDualPorosityLines) {
    MatchResults m = matchPointResults(oilCase(), CurveFamily::Fracture, 4, kPoint);
    EXPECT_EQ(m.lines, (std::vector<std::string>{"xe/xf =3.", "Permeability =35.3 md.",
                                                 "Fracture Half Length =17. ft."}));
    EXPECT_NEAR(*m.xf, 16.9596, 1e-3);
    m = matchPointResults(oilCase(), CurveFamily::Fracture, 9, kPoint);
    EXPECT_EQ(m.lines.front(), "xe/xf = Infinite");
    m = matchPointResults(oilCase(), CurveFamily::DualPorosity, 12, kPoint);
    EXPECT_EQ(m.lines,
              (std::vector<std::string>{"CDe2s(frac) =1.0E20", "Permeability =35.3 md.",
                                        "Wellbore Storage =2.6E-02 bbl/psi.", "CD =3.19E03"}));
    EXPECT_TRUE(m.matchC);
}

TEST(TypeCurveMatch, PhasesOfTheFluidCodes) {
    struct Row {
        FluidCode code;
        double qGas, Rs, qWater;
        std::vector<std::string> lines;  // after the curve line, before the storage lines
        double totalMobility;            // md/cp, R = 0.01
    };
    // Oil 141.2 500 1.2 1.25 / 30 R = 35.3; water 141.2 200 1.02 0.5 / 30 R = 4.8; free gas
    // (1000 - 0.5 500 = 750 MCF/d) 141.2 750 0.9 0.02 / 30 R = .6354.
    const Row rows[] = {
        {FluidCode::Water, 0, 0, 0, {"Permeability =35.3 md."}, 35.3 / 1.2},
        {FluidCode::OilGas,
         1000,
         0.5,
         0,
         {"Oil Permeability =35.3 md.", "Gas Permeability =.64 md."},
         35.3 / 1.2 + 0.6354 / 0.02},
        // More solution gas than gas produced: no free gas, no gas term.
        {FluidCode::OilGas, 200, 0.5, 0, {"Oil Permeability =35.3 md."}, 35.3 / 1.2},
        {FluidCode::OilWater,
         1000,
         0.5,
         200,
         {"Oil Permeability =35.3 md.", "Wtr Permeability =4.8 md."},
         35.3 / 1.2 + 4.8008 / 0.5},
        {FluidCode::GasWater,
         1000,
         0.5,
         200,
         {"Gas Permeability =.64 md.", "Wtr Permeability =4.8 md."},
         0.6354 / 0.02 + 4.8008 / 0.5},
        {FluidCode::OilGasWater,
         1000,
         0.5,
         200,
         {"Oil Permeability =35.3 md.", "Gas Permeability =.64 md.", "Wtr Permeability =4.8 md."},
         35.3 / 1.2 + 0.6354 / 0.02 + 4.8008 / 0.5},
    };
    for (const Row& row : rows) {
        CaseRecord r = oilCase();
        r.fluidCode = row.code;
        r.qGas[1] = row.qGas;
        r.Rs = row.Rs;
        r.qWater[1] = row.qWater;
        r.Bg = 0.9;
        r.mug = 0.02;
        r.Bw = 1.02;
        r.muw = 0.5;
        const MatchResults m = matchPointResults(r, CurveFamily::DualPorosity, 7, kPoint);
        ASSERT_GE(m.lines.size(), 3u);
        const std::vector<std::string> phases(m.lines.begin() + 1, m.lines.end() - 2);
        EXPECT_EQ(phases, row.lines) << static_cast<int>(row.code);
        ASSERT_TRUE(m.mobility);
        EXPECT_NEAR(m.mobility->total, row.totalMobility, 1e-3 * row.totalMobility)
            << static_cast<int>(row.code);
    }
}

TEST(TypeCurveMatch, RateNormalisedDataTakeNoRate) {
    CaseRecord r = oilCase();
    r.nRate = 3;
    r.qOil[2] = 600;
    r.qOil[3] = 900;
    r.qLast = 900;
    r.tp = 0;
    r.llRateNormalised = 1;  // dp already per STB/day of rate change
    // 141.2 1.2 1.25 / 30 x 0.01
    EXPECT_NEAR(matchMobility(r, 0.01).value().k, 0.0706, 1e-9);
    // The single-rate method (its fallback too) plotted dp itself: the last rate, no division.
    r.llRateNormalised = 0;
    EXPECT_NEAR(matchMobility(r, 0.01).value().k, 0.0706 * 900, 1e-6);
    r.qLast = -900;  // an injection rate typed negative counts by its size
    EXPECT_NEAR(matchMobility(r, 0.01).value().k, 0.0706 * 900, 1e-6);
}

TEST(TypeCurveMatch, MissingInputsAreNamedInsteadOfNumbers) {
    const struct {
        void (*spoil)(CaseRecord&);
        CurveFamily family;
        int selCurve;
        std::string says;  // the line that names the missing input
    } rows[] = {
        {[](CaseRecord& r) { r.h = 0; }, CurveFamily::SinglePorosity, 7,
         "No permeability: the net pay is missing."},
        {[](CaseRecord& r) { r.muo = -1; }, CurveFamily::SinglePorosity, 7,
         "No permeability: the viscosity is below zero."},
        {[](CaseRecord& r) { r.qLast = 0; }, CurveFamily::SinglePorosity, 7,
         "No permeability: the rate is missing."},
        {[](CaseRecord& r) { r.phi = 0; }, CurveFamily::SinglePorosity, 7,
         "No skin factor: the porosity is missing."},
        {[](CaseRecord& r) { r.rw = kNaN; }, CurveFamily::SinglePorosity, 7,
         "No skin factor: the wellbore radius is missing."},
        {[](CaseRecord& r) { r.ct = 0; }, CurveFamily::Fracture, 3,
         "No fracture half length: the total compressibility is missing."},
        {[](CaseRecord&) {}, CurveFamily::SinglePorosity, 0, "Select a type curve first."},
    };
    for (const auto& row : rows) {
        CaseRecord r = oilCase();
        row.spoil(r);
        const MatchResults m = matchPointResults(r, row.family, row.selCurve, kPoint);
        EXPECT_NE(std::find(m.lines.begin(), m.lines.end(), row.says), m.lines.end()) << row.says;
        for (const std::string& l : m.lines) {
            EXPECT_EQ(l.find("nan"), std::string::npos) << l;
            EXPECT_EQ(l.find("inf"), std::string::npos) << l;
        }
    }
    // A match point beyond any double.
    const MatchResults far =
        matchPointResults(oilCase(), CurveFamily::SinglePorosity, 7, {10, 1, 1e300 * 1e300, 100});
    EXPECT_EQ(far.lines.back(), "No results: the match point is out of range.");
}

TEST(TypeCurveDualPorosity, Route1WorkedRow) {
    const Route1Result r1 = dualPorosityRoute1(oilCase(), 0.02603375, 1e4, 1e-2, 1e-3);
    EXPECT_EQ(r1.lines,
              (std::vector<std::string>{"Omega =1.0E-01", "Lambda =2.8E-07", "CDe2sfm =1.0E03",
                                        "Skin Factor =-.58", "Le-2s =9.0E-07"}));
    EXPECT_EQ(r1.pressureCurve, 5);
    EXPECT_EQ(r1.totalSystemCurve, 6);
    EXPECT_EQ(dualPorosityRoute1(oilCase(), 0.026, 1e4, 0, 1e-3).lines.back(),
              "No omega: the fissure-side transition is missing.");
}

// The two routes are inverses: the derivative transitions route 2 derives from omega and lambda
// give omega, lambda, the total-system group and the skin back through route 1.
TEST(TypeCurveDualPorosity, RoutesAgree) {
    const CaseRecord r = oilCase();
    const double matchC = 0.026;
    const Route2Result r2 = dualPorosityRoute2(r, matchC, 1e6, 1e-6, 1e4);
    ASSERT_TRUE(r2.transA && r2.transB && r2.omega && r2.lambda && r2.skin);
    EXPECT_DOUBLE_EQ(*r2.omega, 1e-2);
    const Route1Result r1 = dualPorosityRoute1(r, matchC, 1e6, *r2.transA, *r2.transB);
    EXPECT_NEAR(*r1.omega, *r2.omega, 1e-12);
    EXPECT_NEAR(*r1.lambda / *r2.lambda, 1, 1e-12);
    EXPECT_NEAR(*r1.cde2sfm, 1e4, 1e-6);
    EXPECT_NEAR(*r1.skin, *r2.skin, 1e-12);
    EXPECT_NEAR(*r1.lamE2s / 1e-6, 1, 1e-12);

    // omega = 1 leaves the transitions as they are.
    const Route2Result same = dualPorosityRoute2(r, matchC, 1e4, 1e-6, 1e4);
    EXPECT_EQ(*same.omega, 1);
    EXPECT_FALSE(same.transA);
    EXPECT_FALSE(same.transB);
}

}  // namespace
