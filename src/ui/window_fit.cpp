#include "ui/window_fit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

namespace {

constexpr const char* kScrollAreaName = "windowFit";

// Title bar and borders of a usual desktop, for the first window, before any frame is known.
const QMargins kTypicalFrame(4, 30, 4, 4);

QMargins framesOf(const QWidget* w) {
    const QRect f = w->frameGeometry();
    const QRect g = w->geometry();
    return {std::max(0, g.left() - f.left()), std::max(0, g.top() - f.top()),
            std::max(0, f.right() - g.right()), std::max(0, f.bottom() - g.bottom())};
}

// The frame the window manager puts around windows, read off a window already shown.
QMargins frameMargins(const QWidget* window) {
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (w == window || !w->isVisible() || w->windowFlags().testFlag(Qt::FramelessWindowHint) ||
            (w->windowType() != Qt::Window && w->windowType() != Qt::Dialog)) {
            continue;
        }
        const QMargins m = framesOf(w);
        if (!m.isNull()) {
            return m;
        }
    }
    return kTypicalFrame;
}

void settle(QWidget* window) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (window->layout() != nullptr) {
        window->layout()->activate();
    }
}

QSize minimumOf(QWidget* window) {
    settle(window);
    return window->minimumSize().expandedTo(window->minimumSizeHint());
}

// Puts the window's content into a scroll area, so that the window can be smaller than it.
void scrollContent(QWidget* window) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QString::fromLatin1(kScrollAreaName));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    if (auto* main = qobject_cast<QMainWindow*>(window)) {
        QWidget* content = main->takeCentralWidget();
        if (content == nullptr) {
            delete scroll;
            return;
        }
        scroll->setWidget(content);
        main->setCentralWidget(scroll);
        return;
    }
    QLayout* layout = window->layout();
    if (layout == nullptr) {
        delete scroll;
        return;
    }
    auto* content = new QWidget;
    content->setLayout(layout);  // takes the layout, and the widgets in it, off the window
    scroll->setWidget(content);
    auto* outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
}

}  // namespace

QRect fitWindowGeometry(QSize wanted, QSize minimum, const QRect& available,
                        const QMargins& frame) {
    const QSize room(std::max(1, available.width() - frame.left() - frame.right()),
                     std::max(1, available.height() - frame.top() - frame.bottom()));
    const QSize size = wanted.expandedTo(minimum).boundedTo(room).expandedTo(QSize(1, 1));
    const QPoint topLeft(available.left() + frame.left() + (room.width() - size.width()) / 2,
                         available.top() + frame.top() + (room.height() - size.height()) / 2);
    return {topLeft, size};
}

void fitToScreen(QWidget* window, QScreen* screen) {
    if (window == nullptr) {
        return;
    }
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return;
    }
    const QRect available = screen->availableGeometry();
    const QMargins frame = frameMargins(window);
    // A window that set no size of its own opens at its layout's size.
    const QSize wanted =
        window->testAttribute(Qt::WA_Resized) ? window->size() : window->sizeHint();
    QSize minimum = minimumOf(window);
    const QRect roomy = fitWindowGeometry(minimum, minimum, available, frame);
    if ((roomy.width() < minimum.width() || roomy.height() < minimum.height()) &&
        fitScrollArea(window) == nullptr) {
        scrollContent(window);
        minimum = minimumOf(window);
    }
    window->setGeometry(fitWindowGeometry(wanted, minimum, available, frame));
}

QScreen* openingScreen() {
    if (const QWidget* active = QApplication::activeWindow()) {
        if (QScreen* screen = active->screen()) {
            return screen;
        }
    }
    return QGuiApplication::primaryScreen();
}

QScrollArea* fitScrollArea(const QWidget* window) {
    if (window == nullptr) {
        return nullptr;
    }
    return window->findChild<QScrollArea*>(QString::fromLatin1(kScrollAreaName),
                                           Qt::FindDirectChildrenOnly);
}
