/*
 * Turns drawing calls in user coordinates into a list of deferred painter operations and replays
 * that list when an image is saved. Each drawing call maps its position to pixels at once with the
 * scale then in force, and captures its colour, width, style or font by value, so later changes of
 * scale or pen leave earlier marks alone. Text also moves a cursor kept in user units, measured
 * against a small 96 dpi image because no real surface exists yet. Saving does not consume the
 * list, so the same drawing can be written more than once.
 */
#include "cli/image_canvas.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>

namespace {

// The screen resolution the program's plots are laid out for.
constexpr int kDotsPerInch = 96;
constexpr double kMetresPerInch = 0.0254;
// PNG images are written at this multiple of the surface's pixels, as the program saves them.
constexpr int kPngRatio = 2;
// Anything this far outside the surface (pixels) is not drawn; the rasteriser dislikes huge
// coordinates.
constexpr double kFarAway = 1e5;

QColor toColour(Rgb c) {
    return QColor(c.r, c.g, c.b);
}

// Lines and points that fail this test are dropped whole, not clipped: one far endpoint loses the
// entire line. For text only the start position is tested.
bool drawable(QPointF p) {
    return std::isfinite(p.x()) && std::isfinite(p.y()) && std::abs(p.x()) < kFarAway &&
           std::abs(p.y()) < kFarAway;
}

QString qtext(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

bool endsWith(const std::string& s, const char* suffix) {
    const std::string tail(suffix);
    if (s.size() < tail.size()) {
        return false;
    }
    // Compares from the last character backwards. Only the path is lowered, so the suffix must be
    // given in lower case: "A.SVG" matches ".svg". The cast is needed because std::tolower is
    // undefined for negative char values.
    return std::equal(tail.rbegin(), tail.rend(), s.rbegin(), [](char a, char b) {
        return a == std::tolower(static_cast<unsigned char>(b));
    });
}

}  // namespace

// A size below 1 becomes 1, which keeps the divisions by width_ and height_ in the text measures
// defined.
ImageCanvas::ImageCanvas(int width, int height)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      metricsDevice_(1, 1, QImage::Format_RGB32) {
    const int dpm = qRound(kDotsPerInch / kMetresPerInch);
    metricsDevice_.setDotsPerMeterX(dpm);
    metricsDevice_.setDotsPerMeterY(dpm);
    font_.setPointSize(8);  // the plot surfaces' font
}

// The scale, pen, draw width and style survive a clear; the text cursor returns to user (0, 0),
// not to the corner of the scale.
void ImageCanvas::clear() {
    operations_.clear();
    textX_ = 0;
    textY_ = 0;
}

void ImageCanvas::setScale(double left, double top, double width, double height) {
    if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(width) ||
        !std::isfinite(height) || width == 0 || height == 0) {
        return;  // no mapping; the previous scale stays
    }
    left_ = left;
    top_ = top;
    scaleW_ = width;
    scaleH_ = height;
}

// Extents may be negative, which flips the axis: with top 100, height -100 and 480 pixels, y = 100
// maps to 0 and y = 0 to 480. setScale keeps both divisors nonzero.
QPointF ImageCanvas::toPixel(double x, double y) const {
    return QPointF((x - left_) * width_ / scaleW_, (y - top_) * height_ / scaleH_);
}

void ImageCanvas::line(double x1, double y1, double x2, double y2) {
    line(x1, y1, x2, y2, pen_);
}

void ImageCanvas::line(double x1, double y1, double x2, double y2, Rgb colour) {
    const QPointF a = toPixel(x1, y1);
    const QPointF b = toPixel(x2, y2);
    if (!drawable(a) || !drawable(b)) {
        return;
    }
    QPen pen(toColour(colour));
    pen.setWidth(drawWidth_);
    pen.setCapStyle(style_ == LineStyle::Solid ? Qt::RoundCap : Qt::FlatCap);
    pen.setStyle(style_ == LineStyle::Dotted   ? Qt::DotLine
                 : style_ == LineStyle::Dashed ? Qt::DashLine
                                               : Qt::SolidLine);
    operations_.push_back([a, b, pen](QPainter& painter) {
        painter.setPen(pen);
        painter.drawLine(a, b);
    });
}

