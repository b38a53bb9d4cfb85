#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "case/case_record.h"
#include "case/result.h"

// The three tables of the test data review and the editing of the record through them. Each
// table has two header rows (quantity, unit); data row r >= 2 shows array element r - 1.

enum class ReviewTable { None = 0, TestPoints = 1, Rates = 2, GasWater = 3 };

inline constexpr int kHeaderRows = 2;

// Key codes the test-point table reacts to.
inline constexpr int kInsertKey = 45;
inline constexpr int kDeleteKey = 46;

struct GridContent {
    int columns = 2;
    // Every row, header rows first; each row holds `columns` texts.
    std::vector<std::vector<std::string>> cells;
    int rowCount() const { return static_cast<int>(cells.size()); }
};

// Test points: time, pressure and, for gas in pseudopressure, m(p).
GridContent testPointGrid(const CaseRecord& r);
// Rate history: duration and the first rate column.
GridContent rateGrid(const CaseRecord& r);
// Gas and water rates of a multiphase case; the column of a phase that is absent stays blank.
GridContent gasWaterGrid(const CaseRecord& r);
bool gasWaterGridShown(const CaseRecord& r);

struct ColumnWidths {
    int time = 0;
    int pressure = 0;
};
// Time column width / 2.5 and pressure column width / 2, rounded to whole units.
ColumnWidths testPointColumnWidths(int tableWidth);

// A time in a table's time column: the column's picture, with the decimals for three significant
// digits where the picture would show fewer (early times of a test run to seconds).
std::string timeCellText(double hours, std::string_view picture);

// A block of cells, in table rows and columns, both ends included.
struct CellRange {
    int top = 0;
    int left = 0;
    int bottom = -1;
    int right = -1;
};
// The data cells of `range` as text for a spreadsheet: a tab between cells, a line end after
// each row, every value at full precision (the cells show it rounded). Header rows and cells
// past the data are left out; a blank cell of an absent phase copies as empty.
std::string copyCells(const CaseRecord& r, ReviewTable table, CellRange range);

// Time and pressure rows read from spreadsheet text.
struct PastedRows {
    std::vector<double> t;  // hours
    std::vector<double> p;  // psia
    std::vector<int> line;  // the line of the block each row came from, from 1
};
// Rows are lines, cells are separated by tabs (by blanks when the text holds no tab). The first
// two columns are time in hours and pressure in psia; further columns are ignored, so a table
// copied with its m(p) column pastes back. Empty lines are skipped, and so is a first line
// without a single number (column headings). A cell that is not wholly a number, a time or a
// pressure not above zero, or a missing cell refuses the whole block; the error names the row
// of the block and the column.
Result<PastedRows> parsePastedRows(std::string_view text);

// Whether a cell shows a value the entry frame can change: a data row of the table's array, and
// neither the derived m(p) column nor a blank phase column.
bool editableCell(const CaseRecord& r, ReviewTable table, int row, int col);

// The entry state of the review screen: the last clicked cell, the value being typed, the
// insert sequence and the visibility of the entry frame and its two prompts.
class TestDataEditor {
  public:
    struct Accepted {
        ReviewTable table = ReviewTable::None;
        int row = 0;
        int col = 0;
        std::string text;  // the value in the edit picture, for the cell
        bool redraw = false;
    };
    struct KeyResult {
        bool changed = false;     // the test points changed: refill the test table
        bool redraw = false;      // and redraw plot and tables
        std::string refusal;      // a limit message to show, or empty
        bool inputError = false;  // the refusal is about the pasted text, not the limit
        int showRow = 0;          // a table row to bring into view, or 0
    };
    // Asked with the question before pasted rows replace points; true to go on.
    using Confirm = std::function<bool(const std::string& question)>;

    bool frameShown() const { return frameShown_; }    // Frame1 with the entry box
    bool promptShown() const { return promptShown_; }  // Label1, "Click on Value ..."
    bool keysHintShown() const { return keysShown_; }  // Label4, the DELETE / INSERT hint
    int insertState() const { return insertState_; }   // 0 normal, 1 and 2 values pending
    ReviewTable activeTable() const { return activeTable_; }
    int editRow() const { return editRow_; }
    int editCol() const { return editCol_; }
    double editValue() const { return editValue_; }

    // Activation hides the frame and both prompts.
    void activate();
    // The Edit command.
    void showPrompt() { promptShown_ = true; }
    // The entry box changed.
    void setText(std::string_view text);
    // A click on a cell. Header rows and rows past the data do nothing; a read-only cell selects
    // its row for DELETE and INSERT but closes the entry frame.
    void click(const CaseRecord& r, ReviewTable table, int row, int col);
    // OK: stores editValue in the element of the clicked cell.
    Accepted accept(CaseRecord& r);
    // Cancel: the insert sequence goes on.
    void cancel();
    // A key in the test-point table. DELETE removes the point of the clicked row, INSERT puts an
    // empty point before it (refused at the limit); nothing unless the last click selected a
    // row of this table.
    KeyResult key(CaseRecord& r, int keyCode);
    // Spreadsheet rows into the test table. With no selection, or a single selected cell, the
    // rows go in among the points by time and replace none; a pasted time equal to a point's
    // replaces that point's pressure once `confirm` agrees. A selection of more cells replaces
    // its rows by as many pasted rows, in the order pasted. Either way the times must increase
    // down the table where the rows went in, the 500-point limit holds, and a refusal stores
    // nothing.
    KeyResult paste(CaseRecord& r, std::string_view text, CellRange selection,
                    const Confirm& confirm);
    // Puts the test points back as they were before the last OK, DELETE, INSERT or paste on the
    // test table. Nothing when the points were replaced elsewhere since (Open, import, entry).
    KeyResult undo(CaseRecord& r);
    bool canUndo(const CaseRecord& r) const;
    // Makes again the change the last undo took back; a new change forgets what was undone.
    KeyResult redo(CaseRecord& r);
    bool canRedo(const CaseRecord& r) const;

  private:
    struct TestPoints {
        std::int16_t n = 0;
        TestArray t{}, p{}, mp{};
        bool operator==(const TestPoints&) const = default;
    };
    struct UndoStep {
        TestPoints before, after;
        std::uint32_t generation = 0;
    };
    static TestPoints pointsOf(const CaseRecord& r);
    // Keeps `before` for undo when the change made since it altered the points.
    void remember(const CaseRecord& r, const TestPoints& before);
    // Forgets both histories when the points on record are not those they end with.
    void dropStaleHistory(const CaseRecord& r);
    KeyResult restore(CaseRecord& r, const TestPoints& points);
    void closeEntry();
    bool selectedTestRow(const CaseRecord& r) const;

    std::vector<UndoStep> history_;
    std::vector<UndoStep> undone_;  // the steps undo took back, the latest last
    double editValue_ = 0;
    int editCol_ = 0;
    int editRow_ = 0;
    ReviewTable activeTable_ = ReviewTable::None;
    int insertState_ = 0;
    bool frameShown_ = false;
    bool promptShown_ = false;
    bool keysShown_ = false;
};
