#pragma once

#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <functional>
#include <string_view>
#include <vector>

#include "plot/canvas.h"

class QPainter;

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

    // Paints the drawing since the last clear() on a white ground, in surface pixels; false,
    // painting nothing, when it was too long to keep.
    bool paint(QPainter& painter) const;
    bool replayable() const { return replayable_; }
    // The drawing painted anew at `ratio` (clamped to 1..8) device pixels per surface pixel.
    QImage image(double ratio) const;
    // A PNG at `pngRatio` times the surface's pixels, or by the name's extension an SVG file;
    // false when the file could not be written or the drawing was too long to keep.
    bool save(const QString& fileName, double pngRatio = 2) const;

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
};
