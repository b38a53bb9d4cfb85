#include "ui/print.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLayout>
#include <QMainWindow>
#include <QPainter>
#include <QScrollArea>
#include <QStringList>
#include <QTableWidget>
#include <QWidget>
#include <algorithm>

#include "report/report_pdf.h"
#include "ui/plot_surface.h"
#include "ui/services.h"
#include "ui/window_fit.h"

namespace {

// Hiding and showing widgets only queues a new layout; the grab must see the new one, so the
// layouts from the changed widget up to the window are redone now. Only layout requests are
// delivered here, so no user input is handled in the middle of printing.
void settleLayout(QWidget* window, QWidget* changed) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (QWidget* w = changed; w != nullptr; w = w->parentWidget()) {
        if (w->layout() != nullptr) {
            w->layout()->activate();
        }
        if (w == window) {
            break;
        }
    }
    if (window->layout() != nullptr) {
        window->layout()->activate();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

}  // namespace

int printReportPages(QWidget* parent, const ReportContent& report, const char* screen,
                     Services& services) {
    int found = 0;
    int sent = 0;
    for (const ReportPlot& plot : report.plots) {
        if (plot.screen != screen) {
            continue;
        }
        ++found;
        // A cancelled page (the PDF file dialog) ends the printing.
        if (!services.printPage(parent, reportPlotPage(plot, 300))) {
            break;
        }
        ++sent;
    }
    return found == 0 ? -1 : sent;
}

QImage renderForPage(QWidget* window, double ratio) {
    const qreal r = std::clamp(ratio, 1.0, 8.0);
    QImage page(window->size() * r, QImage::Format_ARGB32_Premultiplied);
    page.setDevicePixelRatio(r);
    page.fill(window->palette().window().color());
    const QList<PlotSurface*> surfaces = window->findChildren<PlotSurface*>();
    for (PlotSurface* surface : surfaces) {
        surface->setPaintingForPage(true);
    }
    if (auto* surface = qobject_cast<PlotSurface*>(window)) {
        surface->setPaintingForPage(true);
    }
    window->render(&page);
    for (PlotSurface* surface : surfaces) {
        surface->setPaintingForPage(false);
    }
    if (auto* surface = qobject_cast<PlotSurface*>(window)) {
        surface->setPaintingForPage(false);
    }
    return page;
}

double pageRatio(const QWidget* window) {
    // About 300 dpi across the long side of a letter page (11 in), whatever the window's size.
    const int longSide = std::max(window->width(), window->height());
    return longSide > 0 ? std::clamp(3300.0 / longSide, 1.0, 4.0) : 1.0;
}

void printScreen(QWidget* window, QWidget* toolbar, QWidget* heading, Services& services) {
    if (window == nullptr) {
        return;
    }
    for (PlotSurface* surface : window->findChildren<PlotSurface*>()) {
        surface->keep();
    }
    // The menu bar is left off the page too: it is no part of the case, and the menu that
    // started the print would be caught highlighted.
    QWidget* menu = nullptr;
    if (auto* main = qobject_cast<QMainWindow*>(window)) {
        menu = main->menuWidget();
    }
    const bool toolbarHidden = toolbar == nullptr || toolbar->isHidden();
    const bool headingHidden = heading == nullptr || heading->isHidden();
    const bool menuHidden = menu == nullptr || menu->isHidden();
    for (QWidget* w : {toolbar, menu}) {
        if (w != nullptr) {
            w->hide();
            settleLayout(window, w);
        }
    }
    if (heading != nullptr) {
        heading->show();
        settleLayout(window, heading);
    }

    // A window too small for its content scrolls it; the page shows all of it.
    QWidget* source = window;
    if (QScrollArea* scroll = fitScrollArea(window);
        scroll != nullptr && scroll->widget() != nullptr) {
        source = scroll->widget();
    }
    const QImage page = renderForPage(source, pageRatio(source));

    // The screen is back as it was before the printer (or the PDF file dialog) is asked.
    if (heading != nullptr) {
        heading->setHidden(headingHidden);
        settleLayout(window, heading);
    }
    if (menu != nullptr) {
        menu->setHidden(menuHidden);
        settleLayout(window, menu);
    }
    if (toolbar != nullptr) {
        toolbar->setHidden(toolbarHidden);
        settleLayout(window, toolbar);
    }
    services.printPage(window, page);
}

namespace {

// A page of text rows: A4 at 150 dpi.
constexpr int kTablePageWidth = 1240;
constexpr int kTablePageHeight = 1754;
constexpr int kTableMargin = 90;

bool showsEveryRow(const QTableWidget& table) {
    const int rows = table.rowCount();
    if (rows == 0 || !table.isVisible()) {
        return true;
    }
    const int top = table.rowAt(0);
    const int bottom = table.rowAt(table.viewport()->height() - 1);
    return top <= 0 && (bottom < 0 || bottom >= rows - 1);
}

}  // namespace

int printWholeTable(QWidget* parent, const QTableWidget& table, const QString& heading,
                    Services& services) {
    if (showsEveryRow(table)) {
        return 0;
    }
    // The grid's own first rows carry its column titles and units.
    const int columns = table.columnCount();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(22);
    const int lineHeight = QFontMetrics(font).height() + 6;
    const int columnWidth = (kTablePageWidth - 2 * kTableMargin) / std::max(1, columns);
    const int perPage = (kTablePageHeight - 2 * kTableMargin) / lineHeight - 3;
    int printed = 0;
    for (int first = 0; first < table.rowCount(); first += perPage) {
        QImage page(kTablePageWidth, kTablePageHeight, QImage::Format_RGB32);
        page.setDotsPerMeterX(5906);  // 150 dpi
        page.setDotsPerMeterY(5906);
        page.fill(Qt::white);
        QPainter p(&page);
        p.setPen(Qt::black);
        QFont bold = font;
        bold.setBold(true);
        p.setFont(bold);
        int y = kTableMargin + lineHeight;
        p.drawText(kTableMargin, y, heading);
        y += lineHeight;
        p.setFont(font);
        for (int r = first; r < std::min(table.rowCount(), first + perPage); ++r) {
            y += lineHeight;
            for (int c = 0; c < columns; ++c) {
                const QTableWidgetItem* item = table.item(r, c);
                p.drawText(kTableMargin + c * columnWidth, y,
                           item != nullptr ? item->text() : QString());
            }
        }
        p.end();
        if (!services.printPage(parent, page)) {
            break;
        }
        ++printed;
    }
    return printed;
}
