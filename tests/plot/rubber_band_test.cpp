#include "plot/rubber_band.h"

#include <gtest/gtest.h>

#include <limits>
#include <variant>
#include <vector>

#include "plot/axes.h"
#include "support/recording_canvas.h"

namespace {

using Op = RecordingCanvas::Operation;

bool isLine(const Op& op, PlotPoint a, PlotPoint b, Rgb colour) {
    const auto* l = std::get_if<RecordingCanvas::Line>(&op);
    return l != nullptr && l->x1 == a.x && l->y1 == a.y && l->x2 == b.x && l->y2 == b.y &&
           l->colour == colour;
}

// A plot with two data points that a band from (10, 10) may cross.
struct BandFixture : ::testing::Test {
    RecordingCanvas canvas;
    RubberBand band;
    int replots = 0;
    const AxisTransform x{0, 1, false};
    const AxisTransform y{0, 1, false};
    const std::vector<double> xs{15, 25};
    const std::vector<double> ys{15, 20};

    void replot() {
        ++replots;
        plotSeries(canvas, x, y, xs, ys, colours::kBlue);
    }
    bool move(PlotPoint p) {
        return band.mouseMove(canvas, p, [this] { replot(); });
    }
};

TEST_F(BandFixture, FirstMoveDrawsOnlyTheBandThenThePoints) {
    EXPECT_FALSE(band.mouseDown(canvas, {10, 10}).has_value());
    EXPECT_EQ(band.phase(), 1);
    EXPECT_EQ(band.bandFlag(), 1);
    EXPECT_TRUE(canvas.operations().empty());

    ASSERT_TRUE(move({20, 20}));
    const auto& ops = canvas.operations();
    ASSERT_EQ(ops.size(), 3u);  // no white line: nothing was there to erase
    EXPECT_TRUE(isLine(ops[0], {10, 10}, {20, 20}, colours::kBlack));
    EXPECT_EQ(band.bandFlag(), 2);
    EXPECT_EQ(replots, 1);
}

TEST_F(BandFixture, LaterMoveErasesInWhiteDrawsInBlackAndReplotsOnly) {
    band.mouseDown(canvas, {10, 10});
    move({20, 20});
    canvas.forget();

    move({30, 25});
    const auto& ops = canvas.operations();
    ASSERT_EQ(ops.size(), 4u);
    EXPECT_TRUE(isLine(ops[0], {10, 10}, {20, 20}, colours::kWhite));
    EXPECT_TRUE(isLine(ops[1], {10, 10}, {30, 25}, colours::kBlack));
    // The points come back after the erasing line; nothing else (ticks, labels) is redrawn.
    const auto points = canvas.points();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<RecordingCanvas::Point>(ops[2]));
    EXPECT_EQ(points[0].x, 15);
    EXPECT_EQ(points[0].y, 15);
    EXPECT_EQ(points[0].colour, colours::kBlue);
    EXPECT_TRUE(canvas.texts().empty());
    EXPECT_EQ(band.second(), (PlotPoint{30, 25}));
}

TEST_F(BandFixture, SecondClickDrawsTheLineInThePenColourAndEndsThePick) {
    band.mouseDown(canvas, {10, 10});
    move({20, 20});
    canvas.forget();
    const Rgb pen{1, 2, 3};
    canvas.setPenColour(pen);

    const auto line = band.mouseDown(canvas, {40, 30});
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->first, (PlotPoint{10, 10}));
    EXPECT_EQ(line->second, (PlotPoint{40, 30}));
    EXPECT_EQ(band.phase(), 0);
    ASSERT_EQ(canvas.operations().size(), 1u);
    EXPECT_TRUE(isLine(canvas.operations()[0], {10, 10}, {40, 30}, pen));

    canvas.forget();
    EXPECT_FALSE(move({50, 50}));  // the band follows only between the two clicks
    EXPECT_TRUE(canvas.operations().empty());
    EXPECT_EQ(replots, 1);
}

TEST_F(BandFixture, FinalLineInAGivenColourLeavesThePen) {
    const Rgb purple{140, 0, 140};
    band.mouseDown(canvas, {0, 0});
    band.mouseDown(canvas, {5, 5}, purple);
    EXPECT_TRUE(isLine(canvas.operations().back(), {0, 0}, {5, 5}, purple));
    EXPECT_EQ(canvas.penColour(), colours::kBlack);
}

TEST_F(BandFixture, ANewPickStartsWithoutErasingTheLastBand) {
    band.mouseDown(canvas, {10, 10});
    move({20, 20});
    band.mouseDown(canvas, {20, 20});
    band.mouseDown(canvas, {50, 5});
    EXPECT_EQ(band.bandFlag(), 1);
    canvas.forget();
    move({60, 10});
    EXPECT_TRUE(isLine(canvas.operations()[0], {50, 5}, {60, 10}, colours::kBlack));
}

TEST(LineSlope, InDataUnits) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct {
        const char* what;
        PlotPoint a;
        PlotPoint b;
        double xScale;
        double yScale;
        std::optional<double> slope;
    } const cases[] = {
        // 4 log cycles across 100 units, 300 psi across 60: 30 units up over 50 across.
        {"semilog", {0, 0}, {50, 30}, 25, 0.2, 75},
        {"falling line", {10, 40}, {60, 20}, 10, 2, -2},
        {"flat line", {10, 40}, {60, 40}, 10, 2, 0},
        {"vertical line has no slope", {30, 10}, {30, 50}, 10, 2, std::nullopt},
        {"zero y scale", {0, 0}, {50, 30}, 25, 0, std::nullopt},
        {"infinite x scale", {0, 0}, {50, 30}, kInf, 1, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto m = lineSlope(c.a, c.b, c.xScale, c.yScale);
        ASSERT_EQ(m.has_value(), c.slope.has_value());
        if (m) {
            EXPECT_NEAR(*m, *c.slope, 1e-12);
        }
    }
}

}  // namespace
