#include "review/test_tables.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>

#include "case/case_file.h"
#include "case/numbers.h"
#include "case/rate_history.h"
#include "case/record_counts.h"
#include "kernels/pseudopressure.h"

namespace {

int dataCount(const CaseRecord& r, ReviewTable table) {
    switch (table) {
        case ReviewTable::TestPoints:
            return testPointCount(r);
        case ReviewTable::Rates:
            return rateCount(r);
        case ReviewTable::GasWater:
            return gasWaterGridShown(r) ? rateCount(r) : 0;
        case ReviewTable::None:
            break;
    }
    return 0;
}

// The third column of the test table is m(p), present only for fluids whose pressures are
// transformed to pseudopressure.
int columnCount(const CaseRecord& r, ReviewTable table) {
    return table == ReviewTable::TestPoints && isGasPseudopressure(r.fluidCode) ? 3 : 2;
}

bool gasColumnShown(const CaseRecord& r) {
    return r.fluidCode != FluidCode::OilWater;
}

bool waterColumnShown(const CaseRecord& r) {
    return r.fluidCode != FluidCode::OilGas;
}

// m(p) follows an edited pressure, so the table and the plot stay in step with it.
void refreshPseudopressure(CaseRecord& r) {
    if (isGasPseudopressure(r.fluidCode)) {
        pseudopressureTransform(r);
    }
}

// The analysis formulas read the last rate and the producing time, not the rate table.
void refreshProducingTime(CaseRecord& r) {
    const ProducingTime pt = producingTime(r, rateCount(r));
    r.qLast = pt.qLast;
    r.tp = pt.tp;
}

// Counts the characters after the point: "###.##" gives 2, and a picture without a point gives 0.
int pictureDecimals(std::string_view picture) {
    const auto point = picture.find('.');
    return point == std::string_view::npos ? 0 : static_cast<int>(picture.size() - point - 1);
}

// Below this a time is written with an exponent rather than a run of zeros.
constexpr double kSmallestPositionalTime = 1e-6;
// Each step holds two full copies of the test points, so the history is capped; remember() drops
// the oldest step when it is full.
constexpr std::size_t kUndoSteps = 100;

// The shortest text that reads back as exactly `v`, which every spreadsheet reads.
std::string copiedNumber(double v) {
    char buf[32];
    // Adding 0.0 turns a negative zero into plain zero, so "-0" is not copied. A value that is not
    // finite is written as 0.
    const auto res = std::to_chars(buf, buf + sizeof buf, std::isfinite(v) ? v + 0.0 : 0.0);
    return std::string(buf, res.ptr);
}

// The value shown in a data cell (element e), or nothing for a blank cell.
std::optional<double> cellValue(const CaseRecord& r, ReviewTable table, int e, int col) {
    switch (table) {
        case ReviewTable::TestPoints:
            return col == 0 ? r.tTest[e] : col == 1 ? r.pTest[e] : r.mpTest[e];
        case ReviewTable::Rates:
            return col == 0 ? r.tRate[e] : r.qOil[e];
        case ReviewTable::GasWater:
            // Column 0 is gas and column 1 is water. The column of a phase the fluid lacks gives
            // no value, which copyCells() leaves as an empty cell between its tabs.
            if (col == 0) {
                return gasColumnShown(r) ? std::optional(r.qGas[e]) : std::nullopt;
            }
            return waterColumnShown(r) ? std::optional(r.qWater[e]) : std::nullopt;
        case ReviewTable::None:
            break;
    }
    return std::nullopt;
}

std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// With tabs, empty cells are kept, so a missing time cannot let the pressure slide into its
// column. Without tabs, runs of blanks count as one separator and no empty cell can arise.
std::vector<std::string_view> splitCells(std::string_view line, bool tabs) {
    std::vector<std::string_view> cells;
    if (tabs) {
        std::size_t start = 0;
        for (;;) {
            const auto tab = line.find('\t', start);
            // On the last cell tab is npos, and the oversized length makes substr() stop at the
            // end of the line.
            cells.push_back(trimmed(line.substr(start, tab - start)));
            if (tab == std::string_view::npos) {
                break;
            }
            start = tab + 1;
        }
    } else {
        std::size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\r')) {
                ++i;
            }
            const std::size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\r') {
                ++i;
            }
            if (i > start) {
                cells.push_back(line.substr(start, i - start));
            }
        }
    }
    return cells;
}

