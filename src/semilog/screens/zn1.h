#pragma once

#include <QMainWindow>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "case/interpretation.h"
#include "plot/rubber_band.h"
#include "semilog/analysis_picks.h"
#include "semilog/flow_plots.h"
#include "semilog/semilog_plot.h"
#include "semilog/semilog_results.h"
#include "semilog/storage_plot.h"
#include "ui/screen.h"

class QComboBox;
class QHBoxLayout;
class QVBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolBar;
class PlotSurface;
class PlotBox;
class ScreenReturnWatcher;
struct CaseRecord;
class Screens;

// The semilog analysis: the storage (log-log) plot with its slope guides, markers and flow-regime
// windows, the semilog or superposition plot with its straight line and end of transient, the
// linear-flow and bilinear-flow plots of a fractured well, and the results of the analysis.
class zn1 : public QMainWindow, public Screen {
    Q_OBJECT

  public:
    static constexpr const char* kScreenName = "zn1";

    explicit zn1(Screens& screens);

    void activate() override;

    // Runs the command of a toolbar key ("Return", "Print", "Exit").
    void dispatchKey(const QString& key);

    // The storage plot, and with it the semilog plot.
    void drawStoragePlot();
    void drawSemilogPlot();

    const StoragePlot& storagePlot() const { return storagePlot_; }
    const SemilogPlot& semilogPlot() const { return semilogPlot_; }
    const StoragePicks& storagePicks() const { return picks_; }
    PlotPoint semiLineStart() const { return semiLineStart_; }
    PlotPoint semiLineEnd() const { return semiLineEnd_; }
    // The times (hours, as pressed) of the window the last line was fitted to; none when the
    // last line was clicked.
    std::optional<std::pair<double, double>> fitWindow() const { return fitWindow_; }

    // The results area: lines written from the top, wrapped to its width; kept, so a resize or a
    // printout writes them again.
    const std::vector<std::string>& resultLines() const { return resultLines_; }
    void clearResults();
    void addResultLine(const std::string& line);

    // The linear-flow and bilinear-flow plots and the lines picked on them, which the next
    // semilog analysis uses (zn1_results.cpp).
    const FlowPlot& linearFlowPlot() const { return linearPlot_; }
    const FlowPlot& bilinearFlowPlot() const { return bilinearPlot_; }
    const FractureLines& fractureLines() const { return fracture_; }

    // The straight line of the semilog analysis, in data units, for the interpretation file;
    // nothing while no line is picked.
    std::optional<SemilogPick> semilogPick() const;
    // The semilog plot as drawn, for the report.
    const PlotSurface* semilogSurface() const { return semi; }
    // Open with an interpretation file: the plots of the case now open, the line drawn and
    // analysed as if picked. `note` (when not empty) heads the results, for a line made on other
    // data. Runs after Open forgot the old case's results.
    void restoreSemilogPick(const SemilogPick& pick, const std::string& note);
    // The clicks on the storage plot that stand (the last markers, the windows, the storage
    // point) and the lines of the flow plots, in data units, for the interpretation file.
    std::optional<StoragePick> storageClicks() const;
    std::optional<DataLine> flowLine(FlowRegime regime) const;
    // Open with an interpretation file: the storage clicks, the flow lines and the semilog line
    // made again in that order (the semilog results use the flow lines), as the user made them.
    void restoreAnalysis(const Interpretation& in, const std::string& note);

  public slots:
    void onReturn();
    void onPrint();
    void onExit();

  private:
    void buildControls();
    void buildCommands();
    void onSpacingChanged(const QString& text);
    void onPlotKind(int index);
    void onStorpk(int index);
    void onSemipk(int index);
    void onCommand1();
    void onCommand2();
    // The model screen, from this analysis's results; enabled once a permeability exists.
    void onModel();
    void onStorDown(double x, double y);
    void onSemiDown(double x, double y);
    void onSemiMoved(double x, double y);
    void drawResults();
    void showPickNote(const std::string& why);
    // Another case is open, or its rates or test points changed: the results, lines, markers and
    // windows of the last one go, and the plots are drawn from the case now open.
    void forgetResultsOfOtherCase();
    // Plot data the plots now show; a later activation with other data redraws them.
    std::uint64_t plotDataFingerprint() const;

