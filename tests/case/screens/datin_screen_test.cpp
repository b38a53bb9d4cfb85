#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "case/screens/Datin.h"
#include "case/screens/inp.h"
#include "support/ui_fixture.h"

using namespace uitest;

namespace {

class DatinTest : public ScreenTest {
  protected:
    // Opens the dialog as "Input Rate Data" (rates) or "Input Test Data" does.
    QWidget* openFor(int entryMode) {
        // Must be set before the dialog opens, since that is when it chooses its captions and
        // columns: 1 for rates, 0 for test points.
        record.entryMode = static_cast<std::int16_t>(entryMode);
        return screens.open(QStringLiteral("Datin"));
    }
    // Writes all four boxes, so an argument left out blanks its box and nothing from an earlier
    // row is stored again. The order is time or duration, then oil rate or pressure, gas rate,
    // water rate.
    void row(QWidget* d, const QString& first, const QString& second, const QString& third = {},
             const QString& fourth = {}) {
        setText(d, "conv", first);
        setText(d, "conv2", second);
        setText(d, "conv3", third);
        setText(d, "conv4", fourth);
        click(d, "Command1");
    }
    QString caption(QWidget* d, const char* name) { return child<QLabel>(d, name)->text(); }
};

}  // namespace

TEST_F(DatinTest, CaptionsFollowModeFluidAndUnits) {
    struct Row {
        int mode, fluidCode, days, minutes;
        const char* heading;
        const char* first;
        const char* second;  // nullptr: Label1 and conv2 hidden
        bool gasColumn, waterColumn;
    };
    const Row rows[] = {
        {1, 1, 0, 0, "Enter Rates and Flow Duration", "Duration      hrs.", "Oil Rate STB/day",
         false, false},
        {1, 0, 1, 0, "Enter Rates and Flow Duration", "Duration     days", "Gas Rate MCF/day",
         false, false},
        {1, 2, 0, 0, "Enter Rates and Flow Duration", "Duration      hrs.", "Gas Rate MCF/day",
         false, false},
        {1, 3, 0, 0, "Enter Rates and Flow Duration", "Duration      hrs.", "Wtr Rate STB/day",
         false, false},
        {1, 4, 0, 0, "Enter Rates and Flow Duration", "Duration      hrs.", "Oil Rate STB/day",
         true, false},
        {1, 5, 0, 0, "Enter Rates and Flow Duration", "Duration      hrs.", "Oil Rate STB/day",
         false, true},
        {1, 6, 0, 0, "Enter Rates and Flow Duration", "Duration      hrs.", nullptr, true, true},
        {1, 7, 0, 0, "Enter Rates and Flow Duration", "Duration      hrs.", "Oil Rate STB/day",
         true, true},
        {0, 7, 0, 0, "Enter Well Test Values", "Time           hrs.", "Pressure    psia", false,
         false},
        {0, 6, 0, 1, "Enter Well Test Values", "Time           min.", "Pressure    psia", false,
         false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "mode " << r.mode << " fluid " << r.fluidCode);
        record.fluidCode = static_cast<FluidCode>(r.fluidCode);
        record.rateDays = static_cast<std::int16_t>(r.days);
        record.testMinutes = static_cast<std::int16_t>(r.minutes);
        QWidget* d = openFor(r.mode);
        EXPECT_EQ(d->windowTitle(), "Data Input");
        EXPECT_EQ(caption(d, "lyrlab"), r.heading);
        EXPECT_EQ(caption(d, "Label2"), r.first);
        EXPECT_EQ(shown(d, "Label1"), r.second != nullptr);
        EXPECT_EQ(shown(d, "conv2"), r.second != nullptr);
        if (r.second != nullptr) {
            EXPECT_EQ(caption(d, "Label1"), r.second);
        }
        EXPECT_EQ(shown(d, "conv3"), r.gasColumn);
        EXPECT_EQ(shown(d, "Label3"), r.gasColumn);
        EXPECT_EQ(shown(d, "conv4"), r.waterColumn);
        EXPECT_EQ(shown(d, "Label4"), r.waterColumn);
        if (r.gasColumn) {
            EXPECT_EQ(caption(d, "Label3"), "Gas Rate MCF/day");
        }
        if (r.waterColumn) {
            EXPECT_EQ(caption(d, "Label4"), "Wtr Rate STB/day");
        }
        EXPECT_FALSE(shown(d, "Command2"));
        EXPECT_EQ(child<QLineEdit>(d, "conv")->text(), " ");
    }
}

