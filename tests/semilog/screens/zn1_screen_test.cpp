#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>
#include <cmath>

#include "case/screens/inp.h"
#include "semilog/screens/zn1.h"
#include "support/semilog_cases.h"
#include "support/ui_fixture.h"
#include "typecurve/screens/zn2.h"
#include "ui/plot_surface.h"
#include "zn1_fixture.h"

using namespace uitest;

namespace {

class Zn1Test : public Zn1ScreenTest {
  protected:
    // A press on the storage plot at equivalent time te and pressure change dp.
    static void pressStorage(zn1* w, double te, double dp) {
        const LogLogScale& s = w->storagePlot().scale();
        emit surface(w, "Stor")->mouseDown(s.scale * (std::log10(te) - s.xMin),
                                           s.scale * (std::log10(dp) - s.yMin));
    }
    // A press on the semilog plot at the test point nearest to t hours.
    void pressOnPoint(zn1* w, double t) {
        const int i = nearest(t);
        pressSemilog(w, record.xSemi[i], record.ySemi[i]);
    }
};

// Pixels of the image near a colour.
int countNear(const QImage& image, QColor near) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += std::abs(c.red() - near.red()) + std::abs(c.green() - near.green()) +
                     std::abs(c.blue() - near.blue()) <
                 40;
        }
    }
    return n;
}

QStringList entries(QWidget* w, const char* name) {
    QStringList out;
    if (auto* box = qobject_cast<QComboBox*>(child<QWidget>(w, name))) {
        for (int i = 0; i < box->count(); ++i) {
            out << box->itemText(i);
        }
    } else {
        auto* list = child<QListWidget>(w, name);
        for (int i = 0; i < list->count(); ++i) {
            out << list->item(i)->text();
        }
    }
    return out;
}

TEST_F(Zn1Test, LoadFillsTheListsAndActivationResets) {
    zn1* w = openExample("three_rate_drawdown.case");
    EXPECT_EQ(w->windowTitle(), "Semilog Analysis");
    EXPECT_EQ(entries(w, "storpk"),
              QStringList({"Unit Slope", "End of Storage", "Start of Transient", "Half Slope",
                           "Quarter Slope", "Redraw"}));
    EXPECT_EQ(entries(w, "semipk"),
              QStringList({"Straight Line", "Fit Line to Window", "End of Transient", "Redraw"}));
    EXPECT_EQ(entries(w, "ddpk"), QStringList({"Semilog Plot", "Superposition Plot"}));
    EXPECT_EQ(entries(w, "sqrpk"), QStringList({"Select Half Slope", "Redraw", "Quit"}));
    EXPECT_EQ(entries(w, "qtrpk"), QStringList({"Select Quarter Slope", "Redraw", "Quit"}));
    EXPECT_EQ(child<QComboBox>(w, "storpk")->placeholderText(), "Storage Options");
    EXPECT_EQ(child<QComboBox>(w, "semipk")->placeholderText(), "Semilog Options");
    EXPECT_EQ(child<QComboBox>(w, "ddpk")->placeholderText(), "Plot Options");
    EXPECT_TRUE(shown(w, "ddpk")) << "three rates";
    EXPECT_TRUE(shown(w, "semipk")) << "the semilog plot was drawn";
    for (const char* hidden :
         {"sqrslp", "qtrslp", "sqrpk", "qtrpk", "Label2", "Label4", "Label5", "Command1"}) {
        EXPECT_FALSE(shown(w, hidden)) << hidden;
    }
    EXPECT_EQ(child<QLineEdit>(w, "spin")->text(), "0.2");
    EXPECT_EQ(child<QLabel>(w, "Label3")->text(), QString::fromStdString(record.title));
    EXPECT_EQ(child<QLabel>(w, "Label1")->text(), "Derivative Spacing");
    EXPECT_EQ(child<QPushButton>(w, "Command1")->text(), "Automatic Type Curve Matching");
    EXPECT_EQ(record.semiMode, 2);
    EXPECT_TRUE(w->storagePlot().usable());
    EXPECT_TRUE(w->semilogPlot().usable());

    // A half-made window, the type-curve request and the lists go with the next activation.
    selectEntry(w, "storpk", "Half Slope");
    pressStorage(w, 1, 0.5);
    EXPECT_TRUE(shown(w, "sqrpk"));
    clickListEntry(w, "sqrpk", "Select Half Slope");
    pressStorage(w, 2, 0.5);
    EXPECT_EQ(w->storagePicks().halfPickPhase, 1);
    selectEntry(w, "storpk", "Redraw");
    selectEntry(w, "storpk", "Quarter Slope");
    pressStorage(w, 1, 0.5);
    EXPECT_FALSE(shown(w, "sqrpk"));
    clickListEntry(w, "qtrpk", "Select Quarter Slope");
    pressStorage(w, 0.1, 0.2);
    EXPECT_EQ(w->storagePicks().quarterPickPhase, 1);
    click(w, "Command1");
    EXPECT_EQ(record.tcPick, 1);
    navigate();
    EXPECT_EQ(w->storagePicks().halfPickPhase, 0);
    EXPECT_EQ(w->storagePicks().quarterPickPhase, 0);
    EXPECT_EQ(record.tcPick, 0);
    EXPECT_FALSE(shown(w, "sqrpk"));
    EXPECT_EQ(screens.find("zn1"), w) << "the same screen again";
}

