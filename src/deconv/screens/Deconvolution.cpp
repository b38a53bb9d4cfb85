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
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "case/case_record.h"
#include "case/numbers.h"
#include "deconv/deconvolution_plot.h"
#include "fit/start_model.h"
#include "model/screens/model_table.h"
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

// Values to start from before a response gives better: the case's results where it has them.
ModelParameters defaultValues(const CaseRecord& r) {
    auto positive = [](double v) { return std::isfinite(v) && v > 0; };
    ModelParameters p;
    p.k = positive(r.perm) ? r.perm : 10;
    p.skin = positive(r.perm) && std::isfinite(r.skinFactor) ? r.skinFactor : 0;
    p.C = positive(r.Cs) ? r.Cs : 0.01;
    p.omega = 0.1;
    p.lambda = 1e-6;
    p.xf = positive(r.xf) ? r.xf : 100;
    p.fc = 1000;
    p.L = p.L1 = p.L2 = 500;
    p.re = positive(r.re) ? r.re : 1500;
    p.xe = p.ye = 2 * p.re;
    p.xw = p.yw = p.re;
    return p;
}

const std::set<std::string> kFreeByDefault = {"k", "skin", "C",  "omega", "lambda", "xf", "fc",
                                              "L", "L1",   "L2", "re",    "xe",     "ye"};

}  // namespace