TEST_F(DatinTest, DoneSetsRateCountLastRateAndProducingTime) {
    struct Row {
        const char* what;
        int shutIn, days, rows;
        double qLast, tp;
    };
    // Rows: 500 STB/day for 48 h, then 250 for 24 h (durations in days when asked).
    const Row rows[] = {
        {"two-rate buildup", 1, 0, 2, 250, 120},
        {"one-rate buildup", 1, 0, 1, 500, 48},
        {"drawdown", 0, 0, 2, 250, 0},
        {"durations in days", 1, 1, 2, 250, 120},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        record.shutIn = static_cast<std::int16_t>(r.shutIn);
        record.rateDays = static_cast<std::int16_t>(r.days);
        record.fluidCode = FluidCode::Oil;
        record.Bo = 1.2;
        record.derivSpacing = 0.5;
        QWidget* d = openFor(1);
        row(d, r.days ? "2" : "48", "500");
        if (r.rows == 2) {
            row(d, r.days ? "1" : "24", "250");
        }
        EXPECT_DOUBLE_EQ(record.tRate[1], 48);
        ASSERT_TRUE(shown(d, "Command2"));
        click(d, "Command2");
        EXPECT_EQ(record.nRate, r.rows);
        EXPECT_DOUBLE_EQ(record.qLast, r.qLast);
        EXPECT_DOUBLE_EQ(record.tp, r.tp);
        EXPECT_DOUBLE_EQ(record.derivSpacing, 0.2);
        EXPECT_FALSE(d->isVisible());
    }
}

TEST_F(DatinTest, MultiphaseRowsFillEveryRateArray) {
    record.fluidCode = FluidCode::OilGasWater;
    record.shutIn = 1;
    record.Bo = 1.2;
    record.Bw = 1.0;
    record.Bg = 0.8;
    record.Rs = 0.4;
    QWidget* d = openFor(1);
    row(d, "48", "500", "300", "100");
    row(d, "24", "250", "100", "50");
    EXPECT_DOUBLE_EQ(record.qGas[1], 300);
    EXPECT_DOUBLE_EQ(record.qWater[2], 50);
    click(d, "Command2");
    EXPECT_NEAR(record.tp, (48 * 600.0 + 24 * 300.0 + 48 * 80.0 + 48 * 100.0 + 24 * 50.0) / 350.0,
                1e-9);
}

TEST_F(DatinTest, ZeroLastRateKeepsTheDialogOpen) {
    record.shutIn = 1;
    record.fluidCode = FluidCode::Oil;
    record.Bo = 1.2;
    record.nRate = 3;
    QWidget* d = openFor(1);
    row(d, "48", "500");
    row(d, "24", "0");
    click(d, "Command2");
    ASSERT_EQ(services.messages().size(), 1);
    EXPECT_EQ(services.messages()[0].title, "KORVANIX Input Error");
    EXPECT_EQ(services.messages()[0].text, "The last rate must not be zero");
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(record.nRate, 3);
    EXPECT_EQ(record.entryIndex, 3);
}

TEST_F(DatinTest, TestPointsInMinutesAndTheTimeZeroRow) {
    auto* input = make<inp>("inp");
    record.testMinutes = 1;
    record.nTest = 7;
    QWidget* d = openFor(0);
    row(d, "0", "2500");
    EXPECT_DOUBLE_EQ(record.pInit, 2500);
    EXPECT_EQ(child<QLineEdit>(input, "psin")->text(), "2500.");
    EXPECT_EQ(record.entryIndex, 1);  // not a test point
    row(d, "30", "2610.25");
    row(d, "90", "2650");
    EXPECT_DOUBLE_EQ(record.tTest[1], 0.5);
    EXPECT_DOUBLE_EQ(record.pTest[1], 2610.25);
    EXPECT_DOUBLE_EQ(record.tTest[2], 1.5);
    click(d, "Command2");
    EXPECT_EQ(record.nTest, 2);
    EXPECT_DOUBLE_EQ(record.derivSpacing, 0.2);

    // The box shows its picture; pInit keeps what was typed.
    openFor(0);
    row(d, " ", "3200.46");
    EXPECT_EQ(child<QLineEdit>(input, "psin")->text(), "3200.5");
    EXPECT_EQ(record.pInit, 3200.46);
}

TEST_F(DatinTest, NegativeTimeIsRefusedWithoutAdvancing) {
    QWidget* d = openFor(0);
    row(d, "1", "2600");
    row(d, "-2", "2700");
    ASSERT_EQ(services.messages().size(), 1);
    EXPECT_EQ(services.messages()[0].title, "KORVANIX Input Error");
    EXPECT_EQ(record.entryIndex, 2);
    EXPECT_EQ(child<QLineEdit>(d, "conv")->text(), "-2");  // left for correcting
    // The corrected row goes in as row 2, the number the refused one would have had.
    row(d, "2", "2700");
    EXPECT_DOUBLE_EQ(record.tTest[2], 2);
}

