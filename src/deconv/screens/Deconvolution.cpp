#include "deconv/screens/Deconvolution.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMetaObject>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>
#include <memory>
#include <utility>

#include "case/case_record.h"
#include "case/numbers.h"
#include "deconv/deconvolution_plot.h"
#include "ui/plot_box.h"
#include "ui/plot_surface.h"
#include "ui/print.h"
#include "ui/screen_commands.h"
#include "ui/screen_widgets.h"
#include "ui/screens.h"

namespace {

// "2,5" or "2 5"; blank, every period. False on anything else.
bool periodsOf(const QString& text, std::vector<int>& out) {
    out.clear();
    QString t = text;
    t.replace(QLatin1Char(','), QLatin1Char(' '));
    for (const QString& item : t.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int v = item.toInt(&ok);
        if (!ok || v < 1 || v > kMaxRates + 1) {
            return false;
        }
        out.push_back(v);
    }
    return true;
}

QString number(double v) {
    return QString::fromStdString(formatPicture(v, "0.000"));
}

}  // namespace

Deconvolution::Deconvolution(Screens& screens)
    : screens_(screens), record_(screens.record()), shownCase_(screens.record().caseChanges) {
    setObjectName(QStringLiteral("Deconvolution"));
    setWindowTitle(QStringLiteral("Deconvolution"));
    buildControls();
    Toolbar1 = addReturnPrintExit(this, menuBar(), {"dcReturn", "dcPrint", "dcExit"});
    resize(1100, 700);
}

Deconvolution::~Deconvolution() {
    stopWorker();
}

void Deconvolution::buildControls() {
    auto* central = new QWidget(this);
    setCentralWidget(central);
    Label1 = printHeadingLabel("Label1", "Well Test: Deconvolution", central);
    Label2 = caseTitleLabel("Label2", central);

    periodsBox = new QLineEdit(central);
    periodsBox->setObjectName(QStringLiteral("periodsBox"));
    periodsBox->setToolTip(QStringLiteral("Periods whose pressures enter, as 2,5; blank: all"));
    weightBox = new QLineEdit(central);
    weightBox->setObjectName(QStringLiteral("weightBox"));
    weightBox->setToolTip(QStringLiteral("Smoothing weight, psi; blank: from the data's noise"));
    fitPiCheck = new QCheckBox(QStringLiteral("Fit Initial Pressure"), central);
    fitPiCheck->setObjectName(QStringLiteral("fitPiCheck"));
    periodCombo = new QComboBox(central);
    periodCombo->setObjectName(QStringLiteral("periodCombo"));
    runButton = new QPushButton(QStringLiteral("Deconvolve"), central);
    runButton->setObjectName(QStringLiteral("runButton"));
    lcurveButton = new QPushButton(QStringLiteral("L-Curve"), central);
    lcurveButton->setObjectName(QStringLiteral("lcurveButton"));
    lcurveButton->setToolTip(QStringLiteral("Misfit against roughness over five weights"));
    compareCombo = new QComboBox(central);
    compareCombo->setObjectName(QStringLiteral("compareCombo"));
    checkButton = new QPushButton(QStringLiteral("Check Periods"), central);
    checkButton->setObjectName(QStringLiteral("checkButton"));
    checkButton->setToolTip(
        QStringLiteral("Each of the two periods alone, rates as recorded: do they agree?"));
    cancelButton = new QPushButton(QStringLiteral("Cancel"), central);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setEnabled(false);
    progressLine = new QLabel(central);
    progressLine->setObjectName(QStringLiteral("progressLine"));
    resultLabel = new QLabel(central);
    resultLabel->setObjectName(QStringLiteral("resultLabel"));
    resultLabel->setWordWrap(true);
    resultLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* controls = new QGridLayout;
    controls->addWidget(new QLabel(QStringLiteral("Periods in the misfit"), central), 0, 0);
    controls->addWidget(periodsBox, 0, 1);
    controls->addWidget(new QLabel(QStringLiteral("Weight, psi"), central), 1, 0);
    controls->addWidget(weightBox, 1, 1);
    controls->addWidget(fitPiCheck, 2, 0, 1, 2);
    controls->addWidget(new QLabel(QStringLiteral("Period shown"), central), 3, 0);
    controls->addWidget(periodCombo, 3, 1);
    controls->addWidget(new QLabel(QStringLiteral("Compare with"), central), 4, 0);
    controls->addWidget(compareCombo, 4, 1);
    controls->addWidget(runButton, 5, 0);
    controls->addWidget(cancelButton, 5, 1);
    controls->addWidget(lcurveButton, 6, 0);
    controls->addWidget(checkButton, 6, 1);
    controls->addWidget(progressLine, 7, 0, 1, 2);
    controls->addWidget(resultLabel, 8, 0, 1, 2);
    controls->setRowStretch(9, 1);

    loglogPlot = new PlotSurface(central);
    loglogPlot->setObjectName(QStringLiteral("loglogPlot"));
    historyPlot = new PlotSurface(central);
    historyPlot->setObjectName(QStringLiteral("historyPlot"));
    loglogPlot->setServices(&screens_.services());
    historyPlot->setServices(&screens_.services());

    auto* plots = new QVBoxLayout;
    plots->addWidget(new PlotBox(loglogPlot, central), 3);
    plots->addWidget(new PlotBox(historyPlot, central), 2);
    auto* body = new QHBoxLayout;
    body->addLayout(controls, 0);
    body->addLayout(plots, 1);
    auto* all = new QVBoxLayout(central);
    all->addWidget(Label1);
    all->addWidget(Label2);
    all->addLayout(body, 1);

    connect(runButton, &QPushButton::clicked, this, &Deconvolution::onRun);
    connect(lcurveButton, &QPushButton::clicked, this, &Deconvolution::onLCurve);
    connect(checkButton, &QPushButton::clicked, this, &Deconvolution::onCheck);
    connect(cancelButton, &QPushButton::clicked, this, &Deconvolution::onCancel);
    connect(periodCombo, &QComboBox::activated, this, &Deconvolution::onPeriodShown);
    connect(loglogPlot, &PlotSurface::resized, this, &Deconvolution::draw);
    connect(historyPlot, &PlotSurface::resized, this, &Deconvolution::draw);
}

