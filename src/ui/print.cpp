#include "ui/print.h"

#include <QWidget>

#include "ui/services.h"

void printScreen(QWidget* window, QWidget* toolbar, QWidget* heading, Services& services) {
    const bool toolbarShown = toolbar != nullptr && toolbar->isVisible();
    if (toolbar != nullptr) {
        toolbar->hide();
    }
    if (heading != nullptr) {
        heading->show();
    }
    services.printPage(window, window->grab().toImage());
    if (heading != nullptr) {
        heading->hide();
    }
    if (toolbar != nullptr && toolbarShown) {
        toolbar->show();
    }
}
