#include "semilog/screens/zn1.h"

#include <QAction>
#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "case/case_record.h"
#include "case/numbers.h"
#include "case/record_counts.h"
#include "case/screens/inp.h"
#include "kernels/plot_data.h"
#include "model/screens/ModelAnalysis.h"
#include "plot/text_lines.h"
#include "typecurve/screens/zn2.h"
#include "ui/plot_box.h"
#include "ui/plot_surface.h"
#include "ui/print.h"
#include "ui/screen_commands.h"
#include "ui/screen_widgets.h"
#include "ui/screens.h"

namespace {

constexpr double kResultMargin = 8;  // pixels between the results area's edge and its text
constexpr int kResultsWidth = 360;
constexpr int kWindowListWidth = 170;
constexpr int kWindowListHeight = 62;  // three entries
// Shares of the height of the plots' two rows.
constexpr int kTopStretch = 3;
constexpr int kBottomStretch = 2;

std::uint64_t mix(std::uint64_t h, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        h = (h ^ bytes[i]) * 1099511628211ULL;  // FNV-1a
    }
    return h;
}

template <typename T>
std::uint64_t mixValue(std::uint64_t h, const T& value) {
    return mix(h, &value, sizeof value);
}

}  // namespace

zn1::zn1(Screens& screens)
    : screens_(screens), record_(screens.record()), shownCase_(screens.record().caseChanges) {
    setObjectName(QString::fromLatin1(kScreenName));
    buildControls();
    buildCommands();
    returnWatcher_ = new ScreenReturnWatcher(this, [this] { activate(); });

    // Load.
    setWindowTitle(QStringLiteral("Semilog Analysis"));
    storpk->addItems({QStringLiteral("Unit Slope"), QStringLiteral("End of Storage"),
                      QStringLiteral("Start of Transient"), QStringLiteral("Half Slope"),
                      QStringLiteral("Quarter Slope"), QStringLiteral("Redraw")});
    storpk->setCurrentIndex(-1);
    semipk->addItems({QStringLiteral("Straight Line"), QStringLiteral("Fit Line to Window"),
                      QStringLiteral("End of Transient"), QStringLiteral("Redraw")});
    semipk->setCurrentIndex(-1);
    semipk->hide();
    ddpk->addItems({QStringLiteral("Semilog Plot"), QStringLiteral("Superposition Plot")});
    ddpk->setCurrentIndex(-1);
    sqrpk->addItems(
        {QStringLiteral("Select Half Slope"), QStringLiteral("Redraw"), QStringLiteral("Quit")});
    qtrpk->addItems(
        {QStringLiteral("Select Quarter Slope"), QStringLiteral("Redraw"), QStringLiteral("Quit")});
    // As every activation leaves them, so that the first show fits the window to the screen
    // without room for them.
    setShown({sqrslp, qtrslp, sqrpk, qtrpk}, false);
    resize(1400, 900);
}

