#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <set>

#include "case/screens/Form1.h"
#include "case/screens/inp.h"
#include "support/ui_fixture.h"

using namespace uitest;

namespace {

class InpTest : public ScreenTest {
  protected:
    void SetUp() override { w = make<inp>("inp"); }

    // Ticks the fluids in the order oil, gas, water, as a user working down the frame does.
    void tick(bool oil, bool gas, bool water) {
        setChecked(w, "Check1", oil);
        setChecked(w, "Check2", gas);
        setChecked(w, "Check3", water);
    }
    QString text(const char* name) { return child<QLabel>(w, name)->text(); }

    inp* w = nullptr;
};

// Every control whose visibility follows the fluid choice.
const char* const kFluidDependent[] = {"Label2",  "ggin", "Label3",  "trin", "Label5",  "muin",
                                       "Label6",  "boin", "Label9",  "ctin", "Label13", "Label14",
                                       "bwin",    "mwin", "Label15", "bgin", "mgin",    "Label16",
                                       "Label17", "rsin", "gaspk"};

}  // namespace

TEST_F(InpTest, LoadSetsCaptionPromptsListsAndHiddenControls) {
    EXPECT_EQ(w->windowTitle(), "KORVANIX -- Input Data");
    EXPECT_FALSE(record.startDir.empty());

    struct Combo {
        const char* name;
        const char* prompt;
        QStringList entries;
    };
    const Combo combos[] = {
        {"test", "Test Type", {"Buildup", "Drawdown", "Injectivity", "Falloff"}},
        {"ttime", "Test Time Units", {"Test Times: min.", "Test Times: hrs."}},
        {"rtime", "Rate Time Units", {"Flow Times: hrs.", "Flow Times: days"}},
        {"gaspk", "Gas Analysis", {"Pseudopressure", "Pressure"}},
    };
    for (const Combo& c : combos) {
        auto* box = child<QComboBox>(w, c.name);
        EXPECT_EQ(box->currentText(), c.prompt) << c.name;
        QStringList entries;
        for (int i = 0; i < box->count(); ++i) {
            entries << box->itemText(i);
        }
        EXPECT_EQ(entries, c.entries) << c.name;
    }
    auto entries = [&](const char* name) {
        QStringList out;
        auto* list = child<QListWidget>(w, name);
        for (int i = 0; i < list->count(); ++i) {
            out << list->item(i)->text();
        }
        return out;
    };
    EXPECT_EQ(entries("List1"),
              QStringList({"Show/Edit Test Data", "Semilog Analysis", "Type Curve Analysis",
                           "Model Analysis", "Deconvolution"}));
    EXPECT_EQ(entries("List2"), QStringList({"Skin Factor Evaluation"}));

    for (const char* name : {"ggin", "Label2", "trin", "Label3", "List1", "gaspk", "Command3",
                             "Command2", "Label18", "Label4"}) {
        EXPECT_FALSE(shown(w, name)) << name;
    }
    for (const char* name : {"titl", "test", "ttime", "rtime", "Frame3", "hin", "rwin", "phin",
                             "rein", "psin", "List2", "Toolbar1"}) {
        EXPECT_TRUE(shown(w, name)) << name;
    }
}

TEST_F(InpTest, CaptionsKeepTheirExactText) {
    const std::pair<const char*, const char*> captions[] = {
        {"Label1", "Title:"},
        {"Label2", "Gas  Gravity"},
        {"Label3", "Res.Temp.      F."},
        {"Label4", "Well Test: Input Data"},
        {"Label5", "Viscosity      cp."},
        {"Label6", "    FVF      RVB/STB"},
        {"Label7", "Net Pay        ft."},
        {"Label8", "Well Radius        in."},
        {"Label9", "Total Compressibility            msips"},
        {"Label10", "Drainage Area        acres"},
        {"Label11", "Pressure @ start            psia"},
        {"Label12", "Porosity     %"},
        {"Label13", "Oil"},
        {"Label14", "Water"},
        {"Label15", "Gas"},
        {"Label16", "RVB/MCF"},
        {"Label17", "Sol'n Gas MCF/STB"},
        {"Label18", "Undersaturated Condition"},
    };
    for (auto [name, caption] : captions) {
        EXPECT_EQ(text(name), caption) << name;
    }
    const std::pair<const char*, const char*> buttons[] = {
        {"Check1", "Oil"},
        {"Check2", "Gas"},
        {"Check3", "Water"},
        {"Command1", "PVT Correlations"},
        {"Command2", "Input Rate Data"},
        {"Command3", "Input Test Data"},
    };
    for (auto [name, caption] : buttons) {
        EXPECT_EQ(child<QAbstractButton>(w, name)->text(), caption) << name;
    }
    EXPECT_EQ(child<QGroupBox>(w, "Frame3")->title(), "Fluids");
}

