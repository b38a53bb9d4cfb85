#pragma once

// Helpers for screen tests. Screens run offscreen (tests/support/qt_test_main.cpp); controls are
// found and driven by their objectName, through the same signals the user's actions raise.
//
//   class MyScreenTest : public ScreenTest {};            // record, services, screens per test
//   TEST_F(MyScreenTest, Something) {
//       auto* w = screens.get<inp>("inp");                  // or open("inp")
//       setText(w, "rwin", "6");                            // textChanged runs
//       setChecked(w, "Check1", true);                      // a click: clicked + toggled
//       selectEntry(w, "ttime", "Test Times: min.");        // activated(index) runs
//       clickListEntry(w, "List1", "Semilog Analysis");     // itemClicked runs
//       EXPECT_TRUE(shown(w, "Command3"));
//       saveScreenshot(w, "inp_oil");                       // <cwd>/shots/inp_oil.png
//   }
//
// Every helper that takes a name fails the running test, and stops it by throwing, when the
// control is missing or of another kind.

#include <gtest/gtest.h>

#include <QString>
#include <QWidget>
#include <functional>
#include <stdexcept>

#include "case/case_record.h"
#include "ui/screens.h"
#include "ui/scripted_services.h"

class QAction;
class PlotSurface;

namespace uitest {

// Reports a missing control and stops the test.
[[noreturn]] void missing(const QWidget* root, const QString& name, const char* kind);

// The descendant of root (or root's own window) with that objectName and type.
template <class T = QWidget>
T* child(QWidget* root, const QString& name) {
    if (root != nullptr) {
        if (auto* found = root->findChild<T*>(name)) {
            return found;
        }
    }
    missing(root, name, T::staticMetaObject.className());
}

// A QAction of the window (menu entry or toolbar button) by objectName.
QAction* action(QWidget* root, const QString& name);

// True when the control would be visible once its window is shown (works offscreen, where
// windows may never be shown).
bool shown(QWidget* root, const QString& name);

// Sets a QLineEdit's text as a program would (textChanged fires once).
void setText(QWidget* root, const QString& name, const QString& text);
// Types text key by key into a QLineEdit or an editable QComboBox (textChanged per key), then
// presses Enter when asked.
void typeText(QWidget* root, const QString& name, const QString& text, bool pressEnter = false);
// Clicks a QAbstractButton (push button, check box, option button); it must be enabled.
void click(QWidget* root, const QString& name);
// Clicks a check box or option button when its state differs from the wanted one.
void setChecked(QWidget* root, const QString& name, bool checked);
// Selects the entry of a QComboBox with that exact text and raises activated(index) and
// textActivated(text), as a user's pick does (also when it was already selected).
void selectEntry(QWidget* root, const QString& name, const QString& entry);
// Makes the entry of a QListWidget current and raises itemClicked for it.
void clickListEntry(QWidget* root, const QString& name, const QString& entry);
// Triggers a QAction (menu entry or toolbar button) found by objectName.
void trigger(QWidget* root, const QString& name);

// A click of a mouse button at (x, y) in the surface's user units, as the window system delivers
// it: press, a small move with the button held, release; for the right button also the context
// menu, which is closed again as soon as it shows. Returns whether a context menu opened.
bool clickPlot(PlotSurface* surface, double x, double y, Qt::MouseButton button = Qt::LeftButton);

// Runs the event loop until pred() holds or timeoutMs passes; returns pred().
bool waitUntil(const std::function<bool()>& pred, int timeoutMs);

// Lays the window out at its current size, grabs it and writes <cwd>/shots/<name>.png (ctest
// runs screen tests in the build folder). Returns the file path; fails the test when writing
// fails.
QString saveScreenshot(QWidget* widget, const QString& name);

// A file of the examples/ folder of the source tree.
QString exampleFile(const char* name);

}  // namespace uitest

// A fresh case record, scripted services and screen registry for each test.
class ScreenTest : public ::testing::Test {
  protected:
    CaseRecord record;
    ScriptedServices services;
    Screens screens{record, services};

    // Creates the screen (without showing it) and stops the test when it is not registered.
    template <class T>
    T* make(const QString& name) {
        T* screen = screens.get<T>(name);
        if (screen == nullptr) {
            ADD_FAILURE() << "screen " << name.toStdString() << " is not registered";
            throw std::runtime_error("screen not registered");
        }
        return screen;
    }
    // Triggers a file command (mnuOpen, mnuSave, ...) whose dialog answers with the file.
    void fileCommand(QWidget* screen, const QString& action, const QString& file) {
        services.queueFileName(file);
        uitest::trigger(screen, action);
    }
    // Registers a plain stand-in window under a screen name, so navigation can be observed
    // before (or without) the real screen.
    void stubScreen(const QString& name);
};