// The plot kind list is there for a case with several rates, whichever case the screen first
// showed, and names the kind the list of the input screen chose.
TEST_F(Zn1Test, ThePlotKindFollowsTheCaseOpen) {
    zn1* w = openExample("oil_buildup.case");
    EXPECT_FALSE(shown(w, "ddpk"));
    EXPECT_EQ(record.semiMode, 1);
    openExample("three_rate_drawdown.case");
    EXPECT_TRUE(shown(w, "ddpk"));
    EXPECT_EQ(record.semiMode, 2);
    selectEntry(w, "ddpk", "Semilog Plot");
    EXPECT_EQ(record.semiMode, 1);
    navigate();  // the list chooses superposition again
    EXPECT_EQ(record.semiMode, 2);
    EXPECT_EQ(child<QComboBox>(w, "ddpk")->currentText(), "Superposition Plot");
    openExample("oil_buildup.case");
    EXPECT_FALSE(shown(w, "ddpk"));
}

// While a window list is shown the storage options do nothing, and the prompt line says how to
// go on; the list's own entry then picks the window.
TEST_F(Zn1Test, AClickTheWindowListIgnoresSaysWhy) {
    zn1* w = openExample("three_rate_drawdown.case");
    const struct {
        const char* guide;
        const char* list;
        const char* select;
        const char* note;
    } rows[] = {
        {"Half Slope", "sqrpk", "Select Half Slope", "Finish or Quit the half-slope window first"},
        {"Quarter Slope", "qtrpk", "Select Quarter Slope",
         "Finish or Quit the quarter-slope window first"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.guide);
        selectEntry(w, "storpk", row.guide);
        pressStorage(w, 1, 0.5);
        ASSERT_TRUE(shown(w, row.list));
        selectEntry(w, "storpk", "End of Storage");
        const QImage before = surface(w, "Stor")->image();
        pressStorage(w, 2, 0.5);
        EXPECT_EQ(child<QLabel>(w, "pickNote")->text(), row.note);
        EXPECT_TRUE(surface(w, "Stor")->image() == before) << "no marker";
        clickListEntry(w, row.list, row.select);
        pressStorage(w, 2, 0.5);
        EXPECT_EQ(child<QLabel>(w, "pickNote")->text(), "");
        EXPECT_EQ(w->storagePicks().halfPickPhase + w->storagePicks().quarterPickPhase, 1);
        clickListEntry(w, row.list, "Quit");
        pressStorage(w, 2, 0.5);
        EXPECT_EQ(child<QLabel>(w, "pickNote")->text(), "") << "the options act again";
        navigate();
    }
}