TEST_F(InpTest, ValueBoxesWriteTheRecordInRecordUnits) {
    struct Case {
        const char* box;
        const char* text;
        double CaseRecord::*field;
        double expected;
    };
    const Case cases[] = {
        {"rwin", "6", &CaseRecord::rw, 0.5},  // inches to feet
        {"phin", "20", &CaseRecord::phi, 0.2},
        {"ctin", "15", &CaseRecord::ct, 15e-6},
        {"rein", "40", &CaseRecord::area, 1742400.0},
        {"rein", "40", &CaseRecord::re, 744.7},
        {"hin", "35.5", &CaseRecord::h, 35.5},
        {"psin", "2500", &CaseRecord::pInit, 2500.0},
        {"muin", " 0.8", &CaseRecord::muo, 0.8},  // blanks ignored
        {"boin", "1.25", &CaseRecord::Bo, 1.25},
        {"ggin", "0.7", &CaseRecord::gasGravity, 0.7},
        {"trin", "180", &CaseRecord::Tres, 180.0},
        {"bwin", "1.02", &CaseRecord::Bw, 1.02},
        {"mwin", "0.5", &CaseRecord::muw, 0.5},
        {"bgin", "0.9", &CaseRecord::Bg, 0.9},
        {"mgin", "0.02", &CaseRecord::mug, 0.02},
        {"phin", "abc", &CaseRecord::phi, 0.0},  // no leading number reads as 0
        {"rwin", "", &CaseRecord::rw, 0.0},
    };
    for (const Case& c : cases) {
        record.*c.field = -99;
        setText(w, c.box, "");
        setText(w, c.box, c.text);
        EXPECT_NEAR(record.*c.field, c.expected, std::abs(c.expected) * 1e-4 + 1e-12)
            << c.box << " = \"" << c.text << "\"";
    }
    // Typed key by key the record follows every keystroke.
    setText(w, "rwin", "");
    typeText(w, "rwin", "18");
    EXPECT_DOUBLE_EQ(record.rw, 1.5);
    setText(w, "titl", "Well A-12 buildup");
    EXPECT_EQ(record.title, "Well A-12 buildup");
    setText(w, "rein", "-5");
    EXPECT_EQ(record.re, 0.0);
}

TEST_F(InpTest, TestTypeSetsShutInAndInjection) {
    struct Row {
        const char* entry;
        int shutIn;
        int injection;
    };
    for (const Row& r : {Row{"Drawdown", 0, 0}, Row{"Falloff", 1, 1}, Row{"Injectivity", 0, 1},
                         Row{"Buildup", 1, 0}}) {
        selectEntry(w, "test", r.entry);
        EXPECT_EQ(record.shutIn, r.shutIn) << r.entry;
        EXPECT_EQ(record.injection, r.injection) << r.entry;
    }
    // A typed text that is no entry changes nothing.
    typeText(w, "test", "Flowing", true);
    EXPECT_EQ(record.shutIn, 1);
    EXPECT_EQ(record.injection, 0);
    // The screen's own helper runs the same handler.
    EXPECT_TRUE(w->selectEntry("test", "Injectivity"));
    EXPECT_EQ(record.shutIn, 0);
    EXPECT_EQ(record.injection, 1);
    EXPECT_FALSE(w->selectEntry("test", "Flowing"));
}

