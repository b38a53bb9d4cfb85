#pragma once

#include <functional>
#include <optional>

#include "plot/canvas.h"

struct PlotPoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const PlotPoint&, const PlotPoint&) = default;
};

// Slope of the line a-b in data units: ((b.y - a.y) / (b.x - a.x)) * (xScale / yScale). No
// slope for a vertical line (b.x == a.x), a zero or unusable scale, or a non-finite result.
std::optional<double> lineSlope(PlotPoint a, PlotPoint b, double xScale, double yScale);

// Straight-line picking: the first click fixes one end, mouse moves draw a band to the pointer,
// the second click fixes the other end. The band is erased by drawing it again in white, which
// can wipe data points, so every band move re-plots the data through a callback.
class RubberBand {
  public:
    int phase() const { return phase_; }        // 0 waiting for the first end, 1 for the second
    int bandFlag() const { return bandFlag_; }  // 1 nothing drawn yet, 2 a band is on the surface
    PlotPoint first() const { return first_; }
    PlotPoint second() const { return second_; }

    // Phase 0: fixes the first end and returns nothing. Phase 1: fixes the second end, draws the
    // line between the ends in the pen colour (or in lineColour when given, pen unchanged) and
    // returns both ends.
    struct Line {
        PlotPoint first;
        PlotPoint second;
    };
    std::optional<Line> mouseDown(Canvas& canvas, PlotPoint pointer,
                                  std::optional<Rgb> lineColour = std::nullopt);

    // Phase 1 only: erases the previous band in white (band flag 2), draws the band to the
    // pointer in black and calls replot. Returns whether it drew.
    bool mouseMove(Canvas& canvas, PlotPoint pointer, const std::function<void()>& replot);

    // Back to waiting for a first end, as after a redraw of the plot.
    void reset();

  private:
    int phase_ = 0;
    int bandFlag_ = 1;
    PlotPoint first_;
    PlotPoint second_;
};
