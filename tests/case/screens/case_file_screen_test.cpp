#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "case/case_file.h"
#include "case/screens/datct.h"
#include "case/screens/inp.h"
#include "kernels/plot_data.h"
#include "support/ui_fixture.h"

using namespace uitest;
namespace fs = std::filesystem;

namespace {

// The id of a process that has ended.
pid_t gonePid() {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::_exit(0);
    }
    ::waitpid(pid, nullptr, 0);
    return pid;
}

// Climbs two levels from this source file, from tests/case/screens to tests/case, and then enters
// fixtures. If the build passes a relative __FILE__, the tests must run from the directory it is
// relative to.
QString fixture(const char* name) {
    return QString::fromStdString(
        (fs::path(__FILE__).parent_path().parent_path() / "fixtures" / name).string());
}

// Binary mode keeps CR LF pairs as they are, which the byte comparisons need. A file that cannot
// be opened gives an empty string, not an error.
std::string slurp(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class CaseFileScreenTest : public ScreenTest {
  protected:
    void SetUp() override {
        input = make<inp>("inp");
        dir = fs::temp_directory_path() / ("kx_case_screen_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    QString temp(const std::string& name) const {
        return QString::fromStdString((dir / name).string());
    }
    void open(const QString& path) {
        services.queueFileName(path);
        trigger(input, "mnuOpen");
    }
    void save(const QString& path) {
        services.queueFileName(path);
        trigger(input, "mnuSaveAs");
    }
    // Chooses the file: the dialog reads it and shows the preview.
    void import(const QString& path) {
        services.queueFileName(path);
        trigger(input, "mnuImport");
    }
    datct* dialog() { return screens.get<datct>("datct"); }
    void acceptEveryStep() {
        selectEntry(dialog(), "Combo1", "Every s-th pair");
        click(dialog(), "Command1");
    }
    QString box(const char* name) { return child<QLineEdit>(input, name)->text(); }
    QString combo(const char* name) { return child<QComboBox>(input, name)->currentText(); }
    bool checked(const char* name) { return child<QCheckBox>(input, name)->isChecked(); }

    inp* input = nullptr;
    fs::path dir;
};

}  // namespace

TEST_F(CaseFileScreenTest, OpenRefillsTheInputScreen) {
    record.derivSpacing = 0.5;
    open(fixture("oil_buildup.case"));
    EXPECT_TRUE(services.messages().isEmpty());
    EXPECT_TRUE(shown(input, "List1"));
    EXPECT_EQ(record.fileName, fixture("oil_buildup.case").toStdString());
    EXPECT_EQ(box("titl"), "Oil buildup");
    EXPECT_EQ(combo("test"), "Buildup");
    EXPECT_EQ(combo("ttime"), "Test Times: hrs.");
    EXPECT_EQ(combo("rtime"), "Flow Times: hrs.");
    EXPECT_TRUE(checked("Check1"));
    EXPECT_FALSE(checked("Check2"));
    EXPECT_EQ(box("muin"), "1.2");
    EXPECT_EQ(box("boin"), "1.25");
    EXPECT_EQ(box("rwin"), "3.");
    EXPECT_EQ(box("phin"), "18.");
    EXPECT_EQ(box("ctin"), "15.");
    EXPECT_EQ(box("rein"), "40.");
    EXPECT_EQ(box("psin"), "3200.");
    EXPECT_TRUE(shown(input, "Command2"));
    EXPECT_TRUE(shown(input, "Command3"));
    EXPECT_EQ(record.fluidCode, FluidCode::Oil);
    EXPECT_EQ(record.shutIn, 1);
    EXPECT_DOUBLE_EQ(record.rw, 0.25);
    EXPECT_DOUBLE_EQ(record.phi, 0.18);
    EXPECT_DOUBLE_EQ(record.ct, 15e-6);
    EXPECT_DOUBLE_EQ(record.area, 40 * 43560.0);
    EXPECT_NEAR(record.re, 744.7, 0.05);
    EXPECT_EQ(record.nTest, 3);
    EXPECT_DOUBLE_EQ(record.qLast, 500);
    EXPECT_DOUBLE_EQ(record.tp, 72);
    EXPECT_DOUBLE_EQ(record.derivSpacing, 0.2);
}

// Each box shows its picture and the record keeps the file's value in full, in record units,
// also when the same file is opened again over boxes that already show the pictures.
TEST_F(CaseFileScreenTest, OpenKeepsEveryDigitAndShowsThePictures) {
    const struct {
        const char* box;
        const char* shows;
        double CaseRecord::*field;
        double value;  // in record units
    } rows[] = {
        {"psin", "2363.1", &CaseRecord::pInit, 2363.14},
        {"muin", ".877", &CaseRecord::muo, 0.87654},
        {"boin", "1.235", &CaseRecord::Bo, 1.23456},
        {"hin", "45.7", &CaseRecord::h, 45.67},
        {"rwin", "3.142", &CaseRecord::rw, 3.14159 / 12},
        {"phin", "18.35", &CaseRecord::phi, 0.18346},
        {"ctin", "12.35", &CaseRecord::ct, 12.3456e-6},
        {"rein", "40.3", &CaseRecord::area, 40.27 * 43560},
        {"bwin", "1.012", &CaseRecord::Bw, 1.01234},
        {"mwin", ".543", &CaseRecord::muw, 0.54321},
        {"bgin", ".988", &CaseRecord::Bg, 0.98765},
        {"mgin", ".019", &CaseRecord::mug, 0.01876},
        {"rsin", ".457", &CaseRecord::Rs, 0.45678},
    };
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        open(fixture("digits.case"));
        EXPECT_TRUE(services.messages().isEmpty());
        EXPECT_EQ(record.fluidCode, FluidCode::OilGasWater);
        for (const auto& row : rows) {
            SCOPED_TRACE(row.box);
            EXPECT_EQ(box(row.box), row.shows);
            EXPECT_DOUBLE_EQ(record.*row.field, row.value);
        }
        EXPECT_EQ(record.pInit, 2363.14);
        EXPECT_FALSE(input->caseModified());
    }
}

