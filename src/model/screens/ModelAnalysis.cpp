#include "model/screens/ModelAnalysis.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QThread>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string_view>
#include <utility>

#include "case/case_record.h"
#include "case/numbers.h"
#include "case/record_counts.h"
#include "case/screens/inp.h"
#include "fit/model_pick.h"
#include "fit/start_model.h"
#include "kernels/plot_data.h"
#include "model/model_response.h"
#include "model/screens/model_table.h"
#include "plot/text_lines.h"
#include "ui/plot_box.h"
#include "ui/plot_surface.h"
#include "ui/print.h"
#include "ui/screen_commands.h"
#include "ui/screen_widgets.h"
#include "ui/screens.h"

using namespace modeltable;

namespace {

constexpr double kResultMargin = 8;  // pixels between the results area's edge and its text
constexpr int kLeftWidth = 380;      // the table and the controls beside the plots

constexpr const char* kHistoryTarget = "Pressure History";
constexpr const char* kLogLogTarget = "Log-Log";

std::optional<double> boxHours(const QLineEdit* box) {
    const QString text = box->text().trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    const double v = numericValue(text.toStdString());
    return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

}  // namespace

struct ModelAnalysis::FitJob {
    CaseRecord record;
    Model start;
    FitOptions options;
    std::uint32_t caseChanges = 0;
    std::atomic<bool> cancel{false};
    std::optional<Result<FitResult>> result;
};

struct ModelAnalysis::ResultsJob {
    CaseRecord record;
    Model model;
    std::uint64_t generation = 0;
    std::uint32_t caseChanges = 0;
    std::optional<Result<ModelResults>> result;
};

ModelEstimate estimateFromCase(const CaseRecord& r) {
    ModelEstimate e;
    if (positiveFinite(r.perm)) {
        e.k = r.perm;
        if (std::isfinite(r.skinFactor)) {
            e.skin = r.skinFactor;
        }
    }
    if (positiveFinite(r.Cs)) {
        e.C = r.Cs;
    }
    if (positiveFinite(r.xf)) {
        e.xf = r.xf;
    }
    return e;
}

ModelAnalysis::ModelAnalysis(Screens& screens)
    : screens_(screens), record_(screens.record()), shownCase_(screens.record().caseChanges) {
    setObjectName(QString::fromLatin1(kScreenName));
    setWindowTitle(QStringLiteral("Model Analysis"));
    buildControls();
    buildCommands();
    returnWatcher_ = new ScreenReturnWatcher(this, [this] { activate(); });
    setDefaults();
    fillTable();
    setRunning(false);
    writeResults();
    resize(1400, 900);
}

ModelAnalysis::~ModelAnalysis() {
    if (job_ != nullptr) {
        job_->cancel = true;
    }
    // Both stop soon: the fit at its next iteration, the results when computed.
    for (QThread* t : {thread_, resultsThread_}) {
        if (t != nullptr) {
            t->wait();
            delete t;
        }
    }
}

void ModelAnalysis::buildControls() {
    auto* central = new QWidget(this);
    setCentralWidget(central);

    heading = printHeadingLabel("Label5", "Well Test: Model Analysis", central);
    caseTitle = caseTitleLabel("Label3", central);

    const KindCombos choices = makeKindCombos(central);
    wellKind = choices.well;
    reservoirKind = choices.reservoir;
    boundaryKind = choices.boundary;
    for (QComboBox* box : {wellKind, reservoirKind, boundaryKind}) {
        connect(box, &QComboBox::activated, this, &ModelAnalysis::onKindChanged);
    }

    fitTarget = new QComboBox(central);
    fitTarget->setObjectName(QStringLiteral("fitTarget"));
    fitTarget->addItems({QString::fromLatin1(kHistoryTarget), QString::fromLatin1(kLogLogTarget)});

    fitStarts = new QSpinBox(central);
    fitStarts->setObjectName(QStringLiteral("fitStarts"));
    fitStarts->setRange(1, 20);
    fitStarts->setValue(1);
    fitStarts->setToolTip(
        QStringLiteral("Improve from this many starts: the table's values and the rest spread "
                       "around them (a factor of 3 either way, skin by 3); the best fit is kept"));

    windowStart = new QLineEdit(central);
    windowStart->setObjectName(QStringLiteral("windowStart"));
    windowEnd = new QLineEdit(central);
    windowEnd->setObjectName(QStringLiteral("windowEnd"));
    for (QLineEdit* box : {windowStart, windowEnd}) {
        box->setFixedWidth(70);
        box->setPlaceholderText(QStringLiteral("all"));
    }

    excludePoints = new QCheckBox(QStringLiteral("Exclude Points"), central);
    excludePoints->setObjectName(QStringLiteral("excludePoints"));
    excludePoints->setToolTip(
        QStringLiteral("Click a point on a plot to leave it out of the fit; click it again to "
                       "bring it back."));

    parameters = makeParameterTable(central);
    parameters->setObjectName(QStringLiteral("parameters"));
    connect(parameters, &QTableWidget::cellChanged, this, &ModelAnalysis::onCellChanged);

    auto makeButton = [&](const char* name, const char* caption, void (ModelAnalysis::*slot)()) {
        auto* b = new QPushButton(QString::fromLatin1(caption), central);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    estimateButton = makeButton("estimate", "Start from Plot", &ModelAnalysis::onEstimate);
    estimateButton->setToolTip(
        QStringLiteral("Read the free parameters off the log-log plot; the fixed ones stay"));
    generateButton = makeButton("generate", "Generate", &ModelAnalysis::onGenerate);
    improveButton = makeButton("improve", "Improve", &ModelAnalysis::onImprove);
    cancelButton = makeButton("cancel", "Cancel", &ModelAnalysis::onCancel);
    acceptButton = makeButton("accept", "Accept", &ModelAnalysis::onAccept);
    generateButton->setToolTip(QStringLiteral("Draw the model with the table's values"));
    improveButton->setToolTip(QStringLiteral("Fit the free parameters to the data"));
    acceptButton->setToolTip(QStringLiteral("Store k, skin and C in the case"));

    progress = plainTextLabel("progress", "", central);
    progress->setStyleSheet(QStringLiteral("color: rgb(0, 0, 160);"));
    progress->setMinimumHeight(progress->sizeHint().height());

    auto makeSurface = [&](const char* name, ModelPlot plot) {
        auto* s = new PlotSurface(central);
        s->setObjectName(QString::fromLatin1(name));
        s->setMinimumSize(300, 185);
        connect(s, &PlotSurface::mouseDown, this,
                [this, plot](double x, double y) { onPlotDown(plot, x, y); });
        connect(s, &PlotSurface::resized, this, &ModelAnalysis::drawPlots);
        // A saved plot carries the model's results.
        s->setImageResults([this] { return resultLines_; });
        return s;
    };
    logLog = makeSurface("logLog", ModelPlot::LogLog);
    semilog = makeSurface("semilog", ModelPlot::Semilog);
    history = makeSurface("history", ModelPlot::History);

    results = new PlotSurface(central);
    results->setObjectName(QStringLiteral("results"));
    results->setMinimumSize(300, 185);
    connect(results, &PlotSurface::resized, this, &ModelAnalysis::drawResults);

    // Left: the model's choices, the table, the fit's controls. Right: the plots two by two,
    // the results in the fourth place.
    auto* left = new QVBoxLayout;
    auto* kinds = new QGridLayout;
    const std::pair<const char*, QWidget*> rows[] = {
        {"Well", wellKind},
        {"Reservoir", reservoirKind},
        {"Boundary", boundaryKind},
        {"Fit to", fitTarget},
    };
    int row = 0;
    for (const auto& [caption, box] : rows) {
        const std::string name = "label" + QString::fromLatin1(caption).remove(u' ').toStdString();
        QLabel* label = plainTextLabel(name.c_str(), caption, central);
        kinds->addWidget(label, row, 0);
        kinds->addWidget(box, row, 1, 1, box == fitTarget ? 1 : 3);
        ++row;
    }
    // The starts beside the target, both about the fit.
    kinds->addWidget(plainTextLabel("labelStarts", "Starts", central), row - 1, 2);
    kinds->addWidget(fitStarts, row - 1, 3);
    kinds->setColumnStretch(1, 1);
    left->addLayout(kinds);
    auto* window = new QHBoxLayout;
    window->addWidget(plainTextLabel("labelWindow", "Fit window, hrs.", central));
    window->addWidget(windowStart);
    window->addWidget(plainTextLabel("labelWindowTo", "to", central));
    window->addWidget(windowEnd);
    window->addStretch(1);
    left->addLayout(window);
    left->addWidget(parameters, 1);
    auto* buttons = new QGridLayout;
    buttons->addWidget(generateButton, 0, 0);
    buttons->addWidget(improveButton, 0, 1);
    buttons->addWidget(cancelButton, 0, 2);
    buttons->addWidget(acceptButton, 1, 0);
    buttons->addWidget(estimateButton, 1, 1);
    buttons->addWidget(excludePoints, 1, 2);
    left->addLayout(buttons);
    left->addWidget(progress);

    auto* leftBox = new QWidget(central);
    leftBox->setObjectName(QStringLiteral("controls"));
    leftBox->setLayout(left);
    leftBox->setFixedWidth(kLeftWidth);
    left->setContentsMargins(0, 0, 0, 0);

    auto* plots = new QGridLayout;
    plots->setSpacing(8);
    plots->addWidget(new PlotBox(logLog, central), 0, 0);
    plots->addWidget(new PlotBox(semilog, central), 0, 1);
    plots->addWidget(new PlotBox(history, central), 1, 0);
    plots->addWidget(results, 1, 1);

    auto* body = new QHBoxLayout;
    body->addWidget(leftBox);
    body->addLayout(plots, 1);

    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(10, 6, 10, 10);
    outer->addWidget(heading);
    outer->addWidget(caseTitle);
    outer->addLayout(body, 1);
}

void ModelAnalysis::buildCommands() {
    Toolbar1 = addReturnPrintExit(this, menuBar(), {"mnuReturn", "mnuPrint", "mnuExit"});
}

ModelKind ModelAnalysis::modelKind() const {
    return {kindOf(wellKind, kWellChoices), kindOf(reservoirKind, kReservoirChoices),
            kindOf(boundaryKind, kBoundaryChoices)};
}

void ModelAnalysis::setDefaults() {
    const CaseRecord& r = record_;
    ModelParameters p;
    p.k = positiveFinite(r.perm) ? r.perm : 10;
    p.skin = positiveFinite(r.perm) && std::isfinite(r.skinFactor) ? r.skinFactor : 0;
    p.C = positiveFinite(r.Cs) ? r.Cs : 0.01;
    p.omega = 0.1;
    p.lambda = 1e-6;
    p.xf = positiveFinite(r.xf) ? r.xf : 100;
    p.fc = 1000;
    p.L = 500;
    p.L1 = p.L2 = 500;
    // The drainage area of the case, where it has one.
    const double re = positiveFinite(r.reCart) ? r.reCart : positiveFinite(r.re) ? r.re : 1500;
    p.re = re;
    const double side = positiveFinite(r.area) ? std::sqrt(r.area) : 2 * re;
    p.xe = p.ye = side;
    p.xw = p.yw = side / 2;
    values_ = p;
    free_ = {"k",  "skin", "C",  "pi", "omega", "lambda", "xf",
             "fc", "L",    "L1", "L2", "re",    "xe",     "ye"};
}

void ModelAnalysis::fillTable() {
    filling_ = true;
    const QSignalBlocker block(parameters);
    std::map<std::string, std::pair<double, double>> intervals;
    if (fit_) {
        for (const FittedParameter& f : fit_->parameters) {
            if (f.free && f.low && f.high) {
                intervals[f.name] = {*f.low, *f.high};
            }
        }
    } else if (restoredFit_) {
        for (const auto& [name, range] : restoredFit_->intervals) {
            if (free_.count(name) != 0) {
                intervals[name] = range;
            }
        }
    }
    fillParameterTable(parameters, rowNames(modelKind()), values_, free_, intervals);
    filling_ = false;
}

void ModelAnalysis::onCellChanged(int row, int column) {
    if (filling_) {
        return;
    }
    readParameterCell(parameters, row, column, values_, free_);
}

void ModelAnalysis::onKindChanged() {
    fillTable();
}

void ModelAnalysis::activate() {
    returnWatcher_->reset();
    if (record_.caseChanges != shownCase_) {
        forgetResultsOfOtherCase();
    }
    caseTitle->setText(QString::fromStdString(record_.title));
    drawPlots();
    drawResults();
}

void ModelAnalysis::forgetResultsOfOtherCase() {
    shownCase_ = record_.caseChanges;
    if (job_ != nullptr) {
        job_->cancel = true;  // its result belongs to the old case and is dropped when it comes
    }
    prepareForAnalysis(record_);
    model_.reset();
    curves_.reset();
    modelResults_.reset();
    rms_.reset();
    fit_.reset();
    restoredFit_.reset();
    note_.clear();
    startNote_.clear();
    acceptedPick_.reset();
    accepted_ = false;
    refusal_.clear();
    excluded_.clear();
    slots_ = pointSlots(record_);
    setDefaults();
    fillTable();
    writeResults();
}

void ModelAnalysis::startFrom(const ModelEstimate& e) {
    if (job_ != nullptr && record_.caseChanges == shownCase_) {
        return;  // a fit of this case runs: the screen only comes to the front
    }
    if (record_.caseChanges != shownCase_) {
        forgetResultsOfOtherCase();
    }
    // The plot data as the opening screen left them (its spacing and plot kind).
    slots_ = pointSlots(record_);
    fit_.reset();
    refusal_.clear();
    setDefaults();
    auto set = [this](std::string_view name, const std::optional<double>& v) {
        if (v && std::isfinite(*v)) {
            setParameter(values_, name, *v);
        }
    };
    std::vector<std::string> given;
    for (const auto& [name, v] :
         {std::pair{"k", e.k}, std::pair{"skin", e.skin}, std::pair{"C", e.C},
          std::pair{"omega", e.omega}, std::pair{"lambda", e.lambda}, std::pair{"xf", e.xf}}) {
        if (v && std::isfinite(*v)) {
            set(name, v);
            given.emplace_back(name);
        }
    }
    // The drainage radius and area are the case's (setDefaults) where it has them.
    auto positive = [](double v) { return std::isfinite(v) && v > 0; };
    if (positive(record_.reCart) || positive(record_.re)) {
        given.emplace_back("re");
    }
    if (positive(record_.area)) {
        for (const char* name : {"xe", "ye", "xw", "yw"}) {
            given.emplace_back(name);
        }
    }
    if (e.well) {
        selectKind(wellKind, kWellChoices, *e.well);
    }
    if (e.reservoir) {
        selectKind(reservoirKind, kReservoirChoices, *e.reservoir);
    }
    // What the other screen did not give is read off the log-log plot; where the plot gives
    // nothing the defaults stay.
    const bool read = estimateFromPlot(given);
    const std::string note = startNote_;
    refusal_.clear();
    fillTable();
    onGenerate();
    if (read) {
        startNote_ = note;
        writeResults();
    }
}

void ModelAnalysis::dispatchKey(const QString& key) {
    runReturnPrintExitKey(this, key);
}

void ModelAnalysis::onReturn() {
    hide();
}

// The report's page of the model drawn, accepted or not; before one, the screen as it stands.
void ModelAnalysis::onPrint() {
    if (const inp* input = screens_.find<inp>();
        input != nullptr && model_ && record_.caseChanges == shownCase_ &&
        printReportPages(this, input->reportContent(shownModelPick()), kScreenName,
                         screens_.services()) >= 0) {
        return;
    }
    printScreen(this, Toolbar1, heading, screens_.services());
}

void ModelAnalysis::onExit() {
    screens_.exitProgram();
}

std::optional<Model> ModelAnalysis::tableModel() {
    const Result<Model> m = makeModel(modelKind(), values_);
    if (!m) {
        refusal_ = m.error();
        return std::nullopt;
    }
    return m.value();
}

bool ModelAnalysis::estimateFromPlot(const std::vector<std::string>& given) {
    const Result<StartingModel> start = startingModel(record_, modelKind(), values_, given);
    if (!start) {
        refusal_ = start.error();
        return false;
    }
    const std::optional<double> pi = values_.pi;
    values_ = start.value().model.p;
    values_.pi = pi;  // the fit solves pi; a typed one stays
    startNote_ = start.value().note;
    return true;
}

void ModelAnalysis::onEstimate() {
    if (job_ != nullptr) {
        return;
    }
    std::vector<std::string> fixed;
    for (const std::string& name : rowNames(modelKind())) {
        if (free_.count(name) == 0) {
            fixed.push_back(name);
        }
    }
    refusal_.clear();
    if (estimateFromPlot(fixed)) {
        const std::string note = startNote_;
        onGenerate();
        startNote_ = note;
        writeResults();
    } else {
        writeResults();
    }
}

void ModelAnalysis::onGenerate() {
    if (job_ != nullptr) {
        return;
    }
    refusal_.clear();
    fit_.reset();
    restoredFit_.reset();
    note_.clear();
    startNote_.clear();
    fillTable();
    if (const std::optional<Model> m = tableModel()) {
        generate(*m);
    } else {
        model_.reset();
        curves_.reset();
        modelResults_.reset();
        rms_.reset();
        drawPlots();
    }
    writeResults();
}

bool ModelAnalysis::generate(const Model& m) {
    if (slots_.loglog.size() != static_cast<std::size_t>(testPointCount(record_))) {
        slots_ = pointSlots(record_);
    }
    const Result<ModelResponse> response = modelResponse(record_, m);
    if (!response) {
        refusal_ = response.error();
        model_.reset();
        curves_.reset();
        modelResults_.reset();
        rms_.reset();
        drawPlots();
        return false;
    }
    model_ = m;
    ++generation_;
    accepted_ = false;
    curves_ = ::modelCurves(response.value());
    modelResults_.reset();
    startModelResults();
    // The misfit over the points a fit would take.
    const std::optional<double> from = boxHours(windowStart);
    const std::optional<double> to = boxHours(windowEnd);
    double sum = 0;
    int n = 0;
    const CaseRecord& r = record_;
    const std::vector<double>& p = response.value().pressure;
    for (int i = 1; i <= testPointCount(r); ++i) {
        const double t = r.tTest[i];
        if (excluded_.count(i) != 0 || (from && t < *from) || (to && t > *to) ||
            static_cast<std::size_t>(i) > p.size()) {
            continue;
        }
        const double data = isGasPseudopressure(r.fluidCode) ? r.mpTest[i] : r.pTest[i];
        const double e = data - p[static_cast<std::size_t>(i - 1)];
        if (std::isfinite(e)) {
            sum += e * e;
            ++n;
        }
    }
    rms_.reset();
    rmsPoints_ = n;
    if (n > 0) {
        rms_ = std::sqrt(sum / n);
    }
    drawPlots();
    return true;
}

void ModelAnalysis::onImprove() {
    if (job_ != nullptr) {
        return;
    }
    refusal_.clear();
    const std::optional<Model> start = tableModel();
    if (!start) {
        writeResults();
        return;
    }
    auto job = std::make_shared<FitJob>();
    job->record = record_;
    job->start = *start;
    job->caseChanges = record_.caseChanges;
    job->options = currentFitOptions(start->kind);
    FitJob* raw = job.get();
    job->options.progress = [this, raw](int iteration, double cost) {
        QMetaObject::invokeMethod(
            this, [this, iteration, cost] { onFitProgress(iteration, cost); },
            Qt::QueuedConnection);
        return !raw->cancel.load();
    };
    job_ = job;
    thread_ =
        QThread::create([job] { job->result = fitModel(job->record, job->start, job->options); });
    connect(thread_, &QThread::finished, this, &ModelAnalysis::onFitFinished);
    setRunning(true);
    progress->setText(QStringLiteral("Improving..."));
    thread_->start();
}

FitOptions ModelAnalysis::currentFitOptions(const ModelKind& kind) const {
    FitOptions options;
    options.target = fitTarget->currentText() == QLatin1String(kLogLogTarget) ? FitTarget::LogLog
                                                                              : FitTarget::History;
    for (const std::string& name : rowNames(kind)) {
        // Pressure changes do not depend on pi: the log-log target leaves it as it is.
        if (free_.count(name) != 0 && !(name == "pi" && options.target == FitTarget::LogLog)) {
            options.free.push_back(name);
        }
    }
    options.windowStart = boxHours(windowStart);
    options.windowEnd = boxHours(windowEnd);
    options.starts = fitStarts->value();
    options.excluded.assign(excluded_.begin(), excluded_.end());
    return options;
}

std::optional<ModelPick> ModelAnalysis::modelPick() const {
    if (!acceptedPick_ || acceptedCase_ != record_.caseChanges) {
        return std::nullopt;
    }
    return acceptedPick_;
}

ModelPick ModelAnalysis::shownModelPick() const {
    const FitOptions options = currentFitOptions(model_->kind);
    ModelPick pick = modelPickOf(*model_, options, options.target, fit_ ? &*fit_ : nullptr);
    if (!fit_ && restoredFit_) {
        pick.fit = restoredFit_;  // the model put back by Open, shown again
    }
    return pick;
}

void ModelAnalysis::restoreModelPick(const ModelPick& pick, const std::string& note) {
    if (record_.caseChanges != shownCase_) {
        forgetResultsOfOtherCase();
    }
    const Result<Model> m = modelOfPick(pick);
    if (!m) {
        refusal_ = m.error();
        writeResults();
        return;
    }
    const Model& model = m.value();
    selectKind(wellKind, kWellChoices, model.kind.well);
    selectKind(reservoirKind, kReservoirChoices, model.kind.reservoir);
    selectKind(boundaryKind, kBoundaryChoices, model.kind.boundary);
    fitTarget->setCurrentIndex(pick.target == "loglog" ? 1 : 0);
    values_ = model.p;
    free_ = std::set<std::string>(pick.free.begin(), pick.free.end());
    auto hoursText = [](double h) {
        const QString text = QString::fromStdString(numberText(h)).trimmed();
        return text.startsWith(u'.') ? QStringLiteral("0") + text : text;
    };
    windowStart->setText(pick.window ? hoursText(pick.window->first) : QString());
    windowEnd->setText(pick.window ? hoursText(pick.window->second) : QString());
    excluded_.clear();
    for (int i : pick.excluded) {
        if (i >= 1 && i <= record_.nTest) {
            excluded_.insert(i);
        }
    }
    slots_ = pointSlots(record_);
    fit_.reset();
    refusal_.clear();
    restoredFit_ = pick.fit;
    note_ = note;
    fillTable();
    if (generate(model)) {
        accepted_ = true;
    }
    acceptedPick_ = pick;
    acceptedCase_ = record_.caseChanges;
    writeResults();
}

void ModelAnalysis::startModelResults() {
    if (resultsThread_ != nullptr || !model_) {
        return;  // the running one starts the next when it ends
    }
    auto job = std::make_shared<ResultsJob>();
    job->record = record_;
    job->model = *model_;
    job->generation = generation_;
    job->caseChanges = record_.caseChanges;
    resultsJob_ = job;
    resultsThread_ =
        QThread::create([job] { job->result = modelResults(job->record, job->model); });
    connect(resultsThread_, &QThread::finished, this, &ModelAnalysis::onModelResultsFinished);
    resultsThread_->start();
}

void ModelAnalysis::onModelResultsFinished() {
    std::shared_ptr<ResultsJob> job = std::exchange(resultsJob_, nullptr);
    if (resultsThread_ != nullptr) {
        resultsThread_->wait();
        delete resultsThread_;
        resultsThread_ = nullptr;
    }
    if (job == nullptr || !model_ || job->caseChanges != record_.caseChanges) {
        return;
    }
    if (job->generation != generation_) {
        startModelResults();  // another model was drawn meanwhile
        return;
    }
    if (job->result && job->result->ok()) {
        modelResults_ = job->result->value();
    }
    writeResults();
}

void ModelAnalysis::onCancel() {
    if (job_ != nullptr) {
        job_->cancel = true;
        progress->setText(QStringLiteral("Cancelling..."));
    }
}

void ModelAnalysis::onFitProgress(int iteration, double cost) {
    if (job_ == nullptr || job_->cancel) {
        return;
    }
    progress->setText(QStringLiteral("Iteration %1, cost %2")
                          .arg(iteration)
                          .arg(QString::fromStdString(shortNumber(cost))));
}

void ModelAnalysis::onFitFinished() {
    std::shared_ptr<FitJob> job = std::exchange(job_, nullptr);
    if (thread_ != nullptr) {
        thread_->wait();
        delete thread_;
        thread_ = nullptr;
    }
    setRunning(false);
    progress->clear();
    if (job == nullptr || !job->result || job->caseChanges != record_.caseChanges) {
        return;  // made on a case that is no longer open
    }
    const Result<FitResult>& result = *job->result;
    if (!result) {
        refusal_ = result.error();
        writeResults();
        return;
    }
    const FitResult& fit = result.value();
    values_ = fit.model.p;
    fit_ = fit;
    restoredFit_.reset();
    note_.clear();
    fillTable();
    if (!generate(fit.model)) {
        fit_.reset();
    }
    writeResults();
}

void ModelAnalysis::setRunning(bool running) {
    for (QWidget* w : std::initializer_list<QWidget*>{
             generateButton, improveButton, acceptButton, wellKind, reservoirKind, boundaryKind,
             fitTarget, fitStarts, parameters, windowStart, windowEnd, excludePoints}) {
        w->setEnabled(!running);
    }
    cancelButton->setEnabled(running);
}

void ModelAnalysis::onAccept() {
    if (job_ != nullptr) {
        return;
    }
    if (!model_) {
        refusal_ = "No model to accept: Generate or Improve first.";
        writeResults();
        return;
    }
    record_.perm = model_->p.k;
    record_.skinFactor = model_->p.skin;
    record_.Cs = model_->p.C;
    acceptedPick_ = shownModelPick();
    acceptedCase_ = record_.caseChanges;
    if (inp* input = screens_.find<inp>()) {
        input->markAnalysisChanged();
    }
    refusal_.clear();
    accepted_ = true;
    writeResults();
}

void ModelAnalysis::onPlotDown(ModelPlot plot, double x, double y) {
    if (!excludePoints->isChecked() || job_ != nullptr) {
        return;
    }
    const ModelPlotInput in{&record_, &slots_, &excluded_, curves_ ? &*curves_ : nullptr};
    const std::optional<int> i = testPointNear(plot, in, scales_, {x, y});
    if (!i) {
        return;
    }
    if (!excluded_.erase(*i)) {
        excluded_.insert(*i);
    }
    if (model_) {
        const Model m = *model_;
        generate(m);
    } else {
        drawPlots();
    }
    writeResults();
}

void ModelAnalysis::drawPlots() {
    if (slots_.loglog.size() != static_cast<std::size_t>(testPointCount(record_))) {
        slots_ = pointSlots(record_);
    }
    const ModelPlotInput in{&record_, &slots_, &excluded_, curves_ ? &*curves_ : nullptr};
    scales_.loglog = drawModelLogLog(*logLog, in);
    scales_.semilog = drawModelSemilog(*semilog, in);
    scales_.history = drawModelHistory(*history, in);
}

void ModelAnalysis::writeResults() {
    std::vector<std::string>& out = resultLines_;
    out.clear();
    if (!note_.empty()) {
        out.push_back(note_);
    }
    if (!startNote_.empty() && !fit_) {
        out.push_back(startNote_);
    }
    if (!refusal_.empty()) {
        out.push_back(refusal_);
    }
    if (!fit_ && restoredFit_ && model_) {
        const ModelFitSummary& f = *restoredFit_;
        for (const std::string& name : rowNames(model_->kind)) {
            const char* unit = infoOf(name).unit;
            if (name == "pi" && !model_->p.pi) {
                continue;
            }
            std::string line =
                name + " =" + shortNumber(parameterValue(model_->p, name)) + unitSuffix(unit);
            auto it = f.intervals.find(name);
            if (free_.count(name) != 0 && it != f.intervals.end()) {
                line += "  (95 %: " + intervalText(it->second.first, it->second.second) + ")";
            } else if (free_.count(name) == 0) {
                line += "  (fixed)";
            }
            out.push_back(line);
        }
        const std::string unit = fitTarget->currentText() == QLatin1String(kLogLogTarget)
                                     ? " log cycles"
                                 : isGasPseudopressure(record_.fluidCode) ? " m(p) units"
                                                                          : " psi";
        out.push_back("RMS residual =" + shortNumber(f.rms) + unit + " over " +
                      std::to_string(f.points) + " points");
        out.push_back("Fit as saved: " + f.stop + (f.converged ? "" : " (not converged)"));
    } else if (fit_) {
        for (std::string& line : fitResultLines(*fit_, rowNames(fit_->model.kind))) {
            out.push_back(std::move(line));
        }
    } else if (model_) {
        out.push_back("Model drawn with the table's values.");
        if (rms_) {
            out.push_back("RMS residual =" + shortNumber(*rms_) +
                          (isGasPseudopressure(record_.fluidCode) ? " (1E6 psi2/cp)" : " psi") +
                          " over " + std::to_string(rmsPoints_) + " points");
        }
    }
    if (model_ && modelResults_) {
        const ModelResults& m = *modelResults_;
        if (m.radiusOfInvestigation && std::isfinite(*m.radiusOfInvestigation)) {
            out.push_back("Radius of Investigation =" + shortNumber(*m.radiusOfInvestigation) +
                          " ft.");
        }
        if (m.endOfStorage && std::isfinite(*m.endOfStorage)) {
            out.push_back("End of Storage =" + shortNumber(*m.endOfStorage) + " hrs.");
        }
        if (m.pseudoSteadyState && std::isfinite(*m.pseudoSteadyState)) {
            out.push_back("Pseudo-Steady State from =" + shortNumber(*m.pseudoSteadyState) +
                          " hrs.");
        }
    }
    if (model_ && !modelResults_ && resultsThread_ != nullptr) {
        out.push_back("Computing the radius of investigation and the end of storage...");
    }
    if (model_ && accepted_) {
        out.push_back("Accepted: k, skin and C are stored in the case.");
    }
    if (!model_ && refusal_.empty()) {
        out.push_back("Choose the model and Generate to draw it over the data.");
    }
    drawResults();
}

void ModelAnalysis::drawResults() {
    results->clear();
    writeWrappedLines(*results, resultLines_, results->width(), kResultMargin);
}
