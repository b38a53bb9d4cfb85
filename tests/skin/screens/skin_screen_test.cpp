/*
 * Drives the skin factor screen through its named widgets and checks what it displays, what it
 * keeps in its working inputs and what it prints into the result area. A test fills the shared
 * case record, opens the screen, ticks, types or clicks, then compares widget texts with
 * `inputs()` or `resultLines()`. The record must be set before the screen is opened or activated,
 * since that is when its values are taken over. Reopening gives back the same window, so ticks,
 * texts and working values carry over from one visit to the next within a test.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QToolBar>
#include <string>
#include <vector>

#include "skin/screens/skin.h"
#include "support/ui_fixture.h"
#include "ui/plot_surface.h"

using namespace uitest;

namespace {

// Also serves as the full set for the check box test, which expects a name to stay hidden unless
// the ticked box claims it. An input left out of this list would not be noticed when the wrong
// check box reveals it.
const QStringList kHiddenAtLoad{"Label4", "angin",  "Label5",  "hsin",   "Label6",
                                "hpin",   "Label7", "lpin",    "Label8", "rpin",
                                "Label9", "spfin",  "Label10", "partin", "Frame2"};
const QStringList kShownAtLoad{"Label1",  "skinin",   "Label2",  "rwsin",  "Label3",
                               "ratioin", "Frame1",   "Check1",  "Check2", "Check3",
                               "Check4",  "Command1", "Picture1"};

class SkinScreenTest : public ScreenTest {
  protected:
    // May be called again after the screen was hidden: the pointer from the first call stays valid
    // and refers to the same window. The throw ends the test at once when the screen cannot be
    // had, because a value-returning helper cannot use the ASSERT macros and callers dereference
    // the result unchecked.
    skin* open() {
        auto* w = dynamic_cast<skin*>(screens.open("skin"));
        if (w == nullptr) {
            ADD_FAILURE() << "skin is not registered";
            throw std::runtime_error("skin not registered");
        }
        return w;
    }
    QString text(QWidget* w, const char* box) { return child<QLineEdit>(w, box)->text(); }

    // A deviated, partially penetrating, partially completed, perforated well, as typed.
    void fillEveryComponent(QWidget* w) {
        // Ticking comes first because the angle, pay, interval and perforation boxes typed into
        // below are hidden until their check box is on.
        for (const char* check : {"Check1", "Check2", "Check3", "Check4"}) {
            setChecked(w, check, true);
        }
        typeText(w, "skinin", "10");
        typeText(w, "rwsin", "4.248");
        typeText(w, "ratioin", "0.5");
        typeText(w, "angin", "30");
        typeText(w, "hsin", "100");
        typeText(w, "hpin", "50");
        typeText(w, "partin", "30");
        typeText(w, "lpin", "12");
        typeText(w, "rpin", "0.2");
        typeText(w, "spfin", "4");
        setChecked(w, "Option4", true);  // 90 degrees
    }
};

TEST_F(SkinScreenTest, LoadShowsOnlyTheAlwaysNeededInputs) {
    auto* w = open();
    EXPECT_EQ(w->windowTitle(), "Skin Factor Analysis");
    for (const QString& name : kHiddenAtLoad) {
        EXPECT_FALSE(shown(w, name)) << name.toStdString();
    }
    for (const QString& name : kShownAtLoad) {
        EXPECT_TRUE(shown(w, name)) << name.toStdString();
    }
    // Label12 is in neither list, as it is a heading for the printed page.
    EXPECT_FALSE(shown(w, "Label12"));
}

// The comparison is exact, so a caption that is trimmed or has its inner blanks collapsed fails
// here.
TEST_F(SkinScreenTest, CaptionsKeepTheirRunsOfBlanks) {
    auto* w = open();
    const struct {
        const char* name;
        const char* caption;
    } labels[] = {
        {"Label1", "Total Skin Factor"},
        {"Label2", "Wellbore Radius          in."},
        {"Label3", "Vert. Perm./Horiz. Perm."},
        {"Label4", "     Wellbore Angle (Deviation from Vert.)           degrees"},
        {"Label5", "True (Vert.) Net Pay              ft."},
        {"Label6", "Interval Penetrated                 ft."},
        {"Label7", "Perforation Length              in."},
        {"Label8", "Perforation Radius              in."},
        {"Label9", "Perforation Density          shots/ft."},
        {"Label10", "Production Interval              ft."},
        {"Label12", "Well Test: Skin Factor Evaluation"},
    };
    for (const auto& l : labels) {
        EXPECT_EQ(child<QLabel>(w, l.name)->text(), l.caption) << l.name;
    }
    EXPECT_EQ(child<QAbstractButton>(w, "Option1")->text(), "  0 (360)");
    EXPECT_EQ(child<QAbstractButton>(w, "Option2")->text(), " 45");
    EXPECT_EQ(child<QAbstractButton>(w, "Option6")->text(), "180");
}

// Display and working value part ways here: a net pay of 52.34 shows as 52.3 but is kept as 52.34,
// and the skin of 3.456 shows as 3.5. The radius goes the other way: feet become inches, 0.354 x
// 12 = 4.248, and the rounded text is what the screen works with.
TEST_F(SkinScreenTest, ActivationShowsTheCaseValuesAndKeepsFullPrecision) {
    record.title = "Well A-7 buildup";
    record.h = 52.34;
    record.skinFactor = 3.456;
    record.rw = 0.354;
    auto* w = open();
    EXPECT_EQ(child<QLabel>(w, "Label11")->text(), "Well A-7 buildup");
    EXPECT_EQ(text(w, "hsin"), "52.3");
    EXPECT_EQ(text(w, "skinin"), "3.5");
    EXPECT_EQ(text(w, "rwsin"), "4.248");
    EXPECT_DOUBLE_EQ(w->inputs().ht, 52.34);
    EXPECT_DOUBLE_EQ(w->inputs().st, 3.456);
    EXPECT_DOUBLE_EQ(w->inputs().rw, 4.248);  // as shown, not 0.354 x 12
}

TEST_F(SkinScreenTest, ReopeningUsesTheRadiusAsShownWhenTheBoxTextIsUnchanged) {
    record.rw = 0.35401;  // 4.24812 in., shown as 4.248
    auto* w = open();
    EXPECT_DOUBLE_EQ(w->inputs().rw, 4.248);
    w->onReturn();
    // The second activation puts the same text into the box, and a line edit sends no change
    // signal for equal text. The radius must therefore be rounded without relying on that signal,
    // or 4.24812 would slip through.
    open();
    EXPECT_EQ(text(w, "rwsin"), "4.248");
    EXPECT_DOUBLE_EQ(w->inputs().rw, 4.248);
}

// After a visit with zeros in the record the box text no longer tells the working value: the net
// pay box still reads 80. while `ht` is 0.
TEST_F(SkinScreenTest, ZeroCaseValuesLeaveTheBoxesTextButZeroTheirValues) {
    record.h = 80;
    record.skinFactor = 2;
    record.rw = 0.5;
    auto* w = open();
    setChecked(w, "Check2", true);
    w->onReturn();
    record.h = 0;
    record.skinFactor = 0;
    record.rw = 0;
    open();
    EXPECT_EQ(text(w, "hsin"), "80.");
    EXPECT_EQ(text(w, "skinin"), "2.");
    EXPECT_EQ(text(w, "rwsin"), "6.");
    EXPECT_EQ(w->inputs().ht, 0);
    EXPECT_EQ(w->inputs().st, 0);
    EXPECT_EQ(w->inputs().rw, 0);
}

TEST_F(SkinScreenTest, ComingBackFromAnotherScreenRefreshesButADialogDoesNot) {
    record.h = 80;
    auto* w = open();
    QWidget* hub = screens.open("inp");
    ASSERT_NE(hub, nullptr);
    record.h = 120;
    QApplication::setActiveWindow(w);
    QApplication::setActiveWindow(hub);
    QApplication::setActiveWindow(w);
    EXPECT_EQ(text(w, "hsin"), "120.");

    // A plain widget that was not opened through `screens` stands for a dialog. If returning from
    // it refreshed the boxes, the record's 150 would replace the 120 on display, and typed entries
    // would be lost the same way.
    QWidget dialog;
    dialog.show();
    record.h = 150;
    QApplication::setActiveWindow(&dialog);
    QApplication::setActiveWindow(w);
    EXPECT_EQ(text(w, "hsin"), "120.");
    EXPECT_DOUBLE_EQ(w->inputs().ht, 120);
}

// Here the window active just before or just after the skin screen is not the other screen, so
// looking at one neighbour in the activation order is not enough. The visit to the hub has to be
// remembered until the skin screen is active again.
TEST_F(SkinScreenTest, ComingBackFromAnotherScreenByWayOfAnotherProgramRefreshes) {
    record.h = 80;
    auto* w = open();
    QWidget* hub = screens.open("inp");
    ASSERT_NE(hub, nullptr);
    QApplication::setActiveWindow(w);
    QApplication::setActiveWindow(nullptr);  // the user switches to another program
    record.h = 120;
    QApplication::setActiveWindow(hub);
    QApplication::setActiveWindow(w);
    EXPECT_EQ(text(w, "hsin"), "120.");

    // A dialog after the other screen does not hide that the other screen was visited.
    record.h = 150;
    QWidget dialog;
    dialog.show();
    QApplication::setActiveWindow(hub);
    QApplication::setActiveWindow(&dialog);
    QApplication::setActiveWindow(w);
    EXPECT_EQ(text(w, "hsin"), "150.");
}

TEST_F(SkinScreenTest, EachCheckBoxShowsAndHidesItsBoxes) {
    const struct {
        const char* check;
        QStringList boxes;
    } rows[] = {
        {"Check1", {"Label4", "angin", "Label5", "hsin"}},
        {"Check2", {"Label6", "hpin", "Label5", "hsin"}},
        {"Check3", {"Label10", "partin", "Label5", "hsin"}},
        {"Check4", {"Label7", "lpin", "Label8", "rpin", "Label9", "spfin", "Frame2"}},
    };
    for (const auto& row : rows) {
        // Gives the same window in each round; unticking at the end of a row leaves all four boxes
        // clear for the next one.
        auto* w = open();
        setChecked(w, row.check, true);
        for (const QString& name : kHiddenAtLoad) {
            EXPECT_EQ(shown(w, name), row.boxes.contains(name))
                << row.check << " " << name.toStdString();
        }
        setChecked(w, row.check, false);
        for (const QString& name : row.boxes) {
            EXPECT_FALSE(shown(w, name)) << row.check << " " << name.toStdString();
        }
    }
}

// Check2 still needs the net pay when Check1 is cleared, yet the shared box disappears. The
// calculation goes on with the 100 typed earlier. No total skin was entered, so the actual skin is
// 0 - 3.7 = -3.7, and the slant line is absent because Check1 is off.
TEST_F(SkinScreenTest, UntickingHidesTheSharedNetPayBoxButItsValueStaysInUse) {
    auto* w = open();
    setChecked(w, "Check1", true);
    setChecked(w, "Check2", true);
    typeText(w, "rwsin", "6");
    typeText(w, "ratioin", "1");
    typeText(w, "hsin", "100");
    typeText(w, "hpin", "50");
    setChecked(w, "Check1", false);
    EXPECT_FALSE(shown(w, "hsin"));
    EXPECT_TRUE(shown(w, "hpin"));
    click(w, "Command1");
    EXPECT_EQ(w->resultLines(), (std::vector<std::string>{"Total Skin Factor =0.",
                                                          "Partial Penetration Skin Factor =3.7",
                                                          "Actual Skin Factor =-3.7"}));
    // Ticking again shows the values typed before.
    setChecked(w, "Check1", true);
    EXPECT_TRUE(shown(w, "angin"));
    EXPECT_EQ(text(w, "hsin"), "100");
}

// Text is read up to the end of its leading number: "60 ft" gives 60 and "abc" gives 0. The last
// row reuses the angle box, so the 45 stored before must be overwritten by 0 and not kept. Check1
// to Check3 stay off, which means the angle, pay and interval boxes are set while hidden.
TEST_F(SkinScreenTest, BoxesAndOptionsStoreTheirWorkingValues) {
    auto* w = open();
    setChecked(w, "Check4", true);
    const struct {
        const char* box;
        const char* typed;
        double SkinInputs::*field;
        double value;
    } rows[] = {
        {"skinin", "-1.5", &SkinInputs::st, -1.5}, {"rwsin", "3.5", &SkinInputs::rw, 3.5},
        {"ratioin", ".1", &SkinInputs::R, 0.1},    {"angin", "45", &SkinInputs::theta, 45},
        {"hsin", "120", &SkinInputs::ht, 120},     {"hpin", "60 ft", &SkinInputs::hp, 60},
        {"lpin", "9", &SkinInputs::lp, 9},         {"rpin", "0.25", &SkinInputs::rp, 0.25},
        {"spfin", "6", &SkinInputs::n, 6},         {"partin", "40", &SkinInputs::hc, 40},
        {"angin", "abc", &SkinInputs::theta, 0},
    };
    for (const auto& row : rows) {
        setText(w, row.box, row.typed);
        EXPECT_DOUBLE_EQ(w->inputs().*row.field, row.value) << row.box << " " << row.typed;
    }
    // 0 means that no phasing has been chosen yet; after that the value equals the number in the
    // option button's name.
    EXPECT_EQ(w->inputs().phasingOption, 0);
    for (int option = 6; option >= 1; --option) {
        setChecked(w, QStringLiteral("Option%1").arg(option), true);
        EXPECT_EQ(w->inputs().phasingOption, option);
    }
}

TEST_F(SkinScreenTest, CalculateWithEveryComponentPrintsTheResultArea) {
    record.title = "Well A-7 buildup";
    auto* w = open();
    fillEveryComponent(w);
    click(w, "Command1");
    // The parts are subtracted from the total before rounding. The printed figures would give 10 +
    // 0.39 - 4.4 - 8.36 + 0.21 = -2.16, while the screen prints -2.15. The three indented
    // components add up to the perforation skin: -1.02 + 0.01 + 0.8 = -0.21.
    const std::vector<std::string> expected{
        "Total Skin Factor =10.",
        "Slant Hole Skin Factor =-0.39",
        "Partial Penetration Skin Factor =4.4",
        "Partial Completion Skin Factor =8.36",
        "Perforation Skin Factor =-0.21",
        "   Components:",
        "    Horizontal Skin Factor =-1.02",
        "    Wellbore Skin Factor =0.01",
        "    Vertical Skin Factor =0.8",
        "Actual Skin Factor =-2.15",
    };
    EXPECT_EQ(w->resultLines(), expected);
    // Something dark was written into the result area.
    const QImage image = child<PlotSurface>(w, "Picture1")->image();
    // The scan stops at the first pixel darker than mid-grey, so a pale background does not count
    // as ink.
    bool ink = false;
    for (int y = 0; y < image.height() && !ink; ++y) {
        for (int x = 0; x < image.width() && !ink; ++x) {
            ink = qGray(image.pixel(x, y)) < 128;
        }
    }
    EXPECT_TRUE(ink);
    saveScreenshot(w, "skin_every_component");
}

// Returning hides the window without destroying it. The perforation length and phasing survive the
// next activation, unlike net pay, skin and radius, which are taken from the record again.
TEST_F(SkinScreenTest, ReturnKeepsTheWorkingValuesForTheNextVisit) {
    auto* w = open();
    setChecked(w, "Check4", true);
    typeText(w, "lpin", "12");
    setChecked(w, "Option2", true);
    trigger(w, "aa2");
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(open(), w);
    EXPECT_TRUE(shown(w, "lpin"));
    EXPECT_EQ(text(w, "lpin"), "12");
    EXPECT_DOUBLE_EQ(w->inputs().lp, 12);
    EXPECT_EQ(w->inputs().phasingOption, 2);
}

TEST_F(SkinScreenTest, PrintShowsTheHeadingInsteadOfTheToolbarThenRestores) {
    auto* w = open();
    fillEveryComponent(w);
    click(w, "Command1");
    for (const char* command : {"aa1", "Print"}) {
        // Counted afresh for each command, since pages from the earlier one remain in the list.
        const auto before = services.printedPages().size();
        trigger(w, command);
        EXPECT_EQ(services.printedPages().size(), before + 1) << command;
        EXPECT_FALSE(shown(w, "Label12")) << command;
        EXPECT_TRUE(shown(w, "Toolbar1")) << command;
    }
}

// Each command gets its own services, record and screens, because the ended flag and the list of
// closed screens left by the first would let the second pass without doing anything. The screens
// are declared last and so are destroyed before the record and services they were given.
TEST_F(SkinScreenTest, ExitClosesTheScreensAndEndsTheProgram) {
    for (const char* command : {"aa3", "Exit"}) {
        ScriptedServices localServices;
        CaseRecord localRecord;
        Screens localScreens(localRecord, localServices);
        QWidget* w = localScreens.open("skin");
        ASSERT_NE(w, nullptr);
        trigger(w, command);
        EXPECT_TRUE(localServices.ended()) << command;
        EXPECT_TRUE(localScreens.closedScreens().contains("skin")) << command;
    }
}

// A key without an action must leave the window open, whereas "Return" hides it just as the aa2
// command does.
TEST_F(SkinScreenTest, ToolbarReturnHidesAndUnknownKeysDoNothing) {
    auto* w = open();
    w->dispatchKey("Edit");
    EXPECT_TRUE(w->isVisible());
    trigger(w, "Return");
    EXPECT_FALSE(w->isVisible());
}

}  // namespace
