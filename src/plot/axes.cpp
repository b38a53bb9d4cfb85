#include "plot/axes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "case/numbers.h"

namespace {

// Binary fractions make a range of exactly three steps of 0.1 come out as 2.9999999999999996
// steps; ratios are compared with this much slack.
constexpr double kRatioTolerance = 1e-9;

bool usableScale(double scale) {
    return std::isfinite(scale) && scale != 0;
}

void writeAt(Canvas& canvas, double x, double y, const std::string& s) {
    canvas.setTextPosition(x, y);
    canvas.text(s);
}

// Where a tick label goes, so that it sits at its tick at any surface size: the label's size is
// in pixels while the plot's units grow with the window, so a fixed offset in plot units would
// drift off the tick on a large window. X labels are centred under the tick (the leading blank
// of a number text not counted); y labels end just left of the tick, centred on it.
struct LabelPlace {
    double x;
    double y;
};

LabelPlace xLabelPlace(const Canvas& canvas, double c, const std::string& s) {
    const std::size_t first = s.find_first_not_of(' ');
    const double lead = first == std::string::npos ? 0 : canvas.textWidth(s.substr(0, first));
    const double shown = canvas.textWidth(s) - lead;
    return {c - lead - shown / 2, -1 - canvas.textHeight() / 4};
}

LabelPlace yLabelPlace(const Canvas& canvas, double c, const std::string& s) {
    const double gap = canvas.textWidth(" ") / 2;
    return {-1 - gap - canvas.textWidth(s), c + canvas.textHeight() / 2};
}

// The grid's lines: light enough that the data stay in front.
constexpr Rgb kGridColour{215, 215, 215};

// Frame and ticks belong to the frame's layer, which a zoom leaves where it is.
class FrameLayer {
  public:
    explicit FrameLayer(Canvas& canvas) : canvas_(canvas) { canvas_.setFrameLayer(true); }
    ~FrameLayer() { canvas_.setFrameLayer(false); }
    FrameLayer(const FrameLayer&) = delete;
    FrameLayer& operator=(const FrameLayer&) = delete;

  private:
    Canvas& canvas_;
};

double axisLength(Axis axis) {
    return axis == Axis::X ? kFrameWidth : kFrameHeight;
}

// A tick beyond the frame is not drawn; the label of one at the far end of an axis is moved
// inward so that it ends at the frame's right edge or top rather than running off the surface.
template <typename Label>
void drawTicks(Canvas& canvas, Axis axis, const std::vector<Tick>& ticks, const Label& label) {
    const double length = axisLength(axis);
    const bool grid = canvas.gridShown();
    for (const Tick& t : ticks) {
        const double c = t.position;
        if (!(c <= length * (1 + kRatioTolerance)) || !(c >= -length * kRatioTolerance)) {
            continue;
        }
        const std::string text = label(t.value);
        if (grid && c > length * 1e-3) {
            const Rgb pen = canvas.penColour();
            if (axis == Axis::X) {
                canvas.line(c, 0, c, kFrameHeight, kGridColour);
            } else {
                canvas.line(0, c, kFrameWidth, c, kGridColour);
            }
            canvas.setPenColour(pen);
        }
        if (axis == Axis::X) {
            canvas.line(c, -1, c, 1);
            LabelPlace at = xLabelPlace(canvas, c, text);
            at.x = std::min(at.x, kFrameWidth - canvas.textWidth(text));
            writeAt(canvas, at.x, at.y, text);
        } else {
            canvas.line(-1, c, 1, c);
            LabelPlace at = yLabelPlace(canvas, c, text);
            at.y = std::min(at.y, kFrameHeight);
            writeAt(canvas, at.x, at.y, text);
        }
    }
}

// The axis as a zoomed surface shows it: the part of the frame in the window spread over the
// whole length. False when the surface is not zoomed or the scale is unusable.
bool zoomedAxis(const Canvas& canvas, Axis axis, double& lo, double& range, double& scale) {
    const std::optional<FrameWindow> w = canvas.zoomWindow();
    if (!w || !usableScale(scale) || !std::isfinite(lo)) {
        return false;
    }
    const double c0 = axis == Axis::X ? w->x0 : w->y0;
    const double c1 = axis == Axis::X ? w->x1 : w->y1;
    if (!(c1 > c0)) {
        return false;
    }
    const double newLo = lo + c0 / scale;
    const double newRange = (c1 - c0) / scale;
    const double newScale = scale * axisLength(axis) / (c1 - c0);
    if (!std::isfinite(newLo) || !std::isfinite(newRange) || !usableScale(newScale) ||
        newRange <= 0) {
        return false;
    }
    lo = newLo;
    range = newRange;
    scale = newScale;
    return true;
}

// A lowest step exponent fine enough for a zoomed range.
int zoomedLowestExponent(int lowestExponent, double range) {
    const double e = std::floor(std::log10(range)) - 1;
    if (!std::isfinite(e)) {
        return lowestExponent;
    }
    return std::min(lowestExponent, static_cast<int>(std::max(e, -300.0)));
}

}  // namespace

