#include "plot/axes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "case/numbers.h"
#include "plot/markers.h"
#include "support/recording_canvas.h"

namespace {

constexpr double kTol = 1e-9;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

std::vector<double> values(const std::vector<Tick>& ticks) {
    std::vector<double> out;
    for (const Tick& t : ticks) {
        out.push_back(t.value);
    }
    return out;
}

void expectNear(const std::vector<double>& actual, const std::vector<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1e-9 * std::max(1.0, std::abs(expected[i])))
            << "tick " << i;
    }
}

std::vector<double> arithmetic(double first, double step, int count) {
    std::vector<double> v;
    for (int j = 0; j < count; ++j) {
        v.push_back(first + step * j);
    }
    return v;
}

struct StepCase {
    const char* what;
    double lo;
    double range;
    int lowestExponent;
    StepBase base;
    double step;
    double expectedBase;
    std::vector<double> ticks;
};

TEST(StepTicks, StepBaseAndValues) {
    const StepCase cases[] = {
        {"range 100 takes step 10, ticks base+10 .. base+100", 2000, 100, 0, StepBase::Whole, 10,
         2000, arithmetic(2010, 10, 10)},
        {"range of 1 psi with k0 = 0: step 10^4 and no ticks",
         2500.2,
         1,
         0,
         StepBase::Whole,
         1e4,
         0,
         {}},
        {"range above 10^5: step 10^4 and more than ten ticks", 0, 2.5e5, 0, StepBase::Whole, 1e4,
         0, arithmetic(1e4, 1e4, 25)},
        {"975 psi from 2012: step 100, base 2000, ticks 2100 .. 2900", 2012, 975, 0,
         StepBase::Whole, 100, 2000, arithmetic(2100, 100, 9)},
        {"range exactly 10 takes step 1 (10/1 accepted, 10/10 not)", 0, 10, 0, StepBase::Real, 1, 0,
         arithmetic(1, 1, 10)},
        {"square-root axis 1 .. 2 with k0 = -3: step 0.1, ticks 1.1 .. 2.0", 1, 1, -3,
         StepBase::Real, 0.1, 1, arithmetic(1.1, 0.1, 10)},
        {"0.3 is three steps of 0.1 despite binary fractions", 0, 0.3, -3, StepBase::Real, 0.1, 0,
         arithmetic(0.1, 0.1, 3)},
        {"a real base keeps its fraction", 0.25, 0.5, -3, StepBase::Real, 0.1, 0.2,
         arithmetic(0.3, 0.1, 5)},
        {"the base rounds towards minus infinity", -15, 30, 0, StepBase::Whole, 10, -20,
         arithmetic(-10, 10, 3)},
        {"pressure base above 32,767 psia", 40000.5, 100, 0, StepBase::Whole, 10, 40000,
         arithmetic(40010, 10, 10)},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.what);
        const StepTicks t = stepTicks(c.lo, c.range, 60 / c.range, c.lowestExponent, c.base);
        EXPECT_NEAR(t.step, c.step, 1e-12 * c.step);
        if (!c.ticks.empty()) {
            EXPECT_NEAR(t.base, c.expectedBase, kTol);
        }
        expectNear(values(t.ticks), c.ticks);
        for (const Tick& tick : t.ticks) {
            EXPECT_NEAR(tick.position, 60 / c.range * (tick.value - c.lo), kTol);
        }
    }
}

TEST(StepTicks, FirstIndexZeroAlsoTicksTheBase) {
    // Times 0 .. 37 h: spacing 10, ticks at 0, 10, 20, 30.
    const StepTicks t = stepTicks(0, 37, 100 / 37.0, 0, StepBase::Real, 0);
    expectNear(values(t.ticks), {0, 10, 20, 30});
    EXPECT_NEAR(t.ticks.front().position, 0, kTol);
}

