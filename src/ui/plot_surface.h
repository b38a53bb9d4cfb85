#pragma once

#include <QImage>
#include <QPointF>
#include <QWidget>
#include <functional>
#include <vector>

#include "plot/canvas.h"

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
    void setScale(double left, double top, double width, double height) override;

    void line(double x1, double y1, double x2, double y2) override;
    void line(double x1, double y1, double x2, double y2, Rgb colour) override;
    void point(double x, double y, Rgb colour) override;

    void setTextPosition(double x, double y) override;
    double textX() const override { return textX_; }
    double textY() const override { return textY_; }
    void text(std::string_view s) override;
    void printLine(std::string_view s) override;
    double textWidth(std::string_view s) const override;
    double textHeight() const override;

    void setPenColour(Rgb colour) override { pen_ = colour; }
    Rgb penColour() const override { return pen_; }
    void setDrawWidth(int pixels) override;
    int drawWidth() const override { return drawWidth_; }
    void setDrawStyle(LineStyle style) override { style_ = style; }
    LineStyle drawStyle() const { return style_; }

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
    using Operation = std::function<void(QPainter&)>;
    // Enough for every plot and a long rubber-band pick; beyond it only the image is kept.
    static constexpr std::size_t kMaxOperations = 200000;

    // Paints one drawing operation on the image and keeps it for replay().
    void paint(Operation op);
    // Reallocates the image when the widget's size or pixel ratio changed (a hidden widget
    // gets no resize event until it is shown); true when it did.
    bool ensureImage() const;
    bool beginPainting(QPainter& painter);
    void drawLine(double x1, double y1, double x2, double y2, Rgb colour);
    void drawText(std::string_view s);
    double scaleWidth() const;
    double scaleHeight() const;
    QRectF drawableArea() const;

    mutable QImage image_;
    mutable QSize imageSize_;  // the widget size the image was made for
    QImage picture_;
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
    bool paintingForPage_ = false;
    Services* services_ = nullptr;
};