// Open, Save, Open: the same file text and the same record.
TEST_F(CaseFileScreenTest, OpenSaveOpenKeepsTheRecordAndTheText) {
    open(fixture("digits.case"));
    const CaseRecord opened = record;
    const QString path = temp("digits.case");
    save(path);
    EXPECT_EQ(slurp(path), slurp(fixture("digits.case")));
    // A temporary left by a killed save beside the file: Open ignores it, the next save removes
    // it.
    const QString leftover = path + ".saving-" + QString::number(gonePid());
    std::ofstream(leftover.toStdString(), std::ios::binary) << "\"Half\",0,1,";
    open(path);
    EXPECT_TRUE(services.messages().isEmpty());
    CaseRecord reopened = record;
    reopened.fileName = opened.fileName;
    reopened.dataGeneration = opened.dataGeneration;
    reopened.caseChanges = opened.caseChanges;
    EXPECT_TRUE(reopened == opened);
    EXPECT_DOUBLE_EQ(record.tRate[1], 3.25 * 24);  // days
    EXPECT_DOUBLE_EQ(record.tTest[2], 1.25 / 60);  // minutes
    EXPECT_TRUE(fs::exists(leftover.toStdString()));
    save(path);
    EXPECT_FALSE(fs::exists(leftover.toStdString()));
    EXPECT_EQ(slurp(path), slurp(fixture("digits.case")));
}

// Only an edit of a box reads it into the record: typed, or set from code as the user's input,
// in the box's unit.
TEST_F(CaseFileScreenTest, AnEditedBoxIsReadIntoTheRecordInItsUnit) {
    open(fixture("digits.case"));
    const double muo = record.muo;
    const struct {
        const char* box;
        const char* text;
        double CaseRecord::*field;
        double value;
    } rows[] = {
        {"psin", "3675.95", &CaseRecord::pInit, 3675.95},
        {"rwin", "6", &CaseRecord::rw, 0.5},
        {"phin", "20", &CaseRecord::phi, 0.2},
        {"ctin", "15", &CaseRecord::ct, 15e-6},
        {"rein", "40", &CaseRecord::area, 1742400},
        {"bgin", "1.1", &CaseRecord::Bg, 1.1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.box);
        setText(input, row.box, row.text);
        EXPECT_DOUBLE_EQ(record.*row.field, row.value);
    }
    EXPECT_NEAR(record.re, 744.7, 0.05);
    EXPECT_EQ(record.muo, muo);  // a box nobody touched keeps its digits
    setText(input, "hin", QString());
    typeText(input, "hin", "52.25");
    EXPECT_DOUBLE_EQ(record.h, 52.25);
    EXPECT_TRUE(input->caseModified());
}

TEST_F(CaseFileScreenTest, OpenGasPseudopressureInMinutesAndDays) {
    open(fixture("gas_minutes_days.case"));
    EXPECT_EQ(record.fluidCode, FluidCode::GasPseudopressure);
    EXPECT_TRUE(checked("Check2"));
    EXPECT_FALSE(checked("Check1"));
    EXPECT_EQ(combo("gaspk"), "Pseudopressure");
    EXPECT_TRUE(shown(input, "gaspk"));
    EXPECT_TRUE(shown(input, "ggin"));
    EXPECT_TRUE(shown(input, "trin"));
    EXPECT_FALSE(shown(input, "boin"));
    EXPECT_EQ(box("ggin"), ".65");
    EXPECT_EQ(box("trin"), "210.");
    EXPECT_EQ(combo("ttime"), "Test Times: min.");
    EXPECT_EQ(combo("rtime"), "Flow Times: days");
    EXPECT_EQ(combo("test"), "Drawdown");
    EXPECT_EQ(record.testMinutes, 1);
    EXPECT_DOUBLE_EQ(record.tTest[1], 0.5);
    EXPECT_DOUBLE_EQ(record.tRate[1], 24);
    EXPECT_DOUBLE_EQ(record.tp, 0);  // drawdown
    EXPECT_DOUBLE_EQ(record.qLast, 2800);
}

// The producing time after Open uses reservoir volumes, as the entry dialog does: periods
// (400 STB/d, 48 h, water 100, gas 400) and (200, 24, 50, 150) with Bo 1.3, Bw 1.02, Bg 0.9,
// Rs 0.55 give 45960 / 347 h, where the oil rates alone would give 120 h.
TEST_F(CaseFileScreenTest, OpenMultiphaseUsesReservoirVolumes) {
    open(fixture("multiphase.case"));
    EXPECT_EQ(record.fluidCode, FluidCode::OilGasWater);
    EXPECT_TRUE(checked("Check1") && checked("Check2") && checked("Check3"));
    EXPECT_EQ(box("rsin"), ".55");
    EXPECT_EQ(box("bwin"), "1.02");
    EXPECT_NEAR(record.tp, 45960.0 / 347.0, 1e-9);
    EXPECT_DOUBLE_EQ(record.qLast, 200);
}