TEST(StepTicks, WholeBaseHoldsAnyPressure) {
    struct {
        double lo;
        double step;
        std::int64_t base;
    } const cases[] =
        {
            {40000.5, 10, 40000},  {32767.9, 1, 32767},       {32768, 1, 32768},
            {65536.7, 100, 65500}, {1e6 + 3.2, 100, 1000000}, {-12.5, 10, -20},
            {2.35, 0.1, 2},  // a fractional step rounds down to the whole number below
        };
    for (const auto& c : cases) {
        EXPECT_EQ(stepBaseWhole(c.lo, c.step), c.base) << c.lo << " step " << c.step;
    }
    EXPECT_EQ(stepBaseWhole(kNaN, 10), 0);
    EXPECT_EQ(stepBaseWhole(1e30, 10), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(stepBaseWhole(-1e30, 10), std::numeric_limits<std::int64_t>::min());
}

TEST(Ticks, DegenerateInputGivesNoTicksOrABoundedCount) {
    struct {
        const char* what;
        double lo;
        double range;
        double scale;
    } const none[] = {
        {"zero range", 100, 0, 60},         {"negative range", 100, -5, 60},
        {"NaN range", 100, kNaN, 60},       {"infinite range", 100, kInf, 60},
        {"NaN minimum", kNaN, 100, 0.6},    {"infinite minimum", kInf, 100, 0.6},
        {"infinite scale", 100, 100, kInf},
    };
    for (const auto& c : none) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(stepTicks(c.lo, c.range, c.scale, 0).ticks.empty());
        if (c.range != 0) {
            EXPECT_TRUE(decadeTicks(c.lo, c.range, c.scale).empty());
        }
    }
    EXPECT_EQ(stepTicks(0, 1e300, 60 / 1e300, 0).ticks.size(), std::size_t(kMaxTicks));
    EXPECT_EQ(decadeTicks(0, 1e300, 100 / 1e300).size(), std::size_t(kMaxTicks));
}

TEST(DecadeTicks, FirstWholeDecadeAboveTheMinimumOnward) {
    struct {
        double range;
        std::vector<double> decades;
    } const cases[] = {
        {3.8, {-2, -1, 0, 1}},     // at 0.3, 1.3, 2.3, 3.3 times the scale
        {4.2, {-2, -1, 0, 1, 2}},  // the fifth at 4.3 times the scale, beyond the frame: not drawn
    };
    const double lo = -2.3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range);
        const double s = 100 / c.range;
        RecordingCanvas canvas;
        const std::vector<Tick> ticks = drawDecadeTicks(canvas, Axis::X, lo, c.range, s);
        expectNear(values(ticks), c.decades);
        std::vector<RecordingCanvas::Line> lines;
        for (const auto& l : canvas.lines()) {
            if (l.y1 == -1) {
                lines.push_back(l);
            }
        }
        const auto texts = canvas.texts();
        const std::size_t drawn = c.decades.size() == 5 ? 4 : c.decades.size();
        ASSERT_EQ(lines.size(), drawn);
        ASSERT_EQ(texts.size(), drawn);
        for (std::size_t i = 0; i < drawn; ++i) {
            const double at = (0.3 + static_cast<double>(i)) * s;
            EXPECT_NEAR(lines[i].x1, at, kTol);
            EXPECT_NEAR(lines[i].x2, at, kTol);
            EXPECT_EQ(lines[i].y1, -1);
            EXPECT_EQ(lines[i].y2, 1);
            EXPECT_NEAR(RecordingCanvas::xTickOf(texts[i]), at, kTol);
            EXPECT_TRUE(RecordingCanvas::isXTickLabel(texts[i]));
        }
        if (c.decades.size() == 5) {
            EXPECT_GT(ticks[4].position, kFrameWidth);
        }
    }
}

