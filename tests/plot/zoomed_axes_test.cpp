// The axes of a zoomed plot and the pointer's reading: what a surface that zooms asks of the
// plot's ticks, on recorded operations.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "plot/axes.h"
#include "support/recording_canvas.h"

namespace {

// A recording canvas that shows a part of the frame, draws a grid when asked and keeps what the
// ticks declared.
class ZoomedCanvas : public RecordingCanvas {
  public:
    std::optional<FrameWindow> window;
    bool grid = false;
    std::vector<std::pair<Axis, AxisTransform>> declared;

    std::optional<FrameWindow> zoomWindow() const override { return window; }
    bool gridShown() const override { return grid; }
    void describeAxis(Axis axis, const AxisTransform& t) override { declared.push_back({axis, t}); }
};

struct Label {
    double value;          // the number the label writes
    double position;       // its tick along the axis, plot units
    bool movedIn = false;  // at the far end, moved inward to end at the frame
};

std::vector<Label> xLabels(const ZoomedCanvas& c) {
    std::vector<Label> out;
    for (const auto& t : c.texts()) {
        if (RecordingCanvas::isXTickLabel(t)) {
            const double end =
                t.x + RecordingCanvas::kCharWidth * static_cast<double>(t.text.size());
            out.push_back({std::stod(t.text), RecordingCanvas::xTickOf(t),
                           std::abs(end - kFrameWidth) < 1e-9});
        }
    }
    return out;
}

std::vector<Label> yLabels(const ZoomedCanvas& c) {
    std::vector<Label> out;
    for (const auto& t : c.texts()) {
        if (RecordingCanvas::isYTickLabel(t)) {
            out.push_back({std::stod(t.text), RecordingCanvas::yTickOf(t), false});
        }
    }
    return out;
}

// Each label is where its value lies on the zoomed axis, inside the frame, and there are enough
// of them to read the part in view.
TEST(ZoomedAxes, LabelsOfThePartInViewAtTheirValues) {
    struct Row {
        const char* what;
        bool decade;
        bool customLabel;  // the quantity itself is written (log values, superposition sums)
        double lo, range;
        FrameWindow window;
        std::size_t atLeast;
        bool decadeLabels;  // powers of ten only
    } rows[] = {
        {"a tenth of a pressure axis: steps of a psi or two",
         false,
         false,
         1778,
         157,
         {0, 0, 100, 6},
         3,
         false},
        {"a sliver of a time axis, fractions of an hour",
         false,
         false,
         0,
         240,
         {50, 0, 50.5, 60},
         3,
         false},
        {"half a decade of a log axis: its values on linear steps",
         true,
         false,
         -2,
         5,
         {40, 0, 50, 60},
         3,
         false},
        {"three decades in view: decade labels", true, false, -2, 5, {0, 0, 60, 60}, 3, true},
        {"log values written as such, zoomed below a cycle",
         true,
         true,
         -1,
         5,
         {20, 0, 30, 60},
         3,
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ZoomedCanvas c;
        c.window = row.window;
        const Axis axis = row.window.y1 - row.window.y0 < 60 ? Axis::Y : Axis::X;
        const double length = axis == Axis::X ? kFrameWidth : kFrameHeight;
        const double scale = length / row.range;
        if (row.decade) {
            drawDecadeTicks(c, axis, row.lo, row.range, scale,
                            row.customLabel ? DecadeLabel([](int n) { return std::to_string(n); })
                                            : DecadeLabel());
        } else {
            drawStepTicks(c, axis, row.lo, row.range, scale, {0, StepBase::Whole, 1, {}});
        }
        ASSERT_EQ(c.declared.size(), 1u);
        EXPECT_EQ(c.declared[0].second, (AxisTransform{row.lo, scale, row.decade}));
        const std::vector<Label> labels = axis == Axis::X ? xLabels(c) : yLabels(c);
        EXPECT_GE(labels.size(), row.atLeast);
        EXPECT_LE(labels.size(), 12u);
        const double c0 = axis == Axis::X ? row.window.x0 : row.window.y0;
        const double c1 = axis == Axis::X ? row.window.x1 : row.window.y1;
        for (const Label& l : labels) {
            // Back through the zoom: the label's plot coordinate on the whole frame.
            const double whole = c0 + l.position * (c1 - c0) / length;
            const double q = row.decade && !row.customLabel ? std::log10(l.value) : l.value;
            if (!l.movedIn) {
                EXPECT_NEAR(whole, scale * (q - row.lo), 1e-6 * length) << l.value;
            }
            EXPECT_GE(l.position, -1e-9);
            EXPECT_LE(l.position, length + 1e-9);
            if (row.decadeLabels) {
                EXPECT_NEAR(std::log10(l.value), std::round(std::log10(l.value)), 1e-12);
            }
        }
    }
}

// With the grid on, each labelled tick gets a light line across the frame; off, none.
TEST(ZoomedAxes, GridLinesAtTheLabelledTicks) {
    for (const bool grid : {false, true}) {
        ZoomedCanvas c;
        c.grid = grid;
        drawStepTicks(c, Axis::X, 0, 40, 100.0 / 40, {0, StepBase::Real, 0, {}});
        drawDecadeTicks(c, Axis::Y, 1, 3, 20);
        std::vector<RecordingCanvas::Line> across;
        for (const auto& l : c.lines()) {
            if (l.colour == Rgb{215, 215, 215}) {
                across.push_back(l);
            }
        }
        if (!grid) {
            EXPECT_TRUE(across.empty());
            continue;
        }
        // x: 10 .. 40 (the tick at the axis itself needs none); y: decades 2, 3, 4.
        ASSERT_EQ(across.size(), 7u);
        for (const auto& l : across) {
            const bool vertical = l.x1 == l.x2;
            EXPECT_EQ(vertical ? l.y2 - l.y1 : l.x2 - l.x1, vertical ? kFrameHeight : kFrameWidth);
        }
    }
}

TEST(ReadingText, FourDigitsFixedOrWithAnExponent) {
    const struct {
        double value;
        const char* text;
    } rows[] = {
        {0, "0"},
        {1, "1"},
        {100.00000000001, "100"},
        {0.31622776, "0.3162"},
        {3412.567, "3413"},
        {12.5, "12.5"},
        {-0.02345, "-0.02345"},
        {1234567, "1234567"},
        {2.5e-5, "2.5E-05"},
        {-1.23456e12, "-1.235E12"},
        {1e-300, "1E-300"},
        {-0.0000001, "-1E-07"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(readingText(row.value), row.text) << row.value;
    }
    EXPECT_EQ(readingText(std::numeric_limits<double>::quiet_NaN()), "");
    EXPECT_EQ(readingText(std::numeric_limits<double>::infinity()), "");
}

}  // namespace
