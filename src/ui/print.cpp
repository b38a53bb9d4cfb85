#include "ui/print.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QWidget>

#include "ui/plot_surface.h"
#include "ui/services.h"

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

void printScreen(QWidget* window, QWidget* toolbar, QWidget* heading, Services& services) {
    if (window == nullptr) {
        return;
    }
    for (PlotSurface* surface : window->findChildren<PlotSurface*>()) {
        surface->keep();
    }
    const bool toolbarHidden = toolbar == nullptr || toolbar->isHidden();
    const bool headingHidden = heading == nullptr || heading->isHidden();
    if (toolbar != nullptr) {
        toolbar->hide();
        settleLayout(window, toolbar);
    }
    if (heading != nullptr) {
        heading->show();
        settleLayout(window, heading);
    }

    services.printPage(window, window->grab().toImage());

    if (heading != nullptr) {
        heading->setHidden(headingHidden);
        settleLayout(window, heading);
    }
    if (toolbar != nullptr) {
        toolbar->setHidden(toolbarHidden);
        settleLayout(window, toolbar);
    }
}
