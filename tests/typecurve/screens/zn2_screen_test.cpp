#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QToolBar>
#include <cmath>
#include <string>

#include "case/numbers.h"
#include "case/screens/inp.h"
#include "semilog/screens/zn1.h"
#include "support/ui_fixture.h"
#include "typecurve/screens/zn2.h"
#include "typecurve/typecurve_file.h"
#include "ui/plot_surface.h"

using namespace uitest;

namespace {

const QString kExamples = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + "/../../../examples";

class Zn2Test : public ScreenTest {
  protected:
    // The oil buildup example opened on the input screen, then (after the semilog screen's
    // results when asked for) "Type Curve Analysis".
    zn2* openExample(bool withSemilogResults = false) {
        QWidget* input = screens.open("inp");
        services.queueFileName(kExamples + "/oil_buildup.case");
        trigger(input, "mnuOpen");
        EXPECT_GT(record.nTest, 0) << "the example did not open";
        if (withSemilogResults) {
            semilogResults();
        }
        clickListEntry(input, "List1", "Type Curve Analysis");
        auto* w = screens.find<zn2>();
        EXPECT_NE(w, nullptr);
        return w;
    }
    // The storage pick and the semilog results, as the semilog screen leaves them for the
    // automatic selection (the example's well: C = 0.002 bbl/psi, skin 3).
    void semilogResults() {
        record.Cs = 0.002;
        record.skinFactor = 3;
        record.perm = 50;
        record.tcPick = 1;
    }
    static void press(zn2* w, double x, double y) {
        emit child<PlotSurface>(w, "tcrv")->mouseDown(x, y);
    }
    static std::string line(zn2* w, std::size_t i) {
        return i < w->resultLines().size() ? w->resultLines()[i] : std::string();
    }
};

TEST_F(Zn2Test, OpensFromTheInputScreenWithItsControls) {
    zn2* w = openExample();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Type Curve Analysis");
    EXPECT_EQ(record.tcFamily, 1);
    auto entries = [w](const char* name) {
        QStringList out;
        auto* list = child<QListWidget>(w, name);
        for (int i = 0; i < list->count(); ++i) {
            out << list->item(i)->text();
        }
        return out;
    };
    EXPECT_EQ(entries("List1"),
              (QStringList{"Shift Data", "Select Type Curve", "Select Match Point", "Redraw"}));
    EXPECT_EQ(entries("List2"),
              (QStringList{"Single Porosity", "Dual Porosity", "Vertical Fracture"}));
    EXPECT_EQ(child<QListWidget>(w, "List2")->currentRow(), 0);
    EXPECT_EQ(child<QLineEdit>(w, "spin")->text(), "0.2");
    EXPECT_EQ(child<QLabel>(w, "Label1")->text(), "Derivative Spacing");
    EXPECT_EQ(child<QLabel>(w, "Label2")->text(), "Click on  Type Curve");
    EXPECT_EQ(child<QLabel>(w, "Label3")->text(), "Click on Shift Point");
    EXPECT_EQ(child<QLabel>(w, "Label4")->text(), "Move Mouse & Click to Shift");
    EXPECT_EQ(child<QLabel>(w, "Label5")->text(), QString::fromStdString(record.title));
    EXPECT_EQ(child<QLabel>(w, "Label6")->text(), "Well Test: Type Curve Results");
    for (const char* hidden : {"Label2", "Label3", "Label4", "Label6"}) {
        EXPECT_FALSE(shown(w, hidden)) << hidden;
    }
    const QStringList menus{"&Return", "&Print", "E&xit"};
    const char* names[] = {"aa2", "aa1", "aa3"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(action(w, names[i])->text(), menus[i]);
    }
    EXPECT_NE(w->findChild<QToolBar*>("Toolbar1"), nullptr);
    EXPECT_FALSE(w->plot().fileError()) << *w->plot().fileError();
    // The curves were drawn: the plot holds green.
    const QImage img = child<PlotSurface>(w, "tcrv")->image();
    bool green = false;
    for (int y = 0; y < img.height() && !green; y += 2) {
        for (int x = 0; x < img.width() && !green; x += 2) {
            const QColor c = img.pixelColor(x, y);
            green = c.green() > 200 && c.red() < 80 && c.blue() < 80;
        }
    }
    EXPECT_TRUE(green);

    // Return hides it; the next opening shows the same screen.
    trigger(w, "aa2");
    EXPECT_FALSE(w->isVisible());
    clickListEntry(screens.find("inp"), "List1", "Type Curve Analysis");
    EXPECT_EQ(screens.find<zn2>(), w);
    EXPECT_TRUE(w->isVisible());
}

// The whole road on the example: automatic selection from the semilog results, the data shifted
// onto the curve, a match point, the printout.
TEST_F(Zn2Test, AutomaticSelectionAndAMatchOnTheExample) {
    zn2* w = openExample(true);
    ASSERT_NE(w, nullptr);
    // The curve nearest the expected CDe2s in the logarithm: for the example's well about 1.4e5,
    // which lies beyond the midpoint 1e5 of the 1e4 and 1e6 curves (the arithmetic midpoint,
    // 5e5, took the 1e4 curve, whose data lie visibly off it).
    const double expected = std::log10(expectedCDe2s(record).value());
    const int sel = w->plot().selCurve();
    for (int j = 1; j <= 16; ++j) {
        EXPECT_LE(std::abs(std::log10(oneTypeCDe2s(sel)) - expected),
                  std::abs(std::log10(oneTypeCDe2s(j)) - expected))
            << j;
    }
    const std::string curveLine = selectedCurveLine(CurveFamily::SinglePorosity, sel);
    EXPECT_EQ(line(w, 0), curveLine);
    saveScreenshot(w, "zn2_oil_automatic");

    const PlotTransform& t = w->plot().transform();
    clickListEntry(w, "List1", "Shift Data");
    EXPECT_TRUE(shown(w, "Label3"));
    press(w, 50, 30);
    EXPECT_FALSE(shown(w, "Label3"));
    EXPECT_TRUE(shown(w, "Label4"));
    press(w, 52, 31);
    EXPECT_FALSE(shown(w, "Label4"));
    EXPECT_EQ(t.shiftX, 2);
    EXPECT_EQ(t.shiftY, 1);
    EXPECT_EQ(line(w, 0), curveLine);  // the selection is made again after the shift

    clickListEntry(w, "List1", "Select Match Point");
    press(w, 60, 40);
    ASSERT_EQ(w->resultLines().size(), 5u);
    EXPECT_EQ(line(w, 0), curveLine);
    EXPECT_EQ(line(w, 1).rfind("Permeability =", 0), 0u) << line(w, 1);
    EXPECT_EQ(line(w, 2).rfind("Skin Factor =", 0), 0u) << line(w, 2);
    // The storage of the match, and its CD, as the result lines write them.
    const double C = w->plot().matchC();
    EXPECT_EQ(line(w, 3), "Wellbore Storage =" + formatPicture(C, "#.##E-00") + " bbl/psi.");
    EXPECT_EQ(line(w, 4),
              "CD =" + formatPicture(
                           0.8936 * C / (record.phi * record.ct * record.h * record.rw * record.rw),
                           "#.##E-00"));
    saveScreenshot(w, "zn2_oil_match");

    trigger(w, "aa1");
    ASSERT_EQ(services.printedPages().size(), 1);
    EXPECT_FALSE(shown(w, "Label6"));
    EXPECT_TRUE(shown(w, "Toolbar1"));
    // The match is still there after the printout's layout.
    EXPECT_EQ(w->resultLines().size(), 5u);
}

// At 1240 x 720 the plot gave 112.5 pixels to a log cycle across and 153.7 up, so the unit slope
// ran at 54 degrees: a cycle is now as long both ways, at that size and at others.
TEST_F(Zn2Test, LogCyclesAreSquare) {
    zn2* w = openExample(true);
    ASSERT_NE(w, nullptr);
    for (const QSize size : {QSize(1240, 720), QSize(1400, 900), QSize(1000, 800)}) {
        w->resize(size);
        QApplication::processEvents();
        const auto* tcrv = child<PlotSurface>(w, "tcrv");
        const PlotTransform& t = w->plot().transform();
        const QPointF origin = tcrv->toPixel(t.curveX(0), t.curveY(0));
        const QPointF across = tcrv->toPixel(t.curveX(1), t.curveY(0));
        const QPointF up = tcrv->toPixel(t.curveX(0), t.curveY(1));
        const double x = across.x() - origin.x();
        const double y = origin.y() - up.y();
        EXPECT_GT(x, 0);
        EXPECT_NEAR(y / x, 1, 0.01)
            << size.width() << "x" << size.height() << ": " << x << " px across, " << y << " up";
    }
}

// The semilog screen's automatic matching: its storage pick gives Cs and opens zn2, which
// selects the expected curve at its first drawing. Opened again it only shows itself; the new
// request takes effect at the next drawing of the curves.
TEST_F(Zn2Test, OpenedByTheStoragePickOfTheSemilogScreen) {
    QWidget* input = screens.open("inp");
    services.queueFileName(kExamples + "/oil_buildup.case");
    trigger(input, "mnuOpen");
    clickListEntry(input, "List1", "Semilog Analysis");
    auto* semilog = screens.find<zn1>();
    ASSERT_NE(semilog, nullptr);
    record.skinFactor = 3;  // as the semilog results leave them
    record.perm = 50;
    click(semilog, "Command1");
    ASSERT_EQ(record.tcPick, 1);
    auto pressStorage = [semilog](double te, double dp) {
        const LogLogScale& s = semilog->storagePlot().scale();
        emit child<PlotSurface>(semilog, "Stor")
            ->mouseDown(s.scale * (std::log10(te) - s.xMin), s.scale * (std::log10(dp) - s.yMin));
    };
    pressStorage(record.tEq[1], record.dp[1]);  // the first point lies on the storage line
    auto* w = screens.find<zn2>();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    ASSERT_GT(record.Cs, 0);
    const int first = w->plot().selCurve();
    EXPECT_EQ(first, curveForCDe2s(expectedCDe2s(record).value()));
    EXPECT_EQ(line(w, 0), selectedCurveLine(CurveFamily::SinglePorosity, first));

    trigger(w, "aa2");
    pressStorage(1, 10);  // far above the storage line: a much larger Cs
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->plot().selCurve(), first) << "shown again, nothing drawn";
    clickListEntry(w, "List1", "Redraw");
    EXPECT_EQ(w->plot().selCurve(), curveForCDe2s(expectedCDe2s(record).value()));
    EXPECT_NE(w->plot().selCurve(), first);
    // A manual pick ends the automatic selection.
    clickListEntry(w, "List1", "Select Type Curve");
    press(w, 50, 30);
    EXPECT_EQ(record.tcPick, 0);
}

