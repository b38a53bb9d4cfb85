#include "support/ui_fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QThread>
#include <QTimer>

#include "ui/plot_surface.h"

namespace uitest {

void missing(const QWidget* root, const QString& name, const char* kind) {
    const std::string where =
        root != nullptr ? root->objectName().toStdString() : std::string("(no window)");
    ADD_FAILURE() << "no " << kind << " named \"" << name.toStdString() << "\" in " << where;
    throw std::runtime_error("control not found: " + name.toStdString());
}

QAction* action(QWidget* root, const QString& name) {
    if (root != nullptr) {
        if (auto* found = root->findChild<QAction*>(name)) {
            return found;
        }
    }
    missing(root, name, "QAction");
}

bool shown(QWidget* root, const QString& name) {
    QWidget* w = child(root, name);
    return w->isVisibleTo(w->window());
}

void setText(QWidget* root, const QString& name, const QString& text) {
    child<QLineEdit>(root, name)->setText(text);
}

namespace {

void sendKey(QWidget* target, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

}  // namespace

void typeText(QWidget* root, const QString& name, const QString& text, bool pressEnter) {
    QWidget* w = child(root, name);
    auto* combo = qobject_cast<QComboBox*>(w);
    if (combo != nullptr ? combo->lineEdit() == nullptr : qobject_cast<QLineEdit*>(w) == nullptr) {
        missing(root, name, "QLineEdit or editable QComboBox");
    }
    // An editable combo box passes the keys on to its line edit, as with the user's typing.
    for (QChar c : text) {
        sendKey(w, 0, QString(c));
    }
    if (pressEnter) {
        sendKey(w, Qt::Key_Return, QStringLiteral("\r"));
    }
}

bool clickPlot(PlotSurface* surface, double x, double y, Qt::MouseButton button) {
    const QPointF at = surface->toPixel(x, y);
    const QPointF nearby = at + QPointF(3, -2);
    auto send = [surface](QEvent::Type type, QPointF where, Qt::MouseButton b,
                          Qt::MouseButtons held) {
        QMouseEvent e(type, where, surface->mapToGlobal(where), b, held, Qt::NoModifier);
        QApplication::sendEvent(surface, &e);
    };
    send(QEvent::MouseButtonPress, at, button, button);
    send(QEvent::MouseMove, nearby, Qt::NoButton, button);
    bool menuOpened = false;
    if (button == Qt::RightButton) {
        QTimer::singleShot(0, surface, [&menuOpened] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                menuOpened = true;
                popup->close();
            }
        });
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at.toPoint(),
                               surface->mapToGlobal(at.toPoint()));
        QApplication::sendEvent(surface, &menu);
    }
    send(QEvent::MouseButtonRelease, nearby, button, Qt::NoButton);
    return menuOpened;
}

void click(QWidget* root, const QString& name) {
    auto* button = child<QAbstractButton>(root, name);
    EXPECT_TRUE(button->isEnabled()) << name.toStdString() << " is disabled";
    button->click();
}

void setChecked(QWidget* root, const QString& name, bool checked) {
    auto* button = child<QAbstractButton>(root, name);
    if (button->isChecked() != checked) {
        button->click();
    }
    EXPECT_EQ(button->isChecked(), checked) << name.toStdString();
}

void selectEntry(QWidget* root, const QString& name, const QString& entry) {
    auto* combo = child<QComboBox>(root, name);
    const int index = combo->findText(entry, Qt::MatchExactly);
    if (index < 0) {
        missing(root, name + " entry " + entry, "QComboBox entry");
    }
    combo->setCurrentIndex(index);
    emit combo->activated(index);
    emit combo->textActivated(entry);
}

void clickListEntry(QWidget* root, const QString& name, const QString& entry) {
    auto* list = child<QListWidget>(root, name);
    const auto items = list->findItems(entry, Qt::MatchExactly);
    if (items.isEmpty()) {
        missing(root, name + " entry " + entry, "QListWidget entry");
    }
    list->setCurrentItem(items.first());
    emit list->itemClicked(items.first());
}

void trigger(QWidget* root, const QString& name) {
    action(root, name)->trigger();
}

bool waitUntil(const std::function<bool()>& pred, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!pred() && !deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return pred();
}

QString saveScreenshot(QWidget* widget, const QString& name) {
    if (widget == nullptr) {
        ADD_FAILURE() << "no widget for screenshot " << name.toStdString();
        return {};
    }
    widget->ensurePolished();
    if (QLayout* layout = widget->layout()) {
        layout->activate();
    }
    QApplication::processEvents();
    const QDir dir(QDir::current().filePath(QStringLiteral("shots")));
    if (!dir.exists()) {
        QDir::current().mkpath(QStringLiteral("shots"));
    }
    const QString path = dir.filePath(name + QStringLiteral(".png"));
    EXPECT_TRUE(widget->grab().save(path)) << "cannot write " << path.toStdString();
    return path;
}

QString exampleFile(const char* name) {
    const QDir support = QFileInfo(QStringLiteral(__FILE__)).dir();
    return QDir::cleanPath(support.filePath(QStringLiteral("../../examples/")) +
                           QString::fromLatin1(name));
}

}  // namespace uitest

void ScreenTest::stubScreen(const QString& name) {
    screens.registerFactory(name, [](Screens&) { return new QWidget; });
}