Deconvolution::Deconvolution(Screens& screens)
    : screens_(screens), record_(screens.record()), shownCase_(screens.record().caseChanges) {
    setObjectName(QStringLiteral("Deconvolution"));
    setWindowTitle(QStringLiteral("Deconvolution"));
    values_ = defaultValues(record_);
    free_ = kFreeByDefault;
    buildControls();
    Toolbar1 = addReturnPrintExit(this, menuBar(), {"dcReturn", "dcPrint", "dcExit"});
    fillTable();
    writeModelLines();
    resize(1250, 900);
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
    weightBox->setToolTip(
        QStringLiteral("Smoothing weight in the pressures' unit; blank: from the data's noise"));
    rateBox = new QLineEdit(central);
    rateBox->setObjectName(QStringLiteral("rateBox"));
    rateBox->setToolTip(QStringLiteral(
        "The rate the response is scaled to, STB/day (gas MCF/day); blank: the last rate"));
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

    using namespace modeltable;
    const KindCombos choices = makeKindCombos(central);
    wellKind = choices.well;
    reservoirKind = choices.reservoir;
    boundaryKind = choices.boundary;
    for (QComboBox* box : {wellKind, reservoirKind, boundaryKind}) {
        connect(box, &QComboBox::activated, this, &Deconvolution::onKindChanged);
    }
    parameters = makeParameterTable(central);
    parameters->setObjectName(QStringLiteral("parameters"));
    parameters->setMinimumHeight(120);
    connect(parameters, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (!filling_) {
            readParameterCell(parameters, row, column, values_, free_);
        }
    });
    generateButton = new QPushButton(QStringLiteral("Generate"), central);
    generateButton->setObjectName(QStringLiteral("generateButton"));
    generateButton->setToolTip(QStringLiteral("Draw the model with the table's values"));
    improveButton = new QPushButton(QStringLiteral("Improve"), central);
    improveButton->setObjectName(QStringLiteral("improveButton"));
    improveButton->setToolTip(QStringLiteral(
        "Fit the free parameters to the deconvolved pressure change and derivative"));
    modelLabel = new QLabel(central);
    modelLabel->setObjectName(QStringLiteral("modelLabel"));
    modelLabel->setWordWrap(true);
    modelLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Two pages, the response and its model, so that the column fits a small screen; the
    // progress line and Cancel serve both.
    controlTabs = new QTabWidget(central);
    controlTabs->setObjectName(QStringLiteral("controlTabs"));
    auto* responsePage = new QWidget;
    auto* controls = new QGridLayout(responsePage);
    controls->addWidget(new QLabel(QStringLiteral("Periods in the misfit")), 0, 0);
    controls->addWidget(periodsBox, 0, 1);
    weightLabel = new QLabel(QStringLiteral("Weight, psi"), central);
    controls->addWidget(weightLabel, 1, 0);
    controls->addWidget(weightBox, 1, 1);
    controls->addWidget(new QLabel(QStringLiteral("Scaled to rate")), 2, 0);
    controls->addWidget(rateBox, 2, 1);
    controls->addWidget(fitPiCheck, 3, 0, 1, 2);
    controls->addWidget(new QLabel(QStringLiteral("Period shown")), 4, 0);
    controls->addWidget(periodCombo, 4, 1);
    controls->addWidget(new QLabel(QStringLiteral("Compare with")), 5, 0);
    controls->addWidget(compareCombo, 5, 1);
    controls->addWidget(runButton, 6, 0);
    controls->addWidget(lcurveButton, 6, 1);
    controls->addWidget(checkButton, 7, 1);
    controls->addWidget(resultLabel, 8, 0, 1, 2);
    controls->setRowStretch(8, 1);
    controlTabs->addTab(responsePage, QStringLiteral("Response"));

    auto* modelPage = new QWidget;
    auto* model = new QGridLayout(modelPage);
    model->addWidget(new QLabel(QStringLiteral("Well")), 0, 0);
    model->addWidget(wellKind, 0, 1);
    model->addWidget(new QLabel(QStringLiteral("Reservoir")), 1, 0);
    model->addWidget(reservoirKind, 1, 1);
    model->addWidget(new QLabel(QStringLiteral("Boundary")), 2, 0);
    model->addWidget(boundaryKind, 2, 1);
    model->addWidget(parameters, 3, 0, 1, 2);
    model->addWidget(generateButton, 4, 0);
    model->addWidget(improveButton, 4, 1);
    model->addWidget(modelLabel, 5, 0, 1, 2);
    model->setRowStretch(3, 1);
    model->setRowStretch(5, 1);
    controlTabs->addTab(modelPage, QStringLiteral("Model"));

    auto* left = new QGridLayout;
    left->addWidget(controlTabs, 0, 0, 1, 2);
    left->addWidget(progressLine, 1, 0);
    left->addWidget(cancelButton, 1, 1);
    left->setColumnStretch(0, 1);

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
    auto* controlBox = new QWidget(central);
    controlBox->setObjectName(QStringLiteral("controls"));
    controlBox->setLayout(left);
    controlBox->setFixedWidth(370);
    left->setContentsMargins(0, 0, 0, 0);
    body->addWidget(controlBox, 0);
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
    connect(generateButton, &QPushButton::clicked, this, &Deconvolution::onGenerate);
    connect(improveButton, &QPushButton::clicked, this, &Deconvolution::onImprove);
    connect(loglogPlot, &PlotSurface::resized, this, &Deconvolution::draw);
    connect(historyPlot, &PlotSurface::resized, this, &Deconvolution::draw);
}

QString Deconvolution::changeUnit() const {
    return isGasPseudopressure(record_.fluidCode) ? QStringLiteral("1E6 psi2/cp")
                                                  : QStringLiteral("psi");
}

void Deconvolution::activate() {
    Label2->setText(QString::fromStdString(record_.title));
    weightLabel->setText(QStringLiteral("Weight, ") + changeUnit());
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
    values_ = defaultValues(record_);
    free_ = kFreeByDefault;
    newResponse();
    setBusy(false);
}

