/*
 * Sends synthetic key presses to windows opened by Screens and reads the outcome from
 * ScriptedServices, which keeps the printed pages, dialogs, messages and the end of the program.
 * Each table row or screen name gets its own record, services and screens, so the counts start
 * from nothing and one case cannot affect the next. A key goes straight to a widget through
 * sendEvent, so its effects can be checked as soon as press() returns.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "support/ui_fixture.h"

namespace {

// A key pressed in the active window, as the user's keyboard delivers it to the focus widget.
void press(QWidget* window, QKeyCombination key) {
    // Shown and made active before the key is sent, since Qt runs a window's shortcuts only while
    // that window is active.
    window->show();
    QApplication::setActiveWindow(window);
    // A window in which no child has taken focus has no focus widget and gets the key itself.
    QWidget* target = window->focusWidget() != nullptr ? window->focusWidget() : window;
    QKeyEvent down(QEvent::KeyPress, key.key(), key.keyboardModifiers());
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key.key(), key.keyboardModifiers());
    QApplication::sendEvent(target, &up);
}

TEST(CommandKeys, EachScreenRunsItsCommandsFromTheKeyboard) {
    enum Effect { Prints, Ends, AsksForAFile };
    const struct {
        const char* screen;
        QKeyCombination key;
        Effect effect;
    } rows[] = {
        {"inp", Qt::CTRL | Qt::Key_O, AsksForAFile}, {"inp", Qt::CTRL | Qt::Key_S, AsksForAFile},
        {"inp", Qt::CTRL | Qt::Key_P, Prints},       {"inp", Qt::CTRL | Qt::Key_Q, Ends},
        {"mox", Qt::CTRL | Qt::Key_P, Prints},       {"mox", Qt::CTRL | Qt::Key_Q, Ends},
        {"skin", Qt::CTRL | Qt::Key_P, Prints},      {"skin", Qt::CTRL | Qt::Key_Q, Ends},
        {"inpsho", Qt::CTRL | Qt::Key_P, Prints},    {"inpsho", Qt::CTRL | Qt::Key_Q, Ends},
        {"zn1", Qt::CTRL | Qt::Key_P, Prints},       {"zn1", Qt::CTRL | Qt::Key_Q, Ends},
        {"zn2", Qt::CTRL | Qt::Key_P, Prints},       {"zn2", Qt::CTRL | Qt::Key_Q, Ends},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.screen) + " " +
                     QKeySequence(row.key).toString().toStdString());
        CaseRecord record;
        ScriptedServices services;
        Screens screens(record, services);
        QWidget* w = screens.open(QString::fromLatin1(row.screen));
        ASSERT_NE(w, nullptr);
        press(w, row.key);
        // A row names one effect and the other two are checked to be absent: a Prints row expects
        // one page, no end and no dialog.
        EXPECT_EQ(services.printedPages().size(), row.effect == Prints ? 1 : 0);
        EXPECT_EQ(services.ended(), row.effect == Ends);
        EXPECT_EQ(services.dialogKinds().size(), row.effect == AsksForAFile ? 1 : 0);
        // Leaves no active window set when this row's Screens goes out of scope.
        QApplication::setActiveWindow(nullptr);
    }
}

TEST(CommandKeys, F1ShowsTheScreensHelpWithItsKeys) {
    for (const char* screen :
         {"inp", "Datin", "datct", "inpsho", "mox", "Corch", "skin", "zn1", "zn2"}) {
        SCOPED_TRACE(screen);
        CaseRecord record;
        ScriptedServices services;
        Screens screens(record, services);
        QWidget* w = screens.open(QString::fromLatin1(screen));
        ASSERT_NE(w, nullptr);
        press(w, Qt::Key_F1);
        // Stops the test on a wrong count, because the next lines index the first message.
        ASSERT_EQ(services.messages().size(), 1);
        EXPECT_EQ(services.messages()[0].title, "KORVANIX Help");
        const QString& help = services.messages()[0].text;
        EXPECT_TRUE(help.contains("F1")) << help.toStdString();
        // Where the screen has Print and Exit, the help names their keys.
        if (screen != std::string("Datin") && screen != std::string("datct") &&
            screen != std::string("Corch")) {
            EXPECT_TRUE(help.contains("Ctrl+P  Print")) << help.toStdString();
            EXPECT_TRUE(help.contains("Ctrl+Q  Exit")) << help.toStdString();
        }
        QApplication::setActiveWindow(nullptr);
    }
}

}  // namespace