TEST_F(InpTest, TypingIntoComboBoxesNeverDuplicatesEntries) {
    for (const char* name : {"test", "ttime", "rtime", "gaspk"}) {
        auto* box = child<QComboBox>(w, name);
        const int count = box->count();
        const QString first = box->itemText(0);
        for (int i = 0; i < 3; ++i) {
            box->setEditText(QString());
            typeText(w, name, first, true);
            box->setEditText(QString());
            typeText(w, name, "something else", true);
        }
        EXPECT_EQ(box->count(), count) << name;
    }
}

TEST_F(InpTest, TestTimeUnitShowsTestDataButton) {
    selectEntry(w, "ttime", "Test Times: min.");
    EXPECT_TRUE(shown(w, "Command3"));
    EXPECT_EQ(record.testMinutes, 1);
    selectEntry(w, "ttime", "Test Times: hrs.");
    EXPECT_EQ(record.testMinutes, 0);
}

TEST_F(InpTest, FlowTimeUnitAsksForTheFvfUntilOneIsEntered) {
    tick(true, false, false);
    selectEntry(w, "rtime", "Flow Times: days");
    ASSERT_EQ(services.messages().size(), 1);
    EXPECT_EQ(services.messages()[0].title, "KORVANIX Input Error");
    EXPECT_EQ(services.messages()[0].text, "Enter FVF & Reselect Flow Time");
    EXPECT_FALSE(shown(w, "Command2"));
    EXPECT_EQ(record.rateDays, 1);  // the unit is taken anyway

    setText(w, "boin", "1.2");
    selectEntry(w, "rtime", "Flow Times: days");  // the same entry again
    EXPECT_EQ(services.messages().size(), 1);
    EXPECT_TRUE(shown(w, "Command2"));
    selectEntry(w, "rtime", "Flow Times: hrs.");
    EXPECT_EQ(record.rateDays, 0);
}

TEST_F(InpTest, FlowTimeUnitFvfCheckByFluid) {
    struct Row {
        const char* what;
        bool oil, gas, water;
        const char* gasAnalysis;
        const char* box;  // the FVF typed, or none
        bool message;
    };
    const Row rows[] = {
        {"oil without Bo", true, false, false, nullptr, nullptr, true},
        {"gas in pseudopressure needs no FVF", false, true, false, "Pseudopressure", nullptr,
         false},
        {"gas in pressure without Bo", false, true, false, "Pressure", nullptr, true},
        {"gas in pressure with Bo", false, true, false, "Pressure", "boin", false},
        {"gas and water with the water FVF", false, true, true, nullptr, "bwin", false},
        {"gas and water without any FVF", false, true, true, nullptr, nullptr, true},
    };
    for (const Row& r : rows) {
        CaseRecord fresh;
        ScriptedServices s;
        Screens sc(fresh, s);
        auto* screen = sc.get<inp>("inp");
        setChecked(screen, "Check1", r.oil);
        setChecked(screen, "Check2", r.gas);
        setChecked(screen, "Check3", r.water);
        if (r.gasAnalysis != nullptr) {
            selectEntry(screen, "gaspk", r.gasAnalysis);
        }
        if (r.box != nullptr) {
            setText(screen, r.box, "1.1");
        }
        selectEntry(screen, "rtime", "Flow Times: hrs.");
        EXPECT_EQ(s.messages().size(), r.message ? 1 : 0) << r.what;
        EXPECT_EQ(shown(screen, "Command2"), !r.message) << r.what;
    }
}

