#include "review/cartesian_plot.h"
#include "plot/axes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "support/recording_canvas.h"

namespace {

using Text = RecordingCanvas::Text;

CaseRecord pointsCase(const std::vector<double>& t, const std::vector<double>& p,
                      int fluidCode = 1) {
    CaseRecord r;
    r.fluidCode = static_cast<FluidCode>(fluidCode);
    r.nTest = static_cast<std::int16_t>(t.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        r.tTest[i + 1] = t[i];
        (fluidCode == 0 ? r.mpTest : r.pTest)[i + 1] = p[i];
    }
    return r;
}

// Labels of the x axis and of the y axis, as numbers.
std::vector<double> labels(const RecordingCanvas& c, bool xAxis) {
    // Labels are kept in drawing order, so comparing with an ascending list also checks the
    // sequence. std::stod throws on text that is not a number, which fails the test.
    std::vector<double> out;
    for (const Text& t : c.texts()) {
        if (xAxis ? RecordingCanvas::isXTickLabel(t) : RecordingCanvas::isYTickLabel(t)) {
            out.push_back(std::stod(t.text));
        }
    }
    return out;
}

// Text and position must match in the same entry. The small tolerance allows for positions that
// were computed.
bool hasText(const RecordingCanvas& c, const std::string& s, double x, double y) {
    for (const Text& t : c.texts()) {
        if (t.text == s && std::abs(t.x - x) < 1e-9 && std::abs(t.y - y) < 1e-9) {
            return true;
        }
    }
    return false;
}

// Goes through the operations by kind and passes over those without coordinates, such as Clear.
// Texts are also searched for "nan" and "inf", since a bad number could be printed at a perfectly
// good position.
bool allFinite(const RecordingCanvas& c) {
    for (const auto& op : c.operations()) {
        if (const auto* l = std::get_if<RecordingCanvas::Line>(&op)) {
            if (!std::isfinite(l->x1) || !std::isfinite(l->y1) || !std::isfinite(l->x2) ||
                !std::isfinite(l->y2)) {
                return false;
            }
        } else if (const auto* p = std::get_if<RecordingCanvas::Point>(&op)) {
            if (!std::isfinite(p->x) || !std::isfinite(p->y)) {
                return false;
            }
        } else if (const auto* t = std::get_if<Text>(&op)) {
            if (!std::isfinite(t->x) || !std::isfinite(t->y) ||
                t->text.find("nan") != std::string::npos ||
                t->text.find("inf") != std::string::npos) {
                return false;
            }
        }
    }
    return true;
}

// Multiplies the step by the index instead of adding it up, so rounding does not build up. The
// label vectors are compared for exact equality.
std::vector<double> range(double first, double step, int count) {
    std::vector<double> v;
    for (int j = 0; j < count; ++j) {
        v.push_back(first + step * j);
    }
    return v;
}

TEST(CartesianPlot, TickRule) {
    struct Case {
        const char* what;
        std::vector<double> t, p;
        std::vector<double> xLabels, yLabels;
    };
    const Case cases[] = {
        {"times to 37 h: spacing 10 from 0; 975 psi from 2012: 2100 .. 2900",
         {1, 12, 37},
         {2012, 2500, 2987},
         {0, 10, 20, 30},
         range(2100, 100, 9)},
        {"a range of exactly 10 h takes spacing 1",
         {2, 10},
         {3000, 3100},
         range(0, 1, 11),
         range(3010, 10, 10)},
        {"pressures above 32,767 psia keep their base",
         {5, 50},
         {40012, 40987},
         range(0, 10, 6),
         range(40100, 100, 9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CaseRecord r = pointsCase(c.t, c.p);
        RecordingCanvas canvas;
        CartesianPlot plot;
        plot.redraw(canvas, r);
        EXPECT_EQ(labels(canvas, true), c.xLabels);
        EXPECT_EQ(labels(canvas, false), c.yLabels);
        // Each label sits beside its tick; one at the top of the frame is moved down to end
        // there rather than be cut.
        for (const Text& t : canvas.texts()) {
            if (RecordingCanvas::isYTickLabel(t)) {
                const double yp = plot.yScale() * (std::stod(t.text) - r.pMin);
                EXPECT_NEAR(t.y, std::min(yp + RecordingCanvas::kTextHeight / 2, kFrameHeight),
                            1e-9)
                    << t.text;
            }
        }
    }
}

TEST(CartesianPlot, LayoutScanAndPoints) {
    CaseRecord r = pointsCase({0.5, 10, 20}, {2987, 2500, 2012});
    r.pMin = 1;  // overwritten by the scan
    RecordingCanvas canvas;
    CartesianPlot plot;
    plot.redraw(canvas, r);

    ASSERT_FALSE(canvas.operations().empty());
    EXPECT_TRUE(std::holds_alternative<RecordingCanvas::Clear>(canvas.operations().front()));
    EXPECT_EQ(r.pMin, 2012);
    EXPECT_EQ(r.pMax, 2987);
    EXPECT_DOUBLE_EQ(plot.xScale(), 100.0 / 20);
    EXPECT_DOUBLE_EQ(plot.yScale(), 60.0 / 975);
    EXPECT_TRUE(hasText(canvas, "Cartesian Plot", 20, 70));
    EXPECT_TRUE(hasText(canvas, "Time, hrs.", 50, -5));
    // Read upwards beside the middle of the pressure axis, in the data's unit.
    const auto titles = canvas.verticalTexts();
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0].text, "Pressure psia");
    EXPECT_EQ(titles[0].x, -18);
    EXPECT_EQ(titles[0].y, 30);

    const auto points = canvas.points();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_DOUBLE_EQ(points[0].x, 2.5);
    EXPECT_DOUBLE_EQ(points[0].y, 60);
    EXPECT_DOUBLE_EQ(points[2].x, 100);
    EXPECT_DOUBLE_EQ(points[2].y, 0);
    for (const auto& p : points) {
        EXPECT_EQ(p.colour, colours::kBlue);
        EXPECT_EQ(p.width, 2);
    }
    // The frame: the two axis lines only.
    int frameLines = 0;
    for (const auto& l : canvas.lines()) {
        frameLines +=
            (l.x1 == 0 && l.y1 == 0 && ((l.x2 == 0 && l.y2 == 60) || (l.x2 == 100 && l.y2 == 0)));
    }
    EXPECT_EQ(frameLines, 2);
}

TEST(CartesianPlot, PseudopressurePlotsMpWithItsTitle) {
    CaseRecord r = pointsCase({1, 2}, {310.5, 280.25}, 0);
    r.pTest[1] = 5000;  // not the plotted value
    RecordingCanvas canvas;
    CartesianPlot plot;
    plot.redraw(canvas, r);
    EXPECT_EQ(r.pMin, 280.25);
    EXPECT_EQ(r.pMax, 310.5);
    EXPECT_TRUE(hasText(canvas, "m(p)", -20, 30));
    EXPECT_TRUE(hasText(canvas, "(1E6)", -20, 25));
    EXPECT_TRUE(canvas.verticalTexts().empty());
}

TEST(CartesianPlot, DegenerateDataDrawsFrameTitleAndNote) {
    struct Case {
        const char* what;
        std::vector<double> t, p;
    };
    // Each case takes away a divisor of the scales: the last time is zero, or the highest and
    // lowest pressures are equal. A single point has a usable time but no pressure span, so it
    // belongs here too.
    const Case cases[] = {
        {"no test points", {}, {}},
        {"all times zero", {0, 0, 0}, {2000, 2100, 2200}},
        {"all pressures equal", {1, 2, 3}, {2500, 2500, 2500}},
        {"a single point", {4}, {2500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CaseRecord r = pointsCase(c.t, c.p);
        // Nonzero markers, so that a pick which wrongly stored something, even a zero, would be
        // noticed below.
        r.tEndTrans = 7;
        r.pPss = 8;
        RecordingCanvas canvas;
        CartesianPlot plot;
        plot.redraw(canvas, r);
        EXPECT_TRUE(hasText(canvas, "Cartesian Plot", 20, 70));
        EXPECT_TRUE(hasText(canvas, kTooFewPointsText, 15, 35));
        EXPECT_EQ(canvas.lines().size(), 2u);  // the frame
        EXPECT_TRUE(canvas.points().empty());
        EXPECT_TRUE(allFinite(canvas));
        EXPECT_FALSE(plot.usable());

        // Picks need a scale: nothing is stored or drawn.
        canvas.forget();
        plot.press(canvas, r, CartesianOption::EndOfTransient, {50, 30});
        plot.press(canvas, r, CartesianOption::StartPss, {50, 30});
        // PssLine is pressed once and then moved, to show that not even a first end is taken while
        // there is no scale.
        EXPECT_FALSE(plot.press(canvas, r, CartesianOption::PssLine, {10, 10}).has_value());
        EXPECT_FALSE(plot.move(canvas, r, {20, 20}));
        EXPECT_TRUE(canvas.operations().empty());
        EXPECT_EQ(r.tEndTrans, 7);
        EXPECT_EQ(r.pPss, 8);
    }
}

TEST(CartesianPlot, MarkersStoreTheirValues) {
    CaseRecord r = pointsCase({0, 10, 40}, {3000, 2900, 2700});
    RecordingCanvas canvas;
    CartesianPlot plot;
    plot.redraw(canvas, r);
    canvas.forget();

    plot.press(canvas, r, CartesianOption::EndOfTransient, {25, 30});
    EXPECT_DOUBLE_EQ(r.tEndTrans, 10);  // 25 units at 2.5 units per hour
    ASSERT_EQ(canvas.lines().size(), 1u);
    const auto transient = canvas.lines()[0];
    EXPECT_EQ(transient.colour, kTransientColour);
    EXPECT_EQ(transient.y1, 22);
    EXPECT_EQ(transient.y2, 36);
    EXPECT_TRUE(hasText(canvas, "<-- Transient", 15, 22));

    canvas.forget();
    plot.press(canvas, r, CartesianOption::StartPss, {60, 60});  // top of the frame
    EXPECT_DOUBLE_EQ(r.pPss, r.pMax);
    EXPECT_EQ(canvas.lines()[0].colour, kPssColour);
    // Its note belongs at y = 70, above the frame; it is moved down into the frame.
    EXPECT_TRUE(hasText(canvas, "Pseudosteady State -->", 50, kFrameHeight));
    EXPECT_EQ(canvas.penColour(), colours::kBlack);

    // Other options do nothing on the plot.
    canvas.forget();
    plot.press(canvas, r, CartesianOption::Redraw, {10, 10});
    plot.press(canvas, r, CartesianOption::None, {10, 10});
    EXPECT_TRUE(canvas.operations().empty());
}

// A closed reservoir in pseudo-steady state declines at dp/dt = q B / (24 ct Vp), Vp in bbl; the
// line picked on that decline must give back the area the data were made with.
TEST(CartesianPlot, PssLineGivesBackTheDrainageArea) {
    // 40 acres are 1742400 square feet, which gives a pore volume of about 1861870 bbl and a
    // decline of about 0.895 psi/h. The radius to be found is then about 745 ft.
    const double q = 500, B = 1.2, ct = 15e-6, h = 30, phi = 0.2;
    const double area = 40 * 43560.0;
    const double vp = area * h * phi / 5.615;
    const double m = q * B / (24 * ct * vp);
    std::vector<double> t, p;
    for (int i = 1; i <= 60; ++i) {
        const double ti = 2.0 * i;
        t.push_back(ti);
        // Transient curvature that has died out by 40 h, then the straight decline.
        p.push_back(4000 - 25 * std::log10(std::min(ti, 40.0)) - m * ti);
    }
    CaseRecord r = pointsCase(t, p);
    r.qLast = q;
    r.Bo = B;
    r.ct = ct;
    r.h = h;
    r.phi = phi;
    RecordingCanvas canvas;
    CartesianPlot plot;
    plot.redraw(canvas, r);
    // Places a pick exactly on a data point, using the same scaling as the plot, so it is valid
    // only after redraw. The index starts at 0 and times are 2 h apart: at(25) is 52 h, at(40) is
    // 82 h and at(55) is 112 h, all past the end of the transient at 40 h.
    auto at = [&](int i) {
        return PlotPoint{plot.xScale() * t[i], plot.yScale() * (p[i] - r.pMin)};
    };

    // The first press only sets one end of the line and gives no result. The second press
    // completes the line and returns the radius.
    EXPECT_FALSE(plot.press(canvas, r, CartesianOption::PssLine, at(25)).has_value());
    canvas.forget();
    EXPECT_TRUE(plot.move(canvas, r, at(40)));
    EXPECT_EQ(canvas.points().size(), t.size());  // points wiped by the band come back
    const auto result = plot.press(canvas, r, CartesianOption::PssLine, at(55));
    ASSERT_TRUE(result.has_value());
    ASSERT_TRUE(result->radius.has_value());
    // The 1 percent margin has to cover the rounded factor 0.0418 used for 1/24, which by itself
    // makes the area about 0.32 percent larger.
    EXPECT_NEAR(3.141593 * r.reCart * r.reCart, area, 0.01 * area);
    EXPECT_EQ(result->line, "Drainage radius =" + std::to_string(std::lround(r.reCart)) + ". ft.");
    EXPECT_EQ(canvas.lines().back().colour, kPssColour);
    EXPECT_EQ(canvas.penColour(), colours::kBlack);
    // After the second end the band no longer follows the mouse.
    canvas.forget();
    EXPECT_FALSE(plot.move(canvas, r, at(10)));
    EXPECT_TRUE(canvas.operations().empty());
}

TEST(CartesianPlot, UnusableLineOrInputsKeepTheRadius) {
    struct Case {
        const char* what;
        PlotPoint second;
        // Names the one record value that a case spoils. Null leaves the record complete, so that
        // the fault lies in the two ends of the line.
        double CaseRecord::*field;
        double value;
        std::string line;
    };
    const PlotPoint first{10, 50};
    const Case cases[] = {
        {"same y: zero slope", {80, 50}, nullptr, 0, "No drainage radius: the line is flat."},
        {"same x: no slope",
         {10, 20},
         nullptr,
         0,
         "No drainage radius: the line's two ends have the same time."},
        {"no rate", {80, 20}, &CaseRecord::qLast, 0, "No drainage radius: the rate is missing."},
        {"no FVF",
         {80, 20},
         &CaseRecord::Bo,
         0,
         "No drainage radius: the formation volume factor is missing."},
        {"no compressibility",
         {80, 20},
         &CaseRecord::ct,
         0,
         "No drainage radius: the total compressibility is missing."},
        {"no net pay", {80, 20}, &CaseRecord::h, 0, "No drainage radius: the net pay is missing."},
        {"no porosity",
         {80, 20},
         &CaseRecord::phi,
         0,
         "No drainage radius: the porosity is missing."},
        {"negative porosity",
         {80, 20},
         &CaseRecord::phi,
         -0.1,
         "No drainage radius: the porosity is below zero."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // These two points make both scales exactly 1, so plot units can be read as hours and psi.
        // The line from (10, 50) to (80, 20) falls 30 psi in 70 h, a slope that is usable as long
        // as the record is complete.
        CaseRecord r = pointsCase({0, 100}, {3000, 2940});
        r.qLast = 300;
        r.Bo = 1.1;
        r.ct = 1e-5;
        r.h = 20;
        r.phi = 0.15;
        // Stands for a radius found earlier. A failed line must leave it alone and not reset it to
        // zero.
        r.reCart = 1234;
        if (c.field != nullptr) {
            r.*c.field = c.value;
        }
        RecordingCanvas canvas;
        CartesianPlot plot;
        plot.redraw(canvas, r);
        plot.press(canvas, r, CartesianOption::PssLine, first);
        const auto result = plot.press(canvas, r, CartesianOption::PssLine, c.second);
        // The second press gives a result even when no radius can be worked out. The radius is
        // then empty and the line of text carries the reason.
        ASSERT_TRUE(result.has_value());
        EXPECT_FALSE(result->radius.has_value());
        EXPECT_EQ(result->line, c.line);
        EXPECT_EQ(r.reCart, 1234);
    }
}

TEST(CartesianPlot, InjectionRateCountsByItsSize) {
    CaseRecord r;
    r.fluidCode = FluidCode::Oil;
    r.Bo = 1;
    r.ct = 1e-5;
    r.h = 10;
    r.phi = 0.1;
    r.qLast = -200;
    const auto injected = drainageRadius(r, 0.5, 0);
    r.qLast = 200;
    const auto produced = drainageRadius(r, -0.5, 0);
    ASSERT_TRUE(injected.radius && produced.radius);
    EXPECT_DOUBLE_EQ(*injected.radius, *produced.radius);
}

// Worked by hand: 500 STB/day, B 1.2, ct 15 microsips, 30 ft, 20 %, a decline of 0.5 psi/h.
// Vp = 0.0418 x 500 x 1.2 / (0.5 x 15e-6) = 3344000 bbl, A = 5.615 Vp / (30 x 0.2) =
// 3129426.667 ft^2, re = sqrt(A / 3.141593) = 998.0617898 ft. With the exact 1/24 the line would
// read 996, with the exact pi the radius moves by 5.5e-5 ft.
TEST(CartesianPlot, DrainageRadiusOfAWorkedSlope) {
    CaseRecord r;
    r.fluidCode = FluidCode::Oil;
    r.qLast = 500;
    r.Bo = 1.2;
    r.ct = 15e-6;
    r.h = 30;
    r.phi = 0.2;
    const auto result = drainageRadius(r, -0.5, 0);
    ASSERT_TRUE(result.radius);
    EXPECT_NEAR(*result.radius, 998.06178979480772, 1e-9);
    EXPECT_EQ(result.line, "Drainage radius =998. ft.");
}

TEST(CartesianPlot, RedrawForgetsAHalfPickedLine) {
    CaseRecord r = pointsCase({0, 10}, {3000, 2900});
    RecordingCanvas canvas;
    CartesianPlot plot;
    plot.redraw(canvas, r);
    plot.press(canvas, r, CartesianOption::PssLine, {10, 10});
    // Phase 1 means that one end is picked and the band is waiting for the other. Redraw puts it
    // back to 0, because the old end was placed on scales that may have changed.
    EXPECT_EQ(plot.band().phase(), 1);
    plot.redraw(canvas, r);
    EXPECT_EQ(plot.band().phase(), 0);
    canvas.forget();
    EXPECT_FALSE(plot.move(canvas, r, {30, 30}));
}

// A new surface size redraws the plot; picks made on the same data come back where they were.
TEST(CartesianPlot, RefitKeepsPicksOnlyForTheSameData) {
    struct Case {
        const char* what;
        bool dataChanged;
    };
    for (const Case c : {Case{"same data", false}, Case{"a point inserted since", true}}) {
        SCOPED_TRACE(c.what);
        CaseRecord r = pointsCase({1, 10, 40}, {3000, 2900, 2700});
        RecordingCanvas canvas;
        CartesianPlot plot;
        plot.redraw(canvas, r);
        // Sets up the three kinds of pick that refit has to bring back: a marker, a finished line,
        // and a second line with one end picked whose band has been moved.
        plot.press(canvas, r, CartesianOption::EndOfTransient, {25, 30});
        plot.press(canvas, r, CartesianOption::PssLine, {30, 40});
        plot.press(canvas, r, CartesianOption::PssLine, {90, 10});
        plot.press(canvas, r, CartesianOption::PssLine, {20, 50});
        plot.move(canvas, r, {70, 20});
        if (c.dataChanged) {
            // Changing the number of points is enough for the data to count as different. The
            // stored picks no longer fit the new scales and must be dropped, leaving a plain
            // redraw.
            r.nTest = 4;  // an empty point: the scan now starts at zero
        }
        canvas.forget();
        plot.refit(canvas, r);
        std::vector<Rgb> colours;
        for (const auto& l : canvas.lines()) {
            // Frame lines and ticks start on an axis or one unit outside it, while the picks were
            // made well inside the frame. Filtering on the start point therefore leaves the picks
            // alone.
            if (l.x1 != 0 && l.x1 != -1 && l.y1 != 0 && l.y1 != -1) {  // not frame or ticks
                colours.push_back(l.colour);
            }
        }
        if (c.dataChanged) {
            EXPECT_TRUE(colours.empty());
            EXPECT_EQ(plot.band().phase(), 0);
        } else {
            // The order is part of the check: the transient marker, then the finished line in its
            // own colour, and last the open band, which is still drawn in black.
            EXPECT_EQ(colours, (std::vector<Rgb>{kTransientColour, kPssColour, colours::kBlack}));
            EXPECT_TRUE(hasText(canvas, "<-- Transient", 15, 22));
            EXPECT_EQ(plot.band().phase(), 1);
            EXPECT_EQ(canvas.points().size(), 6u);  // plotted, then again over the band
            EXPECT_EQ(canvas.penColour(), colours::kBlack);
        }
    }
}

}  // namespace