void zn1::buildControls() {
    auto* central = new QWidget(this);
    setCentralWidget(central);

    Label5 = printHeadingLabel("Label5", "Well Test: Semilog Results", central);
    Label3 = caseTitleLabel("Label3", central);

    storpk = new QComboBox(central);
    storpk->setObjectName(QStringLiteral("storpk"));
    storpk->setPlaceholderText(QStringLiteral("Storage Options"));
    storpk->setMinimumContentsLength(18);
    connect(storpk, &QComboBox::activated, this, &zn1::onStorpk);

    Label1 = plainTextLabel("Label1", "Derivative Spacing", central);
    spin = new QLineEdit(central);
    spin->setObjectName(QStringLiteral("spin"));
    spin->setFixedWidth(60);
    connect(spin, &QLineEdit::textChanged, this, &zn1::onSpacingChanged);

    ddpk = new QComboBox(central);
    ddpk->setObjectName(QStringLiteral("ddpk"));
    ddpk->setPlaceholderText(QStringLiteral("Plot Options"));
    ddpk->setMinimumContentsLength(18);
    keepPlaceWhenHidden({ddpk});
    connect(ddpk, &QComboBox::activated, this, &zn1::onPlotKind);

    semipk = new QComboBox(central);
    semipk->setObjectName(QStringLiteral("semipk"));
    semipk->setPlaceholderText(QStringLiteral("Semilog Options"));
    semipk->setMinimumContentsLength(16);
    keepPlaceWhenHidden({semipk});
    connect(semipk, &QComboBox::activated, this, &zn1::onSemipk);

    Command2 = new QPushButton(QStringLiteral("Expand"), central);
    Command2->setObjectName(QStringLiteral("Command2"));
    connect(Command2, &QPushButton::clicked, this, &zn1::onCommand2);

    Command3 = new QPushButton(QStringLiteral("Model"), central);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setToolTip(QStringLiteral("Model Analysis from these results"));
    connect(Command3, &QPushButton::clicked, this, &zn1::onModel);

    Command1 = new QPushButton(QStringLiteral("Automatic Type Curve Matching"), central);
    Command1->setObjectName(QStringLiteral("Command1"));
    keepPlaceWhenHidden({Command1});
    connect(Command1, &QPushButton::clicked, this, &zn1::onCommand1);

    Label2 = plainTextLabel("Label2", "Click on Each End to Create Line", central);
    Label4 = plainTextLabel("Label4", "Click on Data Point in Storage", central);
    windowPrompt =
        plainTextLabel("windowPrompt", "Click on the Start and End of the Time Window", central);
    pickNote = plainTextLabel("pickNote", "", central);
    for (QLabel* prompt : {Label2, Label4, windowPrompt}) {
        prompt->setStyleSheet(QStringLiteral("color: rgb(0, 0, 160);"));
    }
    pickNote->setStyleSheet(QStringLiteral("color: rgb(140, 60, 0);"));

    auto makeSurface = [&](const char* name) {
        auto* s = new PlotSurface(central);
        s->setObjectName(QString::fromLatin1(name));
        s->setMinimumSize(325, 200);  // below this tick labels and titles run together
        return s;
    };
    Stor = makeSurface("Stor");
    semi = makeSurface("semi");
    sqrslp = makeSurface("sqrslp");
    qtrslp = makeSurface("qtrslp");
    semi->setMouseTracking(true);  // the rubber band follows the pointer between two clicks
    sqrslp->setMouseTracking(true);
    qtrslp->setMouseTracking(true);
    connect(Stor, &PlotSurface::mouseDown, this, &zn1::onStorDown);
    connect(semi, &PlotSurface::mouseDown, this, &zn1::onSemiDown);
    connect(semi, &PlotSurface::mouseMoved, this, &zn1::onSemiMoved);
    connect(sqrslp, &PlotSurface::mouseDown, this, &zn1::onSqrslpDown);
    connect(sqrslp, &PlotSurface::mouseMoved, this, &zn1::onSqrslpMoved);
    connect(qtrslp, &PlotSurface::mouseDown, this, &zn1::onQtrslpDown);
    connect(qtrslp, &PlotSurface::mouseMoved, this, &zn1::onQtrslpMoved);
    // A new size (Expand, a window resize, the printout's layout) keeps what the plots show.
    connect(Stor, &PlotSurface::resized, this, [this] { storagePlot_.refit(*Stor, record_); });
    // A saved plot carries its results: the storage lines on the storage plot, the others on the
    // semilog and flow plots.
    Stor->setImageResults([this] { return plotResultLines(true); });
    for (PlotSurface* s : {semi, sqrslp, qtrslp}) {
        s->setImageResults([this] { return plotResultLines(false); });
    }
    connect(semi, &PlotSurface::resized, this, [this] { semilogPlot_.refit(*semi, record_); });
    connect(sqrslp, &PlotSurface::resized, this, &zn1::refitFlowPlots);
    connect(qtrslp, &PlotSurface::resized, this, &zn1::refitFlowPlots);

    storBox_ = new PlotBox(Stor, central);
    semiBox_ = new PlotBox(semi, central);
    sqrBox_ = new PlotBox(sqrslp, central);
    qtrBox_ = new PlotBox(qtrslp, central);

    sqrpk = new QListWidget(central);
    sqrpk->setObjectName(QStringLiteral("sqrpk"));
    qtrpk = new QListWidget(central);
    qtrpk->setObjectName(QStringLiteral("qtrpk"));
    for (QListWidget* list : {sqrpk, qtrpk}) {
        list->setFixedHeight(kWindowListHeight);
        list->setFixedWidth(kWindowListWidth);
        keepPlaceWhenHidden({list});
    }
    connect(sqrpk, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { sqrpkCommand(item->text()); });
    connect(qtrpk, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { qtrpkCommand(item->text()); });

    Picture1 = new PlotSurface(central);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFixedWidth(kResultsWidth);
    Picture1->setMinimumHeight(180);
    QFont resultFont = Picture1->font();
    resultFont.setPointSizeF(resultFont.pointSizeF() * 1.1);
    Picture1->setFont(resultFont);
    connect(Picture1, &PlotSurface::resized, this, &zn1::drawResults);

    auto* options = new QHBoxLayout;
    options->addWidget(storpk);
    options->addSpacing(16);
    options->addWidget(Label1);
    options->addWidget(spin);
    options->addSpacing(16);
    options->addWidget(ddpk);
    options->addSpacing(16);
    options->addWidget(semipk);
    options->addWidget(Command2);
    options->addWidget(Command3);
    options->addStretch(1);

    // The matching button rides on the prompt row, whose prompt it raises, so that the options
    // row stays narrow enough for a small screen.
    auto* prompts = new QHBoxLayout;
    prompts->addWidget(Label2);
    prompts->addWidget(windowPrompt);
    prompts->addSpacing(16);
    prompts->addWidget(Label4);
    prompts->addSpacing(16);
    prompts->addWidget(pickNote, 1);
    prompts->addWidget(Command1);

    // The two main plots side by side across the window; below them the results, the window
    // lists and the two flow plots, which only appear when a window has been picked.
    top_ = new QHBoxLayout;
    auto* top = top_;
    top->setSpacing(8);
    top->addWidget(storBox_, 1);
    top->addWidget(semiBox_, 1);

    auto* lists = new QVBoxLayout;
    lists->addWidget(sqrpk);
    lists->addWidget(qtrpk);
    lists->addStretch(1);

    bottom_ = new QHBoxLayout;
    auto* bottom = bottom_;
    bottom->setSpacing(8);
    bottom->addWidget(Picture1);
    bottom->addLayout(lists);
    // The flow plots take the room when they are shown; otherwise the results stay at the left.
    bottom->addWidget(sqrBox_, 1000);
    bottom->addWidget(qtrBox_, 1000);
    bottom->addStretch(1);

    plots_ = new QVBoxLayout;
    plots_->setSpacing(6);
    plots_->addLayout(top, kTopStretch);
    plots_->addLayout(bottom, kBottomStretch);

    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(10, 6, 10, 10);
    outer->addWidget(Label5);
    outer->addWidget(Label3);
    outer->addLayout(options);
    outer->addLayout(prompts);
    outer->addLayout(plots_, 1);
    // The prompt row keeps its height whether or not a prompt is shown.
    const int promptHeight = Label2->sizeHint().height();
    for (QLabel* prompt : {Label2, Label4, windowPrompt, pickNote}) {
        prompt->setMinimumHeight(promptHeight);
    }
}