double AxisTransform::toQuantity(double coordinate) const {
    if (!usableScale(scale)) {
        return minimum;
    }
    return minimum + coordinate / scale;
}

double AxisTransform::toData(double coordinate) const {
    const double q = toQuantity(coordinate);
    return decade ? std::pow(10.0, q) : q;
}

double axisRange(double lo, double hi) {
    const double r = hi - lo;
    return (std::isfinite(r) && r > 0) ? r : 1.0;
}

double axisScale(double length, double range) {
    const double r = (std::isfinite(range) && range > 0) ? range : 1.0;
    const double s = length / r;
    return usableScale(s) ? s : length;
}

AxisTransform fitAxis(double lo, double hi, double length, bool decade) {
    return AxisTransform{std::isfinite(lo) ? lo : 0.0, axisScale(length, axisRange(lo, hi)),
                         decade};
}

std::optional<double> decadeQuantity(double value) {
    if (!std::isfinite(value) || value <= 0) {
        return std::nullopt;
    }
    return std::log10(value);
}

std::vector<Tick> decadeTicks(double lo, double range, double scale) {
    std::vector<Tick> ticks;
    if (!std::isfinite(lo) || !std::isfinite(range) || range < 0 || !std::isfinite(scale)) {
        return ticks;
    }
    const double count = std::min(std::floor(1 + range), static_cast<double>(kMaxTicks));
    for (int k = 1; k <= count; ++k) {
        const double n = std::floor(lo + k);
        ticks.push_back({n, scale * (n - lo)});
    }
    return ticks;
}

double tickStep(double range, int lowestExponent) {
    for (int k = lowestExponent; k <= 4; ++k) {
        const double step = std::pow(10.0, k);
        const double ratio = range / step;
        if (ratio > 1 + kRatioTolerance && ratio <= 10 * (1 + kRatioTolerance)) {
            return step;
        }
    }
    return 1e4;
}

double stepBase(double lo, double step) {
    return step * std::floor(lo / step);
}

std::int64_t stepBaseWhole(double lo, double step) {
    const double b = std::floor(stepBase(lo, step));
    if (!std::isfinite(b)) {
        return 0;
    }
    // 2^63 is exactly representable; anything at or beyond it is out of reach of any pressure.
    constexpr double kLimit = 9223372036854775808.0;
    if (b >= kLimit) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (b < -kLimit) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(b);
}

StepTicks stepTicks(double lo, double range, double scale, int lowestExponent, StepBase base,
                    int firstIndex) {
    StepTicks result;
    result.step = tickStep(range, lowestExponent);
    if (!std::isfinite(lo) || !std::isfinite(range) || range <= 0 || !std::isfinite(scale)) {
        return result;
    }
    result.base = base == StepBase::Whole ? static_cast<double>(stepBaseWhole(lo, result.step))
                                          : stepBase(lo, result.step);
    const double last = std::floor(range / result.step * (1 + kRatioTolerance));
    const int first = std::max(firstIndex, 0);
    const int end = static_cast<int>(std::min(last, static_cast<double>(first + kMaxTicks - 1)));
    for (int j = first; j <= end; ++j) {
        const double value = result.base + result.step * j;
        result.ticks.push_back({value, scale * (value - lo)});
    }
    return result;
}

