#include "ui/plot_surface.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QResizeEvent>
#include <QSvgGenerator>
#include <QTimer>
#include <algorithm>

#include <cmath>

#include "ui/services.h"

namespace {

// Drawing far outside the widget is pointless and very large coordinates upset the rasteriser,
// so everything is clipped to the widget plus this margin (pixels).
constexpr double kClipMargin = 64;

QColor toColour(Rgb c) {
    return QColor(c.r, c.g, c.b);
}

bool finite(double a, double b) {
    return std::isfinite(a) && std::isfinite(b);
}

// Puts a coordinate where a stroke of this width covers whole pixels: odd widths on a pixel
// centre, even widths on a pixel edge, so axis-parallel lines stay crisp.
double snap(double p, int width) {
    return width % 2 == 1 ? std::floor(p) + 0.5 : std::round(p);
}

// Liang-Barsky: shortens the segment a-b to the part inside box; false when nothing is left.
bool clipSegment(QPointF& a, QPointF& b, const QRectF& box) {
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    double t0 = 0;
    double t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - box.left(), box.right() - a.x(), a.y() - box.top(),
                         box.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) {
                return false;
            }
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1) {
            return false;
        }
    }
    const QPointF start = a;
    a = QPointF(start.x() + t0 * dx, start.y() + t0 * dy);
    b = QPointF(start.x() + t1 * dx, start.y() + t1 * dy);
    return true;
}

}  // namespace

PlotSurface::PlotSurface(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);  // moves are reported without a button held (rubber band)
    QFont f = font();
    f.setPointSize(8);
    setFont(f);
    ensureImage();
}

void PlotSurface::clear() {
    ensureImage();
    picture_ = QImage();
    image_.fill(Qt::white);
    operations_.clear();
    replayable_ = true;
    textX_ = 0;
    textY_ = 0;
    update();
}

