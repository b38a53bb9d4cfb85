#include "ui/print.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QScrollArea>
#include <QWidget>
#include <algorithm>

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