TEST_F(InpTest, FluidSelectionCodesVisibilityAndFvfLabel) {
    struct Row {
        bool oil, gas, water;
        const char* gasAnalysis;  // picked after the ticks, or none
        int code;
        const char* fvfLabel;
        std::set<std::string> visible;  // of kFluidDependent
    };
    const std::set<std::string> single{"Label5", "muin", "Label6", "boin", "Label9", "ctin"};
    const Row rows[] = {
        {true, false, false, nullptr, 1, "   FVF    RVB/STB", single},
        {false, false, true, nullptr, 3, "   FVF    RVB/STB", single},
        {false,
         true,
         false,
         "Pressure",
         2,
         "   FVF    RVB/MCF",
         {"Label5", "muin", "Label6", "boin", "Label9", "ctin", "gaspk"}},
        {false,
         true,
         false,
         "Pseudopressure",
         0,
         "   FVF    RVB/MCF",
         {"Label2", "ggin", "Label3", "trin", "Label5", "muin", "Label9", "ctin", "gaspk"}},
        {true,
         true,
         false,
         nullptr,
         4,
         "   FVF    RVB/STB",
         {"Label5", "muin", "Label6", "boin", "Label9", "ctin", "Label13", "Label15", "bgin",
          "mgin", "Label16", "Label17", "rsin"}},
        {true,
         false,
         true,
         nullptr,
         5,
         "   FVF    RVB/STB",
         {"Label5", "muin", "Label6", "boin", "Label9", "ctin", "Label13", "Label14", "bwin",
          "mwin"}},
        {false,
         true,
         true,
         nullptr,
         6,
         "   FVF    RVB/STB",
         {"Label5", "Label6", "Label9", "ctin", "Label14", "bwin", "mwin", "Label15", "bgin",
          "mgin", "Label16"}},
        {true,
         true,
         true,
         nullptr,
         7,
         "   FVF    RVB/STB",
         {"Label5", "muin", "Label6", "boin", "Label9", "ctin", "Label13", "Label14", "bwin",
          "mwin", "Label15", "bgin", "mgin", "Label16", "Label17", "rsin"}},
    };
    for (const Row& r : rows) {
        CaseRecord fresh;
        fresh.fluidCode = static_cast<FluidCode>(-1);  // none, so the ticks must set it
        ScriptedServices s;
        Screens sc(fresh, s);
        auto* screen = sc.get<inp>("inp");
        setChecked(screen, "Check1", r.oil);
        setChecked(screen, "Check2", r.gas);
        setChecked(screen, "Check3", r.water);
        if (r.gasAnalysis != nullptr) {
            selectEntry(screen, "gaspk", r.gasAnalysis);
        }
        const std::string what = std::string(r.oil ? "oil " : "") + (r.gas ? "gas " : "") +
                                 (r.water ? "water " : "") + (r.gasAnalysis ? r.gasAnalysis : "");
        EXPECT_EQ(static_cast<int>(fresh.fluidCode), r.code) << what;
        EXPECT_EQ(child<QLabel>(screen, "Label6")->text(), r.fvfLabel) << what;
        std::set<std::string> visible;
        for (const char* name : kFluidDependent) {
            if (shown(screen, name)) {
                visible.insert(name);
            }
        }
        EXPECT_EQ(visible, r.visible) << what;
        EXPECT_TRUE(shown(screen, "Command1")) << what;
    }
}

// The fluid rules name the controls they show and hide; a name the screen lacks would be skipped
// without a word.
TEST_F(InpTest, FluidRulesNameOnlyControlsOfTheScreen) {
    auto* w = make<inp>("inp");
    for (int ticks = 0; ticks < 8; ++ticks) {
        const FluidTicks t{(ticks & 1) != 0, (ticks & 2) != 0, (ticks & 4) != 0};
        for (GasAnalysis a :
             {GasAnalysis::Unchosen, GasAnalysis::Pseudopressure, GasAnalysis::Pressure}) {
            for (const FluidSelection& s : {selectFluids(t, a), selectGasAnalysis(t, a)}) {
                for (const auto& [control, shown] : s.steps) {
                    EXPECT_NE(w->findChild<QWidget*>(QString::fromStdString(control)), nullptr)
                        << control;
                }
            }
        }
    }
}

TEST_F(InpTest, GasAloneSwitchesBetweenPseudopressureAndPressure) {
    tick(false, true, false);
    selectEntry(w, "gaspk", "Pseudopressure");
    EXPECT_EQ(record.fluidCode, FluidCode::GasPseudopressure);
    selectEntry(w, "gaspk", "Pressure");
    EXPECT_EQ(record.fluidCode, FluidCode::GasPressure);
    EXPECT_FALSE(shown(w, "ggin"));
    EXPECT_TRUE(shown(w, "boin"));
    selectEntry(w, "gaspk", "Pseudopressure");
    EXPECT_EQ(record.fluidCode, FluidCode::GasPseudopressure);
    EXPECT_FALSE(shown(w, "boin"));
    EXPECT_TRUE(shown(w, "trin"));
}

