/*
 * Runs the PVT calculation screen against a small well test case and compares its boxes with
 * calculatePvtProperties called directly on the same entries. Data starts in the case record, is
 * refilled into the screen when it is activated, and after a calculation goes through the boxes of
 * the input screen back into the record. The input screen is therefore created first, and its
 * fluid choice decides which entries are visible. Tests type the remaining entries after opening
 * the screen, because activation would replace a title, porosity, pressure or GOR typed earlier.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>

#include "case/numbers.h"
#include "case/screens/inp.h"
#include "pvt/pvt_calculation.h"
#include "pvt/screens/Corch.h"
#include "pvt/screens/mox.h"
#include "support/ui_fixture.h"

using namespace uitest;

namespace {

class MoxScreenTest : public ScreenTest {
  protected:
    // The numbers are chosen for the refill. Pressure is expected as 3000, halfway between 2900
    // and 3100, where the mean of all three would be 2983.3. GOR is 400 / 500 = 0.8, and a
    // porosity of 0.2 becomes 20 percent. The test and rate arrays are filled from index 1.
    void SetUp() override {
        input = make<inp>("inp");
        record.title = "Well A-1";
        record.phi = 0.2;
        record.nTest = 3;
        record.pTest[1] = 2900;
        record.pTest[2] = 2950;
        record.pTest[3] = 3100;
        record.nRate = 1;
        record.qOil[1] = 500;
        record.qGas[1] = 400;
    }
    mox* open() { return dynamic_cast<mox*>(screens.open("mox")); }
    // Looks for an edit box first and falls back to a label, so tests can read entries, results
    // and captions by name without knowing the widget type.
    QString text(QWidget* w, const char* name) {
        if (auto* e = w->findChild<QLineEdit*>(name)) {
            return e->text();
        }
        return child<QLabel>(w, name)->text();
    }
    // A three-phase reservoir: the entries the user types after the screen refilled the rest.
    void typeThreePhase(mox* w) {
        typeText(w, "apix", "35");
        typeText(w, "ggx", "0.75");
        typeText(w, "tx", "200");
        typeText(w, "swcx", "25");
        typeText(w, "worx", "0.5");
        typeText(w, "saltx", "3");
    }
    // Must stay in step with two places: typeThreePhase for the typed entries, and SetUp for the
    // refilled ones, which are p = 3000, bp = 0.8 and 20 percent porosity. The correlation fields
    // are left at their defaults, and a test that picks correlations sets them afterwards.
    PvtEntries threePhaseEntries() {
        PvtEntries in;
        in.API = 35;
        in.gg = 0.75;
        in.p = 3000;
        in.T = 200;
        in.bp = 0.8;
        in.mode = BubblePointMode::Gor;
        in.phiPercent = 20;
        in.swcPercent = 25;
        in.wor = 0.5;
        in.saltValue = 3;
        return in;
    }

    inp* input = nullptr;
};

TEST_F(MoxScreenTest, ControlsAtLoad) {
    // Uses make instead of open, so the controls are seen as they are at load, before the case is
    // refilled into them.
    auto* w = make<mox>("mox");
    EXPECT_EQ(w->windowTitle(), "Correlations for PVT Properties");
    EXPECT_FALSE(shown(w, "Command1"));
    EXPECT_FALSE(shown(w, "Label8"));
    EXPECT_TRUE(shown(w, "Command3"));
    EXPECT_EQ(child<QPushButton>(w, "Command3")->text(), "Select Correlations");
    EXPECT_EQ(child<QPushButton>(w, "Command1")->text(), "Calculate PVT Properties");
    EXPECT_EQ(text(w, "Label28"),
              "<<<<<<<<<<<<<<<<<<<<<<<  END of INPUT  >>>>>>>>>>>>>>>>>>>>>>>>>");
    EXPECT_EQ(text(w, "Label8"), "PVT Correlations");
    auto* gor = child<QComboBox>(w, "gorpk");
    // The current text is a prompt that differs from both entries, so nothing counts as chosen
    // until the refill or the user selects a mode.
    EXPECT_EQ(gor->currentText(), "GOR or Bubble Point ?");
    EXPECT_EQ(gor->itemText(0), "GOR MCF/STB");
    EXPECT_EQ(gor->itemText(1), "Bubble Point Pressure psia");
    auto* salt = child<QComboBox>(w, "wtrpk");
    EXPECT_EQ(salt->currentText(), "Salinity or Sp. Gravity ?");
    EXPECT_EQ(salt->itemText(0), "Salinity % NaCl");
    EXPECT_EQ(salt->itemText(1), "Water Specific Gravity");

    // Captions are gathered by text, not by widget name, and compared as whole strings. The
    // leading and inner blanks in the list below are therefore part of what is checked.
    QStringList captions;
    for (auto* l : w->findChildren<QLabel*>()) {
        captions << l->text();
    }
    for (const char* c : {"   API Gravity",
                          "  Gas Gravity",
                          "Pressure      psia",
                          "Temperature            F.",
                          "Porosity        %",
                          "Swc     %",
                          "   WOR STB/STB",
                          "Title",
                          "Solution Gas   MCF/STB",
                          "  Oil fvf  RVB/STB",
                          "Oil viscosity        cp.",
                          "Bubble Point Pressure, psia",
                          "Oil comp. microsips",
                          "z-factor",
                          "  Gas fvf   RVB/MCF",
                          "Gas viscosity         cp.",
                          "Gas comp. microsips",
                          "Wtr. Sol. Gas     MCF/STB",
                          "Water fvf RVB/STB",
                          "Wtr. viscosity         cp.",
                          "Wtr. comp. microsips",
                          "Form. comp.   microsips",
                          "Total comp. microsips",
                          "Saturations        %",
                          "Oil",
                          "Gas",
                          "Water",
                          "Oil density     #/CF",
                          "Gas density       #/CF",
                          "Wtr. density       #/CF",
                          "Correlation    Selected"}) {
        EXPECT_TRUE(captions.contains(c)) << c;
    }

    EXPECT_EQ(action(w, "ret")->text(), "&Return");
    EXPECT_EQ(action(w, "a2")->text(), "&Print");
    EXPECT_EQ(action(w, "a3")->text(), "E&xit");
    EXPECT_EQ(action(w, "a11")->text(), "&Version");
    EXPECT_EQ(action(w, "a13")->text(), "00126");
    for (const char* key : {"Return", "Print", "Exit"}) {
        EXPECT_EQ(action(w, key)->data().toString(), key);
    }
}

TEST_F(MoxScreenTest, ActivationRefillsFromTheCase) {
    // The arguments stand for oil, gas and water in that order: (false, true, false) is a gas case
    // and (false, false, true) is water alone.
    input->setFluids(true, true, true);
    auto* w = open();
    EXPECT_EQ(text(w, "Text1"), "Well A-1");
    // Refilled numbers carry a leading blank and no zero before the decimal point, so 0.8 reads "
    // .8". Calculated results follow picture formats instead.
    EXPECT_EQ(text(w, "phix"), " 20");
    EXPECT_EQ(text(w, "px"), " 3000");
    EXPECT_EQ(child<QComboBox>(w, "gorpk")->currentText(), "GOR MCF/STB");
    EXPECT_EQ(text(w, "bpx"), " .8");
    for (const char* name : {"apix", "gorpk", "bpx", "pbx", "Label11", "worx"}) {
        EXPECT_TRUE(shown(w, name)) << name;
    }

    // Only title, porosity, pressure and GOR are refilled; the oil entries follow the fluids.
    typeText(w, "tx", "180");
    // A porosity of zero in the case does not overwrite the box, which still reads 20 after
    // reopening. The screen is closed first so that opening it counts as a new activation.
    record.phi = 0;
    input->setFluids(false, true, false);
    w->onReturn();
    screens.open("mox");
    EXPECT_EQ(text(w, "phix"), " 20");
    EXPECT_EQ(text(w, "tx"), "180");
    for (const char* name : {"apix", "gorpk", "bpx", "pbx", "Label11", "worx"}) {
        EXPECT_FALSE(shown(w, name)) << name;
    }
}

TEST_F(MoxScreenTest, ThreePhaseCalculationFillsTheCase) {
    input->setFluids(true, true, true);
    auto* w = open();
    typeThreePhase(w);
    click(w, "Command3");
    auto* selection = dynamic_cast<Corch*>(screens.find("Corch"));
    ASSERT_NE(selection, nullptr);
    // The calculate button appears as soon as the selection screen has been opened, before
    // anything is picked. The click on it further down depends on this.
    EXPECT_TRUE(shown(w, "Command1"));
    clickListEntry(selection, "Oilch", "Vazquez/Beggs : Worldwide Crudes");
    clickListEntry(selection, "Gasch", "Dry Gas");
    clickListEntry(selection, "Forch", "Newman");
    clickListEntry(selection, "Rocks", "Consolidated Sands");
    click(selection, "Command1");
    click(w, "Command1");

    // The picks are repeated here as constants and texts, so the direct call has the same input as
    // the screen. The results can then be compared without working through the correlations by
    // hand.
    PvtEntries in = threePhaseEntries();
    in.oilFamily = kVazquezBeggs;
    in.gasType = kDryGas;
    in.formation = "Newman";
    in.rock = "Consolidated Sands";
    auto expected = calculatePvtProperties(in);
    ASSERT_TRUE(expected);
    const PvtResults& r = expected.value();
    EXPECT_DOUBLE_EQ(w->results().Bo, r.Bo);
    // The rule takes porosity in percent: 20 to the power 0.75 is about 9.46, which gives about
    // 4.23 microsips. Using the fraction 0.2 would give a far larger value.
    EXPECT_DOUBLE_EQ(w->results().cf, 40e-6 / std::pow(20, 0.75));

    // The factors turn results into the units of the captions: gas in solution is divided by 1000
    // for MCF, compressibilities are multiplied by 1e6 for microsips, and saturations by 100 for
    // percent. The picture is part of the expectation, so the number of decimals is checked too.
    const struct {
        const char* box;
        double value;
        const char* picture;
    } shownValues[] = {
        {"rsx", r.Rs / 1000, "#.###"},
        {"box", r.Bo, "#.###"},
        {"vox", r.muo, "####.##"},
        {"pbx", r.Pb, "#####."},
        {"cox", r.co * 1e6, "###.#"},
        {"zx", r.z, "#.###"},
        {"bgx", r.Bg, "##.###"},
        {"vgx", r.mug, "#.###"},
        {"cgx", r.cg * 1e6, "####.#"},
        {"rswx", r.Rsw / 1000, "#.###"},
        {"bwx", r.Bw, "#.###"},
        {"vwx", r.muw, "##.##"},
        {"cwx", r.cw * 1e6, "##.#"},
        {"cfx", r.cf * 1e6, "###.#"},
        {"ctx", r.sat.ct * 1e6, "####.#"},
        {"sox", r.sat.So * 100, "###.#"},
        {"sgx", r.sat.Sg * 100, "###.#"},
        {"swx", r.sat.Sw * 100, "###.#"},
        {"odx", r.rho.oil, "####.##"},
        {"gdx", r.rho.gas, "####.##"},
        {"wdx", r.rho.water, "####.##"},
    };
    for (const auto& s : shownValues) {
        EXPECT_EQ(text(w, s.box).toStdString(), formatPicture(s.value, s.picture)) << s.box;
    }
    // This label names the quantity the user did not enter. With a GOR given it is the bubble
    // point, and with a bubble point given it becomes the GOR.
    EXPECT_EQ(text(w, "Label11"), "Bubble Point Pressure, psia");
    EXPECT_EQ(text(w, "ocx"), "Vazquez/Beggs : Worldwide Crudes");
    EXPECT_EQ(text(w, "gcx"), "Dry Gas");
    EXPECT_EQ(text(w, "fcx"), "Newman");

    // The input screen's boxes got the values, and through them the case.
    const struct {
        const char* box;
        std::string text;
        double* field;
        // Brings the stored value back to the unit of the box. Only ct needs it, being kept per
        // psi in the record and shown in microsips. Rs stays in MCF/STB in both.
        double scale;
    } filled[] = {
        {"boin", formatPicture(r.Bo, "##.###"), &record.Bo, 1},
        {"muin", formatPicture(r.muo, "###.###"), &record.muo, 1},
        {"ctin", formatPicture(r.sat.ct * 1e6, "###.##"), &record.ct, 1e6},
        {"rsin", formatPicture(r.Rs / 1000, "#.###"), &record.Rs, 1},
        {"bwin", formatPicture(r.Bw, "#.###"), &record.Bw, 1},
        {"mwin", formatPicture(r.muw, "##.##"), &record.muw, 1},
        {"bgin", formatPicture(r.Bg, "##.##"), &record.Bg, 1},
        {"mgin", formatPicture(r.mug, "#.###"), &record.mug, 1},
    };
    // The record takes its number from the box text, so it holds the rounded value and is compared
    // with the text, not with the raw result. The two screens may round differently: Bg has three
    // decimals on the calculation screen and two on the input screen.
    for (const auto& f : filled) {
        EXPECT_EQ(text(input, f.box).toStdString(), f.text) << f.box;
        EXPECT_NEAR(*f.field * f.scale, numericValue(f.text), 1e-9) << f.box;
    }
    EXPECT_EQ(record.gasGravity, 0.75);
    saveScreenshot(w, "mox_three_phase");
}

TEST_F(MoxScreenTest, WithoutPickingUsesStandingWetGasAndNoFormationRule) {
    input->setFluids(true, true, true);
    auto* w = open();
    typeThreePhase(w);
    // Called directly because the calculate button stays hidden until the selection screen has
    // been opened.
    w->CalculatePvt();
    // The calculation brings the selection screen into being without showing it, so the defaults
    // apply when the user never went there.
    EXPECT_NE(screens.find("Corch"), nullptr);
    EXPECT_FALSE(screens.find("Corch")->isVisible());
    auto expected = calculatePvtProperties(threePhaseEntries());
    ASSERT_TRUE(expected);
    EXPECT_DOUBLE_EQ(w->results().Pb, expected.value().Pb);
    EXPECT_DOUBLE_EQ(w->results().z, expected.value().z);
    EXPECT_EQ(w->results().cf, 0);
    // A zero under a picture format prints as a lone point, not as "0." or an empty box.
    EXPECT_EQ(text(w, "cfx"), ".");
}

TEST_F(MoxScreenTest, ZFactorFailureEndsTheCalculation) {
    input->setFluids(false, true, false);
    auto* w = open();
    // A heavy gas at a low temperature brings the reduced temperature below 1. The message takes
    // the place of the title, and no property reaches this screen or the input screen. The gas
    // gravity is already stored by then, so it is 1.5 even though the calculation stopped.
    typeText(w, "ggx", "1.5");
    typeText(w, "tx", "10");
    w->CalculatePvt();
    EXPECT_EQ(text(w, "Text1"), "pTr<1: z-factor Routine FAILS");
    EXPECT_EQ(record.gasGravity, 1.5);
    EXPECT_EQ(record.Bw, 0);
    EXPECT_EQ(record.Bo, 0);
    EXPECT_EQ(text(w, "zx"), "");
    EXPECT_EQ(text(input, "bwin"), "");

    // With the temperature back at 200 the first limit is passed, so the pressure of 20000 is what
    // stops the calculation this time.
    setText(w, "tx", "200");
    setText(w, "px", "20000");
    w->CalculatePvt();
    EXPECT_EQ(text(w, "Text1"), "pPr>20.5: z-factor Routine FAILS");

    setText(w, "px", "0");
    w->CalculatePvt();
    EXPECT_TRUE(text(w, "Text1").startsWith("Pressure"));
    EXPECT_EQ(record.Bw, 0);
}

TEST_F(MoxScreenTest, CaseValuesAreKeptAndGasGravityAlwaysReplaced) {
    input->setFluids(true, false, false);
    // Bo and viscosity are given in the case beforehand, so the calculation must not replace them.
    // The compressibility is left empty and does get filled, as connate water of 20 percent times
    // cw. Its tolerance of 0.005 microsips is half of the last decimal shown in the ctin box.
    input->setBoxText("boin", "1.25");
    input->setBoxText("muin", "0.9");
    record.gasGravity = 0.7;
    auto* w = open();
    typeText(w, "apix", "30");
    typeText(w, "tx", "150");
    selectEntry(w, "gorpk", "Bubble Point Pressure psia");
    typeText(w, "bpx", "3500");  // above p: saturated oil
    typeText(w, "swcx", "20");
    w->CalculatePvt();
    // No gas gravity was typed, so the 0.7 in the case is replaced by 0 and not kept as Bo and
    // viscosity are.
    EXPECT_EQ(record.gasGravity, 0);
    EXPECT_EQ(record.Bo, 1.25);
    EXPECT_EQ(record.muo, 0.9);
    EXPECT_EQ(text(input, "boin"), "1.25");
    // The case had no ct: connate water is all that is compressible here.
    EXPECT_NEAR(record.ct, 0.2 * w->results().cw, 0.005e-6);
    EXPECT_EQ(text(w, "Label11"), "     GOR MCF/STB");
    EXPECT_EQ(w->results().co, 0);  // no gas: no saturated compressibility
    EXPECT_EQ(text(w, "cox"), ".");
    EXPECT_EQ(text(w, "zx"), ".");
}

TEST_F(MoxScreenTest, WaterAloneFillsTheSinglePhaseBoxes) {
    input->setFluids(false, false, true);
    auto* w = open();
    typeText(w, "tx", "200");
    selectEntry(w, "wtrpk", "Water Specific Gravity");
    typeText(w, "saltx", "1.02");
    w->CalculatePvt();
    const PvtResults& r = w->results();
    // With one phase present the saturation is full, and the water values go into boin and muin,
    // the same boxes that take the oil values in the three-phase case.
    EXPECT_EQ(text(w, "swx"), "100.");
    EXPECT_EQ(text(w, "sox"), ".");
    // The entered gravity is turned into a salinity from its excess over 1: 62.4 x 0.02 = 1.248,
    // divided by 0.47 gives about 2.655.
    EXPECT_NEAR(r.S, 62.4 * 0.02 / 0.47, 1e-12);
    EXPECT_EQ(text(input, "boin").toStdString(), formatPicture(r.Bw, "##.###"));
    EXPECT_EQ(text(input, "muin").toStdString(), formatPicture(r.muw, "###.###"));
}

TEST_F(MoxScreenTest, TypingIntoTheSelectorsNeverAddsEntries) {
    mox* w = open();
    for (const char* name : {"gorpk", "wtrpk"}) {
        auto* box = child<QComboBox>(w, name);
        // An editable QComboBox by default inserts typed text as a new entry on Return, and it
        // also completes text inline. The count must therefore stay the same, and "GOR", the
        // beginning of a real entry, must remain as typed.
        const int count = box->count();
        for (const char* typed : {"nan", "-inf", "GOR"}) {
            // Clears what the previous round typed, so the texts do not run together.
            box->setEditText(QString());
            typeText(w, name, typed, true);
            EXPECT_EQ(box->currentText(), typed) << name;
        }
        EXPECT_EQ(box->count(), count) << name;
    }
}

TEST_F(MoxScreenTest, TheInputScreenOpensIt) {
    input->setFluids(true, false, false);
    click(input, "Command1");
    QWidget* w = screens.find("mox");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    // Opening from the input screen's button goes through the same activation refill as opening by
    // name.
    EXPECT_EQ(text(w, "Text1"), "Well A-1");
}

TEST_F(MoxScreenTest, PrintReturnAndExit) {
    auto* w = open();
    trigger(w, "a2");
    EXPECT_EQ(services.printedPages().size(), 1);
    // Printing must leave the screen usable, with the toolbar visible and the correlation heading
    // still hidden.
    EXPECT_FALSE(shown(w, "Label8"));
    EXPECT_TRUE(shown(w, "Toolbar1"));
    trigger(w, "Print");
    EXPECT_EQ(services.printedPages().size(), 2);

    trigger(w, "Return");
    EXPECT_FALSE(w->isVisible());
    // Return hides the screen and keeps the object, so opening it again gives the same pointer and
    // w stays valid for the rest of the test.
    EXPECT_EQ(screens.open("mox"), w);
    trigger(w, "ret");
    EXPECT_FALSE(w->isVisible());
    screens.open("mox");
    services.queueAnswer(QStringLiteral("Discard"));  // the PVT write-back changed the case
    trigger(w, "Exit");
    EXPECT_TRUE(services.ended());
}

}  // namespace

namespace {

// Left open while another case was opened, the screen must not show (nor Calculate write back)
// the old case; a trip to its own correlation selection is not a visit elsewhere.
TEST_F(MoxScreenTest, ComingBackAfterAnotherScreenShowsTheCaseAsItIsNow) {
    auto* w = open();
    // Both windows are shown so that setActiveWindow really moves the activation between them. The
    // refill under test hangs on that change.
    for (QWidget* window : {static_cast<QWidget*>(w), static_cast<QWidget*>(input)}) {
        window->show();
    }
    QApplication::setActiveWindow(w);
    // 3333 serves as a marker, because a refill would put 3000 back. It must survive the trip to
    // the selection screen and be gone after the visit to the input screen.
    setText(w, "px", "3333");
    click(w, "Command3");  // the correlation selection screen
    auto* selection = screens.find(QStringLiteral("Corch"));
    ASSERT_NE(selection, nullptr);
    selection->show();
    QApplication::setActiveWindow(selection);
    QApplication::setActiveWindow(w);
    EXPECT_EQ(text(w, "px"), "3333");

    QApplication::setActiveWindow(input);
    record.title = "Well B-7";
    record.phi = 0.12;
    QApplication::setActiveWindow(w);
    EXPECT_EQ(text(w, "Text1"), "Well B-7");
    EXPECT_EQ(text(w, "phix"), " 12");
    EXPECT_EQ(text(w, "px"), " 3000");
}

}  // namespace
