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

// Closed: the frame's edges belong to it.
bool insideFrame(double x, double y) {
    return x >= 0 && x <= kFrameWidth && y >= 0 && y <= kFrameHeight;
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
    for (std::size_t i = 0; i < axes_.size(); ++i) {
        if (declared_[i]) {
            previous_[i] = axes_[i].transform;
        }
        declared_[i] = false;
        axes_[i] = AxisReading{};
    }
    legend_.clear();
}

void PainterCanvas::describeAxis(Axis axis, const AxisTransform& transform) {
    const std::size_t i = axis == Axis::X ? 0 : 1;
    const std::optional<AxisTransform> before = declared_[i] ? axes_[i].transform : previous_[i];
    // Another minimum or scale is other data (another case, another range): a zoom of the old
    // ones means nothing here.
    if (zoom_ && before &&
        (before->minimum != transform.minimum || before->scale != transform.scale)) {
        const bool inEffect = zoomWindow().has_value();
        zoom_.reset();
        if (inEffect && zoomDropped_) {
            zoomDropped_();
        }
    }
    axes_[i].transform = transform;
    axes_[i].scale = userScale();
    declared_[i] = true;
}

bool PainterCanvas::zoomable() const {
    return hasAxes() && axes_[0].scale == userScale() && axes_[1].scale == userScale();
}

QPointF PainterCanvas::viewAt(QPointF pixel) const {
    return {toUser(pixel, axes_[0].scale).x(), toUser(pixel, axes_[1].scale).y()};
}

void PainterCanvas::nameAxis(Axis axis, std::string_view name, std::string_view unit) {
    AxisReading& a = axes_[axis == Axis::X ? 0 : 1];
    a.name = std::string(name);
    a.unit = std::string(unit);
}

void PainterCanvas::addLegend(std::string_view name, Rgb colour) {
    legend_.push_back({std::string(name), colour});
}

void PainterCanvas::setZoom(std::optional<FrameWindow> window) {
    if (window && !(window->x1 > window->x0 && window->y1 > window->y0)) {
        window.reset();
    }
    zoom_ = window;
}

std::optional<FrameWindow> PainterCanvas::zoomWindow() const {
    if (!zoom_ || !(declared_[0] || declared_[1])) {
        return std::nullopt;
    }
    return zoom_;
}

bool PainterCanvas::zooming() const {
    return !frameLayer_ && zoomWindow().has_value();
}

QPointF PainterCanvas::toView(double x, double y) const {
    const std::optional<FrameWindow> w = zoomWindow();
    if (!w) {
        return {x, y};
    }
    return {(x - w->x0) * kFrameWidth / (w->x1 - w->x0),
            (y - w->y0) * kFrameHeight / (w->y1 - w->y0)};
}

QPointF PainterCanvas::fromView(QPointF view) const {
    const std::optional<FrameWindow> w = zoomWindow();
    if (!w) {
        return view;
    }
    return {w->x0 + view.x() * (w->x1 - w->x0) / kFrameWidth,
            w->y0 + view.y() * (w->y1 - w->y0) / kFrameHeight};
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
    return toUser(pixel, userScale());
}