TEST(DecadeTicks, YAxisPlacesSegmentsAndLabels) {
    RecordingCanvas canvas;
    // Decades 1 and 2 at 25 and 75; the second lies beyond the frame's 60 units and is not drawn.
    drawDecadeTicks(canvas, Axis::Y, 0.5, 1.2, 50);
    std::vector<RecordingCanvas::Line> lines;
    std::vector<double> minor;
    for (const auto& l : canvas.lines()) {
        if (l.x1 == -1) {
            lines.push_back(l);
        } else {
            EXPECT_EQ(l.x1, 0);
            EXPECT_EQ(l.x2, 0.6);
            minor.push_back(l.y1);
        }
    }
    // 4 .. 9 of the first decade (log10 4 > 0.5), 20 .. 50 of the second (log10 50 < 1.7).
    std::vector<double> expected;
    for (const double m : {4, 5, 6, 7, 8, 9, 20, 30, 40, 50}) {
        expected.push_back(50 * (std::log10(m) - 0.5));
    }
    expectNear(minor, expected);
    const auto texts = canvas.texts();
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(lines[0].x1, -1);
    EXPECT_EQ(lines[0].x2, 1);
    EXPECT_NEAR(lines[0].y1, 25, kTol);
    EXPECT_TRUE(RecordingCanvas::isYTickLabel(texts[0]));
    EXPECT_NEAR(RecordingCanvas::yTickOf(texts[0]), 25, kTol);
}

// Minor ticks blur into a band over many decades: none beyond twelve; none for unusable input.
TEST(DecadeTicks, MinorTicksOnlyWhereTheyCanBeTold) {
    EXPECT_EQ(minorDecadePositions(0, 12, 100 / 12.0).size(), 12u * 8u);
    EXPECT_TRUE(minorDecadePositions(0, 12.5, 8).empty());
    EXPECT_TRUE(minorDecadePositions(0, 0, 8).empty());
    EXPECT_TRUE(minorDecadePositions(std::nan(""), 2, 8).empty());
    EXPECT_TRUE(minorDecadePositions(0, 2, std::numeric_limits<double>::infinity()).empty());
}

// The ticks a linear axis is drawn with: a finer 1-2-5 step where the step rule leaves fewer than
// three, the top multiple where it stops short, and otherwise the step rule's own ticks.
TEST(ReadableStepTicks, ThreeOrMoreLabelsAndTheTopOne) {
    const struct {
        const char* what;
        double lo;
        double range;
        int lowestExponent;
        StepBase base;
        int firstIndex;
        double step;
        std::vector<double> ticks;
    } cases[] = {
        {"1778 .. 1935 psia had the single label 1800: step 50",
         1778,
         157,
         0,
         StepBase::Whole,
         1,
         50,
         {1800, 1850, 1900}},
        {"2877 .. 3535 psia: step 100 as before, and the top label 3500",
         2877,
         658,
         0,
         StepBase::Whole,
         1,
         100,
         {2900, 3000, 3100, 3200, 3300, 3400, 3500}},
        {"2420 .. 2770 psia: three labels already, unchanged",
         2420,
         350,
         0,
         StepBase::Whole,
         1,
         100,
         {2500, 2600, 2700}},
        {"2012 .. 2987 psia: nine labels, the next multiple beyond the top",
         2012,
         975,
         0,
         StepBase::Whole,
         1,
         100,
         {2100, 2200, 2300, 2400, 2500, 2600, 2700, 2800, 2900}},
        {"half a psi inside one whole step: tenths, both ends",
         2900.2,
         0.5,
         0,
         StepBase::Whole,
         1,
         0.1,
         {2900.3, 2900.4, 2900.5, 2900.6, 2900.7}},
        {"9.5 .. 10.5 across a power of ten",
         9.5,
         1,
         0,
         StepBase::Real,
         1,
         0.2,
         {9.6, 9.8, 10, 10.2, 10.4}},
        {"dp/q 0.05 .. 0.3 across a tenth: step 0.05, the lower end left to the x axis",
         0.05,
         0.25,
         -3,
         StepBase::Real,
         1,
         0.05,
         {0.1, 0.15, 0.2, 0.25, 0.3}},
        {"times 0 .. 1.5 h with the origin ticked",
         0,
         1.5,
         0,
         StepBase::Real,
         0,
         0.5,
         {0, 0.5, 1, 1.5}},
        {"negative values -35 .. -15", -35, 20, 0, StepBase::Real, 1, 5, {-30, -25, -20, -15}},
        {"negative values -100 .. 0: ten labels, unchanged",
         -100,
         100,
         0,
         StepBase::Real,
         1,
         10,
         {-90, -80, -70, -60, -50, -40, -30, -20, -10, 0}},
        {"gas m(p) 1131.6 .. 1236.6 (1E6 psi^2/cp) had only 1200: step 20",
         1131.6,
         105,
         0,
         StepBase::Whole,
         1,
         20,
         {1140, 1160, 1180, 1200, 1220}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const double scale = 60 / c.range;
        const StepTicks t =
            readableStepTicks(c.lo, c.range, scale, c.lowestExponent, c.base, c.firstIndex);
        EXPECT_NEAR(t.step, c.step, 1e-12);
        const std::vector<double> got = values(t.ticks);
        ASSERT_EQ(got.size(), c.ticks.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            // The values are the decimal numbers the labels show, not near misses.
            EXPECT_EQ(numberText(got[i]), numberText(c.ticks[i])) << i;
            EXPECT_NEAR(t.ticks[i].position, scale * (got[i] - c.lo), 1e-9);
            EXPECT_GE(t.ticks[i].position, -1e-9);
            EXPECT_LE(t.ticks[i].position, 60 + 1e-9);
        }
        EXPECT_LE(got.size(), 10u);

        RecordingCanvas canvas;
        drawStepTicks(canvas, Axis::Y, c.lo, c.range, scale,
                      {c.lowestExponent, c.base, c.firstIndex, {}});
        EXPECT_EQ(canvas.texts().size(), c.ticks.size());
    }
}

TEST(DecadeTicks, LabelsAreTenToTheDecadeOrTheCallersText) {
    RecordingCanvas canvas;
    drawDecadeTicks(canvas, Axis::X, -2.3, 3.8, 25);
    std::vector<std::string> labels;
    for (const auto& t : canvas.texts()) {
        labels.push_back(t.text);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{" .01", " .1", " 1", " 10"}));

    RecordingCanvas own;
    drawDecadeTicks(own, Axis::X, -2.3, 3.8, 25, [](int n) { return std::to_string(n) + "n"; });
    labels.clear();
    for (const auto& t : own.texts()) {
        labels.push_back(t.text);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"-2n", "-1n", "0n", "1n"}));
}

