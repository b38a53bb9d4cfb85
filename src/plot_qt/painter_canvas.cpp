#include "plot_qt/painter_canvas.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>

#include "plot/framed_canvas.h"

namespace {

// Drawing far outside the surface is pointless and very large coordinates upset the rasteriser,
// so everything is clipped to the surface plus this margin (pixels).
constexpr double kClipMargin = 64;
constexpr double kMetresPerInch = 0.0254;
// The plots' text size.
constexpr int kFontPoints = 8;

QColor toColour(Rgb c) {
    return QColor(c.r, c.g, c.b);
}

bool finite(double a, double b) {
    return std::isfinite(a) && std::isfinite(b);
}

QString qtext(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Puts a coordinate where a stroke of this width covers whole pixels: odd widths on a pixel
// centre, even widths on a pixel edge, so axis-parallel lines stay crisp.
double snap(double p, int width) {
    return width % 2 == 1 ? std::floor(p) + 0.5 : std::round(p);
}

void setResolution(QImage& image, double dotsPerInch) {
    const int dpm = qRound(dotsPerInch / kMetresPerInch);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
}

}  // namespace

PainterCanvas::PainterCanvas(QSize size, double dotsPerInch)
    : size_(size.expandedTo(QSize(1, 1))),
      dotsPerInch_(dotsPerInch > 0 ? dotsPerInch : 96),
      metricsDevice_(1, 1, QImage::Format_RGB32) {
    setResolution(metricsDevice_, dotsPerInch_);
    font_.setPointSize(kFontPoints);
}

void PainterCanvas::clear() {
    operations_.clear();
    replayable_ = true;
    textX_ = 0;
    textY_ = 0;
}

void PainterCanvas::setScale(double left, double top, double width, double height) {
    // A zero or undefined extent has no mapping; the previous scale stays.
    if (!finite(left, top) || !finite(width, height) || width == 0 || height == 0) {
        return;
    }
    scaled_ = true;
    left_ = left;
    top_ = top;
    scaleW_ = width;
    scaleH_ = height;
}

void PainterCanvas::setSize(QSize size) {
    size_ = size.expandedTo(QSize(1, 1));
}

void PainterCanvas::setDotsPerInch(double dotsPerInch) {
    if (dotsPerInch > 0 && dotsPerInch != dotsPerInch_) {
        dotsPerInch_ = dotsPerInch;
        setResolution(metricsDevice_, dotsPerInch_);
    }
}

void PainterCanvas::setLiveImage(QImage* image, std::function<void()> painted) {
    live_ = image;
    painted_ = std::move(painted);
}

QRectF PainterCanvas::drawArea() const {
    return QRectF(-kClipMargin, -kClipMargin, size_.width() + 2 * kClipMargin,
                  size_.height() + 2 * kClipMargin);
}

double PainterCanvas::scaleWidth() const {
    return scaled_ ? scaleW_ : size_.width();
}

double PainterCanvas::scaleHeight() const {
    return scaled_ ? scaleH_ : size_.height();
}

QPointF PainterCanvas::toPixel(double x, double y) const {
    const double left = scaled_ ? left_ : 0;
    const double top = scaled_ ? top_ : 0;
    return QPointF((x - left) * size_.width() / scaleWidth(),
                   (y - top) * size_.height() / scaleHeight());
}

QPointF PainterCanvas::toUser(QPointF pixel) const {
    const double left = scaled_ ? left_ : 0;
    const double top = scaled_ ? top_ : 0;
    return QPointF(left + pixel.x() * scaleWidth() / size_.width(),
                   top + pixel.y() * scaleHeight() / size_.height());
}

void PainterCanvas::record(Operation op) {
    if (live_ != nullptr && !live_->isNull()) {
        QPainter painter(live_);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        op(painter);
        painter.end();
    }
    if (operations_.size() < kMaxOperations) {
        operations_.push_back(std::move(op));
    } else {
        replayable_ = false;  // too long to keep: only the live image has it all
    }
    if (painted_) {
        painted_();
    }
}

void PainterCanvas::line(double x1, double y1, double x2, double y2) {
    drawLine(x1, y1, x2, y2, pen_);
}

void PainterCanvas::line(double x1, double y1, double x2, double y2, Rgb colour) {
    drawLine(x1, y1, x2, y2, colour);
}

void PainterCanvas::drawLine(double x1, double y1, double x2, double y2, Rgb colour) {
    if (!finite(x1, y1) || !finite(x2, y2)) {
        return;
    }
    QPointF a = toPixel(x1, y1);
    QPointF b = toPixel(x2, y2);
    double ax = a.x(), ay = a.y(), bx = b.x(), by = b.y();
    const QRectF box = drawArea();
    if (!clipToBox(ax, ay, bx, by, box.left(), box.top(), box.right(), box.bottom())) {
        return;
    }
    a = QPointF(ax, ay);
    b = QPointF(bx, by);
    a = QPointF(snap(a.x(), drawWidth_), snap(a.y(), drawWidth_));
    b = QPointF(snap(b.x(), drawWidth_), snap(b.y(), drawWidth_));

    // White erases (the rubber band is wiped by drawing it again in white). An anti-aliased
    // white stroke only partly covers the fringe the black one left, so the erasing stroke is
    // drawn solid, without anti-aliasing and a pixel wider on each side.
    const bool erasing = colour == colours::kWhite;
    QPen pen(toColour(colour));
    pen.setWidth(erasing ? drawWidth_ + 2 : drawWidth_);
    switch (erasing ? LineStyle::Solid : style_) {
        case LineStyle::Solid:
            pen.setStyle(Qt::SolidLine);
            pen.setCapStyle(Qt::RoundCap);
            break;
        case LineStyle::Dotted:
            pen.setStyle(Qt::DotLine);
            pen.setCapStyle(Qt::FlatCap);
            break;
        case LineStyle::Dashed:
            pen.setStyle(Qt::DashLine);
            pen.setCapStyle(Qt::FlatCap);
            break;
    }
    record([a, b, pen, erasing](QPainter& painter) {
        if (erasing) {
            painter.setRenderHint(QPainter::Antialiasing, false);
        }
        painter.setPen(pen);
        painter.drawLine(a, b);
        if (erasing) {
            painter.setRenderHint(QPainter::Antialiasing, true);
        }
    });
}

void PainterCanvas::point(double x, double y, Rgb colour) {
    if (!finite(x, y)) {
        return;
    }
    const QPointF p = toPixel(x, y);
    if (!drawArea().contains(p)) {
        return;
    }
    const QColor c = toColour(colour);
    if (drawWidth_ <= 1) {
        const QRectF dot(std::floor(p.x()), std::floor(p.y()), 1, 1);
        record([dot, c](QPainter& painter) { painter.fillRect(dot, c); });
    } else {
        // A dot of the draw width alone reads as a faint speck on today's screens; twice
        // the width keeps data points legible without hiding their neighbours.
        const double r = drawWidth_;
        const QPointF centre(snap(p.x(), drawWidth_), snap(p.y(), drawWidth_));
        record([centre, r, c](QPainter& painter) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(c);
            painter.drawEllipse(centre, r, r);
        });
    }
}