void Deconvolution::setBusy(bool busy) {
    for (QWidget* w : std::initializer_list<QWidget*>{runButton, lcurveButton, checkButton,
                                                      generateButton, improveButton, wellKind,
                                                      reservoirKind, boundaryKind, parameters}) {
        w->setEnabled(!busy);
    }
    cancelButton->setEnabled(busy);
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
            progressLine->setText(
                QStringLiteral("The weight is a number of %1 above 0.").arg(changeUnit()));
            return false;
        }
        o.weight = w;
    }
    if (!rateBox->text().trimmed().isEmpty()) {
        const double q = numericValue(rateBox->text().toStdString());
        if (!(q > 0) || !std::isfinite(q)) {
            progressLine->setText(QStringLiteral("The rate is a number above 0."));
            return false;
        }
        o.referenceRate = q;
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
    setBusy(true);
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
                setBusy(false);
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
                const QString unit = changeUnit();
                QString text = QStringLiteral("Weight %1   RMS %1   Roughness\n").arg(unit);
                for (const LCurvePoint& p : curve->value().points) {
                    text += QStringLiteral("%1   %2   %3\n")
                                .arg(number(p.weight), number(p.rms), number(p.roughness));
                }
                text += QStringLiteral("Weight at the corner: %1 %2")
                            .arg(number(curve->value().suggested), unit);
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
        newResponse();
        draw();
        return;
    }
    result_ = std::move(r.value());
    newResponse();
    const DeconvolutionResult& d = *result_;
    progressLine->setText(QStringLiteral("%1 after %2 iterations")
                              .arg(QString::fromStdString(deconvolutionStopName(d.stop)))
                              .arg(d.iterations));
    // A gas in pseudopressure is deconvolved in m(p): its pi is m(pi).
    const bool pseudo = isGasPseudopressure(record_.fluidCode);
    resultLabel->setText(
        QStringLiteral("RMS misfit %1 %8 over %2 points\n"
                       "%9 %3%4\n"
                       "Weight %5 %8\nScaled to %6 %7")
            .arg(number(d.rms))
            .arg(d.points)
            .arg(number(d.pi) + (pseudo ? QStringLiteral(" 1E6 psi2/cp") : QStringLiteral(" psia")))
            .arg(d.piFitted ? QStringLiteral(" (fitted)") : QString())
            .arg(number(d.weight))
            .arg(number(d.referenceRate))
            .arg(isSingleGas(record_.fluidCode) ? QStringLiteral("MCF/day")
                                                : QStringLiteral("STB/day"))
            .arg(changeUnit())
            .arg(pseudo ? QStringLiteral("Initial m(p)") : QStringLiteral("Initial pressure")));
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
            drawDeconvolutionLogLog(*loglogPlot, DeconvolutionResult{}, period,
                                    isGasPseudopressure(record_.fluidCode));
        }
        historyPlot->clear();
        return;
    }
    const PeriodResponse period = periodResponse(record_, shown, result_->referenceRate);
    drawDeconvolutionLogLog(*loglogPlot, *result_, period, isGasPseudopressure(record_.fluidCode),
                            curve_ ? &*curve_ : nullptr);
    drawDeconvolutionHistory(*historyPlot, *result_);
}

ModelKind Deconvolution::modelKind() const {
    using namespace modeltable;
    return {kindOf(wellKind, kWellChoices), kindOf(reservoirKind, kReservoirChoices),
            kindOf(boundaryKind, kBoundaryChoices)};
}

std::vector<std::string> Deconvolution::modelRows() const {
    std::vector<std::string> rows = modeltable::rowNames(modelKind());
    std::erase(rows, std::string("pi"));
    return rows;
}

void Deconvolution::fillTable() {
    filling_ = true;
    const QSignalBlocker block(parameters);
    std::map<std::string, std::pair<double, double>> intervals;
    if (fit_) {
        for (const FittedParameter& f : fit_->parameters) {
            if (f.free && f.low && f.high) {
                intervals[f.name] = {*f.low, *f.high};
            }
        }
    }
    modeltable::fillParameterTable(parameters, modelRows(), values_, free_, intervals);
    filling_ = false;
}

void Deconvolution::newResponse() {
    model_.reset();
    curve_.reset();
    fit_.reset();
    modelRefusal_.clear();
    drawdown_.reset();
    drawdownRefusal_.clear();
    if (result_) {
        Result<CaseRecord> w = deconvolvedDrawdown(record_, *result_);
        if (w) {
            drawdown_ = std::move(w.value());
            // Starting values read off the response; where it shows nothing the table's stay.
            takeStart(startingModel(*drawdown_, modelKind(), values_));
        } else {
            drawdownRefusal_ = w.error();
        }
    }
    fillTable();
    writeModelLines();
}

