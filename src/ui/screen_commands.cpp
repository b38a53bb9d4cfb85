#include "ui/screen_commands.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QToolBar>
#include <QWidget>

#include "ui/screen.h"

QToolBar* addKeyedToolbar(QMainWindow* window, std::initializer_list<ToolButton> buttons,
                          std::function<void(const QString&)> dispatch) {
    auto* toolbar = new QToolBar(window);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    toolbar->setMovable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    window->addToolBar(Qt::TopToolBarArea, toolbar);
    for (const ToolButton& b : buttons) {
        const QString key = QString::fromLatin1(b.key);
        QAction* action = toolbar->addAction(window->style()->standardIcon(b.icon), key);
        action->setObjectName(key);  // toolbar buttons are found by their key
        action->setData(key);
        action->setToolTip(b.tip != nullptr ? QString::fromLatin1(b.tip) : key);
        QObject::connect(action, &QAction::triggered, toolbar, [dispatch, key] { dispatch(key); });
    }
    return toolbar;
}

void setCommandKey(QAction* entry) {
    // Explicit keys, not the platform's standard ones: Quit has none on some systems.
    static const struct {
        const char* caption;
        QKeyCombination key;
    } keys[] = {
        {"&New", Qt::CTRL | Qt::Key_N},   {"&Open", Qt::CTRL | Qt::Key_O},
        {"&Save", Qt::CTRL | Qt::Key_S},  {"Save &As...", Qt::CTRL | Qt::SHIFT | Qt::Key_S},
        {"&Print", Qt::CTRL | Qt::Key_P}, {"E&xit", Qt::CTRL | Qt::Key_Q},
    };
    for (const auto& k : keys) {
        if (entry->text() == QLatin1String(k.caption)) {
            entry->setShortcut(QKeySequence(k.key));
            return;
        }
    }
}

QToolBar* addReturnPrintExitToolbar(QMainWindow* window,
                                    std::function<void(const QString&)> dispatch) {
    QToolBar* toolbar = addKeyedToolbar(window,
                                        {
                                            {"Return", nullptr, QStyle::SP_ArrowBack},
                                            {"Print", nullptr, QStyle::SP_FileDialogDetailedView},
                                            {"Exit", nullptr, QStyle::SP_DialogCloseButton},
                                        },
                                        std::move(dispatch));
    // The toolbar's entry in the window's context menu.
    toolbar->setWindowTitle(QStringLiteral("Toolbar1"));
    return toolbar;
}

ScreenReturnWatcher::ScreenReturnWatcher(QWidget* window, std::function<void()> refresh,
                                         std::function<bool(QWidget*)> counts)
    : QObject(window), window_(window), refresh_(std::move(refresh)), counts_(std::move(counts)) {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->installEventFilter(this);
    }
}

bool ScreenReturnWatcher::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        if (watched == window_) {
            if (otherScreenActive_) {
                otherScreenActive_ = false;
                refresh_();
            }
        } else if (auto* w = qobject_cast<QWidget*>(watched); w != nullptr && w->isWindow() &&
                                                              dynamic_cast<Screen*>(w) != nullptr &&
                                                              (!counts_ || counts_(w))) {
            otherScreenActive_ = true;
        }
    }
    return QObject::eventFilter(watched, event);
}