void zn1::buildCommands() {
    Toolbar1 = addReturnPrintExit(this, menuBar(), {"a3", "a1", "a4"});
}

void zn1::activate() {
    returnWatcher_->reset();
    picks_.halfPickPhase = 0;
    // A half-finished bilinear window from an earlier visit would surprise as much.
    picks_.quarterPickPhase = 0;
    record_.tcPick = 0;
    setShown({sqrslp, qtrslp, sqrpk, qtrpk}, false);
    showPickNote({});
    const bool otherCase = record_.caseChanges != shownCase_;
    if (otherCase) {
        forgetResultsOfOtherCase();
    }
    // The plot kind follows the case now open: a later case may have several rates.
    ddpk->setVisible(record_.nRate > 1);
    if (ddpk->currentIndex() >= 0) {
        ddpk->setCurrentIndex(record_.semiMode == 2 ? 1 : 0);
    }

    // A drawing of other data (a case opened or edited since) would belong to data that are gone.
    bool redraw = otherCase || plotDataFingerprint() != drawnData_;
    const QString spacing = QString::fromStdString(formatPicture(record_.derivSpacing, "0.##"));
    if (spin->text() != spacing) {
        spin->setText(spacing);  // the text change draws the plots when the spacing is usable
        redraw = redraw && !(record_.derivSpacing > 0);
    }
    if (redraw) {
        if (record_.derivSpacing > 0) {
            buildLogLogData(record_);
        }
        drawStoragePlot();
    }

    setShown({Label2, Command1, Label4, windowPrompt}, false);
    Label3->setText(QString::fromStdString(record_.title));
    showCartesianTransient({*semi, semilogPlot_}, record_);
    Command3->setEnabled(record_.perm > 0);
}