// Typing 0.5 over 0.2 passes through "0" and "0.", which store 0 and draw nothing.
TEST_F(Zn1Test, SpacingChangeRecomputesOnlyForAPositiveSpacing) {
    zn1* w = openExample("oil_buildup.case");
    int drawings = 0;
    QObject::connect(surface(w, "Stor"), &PlotSurface::textWritten, [&](const QString& t) {
        drawings += t == QLatin1String("Storage (Log-Log) Plot");
    });
    const int derivativesAt02 = record.nDer;
    auto* spin = child<QLineEdit>(w, "spin");
    spin->selectAll();
    typeText(w, "spin", "0");
    EXPECT_EQ(record.derivSpacing, 0);
    typeText(w, "spin", ".");
    EXPECT_EQ(record.derivSpacing, 0);
    EXPECT_EQ(drawings, 0);
    EXPECT_EQ(record.nDer, derivativesAt02);
    typeText(w, "spin", "5");
    EXPECT_EQ(spin->text(), "0.5");
    EXPECT_EQ(record.derivSpacing, 0.5);
    EXPECT_EQ(drawings, 1);
    EXPECT_LT(record.nDer, derivativesAt02) << "wider spacing: fewer derivative points";
    setText(w, "spin", "abc");
    EXPECT_EQ(record.derivSpacing, 0);
    EXPECT_EQ(drawings, 1);
}

TEST_F(Zn1Test, PlotKindSwitchesToSuperposition) {
    zn1* w = openExample("three_rate_drawdown.case");
    selectEntry(w, "ddpk", "Semilog Plot");
    EXPECT_EQ(record.semiMode, 1);
    QStringList titles;
    QObject::connect(surface(w, "semi"), &PlotSurface::textWritten,
                     [&](const QString& t) { titles << t; });
    selectEntry(w, "ddpk", "Superposition Plot");
    EXPECT_EQ(record.semiMode, 2);
    EXPECT_TRUE(titles.contains("Superposition Plot"));
    EXPECT_TRUE(titles.contains("Summation log term"));
}

TEST_F(Zn1Test, ExpandAndReduceKeepTheLineAndMarkers) {
    zn1* w = openExample("oil_buildup.case");
    w->show();
    QApplication::processEvents();
    selectEntry(w, "storpk", "End of Storage");
    pressStorage(w, 0.08, 180);
    selectEntry(w, "semipk", "Straight Line");
    EXPECT_TRUE(shown(w, "Label2"));
    pressOnPoint(w, 3);
    pressOnPoint(w, 40);
    EXPECT_FALSE(shown(w, "Label2"));
    EXPECT_NE(w->semiLineStart(), w->semiLineEnd());

    PlotSurface* semi = surface(w, "semi");
    const QSize before = semi->size();
    const QColor olive(140, 140, 0);
    ASSERT_GT(countNear(semi->image(), olive), 0);
    click(w, "Command2");
    QApplication::processEvents();
    EXPECT_EQ(child<QPushButton>(w, "Command2")->text(), "Reduce");
    // As large as the window allows beside the results.
    EXPECT_GT(semi->width(), before.width() * 14 / 10);
    EXPECT_GT(semi->height(), before.height() * 14 / 10);
    EXPECT_TRUE(shown(w, "Picture1"));
    EXPECT_FALSE(shown(w, "Stor"));
    EXPECT_GT(countNear(semi->image(), olive), 0) << "the marker stays";
    click(w, "Command2");
    QApplication::processEvents();
    EXPECT_EQ(child<QPushButton>(w, "Command2")->text(), "Expand");
    EXPECT_EQ(semi->size(), before);
    EXPECT_TRUE(shown(w, "Stor"));
    EXPECT_GT(countNear(semi->image(), olive), 0);
    EXPECT_GT(countNear(surface(w, "Stor")->image(), olive), 0);
    w->hide();
}

