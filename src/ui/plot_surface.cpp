#include "ui/plot_surface.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QResizeEvent>
#include <QSettings>
#include <QSvgGenerator>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "plot/axes.h"
#include "ui/services.h"

namespace {

const QString kGridKey = QStringLiteral("plots/grid");

QSettings settings() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope,
                     QCoreApplication::organizationName(), QCoreApplication::applicationName());
}

// Read once per run; every surface draws with the same.
bool& gridRemembered() {
    static bool shown = settings().value(kGridKey, false).toBool();
    return shown;
}

// A band under this many pixels across is a slip of the hand, not a zoom.
constexpr double kSmallestBand = 4;
// No view narrower than this part of the frame: the ticks need a range they can tell apart.
constexpr double kSmallestView = 1e-4;
// Each wheel notch shows this part of the view's extent.
constexpr double kWheelStep = 0.8;
constexpr double kWheelNotch = 120;

FrameWindow wholeFrame() {
    return {0, 0, kFrameWidth, kFrameHeight};
}

// One extent of the view kept inside the frame and no narrower than the smallest view.
bool fitExtent(double& lo, double& hi, double length) {
    if (!std::isfinite(lo) || !std::isfinite(hi) || hi - lo < length * kSmallestView) {
        return false;
    }
    if (hi - lo >= length) {
        lo = 0;
        hi = length;
        return true;
    }
    if (lo < 0) {
        hi -= lo;
        lo = 0;
    }
    if (hi > length) {
        lo -= hi - length;
        hi = length;
    }
    return true;
}

QString readingOf(const AxisReading& a, double coordinate, const char* fallbackName) {
    const double q = a.transform.toQuantity(coordinate);
    const double value = a.transform.decade ? std::pow(10.0, q) : q;
    const std::string number = readingText(value);
    if (number.empty()) {
        return {};
    }
    QString s = QString::fromStdString(a.name.empty() ? std::string(fallbackName) : a.name) +
                QStringLiteral(" = ") + QString::fromStdString(number);
    if (!a.unit.empty()) {
        s += QLatin1Char(' ') + QString::fromStdString(a.unit);
    }
    return s;
}

}  // namespace

PlotSurface::PlotSurface(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);  // moves are reported without a button held (rubber band)
    setFont(canvas_.font());
    canvas_.setLiveImage(&image_, [this] { update(); });
    canvas_.setTextListener([this](std::string_view s) {
        emit textWritten(QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())));
    });
    canvas_.setGridShown(gridRemembered());
    // Drawn with other axes while zoomed: what was drawn zoomed before the change is drawn anew.
    canvas_.setZoomDropped([this] { QTimer::singleShot(0, this, [this] { emit resized(); }); });
    ensureImage();
}

void PlotSurface::clear() {
    ensureImage();
    if (caseChanges_ && canvas_.wantedZoom() && caseChanges_() != zoomedAt_) {
        canvas_.setZoom(std::nullopt);
    }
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
    // On the screen only: neither is part of the drawing, a file or a page.
    if (bandFrom_) {
        painter.setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
        painter.setBrush(QColor(0, 0, 255, 24));
        painter.drawRect(QRectF(*bandFrom_, bandTo_).normalized());
    }
    if (!readout_.isEmpty()) {
        painter.setFont(canvas_.font());
        const QFontMetricsF metrics(canvas_.font(), this);
        const double pad = 3;
        const QSizeF box(metrics.horizontalAdvance(readout_) + 2 * pad, metrics.height() + pad);
        const QRectF line(QPointF(width() - box.width(), height() - box.height()), box);
        painter.fillRect(line, QColor(255, 255, 255, 235));
        painter.setPen(Qt::black);
        painter.drawText(line.adjusted(pad, 0, -pad, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         readout_);
    }
}

void PlotSurface::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (ensureImage()) {
        emit resized();
    }
}

QPointF PlotSurface::toPlot(QPointF pixel) const {
    return canvas_.fromView(toUser(pixel));
}

QPointF PlotSurface::pixelOf(double x, double y) const {
    const QPointF view = canvas_.toView(x, y);
    return toPixel(view.x(), view.y());
}

void PlotSurface::setZoom(std::optional<FrameWindow> window) {
    if (window) {
        FrameWindow w = *window;
        if (!fitExtent(w.x0, w.x1, kFrameWidth) || !fitExtent(w.y0, w.y1, kFrameHeight)) {
            return;  // too narrow: the view stays as it is
        }
        window = w == wholeFrame() ? std::nullopt : std::optional<FrameWindow>(w);
    }
    if (!zoomable() || window == canvas_.wantedZoom()) {
        return;
    }
    canvas_.setZoom(window);
    zoomedAt_ = caseChanges_ ? caseChanges_() : 0;
    readout_.clear();
    emit resized();
    update();
}

void PlotSurface::zoomAbout(QPointF pixel, double factor) {
    if (!zoomable() || !std::isfinite(factor) || factor <= 0) {
        return;
    }
    const FrameWindow w = zoom().value_or(wholeFrame());
    const QPointF c = toPlot(pixel);
    const double cx = std::clamp(c.x(), w.x0, w.x1);
    const double cy = std::clamp(c.y(), w.y0, w.y1);
    setZoom(FrameWindow{cx + (w.x0 - cx) * factor, cy + (w.y0 - cy) * factor,
                        cx + (w.x1 - cx) * factor, cy + (w.y1 - cy) * factor});
}

