#pragma once

#include <QImage>
#include <QPointF>
#include <QWidget>
#include <functional>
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

  signals:
    // Pointer positions in user units: presses of the left button, and moves without another
    // button held.
    void mouseDown(double x, double y);
    void mouseMoved(double x, double y);
    // The surface has a new size; its user scale is unchanged, so a redraw fills it again.
    void resized();
    // Each text written with text() or printLine(), so checks can read what a plot says.
    void textWritten(const QString& text);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    // Reallocates the image when the widget's size or pixel ratio changed (a hidden widget
    // gets no resize event until it is shown); true when it did.
    bool ensureImage() const;

    mutable PainterCanvas canvas_;
    mutable QImage image_;
    mutable QSize imageSize_;  // the widget size the image was made for
    QImage picture_;
    bool paintingForPage_ = false;
    Services* services_ = nullptr;
};