// Step D: the storage point gives Cs in bbl/psi, per unit rate on a multirate drawdown, and the
// type-curve screen opens when there is one.
TEST_F(Zn1Test, TypeCurveRequestPicksTheStoragePoint) {
    record = semilogcase::storageDrawdown(0.005, 2);
    zn1* w = navigate();
    ASSERT_EQ(record.llRateNormalised, 1);
    const double te = record.tEq[1];  // the first point lies on the storage line
    const double dp = record.dp[1];
    pressStorage(w, te, dp);
    EXPECT_EQ(record.Cs, 0) << "no request, no coefficient";
    click(w, "Command1");
    EXPECT_TRUE(shown(w, "Label4"));
    pressStorage(w, te, dp);
    EXPECT_NEAR(record.Cs, 0.005, 1e-9);
    EXPECT_FALSE(shown(w, "Label4"));
    ASSERT_NE(screens.find("zn2"), nullptr) << "the type-curve screen opens";

    screens.find("zn2")->hide();
    record.Cs = 0;
    pressStorage(w, te, dp);  // tcPick stays 1: each pick gives Cs and shows zn2 again
    EXPECT_NEAR(record.Cs, 0.005, 1e-9);
    EXPECT_FALSE(screens.find("zn2")->isHidden());
}

// Gas in pseudopressure has no FVF box; its storage point still gives the storage, and the
// type-curve screen opens on it and selects the curve automatically.
TEST_F(Zn1Test, GasStoragePickOpensTheTypeCurves) {
    record = semilogcase::gasStorageDrawdown(0.01);
    record.skinFactor = 2;  // as the semilog line of this well leaves it
    zn1* w = navigate();
    click(w, "Command1");
    pressStorage(w, record.tEq[1], record.dp[1]);
    EXPECT_EQ(child<QLabel>(w, "pickNote")->text(), "");
    EXPECT_NEAR(record.Cs, 0.01, 0.0005);
    auto* typeCurves = screens.find<zn2>();
    ASSERT_NE(typeCurves, nullptr);
    EXPECT_FALSE(typeCurves->isHidden());
    ASSERT_FALSE(typeCurves->resultLines().empty());
    EXPECT_EQ(typeCurves->resultLines()[0].rfind("CDe2s =", 0), 0u)
        << "the automatic selection ran: " << typeCurves->resultLines()[0];
}

TEST_F(Zn1Test, FractureFamilyOpensTheTypeCurvesAtOnce) {
    stubScreen("zn2");
    zn1* w = openExample("oil_buildup.case");
    record.tcFamily = 3;
    click(w, "Command1");
    EXPECT_NE(screens.find("zn2"), nullptr);
    EXPECT_FALSE(shown(w, "Label4"));
    EXPECT_EQ(record.tcPick, 1);
}

TEST_F(Zn1Test, PickBeyondTheProducingTimeSaysWhy) {
    zn1* w = openExample("oil_buildup.case");
    selectEntry(w, "storpk", "End of Storage");
    pressStorage(w, record.tp * 1.5, 100);
    EXPECT_EQ(child<QLabel>(w, "pickNote")->text(),
              "That time lies at or beyond the producing time; no semilog position.");
    pressStorage(w, 1, 100);
    EXPECT_EQ(child<QLabel>(w, "pickNote")->text(), "");
}

TEST_F(Zn1Test, EndOfTransientWritesTheRadiusBelowTheResults) {
    zn1* w = openExample("oil_buildup.case");
    record.perm = 50;
    w->addResultLine("Permeability =50. md.");
    selectEntry(w, "semipk", "End of Transient");
    pressOnPoint(w, 10);
    ASSERT_EQ(w->resultLines().size(), 2u);
    EXPECT_EQ(w->resultLines()[0], "Permeability =50. md.");
    EXPECT_EQ(w->resultLines()[1].rfind("Radius Investigated =", 0), 0u);
}