namespace {

// A step m * 10^e (m = 1, 2 or 5) and its multiples k * step, computed so that a multiple of a
// fractional step is the decimal number it reads as (0.3, not 0.30000000000000004).
struct OneTwoFive {
    int mantissa;
    int exponent;
    double step() const { return mantissa * std::pow(10.0, exponent); }
    double multiple(double k) const {
        return exponent >= 0 ? k * mantissa * std::pow(10.0, exponent)
                             : k * mantissa / std::pow(10.0, -exponent);
    }
};

// The multiples of the step within lo .. lo + range; from the first above lo, or from lo itself
// when it is one and withLow.
std::vector<Tick> multiplesIn(OneTwoFive s, double lo, double range, double scale, bool withLow) {
    std::vector<Tick> ticks;
    const double step = s.step();
    const double slack = range * kRatioTolerance;
    double k = std::ceil((lo - slack) / step);
    if (!withLow && s.multiple(k) <= lo + slack) {
        k += 1;
    }
    for (int i = 0; i < kMaxTicks; ++i, k += 1) {
        const double value = s.multiple(k);
        if (value > lo + range + slack) {
            break;
        }
        ticks.push_back({value, scale * (value - lo)});
    }
    return ticks;
}

}  // namespace

StepTicks readableStepTicks(double lo, double range, double scale, int lowestExponent,
                            StepBase base, int firstIndex) {
    StepTicks result = stepTicks(lo, range, scale, lowestExponent, base, firstIndex);
    if (!std::isfinite(lo) || !std::isfinite(range) || range <= 0 || !std::isfinite(scale)) {
        return result;
    }
    if (result.ticks.size() >= 3) {
        // Stopped short of the top: the next multiple of the step may still lie in the range.
        const double next = result.ticks.back().value + result.step;
        if (next <= lo + range * (1 + kRatioTolerance) && result.ticks.size() < kMaxTicks) {
            result.ticks.push_back({next, scale * (next - lo)});
        }
        return result;
    }
    // The power of ten at or above the range, then down through 5, 2, 1 times the next lower.
    const int top = static_cast<int>(std::ceil(std::log10(range)));
    for (int e = top; e >= top - 3; --e) {
        for (const int m : {1, 5, 2}) {
            const OneTwoFive s{m, m == 1 ? e : e - 1};
            const double step = s.step();
            // Not finer than the numbers of the axis can tell apart.
            if (!(step < result.step) || step <= std::abs(lo) * 1e-12 || step <= 0) {
                continue;
            }
            std::vector<Tick> ticks = multiplesIn(s, lo, range, scale, firstIndex <= 0);
            if (ticks.size() >= 3) {
                result.step = step;
                result.base = ticks.front().value;
                result.ticks = std::move(ticks);
                return result;
            }
        }
    }
    return result;
}

std::vector<double> minorDecadePositions(double lo, double range, double scale) {
    std::vector<double> positions;
    if (!std::isfinite(lo) || !std::isfinite(range) || range <= 0 || range > kMaxMinorDecades ||
        !std::isfinite(scale) || std::abs(lo) > 400) {
        return positions;
    }
    const double slack = range * kRatioTolerance;
    for (double d = std::floor(lo); d <= lo + range; d += 1) {
        for (int m = 2; m <= 9; ++m) {
            const double q = d + std::log10(static_cast<double>(m));
            if (q >= lo - slack && q <= lo + range + slack) {
                positions.push_back(scale * (q - lo));
            }
        }
    }
    return positions;
}

std::string decadeLabelText(int n) {
    const double v = std::pow(10.0, n);
    if (!std::isfinite(v) || v == 0) {
        return {};
    }
    return numberText(v);
}

std::string readingText(double value) {
    if (!std::isfinite(value)) {
        return {};
    }
    constexpr int kDigits = 4;
    char buffer[64];
    const double a = std::abs(value);
    if (a == 0 || (a >= 1e-3 && a < 1e7)) {
        const int magnitude = a == 0 ? 0 : static_cast<int>(std::floor(std::log10(a)));
        const int decimals = std::max(0, kDigits - 1 - magnitude);
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value,
                                       std::chars_format::fixed, decimals);
        std::string s(buffer, end.ptr);
        if (s.find('.') != std::string::npos) {
            s.erase(s.find_last_not_of('0') + 1);
            if (s.back() == '.') {
                s.pop_back();
            }
        }
        return s == "-0" ? "0" : s;
    }
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value,
                                   std::chars_format::scientific, kDigits - 1);
    std::string s(buffer, end.ptr);
    const std::size_t e = s.find('e');
    std::string mantissa = s.substr(0, e);
    if (mantissa.find('.') != std::string::npos) {
        mantissa.erase(mantissa.find_last_not_of('0') + 1);
        if (mantissa.back() == '.') {
            mantissa.pop_back();
        }
    }
    int exponent = 0;
    std::from_chars(s.data() + e + 1 + (s[e + 1] == '+' ? 1 : 0), s.data() + s.size(), exponent);
    const int shown = std::abs(exponent);
    mantissa += exponent < 0 ? "E-" : "E";
    if (shown < 10) {
        mantissa += '0';
    }
    char exp[16];
    const auto expEnd = std::to_chars(exp, exp + sizeof exp, shown);
    mantissa.append(exp, expEnd.ptr);
    return mantissa;
}