TEST_F(CaseFileScreenTest, RefusedFilesLeaveCaseAndScreenAsTheyWere) {
    open(fixture("oil_buildup.case"));
    // Makes the case differ from its file, so each Open below first has to ask about the unsaved
    // change. The copy of the record is taken after this, with minutes already set.
    selectEntry(input, "ttime", "Test Times: min.");
    const CaseRecord before = record;
    const QString psin = box("psin");
    for (const char* name :
         {"bad_number.case", "too_few_items.case", "bad_fluid_code.case", "bad_rate_count.case",
          "lone_time.case", "open_quote.case", "no_such_file.case"}) {
        SCOPED_TRACE(name);
        services.clearMessages();
        // Discard only lets the Open go ahead. As the new file is then refused, the unit change
        // must still be there afterwards, which the testMinutes and ttime checks confirm.
        services.queueAnswer(QStringLiteral("Discard"));  // the unit change is not saved
        open(fixture(name));
        // ASSERT and not EXPECT, since the next lines index the first message and must not run on
        // an empty list.
        ASSERT_EQ(services.messages().size(), 1);
        EXPECT_EQ(services.messages()[0].title, "KORVANIX Input Error");
        EXPECT_TRUE(services.messages()[0].text.contains(QLatin1String(name)));
        EXPECT_EQ(record.title, before.title);
        EXPECT_EQ(record.fileName, before.fileName);
        EXPECT_EQ(record.fluidCode, before.fluidCode);
        EXPECT_EQ(record.nRate, before.nRate);
        EXPECT_EQ(record.nTest, before.nTest);
        EXPECT_EQ(record.testMinutes, 1);
        EXPECT_EQ(record.pTest, before.pTest);
        EXPECT_EQ(record.tRate, before.tRate);
        EXPECT_DOUBLE_EQ(record.rw, before.rw);
        EXPECT_EQ(box("titl"), "Oil buildup");
        EXPECT_EQ(box("psin"), psin);
        EXPECT_EQ(combo("ttime"), "Test Times: min.");
        EXPECT_TRUE(checked("Check1"));
    }
}

// Open then Save gives the file back byte for byte: the record holds what the file holds.
TEST_F(CaseFileScreenTest, SaveAfterOpenWritesTheSameBytes) {
    for (const char* name : {"oil_buildup.case", "gas_minutes_days.case", "multiphase.case"}) {
        SCOPED_TRACE(name);
        open(fixture(name));
        const QString path = temp(std::string("saved_") + name);
        save(path);
        EXPECT_TRUE(services.messages().isEmpty());
        EXPECT_EQ(slurp(path), slurp(fixture(name)));
        // Save moves the case to the new path, so the record no longer names the fixture it was
        // opened from.
        EXPECT_EQ(record.fileName, path.toStdString());
    }
}

TEST_F(CaseFileScreenTest, SaveTakesTheTitleBoxAndReportsFailure) {
    open(fixture("oil_buildup.case"));
    setText(input, "titl", "Well \"C\"");
    const QString path = temp("titled.case");
    save(path);
    // Quotes inside a quoted item are doubled. With the outer quotes the title takes 12
    // characters, and the \",0,\" after it makes up the 15 that are compared.
    EXPECT_EQ(slurp(path).substr(0, 15), "\"Well \"\"C\"\"\",0,");

    save(QString());  // cancelled
    EXPECT_TRUE(services.messages().isEmpty());

    // SetUp creates the scratch folder but no subfolder, so this path cannot be opened for
    // writing.
    save(temp("no_folder/case.case"));
    ASSERT_EQ(services.messages().size(), 1);
    EXPECT_EQ(services.messages()[0].title, "KORVANIX");
    EXPECT_TRUE(services.messages()[0].text.contains("no_folder"));
}