void ImageCanvas::point(double x, double y, Rgb colour) {
    const QPointF p = toPixel(x, y);
    if (!drawable(p)) {
        return;
    }
    const QColor c = toColour(colour);
    // As on the screen: a dot twice the draw width across, so data points stay legible.
    const double r = drawWidth_ <= 1 ? 0.5 : drawWidth_;
    operations_.push_back([p, r, c](QPainter& painter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(c);
        painter.drawEllipse(p, r, r);
    });
}

void ImageCanvas::setTextPosition(double x, double y) {
    textX_ = x;
    textY_ = y;
}

void ImageCanvas::drawText(std::string_view s) {
    const QPointF p = toPixel(textX_, textY_);
    if (s.empty() || !drawable(p)) {
        return;
    }
    const QFontMetricsF metrics(font_, &metricsDevice_);
    // The cursor marks the top of the text, while QPainter draws from the baseline, hence the
    // added ascent.
    const QPointF at(p.x(), p.y() + metrics.ascent());
    operations_.push_back([at, t = qtext(s), f = font_, c = toColour(pen_)](QPainter& painter) {
        painter.setFont(f);
        painter.setPen(c);
        painter.drawText(at, t);
    });
}

void ImageCanvas::text(std::string_view s) {
    drawText(s);
    const QFontMetricsF metrics(font_, &metricsDevice_);
    // The advance keeps the sign of scaleW_, so the cursor moves right on the image even on a
    // reversed axis; textWidth takes the absolute value instead.
    textX_ += metrics.horizontalAdvance(qtext(s)) * scaleW_ / width_;
}

void ImageCanvas::printLine(std::string_view s) {
    drawText(s);
    const QFontMetricsF metrics(font_, &metricsDevice_);
    textX_ = left_;
    textY_ += metrics.height() * scaleH_ / height_;
}

double ImageCanvas::textWidth(std::string_view s) const {
    const QFontMetricsF metrics(font_, &metricsDevice_);
    return std::abs(metrics.horizontalAdvance(qtext(s)) * scaleW_ / width_);
}

double ImageCanvas::textHeight() const {
    const QFontMetricsF metrics(font_, &metricsDevice_);
    return std::abs(metrics.height() * scaleH_ / height_);
}

void ImageCanvas::setDrawWidth(int pixels) {
    // A pen of width 0 would be cosmetic in Qt, one pixel at any scaling, so 1 is the least.
    drawWidth_ = std::clamp(pixels, 1, 64);
}

void ImageCanvas::paintAll(QPainter& painter) const {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(QRectF(0, 0, width_, height_), Qt::white);
    for (const Operation& op : operations_) {
        op(painter);
    }
}

bool ImageCanvas::save(const std::string& path, std::string& error) const {
    const QString name = QString::fromStdString(path);
    bool written = false;
    if (endsWith(path, ".svg")) {
        QSvgGenerator svg;
        svg.setFileName(name);
        svg.setSize(QSize(width_, height_));
        svg.setViewBox(QRect(0, 0, width_, height_));
        svg.setResolution(kDotsPerInch);
        svg.setTitle(QStringLiteral("KORVANIX plot"));
        QPainter painter;
        if (painter.begin(&svg)) {
            paintAll(painter);
            written = painter.end();
        }
    } else {
        QImage image(width_ * kPngRatio, height_ * kPngRatio, QImage::Format_RGB32);
        // Lets the operations keep their surface coordinates: a 780 by 480 drawing fills 1560 by
        // 960 image pixels.
        image.setDevicePixelRatio(kPngRatio);
        const int dpm = qRound(kDotsPerInch / kMetresPerInch);
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
        QPainter painter(&image);
        paintAll(painter);
        // Painting must be finished before the image is saved.
        painter.end();
        written = image.save(name, "PNG");
    }
    if (!written) {
        error = "The image could not be written.\n" + path;
    }
    return written;
}
