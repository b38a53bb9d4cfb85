#pragma once

#include <QAction>
#include <QLatin1String>
#include <QObject>
#include <QString>
#include <QStyle>
#include <QWidget>
#include <functional>
#include <initializer_list>

class QEvent;
class QMainWindow;
class QToolBar;

// One button of a screen's keyed toolbar. The key is the button's text, objectName and data;
// a null tip means the key is also the tool tip.
struct ToolButton {
    const char* key;
    const char* tip;
    QStyle::StandardPixmap icon;
};

// Adds the fixed toolbar "Toolbar1" at the top of the window, one button per entry in order,
// with the window style's standard icons and the text beside them; a triggered button calls
// dispatch with its key.
QToolBar* addKeyedToolbar(QMainWindow* window, std::initializer_list<ToolButton> buttons,
                          std::function<void(const QString&)> dispatch);
// The toolbar of Return, Print and Exit, titled "Toolbar1" for the window's context menu.
QToolBar* addReturnPrintExitToolbar(QMainWindow* window,
                                    std::function<void(const QString&)> dispatch);

// A command run by a key, from the toolbar or from code.
template <class W>
struct KeyCommand {
    const char* key;
    void (W::*run)();
};

// Runs the command of the key; an unknown key runs nothing.
template <class W>
void runKeyCommand(W* screen, const QString& key, std::initializer_list<KeyCommand<W>> commands) {
    for (const KeyCommand<W>& c : commands) {
        if (key == QLatin1String(c.key)) {
            (screen->*c.run)();
            return;
        }
    }
}

// One entry of a menu or of the menu bar: objectName, caption and the receiver's slot (none for
// an entry that only shows text).
template <class W>
struct MenuEntry {
    const char* name;
    const char* caption;
    void (W::*slot)() = nullptr;
};

// Gives the entry of a common command its usual key: "&New" Ctrl+N, "&Open" Ctrl+O, "&Save"
// Ctrl+S, "&Print" Ctrl+P, "E&xit" Ctrl+Q. Other captions get none.
void setCommandKey(QAction* entry);

// Adds the entries to the menu (a QMenu or the QMenuBar) in order; common commands get their
// keys (setCommandKey).
template <class W>
void addMenuEntries(QWidget* menu, W* receiver, std::initializer_list<MenuEntry<W>> entries) {
    for (const MenuEntry<W>& e : entries) {
        QAction* a = menu->addAction(QString::fromLatin1(e.caption));
        a->setObjectName(QString::fromLatin1(e.name));
        setCommandKey(a);
        if (e.slot != nullptr) {
            QObject::connect(a, &QAction::triggered, receiver, e.slot);
        }
    }
}

// Refreshes a screen when its window becomes active after another screen of the program was
// active, as opening it does; a dialog or another program alone in between does not count. It
// watches every window of the program, so that a visit to another screen is seen also when the
// user went there by way of another program. The screen calls reset() when it refreshes
// otherwise (the registry opening it), so that earlier visits do not refresh it again.
class ScreenReturnWatcher : public QObject {
  public:
    // `counts` says which other screens count as a visit (all when empty): a screen's own
    // helper dialog (the PVT screen's correlation picks) is part of the visit, not a new one.
    ScreenReturnWatcher(QWidget* window, std::function<void()> refresh,
                        std::function<bool(QWidget*)> counts = {});

    void reset() { otherScreenActive_ = false; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* window_;
    std::function<void()> refresh_;
    std::function<bool(QWidget*)> counts_;
    bool otherScreenActive_ = false;
};

// The commands of a screen that has only Return, Print and Exit (W::onReturn, onPrint, onExit).
// Its menu entries carry the screen's own objectNames.
struct ReturnPrintExitNames {
    const char* returnEntry;
    const char* printEntry;
    const char* exitEntry;
};

// Runs the command of a Return, Print or Exit key; any other key runs nothing.
template <class W>
void runReturnPrintExitKey(W* screen, const QString& key) {
    runKeyCommand<W>(screen, key,
                     {{"Return", &W::onReturn}, {"Print", &W::onPrint}, {"Exit", &W::onExit}});
}

// Adds the three menu entries to the menu bar and the keyed toolbar "Toolbar1", whose buttons
// go through the screen's dispatchKey(); returns the toolbar.
template <class W>
QToolBar* addReturnPrintExit(W* screen, QWidget* menuBar, ReturnPrintExitNames names) {
    addMenuEntries<W>(menuBar, screen,
                      {
                          {names.returnEntry, "&Return", &W::onReturn},
                          {names.printEntry, "&Print", &W::onPrint},
                          {names.exitEntry, "E&xit", &W::onExit},
                      });
    return addReturnPrintExitToolbar(screen,
                                     [screen](const QString& key) { screen->dispatchKey(key); });
}
