#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTableWidget>
#include <QToolBar>
#include <algorithm>
#include <cmath>

#include "case/screens/inp.h"
#include "review/screens/inpsho.h"
#include "support/ui_fixture.h"
#include "ui/plot_surface.h"

using namespace uitest;

namespace {

class InpshoTest : public ScreenTest {
  protected:
    // An oil drawdown at one rate with 30 points: a transient, then a straight decline.
    void oilDrawdown() {
        record.title = "Well 7 drawdown";
        record.fluidCode = FluidCode::Oil;
        record.shutIn = 0;
        record.nRate = 1;
        record.tRate[1] = 120;
        record.qOil[1] = 450;
        record.qLast = 450;
        record.Bo = 1.25;
        record.muo = 0.8;
        record.h = 35;
        record.phi = 0.18;
        record.ct = 12e-6;
        record.pInit = 3520;
        record.nTest = 30;
        for (int i = 1; i <= 30; ++i) {
            const double t = 4.0 * i;
            record.tTest[i] = t;
            record.pTest[i] = 3500 - 30 * std::log10(std::min(t, 40.0)) - 0.9 * t;
        }
    }
    // A three-phase buildup after two rate periods.
    void threePhaseBuildup() {
        record.title = "Three-phase buildup";
        record.fluidCode = FluidCode::OilGasWater;
        record.shutIn = 1;
        record.nRate = 2;
        record.tRate[1] = 48;
        record.tRate[2] = 24;
        record.qOil[1] = 600;
        record.qOil[2] = 450;
        record.qGas[1] = 900;
        record.qGas[2] = 700;
        record.qWater[1] = 120;
        record.qWater[2] = 95;
        record.pInit = 2100;
        record.nTest = 12;
        for (int i = 1; i <= 12; ++i) {
            const double t = 0.5 * i * i;
            record.tTest[i] = t;
            record.pTest[i] = 2100 + 600 * (1 - std::exp(-t / 12));
        }
    }

    inpsho* open() {
        auto* w = qobject_cast<inpsho*>(screens.open("inpsho"));
        EXPECT_NE(w, nullptr);
        return w;
    }
    QTableWidget* grid(QWidget* w, const char* name) { return child<QTableWidget>(w, name); }
    QString cell(QWidget* w, const char* name, int row, int col) {
        QTableWidgetItem* item = grid(w, name)->item(row, col);
        return item != nullptr ? item->text() : QString();
    }
    void clickCell(QWidget* w, const char* name, int row, int col) {
        grid(w, name)->setCurrentCell(row, col);
        emit grid(w, name)->cellClicked(row, col);
    }
    void pressKey(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                  const char* target = "MSFlexGrid1") {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(w->findChild<QWidget*>(QString::fromLatin1(target)), &press);
    }
    void ctrl(QWidget* w, int key, const char* target = "MSFlexGrid1") {
        pressKey(w, key, Qt::ControlModifier, target);
    }
    void enter(QWidget* w, const char* table, int row, int col, const QString& text) {
        clickCell(w, table, row, col);
        setText(w, "Text1", text);
        click(w, "Command1");
    }
    // A press on the plot at a time and plotted value.
    void pressAt(inpsho* w, double t, double v) {
        emit child<PlotSurface>(w, "cart")->mouseDown(w->plot().xScale() * t,
                                                      w->plot().yScale() * (v - record.pMin));
    }
};

}  // namespace

