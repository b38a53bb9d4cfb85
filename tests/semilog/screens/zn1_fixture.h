#pragma once

// What the semilog screen's tests share: an example opened and taken to the screen as the user
// goes, and presses on its plots in their plot units.

#include <QString>
#include <cmath>

#include "case/screens/inp.h"
#include "semilog/screens/zn1.h"
#include "support/ui_fixture.h"
#include "ui/plot_surface.h"

class Zn1ScreenTest : public ScreenTest {
  protected:
    // A case file of examples/, opened on the input screen, then "Semilog Analysis".
    zn1* openExample(const char* name) {
        fileCommand(screens.open(QStringLiteral("inp")), QStringLiteral("mnuOpen"),
                    uitest::exampleFile(name));
        EXPECT_TRUE(services.messages().isEmpty());
        return navigate();
    }
    // The record as it stands, through the input screen's list as the user goes.
    zn1* navigate() {
        uitest::clickListEntry(make<inp>("inp"), "List1", "Semilog Analysis");
        auto* w = qobject_cast<zn1*>(screens.find("zn1"));
        EXPECT_NE(w, nullptr);
        return w;
    }
    static PlotSurface* surface(zn1* w, const char* name) {
        return uitest::child<PlotSurface>(w, name);
    }
    // The test point nearest to t hours.
    int nearest(double t) const {
        int best = 1;
        for (int i = 1; i <= record.nTest; ++i) {
            if (std::abs(std::log(record.tTest[i] / t)) <
                std::abs(std::log(record.tTest[best] / t))) {
                best = i;
            }
        }
        return best;
    }
    // A press (and a move there first) on the semilog plot at a time value and an ordinate.
    static void pressSemilog(zn1* w, double value, double ordinate) {
        const SemilogScale& s = w->semilogPlot().scale();
        emit surface(w, "semi")->mouseMoved(s.xOf(value), s.yOf(ordinate));
        emit surface(w, "semi")->mouseDown(s.xOf(value), s.yOf(ordinate));
    }
};
