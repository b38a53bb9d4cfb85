#pragma once

#include <QMainWindow>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "deconv/deconvolution.h"
#include "deconv/deconvolved_model.h"
#include "fit/model_fit.h"
#include "fit/start_model.h"
#include "model/model.h"
#include "ui/screen.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolBar;
class PlotSurface;
struct CaseRecord;
class Screens;

// The deconvolution screen: the constant-rate response of the whole test over the chosen
// period's own data, and the rebuilt history; a model drawn over the response and fitted to it.
// The searches run off the GUI thread on copies; another case (or changed data) drops what they
// found.
class Deconvolution : public QMainWindow, public Screen {
    Q_OBJECT

  public:
    static constexpr const char* kScreenName = "Deconvolution";
    explicit Deconvolution(Screens& screens);
    ~Deconvolution() override;

    void activate() override;
    void dispatchKey(const QString& key);

    // The last finished deconvolution; none before the first or after the case changed.
    const std::optional<DeconvolutionResult>& result() const { return result_; }
    bool running() const { return worker_.joinable() && !finished_; }
    // The model drawn over the response, its line and its last fit; none before Generate.
    const std::optional<Model>& model() const { return model_; }
    const std::optional<ConstantRateCurve>& modelCurve() const { return curve_; }
    const std::optional<FitResult>& lastFit() const { return fit_; }
    const ModelParameters& parameterValues() const { return values_; }

  public slots:
    void onReturn();
    void onPrint();
    void onExit();
    void onRun();
    void onLCurve();
    void onCheck();
    void onCancel();
    void onPeriodShown();
    void onGenerate();
    void onImprove();

  private:
    void buildControls();
    // The unit of the pressures deconvolved: psi, or m(p)'s for a gas in pseudopressure.
    QString changeUnit() const;
    void forget();
    // The options of the controls, or false with the reason on the progress line.
    bool readOptions(DeconvolutionOptions& o);
    // Runs `job` on a copy of the case off the GUI thread, with the options and a progress
    // report that Cancel stops; what it returns is run on the GUI thread afterwards, unless the
    // case changed or another job started meanwhile.
    using Job =
        std::function<std::function<void()>(const CaseRecord&, const DeconvolutionOptions&)>;
    void startJob(DeconvolutionOptions o, Job job, const QString& starting);
    void showResult(Result<DeconvolutionResult> r);
    void draw();
    void refreshPeriods();
    void stopWorker();
    void setBusy(bool busy);
    ModelKind modelKind() const;
    // The table's rows: the kind's parameters (pi plays no part in a pressure change).
    std::vector<std::string> modelRows() const;
    void fillTable();
    void onKindChanged();
    // The response drawn anew (or gone): the model fitted to the one before goes, the table
    // takes starting values read off the new one.
    void newResponse();
    // Starting values read off the response into the table; a refusal leaves it as it is.
    void takeStart(const Result<StartingModel>& start);
    void showFit(Result<FitResult> r);
    void writeModelLines();

    Screens& screens_;
    CaseRecord& record_;
    std::uint32_t shownCase_ = 0;
    std::optional<DeconvolutionResult> result_;
    CaseRecord* work_ = nullptr;  // the worker's copy of the case, owned here
    std::thread worker_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> finished_{true};
    std::uint64_t run_ = 0;
    std::uint32_t runCase_ = 0;  // the record's caseChanges the running job started at

    std::optional<CaseRecord> drawdown_;  // the response as a drawdown, for the model
    std::string drawdownRefusal_;
    ModelParameters values_;
    std::set<std::string> free_;
    std::optional<Model> model_;
    std::optional<ConstantRateCurve> curve_;
    std::optional<FitResult> fit_;
    std::string modelRefusal_;
    bool filling_ = false;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* periodsBox = nullptr;
    QLineEdit* weightBox = nullptr;
    QLabel* weightLabel = nullptr;
    QLineEdit* rateBox = nullptr;
    QCheckBox* fitPiCheck = nullptr;
    QComboBox* periodCombo = nullptr;
    QPushButton* runButton = nullptr;
    QPushButton* lcurveButton = nullptr;
    QComboBox* compareCombo = nullptr;
    QPushButton* checkButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QLabel* progressLine = nullptr;
    QLabel* resultLabel = nullptr;
    QTabWidget* controlTabs = nullptr;
    QComboBox* wellKind = nullptr;
    QComboBox* reservoirKind = nullptr;
    QComboBox* boundaryKind = nullptr;
    QTableWidget* parameters = nullptr;
    QPushButton* generateButton = nullptr;
    QPushButton* improveButton = nullptr;
    QLabel* modelLabel = nullptr;
    PlotSurface* loglogPlot = nullptr;
    PlotSurface* historyPlot = nullptr;
    QToolBar* Toolbar1 = nullptr;
};