TEST_F(CaseFileScreenTest, ImportThinsAndShowsTheCount) {
    open(fixture("oil_buildup.case"));
    // The gauge file written below has no header naming a unit, so its times are read in the unit
    // chosen here.
    selectEntry(input, "ttime", "Test Times: min.");
    // Import must keep this spacing, whereas Open puts it back to 0.2.
    record.derivSpacing = 0.35;
    const QString path = temp("gauge.txt");
    {
        // The enclosing block closes the stream, and so flushes it, before the import reads the
        // file.
        std::ofstream out(path.toStdString(), std::ios::binary);
        for (int i = 1; i <= 751; ++i) {
            out << i * 6 << "," << 3000 + i << "\n";  // minutes
        }
    }
    import(path);
    acceptEveryStep();
    // From here on this local hides the dialog() method. The pointer is used again after the
    // second import, so the screen has to survive being hidden.
    auto* dialog = screens.get<datct>("datct");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Importing Test Data");
    EXPECT_TRUE(services.messages().isEmpty());
    EXPECT_EQ(child<QLabel>(dialog, "Label1")->text(), "No. of Test Data Pairs:");
    EXPECT_EQ(child<QLabel>(dialog, "Label2")->text(), "751");
    EXPECT_TRUE(shown(dialog, "Label3"));
    EXPECT_EQ(child<QLabel>(dialog, "Label3")->text(),
              "Too Many Test Data Pairs:               Resizing");
    // A step of 3 over 751 pairs keeps pairs 3, 6, ... 750, which makes 250 points. Pair 751 drops
    // out, so the last pressure is 3000 + 750.
    EXPECT_EQ(record.nTest, 250);
    EXPECT_DOUBLE_EQ(record.tTest[1], 18 / 60.0);  // pair 3, 18 minutes
    EXPECT_DOUBLE_EQ(record.pTest[250], 3750);
    // An import replaces the test points only: rates and initial pressure stay those of the opened
    // case, although the file name becomes that of the gauge file.
    EXPECT_EQ(record.nRate, 1);
    EXPECT_DOUBLE_EQ(record.pInit, 3200);
    EXPECT_DOUBLE_EQ(record.derivSpacing, 0.35);
    EXPECT_EQ(record.fileName, path.toStdString());
    EXPECT_FALSE(dialog->isVisible());

    import(fixture("gauge_header.txt"));
    acceptEveryStep();
    // Four pairs need no thinning, so the notice of the previous import has to disappear and the
    // header count takes its turn.
    EXPECT_FALSE(shown(dialog, "Label3"));
    EXPECT_TRUE(shown(dialog, "Label4"));
    EXPECT_EQ(child<QLabel>(dialog, "Label4")->text(), "Header lines skipped: 2");
    EXPECT_EQ(child<QLabel>(dialog, "Label2")->text(), "4");
    EXPECT_EQ(record.nTest, 4);
    EXPECT_DOUBLE_EQ(record.tTest[1], 0.1 / 60);
}

TEST_F(CaseFileScreenTest, RefusedOrCancelledImportKeepsTheTestPoints) {
    open(fixture("oil_buildup.case"));
    // A copy, so the comparison in the loop is against the points as they were before the first
    // import.
    const auto tTest = record.tTest;
    for (const QString& name : {fixture("gauge_bad_item.txt"), fixture("gauge_odd_items.txt")}) {
        SCOPED_TRACE(name.toStdString());
        services.clearMessages();
        import(name);
        ASSERT_EQ(services.messages().size(), 1);
        EXPECT_EQ(services.messages()[0].title, "KORVANIX Input Error");
        // The reason first, the file last.
        EXPECT_TRUE(services.messages()[0].text.startsWith(QLatin1String("Line ")));
        EXPECT_TRUE(services.messages()[0].text.endsWith(name));
        EXPECT_EQ(record.nTest, 3);
        EXPECT_EQ(record.tTest, tTest);
        // find is dereferenced without a check: a refused import must have created the dialog,
        // though it may not show it.
        EXPECT_FALSE(screens.find("datct")->isVisible());
    }
    services.clearMessages();
    // Both an empty name and a lone blank count as a cancelled file choice, and neither may give a
    // message.
    for (const QString& cancel : {QString(), QStringLiteral(" ")}) {
        import(cancel);
        EXPECT_EQ(record.nTest, 3);
    }
    EXPECT_TRUE(services.messages().isEmpty());
}

TEST_F(CaseFileScreenTest, ScreenshotsOfTheDialogs) {
    open(fixture("multiphase.case"));
    import(fixture("gauge_header.txt"));
    saveScreenshot(screens.find("datct"), "datct_import");
    saveScreenshot(input, "inp_after_open_multiphase");
    // Datin takes its columns from entryMode when it opens, so this must be set before
    // screens.open. With 1 and the three-phase case it shows the rate columns of all phases.
    record.entryMode = 1;
    saveScreenshot(screens.open("Datin"), "datin_rates_three_phases");
}

// The shipped examples open without a word, save back unchanged, and the gauge file imports.
TEST_F(CaseFileScreenTest, ExamplesOpenSaveBackAndImport) {
    for (const char* name :
         {"oil_buildup.case", "gas_drawdown_pseudopressure.case", "three_rate_drawdown.case"}) {
        SCOPED_TRACE(name);
        const QString path = exampleFile(name);
        open(path);
        EXPECT_TRUE(services.messages().isEmpty());
        EXPECT_GT(record.nTest, 30);
        const QString copy = temp(name);
        save(copy);
        EXPECT_EQ(slurp(copy), slurp(path));
    }
    open(exampleFile("oil_buildup.case"));
    import(exampleFile("oil_buildup_gauge.txt"));
    acceptEveryStep();
    EXPECT_TRUE(services.messages().isEmpty());
    EXPECT_EQ(record.nTest, 450);
    // The first point kept lies 80 s after the start. The tolerance of 1e-6 h, about 4 ms, allows
    // for times written with a limited number of decimals.
    EXPECT_NEAR(record.tTest[1], 80 / 3600.0, 1e-6);
}