void Deconvolution::activate() {
    Label2->setText(QString::fromStdString(record_.title));
    if (record_.caseChanges != shownCase_) {
        shownCase_ = record_.caseChanges;
        forget();
    }
    refreshPeriods();
    draw();
}

void Deconvolution::refreshPeriods() {
    const int n = deconvolutionPeriods(record_);
    const int current = periodCombo->currentIndex();
    periodCombo->clear();
    for (int j = 1; j <= n; ++j) {
        periodCombo->addItem(QStringLiteral("Period %1").arg(j));
    }
    periodCombo->setCurrentIndex(current >= 0 && current < n ? current : n - 1);
    // Another buildup by default: the period before the last one that holds no rate.
    const int compared = compareCombo->currentIndex();
    compareCombo->clear();
    for (int j = 1; j <= n; ++j) {
        compareCombo->addItem(QStringLiteral("Period %1").arg(j));
    }
    int fallback = n >= 2 ? n - 2 : 0;
    for (int j = n - 1; j >= 1; --j) {
        if (record_.shutIn != 1 && j <= record_.nRate && record_.qOil[j] == 0) {
            fallback = j - 1;
            break;
        }
    }
    compareCombo->setCurrentIndex(compared >= 0 && compared < n ? compared : fallback);
}

void Deconvolution::forget() {
    stopWorker();
    result_.reset();
    progressLine->clear();
    resultLabel->clear();
    for (QPushButton* b : {runButton, lcurveButton, checkButton}) {
        b->setEnabled(true);
    }
    cancelButton->setEnabled(false);
}

void Deconvolution::stopWorker() {
    cancel_ = true;
    if (worker_.joinable()) {
        worker_.join();
    }
    delete work_;
    work_ = nullptr;
    ++run_;
}

void Deconvolution::dispatchKey(const QString& key) {
    runReturnPrintExitKey(this, key);
}

void Deconvolution::onReturn() {
    hide();
}

void Deconvolution::onPrint() {
    printScreen(this, Toolbar1, Label1, screens_.services());
}

void Deconvolution::onExit() {
    screens_.exitProgram();
}

bool Deconvolution::readOptions(DeconvolutionOptions& o) {
    if (!periodsOf(periodsBox->text(), o.periods)) {
        progressLine->setText(QStringLiteral("The periods are numbers from 1, as 2,5."));
        return false;
    }
    if (!weightBox->text().trimmed().isEmpty()) {
        const double w = numericValue(weightBox->text().toStdString());
        if (!(w > 0) || !std::isfinite(w)) {
            progressLine->setText(QStringLiteral("The weight is a number of psi above 0."));
            return false;
        }
        o.weight = w;
    }
    o.fitPi = fitPiCheck->isChecked();
    return true;
}

void Deconvolution::startJob(DeconvolutionOptions o, Job job, const QString& starting) {
    stopWorker();
    cancel_ = false;
    finished_ = false;
    work_ = new CaseRecord(record_);
    runCase_ = record_.caseChanges;
    const std::uint64_t run = run_;
    for (QPushButton* b : {runButton, lcurveButton, checkButton}) {
        b->setEnabled(false);
    }
    cancelButton->setEnabled(true);
    progressLine->setText(starting);
    // Each iteration on the progress line; false once Cancel was pressed.
    o.progress = [this, run](int iteration, double) {
        QMetaObject::invokeMethod(
            this,
            [this, run, iteration] {
                if (run == run_ && !finished_) {
                    progressLine->setText(QStringLiteral("Iteration %1").arg(iteration));
                }
            },
            Qt::QueuedConnection);
        return !cancel_.load();
    };
    const CaseRecord* work = work_;
    worker_ = std::thread([this, work, o = std::move(o), job = std::move(job), run] {
        std::function<void()> apply = job(*work, o);
        finished_ = true;
        QMetaObject::invokeMethod(
            this,
            [this, run, apply = std::move(apply)] {
                if (run != run_) {
                    return;
                }
                if (worker_.joinable()) {
                    worker_.join();
                }
                for (QPushButton* b : {runButton, lcurveButton, checkButton}) {
                    b->setEnabled(true);
                }
                cancelButton->setEnabled(false);
                // A case opened meanwhile: what was found belongs to the one before.
                if (record_.caseChanges != runCase_) {
                    progressLine->clear();
                    return;
                }
                apply();
            },
            Qt::QueuedConnection);
    });
}