TEST_F(InpTest, ClearingAllFluidsWithGasPromptHidesEverythingAndKeepsCode) {
    tick(true, true, true);
    tick(false, false, true);
    ASSERT_EQ(record.fluidCode, FluidCode::Water);
    ASSERT_EQ(child<QComboBox>(w, "gaspk")->currentText(), "Gas Analysis");
    tick(false, false, false);
    EXPECT_EQ(record.fluidCode, FluidCode::Water);
    for (const char* name : kFluidDependent) {
        EXPECT_FALSE(shown(w, name)) << name;
    }
}

TEST_F(InpTest, SolutionGasAboveTheProducedRatioClearsGas) {
    struct Row {
        const char* what;
        bool water;
        int nRate;
        const char* rs;
        bool gasKept;
        int code;
    };
    // Last period: 100 STB/day of oil with 50 MCF/day of gas, a ratio of 0.5 MCF/STB.
    const Row rows[] = {
        {"free gas left", false, 2, "0.4", true, 4},
        {"no free gas at the ratio itself", false, 2, "0.5", false, 1},
        {"undersaturated", false, 2, "0.6", false, 1},
        {"three phases lose the gas", true, 2, "0.6", false, 5},
        {"no rate history yet: nothing to judge", false, 0, "0.6", true, 4},
    };
    for (const Row& r : rows) {
        CaseRecord fresh;
        fresh.nRate = static_cast<std::int16_t>(r.nRate);
        fresh.qOil[1] = 300;
        fresh.qGas[1] = 60;
        fresh.qOil[2] = 100;
        fresh.qGas[2] = 50;
        ScriptedServices s;
        Screens sc(fresh, s);
        auto* screen = sc.get<inp>("inp");
        setChecked(screen, "Check1", true);
        setChecked(screen, "Check2", true);
        setChecked(screen, "Check3", r.water);
        setText(screen, "rsin", r.rs);
        EXPECT_DOUBLE_EQ(fresh.Rs, std::stod(r.rs)) << r.what;
        EXPECT_EQ(child<QAbstractButton>(screen, "Check2")->isChecked(), r.gasKept) << r.what;
        EXPECT_EQ(shown(screen, "Label18"), !r.gasKept) << r.what;
        EXPECT_EQ(static_cast<int>(fresh.fluidCode), r.code) << r.what;
    }
}

TEST_F(InpTest, EveryAnalysisEntryRebuildsThePlotData) {
    for (const char* name : {"zn1", "zn2", "inpsho"}) {
        stubScreen(name);
    }
    // An oil buildup after one 72-hour period.
    record.fluidCode = FluidCode::Oil;
    record.shutIn = 1;
    record.nRate = 1;
    record.qOil[1] = 500;
    record.tRate[1] = 72;
    record.tp = 72;
    record.pInit = 2000;
    record.nTest = 3;
    for (int i = 1; i <= 3; ++i) {
        record.tTest[i] = i;
        record.pTest[i] = 2000 + 100.0 * i;
    }
    for (const char* entry : {"Show/Edit Test Data", "Semilog Analysis", "Type Curve Analysis",
                              "Model Analysis", "Deconvolution"}) {
        record.pTest[1] += 10;
        record.dp[1] = -1;
        clickListEntry(w, "List1", entry);
        EXPECT_EQ(record.llValid[1], 1) << entry;
        EXPECT_DOUBLE_EQ(record.dp[1], record.pTest[1] - record.pInit) << entry;
    }
}