// With the fracture family (from a linear-flow analysis) the request opens zn2 at once, in that
// family also when zn2 was showing another one.
TEST_F(Zn2Test, FractureRequestOpensAtOnce) {
    ASSERT_NE(openExample(), nullptr);
    EXPECT_EQ(record.tcFamily, 1);
    QWidget* input = screens.find("inp");
    clickListEntry(input, "List1", "Semilog Analysis");
    record.tcFamily = 3;
    record.xe = 1000;
    record.xf = 100;
    click(screens.find<zn1>(), "Command1");
    auto* w = screens.find<zn2>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(child<QListWidget>(w, "List2")->currentRow(), 2);
    EXPECT_EQ(w->plot().selCurve(), 7);
    EXPECT_EQ(line(w, 0), "xe/xf =10.");
    saveScreenshot(w, "zn2_fracture_automatic");
}

TEST_F(Zn2Test, PromptsOfTheListsAndFamilies) {
    zn2* w = openExample();
    ASSERT_NE(w, nullptr);
    clickListEntry(w, "List1", "Select Type Curve");
    EXPECT_TRUE(shown(w, "Label2"));
    EXPECT_TRUE(child<QLabel>(w, "Label2")->styleSheet().contains("rgb(0, 255, 0)"));
    press(w, 200, 200);  // off every curve: nothing chosen, the prompt stays
    EXPECT_TRUE(shown(w, "Label2"));

    clickListEntry(w, "List2", "Vertical Fracture");
    EXPECT_EQ(record.tcFamily, 3);
    EXPECT_EQ(w->plot().transform().tcX0, -2);
    clickListEntry(w, "List2", "Dual Porosity");
    EXPECT_EQ(record.tcFamily, 2);

    // A spacing that is not a number is stored as 0 and changes nothing else.
    const int derivatives = record.nDer;
    setText(w, "spin", "abc");
    EXPECT_EQ(record.derivSpacing, 0);
    EXPECT_EQ(record.nDer, derivatives);
    setText(w, "spin", "0.6");
    EXPECT_EQ(record.derivSpacing, 0.6);
    EXPECT_NE(record.nDer, derivatives);
}