void PlotSurface::setScale(double left, double top, double width, double height) {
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

double PlotSurface::scaleWidth() const {
    return scaled_ ? scaleW_ : std::max(width(), 1);
}

double PlotSurface::scaleHeight() const {
    return scaled_ ? scaleH_ : std::max(height(), 1);
}

QRectF PlotSurface::drawableArea() const {
    return QRectF(-kClipMargin, -kClipMargin, std::max(width(), 1) + 2 * kClipMargin,
                  std::max(height(), 1) + 2 * kClipMargin);
}

QPointF PlotSurface::toPixel(double x, double y) const {
    const double left = scaled_ ? left_ : 0;
    const double top = scaled_ ? top_ : 0;
    return QPointF((x - left) * std::max(width(), 1) / scaleWidth(),
                   (y - top) * std::max(height(), 1) / scaleHeight());
}

QPointF PlotSurface::toUser(QPointF pixel) const {
    const double left = scaled_ ? left_ : 0;
    const double top = scaled_ ? top_ : 0;
    return QPointF(left + pixel.x() * scaleWidth() / std::max(width(), 1),
                   top + pixel.y() * scaleHeight() / std::max(height(), 1));
}

bool PlotSurface::beginPainting(QPainter& painter) {
    ensureImage();
    if (!painter.begin(&image_)) {
        return false;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    return true;
}

void PlotSurface::line(double x1, double y1, double x2, double y2) {
    drawLine(x1, y1, x2, y2, pen_);
}

void PlotSurface::line(double x1, double y1, double x2, double y2, Rgb colour) {
    drawLine(x1, y1, x2, y2, colour);
}

void PlotSurface::drawLine(double x1, double y1, double x2, double y2, Rgb colour) {
    if (!finite(x1, y1) || !finite(x2, y2)) {
        return;
    }
    QPointF a = toPixel(x1, y1);
    QPointF b = toPixel(x2, y2);
    if (!clipSegment(a, b, drawableArea())) {
        return;
    }
    a = QPointF(snap(a.x(), drawWidth_), snap(a.y(), drawWidth_));
    b = QPointF(snap(b.x(), drawWidth_), snap(b.y(), drawWidth_));

    // White erases (the rubber band is wiped by drawing it again in white). An anti-aliased
    // white stroke only partly covers the fringe the black one left, so the erasing stroke is
    // drawn solid, without anti-aliasing and a pixel wider on each side.
    const bool erasing = colour == colours::kWhite;
    QPen pen(toColour(colour));
    pen.setWidth(erasing ? drawWidth_ + 2 : drawWidth_);
    switch (style_) {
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
    if (erasing) {
        pen.setStyle(Qt::SolidLine);
        pen.setCapStyle(Qt::RoundCap);
    }
    paint([a, b, pen, erasing](QPainter& painter) {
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

void PlotSurface::point(double x, double y, Rgb colour) {
    if (!finite(x, y)) {
        return;
    }
    const QPointF p = toPixel(x, y);
    if (!drawableArea().contains(p)) {
        return;
    }
    const QColor c = toColour(colour);
    if (drawWidth_ <= 1) {
        const QRectF dot(std::floor(p.x()), std::floor(p.y()), 1, 1);
        paint([dot, c](QPainter& painter) { painter.fillRect(dot, c); });
    } else {
        // A dot of the draw width alone reads as a faint speck on today's screens; twice
        // the width keeps data points legible without hiding their neighbours.
        const double r = drawWidth_;
        const QPointF centre(snap(p.x(), drawWidth_), snap(p.y(), drawWidth_));
        paint([centre, r, c](QPainter& painter) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(c);
            painter.drawEllipse(centre, r, r);
        });
    }
}

void PlotSurface::setTextPosition(double x, double y) {
    textX_ = x;
    textY_ = y;
}

void PlotSurface::drawText(std::string_view s) {
    if (!s.empty()) {
        emit textWritten(QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())));
    }
    if (s.empty() || !finite(textX_, textY_)) {
        return;
    }
    const QPointF p = toPixel(textX_, textY_);
    if (!drawableArea().contains(p)) {
        return;
    }
    const QFontMetricsF metrics(font(), &image_);
    const QPointF at(p.x(), p.y() + metrics.ascent());
    const QString text = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
    paint([at, text, f = font(), c = toColour(pen_)](QPainter& painter) {
        painter.setFont(f);
        painter.setPen(c);
        painter.drawText(at, text);
    });
}

void PlotSurface::paint(Operation op) {
    QPainter painter;
    if (!beginPainting(painter)) {
        return;
    }
    op(painter);
    painter.end();
    if (operations_.size() < kMaxOperations) {
        operations_.push_back(std::move(op));
    } else {
        replayable_ = false;  // too long to keep: printing falls back to the image
    }
    update();
}

bool PlotSurface::replay(QPainter& painter) const {
    if (!replayable_) {
        return false;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(QRectF(QPointF(0, 0), QSizeF(imageSize_)), Qt::white);
    for (const Operation& op : operations_) {
        op(painter);
    }
    painter.restore();
    return true;
}

void PlotSurface::text(std::string_view s) {
    drawText(s);
    const QFontMetricsF metrics(font(), &image_);
    const double advance =
        metrics.horizontalAdvance(QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())));
    textX_ += advance * scaleWidth() / std::max(width(), 1);
}

void PlotSurface::printLine(std::string_view s) {
    drawText(s);
    const QFontMetricsF metrics(font(), &image_);
    textX_ = scaled_ ? left_ : 0;
    textY_ += metrics.height() * scaleHeight() / std::max(height(), 1);
}

double PlotSurface::textWidth(std::string_view s) const {
    const QFontMetricsF metrics(font(), &image_);
    const double px =
        metrics.horizontalAdvance(QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())));
    return std::abs(px * scaleWidth() / std::max(width(), 1));
}

double PlotSurface::textHeight() const {
    const QFontMetricsF metrics(font(), &image_);
    return std::abs(metrics.height() * scaleHeight() / std::max(height(), 1));
}

void PlotSurface::setDrawWidth(int pixels) {
    drawWidth_ = std::clamp(pixels, 1, 64);
}

void PlotSurface::keep() {
    picture_ = image().copy();
}

const QImage& PlotSurface::image() const {
    ensureImage();
    return image_;
}

