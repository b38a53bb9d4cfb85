#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <set>
#include <utility>

#include "case/case_record.h"
#include "ui/services.h"

class QWidget;

// Creates each screen on first use and keeps it for the run; screens reach each other through
// it. Owns the screens it made.
class Screens {
  public:
    using Factory = std::function<QWidget*(Screens&)>;

    Screens(CaseRecord& record, Services& services);
    ~Screens();
    Screens(const Screens&) = delete;
    Screens& operator=(const Screens&) = delete;

    CaseRecord& record() { return record_; }
    Services& services() { return services_; }

    void registerFactory(const QString& name, Factory factory);
    bool known(const QString& name) const { return factories_.count(name) > 0; }

    // Creates the screen on first use (without showing it); nullptr for an unknown name.
    QWidget* ensure(const QString& name);
    // Creates it on first use, shows it without blocking and activates it. The first show places
    // it inside the available area of the screen the user works on (fitToScreen).
    QWidget* open(const QString& name);
    // The screen, or nullptr when it was never created.
    QWidget* find(const QString& name) const;

    template <class T>
    T* get(const QString& name) {
        return dynamic_cast<T*>(ensure(name));
    }

    // Typed access for screens that talk to each other, by the name the class declares
    // (S::kScreenName), so a renamed screen fails to build instead of at run time. nullptr where
    // find, ensure or open would give nullptr, or a window of another class under that name (a
    // test's stand-in).
    template <class S>
    S* find() const {
        return dynamic_cast<S*>(find(QString::fromLatin1(S::kScreenName)));
    }
    template <class S>
    S* ensure() {
        return dynamic_cast<S*>(ensure(QString::fromLatin1(S::kScreenName)));
    }
    template <class S>
    S* open() {
        return dynamic_cast<S*>(open(QString::fromLatin1(S::kScreenName)));
    }
    // The factory line of a screen class: made with the registry, under its declared name.
    template <class S>
    void registerScreen() {
        registerFactory(QString::fromLatin1(S::kScreenName),
                        [](Screens& s) -> QWidget* { return new S(s); });
    }

    // The splash screen, then the input screen after its delay; it opens caseFile (named on the
    // command line) when one is given.
    void start(const QString& caseFile = {});
    // The case file start() was given, once: empty afterwards.
    QString takeStartCase() { return std::exchange(startCase_, QString()); }
    // Closes the screens in the fixed order and ends the program; safe to call again while
    // it runs (closing the input window calls it).
    // Exit first asks the guard (the input screen's save question); false keeps the program.
    void exitProgram();
    bool exiting() const { return exiting_; }
    void setExitGuard(std::function<bool()> guard) { exitGuard_ = std::move(guard); }

    // The order in which Exit closes the screens.
    static const QStringList& exitOrder();
    // The screens Exit closed, in order (screens never created are skipped).
    const QStringList& closedScreens() const { return closed_; }

  private:
    CaseRecord& record_;
    Services& services_;
    std::map<QString, Factory> factories_;
    std::map<QString, QWidget*> screens_;
    std::set<QString> placed_;  // screens already fitted to the screen at their first show
    QStringList closed_;
    QString startCase_;
    bool exiting_ = false;
    bool asking_ = false;
    std::function<bool()> exitGuard_;
};

// Registers the factory of every screen the program has (screen_factories.cpp).
void registerScreens(Screens& screens);