TEST_F(Zn2Test, AResizeKeepsTheShiftedPlot) {
    zn2* w = openExample(true);
    ASSERT_NE(w, nullptr);
    w->resize(1240, 720);
    QApplication::processEvents();
    clickListEntry(w, "List1", "Shift Data");
    press(w, 50, 30);
    press(w, 58, 26);
    auto* tcrv = child<PlotSurface>(w, "tcrv");
    const QImage before = tcrv->image().copy();
    w->resize(700, 450);
    QApplication::processEvents();
    w->resize(1240, 720);
    QApplication::processEvents();
    EXPECT_EQ(tcrv->image(), before);
    EXPECT_EQ(w->plot().transform().shiftX, 8);
}

TEST_F(Zn2Test, ToolbarKeysAndExit) {
    zn2* w = openExample();
    ASSERT_NE(w, nullptr);
    w->dispatchKey("Nothing");
    EXPECT_TRUE(w->isVisible());
    w->dispatchKey("Print");
    EXPECT_EQ(services.printedPages().size(), 1);
    w->dispatchKey("Return");
    EXPECT_FALSE(w->isVisible());
    screens.open("zn2");
    services.queueAnswer("Discard");
    w->dispatchKey("Exit");
    EXPECT_TRUE(services.ended());
    EXPECT_TRUE(screens.closedScreens().contains("zn2"));
}