void zn1::onModel() {
    ModelEstimate e = estimateFromCase(record_);
    if (e.xf) {
        e.well = WellKind::InfiniteConductivity;  // the linear-flow plot gave a fracture
    }
    if (ModelAnalysis* model = screens_.open<ModelAnalysis>()) {
        model->startFrom(e);
    }
}

void zn1::dispatchKey(const QString& key) {
    runReturnPrintExitKey(this, key);
}

void zn1::onReturn() {
    hide();
}

// The report's pages of this analysis; before any, the screen as it stands.
void zn1::onPrint() {
    if (const inp* input = screens_.find<inp>();
        input != nullptr &&
        printReportPages(this, input->reportContent(), kScreenName, screens_.services()) >= 0) {
        return;
    }
    printScreen(this, Toolbar1, Label5, screens_.services());
}

void zn1::onExit() {
    screens_.exitProgram();
}

void zn1::drawStoragePlot() {
    // The redraw takes the markers off the plot; the windows stand in the flow plots.
    clicks_.endOfStorage.reset();
    clicks_.startOfTransient.reset();
    storagePlot_.redraw(*Stor, record_);
    drawSemilogPlot();
    drawnData_ = plotDataFingerprint();
}

void zn1::drawSemilogPlot() {
    semilogPlot_.redraw(*semi, record_);
    semipk->show();
}

void zn1::onSpacingChanged(const QString& text) {
    record_.derivSpacing = numericValue(text.toStdString());
    if (record_.derivSpacing > 0) {
        buildLogLogData(record_);
        drawStoragePlot();
    }
}

void zn1::onPlotKind(int index) {
    const QString prefix = ddpk->itemText(index).left(4);
    if (prefix == QLatin1String("Semi")) {
        record_.semiMode = 1;
    } else if (prefix == QLatin1String("Supe")) {
        record_.semiMode = 2;
    }
    preparePlotData(record_);
    drawStoragePlot();
}

void zn1::onStorpk(int index) {
    if (storageOption(storpk->itemText(index).toStdString()) == StorageOption::Redraw) {
        drawStoragePlot();
        setShown({sqrpk, qtrpk}, false);
    }
}