    // Seams filled by the linear and bilinear flow plots and the semilog results.
    // The half-slope window tLinStart..tLinEnd (storagePicks()) is new: draw the linear-flow plot.
    void showLinearFlowPlot();
    // The quarter-slope window tBilStart..tBilEnd is new: draw the bilinear-flow plot.
    void showBilinearFlowPlot();
    // A straight line is picked or fitted: compute and write the results, then the extra lines
    // (those of a fit), then the storage pick's.
    void runSemilogAnalysis(const SemilogLine& line, const std::vector<std::string>& extra);
    // The second end of a time window (plot x of both ends): the least-squares line through its
    // points, drawn and analysed as a picked line.
    void fitLineToWindow(double x1, double x2);
    void fitLineToTimes(double t1, double t2);
    // The lines of the storage pick (Cs and CD) at the end of the results, in place of older ones.
    void showStorageLines();
    // A click on an entry of sqrpk or qtrpk.
    void sqrpkCommand(const QString& entry);
    void qtrpkCommand(const QString& entry);
    // Mouse on the linear-flow and bilinear-flow plots, in plot units; and their new sizes.
    void onSqrslpDown(double x, double y);
    void onSqrslpMoved(double x, double y);
    void onQtrslpDown(double x, double y);
    void onQtrslpMoved(double x, double y);
    void refitFlowPlots();
    DataPoint storageData(PlotPoint at) const;
    PlotPoint storagePosition(const DataPoint& p) const;
    // The storage and semilog plots with the surfaces they are drawn on.
    AnalysisPlots analysisPlots();
    // A press on the storage plot without its lists: what onStorDown does for a click there,
    // the type-curve screen not opened.
    StoragePress replayStorage(StorageOption option, WindowList visible, const char* listText,
                               const DataPoint& at);
    void replayFlowLine(FlowPlot& plot, PlotSurface& surface, const DataLine& line);

    Screens& screens_;
    CaseRecord& record_;
    StoragePlot storagePlot_;
    SemilogPlot semilogPlot_;
    StoragePicks picks_;
    PlotPoint semiLineStart_;
    PlotPoint semiLineEnd_;
    std::vector<std::string> resultLines_;
    FlowPlot linearPlot_{FlowRegime::Linear};
    FlowPlot bilinearPlot_{FlowRegime::Bilinear};
    FractureLines fracture_;
    ScreenReturnWatcher* returnWatcher_ = nullptr;
    std::uint64_t drawnData_ = 0;  // plotDataFingerprint() of the last drawing
    std::uint32_t shownCase_ = 0;  // the record's caseChanges that the results belong to
    std::optional<std::pair<double, double>> fitWindow_;
    std::optional<double> storagePick_;   // Cs of the storage pick of this case, bbl/psi
    StoragePick clicks_;                  // data units of the storage plot
    std::optional<DataPoint> halfStart_;  // a window's first end, waiting for its second
    std::optional<DataPoint> quarterStart_;
    std::size_t storageLineAt_ = 0;  // where the storage pick's lines are in the results
    std::size_t storageLineCount_ = 0;
    // The result lines a saved image of the storage plot (or of the other plots) carries.
    std::vector<std::string> plotResultLines(bool storage) const;
    bool expanded_ = false;

    PlotSurface* Stor = nullptr;
    PlotSurface* semi = nullptr;
    PlotSurface* sqrslp = nullptr;
    PlotSurface* qtrslp = nullptr;
    PlotSurface* Picture1 = nullptr;
    PlotBox* storBox_ = nullptr;
    PlotBox* semiBox_ = nullptr;
    PlotBox* sqrBox_ = nullptr;
    PlotBox* qtrBox_ = nullptr;
    QVBoxLayout* plots_ = nullptr;  // the two rows below
    QHBoxLayout* top_ = nullptr;
    QHBoxLayout* bottom_ = nullptr;
    QComboBox* storpk = nullptr;
    QComboBox* semipk = nullptr;
    QComboBox* ddpk = nullptr;
    QListWidget* sqrpk = nullptr;
    QListWidget* qtrpk = nullptr;
    QLineEdit* spin = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* windowPrompt = nullptr;
    QLabel* pickNote = nullptr;  // why a pick left something out
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;  // "Model"
    QToolBar* Toolbar1 = nullptr;
};