TEST_F(Zn1Test, PrintShowsThePicksAndRestoresTheScreen) {
    zn1* w = openExample("oil_buildup.case");
    w->show();
    QApplication::processEvents();
    selectEntry(w, "storpk", "Start of Transient");
    pressStorage(w, 2, 500);
    const QColor teal(0, 140, 140);
    // The marker is on both plots.
    const int onScreen =
        countNear(surface(w, "Stor")->image(), teal) + countNear(surface(w, "semi")->image(), teal);
    ASSERT_GT(onScreen, 0);
    trigger(w, "Print");
    ASSERT_EQ(services.printedPages().size(), 1);
    EXPECT_GE(countNear(services.printedPages()[0], teal), onScreen * 3 / 4);
    EXPECT_FALSE(shown(w, "Label5"));
    EXPECT_TRUE(shown(w, "Toolbar1"));
    QApplication::processEvents();
    w->resize(w->width() + 150, w->height() + 90);
    QApplication::processEvents();
    EXPECT_GT(countNear(surface(w, "Stor")->image(), teal), 0) << "a resize keeps the marker";
    EXPECT_GT(countNear(surface(w, "semi")->image(), teal), 0);
    w->hide();
}

TEST_F(Zn1Test, ReturnHidesAndExitEnds) {
    zn1* w = openExample("oil_buildup.case");
    w->show();
    trigger(w, "Return");
    EXPECT_FALSE(w->isVisible());
    w->dispatchKey("Nothing");
    EXPECT_FALSE(services.ended());
    w->dispatchKey("Exit");
    EXPECT_TRUE(services.ended());
    EXPECT_TRUE(screens.closedScreens().contains("zn1"));
}

// Data edited since the last visit are drawn anew even with the same spacing.
TEST_F(Zn1Test, ActivationRedrawsOtherDataAtTheSameSpacing) {
    zn1* w = openExample("oil_buildup.case");
    int drawings = 0;
    QObject::connect(surface(w, "Stor"), &PlotSurface::textWritten, [&](const QString& t) {
        drawings += t == QLatin1String("Storage (Log-Log) Plot");
    });
    navigate();
    EXPECT_EQ(drawings, 0) << "the same data keep the drawing and its picks";
    record.tEndTrans = 7;  // a new Cartesian pick only moves its own marker
    navigate();
    EXPECT_EQ(drawings, 0);
    record.pTest[5] += 3;
    navigate();
    EXPECT_EQ(drawings, 1);
}

// The oil buildup as an engineer reads it: guides, both markers, the straight line, the end of
// the transient; at the default size and maximised.
TEST_F(Zn1Test, ScreenshotOilBuildup) {
    zn1* w = openExample("oil_buildup.case");
    w->show();
    QApplication::processEvents();
    selectEntry(w, "storpk", "Unit Slope");
    pressStorage(w, 0.006, 12);
    selectEntry(w, "storpk", "End of Storage");
    pressStorage(w, 0.08, 180);
    selectEntry(w, "storpk", "Start of Transient");
    pressStorage(w, 2, 500);
    selectEntry(w, "semipk", "Straight Line");
    pressOnPoint(w, 3);
    pressOnPoint(w, 40);
    selectEntry(w, "semipk", "End of Transient");
    pressOnPoint(w, 60);
    saveScreenshot(w, "zn1_oil_buildup");
    w->resize(1920, 1040);  // a maximised window on a full-HD screen (offscreen has none)
    QApplication::processEvents();
    saveScreenshot(w, "zn1_oil_buildup_maximised");
    w->hide();
}

TEST_F(Zn1Test, ScreenshotThreeRateSuperposition) {
    zn1* w = openExample("three_rate_drawdown.case");
    w->show();
    QApplication::processEvents();
    saveScreenshot(w, "zn1_three_rate");
    w->resize(1920, 1040);  // a maximised window on a full-HD screen (offscreen has none)
    QApplication::processEvents();
    saveScreenshot(w, "zn1_three_rate_maximised");
    w->hide();
}

TEST_F(Zn1Test, ScreenshotGasPseudopressure) {
    zn1* w = openExample("gas_drawdown_pseudopressure.case");
    w->show();
    QApplication::processEvents();
    saveScreenshot(w, "zn1_gas");
    w->resize(1920, 1040);  // a maximised window on a full-HD screen (offscreen has none)
    QApplication::processEvents();
    saveScreenshot(w, "zn1_gas_maximised");
    w->hide();
}

}  // namespace