void zn1::onSemipk(int index) {
    switch (semilogOption(semipk->itemText(index).toStdString())) {
        case SemilogOption::StraightLine:
            windowPrompt->hide();
            Label2->show();
            break;
        case SemilogOption::FitWindow:
            Label2->hide();
            windowPrompt->show();
            break;
        case SemilogOption::Redraw:
            drawSemilogPlot();
            break;
        case SemilogOption::EndOfTransient:
        case SemilogOption::None:
            break;
    }
}

void zn1::onCommand1() {
    record_.tcPick = 1;
    if (record_.tcFamily == 3) {
        screens_.open<zn2>();  // the fracture family needs no storage pick
    } else {
        Label4->show();
    }
}

void zn1::onCommand2() {
    expanded_ = Command2->text() == QLatin1String("Expand");
    Command2->setText(expanded_ ? QStringLiteral("Reduce") : QStringLiteral("Expand"));
    // Expanded, the semilog plot takes the room of the storage plot and of the flow plots, with
    // the results beside it, where the next straight line writes them.
    for (PlotBox* box : {storBox_, sqrBox_, qtrBox_}) {
        box->holdHidden(expanded_);
    }
    (expanded_ ? bottom_ : top_)->removeWidget(Picture1);
    if (expanded_) {
        top_->addWidget(Picture1);
    } else {
        bottom_->insertWidget(0, Picture1);
    }
    plots_->setStretch(0, expanded_ ? 1 : kTopStretch);
    plots_->setStretch(1, expanded_ ? 0 : kBottomStretch);
    // The surface's new size redraws the plot with its line and markers (resized()).
}

void zn1::onStorDown(double x, double y) {
    const WindowList visible = !sqrpk->isHidden()   ? WindowList::Half
                               : !qtrpk->isHidden() ? WindowList::Quarter
                                                    : WindowList::None;
    QListWidget* list = visible == WindowList::Half      ? sqrpk
                        : visible == WindowList::Quarter ? qtrpk
                                                         : nullptr;
    const QString listText =
        list != nullptr && list->currentItem() != nullptr ? list->currentItem()->text() : QString();
    const StorageOption option = storageOption(storpk->currentText().toStdString());
    const StoragePicks before = picks_;
    const StoragePress press = pressStorage(analysisPlots(), record_, picks_, option, visible,
                                            listText.toStdString(), {x, y});
    // What stands of the click, for the interpretation file.
    if (storagePlot_.usable()) {
        const DataPoint at = storageData({x, y});
        if (visible == WindowList::None && option == StorageOption::EndOfStorage) {
            clicks_.endOfStorage = at;
        } else if (visible == WindowList::None && option == StorageOption::StartOfTransient) {
            clicks_.startOfTransient = at;
        }
        const bool half = visible == WindowList::Half;
        std::optional<DataPoint>& start = half ? halfStart_ : quarterStart_;
        const int phaseBefore = half ? before.halfPickPhase : before.quarterPickPhase;
        const int phaseAfter = half ? picks_.halfPickPhase : picks_.quarterPickPhase;
        if (visible != WindowList::None && phaseBefore == 0 && phaseAfter == 1) {
            start = at;
        }
        if ((press.linearWindow || press.bilinearWindow) && start) {
            (half ? clicks_.halfSlope : clicks_.quarterSlope) = DataLine{*start, at};
            start.reset();
        }
        if (press.openTypeCurves) {
            clicks_.storagePoint = at;
        }
    }
    if (press.showList == WindowList::Half) {
        sqrpk->show();
        qtrpk->hide();
    } else if (press.showList == WindowList::Quarter) {
        qtrpk->show();
        sqrpk->hide();
    }
    if (press.hidePrompt) {
        Label2->hide();
    }
    if (press.storagePoint) {
        Label4->hide();
        if (press.openTypeCurves) {
            storagePick_ = record_.Cs;
            showStorageLines();
        }
    }
    showPickNote(press.why);
    if (press.linearWindow) {
        showLinearFlowPlot();
    }
    if (press.bilinearWindow) {
        showBilinearFlowPlot();
    }
    if (press.openTypeCurves) {
        screens_.open<zn2>();
    }
}

