#pragma once

#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plot/canvas.h"

class QPainter;

// What a saved image carries besides the plot, so it stands alone: the case title above the plot,
// the plot's legend and its result lines below it.
struct ImageNotes {
    std::string title;
    std::vector<std::string> results;
};

// The user scale of a surface: what setScale() was given, or none (user units are pixels).
struct UserScale {
    bool scaled = false;
    double left = 0;
    double top = 0;
    double width = 1;
    double height = 1;
    friend bool operator==(const UserScale&, const UserScale&) = default;
};

// An axis of the plot as declared by its ticks, in the user scale it was drawn in (a plot of two
// panels draws each in a scale of its own), and named by the plot.
struct AxisReading {
    AxisTransform transform;
    UserScale scale;
    std::string name;
    std::string unit;
};

struct LegendEntry {
    std::string name;
    Rgb colour;
};

// The one drawing of every plot, on screen, in files and on paper: a Canvas that maps user units
// to pixels of a surface of a given size, snaps axis-parallel strokes to whole pixels, keeps text
// metrics for the surface's resolution and records each operation, so the drawing can be painted
// anew on any QPaintDevice. While a live image is set every operation is also painted on it at
// once (the screen's surface draws incrementally, the rubber band included). Qt Gui only; needs a
// QGuiApplication for its fonts.
class PainterCanvas : public Canvas {
  public:
    // The surface's size in pixels (device independent) and its resolution for text sizes.
    explicit PainterCanvas(QSize size = QSize(1, 1), double dotsPerInch = 96);

    void clear() override;
    void setScale(double left, double top, double width, double height) override;

    void line(double x1, double y1, double x2, double y2) override;
    void line(double x1, double y1, double x2, double y2, Rgb colour) override;
    void point(double x, double y, Rgb colour) override;

    void setTextPosition(double x, double y) override;
    double textX() const override { return textX_; }
    double textY() const override { return textY_; }
    void text(std::string_view s) override;
    void printLine(std::string_view s) override;
    void verticalText(std::string_view s) override;
    double textWidth(std::string_view s) const override;
    double textHeight() const override;

    void setPenColour(Rgb colour) override { pen_ = colour; }
    Rgb penColour() const override { return pen_; }
    void setDrawWidth(int pixels) override;
    int drawWidth() const override { return drawWidth_; }
    void setDrawStyle(LineStyle style) override { style_ = style; }
    LineStyle drawStyle() const { return style_; }

    // Nothing to do here: the owner of a live image keeps the picture.
    void keep() override {}

    void describeAxis(Axis axis, const AxisTransform& transform) override;
    void nameAxis(Axis axis, std::string_view name, std::string_view unit) override;
    void addLegend(std::string_view name, Rgb colour) override;
    std::optional<FrameWindow> zoomWindow() const override;
    void setFrameLayer(bool on) override { frameLayer_ = on; }
    bool gridShown() const override { return grid_; }
    void setGridShown(bool on) { grid_ = on; }

    // Both axes declared since the last clear(): the pointer can be read off.
    bool hasAxes() const { return declared_[0] && declared_[1]; }
    // Both declared in the scale now set as well, so that a zoom of the frame is one of both axes.
    bool zoomable() const;
    // The plot coordinates under a pixel along each axis, each in the scale of its axis, before
    // (view) and after undoing the zoom.
    QPointF viewAt(QPointF pixel) const;
    QPointF plotAt(QPointF pixel) const { return fromView(viewAt(pixel)); }
    const AxisReading& axisReading(Axis axis) const { return axes_[axis == Axis::X ? 0 : 1]; }
    const std::vector<LegendEntry>& legend() const { return legend_; }

    // The part of the frame to show, kept across clear() and a new size: it takes effect once the
    // next drawing declares an axis and is dropped when an axis is declared with another minimum
    // or scale than the drawing before had (other data). Nothing for the whole frame.
    void setZoom(std::optional<FrameWindow> window);
    std::optional<FrameWindow> wantedZoom() const { return zoom_; }
    // Called when a zoom in effect was dropped during a drawing, which is then partly zoomed.
    void setZoomDropped(std::function<void()> dropped) { zoomDropped_ = std::move(dropped); }
    // Plot units of the whole frame to those of the zoomed view and back (unchanged unzoomed).
    QPointF toView(double x, double y) const;
    QPointF fromView(QPointF view) const;

