#include "plot/framed_canvas.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "plot/markers.h"
#include "support/recording_canvas.h"

namespace {

using Line = RecordingCanvas::Line;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool inFrame(double x, double y) {
    return x >= 0 && x <= kFrameWidth && y >= 0 && y <= kFrameHeight;
}

// Everything drawn through the frame lies inside it: each line end, each point, each text's box.
void expectNothingOutside(const RecordingCanvas& c) {
    for (const Line& l : c.lines()) {
        EXPECT_TRUE(inFrame(l.x1, l.y1) && inFrame(l.x2, l.y2))
            << l.x1 << "," << l.y1 << " - " << l.x2 << "," << l.y2;
    }
    for (const auto& p : c.points()) {
        EXPECT_TRUE(inFrame(p.x, p.y)) << p.x << "," << p.y;
    }
    for (const auto& t : c.texts()) {
        const double right = t.x + c.textWidth(t.text);
        const double bottom = t.y - c.textHeight();
        EXPECT_TRUE(inFrame(t.x, t.y) && inFrame(right, bottom)) << t.text;
    }
}

}  // namespace

TEST(FramedCanvas, LinesAreCutAtTheFrameAndEndsInsideKept) {
    const struct {
        const char* what;
        double x1, y1, x2, y2;
        bool drawn;
        double cx1, cy1, cx2, cy2;
    } rows[] = {
        {"inside: unchanged", 10, 10, 90, 50, true, 10, 10, 90, 50},
        {"a unit-slope guide from below the frame", -20, -20, 30, 30, true, 0, 0, 30, 30},
        {"a marker from below to above", 40, -5, 40, 70, true, 40, 0, 40, 60},
        {"across both sides", -10, 30, 110, 30, true, 0, 30, 100, 30},
        {"left of the axis", -3, 10, -3, 50, false, 0, 0, 0, 0},
        {"above the frame", 10, 61, 90, 70, false, 0, 0, 0, 0},
        {"on the frame's edge", 0, 0, 0, 60, true, 0, 0, 0, 60},
        {"not finite", kNaN, 1, 2, 3, false, 0, 0, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        RecordingCanvas canvas;
        FramedCanvas framed(canvas);
        framed.line(row.x1, row.y1, row.x2, row.y2, colours::kRed);
        const auto lines = canvas.lines();
        ASSERT_EQ(lines.size(), row.drawn ? 1u : 0u);
        if (row.drawn) {
            EXPECT_NEAR(lines[0].x1, row.cx1, 1e-12);
            EXPECT_NEAR(lines[0].y1, row.cy1, 1e-12);
            EXPECT_NEAR(lines[0].x2, row.cx2, 1e-12);
            EXPECT_NEAR(lines[0].y2, row.cy2, 1e-12);
            EXPECT_EQ(lines[0].colour, colours::kRed);
        }
    }
}

// Marker notes are moved inward, not cut, wherever the marker asks them to go: left of the axis
// (over the pressure labels), past the right end, above the frame (over the title).
TEST(FramedCanvas, MarkersAndTheirNotesStayInsideTheFrame) {
    RecordingCanvas canvas;
    const Marker markers[] = {
        {.x = 2,
         .yLow = 50,
         .yHigh = 66,
         .colour = colours::kRed,
         .text = "<-- Transient",
         .textOffset = 14,
         .textY = 45},
        {.x = 98,
         .yLow = -4,
         .yHigh = 8,
         .colour = colours::kBlue,
         .text = "Storage -->",
         .textOffset = -2,
         .textY = 1},
        {.x = 50,
         .yLow = 53,
         .yHigh = 57,
         .colour = colours::kRed,
         .text = "end",
         .textOffset = 2,
         .textY = 61},
        {.x = -4,
         .yLow = 10,
         .yHigh = 20,
         .colour = colours::kRed,
         .text = "start",
         .textOffset = 0,
         .textY = 30},
    };
    for (const Marker& m : markers) {
        drawMarker(canvas, m);
    }
    expectNothingOutside(canvas);
    EXPECT_EQ(canvas.lines().size(), 3u) << "the marker left of the axis has no segment";
    ASSERT_EQ(canvas.texts().size(), 4u);
    EXPECT_EQ(canvas.texts()[0].x, 0);
    EXPECT_EQ(canvas.texts()[0].y, 45);
    EXPECT_EQ(canvas.texts()[1].x, kFrameWidth - canvas.textWidth("Storage -->"));
    EXPECT_EQ(canvas.texts()[1].y, canvas.textHeight());
    EXPECT_EQ(canvas.texts()[2].x, 48);
    EXPECT_EQ(canvas.texts()[2].y, kFrameHeight);
    EXPECT_EQ(canvas.penColour(), colours::kBlack);
}

TEST(FramedCanvas, PointsOutsideAreLeftOut) {
    RecordingCanvas canvas;
    FramedCanvas framed(canvas);
    framed.point(50, 30, colours::kBlue);
    framed.point(-1, 30, colours::kBlue);
    framed.point(50, 60.5, colours::kBlue);
    framed.point(kNaN, 30, colours::kBlue);
    ASSERT_EQ(canvas.points().size(), 1u);
    expectNothingOutside(canvas);
}