TEST(StepTicks, DrawnLabelsAndPositions) {
    RecordingCanvas canvas;
    // 2420 .. 2770 psia: step 100, ticks 2500, 2600, 2700.
    const double s = 60 / 350.0;
    drawStepTicks(canvas, Axis::Y, 2420, 350, s, {.base = StepBase::Whole});
    const auto lines = canvas.lines();
    const auto texts = canvas.texts();
    ASSERT_EQ(texts.size(), 3u);
    ASSERT_EQ(lines.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const double at = s * (2500 + 100.0 * static_cast<double>(i) - 2420);
        EXPECT_EQ(lines[i].x1, -1);
        EXPECT_EQ(lines[i].x2, 1);
        EXPECT_NEAR(lines[i].y1, at, kTol);
        EXPECT_TRUE(RecordingCanvas::isYTickLabel(texts[i]));
        EXPECT_NEAR(RecordingCanvas::yTickOf(texts[i]), at, kTol);
    }
    EXPECT_EQ(texts[0].text, " 2500");
    EXPECT_EQ(texts[2].text, " 2700");

    RecordingCanvas x;
    drawStepTicks(x, Axis::X, 1, 1, 100, {.lowestExponent = -3});
    ASSERT_EQ(x.texts().size(), 10u);
    EXPECT_NEAR(RecordingCanvas::xTickOf(x.texts()[0]), 10, kTol);
    EXPECT_TRUE(RecordingCanvas::isXTickLabel(x.texts()[0]));
    EXPECT_EQ(x.texts()[0].text, " 1.1");
    EXPECT_EQ(x.texts()[9].text, " 2");
}