// Opening a valid file never raises an input error, whatever case was open before: a gas-and-
// water case has no oil FVF, and its rate entry needs only the water or gas FVF.
TEST_F(CaseFileScreenTest, OpenGasAndWaterWithoutOilFvfGivesNoMessage) {
    const std::string gasWater =
        "\"Gas and water\",0,1,6,0,0,1,0,0\r\n"
        "1,0,0,40,3.5,.12,45,2500,160,1.03,.4,1.1,.018,.3\r\n"
        "1,2,300,1200\r\n"
        ".5,2100\r\n";
    const QString path = temp("gas_water.case");
    std::ofstream(path.toStdString(), std::ios::binary) << gasWater;
    for (const char* before : {"", "gas_minutes_days.case", "oil_buildup.case"}) {
        SCOPED_TRACE(before);
        if (*before) {
            open(fixture(before));
        }
        services.clearMessages();
        open(path);
        EXPECT_TRUE(services.messages().isEmpty())
            << services.messages().value(0).title.toStdString() << ": "
            << services.messages().value(0).text.toStdString();
        EXPECT_EQ(record.fluidCode, FluidCode::GasWater);
        EXPECT_TRUE(shown(input, "Command2"));
        EXPECT_TRUE(shown(input, "bwin") && shown(input, "bgin"));
        EXPECT_FALSE(shown(input, "boin"));
        EXPECT_DOUBLE_EQ(record.tRate[1], 48);
        EXPECT_DOUBLE_EQ(record.Bw, 1.03);
        const QString copy = temp("gas_water_saved.case");
        save(copy);
        EXPECT_EQ(slurp(copy), gasWater);
    }
}

// Opening a single-phase case leaves the water and gas fields it does not hold as they were,
// and their boxes show them.
TEST_F(CaseFileScreenTest, OpenKeepsFieldsTheFileDoesNotHold) {
    open(fixture("multiphase.case"));
    open(fixture("oil_buildup.case"));
    EXPECT_EQ(record.fluidCode, FluidCode::Oil);
    EXPECT_DOUBLE_EQ(record.Bw, 1.02);
    EXPECT_DOUBLE_EQ(record.Bg, 0.9);
    EXPECT_DOUBLE_EQ(record.mug, 0.02);
    EXPECT_EQ(box("bwin"), "1.02");
    EXPECT_EQ(box("mgin"), ".02");
}

// Every fluid code opens without a message, keeps its code whatever case was open before, and
// saves back the same bytes.
TEST_F(CaseFileScreenTest, EveryFluidCodeOpensAndSavesBack) {
    auto fileFor = [](int code) {
        const bool multi = code >= 4;
        std::string s =
            "\"Code " + std::to_string(code) + "\",0,1," + std::to_string(code) + ",0,1,0,0,0\r\n";
        if (code == 0) {
            s += ".7,195\r\n";
        }
        s += "2,.85," + std::string(code == 6 || code == 0 ? "0" : "1.22") +
             ",35,3.5,.16,14.5,3100,60";
        s += multi ? ",1.01,.5,.95,.021,.45\r\n" : "\r\n";
        s += multi ? "300,24,80,400\r\n150,12,40,250\r\n" : "300,24\r\n150,12\r\n";
        s += "30,2950.5\r\n90,2980\r\n";
        return s;
    };
    const int order[] = {0, 1, 2, 3, 4, 5, 6, 7, 6, 5, 4, 3, 2, 1, 0, 7, 0};
    for (int code : order) {
        SCOPED_TRACE(code);
        const std::string text = fileFor(code);
        const QString path = temp("code" + std::to_string(code) + ".case");
        std::ofstream(path.toStdString(), std::ios::binary) << text;
        services.clearMessages();
        open(path);
        EXPECT_TRUE(services.messages().isEmpty())
            << services.messages().value(0).text.toStdString();
        EXPECT_EQ(static_cast<int>(record.fluidCode), code);
        EXPECT_TRUE(shown(input, "Command2"));
        EXPECT_FALSE(shown(input, "Label18"));
        // Only the controls of this case show, none left from the one before.
        auto in = [code](std::initializer_list<int> codes) {
            return std::find(codes.begin(), codes.end(), code) != codes.end();
        };
        EXPECT_EQ(shown(input, "ggin"), code == 0);
        EXPECT_EQ(shown(input, "gaspk"), in({0, 2}));
        EXPECT_EQ(shown(input, "boin"), !in({0, 6}));
        EXPECT_EQ(shown(input, "Label13"), in({4, 5, 7}));
        EXPECT_EQ(shown(input, "bwin"), in({5, 6, 7}));
        EXPECT_EQ(shown(input, "bgin"), in({4, 6, 7}));
        EXPECT_EQ(shown(input, "rsin"), in({4, 7}));
        EXPECT_DOUBLE_EQ(record.tTest[2], 1.5);
        const QString copy = temp("copy.case");
        fs::remove(copy.toStdString());
        save(copy);
        EXPECT_EQ(slurp(copy), text);
    }
}

TEST_F(CaseFileScreenTest, ResultsOfTheOldDataDoNotCarryOver) {
    // Gives each result a value other than zero, so that a reset can be told from a field that was
    // never set.
    auto setResults = [this] {
        record.reCart = 800;
        record.tEndTrans = 12;
        record.pPss = 3100;
        record.perm = 50;
        record.skinFactor = 3;
        record.Cs = 0.01;
    };
    setResults();
    // dataGeneration must grow when the data is replaced; the test asks only for a larger value,
    // not for a step of one.
    const auto generation = record.dataGeneration;
    open(fixture("oil_buildup.case"));
    EXPECT_GT(record.dataGeneration, generation);
    for (double v : {record.reCart, record.tEndTrans, record.pPss, record.perm, record.skinFactor,
                     record.Cs}) {
        EXPECT_EQ(v, 0);
    }

    // New test points for the same case: the Cartesian picks go, the semilog results stay.
    setResults();
    import(fixture("gauge_header.txt"));
    // Accepts with the thinning the dialog offers by default, as the kind of thinning plays no
    // part here.
    click(dialog(), "Command1");
    EXPECT_EQ(record.reCart, 0);
    EXPECT_EQ(record.tEndTrans, 0);
    EXPECT_EQ(record.pPss, 0);
    EXPECT_EQ(record.perm, 50);
    EXPECT_EQ(record.skinFactor, 3);

    // A refused file changes nothing, results included.
    setResults();
    // The results were set again just above, so the values left by the import cannot hide a reset
    // made by this refused Open.
    open(fixture("bad_number.case"));
    EXPECT_EQ(record.reCart, 800);
    EXPECT_EQ(record.perm, 50);
}

