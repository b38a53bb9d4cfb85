#include "review/screens/inpsho.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "case/case_record.h"
#include "ui/plot_surface.h"
#include "ui/print.h"
#include "ui/screen_commands.h"
#include "ui/screen_widgets.h"
#include "ui/screens.h"

namespace {

const QString kTitle = QStringLiteral("KORVANIX");
const QString kInputErrorTitle = QStringLiteral("KORVANIX Input Error");

// Width the two columns of the test table are sized from; an m(p) column is added beside them.
constexpr int kTestTableWidth = 200;
constexpr int kRateColumnWidths[] = {70, 80};
constexpr int kGasWaterColumnWidth = 80;
constexpr int kRowHeight = 20;
constexpr double kResultMargin = 6;  // pixels between the results area's edge and its text

// Below this the plot's tick labels and axis titles run into each other.
constexpr int kPlotMinimumWidth = 560;
constexpr int kPlotMinimumHeight = 400;
constexpr const char* kLongestResultLine =
    "No drainage radius: the formation volume factor is below zero.";

const QColor kHeaderBackground(228, 228, 228);

// The values of the tables that analyses stand on.
struct RatesAndPoints {
    std::int16_t nTest = 0, nRate = 0;
    TestArray tTest{}, pTest{};
    RateArray tRate{}, qOil{}, qGas{}, qWater{};
    bool operator==(const RatesAndPoints&) const = default;
};

RatesAndPoints ratesAndPoints(const CaseRecord& r) {
    return {r.nTest, r.nRate, r.tTest, r.pTest, r.tRate, r.qOil, r.qGas, r.qWater};
}

// The grid's width for its columns, with room for a vertical scroll bar.
void fitWidth(QTableWidget* grid) {
    int width = 2 * grid->frameWidth() + grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (int c = 0; c < grid->columnCount(); ++c) {
        width += grid->columnWidth(c);
    }
    grid->setFixedWidth(width);
}

}  // namespace

inpsho::inpsho(Screens& screens) : screens_(screens), record_(screens.record()) {
    setObjectName(QStringLiteral("inpsho"));
    buildControls();
    buildMenus();
    buildToolbar();
    returnWatcher_ = new ScreenReturnWatcher(this, [this] { activate(); });
    setWindowTitle(QStringLiteral("Test Data"));
    carto->addItems({QStringLiteral("End of Transient"), QStringLiteral("Start PSS"),
                     QStringLiteral("PSS Straight Line"), QStringLiteral("Redraw")});
    carto->setCurrentIndex(-1);
    resize(1220, 680);
}

QTableWidget* inpsho::makeGrid(const char* name, ReviewTable table) {
    auto* grid = new QTableWidget(this);
    grid->setObjectName(QString::fromLatin1(name));
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A block of cells can be selected for copying.
    grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    grid->setColumnCount(2);
    connect(grid, &QTableWidget::cellClicked, this, [this, table](int row, int col) {
        editor_.click(record_, table, row, col);
        showEntryState();
        if (editor_.frameShown()) {
            // Ready for typing; DELETE and INSERT still reach the table until the user types.
            entryUntouched_ = true;
            Text1->setFocus(Qt::OtherFocusReason);
            Text1->selectAll();
        }
    });
    return grid;
}