    // A new surface size keeps the user scale; until setScale() the user units are its pixels.
    void setSize(QSize size);
    QSize size() const { return size_; }
    void setDotsPerInch(double dotsPerInch);
    const QFont& font() const { return font_; }

    // Each operation is painted on this image as it is drawn (null: only recorded); `painted` is
    // called after each. The image must outlive its use here.
    void setLiveImage(QImage* image, std::function<void()> painted = {});
    // Called with every text written by text() or printLine(), drawn or not.
    void setTextListener(std::function<void(std::string_view)> listener) {
        textListener_ = std::move(listener);
    }

    QPointF toPixel(double x, double y) const;
    QPointF toUser(QPointF pixel) const;
    QPointF toUser(QPointF pixel, const UserScale& scale) const;
    UserScale userScale() const { return {scaled_, left_, top_, scaleW_, scaleH_}; }

    // Paints the drawing since the last clear() on a white ground, in surface pixels; false,
    // painting nothing, when it was too long to keep.
    bool paint(QPainter& painter) const;
    bool replayable() const { return replayable_; }
    // The drawing painted anew at `ratio` (clamped to 1..8) device pixels per surface pixel.
    QImage image(double ratio) const;
    // A PNG at `pngRatio` times the surface's pixels, or by the name's extension an SVG file;
    // false when the file could not be written or the drawing was too long to keep.
    bool save(const QString& fileName, double pngRatio = 2) const;

    // The same with the notes: the title above the plot, the legend and the results below.
    QSize notedSize(const ImageNotes& notes) const;
    bool paint(QPainter& painter, const ImageNotes& notes) const;
    QImage image(double ratio, const ImageNotes& notes) const;
    bool save(const QString& fileName, const ImageNotes& notes, double pngRatio = 2) const;

  private:
    using Operation = std::function<void(QPainter&)>;
    // Enough for every plot and a long rubber-band pick; beyond it only a live image holds it.
    static constexpr std::size_t kMaxOperations = 200000;

    void record(Operation op);
    void drawLine(double x1, double y1, double x2, double y2, Rgb colour);
    void drawText(std::string_view s);
    // The surface and a margin: anything beyond is not drawn.
    QRectF drawArea() const;
    double scaleWidth() const;
    double scaleHeight() const;
    double textAdvance(std::string_view s) const;
    // Whether what is drawn now is data a zoom spreads over the frame (not the frame's layer).
    bool zooming() const;
    struct TextPlace {
        QPointF pixel;
        std::optional<QRectF> clip;
    };
    TextPlace placeText() const;
    struct NotesLayout;
    NotesLayout layoutNotes(const ImageNotes& notes) const;

    QSize size_;
    double dotsPerInch_;
    QImage metricsDevice_;  // gives the font metrics the surface's resolution
    QFont font_;
    bool scaled_ = false;  // false: user units are pixels
    double left_ = 0;
    double top_ = 0;
    double scaleW_ = 1;
    double scaleH_ = 1;
    double textX_ = 0;
    double textY_ = 0;
    Rgb pen_ = colours::kBlack;
    int drawWidth_ = 1;
    LineStyle style_ = LineStyle::Solid;
    std::vector<Operation> operations_;
    bool replayable_ = true;
    QImage* live_ = nullptr;
    std::function<void()> painted_;
    std::function<void(std::string_view)> textListener_;

    std::array<AxisReading, 2> axes_;
    std::array<bool, 2> declared_{false, false};            // since the last clear()
    std::array<std::optional<AxisTransform>, 2> previous_;  // of the drawing before
    std::vector<LegendEntry> legend_;
    std::optional<FrameWindow> zoom_;
    std::function<void()> zoomDropped_;
    bool frameLayer_ = false;
    bool grid_ = false;
};
