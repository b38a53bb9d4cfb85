// The straight line of a time window: least squares through the valid semilog points inside it,
// ending at the window's times.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "case/numbers.h"

#include "kernels/plot_data.h"
#include "semilog/semilog_plot.h"
#include "semilog/semilog_window.h"
#include "support/semilog_cases.h"

namespace {

// A single-rate drawdown whose pressures lie on p = 3000 - 40 log10(t) between 1 and 10 h and
// bend away outside, so a fit that takes in points beyond the window misses the slope.
CaseRecord drawdown() {
    CaseRecord r;
    r.fluidCode = FluidCode::Oil;  // oil
    r.nRate = 1;
    r.qOil[1] = 500;
    r.tRate[1] = 100;
    r.pInit = 3500;
    r.semiMode = 1;
    r.nTest = 21;
    for (int i = 1; i <= r.nTest; ++i) {
        const double logT = -1 + 0.15 * (i - 1);  // 0.1 h .. 100 h
        r.tTest[i] = std::pow(10.0, logT);
        const double bend = logT < 0 ? 30 * logT * logT : logT > 1 ? 25 * (logT - 1) : 0;
        r.pTest[i] = 3000 - 40 * logT - bend;
    }
    preparePlotData(r);
    return r;
}

// Slope of the line in data units, as the analysis reads it.
double dataSlope(const SemilogLine& l) {
    return (l.end.y - l.start.y) / (l.end.x - l.start.x) * l.scale.xScale / l.scale.yScale;
}

TEST(SemilogWindow, FitsOnlyThePointsInsideTheWindowInEitherOrder) {
    const CaseRecord r = drawdown();
    for (const auto& [t1, t2] : {std::pair{1.0, 10.0}, std::pair{10.0, 1.0}}) {
        const auto w = semilogWindowLine(r, t1, t2);
        ASSERT_TRUE(w) << w.error();
        EXPECT_EQ(w.value().points, 7);  // 10^0, 10^0.15, ..., 10^0.9
        EXPECT_NEAR(dataSlope(w.value().line), -40, 1e-9);
        const SemilogLine& l = w.value().line;
        // The ends lie at the window's times, start at the earlier one, in the plot's units.
        EXPECT_NEAR(l.start.x, l.scale.xOf(0), 1e-9);
        EXPECT_NEAR(l.end.x, l.scale.xOf(1), 1e-9);
        EXPECT_NEAR(l.scale.ordinateOf(l.start.y), 3000, 1e-9);
        EXPECT_EQ(l.scale.xScale, semilogPlotScale(r).xScale);
    }
}

// The line fitted to the radial-flow window of the textbook-style buildup gives the textbook's
// slope and p*, and the numbers written beside the results.
TEST(SemilogWindow, LeeBuildupGivesTheTextbooksSlopeAndPStar) {
    CaseRecord r = semilogcase::leeBuildup();
    preparePlotData(r);
    const auto w = semilogWindowLine(r, 5, 37.5);
    ASSERT_TRUE(w) << w.error();
    EXPECT_EQ(w.value().points, 7);
    EXPECT_LT(w.value().correlation, -0.9999);  // pressure falls along the Horner axis
    const SemilogResults s = semilogAnalysis(r, w.value().line, FractureLines{});
    EXPECT_NEAR(std::abs(s.slope), semilogcase::kLeeSlope, 0.003 * semilogcase::kLeeSlope);
    ASSERT_TRUE(s.pStar);
    EXPECT_NEAR(*s.pStar, semilogcase::kLeePStar, 0.5);
    EXPECT_EQ(s.pStarPressure, s.pStar);
    EXPECT_NEAR(*s.perm, 12.8, 0.03);
    EXPECT_NEAR(*s.skinFactor, 8.6, 0.05);
    // p1hr on the line: p* less one slope for each cycle of Horner time at 1 h.
    ASSERT_TRUE(s.p1);
    EXPECT_NEAR(*s.p1, *s.pStar + s.slope * std::log10(311.0), 1e-9);
    EXPECT_NEAR(*s.skinDrop, 0.87 * std::abs(s.slope) * *s.skinFactor, 1e-9);

    // After the results proper, in this order, with their units.
    const std::vector<std::string> expected{
        "Semilog Slope =" + formatPicture(std::abs(s.slope), "###.##") + " psi/cycle.",
        "p* =" + formatPicture(*s.pStar, "####.") + " psia.",
        "p1hr =" + formatPicture(*s.p1, "####.") + " psia.",
        "Skin Pressure Drop =" + formatPicture(*s.skinDrop, "####.") + " psi."};
    ASSERT_GE(s.lines.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(s.lines.end() - 4, s.lines.end()), expected);
    EXPECT_EQ(s.lines.end()[-3], "p* =3365. psia.");
    EXPECT_EQ(windowFitLines(w.value()),
              (std::vector<std::string>{
                  "Points Fitted =7",
                  "Correlation Coefficient =" + formatPicture(w.value().correlation, "#.######")}));
}

// The Horner and superposition axes of a buildup run on to infinite shut-in, where p* is read;
// the y range takes in the ordinate it is given; a drawdown's axis keeps its data's range.
TEST(SemilogPlotScale, ShutInAxisReachesInfiniteShutIn) {
    for (const int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        CaseRecord r = semilogcase::leeBuildup();
        r.semiMode = static_cast<std::int16_t>(mode);
        preparePlotData(r);
        ASSERT_GT(r.semXMin, 0);
        const SemilogScale s = semilogPlotScale(r);
        EXPECT_EQ(s.xMin, 0);
        EXPECT_NEAR(s.xOf(r.semXMax), 100, 1e-9);
        EXPECT_NEAR(s.yOf(r.semYMax), 60, 1e-9);
        const SemilogScale withPStar = semilogPlotScale(r, semilogcase::kLeePStar);
        EXPECT_EQ(withPStar.xScale, s.xScale);
        EXPECT_NEAR(withPStar.yOf(semilogcase::kLeePStar), 60, 1e-9);
        EXPECT_NEAR(withPStar.yOf(r.semYMin), 0, 1e-9);
        // An ordinate inside the data's range changes nothing.
        EXPECT_EQ(semilogPlotScale(r, r.semYMin + 1).yScale, s.yScale);
    }
    const CaseRecord flowing = drawdown();
    EXPECT_EQ(semilogPlotScale(flowing).xMin, flowing.semXMin);
}

TEST(SemilogWindow, RefusesWindowsWithoutALine) {
    const CaseRecord r = drawdown();
    const struct {
        double t1, t2;
        const char* says;
    } rows[] = {
        {200, 300, "Fewer than two valid semilog points between 200 h and 300 h"},
        {1.1, 1.3, "Fewer than two valid semilog points"},  // one point, 10^0.075 is not one
        {2, 2, "has no width"},
        {0, 10, "No position on the semilog plot at 0 h"},
    };
    for (const auto& row : rows) {
        const auto w = semilogWindowLine(r, row.t1, row.t2);
        ASSERT_FALSE(w) << row.t1 << " " << row.t2;
        EXPECT_NE(w.error().find(row.says), std::string::npos) << w.error();
    }
    CaseRecord flat = r;
    flat.nTest = 1;
    preparePlotData(flat);
    EXPECT_FALSE(semilogWindowLine(flat, 0.01, 100));  // no plot scale at all
}

// On the semilog plot of a multirate drawdown the axis is equivalent time, and the window reads
// it so: the slots are sorted by equivalent time and no longer match the test points.
TEST(SemilogWindow, MultirateSemilogPlotWindowIsInEquivalentTime) {
    CaseRecord r = drawdown();
    r.nRate = 2;
    r.tRate[1] = 10;
    r.qOil[2] = 800;
    r.tRate[2] = 90;
    preparePlotData(r);
    ASSERT_TRUE(rateNormalisedOrdinate(r));
    int inside = 0;
    int byElapsedTime = 0;
    for (int i = 1; i <= r.nTest; ++i) {
        inside += r.semiValid[i] && r.tEq[i] >= 2 && r.tEq[i] <= 20 ? 1 : 0;
        byElapsedTime += r.semiValid[i] && r.tTest[i] >= 2 && r.tTest[i] <= 20 ? 1 : 0;
    }
    ASSERT_NE(inside, byElapsedTime);  // the two readings differ on this case
    const auto w = semilogWindowLine(r, 2, 20);
    ASSERT_TRUE(w) << w.error();
    EXPECT_EQ(w.value().points, inside);
    EXPECT_NEAR(w.value().line.start.x, w.value().line.scale.xOf(std::log10(2.0)), 1e-9);
}

// The linear-flow line of a window: pressures on p = 5000 - 120 sqrt(t) up to 1 h and bending
// away after, so a fit that takes in later points misses the slope; the ends are strict, as on
// the linear-flow plot.
TEST(LinearFlowWindow, FitsThePointsInsideTheWindowOrSaysWhyNot) {
    CaseRecord r;
    r.fluidCode = FluidCode::Oil;
    r.pInit = 5000;
    r.nTest = 8;
    const double times[] = {0.01, 0.04, 0.09, 0.25, 0.49, 1, 4, 9};
    for (int i = 1; i <= r.nTest; ++i) {
        const double t = times[i - 1];
        r.tTest[i] = t;
        r.pTest[i] = 5000 - 120 * std::sqrt(t) - (t > 1 ? 50 * (t - 1) : 0);
    }
    for (const auto& [t1, t2] : {std::pair{0.005, 1.5}, std::pair{1.5, 0.005}}) {
        const auto lines = linearFlowWindowLines(r, t1, t2);
        ASSERT_TRUE(lines) << lines.error();
        EXPECT_NEAR(lines.value().linSlope, 120, 1e-9);
        EXPECT_NEAR(lines.value().linIntercept, 5000, 1e-9);
        EXPECT_EQ(lines.value().bilSlope, 0);
    }

    const struct {
        double t1, t2;
        const char* says;
    } rows[] = {
        {0.01, 0.09, "Fewer than two test points between .01 h and .09 h"},  // only 0.04 inside
        {20, 30, "Fewer than two test points"},
    };
    for (const auto& row : rows) {
        const auto lines = linearFlowWindowLines(r, row.t1, row.t2);
        ASSERT_FALSE(lines) << row.t1 << " " << row.t2;
        EXPECT_NE(lines.error().find(row.says), std::string::npos) << lines.error();
    }
    CaseRecord flat = r;
    for (int i = 1; i <= flat.nTest; ++i) {
        flat.pTest[i] = 4000;
    }
    const auto none = linearFlowWindowLines(flat, 0, 2);
    ASSERT_FALSE(none);
    EXPECT_NE(none.error().find("is flat: no slope"), std::string::npos) << none.error();
}

}  // namespace