QPointF PainterCanvas::toUser(QPointF pixel, const UserScale& s) const {
    const double left = s.scaled ? s.left : 0;
    const double top = s.scaled ? s.top : 0;
    const double width = s.scaled ? s.width : size_.width();
    const double height = s.scaled ? s.height : size_.height();
    return QPointF(left + pixel.x() * width / size_.width(),
                   top + pixel.y() * height / size_.height());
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
    if (zooming()) {
        // A line that reaches into the frame is data: spread with the zoom, cut at the frame.
        double cx1 = x1, cy1 = y1, cx2 = x2, cy2 = y2;
        if (clipToBox(cx1, cy1, cx2, cy2, 0, 0, kFrameWidth, kFrameHeight)) {
            const QPointF va = toView(x1, y1);
            const QPointF vb = toView(x2, y2);
            x1 = va.x();
            y1 = va.y();
            x2 = vb.x();
            y2 = vb.y();
            if (!clipToBox(x1, y1, x2, y2, 0, 0, kFrameWidth, kFrameHeight)) {
                return;
            }
        }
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
    if (zooming() && insideFrame(x, y)) {
        const QPointF v = toView(x, y);
        if (!insideFrame(v.x(), v.y())) {
            return;
        }
        x = v.x();
        y = v.y();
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

PainterCanvas::TextPlace PainterCanvas::placeText() const {
    if (!zooming() || !insideFrame(textX_, textY_)) {
        return {toPixel(textX_, textY_), std::nullopt};
    }
    // A note inside the frame moves with the data and is cut at the frame.
    const QPointF v = toView(textX_, textY_);
    const QRectF frame = QRectF(toPixel(0, kFrameHeight), toPixel(kFrameWidth, 0)).normalized();
    return {toPixel(v.x(), v.y()), frame};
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
    const TextPlace place = placeText();
    const QPointF p = place.pixel;
    const std::optional<QRectF> clip = place.clip;
    if (!drawArea().contains(p)) {
        return;
    }
    const QFontMetricsF metrics(font_, &metricsDevice_);
    const QPointF at(p.x(), p.y() + metrics.ascent());
    record([at, clip, t = qtext(s), f = font_, c = toColour(pen_)](QPainter& painter) {
        if (clip) {
            painter.save();
            painter.setClipRect(*clip);
        }
        painter.setFont(f);
        painter.setPen(c);
        painter.drawText(at, t);
        if (clip) {
            painter.restore();
        }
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
    const TextPlace place = placeText();
    const QPointF centre = place.pixel;
    const std::optional<QRectF> clip = place.clip;
    if (!drawArea().contains(centre)) {
        return;
    }
    const QFontMetricsF metrics(font_, &metricsDevice_);
    const QString t = qtext(s);
    // Before the turn: the text's middle at the origin, its baseline below by the ascent less
    // half the line height.
    const QPointF at(-metrics.horizontalAdvance(t) / 2, metrics.ascent() - metrics.height() / 2);
    record([centre, at, clip, t, f = font_, c = toColour(pen_)](QPainter& painter) {
        painter.save();
        if (clip) {
            painter.setClipRect(*clip);
        }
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

namespace {

constexpr double kNoteMargin = 8;      // pixels around the notes
constexpr double kSwatchRadius = 3.5;  // a legend's dot
constexpr int kTitleExtraPoints = 2;   // the title a little larger than the plot's text

// Greedy word wrap to the width; a word longer than the width stands alone on its line.
std::vector<QString> wrapped(const QString& line, const QFontMetricsF& metrics, double width) {
    std::vector<QString> out;
    QString current;
    for (const QString& word : line.split(QLatin1Char(' '))) {
        const QString tried = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
        if (!current.isEmpty() && metrics.horizontalAdvance(tried) > width) {
            out.push_back(current);
            current = word;
        } else {
            current = tried;
        }
    }
    out.push_back(current);
    return out;
}

// Writes an SVG or, by default, a PNG of `size` surface pixels painted by `paint`.
template <typename Paint>
bool writeFile(const QString& fileName, QSize size, double dotsPerInch, double pngRatio,
               const Paint& paint) {
    if (QFileInfo(fileName).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0) {
        QSvgGenerator svg;
        svg.setFileName(fileName);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setResolution(qRound(dotsPerInch));
        svg.setTitle(QStringLiteral("KORVANIX plot"));
        QPainter painter;
        if (!painter.begin(&svg)) {
            return false;
        }
        paint(painter);
        return painter.end();
    }
    const qreal r = std::clamp(pngRatio, 1.0, 8.0);
    QImage out(QSize(static_cast<int>(std::ceil(size.width() * r)),
                     static_cast<int>(std::ceil(size.height() * r))),
               QImage::Format_RGB32);
    out.setDevicePixelRatio(r);
    setResolution(out, dotsPerInch);
    out.fill(Qt::white);
    QPainter painter(&out);
    paint(painter);
    painter.end();
    return out.save(fileName, "PNG");
}

}  // namespace

bool PainterCanvas::save(const QString& fileName, double pngRatio) const {
    if (!replayable_) {
        return false;
    }
    return writeFile(fileName, size_, dotsPerInch_, pngRatio,
                     [this](QPainter& painter) { paint(painter); });
}

struct PainterCanvas::NotesLayout {
    QFont titleFont;
    QString title;
    double titleHeight = 0;
    double lineHeight = 0;
    std::vector<std::vector<const LegendEntry*>> legendRows;
    std::vector<QString> results;
    double footerHeight = 0;
};

PainterCanvas::NotesLayout PainterCanvas::layoutNotes(const ImageNotes& notes) const {
    NotesLayout l;
    const QFontMetricsF metrics(font_, &metricsDevice_);
    const double width = std::max(size_.width() - 2 * kNoteMargin, 1.0);
    l.lineHeight = metrics.height();
    l.titleFont = font_;
    l.titleFont.setPointSize(font_.pointSize() + kTitleExtraPoints);
    l.titleFont.setBold(true);
    l.title = qtext(notes.title).trimmed();
    if (!l.title.isEmpty()) {
        const QFontMetricsF titleMetrics(l.titleFont, &metricsDevice_);
        l.title = titleMetrics.elidedText(l.title, Qt::ElideRight, width);
        l.titleHeight = titleMetrics.height() + 1.5 * kNoteMargin;
    }
    // Legend entries side by side, as many to a row as fit.
    double x = 0;
    for (const LegendEntry& e : legend_) {
        const double w =
            2 * kSwatchRadius + 4 + metrics.horizontalAdvance(qtext(e.name)) + 2 * kNoteMargin;
        if (l.legendRows.empty() || (x + w > width && !l.legendRows.back().empty())) {
            l.legendRows.emplace_back();
            x = 0;
        }
        l.legendRows.back().push_back(&e);
        x += w;
    }
    for (const std::string& line : notes.results) {
        for (const QString& part : wrapped(qtext(line), metrics, width)) {
            l.results.push_back(part);
        }
    }
    const auto rows = static_cast<double>(l.legendRows.size() + l.results.size());
    if (rows > 0) {
        l.footerHeight = rows * l.lineHeight + 1.5 * kNoteMargin;
    }
    return l;
}

QSize PainterCanvas::notedSize(const ImageNotes& notes) const {
    const NotesLayout l = layoutNotes(notes);
    return {size_.width(),
            size_.height() + static_cast<int>(std::ceil(l.titleHeight + l.footerHeight))};
}

bool PainterCanvas::paint(QPainter& painter, const ImageNotes& notes) const {
    if (!replayable_) {
        return false;
    }
    const NotesLayout l = layoutNotes(notes);
    const QSize total = notedSize(notes);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(QRectF(QPointF(0, 0), QSizeF(total)), Qt::white);
    painter.setPen(Qt::black);
    if (!l.title.isEmpty()) {
        painter.setFont(l.titleFont);
        painter.drawText(QRectF(kNoteMargin, kNoteMargin, size_.width() - 2 * kNoteMargin,
                                l.titleHeight - kNoteMargin),
                         Qt::AlignHCenter | Qt::AlignTop, l.title);
    }
    painter.translate(0, l.titleHeight);
    paint(painter);
    painter.translate(0, size_.height());

    painter.setFont(font_);
    const QFontMetricsF metrics(font_, painter.device());
    double y = kNoteMargin / 2;
    for (const auto& row : l.legendRows) {
        double x = kNoteMargin;
        for (const LegendEntry* e : row) {
            const QColor c = toColour(e->colour);
            painter.setPen(Qt::NoPen);
            painter.setBrush(c);
            painter.drawEllipse(QPointF(x + kSwatchRadius, y + l.lineHeight / 2), kSwatchRadius,
                                kSwatchRadius);
            painter.setPen(Qt::black);
            const QString name = qtext(e->name);
            const double textX = x + 2 * kSwatchRadius + 4;
            painter.drawText(QPointF(textX, y + metrics.ascent()), name);
            x = textX + metrics.horizontalAdvance(name) + 2 * kNoteMargin;
        }
        y += l.lineHeight;
    }
    painter.setPen(Qt::black);
    for (const QString& line : l.results) {
        painter.drawText(QPointF(kNoteMargin, y + metrics.ascent()), line);
        y += l.lineHeight;
    }
    painter.restore();
    return true;
}

QImage PainterCanvas::image(double ratio, const ImageNotes& notes) const {
    const qreal r = std::clamp(ratio, 1.0, 8.0);
    const QSize total = notedSize(notes);
    QImage out(QSize(static_cast<int>(std::ceil(total.width() * r)),
                     static_cast<int>(std::ceil(total.height() * r))),
               QImage::Format_RGB32);
    out.setDevicePixelRatio(r);
    setResolution(out, dotsPerInch_);
    out.fill(Qt::white);
    QPainter painter(&out);
    paint(painter, notes);
    painter.end();
    return out;
}

bool PainterCanvas::save(const QString& fileName, const ImageNotes& notes, double pngRatio) const {
    if (!replayable_) {
        return false;
    }
    return writeFile(fileName, notedSize(notes), dotsPerInch_, pngRatio,
                     [&](QPainter& painter) { paint(painter, notes); });
}