void PainterCanvas::setTextPosition(double x, double y) {
    textX_ = x;
    textY_ = y;
}

void PainterCanvas::drawText(std::string_view s) {
    if (!s.empty() && textListener_) {
        textListener_(s);
    }
    if (s.empty() || !finite(textX_, textY_)) {
        return;
    }
    const QPointF p = toPixel(textX_, textY_);
    if (!drawArea().contains(p)) {
        return;
    }
    const QFontMetricsF metrics(font_, &metricsDevice_);
    const QPointF at(p.x(), p.y() + metrics.ascent());
    record([at, t = qtext(s), f = font_, c = toColour(pen_)](QPainter& painter) {
        painter.setFont(f);
        painter.setPen(c);
        painter.drawText(at, t);
    });
}

double PainterCanvas::textAdvance(std::string_view s) const {
    const QFontMetricsF metrics(font_, &metricsDevice_);
    return metrics.horizontalAdvance(qtext(s));
}

void PainterCanvas::text(std::string_view s) {
    drawText(s);
    textX_ += textAdvance(s) * scaleWidth() / size_.width();
}

void PainterCanvas::printLine(std::string_view s) {
    drawText(s);
    const QFontMetricsF metrics(font_, &metricsDevice_);
    textX_ = scaled_ ? left_ : 0;
    textY_ += metrics.height() * scaleHeight() / size_.height();
}

void PainterCanvas::verticalText(std::string_view s) {
    if (!s.empty() && textListener_) {
        textListener_(s);
    }
    if (s.empty() || !finite(textX_, textY_)) {
        return;
    }
    const QPointF centre = toPixel(textX_, textY_);
    if (!drawArea().contains(centre)) {
        return;
    }
    const QFontMetricsF metrics(font_, &metricsDevice_);
    const QString t = qtext(s);
    // Before the turn: the text's middle at the origin, its baseline below by the ascent less
    // half the line height.
    const QPointF at(-metrics.horizontalAdvance(t) / 2, metrics.ascent() - metrics.height() / 2);
    record([centre, at, t, f = font_, c = toColour(pen_)](QPainter& painter) {
        painter.save();
        painter.translate(centre);
        painter.rotate(-90);
        painter.setFont(f);
        painter.setPen(c);
        painter.drawText(at, t);
        painter.restore();
    });
}

double PainterCanvas::textWidth(std::string_view s) const {
    return std::abs(textAdvance(s) * scaleWidth() / size_.width());
}

double PainterCanvas::textHeight() const {
    const QFontMetricsF metrics(font_, &metricsDevice_);
    return std::abs(metrics.height() * scaleHeight() / size_.height());
}

void PainterCanvas::setDrawWidth(int pixels) {
    drawWidth_ = std::clamp(pixels, 1, 64);
}

bool PainterCanvas::paint(QPainter& painter) const {
    if (!replayable_) {
        return false;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(QRectF(QPointF(0, 0), QSizeF(size_)), Qt::white);
    for (const Operation& op : operations_) {
        op(painter);
    }
    painter.restore();
    return true;
}

QImage PainterCanvas::image(double ratio) const {
    const qreal r = std::clamp(ratio, 1.0, 8.0);
    QImage out(QSize(static_cast<int>(std::ceil(size_.width() * r)),
                     static_cast<int>(std::ceil(size_.height() * r))),
               QImage::Format_RGB32);
    out.setDevicePixelRatio(r);
    setResolution(out, dotsPerInch_);
    out.fill(Qt::white);
    QPainter painter(&out);
    paint(painter);
    painter.end();
    return out;
}

bool PainterCanvas::save(const QString& fileName, double pngRatio) const {
    if (!replayable_) {
        return false;
    }
    if (QFileInfo(fileName).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0) {
        QSvgGenerator svg;
        svg.setFileName(fileName);
        svg.setSize(size_);
        svg.setViewBox(QRect(QPoint(0, 0), size_));
        svg.setResolution(qRound(dotsPerInch_));
        svg.setTitle(QStringLiteral("KORVANIX plot"));
        QPainter painter;
        if (!painter.begin(&svg)) {
            return false;
        }
        paint(painter);
        return painter.end();
    }
    return image(pngRatio).save(fileName, "PNG");
}
