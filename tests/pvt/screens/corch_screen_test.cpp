/*
 * Drives the correlation selection screen the way a user does: it is opened with a button on the
 * calculation screen, entries are clicked, and the screen is left by OK, Enter or Escape. A pick
 * is checked in the case record, which takes a code for oil and gas, and in the label that echoes
 * it on the calculation screen. The fixture has both screens open before a test body starts.
 * Leaving hides the selection screen without destroying it, so the tests go on using the same
 * pointer after reopening it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "pvt/screens/Corch.h"
#include "pvt/screens/mox.h"
#include "support/ui_fixture.h"

using namespace uitest;

namespace {

// The position in this list is also the expected code: entry 2, the Glaso one, must store 2 in
// record.oilCorrelation. The texts are compared letter for letter with both the list and the echo
// label, so order and spelling matter.
const QStringList kOilFamilies{"Standing : California Crudes",
                               "Vazquez/Beggs : Worldwide Crudes",
                               "Glaso : North Sea Crudes",
                               "Al-Marhoun : Middle East Crudes",
                               "Petrosky/Farshad : Gulf of Mexico Crudes",
                               "Dokla/Osman : U.A.E. crudes",
                               "Farshad : Columbian Crudes",
                               "Obomanu/Okpobiri : Nigerian Crudes",
                               "Kartoatmodjo/Schmidt : Worldwide Crudes"};

class CorchScreenTest : public ScreenTest {
  protected:
    void SetUp() override {
        pvt = make<mox>("mox");
        screens.open("mox");
        click(pvt, "Command3");
        // The cast gives null when the screen was not created as well as when it has another type.
        // The fatal assertion then keeps googletest from running the test body with a null
        // pointer.
        selection = dynamic_cast<Corch*>(screens.find("Corch"));
        ASSERT_NE(selection, nullptr);
    }
    QStringList entries(const char* name) {
        QStringList out;
        auto* list = child<QListWidget>(selection, name);
        for (int i = 0; i < list->count(); ++i) {
            out << list->item(i)->text();
        }
        return out;
    }
    // Reads from the calculation screen, not from the selection screen, because the echo labels
    // ocx, gcx and fcx are there.
    QString caption(const char* name) { return child<QLabel>(pvt, name)->text(); }

    mox* pvt = nullptr;
    Corch* selection = nullptr;
};

TEST_F(CorchScreenTest, ListsInOrderWithNothingPicked) {
    EXPECT_EQ(selection->windowTitle(), "PVT Correlations Selection");
    EXPECT_TRUE(selection->isVisible());
    EXPECT_EQ(entries("Oilch"), kOilFamilies);
    EXPECT_EQ(entries("Gasch"), (QStringList{"Wet Gas", "Dry Gas"}));
    EXPECT_EQ(entries("Forch"), (QStringList{"Hall", "Van der Knaap", "Yale et. al.", "Newman"}));
    EXPECT_EQ(entries("Rocks"), (QStringList{"Consolidated Sands", "Friable Sands",
                                             "Unconsolidated Sands", "Carbonates"}));
    // Rocks takes part although it is hidden at this point: its entries are loaded from the start
    // and none may be selected in advance.
    for (const char* list : {"Oilch", "Gasch", "Forch", "Rocks"}) {
        EXPECT_TRUE(child<QListWidget>(selection, list)->selectedItems().isEmpty()) << list;
    }
    EXPECT_FALSE(shown(selection, "Rocks"));
    EXPECT_EQ(child<QLabel>(selection, "Label1")->text(), "Oil");
    EXPECT_EQ(child<QLabel>(selection, "Label2")->text(), "Gas");
    EXPECT_EQ(child<QLabel>(selection, "Label3")->text(), "Formation");
    EXPECT_EQ(child<QPushButton>(selection, "Command1")->text(), "OK");
    saveScreenshot(selection, "Corch");
}

TEST_F(CorchScreenTest, OilPickSetsTheFamilyCodeAndEchoes) {
    // Picked from the last to the first, so that every code is seen to change.
    for (int code = 8; code >= 0; --code) {
        clickListEntry(selection, "Oilch", kOilFamilies[code]);
        EXPECT_EQ(record.oilCorrelation, code);
        EXPECT_EQ(caption("ocx"), kOilFamilies[code]);
    }
}

TEST_F(CorchScreenTest, GasPickSetsTheType) {
    // Dry Gas goes first so that the later 0 for Wet Gas has to be written over a 1 and cannot
    // pass as an untouched default.
    clickListEntry(selection, "Gasch", "Dry Gas");
    EXPECT_EQ(record.gasCorrelation, 1);
    EXPECT_EQ(caption("gcx"), "Dry Gas");
    clickListEntry(selection, "Gasch", "Wet Gas");
    EXPECT_EQ(record.gasCorrelation, 0);
    EXPECT_EQ(caption("gcx"), "Wet Gas");
}

TEST_F(CorchScreenTest, RockTypesOnlyForNewmanAndYale) {
    // The expected values alternate, so the rock list has to appear or vanish at each step,
    // starting from hidden.
    const struct {
        const char* rule;
        bool rocks;
    } rows[] = {
        {"Newman", true}, {"Hall", false}, {"Yale et. al.", true}, {"Van der Knaap", false}};
    for (const auto& r : rows) {
        clickListEntry(selection, "Forch", r.rule);
        EXPECT_EQ(shown(selection, "Rocks"), r.rocks) << r.rule;
        EXPECT_EQ(caption("fcx"), r.rule);
    }
}

TEST_F(CorchScreenTest, HallAfterNewmanKeepsTheRockForLater) {
    clickListEntry(selection, "Forch", "Newman");
    clickListEntry(selection, "Rocks", "Carbonates");
    clickListEntry(selection, "Forch", "Hall");
    EXPECT_FALSE(shown(selection, "Rocks"));
    EXPECT_EQ(selection->rockText(), "Carbonates");
    EXPECT_EQ(selection->formationText(), "Hall");
    // Coming back to a rule that uses rock types shows the list again with Carbonates still
    // chosen, since hiding it does not clear the pick.
    EXPECT_TRUE(selection->pick("Forch", "Yale et. al."));
    EXPECT_TRUE(shown(selection, "Rocks"));
    EXPECT_EQ(selection->rockText(), "Carbonates");
    // A text that is not in the list is refused with false, and the rule picked before it stays in
    // force.
    EXPECT_FALSE(selection->pick("Forch", "Nobody"));
    EXPECT_EQ(selection->formationText(), "Yale et. al.");
}

TEST_F(CorchScreenTest, OkReturnsToTheCalculation) {
    click(selection, "Command1");
    EXPECT_FALSE(selection->isVisible());
    EXPECT_TRUE(pvt->isVisible());
    EXPECT_TRUE(shown(pvt, "Command1"));
    EXPECT_EQ(pvt->focusWidget(), child<QPushButton>(pvt, "Command1"));
    // Shown again, it is the same screen with its picks.
    selection->pick("Oilch", kOilFamilies[2]);
    // The pick above was made while the screen was hidden. Reopening must find the same object,
    // and picking the entry that is already chosen still counts as success.
    click(pvt, "Command3");
    EXPECT_EQ(screens.find("Corch"), selection);
    EXPECT_EQ(selection->pick("Oilch", kOilFamilies[2]), true);
    EXPECT_EQ(record.oilCorrelation, 2);
}

// Enter is OK, and so is Escape: the picks made so far stay, wherever the focus was.
TEST_F(CorchScreenTest, EnterAndEscapeLeaveLikeOk) {
    const struct {
        const char* focus;
        int key;
    } rows[] = {{"Oilch", Qt::Key_Return},
                {"Gasch", Qt::Key_Enter},
                {"Forch", Qt::Key_Escape},
                {"Command1", Qt::Key_Escape},
                {"Command1", Qt::Key_Return}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.focus);
        click(pvt, "Command3");
        ASSERT_TRUE(selection->isVisible());
        clickListEntry(selection, "Oilch", kOilFamilies[3]);
        // sendEvent delivers the key directly to the named widget and returns after it was
        // handled, so visibility can be checked at once. It does not take ownership, which is why
        // a local event will do.
        QKeyEvent press(QEvent::KeyPress, r.key, Qt::NoModifier);
        QApplication::sendEvent(child<QWidget>(selection, r.focus), &press);
        EXPECT_FALSE(selection->isVisible()) << r.key;
        EXPECT_EQ(record.oilCorrelation, 3);
        EXPECT_EQ(caption("ocx"), kOilFamilies[3]);
    }
}

// Keyboard focus on a list must not mark an entry the user never picked.
TEST_F(CorchScreenTest, FocusMarksNoEntry) {
    selection->show();
    // A widget reports focus only while its window is active, so the window is activated before
    // the lists are tried. Rocks is left out because it is hidden until a rule needs it, and a
    // hidden widget cannot take focus.
    QApplication::setActiveWindow(selection);
    for (const char* name : {"Oilch", "Gasch", "Forch"}) {
        auto* list = child<QListWidget>(selection, name);
        list->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(list->hasFocus()) << name;
        // A Qt item view may make its first row current when it gains focus, so the current item
        // is checked as well as the selection.
        EXPECT_EQ(list->currentItem(), nullptr) << name;
        EXPECT_TRUE(list->selectedItems().isEmpty()) << name;
    }
    // A pick, once made, stays marked when the focus comes back.
    clickListEntry(selection, "Gasch", "Dry Gas");
    child<QWidget>(selection, "Oilch")->setFocus(Qt::TabFocusReason);
    child<QWidget>(selection, "Gasch")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(child<QListWidget>(selection, "Gasch")->currentItem()->text(), "Dry Gas");
}

}  // namespace