TEST_F(DatinTest, DoneAppearsAfterOkAndHidesWhileTyping) {
    QWidget* d = openFor(0);
    EXPECT_FALSE(shown(d, "Command2"));
    row(d, "1", "2600");
    EXPECT_TRUE(shown(d, "Command2"));
    // Typing starts a row that is not stored yet, and Done is not offered again until OK has taken
    // it.
    typeText(d, "conv", "2");
    EXPECT_FALSE(shown(d, "Command2"));
    setText(d, "conv2", "2650");
    click(d, "Command1");
    EXPECT_TRUE(shown(d, "Command2"));
}

TEST_F(DatinTest, LimitsRefuseTheExtraRow) {
    struct Row {
        int mode;
        int limit;
        const char* message;
    };
    const Row rows[] = {{1, 25, "Maximum of  25 Rates Allowed"},
                        {0, 500, "Maximum of  500 Test Points Allowed"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.message);
        services.clearMessages();
        QWidget* d = openFor(r.mode);
        for (int i = 1; i <= r.limit; ++i) {
            row(d, QString::number(i), "1000");
        }
        EXPECT_TRUE(services.messages().isEmpty());
        // One row past the limit. The checks after the loop show that 9999 did not replace the
        // last row accepted.
        row(d, "9999", "1000");
        ASSERT_EQ(services.messages().size(), 1);
        EXPECT_EQ(services.messages()[0].title, "KORVANIX");
        EXPECT_EQ(services.messages()[0].text, r.message);
        // entryIndex is the next row to fill, so it rests one past a full table, and the count
        // that Done stores is one less.
        EXPECT_EQ(record.entryIndex, r.limit + 1);
        click(d, "Command2");
        EXPECT_EQ(r.mode == 1 ? record.nRate : record.nTest, r.limit);
    }
    EXPECT_DOUBLE_EQ(record.tTest[500], 500);
    EXPECT_DOUBLE_EQ(record.tRate[25], 25);
}

// Clicking on the input screen and coming back must not overwrite the rows entered so far; the
// buttons of the input screen start again at row 1.
TEST_F(DatinTest, ComingBackContinuesButTheButtonsRestart) {
    auto* input = make<inp>("inp");
    record.fluidCode = FluidCode::Oil;
    QWidget* d = openFor(0);
    row(d, "1", "2600");
    row(d, "2", "2650");
    input->activateWindow();
    d->activateWindow();
    QEvent change(QEvent::ActivationChange);
    QApplication::sendEvent(d, &change);
    QApplication::processEvents();
    EXPECT_EQ(record.entryIndex, 3);
    row(d, "3", "2680");
    EXPECT_DOUBLE_EQ(record.tTest[2], 2);
    EXPECT_DOUBLE_EQ(record.tTest[3], 3);

    selectEntry(input, "ttime", "Test Times: hrs.");
    click(input, "Command3");
    EXPECT_EQ(record.entryIndex, 1);
    EXPECT_EQ(child<QLabel>(d, "lyrlab")->text(), "Enter Well Test Values");
}

TEST_F(DatinTest, EnterAcceptsTheRowOnce) {
    // Guards against Enter acting twice: a second OK would meet a blank time, which can stand for
    // time zero and would then overwrite pInit.
    record.pInit = 3000;
    QWidget* d = openFor(0);
    setText(d, "conv", "1");
    typeText(d, "conv2", "2600", true);
    EXPECT_EQ(record.entryIndex, 2);
    EXPECT_DOUBLE_EQ(record.pInit, 3000);  // no second, empty row
    EXPECT_DOUBLE_EQ(record.pTest[1], 2600);
}

// Escape and the close box after a stored row finish the visit as Done would, refusals
// included; before any stored row they only hide the dialog.
TEST_F(DatinTest, LeavingWithoutDoneFinishesLikeDone) {
    struct Case {
        const char* name;
        bool escape;          // else the close box
        QStringList lastRow;  // empty: leave before any row
        bool staysOpen;
        int nRate;
    };
    const Case cases[] = {
        {"Escape, no row", true, {}, false, 3},
        {"close box, no row", false, {}, false, 3},
        {"Escape after rows", true, {"24", "250"}, false, 2},
        {"close box after rows", false, {"24", "250"}, false, 2},
        {"Escape, zero last rate", true, {"24", "0"}, true, 3},
        {"close box, zero last rate", false, {"24", "0"}, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        services.clearMessages();
        record.shutIn = 1;
        record.fluidCode = FluidCode::Oil;
        record.Bo = 1.2;
        record.nRate = 3;
        record.tp = 7;
        QWidget* d = openFor(1);
        d->show();
        if (!c.lastRow.isEmpty()) {
            row(d, "48", "500");
            row(d, c.lastRow[0], c.lastRow[1]);
        }
        if (c.escape) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(d, &press);
        } else {
            d->close();
        }
        EXPECT_EQ(d->isVisible(), c.staysOpen);
        EXPECT_EQ(services.messages().size(), c.staysOpen ? 1 : 0);
        EXPECT_EQ(record.nRate, c.nRate);
        EXPECT_DOUBLE_EQ(record.tp, c.nRate == 2 ? 120.0 : 7.0);
        d->hide();
    }
}