namespace {

// A buildup read every `seconds` s, in hours, the pressure rising with log time.
std::string buildupText(int readings, double seconds, double startHours = 0) {
    std::string text = "Elapsed time (hr),Pressure (psia)\n";
    for (int i = 1; i <= readings; ++i) {
        const double t = i * seconds / 3600;
        // to_string writes six decimals, so a reading at 10 s appears as 0.002778.
        text += std::to_string(startHours + t) + "," +
                std::to_string(2800 + 60 * std::log10(1 + 3600 * t) - 100 * std::exp(-t)) + "\n";
    }
    return text;
}

}  // namespace

// Whatever is chosen in the preview, Cancel, Escape and the close box leave the case as it was.
TEST_F(CaseFileScreenTest, CancelAfterAPreviewLeavesTheCaseAsItWas) {
    open(fixture("oil_buildup.case"));
    // Neither value is what Open leaves behind, so the comparison with before would catch a cancel
    // that resets them.
    record.derivSpacing = 0.35;
    record.reCart = 800;
    const QString path = temp("buildup.txt");
    std::ofstream(path.toStdString(), std::ios::binary) << buildupText(20000, 10);
    const CaseRecord before = record;
    // Three ways out that must have the same effect: the Cancel button, the Escape key and closing
    // the window.
    const std::function<void(datct*)> cancels[] = {
        [](datct* d) { click(d, "Command2"); },
        [](datct* d) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(d, &escape);
        },
        [](datct* d) { d->close(); },
    };
    for (const auto& cancel : cancels) {
        import(path);
        datct* d = dialog();
        ASSERT_TRUE(d->isVisible());
        EXPECT_TRUE(shown(d, "Command1") && shown(d, "Command2"));
        EXPECT_EQ(child<QLabel>(d, "Label2")->text(), "20000");
        EXPECT_TRUE(child<QPlainTextEdit>(d, "Text1")
                        ->toPlainText()
                        .startsWith("Elapsed time (hr),Pressure (psia)\n0.002778,"));
        EXPECT_EQ(child<QLabel>(d, "Label5")->text(), "Columns: time in hours, pressure in psia");
        // The second and third pass expect the default thinning and hours again, although the pass
        // before chose a fixed step and minutes. Each import must therefore reset the choices in
        // the dialog.
        EXPECT_EQ(child<QLabel>(d, "Label9")->text(),
                  QStringLiteral("Pairs read: 20000; points kept: %1, evenly in log time")
                      .arg(d->points().n));
        EXPECT_GT(d->points().n, 450);
        selectEntry(d, "Combo1", "Every s-th pair");
        // 20000 / 41 = 487.8, and only whole steps give a point.
        EXPECT_EQ(d->points().n, 487);  // s = 41
        EXPECT_EQ(child<QLabel>(d, "Label9")->text(),
                  "Pairs read: 20000; points kept: 487, every s-th pair, s = 41");
        selectEntry(d, "Combo2", "Times in minutes");
        setChecked(d, "Check1", true);
        setText(d, "Text2", QString());
        typeText(d, "Text2", "1", true);
        // The start is in the file's own unit, so changing to minutes does not move it. Readings
        // are 10 / 3600 = 0.002778 apart, number 360 falls on 1.000000, and the 359 before it are
        // skipped.
        EXPECT_TRUE(child<QLabel>(d, "Label9")->text().contains("before the start, skipped: 359"));
        cancel(d);
        EXPECT_FALSE(d->isVisible());
        EXPECT_TRUE(record == before);
        EXPECT_EQ(box("psin"), "3200.");
    }
    EXPECT_TRUE(services.messages().isEmpty());
}

TEST_F(CaseFileScreenTest, AcceptPutsThePreviewedPointsIntoTheCase) {
    open(fixture("oil_buildup.case"));
    record.derivSpacing = 0.35;
    const QString path = temp("total.txt");
    // Total time: the gauge ran 100 h before the buildup.
    std::ofstream(path.toStdString(), std::ios::binary)
        << "100,2950.44\n" + buildupText(3000, 36, 100).substr(34);
    import(path);
    datct* d = dialog();
    EXPECT_TRUE(child<QLabel>(d, "Label7")
                    ->text()
                    .startsWith("The first reading is 100. h after the start, 10000 reading "
                                "intervals: the times may be "
                                "total time."));
    EXPECT_EQ(child<QLineEdit>(d, "Text2")->text(), "0");
    click(d, "Command3");
    EXPECT_EQ(child<QLineEdit>(d, "Text2")->text(), "100");
    EXPECT_TRUE(child<QLabel>(d, "Label7")->text().isEmpty());
    EXPECT_EQ(child<QLabel>(d, "Label8")->text(), "reading at the start: 2950.4 psia");
    setChecked(d, "Check1", true);
    const GaugePoints kept = d->points();
    ASSERT_EQ(kept.n, 500);  // the first reading is the start, not a point
    EXPECT_NEAR(kept.t[1], 0.01, 1e-9);
    EXPECT_NEAR(kept.t[500], 30, 1e-9);

    // A start that is not a time: said, and nothing can be accepted until it is one.
    setText(d, "Text2", QString());
    typeText(d, "Text2", "later", true);
    EXPECT_EQ(child<QLabel>(d, "Label7")->text(),
              "The start of the test must be a time, like 0 or 12.5.");
    EXPECT_FALSE(child<QPushButton>(d, "Command1")->isEnabled());
    setText(d, "Text2", QString());
    typeText(d, "Text2", "100", true);
    EXPECT_TRUE(child<QPushButton>(d, "Command1")->isEnabled());

    click(d, "Command1");
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(record.nTest, 500);
    EXPECT_EQ(record.tTest, kept.t);
    EXPECT_EQ(record.pTest, kept.p);
    EXPECT_EQ(record.pInit, 2950.44);  // the reading in full; the box shows its picture
    EXPECT_EQ(box("psin"), "2950.4");
    EXPECT_DOUBLE_EQ(record.derivSpacing, 0.35);
    EXPECT_EQ(record.fileName, path.toStdString());
    EXPECT_TRUE(services.messages().isEmpty());
}

