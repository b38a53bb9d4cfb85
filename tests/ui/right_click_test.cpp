// The right button opens a plot's context menu and nothing else: no pick, no line, no storage
// coefficient, no match, not a pixel of any plot. The left button still picks.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "case/screens/inp.h"
#include "review/screens/inpsho.h"
#include "semilog/screens/zn1.h"
#include "support/semilog_cases.h"
#include "support/ui_fixture.h"
#include "typecurve/screens/zn2.h"
#include "ui/plot_surface.h"

using namespace uitest;

namespace {

class RightClickTest : public ScreenTest {
  protected:
    // What a click may change anywhere: every plot of every screen made so far, the screens
    // themselves, the results the analyses write into the record and the screens' result lines.
    struct Snapshot {
        std::map<std::string, QImage> plots;
        double Cs, perm, skinFactor, tEndTrans;
        int tcPick;
        std::vector<std::string> semilogResults, typeCurveResults;
        PlotPoint lineStart, lineEnd;

        bool operator==(const Snapshot& o) const {
            return plots == o.plots && Cs == o.Cs && perm == o.perm && skinFactor == o.skinFactor &&
                   tEndTrans == o.tEndTrans && tcPick == o.tcPick &&
                   semilogResults == o.semilogResults && typeCurveResults == o.typeCurveResults &&
                   lineStart.x == o.lineStart.x && lineStart.y == o.lineStart.y &&
                   lineEnd.x == o.lineEnd.x && lineEnd.y == o.lineEnd.y;
        }
    };

    Snapshot snapshot() {
        Snapshot s{};
        for (const QString& name : Screens::exitOrder()) {
            if (QWidget* w = screens.find(name)) {
                for (PlotSurface* plot : w->findChildren<PlotSurface*>()) {
                    s.plots[(name + "/" + plot->objectName()).toStdString()] = plot->image();
                }
            }
        }
        s.Cs = record.Cs;
        s.perm = record.perm;
        s.skinFactor = record.skinFactor;
        s.tEndTrans = record.tEndTrans;
        s.tcPick = record.tcPick;
        if (auto* semilog = screens.find<zn1>()) {
            s.semilogResults = semilog->resultLines();
            s.lineStart = semilog->semiLineStart();
            s.lineEnd = semilog->semiLineEnd();
        }
        if (auto* typeCurves = screens.find<zn2>()) {
            s.typeCurveResults = typeCurves->resultLines();
        }
        return s;
    }

    // A right-click that must open the menu and change nothing.
    void rightClickChangesNothing(PlotSurface* plot, double x, double y, const char* when) {
        QApplication::processEvents();  // the window laid out and drawn at its size
        const Snapshot before = snapshot();
        EXPECT_TRUE(clickPlot(plot, x, y, Qt::RightButton)) << when << ": no context menu";
        EXPECT_TRUE(snapshot() == before) << when << ": the right-click changed the analysis";
    }

    zn1* semilogScreen() {
        record = semilogcase::oilBuildup();
        uitest::clickListEntry(make<inp>("inp"), "List1", "Semilog Analysis");
        auto* w = screens.find<zn1>();
        EXPECT_NE(w, nullptr);
        w->show();
        QApplication::processEvents();
        return w;
    }
    // The semilog plot position of test point i.
    static PlotPoint semilogPoint(zn1* w, const CaseRecord& r, int i) {
        const SemilogScale& s = w->semilogPlot().scale();
        return {s.xOf(r.xSemi[i]), s.yOf(r.ySemi[i])};
    }
};

// Without the fix the right-click fixed the line's first end, and the first left click ended it.
TEST_F(RightClickTest, SemilogStraightLine) {
    zn1* w = semilogScreen();
    auto* semi = child<PlotSurface>(w, "semi");
    selectEntry(w, "semipk", "Straight Line");
    const PlotPoint a = semilogPoint(w, record, 20);
    const PlotPoint b = semilogPoint(w, record, 28);
    rightClickChangesNothing(semi, 10, 30, "waiting for the first end");
    clickPlot(semi, a.x, a.y);
    EXPECT_TRUE(w->resultLines().empty()) << "one left click is only the first end";
    rightClickChangesNothing(semi, 90, 10, "waiting for the second end");
    clickPlot(semi, b.x, b.y);
    EXPECT_FALSE(w->resultLines().empty());
    EXPECT_DOUBLE_EQ(w->semiLineStart().x, a.x);
    EXPECT_DOUBLE_EQ(w->semiLineEnd().x, b.x);
    EXPECT_GT(record.perm, 0);
}

// A guide on the storage plot, and with a type-curve request the storage coefficient and the
// type-curve screen: none of them from the right button.
TEST_F(RightClickTest, StoragePlotGuideAndStoragePick) {
    zn1* w = semilogScreen();
    auto* stor = child<PlotSurface>(w, "Stor");
    selectEntry(w, "storpk", "Unit Slope");
    click(w, "Command1");
    ASSERT_EQ(record.tcPick, 1);
    rightClickChangesNothing(stor, 20, 20, "a type-curve request pending");
    EXPECT_EQ(screens.find("zn2"), nullptr) << "the right-click opened the type curves";

    const QImage before = stor->image();
    clickPlot(stor, 20, 20);
    EXPECT_NE(stor->image(), before) << "a left click lays the guide";
    EXPECT_GT(record.Cs, 0);
    EXPECT_NE(screens.find("zn2"), nullptr);
}

TEST_F(RightClickTest, TypeCurveMatchPoint) {
    record = semilogcase::oilBuildup();
    record.rw = 0.3;
    // The automatic selection picks the curve that the match point is read on.
    record.Cs = 0.01;
    record.skinFactor = 3;
    record.tcPick = 1;
    clickListEntry(make<inp>("inp"), "List1", "Type Curve Analysis");
    auto* w = screens.find<zn2>();
    ASSERT_NE(w, nullptr);
    auto* tcrv = child<PlotSurface>(w, "tcrv");
    clickListEntry(w, "List1", "Select Match Point");
    rightClickChangesNothing(tcrv, 50, 30, "selecting the match point");
    clickPlot(tcrv, 50, 30);
    ASSERT_FALSE(w->resultLines().empty());
    bool permeability = false;
    for (const std::string& line : w->resultLines()) {
        permeability = permeability || line.rfind("Permeability =", 0) == 0;
    }
    EXPECT_TRUE(permeability) << "a left click is the match point";
}

TEST_F(RightClickTest, CartesianEndOfTransient) {
    record = semilogcase::storageDrawdown(0.005, 1);
    auto* w = qobject_cast<inpsho*>(screens.open("inpsho"));
    ASSERT_NE(w, nullptr);
    auto* cart = child<PlotSurface>(w, "cart");
    selectEntry(w, "carto", "End of Transient");
    rightClickChangesNothing(cart, 40, 30, "marking the end of the transient");
    clickPlot(cart, 40, 30);
    EXPECT_GT(record.tEndTrans, 0);
}

}  // namespace