void PlotSurface::zoomToBand(QPointF from, QPointF to) {
    if (std::abs(from.x() - to.x()) < kSmallestBand ||
        std::abs(from.y() - to.y()) < kSmallestBand) {
        return;
    }
    const QPointF a = toPlot(from);
    const QPointF b = toPlot(to);
    FrameWindow w{std::max(std::min(a.x(), b.x()), 0.0), std::max(std::min(a.y(), b.y()), 0.0),
                  std::min(std::max(a.x(), b.x()), kFrameWidth),
                  std::min(std::max(a.y(), b.y()), kFrameHeight)};
    if (w.x1 > w.x0 && w.y1 > w.y0) {
        setZoom(w);
    }
}

QString PlotSurface::readoutAt(QPointF pixel) const {
    ensureImage();
    if (!canvas_.hasAxes()) {
        return {};
    }
    const QPointF view = canvas_.viewAt(pixel);
    if (!(view.x() >= 0 && view.x() <= kFrameWidth && view.y() >= 0 && view.y() <= kFrameHeight)) {
        return {};
    }
    const QPointF at = canvas_.fromView(view);
    const QString x = readingOf(canvas_.axisReading(Axis::X), at.x(), "x");
    const QString y = readingOf(canvas_.axisReading(Axis::Y), at.y(), "y");
    if (x.isEmpty() || y.isEmpty()) {
        return {};
    }
    return x + QStringLiteral("   ") + y;
}

void PlotSurface::showReadout(QPointF pixel) {
    QString text = readoutAt(pixel);
    if (text != readout_) {
        readout_ = std::move(text);
        update();
    }
}

bool PlotSurface::gridSetting() {
    return gridRemembered();
}

void PlotSurface::setGridSetting(bool on) {
    gridRemembered() = on;
    settings().setValue(kGridKey, on);
    for (QWidget* w : QApplication::allWidgets()) {
        if (auto* surface = qobject_cast<PlotSurface*>(w)) {
            surface->canvas_.setGridShown(on);
            if (surface->canvas_.hasAxes()) {
                emit surface->resized();
            }
        }
    }
}

ImageNotes PlotSurface::imageNotes() const {
    ImageNotes notes;
    if (caseTitle_) {
        notes.title = caseTitle_();
    }
    if (imageResults_) {
        notes.results = imageResults_();
    }
    return notes;
}

// Only the left button picks; the right one opens the context menu, and a pick or a rubber band
// started by it would change the analysis behind the user's back. The middle button, or Ctrl with
// the left one, drags a zoom band instead.
void PlotSurface::mousePressEvent(QMouseEvent* event) {
    const bool zoomButton =
        event->button() == Qt::MiddleButton ||
        (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier));
    if (zoomButton && zoomable()) {
        bandFrom_ = event->position();
        bandTo_ = event->position();
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton || zoomButton) {
        event->accept();
        return;
    }
    const QPointF u = toPlot(event->position());
    emit mouseDown(u.x(), u.y());
}

void PlotSurface::mouseMoveEvent(QMouseEvent* event) {
    if (bandFrom_) {
        bandTo_ = event->position();
        update();
        return;
    }
    showReadout(event->position());
    if ((event->buttons() & ~Qt::MouseButtons(Qt::LeftButton)) != Qt::NoButton) {
        return;
    }
    const QPointF u = toPlot(event->position());
    emit mouseMoved(u.x(), u.y());
}

void PlotSurface::mouseReleaseEvent(QMouseEvent* event) {
    if (!bandFrom_ || (event->button() != Qt::MiddleButton && event->button() != Qt::LeftButton)) {
        return;
    }
    const QPointF from = *bandFrom_;
    bandFrom_.reset();
    update();
    zoomToBand(from, event->position());
}

void PlotSurface::wheelEvent(QWheelEvent* event) {
    const double notches = event->angleDelta().y() / kWheelNotch;
    if (!zoomable() || notches == 0) {
        event->ignore();  // a scroll area around the plot scrolls
        return;
    }
    zoomAbout(event->position(), std::pow(kWheelStep, notches));
    showReadout(event->position());
    event->accept();
}

void PlotSurface::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (!readout_.isEmpty()) {
        readout_.clear();
        update();
    }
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
        return canvas_.save(fileName, imageNotes(), 2);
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
        clipboard->setImage(canvas_.replayable() ? canvas_.image(2, imageNotes())
                                                 : renderedImage(2));
    }
}

void PlotSurface::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* reset = nullptr;
    QAction* grid = nullptr;
    if (canvas_.hasAxes()) {
        // A plot of two panels in scales of their own reads off but does not zoom.
        reset = menu.addAction(QStringLiteral("Reset Zoom"));
        reset->setEnabled(zoom().has_value());
        grid = menu.addAction(QStringLiteral("Show Grid"));
        grid->setCheckable(true);
        grid->setChecked(gridSetting());
        menu.addSeparator();
    }
    QAction* copy = menu.addAction(QStringLiteral("Copy image"));
    QAction* save = menu.addAction(QStringLiteral("Save image as..."));
    save->setEnabled(services_ != nullptr);
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == nullptr) {
        return;
    }
    if (chosen == reset) {
        resetZoom();
    } else if (chosen == grid) {
        setGridSetting(grid->isChecked());
    } else if (chosen == copy) {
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