bool PlotSurface::ensureImage() const {
    const qreal ratio = devicePixelRatioF();
    const QSize logical(std::max(width(), 1), std::max(height(), 1));
    if (!image_.isNull() && image_.devicePixelRatio() == ratio && imageSize_ == logical) {
        return false;
    }
    QImage fresh(QSize(static_cast<int>(std::ceil(logical.width() * ratio)),
                       static_cast<int>(std::ceil(logical.height() * ratio))),
                 QImage::Format_RGB32);
    fresh.setDevicePixelRatio(ratio);
    // Text sizes in points follow the screen's resolution, as the widget's own text does.
    fresh.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
    fresh.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
    fresh.fill(Qt::white);
    if (!image_.isNull()) {
        QPainter painter(&fresh);
        painter.drawImage(QPointF(0, 0), image_);
    }
    image_ = fresh;
    imageSize_ = logical;
    return true;
}

void PlotSurface::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Rendered for a page, at a finer resolution than the screen's: the drawing is painted anew
    // there, so lines and text are sharp, instead of the screen image enlarged.
    if (paintingForPage_) {
        painter.setClipRect(event->rect());
        if (replay(painter)) {
            return;
        }
    }
    if (ensureImage()) {
        // Moved to a screen of another pixel ratio: a new image, and the owner redraws soon.
        QTimer::singleShot(0, this, [this] { emit resized(); });
    }
    painter.drawImage(event->rect(), image_,
                      QRectF(event->rect().topLeft() * image_.devicePixelRatio(),
                             event->rect().size() * image_.devicePixelRatio()));
}

void PlotSurface::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (ensureImage()) {
        emit resized();
    }
}

// Only the left button picks; the right one opens the context menu, and a pick or a rubber band
// started by it would change the analysis behind the user's back.
void PlotSurface::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const QPointF u = toUser(event->position());
    emit mouseDown(u.x(), u.y());
}

void PlotSurface::mouseMoveEvent(QMouseEvent* event) {
    if ((event->buttons() & ~Qt::MouseButtons(Qt::LeftButton)) != Qt::NoButton) {
        return;
    }
    const QPointF u = toUser(event->position());
    emit mouseMoved(u.x(), u.y());
}

QImage PlotSurface::renderedImage(double ratio) const {
    ensureImage();
    const qreal r = std::clamp(ratio, 1.0, 8.0);
    QImage out(QSize(static_cast<int>(std::ceil(imageSize_.width() * r)),
                     static_cast<int>(std::ceil(imageSize_.height() * r))),
               QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(r);
    out.fill(Qt::white);
    QPainter painter(&out);
    if (!replay(painter)) {
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(imageSize_)), image_);
    }
    painter.end();
    return out;
}

bool PlotSurface::saveImage(const QString& fileName) const {
    if (QFileInfo(fileName).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0) {
        QSvgGenerator svg;
        svg.setFileName(fileName);
        svg.setSize(imageSize_);
        svg.setViewBox(QRect(QPoint(0, 0), imageSize_));
        svg.setTitle(QStringLiteral("KORVANIX plot"));
        QPainter painter;
        if (!painter.begin(&svg)) {
            return false;
        }
        if (!replay(painter)) {
            painter.drawImage(QPointF(0, 0), image_);
        }
        return painter.end();
    }
    return renderedImage(2).save(fileName, "PNG");
}

void PlotSurface::copyImage() const {
    if (QClipboard* clipboard = QApplication::clipboard()) {
        clipboard->setImage(renderedImage(2));
    }
}

void PlotSurface::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copy = menu.addAction(QStringLiteral("Copy image"));
    QAction* save = menu.addAction(QStringLiteral("Save image as..."));
    save->setEnabled(services_ != nullptr);
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == copy) {
        copyImage();
    } else if (chosen == save && services_ != nullptr) {
        const QString name = services_->saveFileName(this, QStringLiteral("Save image as"),
                                                     FileKind::Image, QString());
        if (!name.isEmpty() && !saveImage(name)) {
            services_->message(this, QStringLiteral("KORVANIX"),
                               QStringLiteral("The image could not be written.\n") + name);
        }
    }
}