TEST_F(DatinTest, OkOnAnEmptyRowStoresNothing) {
    record.pInit = 3000;
    for (int mode : {0, 1}) {
        QWidget* d = openFor(mode);
        const auto index = record.entryIndex;
        // An empty box and one holding a blank both count as empty. In test mode the row must not
        // be taken for time zero, which would change pInit.
        row(d, "", " ");
        EXPECT_EQ(record.entryIndex, index) << mode;
        EXPECT_DOUBLE_EQ(record.pInit, 3000) << mode;
        EXPECT_TRUE(services.messages().isEmpty()) << mode;
        d->hide();
    }
}

// A typo must not become a value: "12abc" read as 12, or letters as time 0 (which sets the
// start pressure), would replace data without a word.
TEST_F(DatinTest, TextThatIsNotANumberIsRefusedAndNothingStored) {
    struct Row {
        int mode;
        const char* first;
        const char* second;
        const char* named;
    };
    const Row rows[] = {
        {0, "abc", "1234.", "Time is not a number. Nothing was stored."},
        {0, "0.5", "2817,7", "Pressure is not a number. Nothing was stored."},
        {1, "24", "9OO", "Oil Rate is not a number. Nothing was stored."},
        {1, "1 day", "900", "Duration is not a number. Nothing was stored."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.named);
        record = CaseRecord{};
        record.fluidCode = FluidCode::Oil;
        record.pInit = 2817.7;
        services.clearMessages();
        QWidget* d = openFor(r.mode);
        row(d, r.first, r.second);
        ASSERT_EQ(services.messages().size(), 1);
        EXPECT_EQ(services.messages()[0].title, "KORVANIX Input Error");
        EXPECT_EQ(services.messages()[0].text, r.named);
        EXPECT_EQ(record.entryIndex, 1);
        EXPECT_EQ(record.pInit, 2817.7);
        EXPECT_EQ(record.tTest[1], 0);
        EXPECT_EQ(record.qOil[1], 0);
        EXPECT_EQ(child<QLineEdit>(d, "conv2")->text(), r.second);  // kept for correcting
        d->hide();
    }
    // Blanks and a missing leading zero stay fine.
    QWidget* d = openFor(0);
    services.clearMessages();
    row(d, " .5 ", "2817.7");
    EXPECT_TRUE(services.messages().isEmpty());
    EXPECT_EQ(record.tTest[1], 0.5);
    EXPECT_EQ(child<QLabel>(d, "rowLabel")->text(), "Row 2");
}

TEST_F(DatinTest, EntryOnACaseWithRowsAsksFirst) {
    auto* input = screens.open<inp>();
    record.nTest = 35;
    services.queueAnswer(QStringLiteral("Cancel"));
    click(input, "Command3");
    ASSERT_EQ(services.questions().size(), 1);
    EXPECT_EQ(services.questions()[0].text,
              "The case holds 35 test points. New rows replace them from row 1.");
    EXPECT_EQ(services.questions()[0].buttons, (QStringList{"Continue", "Cancel"}));
    // After Cancel the dialog must not even have been created, so the question comes before the
    // screen is opened.
    EXPECT_EQ(screens.find(QStringLiteral("Datin")), nullptr);

    services.queueAnswer(QStringLiteral("Continue"));
    click(input, "Command3");
    QWidget* d = screens.find(QStringLiteral("Datin"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(child<QLabel>(d, "rowLabel")->text(), "Row 1");

    record.nRate = 3;
    services.queueAnswer(QStringLiteral("Cancel"));
    click(input, "Command2");
    // back() is needed because the questions of the earlier clicks are still in the list.
    EXPECT_EQ(services.questions().back().text,
              "The case holds 3 rate periods. New rows replace them from row 1.");
    // Command3 left the mode at 0. The rates button may change it only after the question is
    // answered with Continue, or the dialog already open for test points would be switched to
    // rates.
    EXPECT_EQ(record.entryMode, 0);
}