// Cuts the quoted text to 40 characters plus "...", so a long pasted cell does not swamp the
// message it is named in.
std::string quotedCell(std::string_view cell) {
    constexpr std::size_t kShown = 40;
    std::string out = "\"";
    out.append(cell.substr(0, kShown));
    if (cell.size() > kShown) {
        out.append("...");
    }
    return out + "\"";
}

std::string counted(int n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

std::string pastedRowName(const PastedRows& rows, std::size_t k) {
    return "Row " + std::to_string(rows.line[k]) + " of the pasted rows";
}

constexpr const char* kNothingPasted = " Nothing was pasted.";

}  // namespace

// Keeps three significant digits for times below one hour, where a fixed picture would round them
// away. Zero is sent to the plain picture first because its logarithm does not exist.
std::string timeCellText(double hours, std::string_view picture) {
    const double a = std::fabs(hours);
    if (!std::isfinite(hours) || a == 0 || a >= 1) {
        return formatPicture(hours, picture);
    }
    if (a < kSmallestPositionalTime) {
        return formatPicture(hours, "#.##E-00");
    }
    // For 0.00123 the logarithm is about -2.91, its floor is -3, and 2 + 3 gives 5 decimals, so
    // the picture becomes "###.#####". For 0.5 the floor is -1, which gives 3 decimals.
    const int decimals = 2 - static_cast<int>(std::floor(std::log10(a)));
    if (decimals <= pictureDecimals(picture)) {
        return formatPicture(hours, picture);
    }
    return formatPicture(hours, "###." + std::string(static_cast<std::size_t>(decimals), '#'));
}

// Clamps the range to the data cells, so heading rows are not copied and a range outside the data
// gives an empty string. Cells are joined by tabs and each row ends in a newline, a form
// parsePastedRows() can split again.
std::string copyCells(const CaseRecord& r, ReviewTable table, CellRange range) {
    const int top = std::max(range.top, kHeaderRows);
    const int bottom = std::min(range.bottom, dataCount(r, table) + 1);
    const int left = std::max(range.left, 0);
    const int right = std::min(range.right, columnCount(r, table) - 1);
    std::string out;
    for (int row = top; row <= bottom; ++row) {
        for (int col = left; col <= right; ++col) {
            if (col > left) {
                out += '\t';
            }
            if (const auto v = cellValue(r, table, row - 1, col)) {
                out += copiedNumber(*v);
            }
        }
        if (left <= right) {
            out += '\n';
        }
    }
    return out;
}

Result<PastedRows> parsePastedRows(std::string_view text) {
    const bool tabs = text.find('\t') != std::string_view::npos;
    PastedRows rows;
    bool first = true;
    int lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        const auto cells = splitCells(line, tabs);
        if (std::all_of(cells.begin(), cells.end(), [](auto c) { return c.empty(); })) {
            continue;
        }
        double values[2] = {0, 0};
        if (first) {
            first = false;
            double v = 0;
            if (std::none_of(cells.begin(), cells.end(),
                             [&](auto c) { return parseListNumber(c, v); })) {
                continue;  // column headings
            }
        }
        for (int col = 0; col < 2; ++col) {
            const std::string cellName = "Row " + std::to_string(lineNumber) +
                                         " of the pasted rows, column " + std::to_string(col + 1) +
                                         (col == 0 ? " (time)" : " (pressure)");
            const std::string_view cell = col < static_cast<int>(cells.size())
                                              ? cells[static_cast<std::size_t>(col)]
                                              : std::string_view();
            if (cell.empty()) {
                return Result<PastedRows>::failure(cellName + " is empty. Nothing was pasted.");
            }
            if (!parseListNumber(cell, values[col])) {
                return Result<PastedRows>::failure(cellName + ": " + quotedCell(cell) +
                                                   " is not a number. Nothing was pasted.");
            }
            if (!(values[col] > 0)) {
                return Result<PastedRows>::failure(
                    cellName + ": " + quotedCell(cell) +
                    (col == 0 ? " is not above zero (the pressure at time zero is the "
                                "Pressure @ start of the input screen)."
                              : " is not above zero psia.") +
                    " Nothing was pasted.");
            }
        }
        rows.t.push_back(values[0]);
        rows.p.push_back(values[1]);
        rows.line.push_back(lineNumber);
    }
    if (rows.t.empty()) {
        return Result<PastedRows>::failure(
            "The clipboard holds no rows of time and pressure to paste.");
    }
    return Result<PastedRows>::success(std::move(rows));
}

