#include "report/report_pdf.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTransform>
#include <algorithm>
#include <functional>

#include "plot_qt/painter_canvas.h"

namespace {

// Page layout in points (1/72 inch) on A4 with 15 mm margins.
constexpr double kResolution = 72;

// Pages of a paint device in points from the top left of the printable area: the PDF writer's,
// or an image's with the painter scaled to it (a page image has one page).
class Pages {
  public:
    Pages(QPaintDevice& device, const QRectF& area, std::function<void()> newPage,
          const QTransform& toDevice = {})
        : painter_(&device), newPage_(std::move(newPage)), area_(area) {
        painter_.setTransform(toDevice);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPointSizeF(9);
        painter_.setFont(f);
    }
    bool ok() const { return painter_.isActive(); }
    QPainter& painter() { return painter_; }
    const QRectF& area() const { return area_; }
    double lineHeight() const { return QFontMetricsF(painter_.font()).height() * 1.15; }
    double y() const { return y_; }
    void setY(double y) { y_ = y; }

    void newPage() {
        if (newPage_) {
            newPage_();
        }
        y_ = 0;
    }
    // A line of text at x; a new page first where it would not fit.
    void line(const std::string& text, double x = 0, bool bold = false) {
        if (y_ + lineHeight() > area_.height()) {
            newPage();
        }
        QFont f = painter_.font();
        f.setBold(bold);
        painter_.setFont(f);
        painter_.drawText(QPointF(x, y_ + QFontMetricsF(f).ascent()), QString::fromStdString(text));
        f.setBold(false);
        painter_.setFont(f);
        y_ += lineHeight();
    }
    void heading(const std::string& text) {
        QFont f = painter_.font();
        const double size = f.pointSizeF();
        f.setPointSizeF(size * 1.5);
        f.setBold(true);
        painter_.setFont(f);
        const double h = QFontMetricsF(f).height();
        painter_.drawText(QPointF(0, y_ + QFontMetricsF(f).ascent()), QString::fromStdString(text));
        f.setPointSizeF(size);
        f.setBold(false);
        painter_.setFont(f);
        y_ += h * 1.4;
    }
    void gap() { y_ += lineHeight() * 0.6; }
    // A table in columns of equal width; the header again on each new page.
    void table(const std::vector<std::string>& header,
               const std::vector<std::vector<std::string>>& rows, double columnWidth) {
        auto row = [&](const std::vector<std::string>& cells, bool bold) {
            const double at = y_;
            for (std::size_t c = 0; c < cells.size(); ++c) {
                y_ = at;
                line(cells[c], static_cast<double>(c) * columnWidth, bold);
            }
        };
        row(header, true);
        for (const auto& r : rows) {
            if (y_ + lineHeight() > area_.height()) {
                newPage();
                row(header, true);
            }
            row(r, false);
        }
    }

    // A plot's page: the heading, the plot across the page, its results below it.
    void plotPage(const ReportPlot& plot) {
        heading(plot.heading);
        const double top = y_;
        double height = 0;
        if (plot.drawing != nullptr) {
            const QSizeF size(plot.drawing->size());
            const double scale = std::min(area_.width() / std::max(1.0, size.width()),
                                          area_.height() * 0.55 / std::max(1.0, size.height()));
            painter_.save();
            painter_.translate(0, top);
            painter_.scale(scale, scale);
            painter_.setClipRect(QRectF(QPointF(0, 0), size));
            plot.drawing->paint(painter_);
            painter_.restore();
            height = size.height() * scale;
        }
        y_ = top + height + lineHeight();
        for (const std::string& l : plot.results) {
            line(l);
        }
    }

  private:
    QPainter painter_;
    std::function<void()> newPage_;
    QRectF area_;
    double y_ = 0;
};

}  // namespace

QSize reportPlotSize() {
    // A4 less 15 mm each side: 180 mm across.
    const int width = static_cast<int>(180.0 / 25.4 * kResolution);
    return {width, width * 5 / 8};
}

QString writeReport(const QString& path, const ReportContent& c) {
    QPdfWriter writer(path);
    writer.setResolution(static_cast<int>(kResolution));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    writer.setTitle(QString::fromStdString(c.title));
    writer.setCreator(QStringLiteral("KORVANIX"));
    Pages pages(writer, QRectF(QPointF(0, 0), writer.pageLayout().paintRectPoints().size()),
                [&writer] { writer.newPage(); });
    if (!pages.ok()) {
        return QStringLiteral("Could not write the report %1.").arg(path);
    }
    pages.heading(c.title.empty() ? std::string("Untitled case") : c.title);
    pages.line("Well, reservoir and fluid", 0, true);
    for (const auto& [label, value] : c.data) {
        const double at = pages.y();
        pages.line(label);
        pages.setY(at);
        pages.line(value, 160);
    }
    pages.gap();
    pages.line("Rate history", 0, true);
    pages.table(c.rateHeader, c.rates, 110);
    for (const auto& [analysis, lines] : c.summaries) {
        pages.gap();
        pages.line(analysis, 0, true);
        for (const std::string& l : lines) {
            pages.line(l, 10);
        }
    }

    for (const ReportPlot& plot : c.plots) {
        pages.newPage();
        pages.plotPage(plot);
    }

    pages.newPage();
    pages.heading("Test data");
    pages.table(c.testHeader, c.tests, 110);
    if (!pages.painter().end()) {
        return QStringLiteral("Could not write the report %1.").arg(path);
    }
    return {};
}

QImage reportPlotPage(const ReportPlot& plot, double dotsPerInch) {
    // A4 at the resolution asked, the painter in points as on the PDF's pages.
    constexpr double kMillimetre = kResolution / 25.4;
    const double dpi = std::clamp(dotsPerInch, 36.0, 600.0);
    QImage page(QSize(static_cast<int>(210 / 25.4 * dpi), static_cast<int>(297 / 25.4 * dpi)),
                QImage::Format_RGB32);
    page.fill(Qt::white);
    // Fonts take their point sizes at the points of the painter, not at the image's pixels.
    page.setDotsPerMeterX(static_cast<int>(kResolution / 0.0254));
    page.setDotsPerMeterY(static_cast<int>(kResolution / 0.0254));
    QTransform toPage;
    toPage.scale(dpi / kResolution, dpi / kResolution);
    toPage.translate(15 * kMillimetre, 15 * kMillimetre);
    {
        Pages pages(page, QRectF(0, 0, 180 * kMillimetre, 267 * kMillimetre), {}, toPage);
        pages.plotPage(plot);
    }
    return page;
}
