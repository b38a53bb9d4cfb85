#pragma once

#include <QMainWindow>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "case/interpretation.h"
#include "fit/model_fit.h"
#include "model/model.h"
#include "model/model_plots.h"
#include "ui/screen.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QThread;
class QToolBar;
class PlotSurface;
class ScreenReturnWatcher;
struct CaseRecord;
class Screens;

// What another screen knows when it opens the model screen: its results as the first estimate,
// and the model they point to. Unset values keep the screen's own (the case's, or defaults).
struct ModelEstimate {
    std::optional<WellKind> well;
    std::optional<ReservoirKind> reservoir;
    std::optional<double> k, skin, C, omega, lambda, xf;
};

// The case's own results (perm, skinFactor, Cs, xf) as an estimate.
ModelEstimate estimateFromCase(const CaseRecord& r);

// The model analysis: a model chosen by its well, reservoir and boundary, drawn over the data on
// the log-log, semilog and history plots, improved by regression, its parameters and results
// written beside the plots, and accepted into the case.
class ModelAnalysis : public QMainWindow, public Screen {
    Q_OBJECT

  public:
    static constexpr const char* kScreenName = "ModelAnalysis";

    explicit ModelAnalysis(Screens& screens);
    ~ModelAnalysis() override;

    void activate() override;
    // Runs the command of a toolbar key ("Return", "Print", "Exit").
    void dispatchKey(const QString& key);

    // Fills the choices and the table from an estimate and draws the model it gives.
    void startFrom(const ModelEstimate& estimate);

    // The accepted model for the interpretation file; nothing before Accept or for another case.
    std::optional<ModelPick> modelPick() const;
    // Open with an interpretation file: the model, its settings and its fit's summary put back
    // on the case now open (after Open forgot the old case's results), drawn, and kept as
    // accepted. `note` (when not empty) heads the results.
    void restoreModelPick(const ModelPick& pick, const std::string& note);

    // What the screen shows, for checks and the report.
    const std::vector<std::string>& resultLines() const { return resultLines_; }
    const std::optional<Model>& model() const { return model_; }
    const std::optional<FitResult>& lastFit() const { return fit_; }
    const std::set<int>& excludedPoints() const { return excluded_; }
    const ModelPlotScales& plotScales() const { return scales_; }
    const ModelCurves* modelCurves() const { return curves_ ? &*curves_ : nullptr; }
    bool fitRunning() const { return job_ != nullptr; }
    // A fit runs, or the model's own results (slow for fractures) are still being computed.
    bool busy() const { return job_ != nullptr || resultsThread_ != nullptr; }
    // The parameters of the table, as typed.
    const ModelParameters& parameterValues() const { return values_; }
    ModelKind modelKind() const;

  public slots:
    void onReturn();
    void onPrint();
    void onExit();

  private:
    struct FitJob;
    struct ResultsJob;

    void buildControls();
    void buildCommands();
    void fillTable();
    void onKindChanged();
    void onCellChanged(int row, int column);
    void onGenerate();
    void onEstimate();
    // The parameters not named in `given` read off the log-log plot; the refusal goes to the
    // results.
    bool estimateFromPlot(const std::vector<std::string>& given);
    void onImprove();
    void onCancel();
    void onAccept();
    void onFitProgress(int iteration, double cost);
    void onFitFinished();
    void onPlotDown(ModelPlot plot, double x, double y);
    void drawPlots();
    void drawResults();
    void setRunning(bool running);
    // Another case is open, or its data changed: model, fit, exclusions and results go.
    void forgetResultsOfOtherCase();
    // Builds the model of the table; the refusal goes to the results.
    std::optional<Model> tableModel();
    // Draws the model over the data and writes its results; false on a refusal.
    bool generate(const Model& m);
    void writeResults();
    // The model's results off the GUI thread, for the model drawn last.
    void startModelResults();
    void onModelResultsFinished();
    void setDefaults();
    FitOptions currentFitOptions(const ModelKind& kind) const;
    // The pick of the model drawn (model_ set), with the fit that gave it.
    ModelPick shownModelPick() const;

    Screens& screens_;
    CaseRecord& record_;
    ScreenReturnWatcher* returnWatcher_ = nullptr;
    std::uint32_t shownCase_ = 0;

    ModelParameters values_;
    std::set<std::string> free_;
    std::optional<Model> model_;
    std::optional<ModelCurves> curves_;
    std::optional<ModelResults> modelResults_;
    std::optional<double> rms_;  // of the model drawn, over the points it is fitted to
    int rmsPoints_ = 0;
    std::optional<FitResult> fit_;
    std::string refusal_;
    std::vector<std::string> resultLines_;
    PointSlots slots_;
    std::set<int> excluded_;
    ModelPlotScales scales_;
    std::shared_ptr<FitJob> job_;
    QThread* thread_ = nullptr;
    std::shared_ptr<ResultsJob> resultsJob_;
    QThread* resultsThread_ = nullptr;
    std::uint64_t generation_ = 0;  // counts the models drawn
    bool accepted_ = false;         // the model drawn is the one stored in the case
    std::optional<ModelPick> acceptedPick_;
    std::uint32_t acceptedCase_ = 0;
    std::optional<ModelFitSummary> restoredFit_;  // the fit of a model put back by Open
    std::string note_;
    std::string startNote_;  // what the start read off the plot
    bool filling_ = false;

    QComboBox* wellKind = nullptr;
    QComboBox* reservoirKind = nullptr;
    QComboBox* boundaryKind = nullptr;
    QComboBox* fitTarget = nullptr;
    QSpinBox* fitStarts = nullptr;
    QLineEdit* windowStart = nullptr;
    QLineEdit* windowEnd = nullptr;
    QCheckBox* excludePoints = nullptr;
    QTableWidget* parameters = nullptr;
    QPushButton* estimateButton = nullptr;
    QPushButton* generateButton = nullptr;
    QPushButton* improveButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QPushButton* acceptButton = nullptr;
    QLabel* progress = nullptr;
    QLabel* heading = nullptr;
    QLabel* caseTitle = nullptr;
    PlotSurface* logLog = nullptr;
    PlotSurface* semilog = nullptr;
    PlotSurface* history = nullptr;
    PlotSurface* results = nullptr;
    QToolBar* Toolbar1 = nullptr;
};