GridContent testPointGrid(const CaseRecord& r) {
    GridContent g;
    g.columns = columnCount(r, ReviewTable::TestPoints);
    const bool mp = g.columns == 3;
    g.cells.push_back({"Time", "Pressure"});
    g.cells.push_back({" hrs.", "  psi"});
    if (mp) {
        g.cells[0].push_back("m(p)*1E6");
        g.cells[1].push_back("psi*psi/cp");
    }
    for (int i = 1; i <= testPointCount(r); ++i) {
        std::vector<std::string> row{timeCellText(r.tTest[i], "###.##"),
                                     formatPicture(r.pTest[i], "#####.#")};
        if (mp) {
            row.push_back(formatPicture(r.mpTest[i], "#####.##"));
        }
        g.cells.push_back(std::move(row));
    }
    return g;
}

// qOil carries the rate of single-phase fluids as well: for a single gas the same array is shown
// under "Rate" in MCF/day.
GridContent rateGrid(const CaseRecord& r) {
    GridContent g;
    const bool gas = isSingleGas(r.fluidCode);
    g.cells.push_back({"Time", isMultiphase(r.fluidCode) ? "Oil Rate" : "Rate"});
    g.cells.push_back({" hrs.", gas ? "MCF/day" : "STB/day"});
    for (int i = 1; i <= rateCount(r); ++i) {
        g.cells.push_back(
            {timeCellText(r.tRate[i], "####.##"), formatPicture(r.qOil[i], "####.#")});
    }
    return g;
}

GridContent gasWaterGrid(const CaseRecord& r) {
    GridContent g;
    const bool gas = gasColumnShown(r);
    const bool water = waterColumnShown(r);
    g.cells.push_back({gas ? " Gas Rate" : "", water ? "Wtr Rate" : ""});
    g.cells.push_back({gas ? "MCF/day" : "", water ? "STB/day" : ""});
    for (int i = 1; i <= rateCount(r); ++i) {
        g.cells.push_back({gas ? formatPicture(r.qGas[i], "####.#") : "",
                           water ? formatPicture(r.qWater[i], "####.#") : ""});
    }
    return g;
}

bool gasWaterGridShown(const CaseRecord& r) {
    return isMultiphase(r.fluidCode);
}

// Gives 40 and 50 percent of the table width, rounded to whole units: a width of 500 gives 200 and
// 250.
ColumnWidths testPointColumnWidths(int tableWidth) {
    return {static_cast<int>(std::lround(tableWidth / 2.5)),
            static_cast<int>(std::lround(tableWidth / 2.0))};
}

// The last data row is the count plus 1. Columns above 1 are refused because m(p) is computed from
// the pressure, and a gas or water column is refused when the fluid lacks that phase.
bool editableCell(const CaseRecord& r, ReviewTable table, int row, int col) {
    if (row < kHeaderRows || row > dataCount(r, table) + 1 || col < 0 || col > 1) {
        return false;
    }
    if (table == ReviewTable::GasWater) {
        return col == 0 ? gasColumnShown(r) : waterColumnShown(r);
    }
    return true;
}

void TestDataEditor::activate() {
    promptShown_ = false;
    frameShown_ = false;
    keysShown_ = false;
}

// The value is held as a number until accept(), which resets it to 0 afterwards, so the text has
// to be passed in again before each accept.
void TestDataEditor::setText(std::string_view text) {
    editValue_ = numericValue(text);
}

// A click outside the data leaves the earlier selection as it was. An m(p) cell can be selected,
// for a row delete or insert, but does not open the entry frame.
void TestDataEditor::click(const CaseRecord& r, ReviewTable table, int row, int col) {
    if (row < kHeaderRows || row > dataCount(r, table) + 1 || col < 0 ||
        col >= columnCount(r, table)) {
        return;
    }
    activeTable_ = table;
    editRow_ = row;
    editCol_ = col;
    frameShown_ = editableCell(r, table, row, col);
    if (insertState_ != 2) {
        keysShown_ = true;
    }
}