void inpsho::buildControls() {
    auto* central = new QWidget(this);
    setCentralWidget(central);

    Label5 = printHeadingLabel("Label5", "Well Test: Test Data", central);
    Label3 = caseTitleLabel("Label3", central);

    Label1 = plainTextLabel("Label1", "Click on Value in Table with Mouse", central);
    Label4 = plainTextLabel("Label4", "Use DELETE key to remove rows; use INSERT key to add rows.",
                            central);
    Label2 = plainTextLabel("Label2", "Click on Each End to Create Line", central);
    for (QLabel* prompt : {Label1, Label2, Label4}) {
        prompt->setStyleSheet(QStringLiteral("color: rgb(0, 0, 160);"));
        keepPlaceWhenHidden({prompt});
    }

    Frame1 = new QGroupBox(QStringLiteral("Enter Correct Value:"), central);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    keepPlaceWhenHidden({Frame1});
    Text1 = new QLineEdit(Frame1);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setFixedWidth(120);
    Command1 = new QPushButton(QStringLiteral("OK"), Frame1);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("Cancel"), Frame1);
    Command2->setObjectName(QStringLiteral("Command2"));
    auto* frameLayout = new QHBoxLayout(Frame1);
    frameLayout->addWidget(Text1);
    frameLayout->addWidget(Command1);
    frameLayout->addWidget(Command2);
    frameLayout->addStretch(1);
    connect(Text1, &QLineEdit::textChanged, this,
            [this](const QString& text) { editor_.setText(text.toStdString()); });
    connect(Text1, &QLineEdit::textEdited, this, [this] { entryUntouched_ = false; });
    connect(Text1, &QLineEdit::returnPressed, Command1, &QPushButton::click);
    Text1->installEventFilter(this);
    connect(Command1, &QPushButton::clicked, this, &inpsho::onOk);
    connect(Command2, &QPushButton::clicked, this, &inpsho::onCancel);

    MSFlexGrid1 = makeGrid("MSFlexGrid1", ReviewTable::TestPoints);
    MSFlexGrid2 = makeGrid("MSFlexGrid2", ReviewTable::Rates);
    MSFlexGrid3 = makeGrid("MSFlexGrid3", ReviewTable::GasWater);
    for (QTableWidget* grid : {MSFlexGrid1, MSFlexGrid2, MSFlexGrid3}) {
        grid->installEventFilter(this);
        addTableMenu(grid);
    }
    for (int c = 0; c < 2; ++c) {
        MSFlexGrid2->setColumnWidth(c, kRateColumnWidths[c]);
        MSFlexGrid3->setColumnWidth(c, kGasWaterColumnWidth);
    }
    fitWidth(MSFlexGrid2);
    fitWidth(MSFlexGrid3);

    carto = new QComboBox(central);
    carto->setObjectName(QStringLiteral("carto"));
    carto->setPlaceholderText(QStringLiteral("Cartesian Plot Options"));
    carto->setMinimumContentsLength(22);
    keepPlaceWhenHidden({carto});
    connect(carto, &QComboBox::activated, this, &inpsho::onCartoActivated);

    cart = new PlotSurface(central);
    cart->setObjectName(QStringLiteral("cart"));
    cart->setMinimumSize(kPlotMinimumWidth, kPlotMinimumHeight);
    cart->setMouseTracking(true);  // the rubber band follows the pointer between two presses
    connect(cart, &PlotSurface::mouseDown, this, &inpsho::onCartDown);
    connect(cart, &PlotSurface::mouseMoved, this, &inpsho::onCartMoved);
    // A new size (the printout's layout too) keeps the picks drawn on the plot.
    connect(cart, &PlotSurface::resized, this, [this] { plot_.refit(*cart, record_); });
    cart->setImageResults([this] {
        return resultLine_.empty() ? std::vector<std::string>{}
                                   : std::vector<std::string>{resultLine_};
    });

    Picture1 = new PlotSurface(central);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFixedHeight(32);
    QFont resultFont = Picture1->font();
    resultFont.setPointSizeF(resultFont.pointSizeF() * 1.15);
    resultFont.setBold(true);
    Picture1->setFont(resultFont);
    // Wide enough for the longest line the results area can show.
    Picture1->setMinimumWidth(
        QFontMetrics(resultFont).horizontalAdvance(QString::fromLatin1(kLongestResultLine)) +
        static_cast<int>(4 * kResultMargin));
    keepPlaceWhenHidden({Picture1});
    Picture1->hide();
    connect(Picture1, &PlotSurface::resized, this, &inpsho::drawResult);

    auto* grids = new QHBoxLayout;
    grids->setSpacing(8);
    grids->addWidget(MSFlexGrid1);
    grids->addWidget(MSFlexGrid2);
    grids->addWidget(MSFlexGrid3);
    grids->addStretch(1);

    auto* left = new QVBoxLayout;
    left->addLayout(grids, 1);
    left->addWidget(Label1);
    left->addWidget(Label4);
    left->addWidget(Frame1);

    auto* options = new QHBoxLayout;
    options->addWidget(carto);
    options->addSpacing(12);
    options->addWidget(Label2);
    options->addStretch(1);

    auto* right = new QVBoxLayout;
    right->addLayout(options);
    right->addWidget(cart, 1);
    right->addWidget(Picture1);

    auto* body = new QHBoxLayout;
    body->setSpacing(16);
    body->addLayout(left);
    body->addLayout(right, 1);

    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(12, 8, 12, 12);
    outer->addWidget(Label5);
    outer->addWidget(Label3);
    outer->addSpacing(4);
    outer->addLayout(body, 1);
}

