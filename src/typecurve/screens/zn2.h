#pragma once

#include <QMainWindow>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "typecurve/typecurve_plot.h"
#include "ui/screen.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolBar;
class PlotSurface;
class ScreenReturnWatcher;
struct CaseRecord;
class Screens;

// The type-curve screen: one family of type curves with the test data over them on tcrv, the
// action list (List1) that says what a click on the plot does, the family list (List2), the
// derivative spacing (spin) and the result lines on Picture1. The plot and its matching live in
// TypeCurvePlot; the screen shows its prompts and results.
class zn2 : public QMainWindow, public Screen {
    Q_OBJECT

  public:
    static constexpr const char* kScreenName = "zn2";
    explicit zn2(Screens& screens);

    void activate() override;

    // Runs the command of a toolbar key ("Return", "Print", "Exit"); any other key does nothing.
    void dispatchKey(const QString& key);

    const TypeCurvePlot& plot() const { return plot_; }
    const std::vector<std::string>& resultLines() const { return plot_.results(); }

    // The picks for the interpretation file; nothing while the plot belongs to another case.
    std::optional<TypeCurvePick> typeCurvePick() const;
    // The type-curve plot as drawn, for the report.
    const PlotSurface* typeCurveSurface() const { return tcrv; }
    // Open with an interpretation file: the picks put back on the case now open (after Open
    // forgot the old case's results); `note` heads the results when not empty.
    void restoreTypeCurvePick(const TypeCurvePick& pick, const std::string& note);

  public slots:
    void onReturn();
    void onPrint();
    void onExit();

  private:
    void buildControls();
    void buildCommands();
    void onAction(QListWidgetItem* item);
    void onFamily(QListWidgetItem* item);
    void onSpin(const QString& text);
    void onPlotDown(double x, double y);
    // Prompts and result lines as the plot's state has them.
    void showState();
    // The model screen, from the match's values.
    void onModel();
    void drawResults();

    Screens& screens_;
    CaseRecord& record_;
    TypeCurvePlot plot_;
    ScreenReturnWatcher* returnWatcher_ = nullptr;

    PlotSurface* tcrv = nullptr;
    PlotSurface* Picture1 = nullptr;
    QListWidget* List1 = nullptr;
    QListWidget* List2 = nullptr;
    QLineEdit* spin = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QPushButton* Command1 = nullptr;  // "Model", once a match stands
    QToolBar* Toolbar1 = nullptr;
};