// The cell is checked again here because the row count may have shrunk since the click. Only test
// point edits are remembered for undo; rate edits refresh the producing time instead.
TestDataEditor::Accepted TestDataEditor::accept(CaseRecord& r) {
    Accepted out;
    if (!editableCell(r, activeTable_, editRow_, editCol_)) {
        return out;
    }
    const int e = editRow_ - 1;
    const double v = editValue_;
    const TestPoints before = pointsOf(r);
    out.table = activeTable_;
    out.row = editRow_;
    out.col = editCol_;
    switch (activeTable_) {
        case ReviewTable::TestPoints:
            if (editCol_ == 0) {
                out.text = timeCellText(v, "###.##");
                r.tTest[e] = v;
            } else {
                out.text = formatPicture(v, "#####.#");
                r.pTest[e] = v;
            }
            refreshPseudopressure(r);
            // Must follow the m(p) refresh: the snapshot includes mpTest, and a later change to it
            // would make canUndo() find a mismatch.
            remember(r, before);
            // During an insert the new point is half filled: with time 5 entered and pressure
            // still 0 no redraw is asked for. Outside that first step the branch below sets redraw
            // in any case.
            out.redraw = r.tTest[e] != 0 && r.pTest[e] != 0;
            break;
        case ReviewTable::Rates:
            if (editCol_ == 0) {
                out.text = timeCellText(v, "####.#");
                r.tRate[e] = v;
            } else {
                out.text = formatPicture(v, "###.#");
                r.qOil[e] = v;
            }
            refreshProducingTime(r);
            break;
        case ReviewTable::GasWater:
            out.text = formatPicture(v, "###.#");
            (editCol_ == 0 ? r.qGas : r.qWater)[e] = v;
            refreshProducingTime(r);
            break;
        case ReviewTable::None:
            break;
    }

    editValue_ = 0;  // the entry box is reset to one blank
    keysShown_ = false;
    // insertState_ is 1 once a blank row has been opened and 2 once its first value is in. The
    // first accept keeps the frame open and shows the prompt for the other value; the second
    // returns to 0 and closes the entry.
    if (insertState_ == 1) {
        insertState_ = 2;
        promptShown_ = true;
    } else {
        insertState_ = 0;
        promptShown_ = false;
        frameShown_ = false;
        out.redraw = true;
    }
    return out;
}

void TestDataEditor::cancel() {
    promptShown_ = false;
    keysShown_ = false;
    frameShown_ = false;
}

bool TestDataEditor::selectedTestRow(const CaseRecord& r) const {
    return activeTable_ == ReviewTable::TestPoints && editRow_ >= kHeaderRows &&
           editRow_ <= testPointCount(r) + 1;
}

TestDataEditor::KeyResult TestDataEditor::key(CaseRecord& r, int keyCode) {
    KeyResult out;
    keysShown_ = false;
    promptShown_ = false;
    const TestPoints before = pointsOf(r);
    if (keyCode == kDeleteKey) {
        frameShown_ = false;
        if (!selectedTestRow(r)) {
            return out;
        }
        const int n = testPointCount(r);
        // m(p) moves with its point: the values stay exactly those of their pressures.
        for (int i = editRow_; i <= n; ++i) {
            r.tTest[i - 1] = r.tTest[i];
            r.pTest[i - 1] = r.pTest[i];
            r.mpTest[i - 1] = r.mpTest[i];
        }
        // The vacated slot holds no point any more.
        r.tTest[n] = 0;
        r.pTest[n] = 0;
        r.mpTest[n] = 0;
        r.nTest = static_cast<std::int16_t>(n - 1);
        remember(r, before);
        out.changed = true;
        out.redraw = true;
    } else if (keyCode == kInsertKey) {
        if (!selectedTestRow(r)) {
            return out;
        }
        const int n = testPointCount(r);
        if (n >= kMaxTestPoints) {
            out.refusal = kMaxTestPointsMessage;
            return out;
        }
        insertState_ = 1;
        for (int i = n + 1; i >= editRow_; --i) {
            r.tTest[i] = r.tTest[i - 1];
            r.pTest[i] = r.pTest[i - 1];
            r.mpTest[i] = r.mpTest[i - 1];
        }
        r.tTest[editRow_ - 1] = 0;
        r.pTest[editRow_ - 1] = 0;
        r.mpTest[editRow_ - 1] = 0;  // computed once its pressure is entered
        r.nTest = static_cast<std::int16_t>(n + 1);
        remember(r, before);
        out.changed = true;
    }
    return out;
}