// Pictures: a dual-porosity match between its two transition picks, and a single-porosity match
// on a large window.
TEST_F(Zn2Test, ScreenshotDualPorosityAndLargeWindow) {
    zn2* w = openExample(true);
    ASSERT_NE(w, nullptr);
    w->show();
    QApplication::processEvents();
    clickListEntry(w, "List2", "Dual Porosity");
    clickListEntry(w, "List1", "Select Match Point");
    press(w, 60, 40);
    ASSERT_EQ(w->plot().matchState(), 1);
    saveScreenshot(w, "zn2_dual_transitions");
    // A pick on the middle of pressure transition 3.
    const Result<TypeCurveSet> two =
        loadTypeCurveFile((QCoreApplication::applicationDirPath() + "/TWOTYPE").toStdString(),
                          TypeCurveFile::TwoType);
    ASSERT_TRUE(two.ok()) << two.error();
    const CurvePoint mid = two.value().curves[2].points[two.value().curves[2].points.size() / 2];
    const PlotTransform& t = w->plot().transform();
    press(w, t.curveX(mid.x), t.curveY(mid.y));
    EXPECT_EQ(w->plot().matchState(), 2);
    saveScreenshot(w, "zn2_dual_second_pick");

    clickListEntry(w, "List2", "Single Porosity");
    press(w, 60, 40);
    w->resize(1900, 1040);
    QApplication::processEvents();
    saveScreenshot(w, "zn2_match_large");
}

}  // namespace
