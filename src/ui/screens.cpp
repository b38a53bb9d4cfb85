#include "ui/screens.h"

#include <QWidget>

#include "ui/plot_surface.h"
#include "ui/screen.h"
#include "ui/screen_help.h"
#include "ui/window_fit.h"

Screens::Screens(CaseRecord& record, Services& services) : record_(record), services_(services) {
    registerScreens(*this);
}

Screens::~Screens() {
    for (auto& [name, widget] : screens_) {
        delete widget;
    }
}

void Screens::registerFactory(const QString& name, Factory factory) {
    factories_[name] = std::move(factory);
}

QWidget* Screens::ensure(const QString& name) {
    if (auto it = screens_.find(name); it != screens_.end()) {
        return it->second;
    }
    auto factory = factories_.find(name);
    if (factory == factories_.end()) {
        return nullptr;
    }
    QWidget* widget = factory->second(*this);
    if (widget != nullptr) {
        widget->setObjectName(name);
        screens_[name] = widget;
        addHelpKey(widget, services_, name);
        for (PlotSurface* surface : widget->findChildren<PlotSurface*>()) {
            surface->setServices(&services_);
            surface->setCaseTitle([this] { return record_.title; });
            surface->setCaseChanges([this] { return record_.caseChanges; });
        }
    }
    return widget;
}

QWidget* Screens::open(const QString& name) {
    QWidget* widget = ensure(name);
    if (widget == nullptr) {
        return nullptr;
    }
    if (placed_.insert(name).second) {
        fitToScreen(widget, openingScreen());
    }
    widget->show();
    widget->raise();
    widget->activateWindow();
    if (auto* screen = dynamic_cast<Screen*>(widget)) {
        screen->activate();
    }
    return widget;
}

QWidget* Screens::find(const QString& name) const {
    auto it = screens_.find(name);
    return it == screens_.end() ? nullptr : it->second;
}

void Screens::start(const QString& caseFile) {
    startCase_ = caseFile;
    // Form1 shows itself and opens the input screen when its timer fires.
    open(QStringLiteral("Form1"));
}

const QStringList& Screens::exitOrder() {
    static const QStringList order{"datct", "Datin", "inp",           "inpsho",
                                   "skin",  "zn1",   "zn2",           "Form1",
                                   "mox",   "Corch", "ModelAnalysis", "Deconvolution"};
    return order;
}

void Screens::exitProgram() {
    if (exiting_ || asking_) {
        return;
    }
    if (exitGuard_) {
        asking_ = true;
        const bool mayGo = exitGuard_();
        asking_ = false;
        if (!mayGo) {
            return;
        }
    }
    exiting_ = true;
    for (const QString& name : exitOrder()) {
        if (QWidget* widget = find(name)) {
            widget->close();
            closed_.append(name);
        }
    }
    services_.endProgram();
}