TestDataEditor::KeyResult TestDataEditor::paste(CaseRecord& r, std::string_view text,
                                                CellRange selection, const Confirm& confirm) {
    KeyResult out;
    const auto parsed = parsePastedRows(text);
    if (!parsed) {
        out.refusal = parsed.error();
        out.inputError = true;
        return out;
    }
    const PastedRows& rows = parsed.value();
    const int n = testPointCount(r);
    const int count = static_cast<int>(rows.t.size());
    const TestPoints before = pointsOf(r);
    TestPoints next = before;

    const int top = std::max(selection.top, kHeaderRows);
    const int bottom = std::min(selection.bottom, n + 1);
    const bool oneCell = selection.top == selection.bottom && selection.left == selection.right;
    if (!oneCell && top <= bottom) {
        // The selected rows are replaced in place, so the rows around them must still fit.
        const int selected = bottom - top + 1;
        if (selected != count) {
            out.refusal = counted(selected, "row is", "rows are") +
                          " selected and the clipboard holds " + counted(count, "row", "rows") +
                          ". To replace rows, select as many as you paste; to add the rows by "
                          "time, click a single cell." +
                          kNothingPasted;
            return out;
        }
        const int first = top - 1;
        for (int k = 0; k < count; ++k) {
            next.t[first + k] = rows.t[static_cast<std::size_t>(k)];
            next.p[first + k] = rows.p[static_cast<std::size_t>(k)];
            next.mp[first + k] = 0;
        }
        for (int e = std::max(first, 2); e <= std::min(first + count, n); ++e) {
            if (next.t[e] > next.t[e - 1]) {
                continue;
            }
            const bool below = e == first + count;  // the point after the last pasted row
            const auto k = static_cast<std::size_t>((below ? e - 1 : e) - first);
            std::string where = below ? " is not before " : " is not after ";
            where += copiedNumber(next.t[below ? e : e - 1]) + " h, the time of ";
            if (!below && e - 1 >= first) {
                where += "row " + std::to_string(rows.line[k - 1]) + " above it";
            } else {
                where += below ? "the point below it" : "the point above it";
            }
            out.refusal = pastedRowName(rows, k) + ": time " + copiedNumber(rows.t[k]) + " h" +
                          where + ". Times must increase down the table." + kNothingPasted;
            out.inputError = true;
            return out;
        }
        out.showRow = top;
    } else {
        // Merged by time: the points keep their order and each pasted row goes in after the
        // last point of an earlier time.
        std::vector<std::size_t> order(rows.t.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return rows.t[a] < rows.t[b]; });
        for (std::size_t k = 1; k < order.size(); ++k) {
            const std::size_t a = std::min(order[k - 1], order[k]);
            const std::size_t b = std::max(order[k - 1], order[k]);
            if (rows.t[a] == rows.t[b]) {
                out.refusal = "Rows " + std::to_string(rows.line[a]) + " and " +
                              std::to_string(rows.line[b]) +
                              " of the pasted rows have the same time, " + copiedNumber(rows.t[a]) +
                              " h." + kNothingPasted;
                out.inputError = true;
                return out;
            }
        }
        std::vector<double> known(before.t.begin() + 1, before.t.begin() + 1 + n);
        std::sort(known.begin(), known.end());
        std::vector<std::size_t> added;  // pasted rows that become new points, by time
        for (const std::size_t k : order) {
            if (!std::binary_search(known.begin(), known.end(), rows.t[k])) {
                added.push_back(k);
            }
        }
        const int newPoints = static_cast<int>(added.size());
        if (n + newPoints > kMaxTestPoints) {
            const int room = kMaxTestPoints - n;
            std::string fit = room == 0 ? std::string("none") : std::to_string(room);
            out.refusal = std::string(kMaxTestPointsMessage) + ". The table holds " +
                          counted(n, "point", "points") + ": ";
            if (newPoints == count) {
                out.refusal += fit + " of the " + counted(count, "pasted row", "pasted rows") +
                               (room == 1 ? " fits." : " fit.");
            } else {
                out.refusal += fit + " more " + (room == 1 ? "fits" : "fit") + ", and " +
                               std::to_string(newPoints) + " of the " +
                               counted(count, "pasted row", "pasted rows") +
                               " would be new points.";
            }
            out.refusal += kNothingPasted;
            return out;
        }
        const int replaced = static_cast<int>(
            std::count_if(before.t.begin() + 1, before.t.begin() + 1 + n, [&](double t) {
                return std::any_of(order.begin(), order.end(),
                                   [&](std::size_t k) { return rows.t[k] == t; });
            }));
        if (replaced > 0 && !confirm("Replace " + counted(replaced, "point at an equal time?",
                                                          "points at equal times?"))) {
            return out;
        }
        for (int i = 1; i <= n; ++i) {
            for (const std::size_t k : order) {
                if (rows.t[k] == before.t[i]) {
                    next.p[i] = rows.p[k];
                    next.mp[i] = 0;
                }
            }
        }
        // From the end, so each point moves once.
        int to = n + newPoints;
        int from = n;
        for (auto k = added.rbegin(); k != added.rend(); ++k) {
            const double t = rows.t[*k];
            while (from >= 1 && !(next.t[from] < t)) {
                next.t[to] = next.t[from];
                next.p[to] = next.p[from];
                next.mp[to] = next.mp[from];
                --to;
                --from;
            }
            next.t[to] = t;
            next.p[to] = rows.p[*k];
            next.mp[to] = 0;
            out.showRow = to + 1;
            --to;
        }
        next.n = static_cast<std::int16_t>(n + newPoints);
    }
    r.nTest = next.n;
    r.tTest = next.t;
    r.pTest = next.p;
    r.mpTest = next.mp;
    refreshPseudopressure(r);
    remember(r, before);
    closeEntry();
    out.changed = true;
    out.redraw = true;
    return out;
}