TEST_F(InpshoTest, ActivationFillsTablesAndHidesPrompts) {
    struct Case {
        const char* what;
        int fluidCode;
        int shutIn;
        int nRate;
        int testColumns;
        bool third;
        bool carto;
    };
    const Case cases[] = {
        {"oil drawdown, one rate", 1, 0, 1, 2, false, true},
        {"gas in pseudopressure, m(p) column", 0, 0, 1, 3, false, true},
        {"oil and gas buildup", 4, 1, 1, 2, true, false},
        {"water drawdown with two rates", 3, 0, 2, 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        oilDrawdown();
        record.fluidCode = static_cast<FluidCode>(c.fluidCode);
        record.shutIn = static_cast<std::int16_t>(c.shutIn);
        record.nRate = static_cast<std::int16_t>(c.nRate);
        inpsho* w = open();
        EXPECT_EQ(w->windowTitle(), "Test Data");
        EXPECT_EQ(child<QLabel>(w, "Label3")->text(), "Well 7 drawdown");
        for (const char* hidden : {"Label1", "Label2", "Label4", "Frame1", "Label5"}) {
            EXPECT_FALSE(shown(w, hidden)) << hidden;
        }
        EXPECT_EQ(grid(w, "MSFlexGrid1")->rowCount(), 32);
        EXPECT_EQ(grid(w, "MSFlexGrid1")->columnCount(), c.testColumns);
        EXPECT_EQ(cell(w, "MSFlexGrid1", 0, 1), "Pressure");
        EXPECT_EQ(cell(w, "MSFlexGrid1", 1, 0), " hrs.");
        EXPECT_EQ(cell(w, "MSFlexGrid1", 2, 0), "4.");
        EXPECT_EQ(grid(w, "MSFlexGrid2")->rowCount(), c.nRate + 2);
        EXPECT_EQ(cell(w, "MSFlexGrid2", 2, 0), "120.");
        EXPECT_EQ(shown(w, "MSFlexGrid3"), c.third);
        EXPECT_EQ(shown(w, "carto"), c.carto);
    }
    auto* carto = child<QComboBox>(screens.find("inpsho"), "carto");
    ASSERT_EQ(carto->count(), 4);
    EXPECT_EQ(carto->itemText(0), "End of Transient");
    EXPECT_EQ(carto->itemText(3), "Redraw");
}

TEST_F(InpshoTest, EmptyCaseShowsHeadersAndAnEmptyPlot) {
    inpsho* w = open();
    EXPECT_EQ(grid(w, "MSFlexGrid1")->rowCount(), 2);
    EXPECT_EQ(grid(w, "MSFlexGrid2")->rowCount(), 2);
    EXPECT_EQ(cell(w, "MSFlexGrid2", 0, 1), "Rate");
    EXPECT_FALSE(w->plot().usable());
    w->show();
    QApplication::processEvents();
    saveScreenshot(w, "inpsho_empty");
    w->hide();
}

TEST_F(InpshoTest, ComingBackFromAnotherScreenRefreshesButADialogDoesNot) {
    oilDrawdown();
    inpsho* w = open();
    QWidget* hub = screens.open("inp");
    ASSERT_NE(hub, nullptr);
    record.nTest = 20;
    QApplication::setActiveWindow(w);
    QApplication::setActiveWindow(hub);
    QApplication::setActiveWindow(w);
    EXPECT_EQ(grid(w, "MSFlexGrid1")->rowCount(), 22);

    // A message box over the screen must not wipe the picks on the plot.
    QWidget dialog;
    dialog.show();
    record.nTest = 10;
    QApplication::setActiveWindow(&dialog);
    QApplication::setActiveWindow(w);
    EXPECT_EQ(grid(w, "MSFlexGrid1")->rowCount(), 22);
}

TEST_F(InpshoTest, CellEditWritesTheRecordAndRedraws) {
    oilDrawdown();
    inpsho* w = open();
    clickCell(w, "MSFlexGrid1", 3, 1);
    EXPECT_TRUE(shown(w, "Frame1"));
    EXPECT_TRUE(shown(w, "Label4"));
    EXPECT_EQ(child<QLineEdit>(w, "Text1")->text(), "");  // not filled with the old value
    setText(w, "Text1", "3401.26 psia");
    click(w, "Command1");
    EXPECT_EQ(record.pTest[2], 3401.26);
    EXPECT_EQ(cell(w, "MSFlexGrid1", 3, 1), "3401.3");
    EXPECT_FALSE(shown(w, "Frame1"));
    EXPECT_FALSE(shown(w, "Label4"));
    EXPECT_EQ(child<QLineEdit>(w, "Text1")->text(), " ");

    // Cancel leaves the record alone.
    clickCell(w, "MSFlexGrid2", 2, 1);
    setText(w, "Text1", "999");
    click(w, "Command2");
    EXPECT_FALSE(shown(w, "Frame1"));
    EXPECT_EQ(record.qOil[1], 450);
}

TEST_F(InpshoTest, InsertThenTwoOksAndDelete) {
    oilDrawdown();
    inpsho* w = open();
    clickCell(w, "MSFlexGrid1", 2, 0);
    pressKey(w, Qt::Key_Insert);
    EXPECT_EQ(record.nTest, 31);
    EXPECT_EQ(grid(w, "MSFlexGrid1")->rowCount(), 33);
    EXPECT_EQ(cell(w, "MSFlexGrid1", 2, 0), ".");
    EXPECT_EQ(cell(w, "MSFlexGrid1", 3, 0), "4.");

    enter(w, "MSFlexGrid1", 2, 0, "2");
    EXPECT_TRUE(shown(w, "Label1"));
    EXPECT_TRUE(shown(w, "Frame1"));
    EXPECT_EQ(cell(w, "MSFlexGrid1", 2, 0), "2.");  // the edit picture, not yet redrawn
    enter(w, "MSFlexGrid1", 2, 1, "3495.5");
    EXPECT_FALSE(shown(w, "Frame1"));
    EXPECT_FALSE(shown(w, "Label1"));
    EXPECT_EQ(cell(w, "MSFlexGrid1", 2, 1), "3495.5");
    EXPECT_EQ(w->editor().insertState(), 0);

    clickCell(w, "MSFlexGrid1", 32, 0);
    pressKey(w, Qt::Key_Delete);
    EXPECT_EQ(record.nTest, 30);
    EXPECT_EQ(grid(w, "MSFlexGrid1")->rowCount(), 32);
    EXPECT_EQ(services.messages().size(), 0);
}

TEST_F(InpshoTest, InsertAtTheLimitSaysSo) {
    oilDrawdown();
    record.nTest = kMaxTestPoints;
    inpsho* w = open();
    clickCell(w, "MSFlexGrid1", 5, 0);
    pressKey(w, Qt::Key_Insert);
    ASSERT_EQ(services.messages().size(), 1);
    EXPECT_EQ(services.messages()[0].title, "KORVANIX");
    EXPECT_EQ(services.messages()[0].text, "Maximum of  500 Test Points Allowed");
    EXPECT_EQ(record.nTest, kMaxTestPoints);
}

TEST_F(InpshoTest, PssLineWritesTheDrainageRadius) {
    oilDrawdown();
    inpsho* w = open();
    EXPECT_FALSE(shown(w, "Picture1"));
    selectEntry(w, "carto", "PSS Straight Line");
    EXPECT_TRUE(shown(w, "Label2"));
    pressAt(w, 60, record.pTest[15]);
    emit child<PlotSurface>(w, "cart")->mouseMoved(50, 20);
    pressAt(w, 112, record.pTest[28]);
    EXPECT_FALSE(shown(w, "Label2"));
    EXPECT_TRUE(shown(w, "Picture1"));
    ASSERT_GT(record.reCart, 0);
    EXPECT_EQ(w->resultLine(),
              "Drainage radius =" + std::to_string(std::lround(record.reCart)) + ". ft.");

    selectEntry(w, "carto", "End of Transient");
    pressAt(w, 40, 3400);
    EXPECT_NEAR(record.tEndTrans, 40, 1e-9);

    selectEntry(w, "carto", "Redraw");
    EXPECT_EQ(w->resultLine(), "");
    EXPECT_NEAR(record.tEndTrans, 40, 1e-9);
}

// A radius and markers picked on the points go when the points or rates are edited; a value
// entered unchanged keeps them.
TEST_F(InpshoTest, AnEditOfTheTablesForgetsThePicksMadeOnThem) {
    const struct {
        const char* edit;
        const char* table;
        int row, col;
        const char* value;
        bool forgets;
    } rows[] = {
        {"a pressure", "MSFlexGrid1", 5, 1, "3300", true},
        {"a rate", "MSFlexGrid2", 2, 1, "500", true},
        {"a time entered as it was", "MSFlexGrid1", 3, 0, "8", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.edit);
        oilDrawdown();
        inpsho* w = open();
        selectEntry(w, "carto", "End of Transient");
        pressAt(w, 40, 3400);
        selectEntry(w, "carto", "PSS Straight Line");
        pressAt(w, 60, record.pTest[15]);
        pressAt(w, 112, record.pTest[28]);
        ASSERT_GT(record.reCart, 0);
        const auto changes = record.caseChanges;
        enter(w, row.table, row.row, row.col, row.value);
        EXPECT_EQ(record.caseChanges != changes, row.forgets);
        EXPECT_EQ(record.reCart == 0, row.forgets);
        EXPECT_EQ(record.tEndTrans == 0, row.forgets);
        EXPECT_EQ(w->resultLine().empty(), row.forgets);
        EXPECT_EQ(shown(w, "Picture1"), !row.forgets);
    }
    // DELETE too.
    clickCell(open(), "MSFlexGrid1", 4, 0);
    const auto changes = record.caseChanges;
    pressKey(open(), Qt::Key_Delete);
    EXPECT_NE(record.caseChanges, changes);
    EXPECT_EQ(record.reCart, 0);
}

TEST_F(InpshoTest, NoPicksWithoutTheOptionsList) {
    threePhaseBuildup();
    record.reCart = 0;
    record.tEndTrans = 5;
    inpsho* w = open();
    ASSERT_FALSE(shown(w, "carto"));
    child<QComboBox>(w, "carto")->setCurrentIndex(0);  // "End of Transient", were it shown
    pressAt(w, 30, 2500);
    EXPECT_EQ(record.tEndTrans, 5);
}

TEST_F(InpshoTest, CommandsPrintReturnAndExit) {
    oilDrawdown();
    inpsho* w = open();
    QStringList menus;
    for (QAction* a : w->menuBar()->actions()) {
        menus << a->text();
    }
    EXPECT_EQ(menus, (QStringList{"&Return", "&Edit", "&Print", "E&xit"}));

    trigger(w, "Edit");
    EXPECT_TRUE(shown(w, "Label1"));
    trigger(w, "a1");
    EXPECT_GE(services.printedPages().size(), 1);  // the screen, then the rows it does not show
    EXPECT_FALSE(shown(w, "Label5"));
    EXPECT_TRUE(shown(w, "Toolbar1"));
    trigger(w, "Return");
    EXPECT_TRUE(w->isHidden());
    trigger(w, "a4");
    EXPECT_TRUE(services.ended());
}

TEST_F(InpshoTest, InputScreenOpensItWithPreparedData) {
    oilDrawdown();
    auto* input = make<inp>("inp");
    clickListEntry(input, "List1", "Show/Edit Test Data");
    auto* w = qobject_cast<inpsho*>(screens.find("inpsho"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(grid(w, "MSFlexGrid1")->rowCount(), 32);
    EXPECT_TRUE(w->plot().usable());
}

TEST_F(InpshoTest, ScreenshotOilDrawdownWithPssLine) {
    oilDrawdown();
    inpsho* w = open();
    w->show();
    QApplication::processEvents();
    selectEntry(w, "carto", "End of Transient");
    pressAt(w, 40, record.pTest[10]);
    selectEntry(w, "carto", "Start PSS");
    pressAt(w, 48, record.pTest[12]);
    selectEntry(w, "carto", "PSS Straight Line");
    pressAt(w, 52, record.pTest[13]);
    pressAt(w, 116, record.pTest[29]);
    clickCell(w, "MSFlexGrid1", 4, 1);
    saveScreenshot(w, "inpsho_oil_drawdown");
    w->hide();
}

TEST_F(InpshoTest, ScreenshotThreePhaseBuildup) {
    threePhaseBuildup();
    inpsho* w = open();
    w->show();
    QApplication::processEvents();
    saveScreenshot(w, "inpsho_three_phase_buildup");
    w->hide();
}

// Typing right after the click: the entry box has the focus, Enter is OK and Escape Cancel, and
// the value goes to the clicked cell wherever the table's selection went since. DELETE and
// INSERT still reach the table until the user types.
TEST_F(InpshoTest, EntryFrameByKeyboard) {
    oilDrawdown();
    inpsho* w = open();
    w->show();
    QApplication::setActiveWindow(w);
    auto* text = child<QLineEdit>(w, "Text1");
    auto key = [&](int k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(text, &press);
    };

    clickCell(w, "MSFlexGrid1", 4, 1);
    EXPECT_TRUE(text->hasFocus());
    EXPECT_EQ(text->selectedText(), text->text());
    grid(w, "MSFlexGrid1")->setCurrentCell(9, 0);
    typeText(w, "Text1", "3333", true);
    EXPECT_EQ(record.pTest[3], 3333);
    EXPECT_NE(record.tTest[8], 3333);
    EXPECT_FALSE(shown(w, "Frame1"));
    EXPECT_FALSE(text->hasFocus());

    clickCell(w, "MSFlexGrid2", 2, 1);
    typeText(w, "Text1", "999");
    key(Qt::Key_Escape);
    EXPECT_FALSE(shown(w, "Frame1"));
    EXPECT_EQ(record.qOil[1], 450);

    clickCell(w, "MSFlexGrid1", 3, 0);
    typeText(w, "Text1", "77");
    key(Qt::Key_Delete);  // edits the text once typed in
    EXPECT_EQ(record.nTest, 30);
    clickCell(w, "MSFlexGrid1", 3, 0);
    key(Qt::Key_Delete);
    EXPECT_EQ(record.nTest, 29);
    EXPECT_EQ(record.tTest[2], 12);
    // The Del key of the number pad, with Num Lock off, does the same.
    clickCell(w, "MSFlexGrid1", 3, 0);
    QKeyEvent keypadDelete(QEvent::KeyPress, Qt::Key_Delete, Qt::KeypadModifier);
    QApplication::sendEvent(text, &keypadDelete);
    EXPECT_EQ(record.nTest, 28);
}

// However small the window is made, the plot keeps room for its axis texts and the results area
// for its longest line.
TEST_F(InpshoTest, WindowKeepsRoomForPlotAndResult) {
    for (bool multiphase : {false, true}) {
        SCOPED_TRACE(multiphase ? "three tables" : "two tables");
        multiphase ? threePhaseBuildup() : oilDrawdown();
        inpsho* w = open();
        w->resize(100, 100);
        QApplication::processEvents();
        auto* cart = child<PlotSurface>(w, "cart");
        auto* result = child<PlotSurface>(w, "Picture1");
        const QFontMetrics plotText(cart->font());
        // The vertical axis title steps 2 of 80 units per character, x labels sit 10 of 130 apart.
        EXPECT_GE(cart->height() * 2 / 80, plotText.ascent());
        EXPECT_GE(cart->width() * 10 / 130, plotText.horizontalAdvance(" 10000"));
        EXPECT_GT(result->width(),
                  QFontMetrics(result->font())
                      .horizontalAdvance(
                          "No drainage radius: the formation volume factor is below zero."));
        const QRect area = w->centralWidget()->rect();
        for (QWidget* part : {static_cast<QWidget*>(cart), static_cast<QWidget*>(result)}) {
            const QRect inCentral(part->mapTo(w->centralWidget(), QPoint(0, 0)), part->size());
            EXPECT_TRUE(area.contains(inCentral)) << part->objectName().toStdString();
        }
    }
}

// The printout's layout (no toolbar, a heading) and a window resize give the plot a new size; the
// picks on it must stay, on the page and on the screen.
TEST_F(InpshoTest, PicksSurvivePrintingAndResizing) {
    oilDrawdown();
    inpsho* w = open();
    w->show();
    QApplication::processEvents();
    selectEntry(w, "carto", "End of Transient");
    pressAt(w, 40, record.pTest[10]);
    selectEntry(w, "carto", "PSS Straight Line");
    pressAt(w, 60, record.pTest[15]);
    pressAt(w, 112, record.pTest[28]);
    auto* cart = child<PlotSurface>(w, "cart");
    // Pixels near the marker's green and the line's purple.
    auto count = [](const QImage& image, QColor near) {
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
    };
    const QColor green(0, 250, 0);
    const QColor purple(140, 0, 140);
    const int greenOnScreen = count(cart->image(), green);
    const int purpleOnScreen = count(cart->image(), purple);
    ASSERT_GT(greenOnScreen, 0);
    ASSERT_GT(purpleOnScreen, 0);

    trigger(w, "Print");
    ASSERT_GE(services.printedPages().size(), 1);
    EXPECT_GE(count(services.printedPages()[0], green), greenOnScreen / 2);
    EXPECT_GE(count(services.printedPages()[0], purple), purpleOnScreen / 2);
    QApplication::processEvents();
    EXPECT_GT(count(cart->image(), green), 0);

    w->resize(w->width() + 120, w->height() + 80);
    QApplication::processEvents();
    EXPECT_GT(count(cart->image(), green), 0);
    EXPECT_GT(count(cart->image(), purple), 0);
    w->hide();
}

// The oil buildup example starts at 18 seconds; its first times showed as ".01", and 15 seconds
// typed into the table as ".".
TEST_F(InpshoTest, EarlyTimesOfTheExampleBuildup) {
    auto* input = make<inp>("inp");
    fileCommand(input, "mnuOpen", exampleFile("oil_buildup.case"));
    ASSERT_GT(record.nTest, 30);
    clickListEntry(input, "List1", "Show/Edit Test Data");
    auto* w = qobject_cast<inpsho*>(screens.find("inpsho"));
    ASSERT_NE(w, nullptr);
    const QStringList times{".005", ".0067", ".0089", ".0119", ".0158", ".0211"};
    for (int i = 0; i < times.size(); ++i) {
        EXPECT_EQ(cell(w, "MSFlexGrid1", i + 2, 0), times[i]) << i;
    }
    EXPECT_EQ(cell(w, "MSFlexGrid1", 2, 1), "2877.5");  // the pressures keep their picture

    clickCell(w, "MSFlexGrid1", 2, 0);
    pressKey(w, Qt::Key_Insert);
    enter(w, "MSFlexGrid1", 2, 0, "0.00417");
    EXPECT_EQ(cell(w, "MSFlexGrid1", 2, 0), ".00417");
    enter(w, "MSFlexGrid1", 2, 1, "2823.4");
    EXPECT_EQ(cell(w, "MSFlexGrid1", 2, 0), ".00417");
    w->show();
    QApplication::processEvents();
    saveScreenshot(w, "inpsho_early_times");
    w->hide();
    EXPECT_TRUE(services.messages().isEmpty());
}

// Ctrl+V takes the time and pressure columns of a spreadsheet block in among the points by time,
// refuses a block with a bad cell whole, and Ctrl+Z takes back a delete and the paste.
TEST_F(InpshoTest, PasteAndUndoByKeyboard) {
    oilDrawdown();
    inpsho* w = open();
    auto* input = make<inp>("inp");
    const CaseRecord original = record;
    QClipboard* clipboard = QGuiApplication::clipboard();

    clipboard->setText("Time\tPressure\tTemperature\r\n0.5\t3510.25\t181.2\r\n1\t3505\t181.4\r\n");
    clickCell(w, "MSFlexGrid1", 2, 0);
    ctrl(w, Qt::Key_V);
    EXPECT_TRUE(services.messages().isEmpty());
    EXPECT_EQ(record.nTest, 32);
    EXPECT_EQ(record.tTest[1], 0.5);
    EXPECT_EQ(record.pTest[1], 3510.25);
    EXPECT_EQ(record.tTest[2], 1);
    EXPECT_EQ(record.tTest[3], 4);
    EXPECT_EQ(cell(w, "MSFlexGrid1", 2, 0), ".5");
    EXPECT_EQ(cell(w, "MSFlexGrid1", 2, 1), "3510.3");
    EXPECT_FALSE(shown(w, "Frame1"));
    EXPECT_TRUE(input->caseModified());
    const CaseRecord pasted = record;

    clipboard->setText("40\t3400\n44\tn/a\n");
    clickCell(w, "MSFlexGrid1", 5, 1);
    ctrl(w, Qt::Key_V, "Text1");  // from the entry box the cell click left untouched
    ASSERT_EQ(services.messages().size(), 1);
    EXPECT_EQ(services.messages()[0].title, "KORVANIX Input Error");
    EXPECT_EQ(services.messages()[0].text,
              "Row 2 of the pasted rows, column 2 (pressure): \"n/a\" is not a number. Nothing "
              "was pasted.");
    EXPECT_EQ(record.tTest, pasted.tTest);
    EXPECT_EQ(record.pTest, pasted.pTest);

    // A single value pastes into the entry box.
    clipboard->setText("3333\n");
    clickCell(w, "MSFlexGrid1", 5, 1);
    ctrl(w, Qt::Key_V, "Text1");
    EXPECT_EQ(child<QLineEdit>(w, "Text1")->text(), "3333");
    click(w, "Command2");

    clickCell(w, "MSFlexGrid1", 6, 0);
    pressKey(w, Qt::Key_Delete);
    ASSERT_EQ(record.nTest, 31);
    ctrl(w, Qt::Key_Z);
    EXPECT_EQ(record.nTest, 32);
    EXPECT_EQ(record.tTest, pasted.tTest);
    EXPECT_EQ(grid(w, "MSFlexGrid1")->rowCount(), 34);
    EXPECT_EQ(cell(w, "MSFlexGrid1", 6, 0), "12.");
    ctrl(w, Qt::Key_Z);
    EXPECT_EQ(record.tTest, original.tTest);
    EXPECT_EQ(record.pTest, original.pTest);
    EXPECT_EQ(cell(w, "MSFlexGrid1", 2, 0), "4.");
    EXPECT_EQ(services.messages().size(), 1);
}

namespace {

using Points = std::vector<std::pair<double, double>>;

// Times 1, 2, 4, 8, 16 h after the first `count - 5` points, which sit before them.
Points fivePoints(int count = 5) {
    Points points;
    for (int i = 0; i < count - 5; ++i) {
        points.emplace_back(0.001 * (i + 1), 3100 - 0.1 * i);
    }
    for (const double t : {1.0, 2.0, 4.0, 8.0, 16.0}) {
        points.emplace_back(t, 3000 - t);
    }
    return points;
}

Points pointsOf(const CaseRecord& r) {
    Points points;
    for (int i = 1; i <= r.nTest; ++i) {
        points.emplace_back(r.tTest[i], r.pTest[i]);
    }
    return points;
}

}  // namespace

// Pasted rows go in by time and replace nothing unless the user agrees, or selected the rows to
// replace; the limit and the order of times hold, and a refusal or a No leaves the table alone.
TEST_F(InpshoTest, PasteMergesByTimeOrReplacesTheSelectedRows) {
    struct Case {
        const char* what;
        int points;           // in the table before the paste
        CellRange selection;  // table rows and columns; a lone cell as one row and column
        const char* clip;
        const char* answer;    // to the question about equal times
        const char* question;  // the question asked, or nullptr
        const char* message;   // the refusal, or nullptr
        Points after;          // when pasted
    };
    const CellRange none{0, 0, -1, -1};
    const Case cases[] = {
        {"in the middle, from a clicked cell",
         5,
         {3, 0, 3, 0},
         "3\t2985\n5\t2975\n",
         "",
         nullptr,
         nullptr,
         {{1, 2999}, {2, 2998}, {3, 2985}, {4, 2996}, {5, 2975}, {8, 2992}, {16, 2984}}},
        {"at the start, nothing selected",
         5,
         none,
         "Time\tPressure\n0.25\t3005\n0.5\t3002\n",
         "",
         nullptr,
         nullptr,
         {{0.25, 3005}, {0.5, 3002}, {1, 2999}, {2, 2998}, {4, 2996}, {8, 2992}, {16, 2984}}},
        {"at the end, in the order of time whatever the order pasted",
         5,
         {6, 1, 6, 1},
         "32\t2900\n20\t2940\n",
         "",
         nullptr,
         nullptr,
         {{1, 2999}, {2, 2998}, {4, 2996}, {8, 2992}, {16, 2984}, {20, 2940}, {32, 2900}}},
        {"equal times, replaced",
         5,
         none,
         "2\t2991\n6\t2975\n4\t2981\n",
         "Replace",
         "Replace 2 points at equal times?",
         nullptr,
         {{1, 2999}, {2, 2991}, {4, 2981}, {6, 2975}, {8, 2992}, {16, 2984}}},
        {"an equal time, declined", 5, none, "8\t2955\n10\t2950\n", "Cancel",
         "Replace 1 point at an equal time?", nullptr, fivePoints()},
        {"two pasted rows at one time", 5, none, "3\t2985\n1.5\t2990\n3\t2984\n", "", nullptr,
         "Rows 1 and 3 of the pasted rows have the same time, 3 h. Nothing was pasted.",
         fivePoints()},
        {"the last point that fits", 499, none, "20\t2940\n", "", nullptr, nullptr,
         [] {
             Points p = fivePoints(499);
             p.emplace_back(20, 2940);
             return p;
         }()},
        {"past the limit", 498, none, "3\t2985\n5\t2975\n20\t2940\n", "", nullptr,
         "Maximum of  500 Test Points Allowed. The table holds 498 points: 2 of the 3 pasted "
         "rows fit. Nothing was pasted.",
         fivePoints(498)},
        {"past the limit with an equal time", 499, none, "3\t2985\n4\t2975\n20\t2940\n", "",
         nullptr,
         "Maximum of  500 Test Points Allowed. The table holds 499 points: 1 more fits, and 2 "
         "of the 3 pasted rows would be new points. Nothing was pasted.",
         fivePoints(499)},
        {"a full table, equal times only", 500, none, "4\t2975\n", "Replace",
         "Replace 1 point at an equal time?", nullptr,
         [] {
             Points p = fivePoints(500);
             p[497].second = 2975;
             return p;
         }()},
        {"selected rows replaced by as many",
         5,
         {3, 0, 4, 0},
         "2.5\t2985\n5\t2975\n",
         "",
         nullptr,
         nullptr,
         {{1, 2999}, {2.5, 2985}, {5, 2975}, {8, 2992}, {16, 2984}}},
        {"one whole row selected",
         5,
         {6, 0, 6, 1},
         "12\t2988\n",
         "",
         nullptr,
         nullptr,
         {{1, 2999}, {2, 2998}, {4, 2996}, {8, 2992}, {12, 2988}}},
        {"selected rows: the last pasted time not before the point below",
         5,
         {3, 0, 4, 1},
         "2.5\t2985\n9\t2975\n",
         "",
         nullptr,
         "Row 2 of the pasted rows: time 9 h is not before 8 h, the time of the point below it. "
         "Times must increase down the table. Nothing was pasted.",
         fivePoints()},
        {"selected rows: the first pasted time not after the point above",
         5,
         {3, 0, 4, 1},
         "Time\tPressure\n1\t2985\n3\t2975\n",
         "",
         nullptr,
         "Row 2 of the pasted rows: time 1 h is not after 1 h, the time of the point above it. "
         "Times must increase down the table. Nothing was pasted.",
         fivePoints()},
        {"selected rows: pasted times out of order",
         5,
         {2, 0, 4, 0},
         "0.5\t2985\n3\t2975\n2.5\t2970\n",
         "",
         nullptr,
         "Row 3 of the pasted rows: time 2.5 h is not after 3 h, the time of row 2 above it. "
         "Times must increase down the table. Nothing was pasted.",
         fivePoints()},
        {"selected rows of another count",
         5,
         {2, 0, 4, 1},
         "0.5\t2985\n3\t2975\n",
         "",
         nullptr,
         "3 rows are selected and the clipboard holds 2 rows. To replace rows, select as many "
         "as you paste; to add the rows by time, click a single cell. Nothing was pasted.",
         fivePoints()},
    };
    inpsho* w = open();
    QTableWidget* tests = grid(w, "MSFlexGrid1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Points before = fivePoints(c.points);
        record.nTest = static_cast<std::int16_t>(before.size());
        for (std::size_t i = 0; i < before.size(); ++i) {
            record.tTest[i + 1] = before[i].first;
            record.pTest[i + 1] = before[i].second;
        }
        forgetResultsOfOldData(record, false);  // another table: no steps of the last one
        w->activate();
        services.clearMessages();
        tests->clearSelection();
        const auto questions = services.questions().size();
        if (c.selection.top == c.selection.bottom && c.selection.left == c.selection.right) {
            clickCell(w, "MSFlexGrid1", c.selection.top, c.selection.left);
        } else if (c.selection.bottom >= c.selection.top) {
            tests->setRangeSelected(
                {c.selection.top, c.selection.left, c.selection.bottom, c.selection.right}, true);
        }
        if (*c.answer != '\0') {
            services.queueAnswer(c.answer);
        }
        QGuiApplication::clipboard()->setText(QString::fromLatin1(c.clip));
        ctrl(w, Qt::Key_V);

        if (c.question != nullptr) {
            ASSERT_EQ(services.questions().size(), questions + 1);
            EXPECT_EQ(services.questions().back().text, c.question);
            EXPECT_EQ(services.questions().back().buttons, (QStringList{"Replace", "Cancel"}));
        } else {
            EXPECT_EQ(services.questions().size(), questions);
        }
        if (c.message != nullptr) {
            ASSERT_EQ(services.messages().size(), 1);
            EXPECT_EQ(services.messages()[0].text, c.message);
        } else {
            EXPECT_TRUE(services.messages().isEmpty());
        }
        EXPECT_EQ(pointsOf(record), c.after);
        EXPECT_EQ(tests->rowCount(), static_cast<int>(c.after.size()) + kHeaderRows);
        const bool pasted = c.after != before;
        EXPECT_EQ(child<QAction>(w, "MSFlexGrid1Undo")->isEnabled(), pasted);
        if (pasted) {
            // Every paste is one step.
            ctrl(w, Qt::Key_Z);
            EXPECT_EQ(pointsOf(record), before);
            ctrl(w, Qt::Key_Y);
            EXPECT_EQ(pointsOf(record), c.after);
        }
    }
}

// After a paste the table shows where the rows went in.
TEST_F(InpshoTest, PasteScrollsToThePastedRows) {
    oilDrawdown();
    record.nTest = 0;
    inpsho* w = open();
    w->show();
    QTableWidget* tests = grid(w, "MSFlexGrid1");
    std::string rows;
    for (int i = 1; i <= 200; ++i) {
        rows += std::to_string(i) + "\t" + std::to_string(3000 - i) + "\n";
    }
    struct Case {
        std::string clip;
        double time;  // of the top pasted row
        int row;      // where it goes
    };
    for (const Case& c :
         {Case{rows, 1, 2}, Case{"150.5\t2850\n", 150.5, 152}, Case{"0.5\t3001\n", 0.5, 2}}) {
        SCOPED_TRACE(c.row);
        QGuiApplication::clipboard()->setText(QString::fromStdString(c.clip));
        ctrl(w, Qt::Key_V);
        QApplication::processEvents();
        EXPECT_EQ(record.tTest[c.row - 1], c.time);
        EXPECT_TRUE(
            tests->viewport()->rect().contains(tests->visualItemRect(tests->item(c.row, 0))));
    }
    w->hide();
}

// Ctrl+Y and Ctrl+Shift+Z make again what Ctrl+Z took back, from the table or the untouched
// entry box; a new change forgets it, and so does new data from elsewhere.
TEST_F(InpshoTest, RedoMakesAgainWhatUndoTookBack) {
    oilDrawdown();
    record.nTest = 5;
    inpsho* w = open();
    QAction* undo = child<QAction>(w, "MSFlexGrid1Undo");
    QAction* redo = child<QAction>(w, "MSFlexGrid1Redo");
    EXPECT_TRUE(redo->text().startsWith("Redo\t"));
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    std::vector<Points> states{pointsOf(record)};

    clickCell(w, "MSFlexGrid1", 3, 0);
    pressKey(w, Qt::Key_Delete);
    states.push_back(pointsOf(record));
    enter(w, "MSFlexGrid1", 2, 1, "3333");
    states.push_back(pointsOf(record));
    QGuiApplication::clipboard()->setText("6\t3300\n");
    ctrl(w, Qt::Key_V);
    states.push_back(pointsOf(record));
    ASSERT_EQ(states.back().size(), 5u);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());

    ctrl(w, Qt::Key_Z);
    ctrl(w, Qt::Key_Z);
    undo->trigger();
    EXPECT_EQ(pointsOf(record), states[0]);
    EXPECT_EQ(cell(w, "MSFlexGrid1", 3, 0), "8.");
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(redo->isEnabled());

    ctrl(w, Qt::Key_Y);
    EXPECT_EQ(pointsOf(record), states[1]);
    pressKey(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(pointsOf(record), states[2]);
    EXPECT_EQ(cell(w, "MSFlexGrid1", 2, 1), "3333.");
    clickCell(w, "MSFlexGrid1", 4, 0);
    ctrl(w, Qt::Key_Y, "Text1");  // the entry box the click left untouched
    EXPECT_EQ(pointsOf(record), states[3]);
    EXPECT_FALSE(shown(w, "Frame1"));
    EXPECT_FALSE(redo->isEnabled());
    ctrl(w, Qt::Key_Y);
    EXPECT_EQ(pointsOf(record), states[3]);

    // A new change after an undo forgets what was undone.
    ctrl(w, Qt::Key_Z);
    ASSERT_TRUE(redo->isEnabled());
    clickCell(w, "MSFlexGrid1", 2, 0);
    pressKey(w, Qt::Key_Delete);
    const Points afterDelete = pointsOf(record);
    EXPECT_FALSE(redo->isEnabled());
    redo->trigger();
    ctrl(w, Qt::Key_Y);
    EXPECT_EQ(pointsOf(record), afterDelete);
    ctrl(w, Qt::Key_Z);
    EXPECT_EQ(pointsOf(record), states[2]);

    // New data from elsewhere (Open, import) drop both histories.
    ASSERT_TRUE(redo->isEnabled());
    record.tTest[1] = 0.5;
    forgetResultsOfOldData(record, false);
    w->activate();
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    const Points opened = pointsOf(record);
    ctrl(w, Qt::Key_Y);
    ctrl(w, Qt::Key_Z);
    EXPECT_EQ(pointsOf(record), opened);
    EXPECT_TRUE(services.messages().isEmpty());
}

TEST_F(InpshoTest, CopyTakesTheSelectedCellsAtFullPrecision) {
    oilDrawdown();
    inpsho* w = open();
    QTableWidget* tests = grid(w, "MSFlexGrid1");
    tests->setRangeSelected(QTableWidgetSelectionRange(1, 0, 3, 1), true);  // a header row too
    ctrl(w, Qt::Key_C);
    const auto rows = parsePastedRows(QGuiApplication::clipboard()->text().toStdString());
    ASSERT_TRUE(rows) << rows.error();
    EXPECT_EQ(rows.value().t, (std::vector<double>{4, 8}));
    EXPECT_EQ(rows.value().p, (std::vector<double>{record.pTest[1], record.pTest[2]}));

    // The right-click menu of a rate table copies too.
    grid(w, "MSFlexGrid2")->setRangeSelected(QTableWidgetSelectionRange(2, 0, 2, 1), true);
    child<QAction>(w, "MSFlexGrid2Copy")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "120\t450\n");
}

namespace {

// A table longer than the screen shows prints every row: the screen's page, then pages of rows.
TEST_F(InpshoTest, PrintOfALongTablePrintsEveryRow) {
    oilDrawdown();
    record.nTest = 120;
    for (int i = 1; i <= record.nTest; ++i) {
        record.tTest[i] = 0.1 * i;
        record.pTest[i] = 3000 - i;
    }
    inpsho* w = open();
    w->resize(900, 600);
    QApplication::processEvents();
    trigger(w, "Print");
    ASSERT_GE(services.printedPages().size(), 3);
    for (qsizetype i = 1; i < services.printedPages().size(); ++i) {
        EXPECT_EQ(services.printedPages()[i].size(), QSize(1240, 1754));
    }
    QDir().mkpath(QStringLiteral("shots"));
    services.printedPages()[1].save(QStringLiteral("shots/inpsho_table_page.png"));
    // Twice the rows, about twice the pages of rows.
    const qsizetype pagesFor120 = services.printedPages().size() - 1;
    record.nTest = 240;
    for (int i = 121; i <= record.nTest; ++i) {
        record.tTest[i] = 0.1 * i;
        record.pTest[i] = 3000 - i;
    }
    screens.open("inpsho");
    QApplication::processEvents();
    const qsizetype before = services.printedPages().size();
    trigger(w, "Print");
    const qsizetype pagesFor240 = services.printedPages().size() - before - 1;
    EXPECT_GE(pagesFor240, 2 * pagesFor120 - 1);
}

}  // namespace