TEST(Frame, LeftAndBottomLinesOnlyAtWidthOne) {
    RecordingCanvas canvas;
    canvas.setDrawWidth(2);
    drawFrame(canvas);
    const auto lines = canvas.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].x1, 0);
    EXPECT_EQ(lines[0].y1, 0);
    EXPECT_EQ(lines[0].x2, 0);
    EXPECT_EQ(lines[0].y2, 60);
    EXPECT_EQ(lines[1].x2, 100);
    EXPECT_EQ(lines[1].y2, 0);
    for (const auto& l : lines) {
        EXPECT_EQ(l.width, 1);
    }
}

TEST(PlotSeries, MinimumOnTheAxisLineUnclippedAndNonFiniteSkipped) {
    RecordingCanvas canvas;
    const AxisTransform x{-1, 25, true};
    const AxisTransform y{2000, 0.2, false};
    const std::vector<double> xs = {-1, 0, 4, kNaN, std::log10(0.0)};
    const std::vector<double> ys = {2000, 2300, 2100, 2100, 2100, 9999};
    plotSeries(canvas, x, y, xs, ys, colours::kBlue);
    const auto points = canvas.points();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].x, 0);  // both values at their minimum: the origin
    EXPECT_EQ(points[0].y, 0);
    EXPECT_NEAR(points[1].x, 25, kTol);
    EXPECT_NEAR(points[1].y, 60, kTol);
    EXPECT_NEAR(points[2].x, 125, kTol);  // beyond the frame, drawn where it falls
    for (const auto& p : points) {
        EXPECT_EQ(p.colour, colours::kBlue);
        EXPECT_EQ(p.width, 2);
    }
    EXPECT_EQ(canvas.drawWidth(), 2);
}

TEST(AxisTransform, ClickBackToData) {
    struct {
        const char* what;
        AxisTransform axis;
        double coordinate;
        double data;
    } const cases[] = {
        {"linear", {2000, 0.2, false}, 30, 2150},
        {"decade", {-1, 25, true}, 50, 10},
        {"decade at the axis line", {-2.3, 25, true}, 0, std::pow(10.0, -2.3)},
        {"zero scale falls back to the minimum", {5, 0, false}, 30, 5},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.axis.toData(c.coordinate), c.data, 1e-9 * std::abs(c.data)) << c.what;
    }
}

TEST(AxisTransform, ZeroRangeAndNonPositiveDecadeValues) {
    const AxisTransform flat = fitAxis(3000, 3000, 60);
    EXPECT_EQ(flat.scale, 60);  // a range of one unit
    EXPECT_EQ(flat.toPlot(3000), 0);
    EXPECT_EQ(fitAxis(1, kNaN, 100).scale, 100);
    EXPECT_NEAR(fitAxis(1, 5, 100).scale, 25, kTol);
    EXPECT_EQ(axisScale(60, 1e-320), 60);  // 60 / 1e-320 overflows

    EXPECT_FALSE(decadeQuantity(0).has_value());
    EXPECT_FALSE(decadeQuantity(-2).has_value());
    EXPECT_FALSE(decadeQuantity(kInf).has_value());
    EXPECT_NEAR(*decadeQuantity(1000), 3, kTol);
}

TEST(Markers, SegmentAndTextInTheColourThenPenBlack) {
    RecordingCanvas canvas;
    const Rgb green{0, 250, 0};
    drawMarker(canvas, {.x = 40,
                        .yLow = 31,
                        .yHigh = 39,
                        .colour = green,
                        .text = "<-- Transient",
                        .textOffset = 14,
                        .textY = 45});
    const auto lines = canvas.lines();
    const auto texts = canvas.texts();
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(lines[0].x1, 40);
    EXPECT_EQ(lines[0].x2, 40);
    EXPECT_EQ(lines[0].y1, 31);
    EXPECT_EQ(lines[0].y2, 39);
    EXPECT_EQ(lines[0].colour, green);
    EXPECT_EQ(texts[0].x, 26);
    EXPECT_EQ(texts[0].y, 45);
    EXPECT_EQ(texts[0].colour, green);
    EXPECT_EQ(canvas.penColour(), colours::kBlack);
}

}  // namespace
