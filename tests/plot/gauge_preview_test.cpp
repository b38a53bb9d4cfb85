#include "plot/gauge_preview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/recording_canvas.h"

namespace {

bool wrote(const RecordingCanvas& c, const std::string& text) {
    const auto texts = c.texts();
    return std::any_of(texts.begin(), texts.end(),
                       [&](const RecordingCanvas::Text& t) { return t.text == text; });
}

}  // namespace

// Time from 0 and pressure from its smallest value lie on the axis lines; the largest of each
// on the frame's far side.
TEST(GaugePreview, PlotsTheKeptPointsInTheFrame) {
    GaugePoints g;
    g.n = 3;
    g.t[1] = 0.5;
    g.p[1] = 2000;
    g.t[2] = 1;
    g.p[2] = 2100;
    g.t[3] = 2;
    g.p[3] = 2300;
    RecordingCanvas c;
    drawGaugePreview(c, g);
    const auto points = c.points();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_DOUBLE_EQ(points[0].x, 25);
    EXPECT_DOUBLE_EQ(points[0].y, 0);
    EXPECT_DOUBLE_EQ(points[1].y, 20);
    EXPECT_DOUBLE_EQ(points[2].x, 100);
    EXPECT_DOUBLE_EQ(points[2].y, 60);
    EXPECT_EQ(points[0].colour, colours::kBlue);
    EXPECT_TRUE(wrote(c, "Preview: 3 points"));
    EXPECT_TRUE(wrote(c, "Time, hrs."));
}

TEST(GaugePreview, NothingToPlotIsSaid) {
    RecordingCanvas empty;
    drawGaugePreview(empty, GaugePoints{});
    EXPECT_TRUE(empty.points().empty());
    EXPECT_TRUE(wrote(empty, kNoPreviewText));

    // One point, or equal values, still give a finite scale.
    GaugePoints one;
    one.n = 1;
    one.t[1] = 3;
    one.p[1] = 2500;
    RecordingCanvas c;
    drawGaugePreview(c, one);
    ASSERT_EQ(c.points().size(), 1u);
    EXPECT_TRUE(std::isfinite(c.points()[0].x) && std::isfinite(c.points()[0].y));
}
