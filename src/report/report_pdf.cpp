#include "report/report_pdf.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

#include "plot_qt/painter_canvas.h"

namespace {

// Page layout in points (1/72 inch) on A4 with 15 mm margins.
constexpr double kResolution = 72;

class Pages {
  public:
    explicit Pages(QPdfWriter& writer) : writer_(writer), painter_(&writer) {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPointSizeF(9);
        painter_.setFont(f);
        area_ = QRectF(QPointF(0, 0), writer.pageLayout().paintRectPoints().size());
    }
    bool ok() const { return painter_.isActive(); }
    QPainter& painter() { return painter_; }
    const QRectF& area() const { return area_; }
    double lineHeight() const { return QFontMetricsF(painter_.font()).height() * 1.15; }
    double y() const { return y_; }
    void setY(double y) { y_ = y; }

    void newPage() {
        writer_.newPage();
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

  private:
    QPdfWriter& writer_;
    QPainter painter_;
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
    Pages pages(writer);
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
        pages.heading(plot.heading);
        // The plot across the page, its results below it.
        const double top = pages.y();
        double height = 0;
        if (plot.drawing != nullptr) {
            const QSizeF size(plot.drawing->size());
            const double scale =
                std::min(pages.area().width() / std::max(1.0, size.width()),
                         pages.area().height() * 0.55 / std::max(1.0, size.height()));
            QPainter& p = pages.painter();
            p.save();
            p.translate(0, top);
            p.scale(scale, scale);
            p.setClipRect(QRectF(QPointF(0, 0), size));
            plot.drawing->paint(p);
            p.restore();
            height = size.height() * scale;
        }
        pages.setY(top + height + pages.lineHeight());
        for (const std::string& l : plot.results) {
            pages.line(l);
        }
    }

    pages.newPage();
    pages.heading("Test data");
    pages.table(c.testHeader, c.tests, 110);
    if (!pages.painter().end()) {
        return QStringLiteral("Could not write the report %1.").arg(path);
    }
    return {};
}