void Deconvolution::takeStart(const Result<StartingModel>& start) {
    if (!start) {
        return;  // the table's values stay
    }
    values_ = start.value().model.p;
    values_.pi.reset();
}

void Deconvolution::onKindChanged() {
    // The model drawn was of the other kind; the new kind's own parameters are read off the
    // response, the ones both kinds share stay as they are.
    const std::vector<std::string> kept = [this] {
        std::vector<std::string> names;
        if (model_) {
            for (const std::string& n : modeltable::rowNames(model_->kind)) {
                names.push_back(n);
            }
        } else {
            names = {"k", "skin", "C"};
        }
        return names;
    }();
    model_.reset();
    curve_.reset();
    fit_.reset();
    modelRefusal_.clear();
    if (drawdown_) {
        takeStart(startingModel(*drawdown_, modelKind(), values_, kept));
    }
    fillTable();
    writeModelLines();
    draw();
}

void Deconvolution::onGenerate() {
    if (running()) {
        return;
    }
    fit_.reset();
    modelRefusal_.clear();
    model_.reset();
    curve_.reset();
    if (!drawdown_) {
        modelRefusal_ = drawdownRefusal_.empty()
                            ? "Deconvolve first: there is no response to match a model to."
                            : drawdownRefusal_;
    } else if (const Result<Model> m = makeModel(modelKind(), values_); !m) {
        modelRefusal_ = m.error();
    } else if (Result<ConstantRateCurve> c = constantRateCurve(*drawdown_, m.value()); !c) {
        modelRefusal_ = c.error();
    } else {
        model_ = m.value();
        curve_ = std::move(c.value());
    }
    fillTable();
    writeModelLines();
    draw();
}

void Deconvolution::onImprove() {
    if (running()) {
        return;
    }
    modelRefusal_.clear();
    if (!drawdown_) {
        onGenerate();  // says why there is nothing to fit
        return;
    }
    const Result<Model> start = makeModel(modelKind(), values_);
    if (!start) {
        modelRefusal_ = start.error();
        writeModelLines();
        return;
    }
    FitOptions fit;
    fit.target = FitTarget::LogLog;
    for (const std::string& name : modelRows()) {
        if (free_.count(name) != 0) {
            fit.free.push_back(name);
        }
    }
    startJob(
        {},
        [this, w = *drawdown_, m = start.value(), fit](
            const CaseRecord&, const DeconvolutionOptions& o) mutable -> std::function<void()> {
            fit.progress = o.progress;
            auto result = std::make_shared<Result<FitResult>>(fitModel(w, m, fit));
            return [this, result] { showFit(std::move(*result)); };
        },
        QStringLiteral("Improving..."));
}

void Deconvolution::showFit(Result<FitResult> r) {
    progressLine->clear();
    if (!r) {
        modelRefusal_ = r.error();
        writeModelLines();
        return;
    }
    fit_ = std::move(r.value());
    values_ = fit_->model.p;
    values_.pi.reset();
    model_ = fit_->model;
    curve_.reset();
    if (drawdown_) {
        if (Result<ConstantRateCurve> c = constantRateCurve(*drawdown_, *model_); c) {
            curve_ = std::move(c.value());
        }
    }
    progressLine->setText(
        QStringLiteral("Improve: %1").arg(QString::fromStdString(fitStopName(fit_->stop))));
    fillTable();
    writeModelLines();
    draw();
}

void Deconvolution::writeModelLines() {
    std::vector<std::string> lines;
    if (!modelRefusal_.empty()) {
        lines.push_back(modelRefusal_);
    }
    if (fit_) {
        lines = modeltable::fitResultLines(*fit_, modelRows());
        if (!modelRefusal_.empty()) {
            lines.insert(lines.begin(), modelRefusal_);
        }
    } else if (model_) {
        lines.push_back("Model drawn with the table's values.");
    } else if (modelRefusal_.empty() && !drawdownRefusal_.empty()) {
        lines.push_back(drawdownRefusal_);
    }
    QString text;
    for (const std::string& line : lines) {
        text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + QString::fromStdString(line);
    }
    modelLabel->setText(text);
}