TEST_F(InpTest, NavigationSetsModesAndOpensScreens) {
    for (const char* name :
         {"zn1", "zn2", "inpsho", "skin", "mox", "Datin", "ModelAnalysis", "Deconvolution"}) {
        stubScreen(name);
    }
    struct Row {
        const char* entry;
        int nRate;
        int semiMode;
        const char* opens;
    };
    for (const Row& r :
         {Row{"Semilog Analysis", 3, 2, "zn1"}, Row{"Semilog Analysis", 1, 1, "zn1"},
          Row{"Type Curve Analysis", 0, 1, "zn2"}, Row{"Show/Edit Test Data", 2, 2, "inpsho"},
          Row{"Model Analysis", 2, 2, "ModelAnalysis"},
          Row{"Deconvolution", 3, 2, "Deconvolution"}}) {
        record.nRate = static_cast<std::int16_t>(r.nRate);
        record.semiMode = 0;
        clickListEntry(w, "List1", r.entry);
        EXPECT_EQ(record.semiMode, r.semiMode) << r.entry << " " << r.nRate;
        EXPECT_NE(screens.find(r.opens), nullptr) << r.entry;
    }
    EXPECT_EQ(screens.find("skin"), nullptr);
    clickListEntry(w, "List2", "Skin Factor Evaluation");
    EXPECT_NE(screens.find("skin"), nullptr);

    click(w, "Command1");
    EXPECT_NE(screens.find("mox"), nullptr);

    selectEntry(w, "ttime", "Test Times: hrs.");
    click(w, "Command3");
    EXPECT_EQ(record.entryMode, 0);
    EXPECT_NE(screens.find("Datin"), nullptr);
    EXPECT_TRUE(shown(w, "List1"));

    setText(w, "boin", "1.1");
    selectEntry(w, "rtime", "Flow Times: hrs.");
    services.queueAnswer(QStringLiteral("Continue"));  // the case holds three rate periods
    click(w, "Command2");
    EXPECT_EQ(record.entryMode, 1);
}

TEST_F(InpTest, MenusAndToolbar) {
    QStringList titles;
    for (QAction* a : w->menuBar()->actions()) {
        titles << a->text();
    }
    EXPECT_EQ(titles, QStringList({"&File", "&Print", "&Version", "E&xit"}));
    QStringList file;
    for (QAction* a : w->menuBar()->actions().at(0)->menu()->actions()) {
        file << a->text();
    }
    // The recent case files follow.
    EXPECT_EQ(file.mid(0, 6),
              QStringList({"&New", "&Open", "&Save", "Save &As...", "&Report...", "&Import"}));
    const auto version = w->menuBar()->actions().at(2)->menu()->actions();
    ASSERT_EQ(version.size(), 1);
    EXPECT_EQ(version[0]->text(), "04313");
    version[0]->trigger();  // does nothing
    EXPECT_TRUE(services.messages().isEmpty());

    const std::pair<const char*, const char*> keys[] = {
        {"Open", "Open File"},
        {"Save", "Save File"},
        {"Import", "Import Test Data: Time, Pressure."},
        {"Print", "Print"},
        {"Exit", "Exit"}};
    const auto buttons = child<QToolBar>(w, "Toolbar1")->actions();
    ASSERT_EQ(buttons.size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(buttons[i]->data().toString(), keys[i].first);
        EXPECT_EQ(buttons[i]->toolTip(), keys[i].second);
        EXPECT_FALSE(buttons[i]->icon().isNull()) << keys[i].first;
    }
}

TEST_F(InpTest, ToolbarKeysRunTheMenuCommands) {
    w->show();
    w->dispatchKey("Nothing");
    EXPECT_TRUE(services.printedPages().isEmpty());
    EXPECT_FALSE(services.ended());

    trigger(w, "Print");  // the toolbar button
    ASSERT_EQ(services.printedPages().size(), 1);
    EXPECT_FALSE(shown(w, "Label4"));
    EXPECT_TRUE(shown(w, "Toolbar1"));
    trigger(w, "mnuPrint");
    EXPECT_EQ(services.printedPages().size(), 2);

    trigger(w, "Exit");
    EXPECT_TRUE(services.ended());
}

TEST_F(InpTest, ExitClosesScreensInOrder) {
    struct Row {
        const char* how;
        std::function<void(inp*)> exit;
    };
    const Row rows[] = {
        {"menu", [](inp* s) { trigger(s, "mnuExit"); }},
        {"toolbar", [](inp* s) { s->dispatchKey("Exit"); }},
        {"window closed", [](inp* s) { s->close(); }},
    };
    for (const Row& r : rows) {
        CaseRecord fresh;
        ScriptedServices s;
        Screens sc(fresh, s);
        for (const QString& name : Screens::exitOrder()) {
            if (name != "inp" && name != "Form1") {
                sc.registerFactory(name, [](Screens&) { return new QWidget; });
            }
            sc.ensure(name);
        }
        auto* screen = sc.get<inp>("inp");
        screen->show();
        r.exit(screen);
        EXPECT_EQ(sc.closedScreens(), Screens::exitOrder()) << r.how;
        EXPECT_TRUE(s.ended()) << r.how;
    }
}