void drawFrame(Canvas& canvas) {
    const FrameLayer layer(canvas);
    canvas.setDrawWidth(1);
    canvas.line(0, 0, 0, kFrameHeight);
    canvas.line(0, 0, kFrameWidth, 0);
}

std::vector<Tick> drawDecadeTicks(Canvas& canvas, Axis axis, double lo, double range, double scale,
                                  const DecadeLabel& label) {
    canvas.describeAxis(axis, AxisTransform{lo, scale, true});
    const FrameLayer layer(canvas);
    const double length = axisLength(axis);
    if (zoomedAxis(canvas, axis, lo, range, scale)) {
        // Less than a decade or two in view: the values get ticks of their own, as on a linear
        // axis (the quantity itself where the labels write it), at their places on the log axis.
        const std::vector<Tick> decades = decadeTicks(lo, range, scale);
        const auto inside = std::count_if(decades.begin(), decades.end(), [&](const Tick& t) {
            return t.position <= length * (1 + kRatioTolerance);
        });
        if (inside < 2) {
            const bool logValues = !label;
            const double vLo = logValues ? std::pow(10.0, lo) : lo;
            const double vHi = logValues ? std::pow(10.0, lo + range) : lo + range;
            if (std::isfinite(vLo) && std::isfinite(vHi) && vHi > vLo && (!logValues || vLo > 0)) {
                const double vRange = vHi - vLo;
                StepTicks values = readableStepTicks(
                    vLo, vRange, 1, zoomedLowestExponent(0, vRange), StepBase::Real, 1);
                std::vector<Tick> ticks;
                for (const Tick& t : values.ticks) {
                    const double q = logValues ? std::log10(t.value) : t.value;
                    ticks.push_back({t.value, scale * (q - lo)});
                }
                drawTicks(canvas, axis, ticks, [](double v) { return numberText(v); });
                return {};
            }
        }
    }
    for (const double c : minorDecadePositions(lo, range, scale)) {
        if (c > length * (1 + kRatioTolerance)) {
            break;
        }
        if (axis == Axis::X) {
            canvas.line(c, 0, c, 0.6);
        } else {
            canvas.line(0, c, 0.6, c);
        }
    }
    std::vector<Tick> ticks = decadeTicks(lo, range, scale);
    drawTicks(canvas, axis, ticks, [&](double n) {
        // Decades of doubles lie within +-400; beyond that there is nothing to write.
        if (std::abs(n) > 400) {
            return std::string{};
        }
        const int exponent = static_cast<int>(n);
        return label ? label(exponent) : decadeLabelText(exponent);
    });
    return ticks;
}

StepTicks drawStepTicks(Canvas& canvas, Axis axis, double lo, double range, double scale,
                        const StepTickOptions& options) {
    canvas.describeAxis(axis, AxisTransform{lo, scale, false});
    const FrameLayer layer(canvas);
    StepTicks ticks;
    if (zoomedAxis(canvas, axis, lo, range, scale)) {
        // A part of the axis: steps as fine as it needs, on multiples of the step.
        ticks =
            readableStepTicks(lo, range, scale, zoomedLowestExponent(options.lowestExponent, range),
                              StepBase::Real, 1);
    } else {
        ticks = readableStepTicks(lo, range, scale, options.lowestExponent, options.base,
                                  options.firstIndex);
    }
    drawTicks(canvas, axis, ticks.ticks, [&](double value) {
        return options.label ? options.label(value) : numberText(value);
    });
    return ticks;
}

void drawYTitle(Canvas& canvas, std::string_view title, double x, double middleY) {
    canvas.setTextPosition(x, middleY);
    canvas.verticalText(title);
}

void plotSeries(Canvas& canvas, const AxisTransform& x, const AxisTransform& y,
                std::span<const double> xs, std::span<const double> ys, Rgb colour) {
    canvas.setDrawWidth(2);
    const std::size_t n = std::min(xs.size(), ys.size());
    for (std::size_t i = 0; i < n; ++i) {
        const double px = x.toPlot(xs[i]);
        const double py = y.toPlot(ys[i]);
        if (std::isfinite(px) && std::isfinite(py)) {
            canvas.point(px, py, colour);
        }
    }
}