void inpsho::buildMenus() {
    addMenuEntries<inpsho>(menuBar(), this,
                           {
                               {"a3", "&Return", &inpsho::onReturn},
                               {"a2", "&Edit", &inpsho::onEdit},
                               {"a1", "&Print", &inpsho::onPrint},
                               {"a4", "E&xit", &inpsho::onExit},
                           });
}

void inpsho::buildToolbar() {
    Toolbar1 = addKeyedToolbar(this,
                               {
                                   {"Return", nullptr, QStyle::SP_ArrowBack},
                                   {"Edit", nullptr, QStyle::SP_FileDialogContentsView},
                                   {"Print", nullptr, QStyle::SP_FileDialogDetailedView},
                                   {"Exit", nullptr, QStyle::SP_DialogCloseButton},
                               },
                               [this](const QString& key) { dispatchKey(key); });
    // The toolbar's entry in the window's context menu.
    Toolbar1->setWindowTitle(QStringLiteral("Toolbar1"));
}

void inpsho::activate() {
    returnWatcher_->reset();
    Label3->setText(QString::fromStdString(record_.title));
    setWindowTitle(QStringLiteral("Test Data"));
    // The picks only mean something for a flowing test with one rate; elsewhere the list goes
    // and with it any pick.
    const bool picks = record_.shutIn == 0 && record_.nRate == 1;
    carto->setVisible(picks);
    if (!picks) {
        carto->setCurrentIndex(-1);
    }
    if (record_.dataGeneration != shownGeneration_) {
        // Another case's data: its result line goes; the redraw below drops a half-made line.
        shownGeneration_ = record_.dataGeneration;
        resultLine_.clear();
        Picture1->clear();
        Picture1->hide();
    }
    editor_.activate();
    Label2->hide();
    showEntryState();
    MSFlexGrid3->setVisible(gasWaterGridShown(record_));
    showUndoState();
    redrawReview();
}

