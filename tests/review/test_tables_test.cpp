#include "review/test_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case/case_record.h"
#include "kernels/pseudopressure.h"

namespace {

using Row = std::vector<std::string>;

CaseRecord pointsCase(const std::vector<std::pair<double, double>>& points, int fluidCode = 1) {
    CaseRecord r;
    r.fluidCode = static_cast<FluidCode>(fluidCode);
    r.nTest = static_cast<std::int16_t>(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        r.tTest[i + 1] = points[i].first;
        r.pTest[i + 1] = points[i].second;
    }
    return r;
}

CaseRecord ratesCase(int fluidCode) {
    CaseRecord r;
    r.fluidCode = static_cast<FluidCode>(fluidCode);
    r.nRate = 2;
    r.tRate[1] = 24;
    r.tRate[2] = 0.125;
    r.qOil[1] = 350;
    r.qOil[2] = 0.25;
    r.qGas[1] = 1200.04;
    r.qWater[1] = 15.06;
    return r;
}

// Pressure is 3100 - 100 * time at each point, so a test can tell from the time alone which
// pressure must have moved with it.
std::vector<std::pair<double, double>> threePoints() {
    return {{1, 3000}, {2, 2900}, {3, 2800}};
}

TEST(ReviewTables, TestPointTableByFluid) {
    // Times show at most two decimals and pressures one: 12.345678 becomes 12.35, 2987.25 goes up
    // to 2987.3 and 3000.06 to 3000.1. Trailing zeros and a leading zero are dropped while the
    // decimal point stays, as in "100." and ".5".
    CaseRecord oil = pointsCase({{0.5, 2500}, {12.345678, 2987.25}, {100, 3000.06}});
    EXPECT_EQ(testPointGrid(oil).columns, 2);
    EXPECT_EQ(testPointGrid(oil).cells, (std::vector<Row>{{"Time", "Pressure"},
                                                          {" hrs.", "  psi"},
                                                          {".5", "2500."},
                                                          {"12.35", "2987.3"},
                                                          {"100.", "3000.1"}}));

    // Fluid code 0 brings the third column. Its value is put into mpTest by hand, so this checks
    // the layout and the rounding of 310.256 to 310.26 without running the transform.
    CaseRecord gas = pointsCase({{1, 2000}}, 0);
    gas.mpTest[1] = 310.256;
    const GridContent g = testPointGrid(gas);
    EXPECT_EQ(g.columns, 3);
    EXPECT_EQ(g.cells, (std::vector<Row>{{"Time", "Pressure", "m(p)*1E6"},
                                         {" hrs.", "  psi", "psi*psi/cp"},
                                         {"1.", "2000.", "310.26"}}));

    // An empty table still has both header rows.
    EXPECT_EQ(testPointGrid(CaseRecord{}).rowCount(), 2);
    EXPECT_EQ(rateGrid(CaseRecord{}).rowCount(), 2);
}

TEST(ReviewTables, RateTablesByFluidCode) {
    // The last three rows are compared only where third is true; for the other codes they stay
    // empty because the gas and water grid is not shown.
    struct Case {
        int fluidCode;
        Row rateHeader, rateUnit;
        bool third;
        Row thirdHeader, thirdUnit, thirdFirstRow;
    };
    // Codes 0 to 3 have one rate column and no third table. Code 4 fills just the gas column, 5
    // just the water column, 6 and 7 both. A missing phase leaves its column blank instead of
    // closing the gap, so column 0 stays gas and column 1 stays water, and a clicked column means
    // the same for each of these codes.
    const Case cases[] = {
        {1, {"Time", "Rate"}, {" hrs.", "STB/day"}, false, {}, {}, {}},
        {0, {"Time", "Rate"}, {" hrs.", "MCF/day"}, false, {}, {}, {}},
        {2, {"Time", "Rate"}, {" hrs.", "MCF/day"}, false, {}, {}, {}},
        {3, {"Time", "Rate"}, {" hrs.", "STB/day"}, false, {}, {}, {}},
        {4,
         {"Time", "Oil Rate"},
         {" hrs.", "STB/day"},
         true,
         {" Gas Rate", ""},
         {"MCF/day", ""},
         {"1200.", ""}},
        {5,
         {"Time", "Oil Rate"},
         {" hrs.", "STB/day"},
         true,
         {"", "Wtr Rate"},
         {"", "STB/day"},
         {"", "15.1"}},
        {6,
         {"Time", "Oil Rate"},
         {" hrs.", "STB/day"},
         true,
         {" Gas Rate", "Wtr Rate"},
         {"MCF/day", "STB/day"},
         {"1200.", "15.1"}},
        {7,
         {"Time", "Oil Rate"},
         {" hrs.", "STB/day"},
         true,
         {" Gas Rate", "Wtr Rate"},
         {"MCF/day", "STB/day"},
         {"1200.", "15.1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fluidCode);
        const CaseRecord r = ratesCase(c.fluidCode);
        const GridContent rates = rateGrid(r);
        // Two header rows and two rates. This has to stop the test on failure, since the next
        // lines index the cells directly.
        ASSERT_EQ(rates.rowCount(), 4);
        EXPECT_EQ(rates.cells[0], c.rateHeader);
        EXPECT_EQ(rates.cells[1], c.rateUnit);
        EXPECT_EQ(rates.cells[2], (Row{"24.", "350."}));
        // A time below one hour keeps three significant digits, so 0.125 is not cut to two
        // decimals, while the rate 0.25 is rounded to one.
        EXPECT_EQ(rates.cells[3], (Row{".125", ".3"}));
        EXPECT_EQ(gasWaterGridShown(r), c.third);
        if (c.third) {
            const GridContent third = gasWaterGrid(r);
            ASSERT_EQ(third.rowCount(), 4);
            EXPECT_EQ(third.cells[0], c.thirdHeader);
            EXPECT_EQ(third.cells[1], c.thirdUnit);
            EXPECT_EQ(third.cells[2], c.thirdFirstRow);
        }
    }
}

// The time column takes 0.4 of the table width and the pressure column 0.5, rounded to the nearest
// whole number: 251 gives 100.4, so 100, and 125.5, so 126.
TEST(ReviewTables, TestColumnWidthsFollowTheTableWidth) {
    EXPECT_EQ(testPointColumnWidths(2000).time, 800);
    EXPECT_EQ(testPointColumnWidths(2000).pressure, 1000);
    EXPECT_EQ(testPointColumnWidths(251).time, 100);      // 100.4
    EXPECT_EQ(testPointColumnWidths(251).pressure, 126);  // 125.5 rounds up
}

// GoogleTest builds a new fixture for each test, so a test starts with three points, nothing
// selected and nothing to undo. Tests that loop over cases have to reset both members themselves.
struct EditFixture : ::testing::Test {
    CaseRecord r = pointsCase(threePoints());
    TestDataEditor editor;

    // Runs one complete entry. The click has to come first because it chooses the cell that accept
    // writes to, and the text has to be set after the click and before the OK. Row and column are
    // grid positions, so row 3 means element 2.
    TestDataEditor::Accepted enter(ReviewTable table, int row, int col, const std::string& text) {
        editor.click(r, table, row, col);
        editor.setText(text);
        return editor.accept(r);
    }
};

TEST_F(EditFixture, OkWritesTheEditPictureAndTheElement) {
    r.nRate = 1;
    r.fluidCode = FluidCode::OilGasWater;
    r.shutIn = 1;

    auto a = enter(ReviewTable::TestPoints, 3, 1, "2950.26 psia");
    EXPECT_EQ(r.pTest[2], 2950.26);  // letters after the number are ignored
    EXPECT_EQ(a.text, "2950.3");
    EXPECT_TRUE(a.redraw);
    EXPECT_FALSE(editor.frameShown());

    a = enter(ReviewTable::TestPoints, 2, 0, "abc");
    EXPECT_EQ(r.tTest[1], 0);  // no leading number reads as 0
    EXPECT_EQ(a.text, ".");    // every digit of the picture is optional

    a = enter(ReviewTable::Rates, 2, 0, "12.345");
    EXPECT_EQ(r.tRate[1], 12.345);
    EXPECT_EQ(a.text, "12.3");
    a = enter(ReviewTable::Rates, 2, 1, "412.25");
    EXPECT_EQ(a.text, "412.3");
    EXPECT_EQ(r.qLast, 412.25);  // the analysis rate follows the table
    EXPECT_EQ(r.tp, 12.345);     // and so does the buildup's producing time
    a = enter(ReviewTable::GasWater, 2, 0, "900.04");
    EXPECT_EQ(r.qGas[1], 900.04);
    EXPECT_EQ(a.text, "900.");
    a = enter(ReviewTable::GasWater, 2, 1, "7.5");
    EXPECT_EQ(r.qWater[1], 7.5);
    EXPECT_EQ(a.table, ReviewTable::GasWater);
    EXPECT_EQ(a.row, 2);
    EXPECT_EQ(a.col, 1);
}

TEST_F(EditFixture, ClickOpensTheFrameOnlyOnEditableDataCells) {
    struct Case {
        const char* what;
        int fluidCode;
        ReviewTable table;
        int row, col;
        bool selects, frame;
    };
    const Case cases[] = {
        {"test value", 1, ReviewTable::TestPoints, 4, 1, true, true},
        {"header row", 1, ReviewTable::TestPoints, 1, 0, false, false},
        {"past the data", 1, ReviewTable::TestPoints, 5, 0, false, false},
        {"m(p) of a pseudopressure case", 0, ReviewTable::TestPoints, 2, 2, true, false},
        {"water column of oil and gas", 4, ReviewTable::GasWater, 2, 1, true, false},
        {"gas column of oil and water", 5, ReviewTable::GasWater, 2, 0, true, false},
        {"third table of a single phase", 1, ReviewTable::GasWater, 2, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        r.fluidCode = static_cast<FluidCode>(c.fluidCode);
        r.nRate = 1;
        editor = TestDataEditor{};
        editor.click(r, c.table, c.row, c.col);
        EXPECT_EQ(editor.activeTable() == c.table, c.selects);
        EXPECT_EQ(editor.keysHintShown(), c.selects);
        EXPECT_EQ(editor.frameShown(), c.frame);
        // An OK on a cell that cannot be edited changes nothing.
        const CaseRecord before = r;
        editor.setText("99");
        if (!c.frame) {
            editor.accept(r);
            EXPECT_EQ(r.pTest, before.pTest);
            EXPECT_EQ(r.qGas, before.qGas);
            EXPECT_EQ(r.qWater, before.qWater);
        }
    }
}

// The key removes element row - 1 and moves the later ones down by one index. Deleting row 2 from
// times 1, 2, 3 leaves 2, 3 in elements 1 and 2, and the grid shrinks to two headers and two
// points.
TEST_F(EditFixture, DeleteRemovesThePointOfTheClickedRow) {
    struct Case {
        const char* what;
        int row;
        std::vector<double> times;
    };
    const Case cases[] = {
        {"first data row moves every later point up", 2, {2, 3}},
        {"middle row", 3, {1, 3}},
        {"last row", 4, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        r = pointsCase(threePoints());
        editor = TestDataEditor{};
        editor.click(r, ReviewTable::TestPoints, c.row, 0);
        const auto k = editor.key(r, kDeleteKey);
        EXPECT_TRUE(k.changed);
        EXPECT_TRUE(k.redraw);
        EXPECT_FALSE(editor.frameShown());
        ASSERT_EQ(r.nTest, 2);
        EXPECT_EQ(r.tTest[1], c.times[0]);
        EXPECT_EQ(r.tTest[2], c.times[1]);
        // Shows that the pressures moved together with the times: after row 2 is deleted the first
        // time is 2, so its pressure must be 3100 - 200 = 2900.
        EXPECT_EQ(r.pTest[1], 3100 - 100 * c.times[0]);
        EXPECT_EQ(testPointGrid(r).rowCount(), 4);
    }
}

TEST_F(EditFixture, DeletingEveryPointLeavesAnEmptyTable) {
    editor.click(r, ReviewTable::TestPoints, 2, 0);
    // One click serves three deletions. The selection stays on row 2 while the remaining points
    // move up under it, so the count goes 3, 2, 1, 0.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(editor.key(r, kDeleteKey).changed);
    }
    EXPECT_EQ(r.nTest, 0);
    EXPECT_EQ(testPointGrid(r).rowCount(), 2);
    // Row 2 no longer holds a point.
    EXPECT_FALSE(editor.key(r, kDeleteKey).changed);
    EXPECT_EQ(r.nTest, 0);
}

// Follows insertState through a whole insertion: 1 after the key, 2 after the first OK and 0 after
// the second. The record changes at once, with a row of zeros at the clicked position, but the
// table is not to be redrawn until the row has both its values.
TEST_F(EditFixture, InsertOnRowTwoThenTwoOks) {
    editor.click(r, ReviewTable::TestPoints, 2, 1);
    const auto k = editor.key(r, kInsertKey);
    EXPECT_TRUE(k.changed);
    EXPECT_FALSE(k.redraw);
    EXPECT_EQ(editor.insertState(), 1);
    ASSERT_EQ(r.nTest, 4);
    EXPECT_EQ(r.tTest[1], 0);
    EXPECT_EQ(r.pTest[1], 0);
    EXPECT_EQ(r.tTest[2], 1);  // the clicked row moved down
    // The last of the three points has moved from element 3 to element 4, so the shift runs
    // through to the end of the data.
    EXPECT_EQ(r.pTest[4], 2800);

    auto a = enter(ReviewTable::TestPoints, 2, 0, "0.5");
    EXPECT_FALSE(a.redraw);  // the pressure is still zero
    EXPECT_EQ(a.text, ".5");
    EXPECT_EQ(editor.insertState(), 2);
    EXPECT_TRUE(editor.promptShown());
    EXPECT_TRUE(editor.frameShown());

    // This click must not restart the sequence: it moves the entry to the pressure cell while
    // insertState is 2.
    editor.click(r, ReviewTable::TestPoints, 2, 1);
    EXPECT_FALSE(editor.keysHintShown());  // not while the second value is pending
    editor.setText("3050");
    a = editor.accept(r);
    // The second OK completes the row, so now the redraw is asked for and the frame and the prompt
    // go away together.
    EXPECT_TRUE(a.redraw);
    EXPECT_EQ(editor.insertState(), 0);
    EXPECT_FALSE(editor.frameShown());
    EXPECT_FALSE(editor.promptShown());
    EXPECT_EQ(r.tTest[1], 0.5);
    EXPECT_EQ(r.pTest[1], 3050);
}

// The insertion puts zeros into element 2, but the OK goes to element 1, which already has its
// pressure of 3000. The redraw therefore depends on the row written to, whereas insertState
// advances to 2 whichever row that is.
TEST_F(EditFixture, FirstOkAfterInsertRedrawsOnlyAFullRow) {
    editor.click(r, ReviewTable::TestPoints, 3, 0);
    editor.key(r, kInsertKey);
    // The first OK goes to a row whose time and pressure are both set.
    const auto a = enter(ReviewTable::TestPoints, 2, 0, "0.75");
    EXPECT_TRUE(a.redraw);
    EXPECT_EQ(editor.insertState(), 2);
}

// Cancel closes the frame and the keys hint but leaves insertState at 1, so the next OK still
// counts as the first of the two.
TEST_F(EditFixture, CancelKeepsTheInsertSequence) {
    editor.click(r, ReviewTable::TestPoints, 2, 0);
    editor.key(r, kInsertKey);
    editor.click(r, ReviewTable::TestPoints, 2, 0);
    editor.cancel();
    EXPECT_FALSE(editor.frameShown());
    EXPECT_FALSE(editor.keysHintShown());
    EXPECT_EQ(editor.insertState(), 1);
}

TEST_F(EditFixture, KeysNeedARowOfTheTestTable) {
    const CaseRecord before = r;
    for (const int code : {kDeleteKey, kInsertKey}) {
        editor = TestDataEditor{};
        EXPECT_FALSE(editor.key(r, code).changed) << "before any click";
        // Gives the rate table a data row, so the click is a real selection and the key is refused
        // because of the table, not because the row is empty.
        r.nRate = 1;
        editor.click(r, ReviewTable::Rates, 2, 0);
        EXPECT_FALSE(editor.key(r, code).changed) << "after a click on the rate table";
        EXPECT_EQ(r.nTest, before.nTest);
        EXPECT_EQ(r.tTest, before.tTest);
        EXPECT_EQ(editor.insertState(), 0);
    }
}

TEST_F(EditFixture, InsertIsRefusedAtTheLimit) {
    // Raising the count alone is enough, since the refusal depends on nTest and not on what the
    // elements hold.
    r.nTest = kMaxTestPoints;
    editor.click(r, ReviewTable::TestPoints, 2, 0);
    const auto k = editor.key(r, kInsertKey);
    EXPECT_FALSE(k.changed);
    EXPECT_EQ(k.refusal, kMaxTestPointsMessage);
    EXPECT_EQ(r.nTest, kMaxTestPoints);
    EXPECT_EQ(editor.insertState(), 0);
}

// m(p) follows the pressures through edits, deletions and insertions.
TEST_F(EditFixture, PseudopressureColumnStaysWithItsPoints) {
    // The transform works from gravity, temperature and initial pressure, so these have to be set
    // before it runs. Fluid code 0 makes this a case with an m(p) column.
    r = pointsCase(threePoints(), 0);
    r.gasGravity = 0.7;
    r.Tres = 180;
    r.pInit = 3100;
    pseudopressureTransform(r);
    const TestArray before = r.mpTest;

    editor.click(r, ReviewTable::TestPoints, 2, 0);
    editor.key(r, kDeleteKey);
    // Deleting element 1 moves m(p) up in step with time and pressure. Element 0 belongs to pInit
    // and not to a test point, so the shift must start after it.
    EXPECT_EQ(r.mpTest[1], before[2]);
    EXPECT_EQ(r.mpTest[2], before[3]);
    EXPECT_EQ(r.mpTest[0], before[0]);  // m(pInit) stays

    editor.click(r, ReviewTable::TestPoints, 3, 0);
    editor.key(r, kInsertKey);
    // Row 3 is element 2. The insertion pushes the old third value back to element 3 and leaves 0
    // in the gap until a pressure is entered there.
    EXPECT_EQ(r.mpTest[1], before[2]);
    EXPECT_EQ(r.mpTest[2], 0);
    EXPECT_EQ(r.mpTest[3], before[3]);

    // A new pressure gets its m(p) with the same OK. The expected value comes from running the
    // full transform on a copy, so the value of a single point must agree with that of a whole
    // run.
    enter(ReviewTable::TestPoints, 2, 1, "1000");
    CaseRecord fresh = r;
    pseudopressureTransform(fresh);
    EXPECT_EQ(r.mpTest[1], fresh.mpTest[1]);
}

// Buildup times start at seconds; the two decimals of the time picture showed 0.00417 h as "."
// and everything from 0.005 to 0.0119 h as ".01".
TEST(ReviewTables, EarlyTimesKeepThreeSignificantDigits) {
    // Below one hour a time keeps three significant digits, from one hour on two decimals. So
    // 0.123456 gives ".123" and 1.2345 gives "1.23", while 0.9996 rounds up to "1.". The smallest
    // time, 4.2e-7, changes to exponent form so that it does not shrink to a lone point.
    const CaseRecord r = pointsCase({{0.00417, 2817.7},
                                     {0.005, 2818.04},
                                     {0.0119, 2830},
                                     {0.0125, 2841},
                                     {0.05, 2900},
                                     {0.123456, 2950},
                                     {0.9996, 2990},
                                     {1.2345, 3000},
                                     {12.345678, 3010},
                                     {4.2e-7, 0.5}});
    const GridContent g = testPointGrid(r);
    const std::vector<Row> want{{".00417", "2817.7"}, {".005", "2818."}, {".0119", "2830."},
                                {".0125", "2841."},   {".05", "2900."},  {".123", "2950."},
                                {"1.", "2990."},      {"1.23", "3000."}, {"12.35", "3010."},
                                {"4.2E-07", ".5"}};
    EXPECT_EQ(std::vector<Row>(g.cells.begin() + kHeaderRows, g.cells.end()), want);

    struct Case {
        double t;
        const char* picture;
        const char* text;
    };
    // The picture sets the decimals for zero and for times from one hour on: 2.25 in "####.#"
    // gives "2.3". Between these it gives way to the three digits, so 0.0042 stays whole even with
    // a one-decimal picture. A negative time is treated by its size and keeps its sign.
    const Case cases[] = {
        {0, "###.##", "."},               // an inserted row's empty time
        {-0.00417, "###.##", "-.00417"},  // a mistyped sign stays visible
        {1e-6, "###.##", ".000001"},
        {0.0042, "####.#", ".0042"},  // the rate table's edit picture has one decimal
        {0.5, "####.#", ".5"},
        {2.25, "####.#", "2.3"},  // from 1 h on the picture is enough
    };
    for (const Case& c : cases) {
        EXPECT_EQ(timeCellText(c.t, c.picture), c.text) << c.t << " in " << c.picture;
    }

    // The entry frame's OK writes the same text into the cell.
    CaseRecord edited = pointsCase(threePoints());
    TestDataEditor editor;
    editor.click(edited, ReviewTable::TestPoints, 2, 0);
    editor.setText("0.00417");
    EXPECT_EQ(editor.accept(edited).text, ".00417");
}

TEST(ReviewTables, PastedRows) {
    struct Case {
        const char* what;
        const char* text;
        std::vector<double> t, p;
        const char* error;  // the refusal, or nullptr
    };
    // Parsing is all or nothing: one bad row refuses the whole text, and the message gives row and
    // column counted from 1, heading line included. Where a tab is present an empty cell keeps its
    // place, so "1\t\t5" lacks its pressure and does not take the 5 for it. Zero and negative
    // values are refused as well as text that is no number.
    const Case cases[] = {
        {"three spreadsheet columns: time and pressure taken, the third ignored",
         "0.1\t3000.5\t12\r\n.2\t2990\tx\r\n",
         {0.1, 0.2},
         {3000.5, 2990},
         nullptr},
        {"column headings skipped", "Time\tPressure\n1\t3000\n", {1}, {3000}, nullptr},
        {"blanks separate without a tab", "1 3000\n 2   2990 \n", {1, 2}, {3000, 2990}, nullptr},
        {"empty lines skipped", "1\t3000\n\t\n\n2\t2990", {1, 2}, {3000, 2990}, nullptr},
        {"bad cell, counted with the headings",
         "Time\tPressure\n1\t3000\n2\t29x0\n",
         {},
         {},
         "Row 3 of the pasted rows, column 2 (pressure): \"29x0\" is not a number. Nothing "
         "was pasted."},
        {"decimal comma",
         "1\t3000\n2,5\t2990",
         {},
         {},
         "Row 2 of the pasted rows, column 1 (time): \"2,5\" is not a number. Nothing was pasted."},
        {"missing pressure",
         "1\t3000\n2\n",
         {},
         {},
         "Row 2 of the pasted rows, column 2 (pressure) is empty. Nothing was pasted."},
        {"empty pressure cell",
         "1\t\t5\n",
         {},
         {},
         "Row 1 of the pasted rows, column 2 (pressure) is empty. Nothing was pasted."},
        {"time zero",
         "0\t2817.7\n1\t3000",
         {},
         {},
         "Row 1 of the pasted rows, column 1 (time): \"0\" is not above zero (the pressure at "
         "time zero is the Pressure @ start of the input screen). Nothing was pasted."},
        {"negative pressure",
         "1\t-5",
         {},
         {},
         "Row 1 of the pasted rows, column 2 (pressure): \"-5\" is not above zero psia. "
         "Nothing was pasted."},
        {"beyond any number",
         "1\t1e400",
         {},
         {},
         "Row 1 of the pasted rows, column 2 (pressure): \"1e400\" is not a number. Nothing "
         "was pasted."},
        {"empty clipboard",
         "",
         {},
         {},
         "The clipboard holds no rows of time and pressure to paste."},
        {"headings only",
         "Time\tPressure\r\n",
         {},
         {},
         "The clipboard holds no rows of time and pressure to paste."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto rows = parsePastedRows(c.text);
        if (c.error != nullptr) {
            // The result holds either rows or an error, so the test has to stop here before it
            // reads the wrong one.
            ASSERT_FALSE(rows);
            EXPECT_EQ(rows.error(), c.error);
        } else {
            ASSERT_TRUE(rows) << rows.error();
            EXPECT_EQ(rows.value().t, c.t);
            EXPECT_EQ(rows.value().p, c.p);
        }
    }
}

// Each step of the test table comes off again, last first, down to the points as they were.
TEST_F(EditFixture, UndoWalksBackEditInsertDeleteAndPaste) {
    r = pointsCase(threePoints(), 0);
    r.gasGravity = 0.7;
    r.Tres = 180;
    r.pInit = 3100;
    pseudopressureTransform(r);
    std::vector<CaseRecord> states{r};

    enter(ReviewTable::TestPoints, 3, 1, "2950");
    states.push_back(r);
    editor.click(r, ReviewTable::TestPoints, 2, 0);
    editor.key(r, kInsertKey);
    states.push_back(r);
    enter(ReviewTable::TestPoints, 2, 0, "0.5");  // first value of the inserted row
    states.push_back(r);
    editor.click(r, ReviewTable::TestPoints, 4, 0);
    editor.key(r, kDeleteKey);
    states.push_back(r);
    editor.paste(r, "9\t2000\t1\n", {}, [](const std::string&) { return true; });
    ASSERT_EQ(r.nTest, 4);
    EXPECT_GT(r.mpTest[4], 0);  // m(p) of the pasted pressure
    states.push_back(r);

    const auto expectState = [&](const CaseRecord& state) {
        EXPECT_EQ(editor.insertState(), 0);
        EXPECT_FALSE(editor.frameShown());
        EXPECT_EQ(r.nTest, state.nTest);
        EXPECT_EQ(r.tTest, state.tTest);
        EXPECT_EQ(r.pTest, state.pTest);
        EXPECT_EQ(r.mpTest, state.mpTest);
    };
    for (std::size_t i = states.size() - 1; i-- > 0;) {
        SCOPED_TRACE("undo to state " + std::to_string(i));
        EXPECT_TRUE(editor.canUndo(r));
        EXPECT_TRUE(editor.undo(r).redraw);
        expectState(states[i]);
    }
    EXPECT_FALSE(editor.canUndo(r));
    EXPECT_FALSE(editor.undo(r).changed);

    // Redo walks forward again through the same states, and undo back from any of them.
    for (std::size_t i = 1; i < states.size(); ++i) {
        SCOPED_TRACE("redo to state " + std::to_string(i));
        EXPECT_TRUE(editor.canRedo(r));
        EXPECT_TRUE(editor.redo(r).redraw);
        expectState(states[i]);
    }
    EXPECT_FALSE(editor.canRedo(r));
    EXPECT_FALSE(editor.redo(r).changed);
    editor.undo(r);
    editor.undo(r);
    expectState(states[states.size() - 3]);

    // A new change forgets what was undone.
    editor.click(r, ReviewTable::TestPoints, 2, 0);
    editor.key(r, kDeleteKey);
    EXPECT_FALSE(editor.canRedo(r));
    EXPECT_FALSE(editor.redo(r).changed);
    editor.undo(r);
    expectState(states[states.size() - 3]);

    // An OK that leaves the value as it was is no step of its own, and keeps what can be redone.
    const double t1 = r.tTest[1];
    enter(ReviewTable::TestPoints, 2, 0, std::to_string(t1));
    EXPECT_TRUE(editor.canUndo(r));
    EXPECT_TRUE(editor.canRedo(r));
}

// After Open, an import or the entry dialog, undo must not bring back the old case's points.
TEST_F(EditFixture, UndoForgetsStepsOnReplacedPoints) {
    editor.click(r, ReviewTable::TestPoints, 2, 0);
    editor.key(r, kDeleteKey);
    editor.click(r, ReviewTable::TestPoints, 2, 0);
    editor.key(r, kDeleteKey);
    editor.undo(r);
    ASSERT_TRUE(editor.canUndo(r));
    ASSERT_TRUE(editor.canRedo(r));

    const CaseRecord other = pointsCase({{5, 1000}, {6, 990}});
    r.nTest = other.nTest;
    r.tTest = other.tTest;
    r.pTest = other.pTest;
    forgetResultsOfOldData(r, false);
    EXPECT_FALSE(editor.canUndo(r));
    EXPECT_FALSE(editor.canRedo(r));
    EXPECT_FALSE(editor.redo(r).changed);
    EXPECT_FALSE(editor.undo(r).changed);
    EXPECT_EQ(r.tTest, other.tTest);

    // A new step on the new points undoes to the new points, not further.
    editor.click(r, ReviewTable::TestPoints, 2, 0);
    editor.key(r, kDeleteKey);
    editor.undo(r);
    EXPECT_EQ(r.tTest, other.tTest);
    EXPECT_FALSE(editor.canUndo(r));
    editor.redo(r);
    EXPECT_EQ(r.nTest, 1);
    EXPECT_FALSE(editor.canRedo(r));
}

// The range is first row, first column, last row, last column, with both ends included, and is cut
// to the cells that hold data. Copying takes the stored values, not the cell text: 2990.0625 stays
// whole although the table shows one decimal.
TEST(ReviewTables, CopyGivesFullPrecisionAndPastesBack) {
    CaseRecord gas = pointsCase({{0.00417, 2817.75}, {12.345678, 2990.0625}}, 0);
    gas.mpTest[1] = 310.256;
    gas.mpTest[2] = 420.5;
    // Headers and rows past the data are left out; the cells show rounded values.
    EXPECT_EQ(copyCells(gas, ReviewTable::TestPoints, {0, 0, 9, 5}),
              "0.00417\t2817.75\t310.256\n12.345678\t2990.0625\t420.5\n");
    EXPECT_EQ(copyCells(gas, ReviewTable::TestPoints, {3, 1, 3, 1}), "2990.0625\n");

    // The third copied column is m(p), which the parser ignores, so times and pressures come back
    // exactly as they were stored.
    const auto back = parsePastedRows(copyCells(gas, ReviewTable::TestPoints, {2, 0, 3, 2}));
    ASSERT_TRUE(back);
    EXPECT_EQ(back.value().t, (std::vector<double>{0.00417, 12.345678}));
    EXPECT_EQ(back.value().p, (std::vector<double>{2817.75, 2990.0625}));

    // The blank gas column of an oil and water case copies as empty.
    const CaseRecord rates = ratesCase(5);
    // Gas is blank here although qGas[1] holds 1200.04, because fluid code 5 does not show that
    // column. The water of the second rate is a shown column with no value set, so it copies as 0.
    EXPECT_EQ(copyCells(rates, ReviewTable::GasWater, {2, 0, 3, 1}), "\t15.06\n\t0\n");
    EXPECT_EQ(copyCells(rates, ReviewTable::Rates, {2, 0, 3, 1}), "24\t350\n0.125\t0.25\n");
    EXPECT_EQ(copyCells(rates, ReviewTable::Rates, {0, 0, 1, 1}), "");
}

}  // namespace