void Deconvolution::onRun() {
    DeconvolutionOptions o;
    if (running() || !readOptions(o)) {
        return;
    }
    startJob(
        o,
        [this](const CaseRecord& r, const DeconvolutionOptions& o) -> std::function<void()> {
            auto result = std::make_shared<Result<DeconvolutionResult>>(deconvolve(r, o));
            return [this, result] { showResult(std::move(*result)); };
        },
        QStringLiteral("Deconvolving..."));
}

void Deconvolution::onLCurve() {
    DeconvolutionOptions o;
    if (running() || !readOptions(o)) {
        return;
    }
    startJob(
        o,
        [this](const CaseRecord& r, const DeconvolutionOptions& o) -> std::function<void()> {
            auto curve = std::make_shared<Result<LCurve>>(lCurve(r, o));
            return [this, curve] {
                if (!*curve) {
                    progressLine->setText(QString::fromStdString(curve->error()));
                    return;
                }
                QString text = QStringLiteral("Weight psi   RMS psi   Roughness\n");
                for (const LCurvePoint& p : curve->value().points) {
                    text += QStringLiteral("%1   %2   %3\n")
                                .arg(number(p.weight), number(p.rms), number(p.roughness));
                }
                text += QStringLiteral("Weight at the corner: %1 psi")
                            .arg(number(curve->value().suggested));
                resultLabel->setText(text);
                weightBox->setText(number(curve->value().suggested));
                progressLine->setText(
                    QStringLiteral("L-curve over %1 weights").arg(curve->value().points.size()));
            };
        },
        QStringLiteral("L-curve..."));
}

void Deconvolution::onCheck() {
    DeconvolutionOptions o;
    if (running() || !readOptions(o)) {
        return;
    }
    const int a = compareCombo->currentIndex() + 1;
    const int b = periodCombo->currentIndex() + 1;
    startJob(
        o,
        [this, a, b](const CaseRecord& r, const DeconvolutionOptions& o) -> std::function<void()> {
            auto check = std::make_shared<Result<Consistency>>(compareDeconvolutions(r, a, b, o));
            return [this, check] {
                if (!*check) {
                    progressLine->setText(QString::fromStdString(check->error()));
                    return;
                }
                const Consistency& c = check->value();
                progressLine->setText(
                    QStringLiteral("Periods %1 and %2 %3")
                        .arg(c.periodA)
                        .arg(c.periodB)
                        .arg(c.differ ? QStringLiteral("differ") : QStringLiteral("agree")));
                resultLabel->setText(
                    QStringLiteral("Each period alone, rates as recorded:\n"
                                   "derivatives from %1 to %2 hrs.\n"
                                   "differ by %3 % on average, %4 % at most\n"
                                   "(they agree within %5 %)")
                        .arg(number(c.from), number(c.to), number(100 * c.meanDifference),
                             number(100 * c.maxDifference), number(100 * c.tolerance)));
            };
        },
        QStringLiteral("Checking..."));
}

void Deconvolution::onCancel() {
    cancel_ = true;
}

void Deconvolution::showResult(Result<DeconvolutionResult> r) {
    if (!r) {
        result_.reset();
        progressLine->setText(QString::fromStdString(r.error()));
        resultLabel->clear();
        draw();
        return;
    }
    result_ = std::move(r.value());
    const DeconvolutionResult& d = *result_;
    progressLine->setText(QStringLiteral("%1 after %2 iterations")
                              .arg(QString::fromStdString(deconvolutionStopName(d.stop)))
                              .arg(d.iterations));
    resultLabel->setText(QStringLiteral("RMS misfit %1 psi over %2 points\n"
                                        "Initial pressure %3 psia%4\n"
                                        "Weight %5 psi\nScaled to %6 STB/day")
                             .arg(number(d.rms))
                             .arg(d.points)
                             .arg(number(d.pi))
                             .arg(d.piFitted ? QStringLiteral(" (fitted)") : QString())
                             .arg(number(d.weight))
                             .arg(number(d.referenceRate)));
    draw();
}

void Deconvolution::onPeriodShown() {
    draw();
}

void Deconvolution::draw() {
    const int shown = periodCombo->currentIndex() + 1;
    if (!result_) {
        // Before a run, the period's own data alone.
        const PeriodResponse period = periodResponse(record_, shown, 0);
        if (period.elapsed.empty()) {
            loglogPlot->clear();
        } else {
            drawDeconvolutionLogLog(*loglogPlot, DeconvolutionResult{}, period);
        }
        historyPlot->clear();
        return;
    }
    const PeriodResponse period = periodResponse(record_, shown, result_->referenceRate);
    drawDeconvolutionLogLog(*loglogPlot, *result_, period);
    drawDeconvolutionHistory(*historyPlot, *result_);
}