bool inpsho::eventFilter(QObject* watched, QEvent* e) {
    if (watched == MSFlexGrid1 && e->type() == QEvent::ContextMenu) {
        showUndoState();  // the points may have been replaced elsewhere since
    }
    if (e->type() == QEvent::KeyPress) {
        auto* grid = qobject_cast<QTableWidget*>(watched);
        if (grid != nullptr && tableShortcut(grid, static_cast<QKeyEvent*>(e))) {
            return true;
        }
    }
    if (watched == MSFlexGrid1 && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Insert || key == Qt::Key_Delete) {
            onTestTableKey(key == Qt::Key_Insert ? kInsertKey : kDeleteKey);
            return true;
        }
        onTestTableKey(0);  // any other key only hides the prompts, and still moves the cell
    }
    if (watched == Text1 && e->type() == QEvent::KeyPress) {
        const auto* press = static_cast<QKeyEvent*>(e);
        if (press->key() == Qt::Key_Escape) {
            Command2->click();
            return true;
        }
        // Until the user types, the table's shortcuts work from the entry box too; a single
        // value on the clipboard still pastes into the box.
        if (entryUntouched_ && activeGrid() != nullptr) {
            const QString clip = QGuiApplication::clipboard()->text().trimmed();
            const bool block = clip.contains(QLatin1Char('\t')) || clip.contains(QLatin1Char('\n'));
            if (press->matches(QKeySequence::Paste) && !block) {
                // Without its line end, which a spreadsheet adds even to one cell.
                entryUntouched_ = false;
                Text1->insert(clip);
                return true;
            }
            if (tableShortcut(activeGrid(), press)) {
                return true;
            }
        }
        const bool rowKey = press->key() == Qt::Key_Insert || press->key() == Qt::Key_Delete;
        if (rowKey && (press->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
            entryUntouched_ && editor_.activeTable() == ReviewTable::TestPoints) {
            onTestTableKey(press->key() == Qt::Key_Insert ? kInsertKey : kDeleteKey);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

void inpsho::redrawReview() {
    plot_.redraw(*cart, record_);
    fillTestGrid();
    MSFlexGrid1->show();
    fillGrid(MSFlexGrid2, rateGrid(record_));
    MSFlexGrid2->show();
    if (gasWaterGridShown(record_)) {
        fillGrid(MSFlexGrid3, gasWaterGrid(record_));
        MSFlexGrid3->show();
    }
}

void inpsho::fillTestGrid() {
    const GridContent content = testPointGrid(record_);
    fillGrid(MSFlexGrid1, content);
    const ColumnWidths widths = testPointColumnWidths(kTestTableWidth);
    MSFlexGrid1->setColumnWidth(0, widths.time);
    MSFlexGrid1->setColumnWidth(1, widths.pressure);
    if (content.columns > 2) {
        MSFlexGrid1->setColumnWidth(2, widths.pressure);
    }
    fitWidth(MSFlexGrid1);
}

void inpsho::fillGrid(QTableWidget* grid, const GridContent& content) {
    grid->setColumnCount(content.columns);
    grid->setRowCount(content.rowCount());
    for (int r = 0; r < content.rowCount(); ++r) {
        const bool header = r < kHeaderRows;
        for (int c = 0; c < content.columns; ++c) {
            QTableWidgetItem* item = grid->item(r, c);
            if (item == nullptr) {
                item = new QTableWidgetItem;
                grid->setItem(r, c, item);
            }
            const auto& row = content.cells[static_cast<std::size_t>(r)];
            item->setText(c < static_cast<int>(row.size())
                              ? QString::fromStdString(row[static_cast<std::size_t>(c)])
                              : QString());
            if (header) {
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(kHeaderBackground);
                item->setTextAlignment(Qt::AlignCenter);
                QFont f = grid->font();
                f.setBold(r == 0);
                item->setFont(f);
            } else {
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
        }
    }
    // A refill leaves no cell marked; the next click marks its own.
    grid->setCurrentCell(-1, -1);
}

void inpsho::showEntryState() {
    if (Text1->hasFocus() && !editor_.frameShown()) {
        // The entry closes: keys go back to the table it edited.
        if (QTableWidget* grid = activeGrid()) {
            grid->setFocus(Qt::OtherFocusReason);
        }
    }
    Frame1->setVisible(editor_.frameShown());
    Label1->setVisible(editor_.promptShown());
    Label4->setVisible(editor_.keysHintShown());
}

QTableWidget* inpsho::activeGrid() const {
    switch (editor_.activeTable()) {
        case ReviewTable::TestPoints:
            return MSFlexGrid1;
        case ReviewTable::Rates:
            return MSFlexGrid2;
        case ReviewTable::GasWater:
            return MSFlexGrid3;
        default:
            return nullptr;
    }
}

void inpsho::dispatchKey(const QString& key) {
    runKeyCommand<inpsho>(this, key,
                          {
                              {"Return", &inpsho::onReturn},
                              {"Edit", &inpsho::onEdit},
                              {"Print", &inpsho::onPrint},
                              {"Exit", &inpsho::onExit},
                          });
}

void inpsho::onReturn() {
    hide();
}

void inpsho::onEdit() {
    editor_.showPrompt();
    showEntryState();
}

void inpsho::onPrint() {
    printScreen(this, Toolbar1, Label5, screens_.services());
    printWholeTable(this, *MSFlexGrid1, Label5->text(), screens_.services());
}

void inpsho::onExit() {
    screens_.exitProgram();
}

void inpsho::onOk() {
    const RatesAndPoints before = ratesAndPoints(record_);
    const TestDataEditor::Accepted accepted = editor_.accept(record_);
    if (ratesAndPoints(record_) != before) {
        forgetResultsOfEdit();
    }
    QTableWidget* const grids[] = {MSFlexGrid1, MSFlexGrid2, MSFlexGrid3};
    if (accepted.table != ReviewTable::None) {
        QTableWidget* grid = grids[static_cast<int>(accepted.table) - 1];
        grid->setCurrentCell(accepted.row, accepted.col);
        if (QTableWidgetItem* item = grid->item(accepted.row, accepted.col)) {
            item->setText(QString::fromStdString(accepted.text));
        }
    }
    if (accepted.redraw) {
        redrawReview();
    }
    Text1->setText(QStringLiteral(" "));
    showEntryState();
    showUndoState();
}

void inpsho::onCancel() {
    editor_.cancel();
    showEntryState();
}

void inpsho::onTestTableKey(int keyCode) {
    showChange(editor_.key(record_, keyCode));
}

bool inpsho::tableShortcut(QTableWidget* grid, const QKeyEvent* press) {
    if (press->matches(QKeySequence::Copy)) {
        copySelection(grid);
        return true;
    }
    if (grid != MSFlexGrid1) {
        return false;
    }
    if (press->matches(QKeySequence::Paste)) {
        pasteIntoTestTable();
        return true;
    }
    if (press->matches(QKeySequence::Undo)) {
        undoTestTable();
        return true;
    }
    // Both the Windows and the desktop-Linux keys, whatever the platform's own binding.
    const QKeyCombination combo = press->keyCombination();
    if (press->matches(QKeySequence::Redo) ||
        combo == QKeyCombination(Qt::ControlModifier, Qt::Key_Y) ||
        combo == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z)) {
        redoTestTable();
        return true;
    }
    return false;
}

// The right-click menu names the shortcuts, which work only from the keyboard otherwise.
void inpsho::addTableMenu(QTableWidget* grid) {
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto entry = [grid](const QString& text, QKeySequence::StandardKey key) {
        auto* action = new QAction(
            text + QLatin1Char('\t') + QKeySequence(key).toString(QKeySequence::NativeText), grid);
        action->setObjectName(grid->objectName() + text);
        grid->addAction(action);
        return action;
    };
    connect(entry(QStringLiteral("Copy"), QKeySequence::Copy), &QAction::triggered, this,
            [this, grid] { copySelection(grid); });
    if (grid == MSFlexGrid1) {
        connect(entry(QStringLiteral("Paste"), QKeySequence::Paste), &QAction::triggered, this,
                &inpsho::pasteIntoTestTable);
        undoAction_ = entry(QStringLiteral("Undo"), QKeySequence::Undo);
        connect(undoAction_, &QAction::triggered, this, &inpsho::undoTestTable);
        redoAction_ = entry(QStringLiteral("Redo"), QKeySequence::Redo);
        connect(redoAction_, &QAction::triggered, this, &inpsho::redoTestTable);
    }
}

void inpsho::copySelection(QTableWidget* grid) {
    const QList<QTableWidgetSelectionRange> ranges = grid->selectedRanges();
    if (ranges.isEmpty()) {
        return;
    }
    CellRange box{ranges[0].topRow(), ranges[0].leftColumn(), ranges[0].bottomRow(),
                  ranges[0].rightColumn()};
    for (const QTableWidgetSelectionRange& range : ranges) {
        box.top = std::min(box.top, range.topRow());
        box.left = std::min(box.left, range.leftColumn());
        box.bottom = std::max(box.bottom, range.bottomRow());
        box.right = std::max(box.right, range.rightColumn());
    }
    const auto table = grid == MSFlexGrid1   ? ReviewTable::TestPoints
                       : grid == MSFlexGrid2 ? ReviewTable::Rates
                                             : ReviewTable::GasWater;
    const std::string text = copyCells(record_, table, box);
    if (!text.empty()) {
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    }
}

void inpsho::pasteIntoTestTable() {
    CellRange box;  // none: the rows go in by time
    const QList<QTableWidgetSelectionRange> ranges = MSFlexGrid1->selectedRanges();
    for (int k = 0; k < ranges.size(); ++k) {
        const QTableWidgetSelectionRange& range = ranges[k];
        if (k == 0) {
            box = {range.topRow(), range.leftColumn(), range.bottomRow(), range.rightColumn()};
        }
        box.top = std::min(box.top, range.topRow());
        box.left = std::min(box.left, range.leftColumn());
        box.bottom = std::max(box.bottom, range.bottomRow());
        box.right = std::max(box.right, range.rightColumn());
    }
    const std::string text = QGuiApplication::clipboard()->text().toStdString();
    const auto confirm = [this](const std::string& question) {
        return screens_.services().ask(this, kTitle, QString::fromStdString(question),
                                       {QStringLiteral("Replace"), QStringLiteral("Cancel")}) == 0;
    };
    showChange(editor_.paste(record_, text, box, confirm));
}

void inpsho::undoTestTable() {
    showChange(editor_.undo(record_));
}

void inpsho::redoTestTable() {
    showChange(editor_.redo(record_));
}

void inpsho::showUndoState() {
    undoAction_->setEnabled(editor_.canUndo(record_));
    redoAction_->setEnabled(editor_.canRedo(record_));
}

void inpsho::showChange(const TestDataEditor::KeyResult& result) {
    if (result.changed) {
        forgetResultsOfEdit();
    }
    showEntryState();
    showUndoState();
    if (!result.refusal.empty()) {
        screens_.services().message(this, result.inputError ? kInputErrorTitle : kTitle,
                                    QString::fromStdString(result.refusal));
    }
    if (result.redraw) {
        redrawReview();
    } else if (result.changed) {
        fillTestGrid();
    }
    if (QTableWidgetItem* item = MSFlexGrid1->item(result.showRow, 0);
        result.showRow >= kHeaderRows && item != nullptr) {
        MSFlexGrid1->scrollToItem(item,
                                  QAbstractItemView::PositionAtCenter);  // with its neighbours
    }
}

void inpsho::forgetResultsOfEdit() {
    forgetResultsOfEditedData(record_);
    resultLine_.clear();
    Picture1->clear();
    Picture1->hide();
    plot_.redraw(*cart, record_);  // without the picks the record no longer holds
}

void inpsho::onCartoActivated(int index) {
    const CartesianOption option = cartesianOption(carto->itemText(index).toStdString());
    if (option == CartesianOption::PssLine) {
        Label2->show();
    } else if (option == CartesianOption::Redraw) {
        resultLine_.clear();
        Picture1->clear();
        redrawReview();
    }
}

void inpsho::onCartDown(double x, double y) {
    const CartesianOption option = carto->isHidden()
                                       ? CartesianOption::None
                                       : cartesianOption(carto->currentText().toStdString());
    const bool waiting = plot_.band().phase() == 1;
    const auto result = plot_.press(*cart, record_, option, {x, y});
    // What stands of the click, for the interpretation file.
    if (plot_.usable()) {
        if (clicksGeneration_ != record_.caseChanges) {
            clicks_ = CartesianPick{};
            lineStart_.reset();
            clicksGeneration_ = record_.caseChanges;
        }
        const DataPoint at{x / plot_.xScale(), plot_.pMin() + y / plot_.yScale()};
        if (option == CartesianOption::EndOfTransient) {
            clicks_.endOfTransient = at;
        } else if (option == CartesianOption::StartPss) {
            clicks_.startPss = at;
        } else if (option == CartesianOption::PssLine) {
            if (result && lineStart_) {
                clicks_.pssLine = DataLine{*lineStart_, at};
                lineStart_.reset();
            } else if (!waiting && plot_.band().phase() == 1) {
                lineStart_ = at;
            }
        }
    }
    if (result) {
        Label2->hide();
        Picture1->show();
        resultLine_ = result->line;
        drawResult();
    }
}

std::optional<CartesianPick> inpsho::cartesianClicks() const {
    if (clicksGeneration_ != record_.caseChanges || clicks_ == CartesianPick{}) {
        return std::nullopt;
    }
    return clicks_;
}

void inpsho::restoreCartesianClicks(const CartesianPick& c) {
    shownGeneration_ = record_.dataGeneration;
    clicksGeneration_ = record_.caseChanges;
    clicks_ = CartesianPick{};
    lineStart_.reset();
    resultLine_.clear();
    plot_.redraw(*cart, record_);
    if (!plot_.usable()) {
        return;
    }
    const auto at = [&](const DataPoint& p) {
        return PlotPoint{p.x * plot_.xScale(), (p.y - plot_.pMin()) * plot_.yScale()};
    };
    if (c.endOfTransient) {
        plot_.press(*cart, record_, CartesianOption::EndOfTransient, at(*c.endOfTransient));
        clicks_.endOfTransient = c.endOfTransient;
    }
    if (c.startPss) {
        plot_.press(*cart, record_, CartesianOption::StartPss, at(*c.startPss));
        clicks_.startPss = c.startPss;
    }
    if (c.pssLine) {
        plot_.press(*cart, record_, CartesianOption::PssLine, at(c.pssLine->start));
        plot_.move(*cart, record_, at(c.pssLine->end));
        if (const auto result =
                plot_.press(*cart, record_, CartesianOption::PssLine, at(c.pssLine->end))) {
            clicks_.pssLine = c.pssLine;
            resultLine_ = result->line;
            Picture1->show();
        }
    }
    drawResult();
}

void inpsho::onCartMoved(double x, double y) {
    plot_.move(*cart, record_, {x, y});
}

void inpsho::drawResult() {
    Picture1->clear();
    if (!resultLine_.empty()) {
        Picture1->setTextPosition(kResultMargin, kResultMargin);
        Picture1->printLine(resultLine_);
    }
}