TEST_F(CaseFileScreenTest, DateColumnsDecimalCommasAndRefusedFiles) {
    open(fixture("oil_buildup.case"));
    const QString iso = temp("iso.txt");
    // Blanks separate the columns here, which leaves the comma free to be a decimal mark.
    std::ofstream(iso.toStdString(), std::ios::binary)
        << "2024-03-01 12:00:00 2500,5\n2024-03-01 12:30:00 2510,0\n2024-03-01 13:00:00 2515,0\n";
    import(iso);
    datct* d = dialog();
    EXPECT_FALSE(child<QComboBox>(d, "Combo2")->isEnabled());
    EXPECT_TRUE(shown(d, "Label6"));
    EXPECT_EQ(child<QLabel>(d, "Label6")->text(), "Date-time column: the time unit does not apply");
    EXPECT_EQ(child<QLabel>(d, "Label5")->text(),
              "Columns: date and time (yyyy-mm-dd hh:mm:ss), pressure in psia; decimal commas");
    EXPECT_EQ(child<QLineEdit>(d, "Text2")->text(), "2024-03-01 12:00:00");
    // The first reading is taken as the start and is no point itself, leaving those at 0.5 h and 1
    // h.
    ASSERT_EQ(d->points().n, 2);
    EXPECT_DOUBLE_EQ(d->points().t[2], 1);
    setText(d, "Text2", QString());
    // An hour before the first reading, and typed without seconds. All three readings now lie
    // after the start, the first of them at 1 h.
    typeText(d, "Text2", "2024-03-01 11:00", true);
    ASSERT_EQ(d->points().n, 3);
    EXPECT_DOUBLE_EQ(d->points().t[1], 1);
    click(d, "Command2");

    const QString plain = temp("plain.txt");
    std::ofstream(plain.toStdString(), std::ios::binary) << "0.5,2500\n1,2510\n";
    import(plain);
    // The date file had locked the unit choice, so a file with plain times must unlock it in the
    // same dialog.
    EXPECT_TRUE(child<QComboBox>(d, "Combo2")->isEnabled());
    EXPECT_FALSE(shown(d, "Label6"));
    click(d, "Command2");

    const CaseRecord before = record;
    const QString ambiguous = temp("ambiguous.txt");
    std::ofstream(ambiguous.toStdString(), std::ios::binary) << "Time;P\n0,5 2489\n1,0 2490\n";
    import(ambiguous);
    ASSERT_EQ(services.messages().size(), 1);
    EXPECT_EQ(services.messages()[0].title, "KORVANIX Input Error");
    EXPECT_TRUE(services.messages()[0].text.startsWith(
        "Line 2: a comma in \"0,5 2489\" may be a decimal mark or a separator"));
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(record == before);
}

TEST_F(CaseFileScreenTest, ScreenshotOfTheImportOfALargeRecord) {
    open(fixture("oil_buildup.case"));
    const QString path = temp("large.txt");
    // One second is 0.000278 h, so even at this rate the six decimals keep neighbouring times
    // apart.
    std::ofstream(path.toStdString(), std::ios::binary) << buildupText(1'000'000, 1);
    import(path);
    datct* d = dialog();
    saveScreenshot(d, "datct_large_record");
    selectEntry(d, "Combo1", "Every s-th pair");
    saveScreenshot(d, "datct_large_record_every_step");
    click(d, "Command2");
}

// The reading at the start goes into pInit in full: through the box's "#####.#" the first
// pressure change of this buildup would be 0.751 psi instead of 0.801.
TEST_F(CaseFileScreenTest, SetPressureAtStartKeepsTheReading) {
    open(fixture("oil_buildup.case"));
    const QString path = temp("start.txt");
    std::ofstream(path.toStdString(), std::ios::binary)
        << "100,3675.950\n100.01,3676.751\n100.02,3677.4\n100.05,3678.2\n";
    import(path);
    datct* d = dialog();
    click(d, "Command3");  // the first reading is the start
    setChecked(d, "Check1", true);
    click(d, "Command1");
    EXPECT_EQ(record.pInit, 3675.95);
    EXPECT_EQ(box("psin"), "3676.");
    ASSERT_EQ(record.nTest, 3);
    preparePlotData(record);
    EXPECT_NEAR(record.dp[1], 0.801, 1e-9);
}

