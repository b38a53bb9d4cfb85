#pragma once

#include <QMainWindow>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <thread>

#include "deconv/deconvolution.h"
#include "ui/screen.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class PlotSurface;
struct CaseRecord;
class Screens;

// The deconvolution screen: the constant-rate response of the whole test over the chosen
// period's own data, and the rebuilt history. The search runs off the GUI thread on a copy of
// the case; another case (or changed data) drops what it found.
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

  public slots:
    void onReturn();
    void onPrint();
    void onExit();
    void onRun();
    void onLCurve();
    void onCheck();
    void onCancel();
    void onPeriodShown();

  private:
    void buildControls();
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

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* periodsBox = nullptr;
    QLineEdit* weightBox = nullptr;
    QCheckBox* fitPiCheck = nullptr;
    QComboBox* periodCombo = nullptr;
    QPushButton* runButton = nullptr;
    QPushButton* lcurveButton = nullptr;
    QComboBox* compareCombo = nullptr;
    QPushButton* checkButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QLabel* progressLine = nullptr;
    QLabel* resultLabel = nullptr;
    PlotSurface* loglogPlot = nullptr;
    PlotSurface* historyPlot = nullptr;
    QToolBar* Toolbar1 = nullptr;
};
