#pragma once

#include <optional>
#include <string_view>

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

namespace colours {
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kBlue{0, 0, 255};       // pressure change, semilog and Cartesian points
inline constexpr Rgb kRed{255, 0, 0};        // derivative points
inline constexpr Rgb kMagenta{255, 0, 255};  // linear and bilinear flow points
}  // namespace colours

enum class LineStyle { Solid, Dotted, Dashed };

enum class Axis { X, Y };

// How an axis maps its quantity q (a log10 value on a decade axis) to plot units:
// scale * (q - minimum), so the minimum lies on the axis line.
struct AxisTransform {
    double minimum = 0;
    double scale = 1;     // plot units per unit of the axis quantity
    bool decade = false;  // the quantity is log10 of the data value

    double toPlot(double quantity) const { return scale * (quantity - minimum); }
    // Back from a plot coordinate to the axis quantity; the minimum when the scale is unusable.
    double toQuantity(double coordinate) const;
    // Back to the data value: on a decade axis 10 to the quantity.
    double toData(double coordinate) const;
    friend bool operator==(const AxisTransform&, const AxisTransform&) = default;
};

// The part of the plot frame, in plot units, that a zoomed surface spreads over the whole frame.
struct FrameWindow {
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
    friend bool operator==(const FrameWindow&, const FrameWindow&) = default;
};

// Everything a plot may draw with. Coordinates are user units of the current scale; with a
// negative height y grows upwards. Text is written with its top-left corner at the text
// position.
class Canvas {
  public:
    virtual ~Canvas() = default;

    // Drops the stored picture, then the drawing.
    virtual void clear() = 0;
    virtual void setScale(double left, double top, double width, double height) = 0;

    virtual void line(double x1, double y1, double x2, double y2) = 0;  // in the pen colour
    virtual void line(double x1, double y1, double x2, double y2, Rgb colour) = 0;
    // A dot as large as the draw width.
    virtual void point(double x, double y, Rgb colour) = 0;

    virtual void setTextPosition(double x, double y) = 0;
    virtual double textX() const = 0;
    virtual double textY() const = 0;
    // Writes at the text position and leaves the position just after the text, on its line.
    virtual void text(std::string_view s) = 0;
    // Writes at the text position, then moves it to the scale's left edge one line lower.
    virtual void printLine(std::string_view s) = 0;
    // Writes a quarter turn anticlockwise (read upwards), the middle of the text at the text
    // position, which stays where it is.
    virtual void verticalText(std::string_view s) = 0;
    // Size of a text in user units (width along x, height as a positive number).
    virtual double textWidth(std::string_view s) const = 0;
    virtual double textHeight() const = 0;

    virtual void setPenColour(Rgb colour) = 0;
    virtual Rgb penColour() const = 0;
    virtual void setDrawWidth(int pixels) = 0;
    virtual int drawWidth() const = 0;
    virtual void setDrawStyle(LineStyle style) = 0;

    // Turns the current drawing into the stored picture, which a printout shows.
    virtual void keep() = 0;

    // What a surface that reads the pointer off, zooms and writes image notes needs to know of
    // the plot; a canvas without such a surface ignores it. The axis ticks declare each axis'
    // transform; a plot names the axis (the quantity and its unit, as the pointer reading shows
    // them) and its series (the legend of a saved image).
    virtual void describeAxis(Axis, const AxisTransform&) {}
    virtual void nameAxis(Axis, std::string_view /*name*/, std::string_view /*unit*/) {}
    virtual void addLegend(std::string_view /*name*/, Rgb /*colour*/) {}
    // The part of the frame a zoomed surface shows; none while it shows the whole frame. The data
    // drawn inside the frame are spread over it by the surface; the axes draw their ticks for it.
    virtual std::optional<FrameWindow> zoomWindow() const { return std::nullopt; }
    // While on, what is drawn belongs to the frame (axis lines, ticks and their labels) and is
    // not moved by a zoom.
    virtual void setFrameLayer(bool) {}
    // Whether the axes draw grid lines at their labelled ticks.
    virtual bool gridShown() const { return false; }
};

// A plot and the canvas it is drawn on. What a press or a result adds to a plot is drawn on its
// canvas and kept in the plot, so the two travel together.
template <class Plot>
struct OnCanvas {
    Canvas& canvas;
    Plot& plot;
};
