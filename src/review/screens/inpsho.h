#pragma once

#include <QMainWindow>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

#include "case/interpretation.h"

#include "review/cartesian_plot.h"
#include "review/test_tables.h"
#include "ui/screen.h"

class QAction;
class QComboBox;
class QEvent;
class QKeyEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolBar;
class PlotSurface;
class ScreenReturnWatcher;
struct CaseRecord;
class Screens;

// The test data review: test points and rates in three tables beside the Cartesian plot. Cells
// are corrected through the entry frame, test points deleted and inserted with the DELETE and
// INSERT keys; on a drawdown or injectivity test with one rate the plot takes the end of the
// transient, the start of pseudo-steady state and the pseudo-steady-state line.
class inpsho : public QMainWindow, public Screen {
    Q_OBJECT

  public:
    static constexpr const char* kScreenName = "inpsho";
    explicit inpsho(Screens& screens);

    void activate() override;

    // The plot first, then the three tables from the record.
    void redrawReview();

    // Runs the command of a toolbar key ("Return", "Edit", "Print", "Exit").
    void dispatchKey(const QString& key);

    const TestDataEditor& editor() const { return editor_; }
    const CartesianPlot& plot() const { return plot_; }
    // The text of the results area; empty when it shows nothing.
    const std::string& resultLine() const { return resultLine_; }
    // The clicks on the Cartesian plot that stand (the last markers, the last finished line),
    // in data units, for the interpretation file; nothing when none was made on these data.
    std::optional<CartesianPick> cartesianClicks() const;
    // Open with an interpretation file: the clicks made again on the case now open, as the user
    // made them, so the record holds what they gave.
    void restoreCartesianClicks(const CartesianPick& clicks);

  public slots:
    void onReturn();
    void onEdit();
    void onPrint();
    void onExit();
    void onOk();
    void onCancel();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildControls();
    void buildMenus();
    void buildToolbar();
    QTableWidget* makeGrid(const char* name, ReviewTable table);
    void fillGrid(QTableWidget* grid, const GridContent& content);
    void fillTestGrid();
    void showEntryState();
    void onTestTableKey(int keyCode);
    // Ctrl+C, Ctrl+V, Ctrl+Z and Ctrl+Y (or Ctrl+Shift+Z) of the tables; true when `press` was one
    // of them for `grid`.
    bool tableShortcut(QTableWidget* grid, const QKeyEvent* press);
    void addTableMenu(QTableWidget* grid);
    void copySelection(QTableWidget* grid);
    void pasteIntoTestTable();
    void undoTestTable();
    void redoTestTable();
    void showChange(const TestDataEditor::KeyResult& result);
    // Undo and Redo of the right-click menu are enabled when there is a step to take.
    void showUndoState();
    // The rates or test points were edited here: the picks and results made on them go, here
    // and on the analysis screens.
    void forgetResultsOfEdit();
    void onCartoActivated(int index);
    void onCartDown(double x, double y);
    void onCartMoved(double x, double y);
    void drawResult();
    QTableWidget* activeGrid() const;

    Screens& screens_;
    CaseRecord& record_;
    TestDataEditor editor_;
    CartesianPlot plot_;
    std::string resultLine_;
    CartesianPick clicks_;                // data units of the Cartesian plot
    std::optional<DataPoint> lineStart_;  // a line's first end, waiting for its second
    std::uint32_t clicksGeneration_ = 0;  // the record's caseChanges the clicks were made on
    ScreenReturnWatcher* returnWatcher_ = nullptr;
    std::uint32_t shownGeneration_ = 0;  // the record's data generation the screen last showed
    bool entryUntouched_ = false;        // Text1 not typed in since the cell click

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QTableWidget* MSFlexGrid1 = nullptr;
    QTableWidget* MSFlexGrid2 = nullptr;
    QTableWidget* MSFlexGrid3 = nullptr;
    PlotSurface* cart = nullptr;
    PlotSurface* Picture1 = nullptr;
    QComboBox* carto = nullptr;

    QToolBar* Toolbar1 = nullptr;
    QAction* undoAction_ = nullptr;  // in the test table's right-click menu
    QAction* redoAction_ = nullptr;
};