TEST(Form1Test, TimerHidesSplashAndOpensInput) {
    CaseRecord record;
    ScriptedServices services;
    Screens screens(record, services);
    screens.start();
    QWidget* splash = screens.find("Form1");
    ASSERT_NE(splash, nullptr);
    auto* timer = child<QTimer>(splash, "Timer1");
    EXPECT_EQ(timer->interval(), 1500);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(child<QLabel>(splash, "Label1")->text(), "KORVANIX");
    EXPECT_FALSE(child<QLabel>(splash, "Label2")->text().isEmpty());
    EXPECT_FALSE(child<QLabel>(splash, "Image1")->pixmap().isNull());
    child<QWidget>(splash, "Picture1");
    EXPECT_EQ(screens.find("inp"), nullptr);
    saveScreenshot(splash, "Form1");

    // The timer's timeout, fired here rather than waited for.
    ASSERT_TRUE(QMetaObject::invokeMethod(timer, "timeout"));
    ASSERT_NE(screens.find("inp"), nullptr);
    EXPECT_TRUE(screens.find("inp")->isVisible());
    EXPECT_TRUE(splash->isHidden());
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(screens.find("Form1"), splash);  // still loaded
}

TEST_F(InpTest, MultiphaseBoxesStandInColumnsUnderTheirHeadings) {
    tick(true, true, true);
    w->show();
    QApplication::processEvents();
    auto centerX = [&](const char* name) {
        QWidget* c = child(w, name);
        return c->mapTo(w, c->rect().center()).x();
    };
    auto centerY = [&](const char* name) {
        QWidget* c = child(w, name);
        return c->mapTo(w, c->rect().center()).y();
    };
    const std::array<std::array<const char*, 3>, 3> columns{
        {{"Label13", "boin", "muin"}, {"Label14", "bwin", "mwin"}, {"Label15", "bgin", "mgin"}}};
    for (const auto& column : columns) {
        EXPECT_NEAR(centerX(column[1]), centerX(column[0]), 2) << column[1];
        EXPECT_NEAR(centerX(column[2]), centerX(column[0]), 2) << column[2];
        EXPECT_NEAR(centerY(column[1]), centerY("Label6"), 2) << column[1];
        EXPECT_NEAR(centerY(column[2]), centerY("Label5"), 2) << column[2];
    }
    EXPECT_LT(centerX("Label13"), centerX("Label14"));
    EXPECT_LT(centerX("Label14"), centerX("Label15"));
}

// Every caption shown at the window's default size gets at least the room it asks for.
void expectNothingClipped(QWidget* window, const char* state) {
    QApplication::processEvents();
    for (QWidget* c : window->findChildren<QWidget*>()) {
        if ((qobject_cast<QLabel*>(c) == nullptr && qobject_cast<QAbstractButton*>(c) == nullptr) ||
            !c->isVisibleTo(window)) {
            continue;
        }
        EXPECT_GE(c->width(), c->sizeHint().width())
            << state << ": " << c->objectName().toStdString();
        EXPECT_GE(c->height(), c->minimumSizeHint().height())
            << state << ": " << c->objectName().toStdString();
    }
}

