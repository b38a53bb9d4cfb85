#pragma once

#include <QImage>
#include <QPointF>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "plot/canvas.h"
#include "plot_qt/painter_canvas.h"

class QContextMenuEvent;
class QPainter;
class Services;

// A drawing surface addressed in user units. Everything is drawn on an image that the widget
// only blits, so the drawing survives being covered. The image has the widget's size (times its
// device pixel ratio); a resize reallocates it, keeps the old drawing at the top-left corner
// until the owner redraws, keeps the user scale and emits resized(). Until setScale() is called the
// user units are the widget's pixels.
//
// A plot whose ticks declared its axes can be read and zoomed: the pointer's coordinates in the
// plot's units show in a line at the bottom; a band dragged with the middle button (or Ctrl and
// the left one) or the wheel zooms, "Reset Zoom" in the context menu shows the whole plot again.
// A zoom only changes how the frame is shown: the plot is drawn in the units of the whole frame,
// and presses and moves are reported in them, so picks are the same zoomed or not.
class PlotSurface : public QWidget, public Canvas {
    Q_OBJECT

  public:
    explicit PlotSurface(QWidget* parent = nullptr);

    void clear() override;
    void setScale(double left, double top, double width, double height) override {
        canvas_.setScale(left, top, width, height);
    }

    void line(double x1, double y1, double x2, double y2) override;
    void line(double x1, double y1, double x2, double y2, Rgb colour) override;
    void point(double x, double y, Rgb colour) override;

    void setTextPosition(double x, double y) override { canvas_.setTextPosition(x, y); }
    double textX() const override { return canvas_.textX(); }
    double textY() const override { return canvas_.textY(); }
    void text(std::string_view s) override;
    void printLine(std::string_view s) override;
    void verticalText(std::string_view s) override;
    double textWidth(std::string_view s) const override;
    double textHeight() const override;

    void setPenColour(Rgb colour) override { canvas_.setPenColour(colour); }
    Rgb penColour() const override { return canvas_.penColour(); }
    void setDrawWidth(int pixels) override { canvas_.setDrawWidth(pixels); }
    int drawWidth() const override { return canvas_.drawWidth(); }
    void setDrawStyle(LineStyle style) override { canvas_.setDrawStyle(style); }
    LineStyle drawStyle() const { return canvas_.drawStyle(); }

    void keep() override;

    void describeAxis(Axis axis, const AxisTransform& t) override { canvas_.describeAxis(axis, t); }
    void nameAxis(Axis axis, std::string_view name, std::string_view unit) override {
        canvas_.nameAxis(axis, name, unit);
    }
    void addLegend(std::string_view name, Rgb colour) override { canvas_.addLegend(name, colour); }
    std::optional<FrameWindow> zoomWindow() const override { return canvas_.zoomWindow(); }
    void setFrameLayer(bool on) override { canvas_.setFrameLayer(on); }
    bool gridShown() const override { return canvas_.gridShown(); }

    // The current drawing, in device pixels (devicePixelRatio() of the image applies).
    const QImage& image() const;
    // The stored picture made by keep(); null when there is none.
    const QImage& picture() const { return picture_; }

    // Paints the drawing since the last clear() anew on the painter, in widget pixels (a page
    // or an SVG file at any resolution); false, painting nothing, when it was too long to keep.
    bool replay(QPainter& painter) const;
    // While set, painting the widget (QWidget::render for a page) replays the drawing instead
    // of copying the screen image.
    void setPaintingForPage(bool on) { paintingForPage_ = on; }

    // The context menu's "Save image as..." asks for the file through these (the registry
    // sets them for every surface of a screen); without them only "Copy image" is offered.
    void setServices(Services* services) { services_ = services; }
    // The drawing as an image at `ratio` times the screen's pixels, drawn anew.
    QImage renderedImage(double ratio) const;
    // Writes the drawing to a PNG or (by the name's extension) an SVG file; false on failure.
    bool saveImage(const QString& fileName) const;
    void copyImage() const;

    // User units to widget pixels (device independent) and back, with the current size.
    QPointF toPixel(double x, double y) const;
    QPointF toUser(QPointF pixel) const;
    // The drawing as recorded, the same a file or a page is painted from.
    const PainterCanvas& canvas() const;

    QSize sizeHint() const override { return {520, 320}; }

    // Zoom: the part of the plot frame shown (plot units of the whole frame), none for all of it.
    // A new zoom asks the owner to redraw (resized()); a zoom stays across a resize and a redraw
    // of the same axes and goes when the plot is drawn with other axes (another case).
    bool zoomable() const { return canvas_.zoomable(); }
    std::optional<FrameWindow> zoom() const { return canvas_.zoomWindow(); }
    void setZoom(std::optional<FrameWindow> window);
    void resetZoom() { setZoom(std::nullopt); }
    // The wheel's zoom: the view's extent times `factor` about the point under the pixel.
    void zoomAbout(QPointF pixel, double factor);
    // A band from one widget pixel to another; a band under a few pixels across zooms nothing.
    void zoomToBand(QPointF from, QPointF to);
    // The widget pixel where a point of the plot (units of the whole frame) shows, zoom included.
    QPointF pixelOf(double x, double y) const;

    // What the pointer at a widget pixel reads in the plot's units ("t = 1.25 h   dp = 84.1 psi");
    // empty outside the frame or on a plot without axes. readout() is the line shown.
    QString readoutAt(QPointF pixel) const;
    const QString& readout() const { return readout_; }

    // The grid of every plot, off at first and remembered between runs; a change redraws every
    // plot surface.
    static bool gridSetting();
    static void setGridSetting(bool on);

    // The notes a saved or copied image carries: the case title (the registry sets it for every
    // surface) and the result lines of the plot (set by the screen that shows them).
    void setCaseTitle(std::function<std::string()> title) { caseTitle_ = std::move(title); }
    // The count of the case's changes (the registry sets it): a zoom made at another count is
    // dropped at the next redraw, before anything is drawn in it.
    void setCaseChanges(std::function<std::uint64_t()> changes) {
        caseChanges_ = std::move(changes);
    }
    void setImageResults(std::function<std::vector<std::string>()> results) {
        imageResults_ = std::move(results);
    }
    ImageNotes imageNotes() const;

  signals:
    // Pointer positions in user units: presses of the left button, and moves without another
    // button held.
    void mouseDown(double x, double y);
    void mouseMoved(double x, double y);
    // The surface has a new size or zoom; its user scale is unchanged, so a redraw fills it again.
    void resized();
    // Each text written with text() or printLine(), so checks can read what a plot says.
    void textWritten(const QString& text);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    // Reallocates the image when the widget's size or pixel ratio changed (a hidden widget
    // gets no resize event until it is shown); true when it did.
    bool ensureImage() const;

    mutable PainterCanvas canvas_;
    mutable QImage image_;
    mutable QSize imageSize_;  // the widget size the image was made for
    // Widget pixels to plot units of the whole frame, as picks take them.
    QPointF toPlot(QPointF pixel) const;
    void showReadout(QPointF pixel);

    QImage picture_;
    bool paintingForPage_ = false;
    Services* services_ = nullptr;
    std::optional<QPointF> bandFrom_;  // a zoom band being dragged, widget pixels
    QPointF bandTo_;
    QString readout_;
    std::function<std::string()> caseTitle_;
    std::function<std::uint64_t()> caseChanges_;
    std::uint64_t zoomedAt_ = 0;  // the case's changes when the zoom was made
    std::function<std::vector<std::string>()> imageResults_;
};
