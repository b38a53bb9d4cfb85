#include "review/test_tables.h"

#include <algorithm>
#include <cmath>

#include "case/numbers.h"
#include "case/rate_history.h"
#include "kernels/pseudopressure.h"

namespace {

int testCount(const CaseRecord& r) {
    return std::clamp<int>(r.nTest, 0, kMaxTestPoints);
}

int rateCount(const CaseRecord& r) {
    return std::clamp<int>(r.nRate, 0, kMaxRates);
}

int dataCount(const CaseRecord& r, ReviewTable table) {
    switch (table) {
        case ReviewTable::TestPoints:
            return testCount(r);
        case ReviewTable::Rates:
            return rateCount(r);
        case ReviewTable::GasWater:
            return gasWaterGridShown(r) ? rateCount(r) : 0;
        case ReviewTable::None:
            break;
    }
    return 0;
}

int columnCount(const CaseRecord& r, ReviewTable table) {
    return table == ReviewTable::TestPoints && isGasPseudopressure(r.fluidCode) ? 3 : 2;
}

bool gasColumnShown(const CaseRecord& r) {
    return fluidCodeOf(r.fluidCode) != FluidCode::OilWater;
}

bool waterColumnShown(const CaseRecord& r) {
    return fluidCodeOf(r.fluidCode) != FluidCode::OilGas;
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

}  // namespace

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
    for (int i = 1; i <= testCount(r); ++i) {
        std::vector<std::string> row{formatPicture(r.tTest[i], "###.##"),
                                     formatPicture(r.pTest[i], "#####.#")};
        if (mp) {
            row.push_back(formatPicture(r.mpTest[i], "#####.##"));
        }
        g.cells.push_back(std::move(row));
    }
    return g;
}

GridContent rateGrid(const CaseRecord& r) {
    GridContent g;
    const bool gas = isSingleGas(r.fluidCode);
    g.cells.push_back({"Time", isMultiphase(r.fluidCode) ? "Oil Rate" : "Rate"});
    g.cells.push_back({" hrs.", gas ? "MCF/day" : "STB/day"});
    for (int i = 1; i <= rateCount(r); ++i) {
        g.cells.push_back(
            {formatPicture(r.tRate[i], "####.##"), formatPicture(r.qOil[i], "####.#")});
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

ColumnWidths testPointColumnWidths(int tableWidth) {
    return {static_cast<int>(std::lround(tableWidth / 2.5)),
            static_cast<int>(std::lround(tableWidth / 2.0))};
}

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

void TestDataEditor::setText(std::string_view text) {
    editValue_ = numericValue(text);
}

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

TestDataEditor::Accepted TestDataEditor::accept(CaseRecord& r) {
    Accepted out;
    if (!editableCell(r, activeTable_, editRow_, editCol_)) {
        return out;
    }
    const int e = editRow_ - 1;
    const double v = editValue_;
    out.table = activeTable_;
    out.row = editRow_;
    out.col = editCol_;
    switch (activeTable_) {
        case ReviewTable::TestPoints:
            if (editCol_ == 0) {
                out.text = formatPicture(v, "###.##");
                r.tTest[e] = v;
            } else {
                out.text = formatPicture(v, "#####.#");
                r.pTest[e] = v;
            }
            refreshPseudopressure(r);
            out.redraw = r.tTest[e] != 0 && r.pTest[e] != 0;
            break;
        case ReviewTable::Rates:
            if (editCol_ == 0) {
                out.text = formatPicture(v, "####.#");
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
           editRow_ <= testCount(r) + 1;
}

TestDataEditor::KeyResult TestDataEditor::key(CaseRecord& r, int keyCode) {
    KeyResult out;
    keysShown_ = false;
    promptShown_ = false;
    if (keyCode == kDeleteKey) {
        frameShown_ = false;
        if (!selectedTestRow(r)) {
            return out;
        }
        const int n = testCount(r);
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
        out.changed = true;
        out.redraw = true;
    } else if (keyCode == kInsertKey) {
        if (!selectedTestRow(r)) {
            return out;
        }
        const int n = testCount(r);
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
        out.changed = true;
    }
    return out;
}
