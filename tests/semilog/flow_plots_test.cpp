#include "semilog/flow_plots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/recording_canvas.h"

namespace {

using Text = RecordingCanvas::Text;

CaseRecord pointsCase(const std::vector<double>& t, const std::vector<double>& p,
                      FluidCode fluidCode = FluidCode::Oil) {
    CaseRecord r;
    r.fluidCode = fluidCode;
    r.nTest = static_cast<std::int16_t>(t.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        r.tTest[i + 1] = t[i];
        (isGasPseudopressure(fluidCode) ? r.mpTest : r.pTest)[i + 1] = p[i];
    }
    return r;
}

// The text must match exactly, the position only to 1e-9 plot units, so rounding in a computed
// coordinate does not matter.
bool hasText(const RecordingCanvas& c, const std::string& s, double x, double y) {
    for (const Text& t : c.texts()) {
        if (t.text == s && std::abs(t.x - x) < 1e-9 && std::abs(t.y - y) < 1e-9) {
            return true;
        }
    }
    return false;
}

// Keeps the drawing order, so comparing the result also checks the order of the ticks.
std::vector<std::string> xLabels(const RecordingCanvas& c) {
    std::vector<std::string> out;
    for (const Text& t : c.texts()) {
        if (RecordingCanvas::isXTickLabel(t)) {
            out.push_back(t.text);
        }
    }
    return out;
}

// Points exactly at the window's ends are not plotted; the linear plot shows the analysed
// pressure (m(p) for gas in pseudopressure), the bilinear plot each point's own change from the
// start of the test, not the log-log array (sorted by equivalent time in multirate data).
TEST(FlowPlot, WindowPoints) {
    CaseRecord oil = pointsCase({1, 2, 3, 4, 5}, {2900, 2910, 2920, 2930, 2940});
    oil.pInit = 2800;
    oil.dp = {0, 999, 999, 999, 999, 999};
    const WindowPoints lin = windowPoints(oil, FlowRegime::Linear, 1, 5);
    EXPECT_EQ(lin.x, (std::vector<double>{std::sqrt(2.0), std::sqrt(3.0), 2}));
    EXPECT_EQ(lin.y, (std::vector<double>{2910, 2920, 2930}));
    EXPECT_EQ(windowPoints(oil, FlowRegime::Linear, 5, 1).y, lin.y) << "ends picked right to left";
    const WindowPoints bil = windowPoints(oil, FlowRegime::Bilinear, 1, 5);
    EXPECT_DOUBLE_EQ(bil.x[2], std::sqrt(2.0));
    EXPECT_EQ(bil.y, (std::vector<double>{110, 120, 130}));

    CaseRecord gas = pointsCase({1, 2, 3}, {500, 490, 480}, FluidCode::GasPseudopressure);
    gas.pTest = {0, 4000, 3990, 3980};
    gas.mpInit = 520;
    EXPECT_EQ(windowPoints(gas, FlowRegime::Linear, 0, 10).y, (std::vector<double>{500, 490, 480}));
    EXPECT_EQ(windowPoints(gas, FlowRegime::Bilinear, 0, 10).y, (std::vector<double>{20, 30, 40}));
}

// Window points from 1 h to 4 h: the root-of-time axis runs from 1 to 2 with step 0.1.
TEST(FlowPlot, LinearPlotDrawing) {
    const CaseRecord r = pointsCase({0.5, 1, 2.25, 4, 6}, {3000, 3010, 3020, 3040, 3050});
    FlowPlot plot(FlowRegime::Linear);
    RecordingCanvas c;
    plot.redraw(c, r, 0.5, 5);
    EXPECT_DOUBLE_EQ(plot.xScale(), 100);
    EXPECT_DOUBLE_EQ(plot.yScale(), 2);
    EXPECT_EQ(xLabels(c), (std::vector<std::string>{" 1.1", " 1.2", " 1.3", " 1.4", " 1.5", " 1.6",
                                                    " 1.7", " 1.8", " 1.9", " 2"}));
    const auto points = c.points();
    ASSERT_EQ(points.size(), 3u);
    for (const auto& p : points) {
        EXPECT_EQ(p.colour, colours::kMagenta);
        EXPECT_EQ(p.width, 2);
    }
    EXPECT_DOUBLE_EQ(points[1].x, 50);
    EXPECT_DOUBLE_EQ(points[1].y, 20);
    EXPECT_TRUE(hasText(c, "Linear Flow Plot", 20, 65));
    EXPECT_TRUE(hasText(c, "Square Root time", 40, -8));
    ASSERT_EQ(c.verticalTexts().size(), 1u);
    EXPECT_EQ(c.verticalTexts()[0].text, "Pressure psia");
    // Whole-psi steps of 10 from base 3010: 3030 sits at its tick.
    bool tick3030 = false;
    for (const RecordingCanvas::Text& t : c.texts()) {
        tick3030 |= t.text == " 3030" && RecordingCanvas::isYTickLabel(t) &&
                    std::abs(RecordingCanvas::yTickOf(t) - 40) < 1e-9;
    }
    EXPECT_TRUE(tick3030);
}

TEST(FlowPlot, AxisTitlesByFluid) {
    const struct {
        FlowRegime regime;
        FluidCode fluidCode;
        std::string title, xTitle, yTitle;
        double xTitleX, yTitleX, yTitleY;
    } cases[] = {
        {FlowRegime::Bilinear, FluidCode::Oil, "Bilinear Flow Plot", "Quarter Root time", "dp", 20,
         -18, 40},
        {FlowRegime::Bilinear, FluidCode::GasPseudopressure, "Bilinear Flow Plot",
         "Quarter Root time", "m(p)", 20, -18, 40},
        {FlowRegime::Linear, FluidCode::GasPseudopressure, "Linear Flow Plot", "Square Root time",
         "m(p)", 40, -18, 30},
    };
    for (const auto& k : cases) {
        const CaseRecord r = pointsCase({1, 2, 3}, {100, 110, 120}, k.fluidCode);
        FlowPlot plot(k.regime);
        RecordingCanvas c;
        plot.redraw(c, r, 0, 10);
        EXPECT_TRUE(hasText(c, k.title, 20, 65)) << k.title;
        EXPECT_TRUE(hasText(c, k.xTitle, k.xTitleX, -8)) << k.title;
        EXPECT_TRUE(hasText(c, k.yTitle, k.yTitleX, k.yTitleY)) << k.title << k.yTitle;
        EXPECT_EQ(hasText(c, "(1E6)", -18, 25), isGasPseudopressure(k.fluidCode)) << k.title;
    }
}

// A window with sqrt(t) from 1 to 3 and pressures 3000 to 3100: 50 plot units per sqrt(hour)
// and 0.6 per psi. The line from (10, 50) to (60, 20) falls by 50 psi per sqrt(hour).
TEST(FlowPlot, PickedLineValues) {
    for (const FlowRegime regime : {FlowRegime::Linear, FlowRegime::Bilinear}) {
        const bool linear = regime == FlowRegime::Linear;
        // Both sets of times have the roots 1, 2 and 3, so the two regimes share one scale and the
        // same presses fit both.
        CaseRecord r = linear ? pointsCase({1, 4, 9}, {3000, 3050, 3100})
                              : pointsCase({1, 16, 81}, {3000, 3050, 3100});
        FlowPlot plot(regime);
        RecordingCanvas c;
        plot.redraw(c, r, 0, 100);
        ASSERT_DOUBLE_EQ(plot.xScale(), 50);
        ASSERT_DOUBLE_EQ(plot.yScale(), 0.6);
        // The sevens are markers: a pick on one plot must leave the other plot's slope at 7.
        FractureLines lines{7, 7, 7, 7};
        EXPECT_FALSE(plot.press(c, {10, 50}, lines));
        const auto pick = plot.press(c, {60, 20}, lines);
        ASSERT_TRUE(pick && pick->usable);
        if (linear) {
            // The line falls 30 / 0.6 = 50 psi over 50 / 50 = 1 root unit; the slope is stored
            // without its sign.
            EXPECT_DOUBLE_EQ(lines.linSlope, 50);
            // 3033.33 psi at sqrt(t) = 2.2, back up 50 psi per sqrt(hour) to zero time.
            EXPECT_NEAR(lines.linIntercept, 3000 + 20 / 0.6 + 50 * 2.2, 1e-9);
            EXPECT_EQ(lines.bilSlope, 7);
        } else {
            EXPECT_DOUBLE_EQ(lines.bilSlope, 50);
            // The bilinear plot keeps the value at the line's end (60, 20), not one extended back
            // to zero time.
            EXPECT_NEAR(lines.bilDpEnd, 3000 + 20 / 0.6, 1e-9);
            EXPECT_EQ(lines.linSlope, 7);
        }
    }
}

// A line without a slope leaves no value behind; a window without two distinct points draws a
// message instead of a scale and takes no pick.
TEST(FlowPlot, UnusableLinesAndWindows) {
    const CaseRecord r = pointsCase({1, 4, 9}, {3000, 3050, 3100});
    FlowPlot plot(FlowRegime::Linear);
    RecordingCanvas c;
    plot.redraw(c, r, 0, 100);
    // From (10, 50), the first choice makes a vertical line and the second a horizontal one.
    for (const PlotPoint second : {PlotPoint{10, 20}, PlotPoint{40, 50}}) {
        // Starting from nonzero values shows that the unusable line clears them.
        FractureLines lines{50, 3000, 0, 0};
        plot.press(c, {10, 50}, lines);
        const auto pick = plot.press(c, second, lines);
        ASSERT_TRUE(pick);
        EXPECT_FALSE(pick->usable);
        EXPECT_NE(pick->message.find("no slope"), std::string::npos);
        EXPECT_EQ(lines.linSlope, 0);
        EXPECT_EQ(lines.linIntercept, 0);
    }

    // In the window 0 to 10 these rows leave no point, one point, and two points with equal
    // pressure, which give no vertical range.
    const struct {
        std::vector<double> t, p;
        const char* text;
    } windows[] = {
        {{20, 30}, {3000, 3010}, kEmptyWindowText},
        {{1, 20}, {3000, 3010}, kTooFewWindowPointsText},
        {{1, 4}, {3000, 3000}, kTooFewWindowPointsText},
    };
    for (const auto& w : windows) {
        FlowPlot small(FlowRegime::Bilinear);
        RecordingCanvas canvas;
        small.redraw(canvas, pointsCase(w.t, w.p), 0, 10);
        EXPECT_FALSE(small.usable());
        EXPECT_TRUE(hasText(canvas, w.text, 15, 35)) << w.text;
        EXPECT_TRUE(canvas.points().empty());
        FractureLines lines;
        EXPECT_FALSE(small.press(canvas, {10, 10}, lines));
        // On a usable plot the second press would complete a line; here it still returns nothing.
        EXPECT_FALSE(small.press(canvas, {50, 40}, lines));
    }
}

// Lines picked before the case's data were replaced are not used on the new data.
TEST(FlowPlot, LinesOfReplacedDataAreForgotten) {
    CaseRecord r = pointsCase({1, 4, 9}, {3000, 3050, 3100});
    FlowPlot linear(FlowRegime::Linear);
    FlowPlot bilinear(FlowRegime::Bilinear);
    RecordingCanvas c;
    linear.redraw(c, r, 0, 100);
    FractureLines lines{50, 3100, 0, 0};
    forgetLinesOfOldData(lines, linear, bilinear, r);
    EXPECT_EQ(lines.linSlope, 50);
    forgetResultsOfEditedData(r);  // an edit of the points counts as a replacement
    bilinear.redraw(c, r, 0, 100);
    lines.bilSlope = 20;
    lines.bilDpEnd = 80;
    forgetLinesOfOldData(lines, linear, bilinear, r);
    EXPECT_EQ(lines.linSlope, 0);
    EXPECT_EQ(lines.linIntercept, 0);
    EXPECT_EQ(lines.bilSlope, 20);
    EXPECT_EQ(lines.bilDpEnd, 80);
}

// A new surface size draws the picked line and the band again.
TEST(FlowPlot, RefitKeepsTheLine) {
    const CaseRecord r = pointsCase({1, 4, 9}, {3000, 3050, 3100});
    FlowPlot plot(FlowRegime::Linear);
    RecordingCanvas c;
    plot.redraw(c, r, 0, 100);
    FractureLines lines;
    plot.press(c, {10, 50}, lines);
    plot.press(c, {60, 20}, lines);
    // A third press starts a new line at (5, 5) while the finished one stays; the move stretches
    // the band to (30, 30).
    plot.press(c, {5, 5}, lines);
    plot.move(c, {30, 30});
    // A fresh canvas holds only what refit draws on it.
    RecordingCanvas resized;
    plot.refit(resized, r);
    int picked = 0;
    int band = 0;
    for (const auto& l : resized.lines()) {
        // Adding up the matches also catches a line drawn twice.
        picked += l.x1 == 10 && l.y1 == 50 && l.x2 == 60 && l.y2 == 20;
        band += l.x1 == 5 && l.y1 == 5 && l.x2 == 30 && l.y2 == 30;
    }
    EXPECT_EQ(picked, 1);
    EXPECT_EQ(band, 1);
    // The band still waits for its second press after the refit.
    EXPECT_EQ(plot.band().phase(), 1);
}

}  // namespace
