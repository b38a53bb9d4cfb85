#include "ui/screen_commands.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QStringList>
#include <QToolBar>

#include "ui/screen.h"

namespace {

class FakeScreen : public QMainWindow, public Screen {};

TEST(ScreenReturnWatcher, RefreshesOnlyAfterAVisitToAnotherScreen) {
    const struct {
        const char* what;
        QString steps;  // s: another screen, d: a dialog, p: another program, r: reset, w: back
        int refreshes;
    } rows[] = {
        {"another screen", "sw", 1},
        {"a dialog", "dw", 0},
        {"another program", "pw", 0},
        {"another screen by way of another program", "psw", 1},
        {"another screen, then a dialog", "sdw", 1},
        {"a visit the screen refreshed for otherwise", "srw", 0},
        {"once per visit", "swdw", 1},
        {"each visit", "swsw", 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        FakeScreen screen;
        FakeScreen other;
        QWidget dialog;
        for (QWidget* w :
             {static_cast<QWidget*>(&screen), static_cast<QWidget*>(&other), &dialog}) {
            w->show();
        }
        int refreshes = 0;
        auto* watcher = new ScreenReturnWatcher(&screen, [&refreshes] { ++refreshes; });
        QApplication::setActiveWindow(&screen);
        watcher->reset();
        for (const QChar step : row.steps) {
            switch (step.toLatin1()) {
                case 's':
                    QApplication::setActiveWindow(&other);
                    break;
                case 'd':
                    QApplication::setActiveWindow(&dialog);
                    break;
                case 'p':
                    QApplication::setActiveWindow(nullptr);
                    break;
                case 'r':
                    watcher->reset();
                    break;
                case 'w':
                    QApplication::setActiveWindow(&screen);
                    break;
            }
        }
        EXPECT_EQ(refreshes, row.refreshes);
        QApplication::setActiveWindow(nullptr);
    }
}

TEST(KeyedToolbar, ButtonsKeepOrderKeysAndTipsAndDispatchTheirKey) {
    QMainWindow window;
    QStringList dispatched;
    QToolBar* bar = addKeyedToolbar(&window,
                                    {
                                        {"Open", "Open File", QStyle::SP_DialogOpenButton},
                                        {"Exit", nullptr, QStyle::SP_DialogCloseButton},
                                    },
                                    [&dispatched](const QString& key) { dispatched << key; });
    ASSERT_EQ(window.findChild<QToolBar*>(QStringLiteral("Toolbar1")), bar);
    const auto actions = bar->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->objectName(), "Open");
    EXPECT_EQ(actions[0]->text(), "Open");
    EXPECT_EQ(actions[0]->toolTip(), "Open File");
    EXPECT_EQ(actions[1]->objectName(), "Exit");
    EXPECT_EQ(actions[1]->toolTip(), "Exit");  // no tip of its own: the key
    EXPECT_FALSE(actions[0]->icon().isNull());
    actions[1]->trigger();
    actions[0]->trigger();
    EXPECT_EQ(dispatched, (QStringList{"Exit", "Open"}));
}

}  // namespace