// The pictures are for people to look at (build folder, shots/); no box on them may be clipped.
TEST_F(InpTest, PicturesShowEveryBoxUnclipped) {
    w->show();
    setText(w, "titl", "Buildup test, well 7");
    selectEntry(w, "test", "Buildup");
    tick(true, false, false);
    selectEntry(w, "ttime", "Test Times: hrs.");
    setText(w, "boin", "1.25");
    setText(w, "muin", "0.8");
    selectEntry(w, "rtime", "Flow Times: hrs.");
    for (auto [box, value] : {std::pair{"hin", "35"},
                              {"rwin", "4.5"},
                              {"phin", "18"},
                              {"rein", "40"},
                              {"psin", "2850"},
                              {"ctin", "12"}}) {
        setText(w, box, value);
    }
    w->showAnalysisList();
    EXPECT_FALSE(saveScreenshot(w, "inp_oil").isEmpty());
    expectNothingClipped(w, "oil");

    CaseRecord gasRecord;
    ScriptedServices gasServices;
    Screens gasScreens(gasRecord, gasServices);
    auto* gas = gasScreens.get<inp>("inp");
    gas->show();
    setChecked(gas, "Check2", true);
    selectEntry(gas, "gaspk", "Pseudopressure");
    setText(gas, "ggin", "0.65");
    setText(gas, "trin", "210");
    setText(gas, "muin", "0.018");
    EXPECT_FALSE(saveScreenshot(gas, "inp_gas_pseudopressure").isEmpty());
    expectNothingClipped(gas, "gas");

    CaseRecord allRecord;
    ScriptedServices allServices;
    Screens allScreens(allRecord, allServices);
    auto* all = allScreens.get<inp>("inp");
    all->show();
    setChecked(all, "Check1", true);
    setChecked(all, "Check2", true);
    setChecked(all, "Check3", true);
    for (auto [box, value] : {std::pair{"boin", "1.31"},
                              {"muin", "0.92"},
                              {"bwin", "1.02"},
                              {"mwin", "0.45"},
                              {"bgin", "0.86"},
                              {"mgin", "0.021"},
                              {"rsin", "0.45"}}) {
        setText(all, box, value);
    }
    EXPECT_FALSE(saveScreenshot(all, "inp_three_phase").isEmpty());
    expectNothingClipped(all, "three phases");
}

TEST_F(InpTest, UntickingAFluidHidesItsBoxes) {
    struct Row {
        const char* what;
        bool from[3];  // oil, gas, water
        bool to[3];
        const char* gasAnalysis;  // selected in between when not null
        std::vector<const char*> hidden;
        std::vector<const char*> shown;
    };
    const Row rows[] = {
        {"oil and water, then water unticked",
         {true, false, true},
         {true, false, false},
         nullptr,
         {"Label13", "Label14", "bwin", "mwin"},
         {"boin", "muin"}},
        {"three phases, then gas alone",
         {true, true, true},
         {false, true, false},
         nullptr,
         {"Label13", "Label14", "bwin", "mwin", "Label15", "bgin", "mgin", "Label17", "rsin"},
         {"gaspk"}},
        {"gas in pseudopressure, then oil added",
         {false, true, false},
         {true, true, false},
         "Pseudopressure",
         {"ggin", "Label2", "trin", "Label3"},
         {"bgin", "rsin"}},
        {"oil and gas, then gas unticked: Rs stays with the oil",
         {true, true, false},
         {true, false, false},
         nullptr,
         {"Label15", "bgin", "mgin", "Label16"},
         {"rsin", "boin"}},
    };
    for (const Row& r : rows) {
        tick(false, false, false);
        tick(r.from[0], r.from[1], r.from[2]);
        if (r.gasAnalysis != nullptr) {
            selectEntry(w, "gaspk", r.gasAnalysis);
        }
        tick(r.to[0], r.to[1], r.to[2]);
        for (const char* name : r.hidden) {
            EXPECT_FALSE(shown(w, name)) << r.what << ": " << name;
        }
        for (const char* name : r.shown) {
            EXPECT_TRUE(shown(w, name)) << r.what << ": " << name;
        }
    }
}

TEST_F(InpTest, TabFollowsTheScreenAsItReads) {
    const QStringList expected{"titl",  "test",     "Check1", "Check2",   "Check3", "gaspk",
                               "hin",   "rwin",     "phin",   "rein",     "psin",   "ctin",
                               "boin",  "bwin",     "bgin",   "muin",     "mwin",   "mgin",
                               "rsin",  "ggin",     "trin",   "Command1", "ttime",  "Command3",
                               "rtime", "Command2", "List1",  "List2"};
    QStringList seen;
    QWidget* start = child<QWidget>(w, "titl");
    for (QWidget* x = start->nextInFocusChain(); x != start; x = x->nextInFocusChain()) {
        if (expected.contains(x->objectName()) && !seen.contains(x->objectName())) {
            seen.append(x->objectName());
        }
    }
    seen.prepend("titl");
    EXPECT_EQ(seen, expected);
}