// Both the data generation and the points themselves must match the newest step, so a step is not
// applied to other data that happens to hold equal points.
bool TestDataEditor::canUndo(const CaseRecord& r) const {
    return !history_.empty() && history_.back().generation == r.dataGeneration &&
           history_.back().after == pointsOf(r);
}

bool TestDataEditor::canRedo(const CaseRecord& r) const {
    return !undone_.empty() && undone_.back().generation == r.dataGeneration &&
           undone_.back().before == pointsOf(r);
}

TestDataEditor::KeyResult TestDataEditor::undo(CaseRecord& r) {
    dropStaleHistory(r);
    if (history_.empty()) {
        return {};
    }
    undone_.push_back(std::move(history_.back()));
    history_.pop_back();
    return restore(r, undone_.back().before);
}

TestDataEditor::KeyResult TestDataEditor::redo(CaseRecord& r) {
    dropStaleHistory(r);
    if (undone_.empty()) {
        return {};
    }
    history_.push_back(std::move(undone_.back()));
    undone_.pop_back();
    return restore(r, history_.back().after);
}

TestDataEditor::KeyResult TestDataEditor::restore(CaseRecord& r, const TestPoints& points) {
    r.nTest = points.n;
    r.tTest = points.t;
    r.pTest = points.p;
    r.mpTest = points.mp;
    closeEntry();
    KeyResult out;
    out.changed = true;
    out.redraw = true;
    return out;
}

// The points on record are not those the histories end with: their steps belong to other data.
void TestDataEditor::dropStaleHistory(const CaseRecord& r) {
    const bool undoStale = !history_.empty() && !canUndo(r);
    const bool redoStale = !undone_.empty() && !canRedo(r);
    if (undoStale || redoStale) {
        history_.clear();
        undone_.clear();
    }
}

TestDataEditor::TestPoints TestDataEditor::pointsOf(const CaseRecord& r) {
    return {r.nTest, r.tTest, r.pTest, r.mpTest};
}

void TestDataEditor::remember(const CaseRecord& r, const TestPoints& before) {
    TestPoints after = pointsOf(r);
    if (after == before) {
        return;
    }
    undone_.clear();  // a new change: what was undone cannot be made again on top of it
    if (!history_.empty() &&
        (history_.back().generation != r.dataGeneration || history_.back().after != before)) {
        history_.clear();  // the points were replaced elsewhere since the last step
    }
    if (history_.size() == kUndoSteps) {
        history_.erase(history_.begin());
    }
    history_.push_back({before, std::move(after), r.dataGeneration});
}

// A paste, an undo or a redo ends any entry in progress, an insert sequence included.
void TestDataEditor::closeEntry() {
    insertState_ = 0;
    frameShown_ = false;
    promptShown_ = false;
    keysShown_ = false;
}
