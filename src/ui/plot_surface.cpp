#include "ui/plot_surface.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QSvgGenerator>
#include <QTimer>
#include <algorithm>

#include <cmath>

#include "ui/services.h"

PlotSurface::PlotSurface(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);  // moves are reported without a button held (rubber band)
    setFont(canvas_.font());
    canvas_.setLiveImage(&image_, [this] { update(); });
    canvas_.setTextListener([this](std::string_view s) {
        emit textWritten(QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())));
    });
    ensureImage();
}

void PlotSurface::clear() {
    ensureImage();
    picture_ = QImage();
    image_.fill(Qt::white);
    canvas_.clear();
    update();
}

const PainterCanvas& PlotSurface::canvas() const {
    ensureImage();
    return canvas_;
}

QPointF PlotSurface::toPixel(double x, double y) const {
    ensureImage();
    return canvas_.toPixel(x, y);
}

QPointF PlotSurface::toUser(QPointF pixel) const {
    ensureImage();
    return canvas_.toUser(pixel);
}

bool PlotSurface::replay(QPainter& painter) const {
    ensureImage();
    return canvas_.paint(painter);
}

void PlotSurface::line(double x1, double y1, double x2, double y2) {
    ensureImage();
    canvas_.line(x1, y1, x2, y2);
}

void PlotSurface::line(double x1, double y1, double x2, double y2, Rgb colour) {
    ensureImage();
    canvas_.line(x1, y1, x2, y2, colour);
}

void PlotSurface::point(double x, double y, Rgb colour) {
    ensureImage();
    canvas_.point(x, y, colour);
}

void PlotSurface::text(std::string_view s) {
    ensureImage();
    canvas_.text(s);
}

void PlotSurface::printLine(std::string_view s) {
    ensureImage();
    canvas_.printLine(s);
}

void PlotSurface::verticalText(std::string_view s) {
    ensureImage();
    canvas_.verticalText(s);
}

double PlotSurface::textWidth(std::string_view s) const {
    ensureImage();
    return canvas_.textWidth(s);
}

double PlotSurface::textHeight() const {
    ensureImage();
    return canvas_.textHeight();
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
    canvas_.setSize(logical);
    canvas_.setDotsPerInch(logicalDpiX());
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
    if (canvas_.replayable()) {
        return canvas_.image(ratio);
    }
    const qreal r = std::clamp(ratio, 1.0, 8.0);
    QImage out(QSize(static_cast<int>(std::ceil(imageSize_.width() * r)),
                     static_cast<int>(std::ceil(imageSize_.height() * r))),
               QImage::Format_RGB32);
    out.setDevicePixelRatio(r);
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(imageSize_)), image_);
    painter.end();
    return out;
}

bool PlotSurface::saveImage(const QString& fileName) const {
    ensureImage();
    if (canvas_.replayable()) {
        return canvas_.save(fileName, 2);
    }
    // Too long to keep as operations: the screen's image goes into the file.
    if (QFileInfo(fileName).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0) {
        QSvgGenerator svg;
        svg.setFileName(fileName);
        svg.setSize(imageSize_);
        svg.setViewBox(QRect(QPoint(0, 0), imageSize_));
        QPainter painter;
        if (!painter.begin(&svg)) {
            return false;
        }
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(imageSize_)), image_);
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