void zn1::onSemiDown(double x, double y) {
    const SemilogPress press = pressSemilog(
        {*semi, semilogPlot_}, record_, semilogOption(semipk->currentText().toStdString()), {x, y});
    showPickNote(press.why);
    if (press.resultLine) {
        addResultLine(*press.resultLine);
    }
    if (press.line) {
        Label2->hide();
        semiLineStart_ = press.line->first;
        semiLineEnd_ = press.line->second;
        fitWindow_.reset();
        runSemilogAnalysis({semiLineStart_, semiLineEnd_, semilogPlot_.scale()}, {});
    }
    if (press.window) {
        fitLineToWindow(press.window->first, press.window->second);
    }
}

void zn1::onSemiMoved(double x, double y) {
    semilogPlot_.move(*semi, record_, {x, y});
}

std::vector<std::string> zn1::plotResultLines(bool storage) const {
    const bool placed =
        storageLineCount_ > 0 && storageLineAt_ + storageLineCount_ <= resultLines_.size();
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < resultLines_.size(); ++i) {
        const bool storageLine =
            placed && i >= storageLineAt_ && i < storageLineAt_ + storageLineCount_;
        if (storageLine == storage) {
            lines.push_back(resultLines_[i]);
        }
    }
    return lines;
}

void zn1::clearResults() {
    resultLines_.clear();
    storageLineCount_ = 0;
    drawResults();
}

void zn1::addResultLine(const std::string& line) {
    resultLines_.push_back(line);
    drawResults();
}

void zn1::drawResults() {
    Picture1->clear();
    writeWrappedLines(*Picture1, resultLines_, Picture1->width(), kResultMargin);
}

void zn1::forgetResultsOfOtherCase() {
    shownCase_ = record_.caseChanges;
    // Shown again without the input screen's list, the derived arrays may still be the old ones.
    prepareForAnalysis(record_);
    resultLines_.clear();
    drawResults();
    semiLineStart_ = semiLineEnd_ = PlotPoint{};
    fitWindow_.reset();
    storagePick_.reset();
    clicks_ = StoragePick{};
    halfStart_.reset();
    quarterStart_.reset();
    storageLineCount_ = 0;
    picks_ = StoragePicks{};
    fracture_ = FractureLines{};
    // Fresh plots: no half-picked line, marker or guide of the old case survives the redraw.
    storagePlot_ = StoragePlot{};
    semilogPlot_ = SemilogPlot{};
    linearPlot_ = FlowPlot{FlowRegime::Linear};
    bilinearPlot_ = FlowPlot{FlowRegime::Bilinear};
}

void zn1::showPickNote(const std::string& why) {
    pickNote->setText(QString::fromStdString(why));
}

std::uint64_t zn1::plotDataFingerprint() const {
    const CaseRecord& r = record_;
    std::uint64_t h = 14695981039346656037ULL;
    // Not tEndTrans: a new Cartesian transient replaces its marker without a redraw.
    for (const double v : {r.llXMin, r.llXMax, r.llYMin, r.llYMax, r.semXMin, r.semXMax, r.semYMin,
                           r.semYMax, r.tp}) {
        h = mixValue(h, v);
    }
    for (const int v :
         {static_cast<int>(r.nTest), static_cast<int>(r.nRate), static_cast<int>(r.semiMode),
          static_cast<int>(r.shutIn), static_cast<int>(r.fluidCode)}) {
        h = mixValue(h, v);
    }
    const auto n = static_cast<std::size_t>(testPointCount(r)) + 1;
    for (const TestArray* a : {&r.logTeq, &r.logDp, &r.xSemi, &r.ySemi}) {
        h = mix(h, a->data(), n * sizeof(double));
    }
    h = mix(h, r.llValid.data(), n);
    h = mix(h, r.semiValid.data(), n);
    return h;
}
