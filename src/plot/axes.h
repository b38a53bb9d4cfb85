#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "plot/canvas.h"

// Axes shared by every plot. The data frame is (0, 0)-(100, 60) in user units with y upward;
// an axis maps its quantity q (a log10 value on a decade axis) to scale * (q - minimum), so
// the minimum lies on the axis line and no margin is added.

inline constexpr double kFrameWidth = 100;
inline constexpr double kFrameHeight = 60;

// No plot draws more ticks than this on one axis: a wild range must not hang the screen.
inline constexpr int kMaxTicks = 1000;

// Range of an axis from its extremes. A zero, negative or non-finite range becomes 1 (one
// unit, one decade), so equal values still give a finite scale and sit on the axis line.
double axisRange(double lo, double hi);
// Plot units per unit of quantity for an axis of the given length; a range that
// axisRange would replace is treated the same way.
double axisScale(double length, double range);
// Both in one: minimum lo, scale length / axisRange(lo, hi).
AxisTransform fitAxis(double lo, double hi, double length, bool decade = false);

// log10 of a value for a decade axis; no value for zero, negative or non-finite input, and
// such a value is left out of the plot.
std::optional<double> decadeQuantity(double value);

struct Tick {
    double value = 0;     // decade exponent n on a decade axis, the axis value on a step axis
    double position = 0;  // plot coordinate along the axis
};

// Decade ticks: for k = 1 .. floor(1 + range), n = floor(lo + k), at scale * (n - lo): the
// first whole decade strictly above lo onward; the last may lie beyond the frame, where it is not
// drawn. Nothing for
// a non-finite lo, range or scale or a negative range.
std::vector<Tick> decadeTicks(double lo, double range, double scale);

// Step 10^k for the first k = lowestExponent .. 4 with 1 < range / 10^k <= 10, else 10^4.
double tickStep(double range, int lowestExponent);
// Base step * floor(lo / step), as a real number.
double stepBase(double lo, double step);
// The same base as a whole number, for pressure axes. 64 bits hold any pressure (a 16-bit base
// would overflow above 32,767 psia); steps below 1 round down to the whole number below.
std::int64_t stepBaseWhole(double lo, double step);

enum class StepBase { Real, Whole };

struct StepTicks {
    double step = 0;
    double base = 0;
    std::vector<Tick> ticks;
};

// Ticks at base + step * j for j = firstIndex .. while j <= range / step, at
// scale * (value - lo). A range at or below 10^lowestExponent gets step 10^4 and so, for the
// ranges plots have, no ticks. Ratios are compared with a relative tolerance of 1e-9 so a
// range that is a whole number of steps reaches its last tick despite binary fractions.
// Nothing for a non-finite or non-positive range or a non-finite lo or scale.
StepTicks stepTicks(double lo, double range, double scale, int lowestExponent,
                    StepBase base = StepBase::Real, int firstIndex = 1);

// The ticks a linear axis is drawn with. Where stepTicks gives three or more ticks they stay, and
// a multiple of the step that fits at the top of the range is added when stepTicks stopped short
// of it. Fewer than three: the step goes down through 1-2-5 multiples of powers of ten (below
// stepTicks' step and the power of ten above the range) until at least three ticks fit; the
// ticks are then every multiple of the step in the range, its ends included (the lower end only
// with firstIndex 0, as stepTicks ticks the base). Each range ends where stepTicks' ticks end
// when no finer step fits.
StepTicks readableStepTicks(double lo, double range, double scale, int lowestExponent,
                            StepBase base = StepBase::Real, int firstIndex = 1);

// Minor decade ticks: the values log10(m) + d, m = 2 .. 9, of every decade d that lie within
// lo .. lo + range, at scale * (value - lo). Nothing for a range of more than kMaxMinorDecades
// decades, where they would blur into a band, or for unusable input.
inline constexpr int kMaxMinorDecades = 12;
std::vector<double> minorDecadePositions(double lo, double range, double scale);

// Label of decade n; the default writes the number text of 10^n.
using DecadeLabel = std::function<std::string(int n)>;
// Label of a step tick value; the default writes its number text.
using StepLabel = std::function<std::string(double value)>;

std::string decadeLabelText(int n);

// A value read off a plot at the pointer: four significant digits, fixed from 0.001 to below
// 10^7 ("0.02345", "1234", "2.5E-05" otherwise), trailing zeros dropped; empty for a non-finite
// value.
std::string readingText(double value);

// (0, 0)-(0, 60) and (0, 0)-(100, 0) at width 1; no top or right line.
void drawFrame(Canvas& canvas);

// x: segment (c, -1)-(c, 1), label centred under it; y: segment (-1, c)-(1, c), label ending
// left of it; unlabelled minor ticks at 2 .. 9 of each decade: x (c, 0)-(c, 0.6), y (0, c)-(0.6,
// c). Returns the (labelled) decade ticks drawn. The axis' transform is declared to the canvas;
// on a zoomed canvas the ticks are those of the part in view, and where fewer than two decades lie
// in it the values (or, with a label function, the quantity) get linear ticks, returning none.
// With the grid shown each labelled tick gets a light line across the frame.
std::vector<Tick> drawDecadeTicks(Canvas& canvas, Axis axis, double lo, double range, double scale,
                                  const DecadeLabel& label = {});

struct StepTickOptions {
    int lowestExponent = 0;
    StepBase base = StepBase::Real;
    int firstIndex = 1;  // 0 also ticks the base itself
    StepLabel label = {};
};

// As decade ticks, on the ticks of readableStepTicks, without minor ticks; zoomed, on steps fine
// enough for the part in view.
StepTicks drawStepTicks(Canvas& canvas, Axis axis, double lo, double range, double scale,
                        const StepTickOptions& options = {});

// A y-axis title read upwards, its middle at (x, middleY): by default beside the middle of the
// frame, left of the tick labels.
void drawYTitle(Canvas& canvas, std::string_view title, double x = -18,
                double middleY = kFrameHeight / 2);

// Draw width 2, then one point per pair at (x.toPlot(xs[i]), y.toPlot(ys[i])) in the colour,
// unclipped; xs and ys hold axis quantities (log10 values on decade axes) and pair up to the
// shorter of the two. Pairs whose coordinate is not finite are skipped. The width stays 2.
void plotSeries(Canvas& canvas, const AxisTransform& x, const AxisTransform& y,
                std::span<const double> xs, std::span<const double> ys, Rgb colour);