// A file with more test points than a case keeps: Open says how many it holds and how many it
// read, and a save onto it asks before it drops the others.
TEST_F(CaseFileScreenTest, ALongFileIsSaidOnOpenAndAskedAboutOnSave) {
    std::string text = slurp(fixture("oil_buildup.case"));
    text = text.substr(0, text.find(".5,2875.3"));
    for (int i = 1; i <= 600; ++i) {
        text += std::to_string(i) + ",3000\r\n";
    }
    const QString path = temp("long.case");
    std::ofstream(path.toStdString(), std::ios::binary) << text;
    open(path);
    ASSERT_EQ(services.messages().size(), 1);
    EXPECT_EQ(services.messages()[0].title, "KORVANIX");
    EXPECT_EQ(services.messages()[0].text,
              "The file holds 600 test points and a case keeps at most 500, so only the first 500 "
              "were read; saving the case onto this file would drop the other 100.\n" +
                  path);
    EXPECT_EQ(record.nTest, 500);

    save(path);  // no answer: Cancel, as Escape
    ASSERT_EQ(services.questions().size(), 1);
    EXPECT_EQ(services.questions()[0].text,
              "The file long.case holds 600 test points and the case 500, so saving onto it would "
              "leave the file with 500.");
    EXPECT_EQ(services.questions()[0].buttons, QStringList({"Save", "Cancel"}));
    EXPECT_EQ(slurp(path), text);
    EXPECT_EQ(input->windowTitle(), "KORVANIX -- Input Data - long.case");

    // Elsewhere, or onto a file with no more points than the case, nothing to ask.
    const QString shorter = temp("short.case");
    std::ofstream(shorter.toStdString(), std::ios::binary) << slurp(fixture("oil_buildup.case"));
    save(temp("copy.case"));
    services.queueAnswer(QStringLiteral("Replace"));
    save(shorter);
    EXPECT_EQ(services.questions().size(), 2);
    EXPECT_EQ(readCaseFile(shorter.toStdString()).value().pointsInFile, 500);

    services.queueAnswer(QStringLiteral("Replace"));
    services.queueAnswer(QStringLiteral("Save"));
    save(path);
    EXPECT_EQ(services.questions().size(), 4);
    EXPECT_EQ(readCaseFile(path.toStdString()).value().pointsInFile, 500);
    services.clearMessages();
    open(path);
    EXPECT_TRUE(services.messages().isEmpty());
}

namespace {

// Save writes to the case's own file without a dialog (a new case asks once); Save As asks, and
// only another existing file gets the replace question.
TEST_F(CaseFileScreenTest, SaveUsesTheCaseFileAndSaveAsAsksOnlyAboutAnotherFile) {
    auto* saveEntry = input->findChild<QAction*>(QStringLiteral("mnuSave"));
    auto* saveAsEntry = input->findChild<QAction*>(QStringLiteral("mnuSaveAs"));
    ASSERT_NE(saveEntry, nullptr);
    ASSERT_NE(saveAsEntry, nullptr);
    EXPECT_EQ(saveEntry->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(saveAsEntry->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));

    // A new case: the first Save asks for the file, the next one does not.
    setText(input, "titl", "New well");
    const QString first = temp("first.case");
    services.queueFileName(first);
    trigger(input, "mnuSave");
    ASSERT_EQ(services.dialogKinds().size(), 1);
    EXPECT_NE(slurp(first).find("New well"), std::string::npos);
    setText(input, "titl", "Renamed well");
    trigger(input, "Save");
    EXPECT_EQ(services.dialogKinds().size(), 1);
    EXPECT_NE(slurp(first).find("Renamed well"), std::string::npos);
    EXPECT_TRUE(services.questions().isEmpty());

    // An opened case saves onto its file.
    const QString opened = temp("opened.case");
    fs::copy_file(fixture("oil_buildup.case").toStdString(), opened.toStdString());
    open(opened);
    setText(input, "hin", "55");
    trigger(input, "mnuSave");
    EXPECT_EQ(services.dialogKinds().size(), 2);  // the first Save and the Open
    EXPECT_EQ(readCaseFile(opened.toStdString()).value().record.h, 55);

    // Save As onto its own file is no question; onto another existing file it is.
    save(opened);
    EXPECT_TRUE(services.questions().isEmpty());
    const std::string firstText = slurp(first);
    save(first);  // no answer: Cancel
    ASSERT_EQ(services.questions().size(), 1);
    EXPECT_EQ(services.questions()[0].text,
              "first.case already exists.\nDo you want to replace it?");
    EXPECT_EQ(services.questions()[0].buttons, QStringList({"Replace", "Cancel"}));
    EXPECT_EQ(slurp(first), firstText);
    EXPECT_EQ(input->windowTitle(), "KORVANIX -- Input Data - opened.case");
    services.queueAnswer(QStringLiteral("Replace"));
    save(first);
    EXPECT_EQ(readCaseFile(first.toStdString()).value().record.h, 55);
    EXPECT_EQ(input->windowTitle(), "KORVANIX -- Input Data - first.case");
    // A new name is no question either, and becomes the case's file.
    save(temp("third.case"));
    EXPECT_EQ(services.questions().size(), 2);
    trigger(input, "mnuSave");
    EXPECT_EQ(services.dialogKinds().size(), 6);
}

}  // namespace
