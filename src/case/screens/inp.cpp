#include "case/screens/inp.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

#include "case/case_file.h"
#include "case/case_open.h"
#include "case/case_record.h"
#include "case/numbers.h"
#include "case/rate_history.h"
#include "case/screens/datct.h"
#include "case/units.h"
#include "kernels/plot_data.h"
#include "model/screens/ModelAnalysis.h"
#include "pvt/pvt_calculation.h"
#include "ui/print.h"
#include "ui/recent_files.h"
#include "ui/screen_commands.h"
#include "ui/screen_widgets.h"
#include "ui/screens.h"
#include "ui/unit_label.h"

namespace {

// Applies the steps of an Open through the screen's own entry points, so every handler runs as
// for the user's input; the value boxes show the record's values without rounding them into it.
void refillFromCaseFile(inp& screen, const CaseFileContents& file) {
    const FluidTicks ticked = screen.tickedFluids();
    bool fluids[3] = {ticked.oil, ticked.gas, ticked.water};
    for (const RefillStep& step : refillSteps(file)) {
        const QString name = QString::fromStdString(step.control);
        const QString text = QString::fromStdString(step.text);
        switch (step.kind) {
            case RefillStep::SetText:
                screen.refillBox(name, text);
                break;
            case RefillStep::Select:
                screen.selectEntry(name, text);
                break;
            case RefillStep::Check:
                // Only the box that changes state runs the fluid selection.
                fluids[name.back().digitValue() - 1] = step.checked;
                screen.setFluids(fluids[0], fluids[1], fluids[2]);
                break;
            case RefillStep::Show:
            case RefillStep::Hide:
                if (auto* w = screen.findChild<QWidget*>(name)) {
                    w->setVisible(step.kind == RefillStep::Show);
                }
                break;
        }
    }
}

// The runs of spaces matter: Label6 is a UnitLabel built to split at a wide gap, and these texts
// replace its caption later.
const QString kFvfPerStb = QStringLiteral("   FVF    RVB/STB");
const QString kFvfPerMcf = QStringLiteral("   FVF    RVB/MCF");
// load() fills the gas list with these two constants and gasAnalysisChoice compares the current
// text with them.
const QString kPseudopressure = QStringLiteral("Pseudopressure");
const QString kPressure = QStringLiteral("Pressure");

constexpr int kValueBoxWidth = 86;

}  // namespace

// The order counts: menus, toolbar and load work on a window whose controls exist, and the saved
// state is taken after load has set its starting values.
inp::inp(Screens& screens) : screens_(screens), record_(screens.record()) {
    buildControls();
    buildMenus();
    buildToolbar();
    load();
    // Takes the state after load as the baseline, so a new case does not count as modified. The
    // empty name means that the case has no file yet.
    markCaseSaved(QString());
    // The guard holds this, so it may be called only while the screen exists. False means that the
    // user cancelled or that the save did not succeed.
    screens_.setExitGuard([this] { return confirmCaseMayGo(); });
    // The title follows every change of the case, wherever it was made.
    auto* titleTimer = new QTimer(this);
    connect(titleTimer, &QTimer::timeout, this, &inp::refreshWindowTitle);
    // Each tick writes the whole case as text and compares it, so other screens need not report
    // their changes. The title can lag behind a change by about 300 ms.
    titleTimer->start(300);
}

void inp::buildControls() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("inpCentral"));
    setCentralWidget(central);

    auto label = [this](const char* name, const QString& text,
                        UnitLabel::Split split = UnitLabel::Split::AtWideGap) {
        auto* l = new UnitLabel(text, split, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto plainLabel = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto valueBox = [this](const char* name) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setFixedWidth(kValueBoxWidth);
        return box;
    };
    auto combo = [this](const char* name) {
        auto* box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setEditable(true);
        // Typed text must never add entries: each list holds its entries once.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMinimumContentsLength(16);
        connect(box, &QComboBox::activated, this, [this, box](int) { onComboActivated(box); });
        return box;
    };
    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };

    Label4 = plainLabel("Label4", QStringLiteral("Well Test: Input Data"));
    QFont headingFont = Label4->font();
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.5);
    headingFont.setBold(true);
    Label4->setFont(headingFont);
    Label4->setAlignment(Qt::AlignCenter);

    Label1 = plainLabel("Label1", QStringLiteral("Title:"));
    titl = new QLineEdit(this);
    titl->setObjectName(QStringLiteral("titl"));
    test = combo("test");
    ttime = combo("ttime");
    rtime = combo("rtime");
    gaspk = combo("gaspk");

    Check1 = new QCheckBox(QStringLiteral("Oil"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check2 = new QCheckBox(QStringLiteral("Gas"), this);
    Check2->setObjectName(QStringLiteral("Check2"));
    Check3 = new QCheckBox(QStringLiteral("Water"), this);
    Check3->setObjectName(QStringLiteral("Check3"));

    Label2 = label("Label2", QStringLiteral("Gas  Gravity"), UnitLabel::Split::None);
    ggin = valueBox("ggin");
    Label3 = label("Label3", QStringLiteral("Res.Temp.      F."));
    trin = valueBox("trin");
    Label5 = label("Label5", QStringLiteral("Viscosity      cp."));
    muin = valueBox("muin");
    Label6 = label("Label6", QStringLiteral("    FVF      RVB/STB"));
    boin = valueBox("boin");
    Label7 = label("Label7", QStringLiteral("Net Pay        ft."));
    hin = valueBox("hin");
    Label8 = label("Label8", QStringLiteral("Well Radius        in."));
    rwin = valueBox("rwin");
    Label9 = label("Label9", QStringLiteral("Total Compressibility            msips"));
    ctin = valueBox("ctin");
    Label10 = label("Label10", QStringLiteral("Drainage Area        acres"));
    rein = valueBox("rein");
    Label11 = label("Label11", QStringLiteral("Pressure @ start            psia"));
    psin = valueBox("psin");
    Label12 = label("Label12", QStringLiteral("Porosity     %"));
    phin = valueBox("phin");
    Label13 = plainLabel("Label13", QStringLiteral("Oil"));
    Label14 = plainLabel("Label14", QStringLiteral("Water"));
    bwin = valueBox("bwin");
    mwin = valueBox("mwin");
    Label15 = plainLabel("Label15", QStringLiteral("Gas"));
    bgin = valueBox("bgin");
    mgin = valueBox("mgin");
    Label16 = plainLabel("Label16", QStringLiteral("RVB/MCF"));
    Label17 = label("Label17", QStringLiteral("Sol'n Gas MCF/STB"), UnitLabel::Split::AtLastWord);
    rsin = valueBox("rsin");
    Label18 = plainLabel("Label18", QStringLiteral("Undersaturated Condition"));
    Label18->setStyleSheet(QStringLiteral("color: rgb(190, 0, 0); font-weight: bold;"));

    Command1 = button("Command1", QStringLiteral("PVT Correlations"));
    Command2 = button("Command2", QStringLiteral("Input Rate Data"));
    Command3 = button("Command3", QStringLiteral("Input Test Data"));

    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List2 = new QListWidget(this);
    List2->setObjectName(QStringLiteral("List2"));

    for (QLabel* heading : {Label13, Label14, Label15}) {
        heading->setAlignment(Qt::AlignCenter);
        QFont f = heading->font();
        f.setBold(true);
        heading->setFont(f);
    }

    // Boxes that come and go with the fluid choice keep their place, so the form does not
    // jump about while the user ticks fluids.
    keepPlaceWhenHidden({Label2,  ggin,     Label3,   trin,    Label5,  muin, Label6,
                         boin,    Label9,   ctin,     Label13, Label14, bwin, mwin,
                         Label15, bgin,     mgin,     Label16, Label17, rsin, Label18,
                         gaspk,   Command1, Command2, Command3});
    for (QWidget* w : std::initializer_list<QWidget*>{
             Label2, ggin,    Label3,  trin,    Label5, muin,    Label6,  boin,
             Label9, ctin,    Label13, Label14, bwin,   mwin,    Label15, bgin,
             mgin,   Label16, Label17, rsin,    gaspk,  Command1}) {
        fluidControls_[w->objectName().toStdString()] = w;
    }

    auto* caseGroup = new QGroupBox(QStringLiteral("Case"), this);
    auto* caseLayout = new QHBoxLayout(caseGroup);
    caseLayout->addWidget(Label1);
    caseLayout->addWidget(titl, 1);
    caseLayout->addSpacing(16);
    caseLayout->addWidget(test);

    auto* fluids = new QGroupBox(QStringLiteral("Fluids"), this);
    fluids->setObjectName(QStringLiteral("Frame3"));
    Frame3 = fluids;
    for (QCheckBox* box : {Check1, Check2, Check3}) {
        box->setParent(fluids);
    }
    auto* fluidsLayout = new QVBoxLayout(fluids);
    fluidsLayout->addWidget(Check1);
    fluidsLayout->addWidget(Check2);
    fluidsLayout->addWidget(Check3);
    fluidsLayout->addWidget(gaspk);
    fluidsLayout->addStretch(1);

    auto* wellGroup = new QGroupBox(QStringLiteral("Well and Reservoir"), this);
    auto* wellLayout = new QGridLayout(wellGroup);
    wellLayout->setHorizontalSpacing(10);
    int row = 0;
    for (auto [caption, box] :
         std::initializer_list<std::pair<QLabel*, QLineEdit*>>{{Label7, hin},
                                                               {Label8, rwin},
                                                               {Label12, phin},
                                                               {Label10, rein},
                                                               {Label11, psin},
                                                               {Label9, ctin}}) {
        wellLayout->addWidget(caption, row, 0);
        wellLayout->addWidget(box, row, 1);
        ++row;
    }
    wellLayout->setRowStretch(row, 1);

    // Columns: caption, oil, water, gas, unit of the gas FVF.
    auto* fluidGroup = new QGroupBox(QStringLiteral("Fluid Properties"), this);
    auto* fluidLayout = new QGridLayout(fluidGroup);
    fluidLayout->setHorizontalSpacing(10);
    fluidLayout->addWidget(Label13, 0, 1);
    fluidLayout->addWidget(Label14, 0, 2);
    fluidLayout->addWidget(Label15, 0, 3);
    fluidLayout->addWidget(Label6, 1, 0);
    fluidLayout->addWidget(boin, 1, 1);
    fluidLayout->addWidget(bwin, 1, 2);
    fluidLayout->addWidget(bgin, 1, 3);
    fluidLayout->addWidget(Label16, 1, 4);
    fluidLayout->addWidget(Label5, 2, 0);
    fluidLayout->addWidget(muin, 2, 1);
    fluidLayout->addWidget(mwin, 2, 2);
    fluidLayout->addWidget(mgin, 2, 3);
    fluidLayout->addWidget(Label17, 3, 0);
    fluidLayout->addWidget(rsin, 3, 1);
    fluidLayout->addWidget(Label18, 3, 2, 1, 3);
    fluidLayout->addWidget(Label2, 4, 0);
    fluidLayout->addWidget(ggin, 4, 1);
    fluidLayout->addWidget(Label3, 5, 0);
    fluidLayout->addWidget(trin, 5, 1);
    fluidLayout->setRowStretch(6, 1);
    fluidLayout->addWidget(Command1, 7, 0, 1, 2, Qt::AlignLeft);
    fluidLayout->setColumnStretch(5, 1);

    auto* dataGroup = new QGroupBox(QStringLiteral("Rate and Test Data"), this);
    auto* dataLayout = new QGridLayout(dataGroup);
    dataLayout->addWidget(ttime, 0, 0);
    dataLayout->addWidget(Command3, 0, 1);
    dataLayout->addWidget(rtime, 1, 0);
    dataLayout->addWidget(Command2, 1, 1);
    dataLayout->setColumnStretch(2, 1);

    auto* analysisGroup = new QGroupBox(QStringLiteral("Analysis"), this);
    auto* analysisLayout = new QHBoxLayout(analysisGroup);
    analysisLayout->addWidget(List1, 0, Qt::AlignTop);
    analysisLayout->addWidget(List2, 0, Qt::AlignTop);
    analysisLayout->addStretch(1);

    auto* middle = new QHBoxLayout;
    middle->addWidget(fluids);
    middle->addWidget(wellGroup);
    middle->addWidget(fluidGroup, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(dataGroup);
    bottom->addWidget(analysisGroup, 1);

    auto* page = new QVBoxLayout(central);
    page->addWidget(Label4);
    page->addWidget(caseGroup);
    page->addLayout(middle, 1);
    page->addLayout(bottom);

    // Value boxes write the record at every change of their text, typed or set by code, except
    // while the screen shows values the record already holds in full (refillBox).
    connect(titl, &QLineEdit::textChanged, this,
            [this](const QString& text) { record_.title = text.toStdString(); });
    for (QLineEdit* box : {muin, boin, hin, psin, trin, ggin, bwin, mwin, bgin, mgin, rwin, phin,
                           ctin, rein, rsin}) {
        connect(box, &QLineEdit::textChanged, this,
                [this, box, name = box->objectName().toStdString()](const QString& text) {
                    if (!refilling_) {
                        applyBoxValue(record_, name, numericValue(text.toStdString()));
                    }
                    if (box == rsin) {
                        checkUndersaturation();
                    }
                });
    }
    {
        using namespace box_ranges;
        markDoubtfulText({{muin, kPositive},
                          {boin, kPositive},
                          {hin, kPositive},
                          {psin, kPositive},
                          {trin, kPositive},
                          {ggin, kPositive},
                          {bwin, kPositive},
                          {mwin, kPositive},
                          {bgin, kPositive},
                          {mgin, kPositive},
                          {rwin, kPositive},
                          {phin, kPorosityPercent},
                          {ctin, kPositive},
                          {rein, kPositive},
                          {rsin, kNonNegative}});
    }

    for (QCheckBox* box : {Check1, Check2, Check3}) {
        connect(box, &QCheckBox::toggled, this, [this](bool) { fluidSelection(); });
    }
    connect(Command1, &QPushButton::clicked, this,
            [this] { screens_.open(QStringLiteral("mox")); });
    connect(Command2, &QPushButton::clicked, this, &inp::onCommand2);
    connect(Command3, &QPushButton::clicked, this, &inp::onCommand3);
    connect(List1, &QListWidget::itemClicked, this, &inp::onAnalysisEntry);
    connect(List2, &QListWidget::itemClicked, this,
            [this](QListWidgetItem*) { screens_.open(QStringLiteral("skin")); });
    // Enter on a list entry does what a click does, for users who work from the keyboard.
    connect(List1, &QListWidget::itemActivated, this, &inp::onAnalysisEntry);
    connect(List2, &QListWidget::itemActivated, this,
            [this](QListWidgetItem*) { screens_.open(QStringLiteral("skin")); });
    setTabOrderAsRead();
}

// Tab moves through the screen as it reads: case, fluids, well and reservoir, fluid properties,
// rate and test data, analysis.
void inp::setTabOrderAsRead() {
    // setTabOrder links two widgets at a time, so each one is chained to the one before it. A new
    // control has to be added here at the place where it is read, or Tab reaches it out of order.
    const QList<QWidget*> order{titl,     test,  Check1,   Check2, Check3,   gaspk, hin,
                                rwin,     phin,  rein,     psin,   ctin,     boin,  bwin,
                                bgin,     muin,  mwin,     mgin,   rsin,     ggin,  trin,
                                Command1, ttime, Command3, rtime,  Command2, List1, List2};
    for (qsizetype i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
}

void inp::buildMenus() {
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    fileMenu_ = file;
    addMenuEntries<inp>(file, this,
                        {
                            {"mnuNew", "&New", &inp::onNew},
                            {"mnuOpen", "&Open", &inp::onOpen},
                            {"mnuSave", "&Save", &inp::onSave},
                            {"mnuSaveAs", "Save &As...", &inp::onSaveAs},
                            {"mnuReport", "&Report...", &inp::onReport},
                            {"mnuImport", "&Import", &inp::onImport},
                        });
    // Another run of the program may have changed the list meanwhile.
    connect(file, &QMenu::aboutToShow, this, &inp::refreshRecentFiles);
    addRecentFileEntries();
    addMenuEntries<inp>(bar, this, {{"mnuPrint", "&Print", &inp::onPrint}});
    QMenu* version = bar->addMenu(QStringLiteral("&Version"));
    version->setObjectName(QStringLiteral("mnuVersion"));
    addMenuEntries<inp>(version, this, {{"mnuVersionText", "04313"}});
    addMenuEntries<inp>(bar, this, {{"mnuExit", "E&xit", &inp::onExit}});
}

// The first text of each row is the key that dispatchKey receives. It must match a key there,
// where it leads to the same handler as the menu entry.
void inp::buildToolbar() {
    Toolbar1 =
        addKeyedToolbar(this,
                        {
                            {"Open", "Open File", QStyle::SP_DialogOpenButton},
                            {"Save", "Save File", QStyle::SP_DialogSaveButton},
                            {"Import", "Import Test Data: Time, Pressure.", QStyle::SP_ArrowDown},
                            {"Print", "Print", QStyle::SP_FileDialogDetailedView},
                            {"Exit", "Exit", QStyle::SP_DialogCloseButton},
                        },
                        [this](const QString& key) { dispatchKey(key); });
}

void inp::load() {
    record_.startDir = QDir::currentPath().toStdString();
    setWindowTitle(QStringLiteral("KORVANIX -- Input Data"));

    test->addItems({"Buildup", "Drawdown", "Injectivity", "Falloff"});
    ttime->addItems({"Test Times: min.", "Test Times: hrs."});
    rtime->addItems({"Flow Times: hrs.", "Flow Times: days"});
    gaspk->addItems({kPseudopressure, kPressure});
    showComboPrompts();

    List1->addItems({"Show/Edit Test Data", "Semilog Analysis", "Type Curve Analysis",
                     "Model Analysis", "Deconvolution"});
    List2->addItem(QStringLiteral("Skin Factor Evaluation"));
    for (QListWidget* list : {List1, List2}) {
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        int width = 0;
        for (int i = 0; i < list->count(); ++i) {
            width = std::max(width, list->sizeHintForColumn(0));
        }
        const int frame = 2 * list->frameWidth();
        list->setSpacing(1);
        list->setFixedSize(width + frame + 20,
                           (list->sizeHintForRow(0) + 2) * list->count() + frame + 2);
    }

    hideUntilFilledIn();
    record_.reCart = 0;
    resize(sizeHint().expandedTo(QSize(900, 0)));
}

// The index is cleared before the prompt is written, because clearing it also empties the edit
// line. A prompt equals no entry, so the handlers and gasAnalysisChoice treat the box as not yet
// chosen.
void inp::showComboPrompts() {
    for (auto [box, prompt] : {std::pair{test, "Test Type"},
                               {ttime, "Test Time Units"},
                               {rtime, "Rate Time Units"},
                               {gaspk, "Gas Analysis"}}) {
        box->setCurrentIndex(-1);
        box->setEditText(QString::fromLatin1(prompt));
    }
}

// The controls come back one by one: Command3 with a test time unit, Command2 with a rate time
// unit once an FVF is known, List1 when a case is opened or test data are entered or imported, and
// the fluid boxes through applyFluidSelection.
void inp::hideUntilFilledIn() {
    setShown({ggin, Label2, trin, Label3, List1, gaspk, Command3, Command2}, false);
    // Until a fluid is ticked there is nothing to enter in the fluid-dependent boxes.
    setShown({Label14, bwin, mwin, Label15, Label16, bgin, mgin, Label13, boin, muin, Label17, rsin,
              Label9, ctin, Label5, Label6, Command1, Label18, Label4},
             false);
}

// Does in code what a choice by the user does. The handler is called here because a change made by
// code emits no activated signal; when the entry cannot be set, no handler runs and the result is
// false.
bool inp::selectEntry(const QString& combo, const QString& entry) {
    auto* box = findChild<QComboBox*>(combo);
    if (!setComboEntry(box, entry)) {
        return false;
    }
    onComboActivated(box);
    return true;
}

// Changed text runs the box's textChanged handler, which writes the record. A name that belongs to
// no line edit is ignored.
void inp::setBoxText(const QString& box, const QString& text) {
    if (auto* edit = findChild<QLineEdit*>(box)) {
        edit->setText(text);
    }
}

// Each box that changes state runs the fluid selection at once, with the others as they stand.
// Going from oil to gas therefore passes through no fluid at all, and the last change decides the
// final state.
void inp::setFluids(bool oil, bool gas, bool water) {
    Check1->setChecked(oil);
    Check2->setChecked(gas);
    Check3->setChecked(water);
}

FluidTicks inp::tickedFluids() const {
    return {Check1->isChecked(), Check2->isChecked(), Check3->isChecked()};
}

void inp::showStartPressure(double pInit) {
    record_.pInit = pInit;
    refillBox(QStringLiteral("psin"), QString::fromStdString(formatPicture(pInit, "#####.#")));
}

void inp::refillBox(const QString& box, const QString& text) {
    auto* edit = findChild<QLineEdit*>(box);
    if (edit == nullptr) {
        return;
    }
    const bool wasRefilling = refilling_;
    refilling_ = true;
    // The same text again would not run the box's change handling (the undersaturation check of
    // rsin), which a refill runs as typing would.
    if (edit->text() == text) {
        edit->setText(QString());
    }
    edit->setText(text);
    refilling_ = wasRefilling;
}

// The estimates go through the boxes like typed text, so the record holds the numbers as
// displayed.
void inp::showPvtEstimates(const std::vector<BoxText>& boxes) {
    for (const BoxText& b : boxes) {
        setBoxText(QString::fromStdString(b.box), QString::fromStdString(b.text));
    }
}

void inp::showAnalysisList() {
    List1->show();
}

// The common path for a choice by the user and for selectEntry, so both have the same effect on
// the record.
void inp::onComboActivated(QComboBox* box) {
    if (box == test) {
        onTestType();
    } else if (box == ttime) {
        onTestTimeUnit();
    } else if (box == rtime) {
        onRateTimeUnit();
    } else if (box == gaspk) {
        gasAnalysis();
    }
}

// Each entry stands for two flags: Falloff sets both, Drawdown neither, Buildup only shutIn and
// Injectivity only injection. Text that is no entry, such as the prompt, leaves the flags as they
// were.
void inp::onTestType() {
    struct Type {
        const char* entry;
        std::int16_t shutIn;
        std::int16_t injection;
    };
    static constexpr Type types[] = {
        {"Buildup", 1, 0}, {"Drawdown", 0, 0}, {"Injectivity", 0, 1}, {"Falloff", 1, 1}};
    const QString text = test->currentText();
    for (const Type& t : types) {
        if (text == QLatin1String(t.entry)) {
            record_.shutIn = t.shutIn;
            record_.injection = t.injection;
        }
    }
}

// The button appears on each call, but the unit flag changes only when the text is exactly one of
// the two entries.
void inp::onTestTimeUnit() {
    Command3->show();
    const QString text = ttime->currentText();
    if (text == QLatin1String("Test Times: min.")) {
        record_.testMinutes = 1;
    } else if (text == QLatin1String("Test Times: hrs.")) {
        record_.testMinutes = 0;
    }
}

void inp::onRateTimeUnit() {
    // Gas with water has no oil FVF; its water or gas FVF is what the rate entry needs.
    const FluidCode code = record_.fluidCode;
    const bool fvfEntered = record_.Bo > 0 || isGasPseudopressure(code) ||
                            (code == FluidCode::GasWater && (record_.Bw > 0 || record_.Bg > 0));
    if (fvfEntered) {
        Command2->show();
    } else {
        screens_.services().message(this, QStringLiteral("KORVANIX Input Error"),
                                    QStringLiteral("Enter FVF & Reselect Flow Time"));
    }
    const QString text = rtime->currentText();
    if (text == QLatin1String("Flow Times: hrs.")) {
        record_.rateDays = 0;
    } else if (text == QLatin1String("Flow Times: days")) {
        record_.rateDays = 1;
    }
}

void inp::checkUndersaturation() {
    Label18->hide();
    // Without a rate history there is no free gas to judge.
    if (record_.nRate < 1 || record_.nRate > kMaxRates) {
        return;
    }
    const int n = record_.nRate;
    const double freeGas = record_.qGas[n] - record_.Rs * record_.qOil[n];
    if (freeGas <= 0) {
        Check2->setChecked(false);
        Label18->show();
        if (record_.fluidCode == FluidCode::OilGas) {
            record_.fluidCode = FluidCode::Oil;
        } else if (record_.fluidCode == FluidCode::OilGasWater) {
            record_.fluidCode = FluidCode::OilWater;
        }
    }
}

// The prompt and any other typed text count as unchosen; only the two exact entries make a choice.
GasAnalysis inp::gasAnalysisChoice() const {
    const QString text = gaspk->currentText();
    return text == kPseudopressure ? GasAnalysis::Pseudopressure
           : text == kPressure     ? GasAnalysis::Pressure
                                   : GasAnalysis::Unchosen;
}

// Like fluidSelection, passes the present ticks and gas choice to a rule function and applies the
// result. The two differ in the event that calls them: here the gas analysis changed, there a
// fluid tick.
void inp::gasAnalysis() {
    applyFluidSelection(selectGasAnalysis(tickedFluids(), gasAnalysisChoice()));
}

void inp::fluidSelection() {
    applyFluidSelection(selectFluids(tickedFluids(), gasAnalysisChoice()));
}

void inp::applyFluidSelection(const FluidSelection& selection) {
    for (const auto& [name, shown] : selection.steps) {
        if (auto it = fluidControls_.find(name); it != fluidControls_.end()) {
            it->second->setVisible(shown);
        }
    }
    if (selection.fvfCaption != FluidSelection::FvfCaption::Unchanged) {
        Label6->setText(selection.fvfCaption == FluidSelection::FvfCaption::PerMcf ? kFvfPerMcf
                                                                                   : kFvfPerStb);
    }
    if (selection.code) {
        record_.fluidCode = *selection.code;
    }
}

void inp::onAnalysisEntry(QListWidgetItem* item) {
    if (item == nullptr) {
        return;
    }
    // Every analysis screen draws from the derived arrays, so they are rebuilt on every entry.
    prepareForAnalysis(record_);
    const QString prefix = item->text().left(4);
    if (prefix == QLatin1String("Semi")) {
        screens_.open(QStringLiteral("zn1"));
    } else if (prefix == QLatin1String("Type")) {
        screens_.open(QStringLiteral("zn2"));
    } else if (prefix == QLatin1String("Show")) {
        screens_.open(QStringLiteral("inpsho"));
    } else if (prefix == QLatin1String("Mode")) {
        // A model accepted on this case (or put back by Open) is shown as it is; otherwise the
        // case's results start a new one.
        const ModelAnalysis* shown = screens_.find<ModelAnalysis>();
        const bool accepted = shown != nullptr && shown->modelPick().has_value();
        if (ModelAnalysis* model = screens_.open<ModelAnalysis>(); model != nullptr && !accepted) {
            model->startFrom(estimateFromCase(record_));
        }
    } else if (prefix == QLatin1String("Deco")) {
        screens_.open(QStringLiteral("Deconvolution"));
    }
}

void inp::onCommand2() {
    if (!entryMayReplace(record_.nRate, QStringLiteral("rate periods"))) {
        return;
    }
    // Datin serves both kinds of entry. The mode has to be in the record before the screen opens:
    // 1 for rates here, 0 for test points in onCommand3.
    record_.entryMode = 1;
    screens_.open(QStringLiteral("Datin"));
}

void inp::onCommand3() {
    if (!entryMayReplace(record_.nTest, QStringLiteral("test points"))) {
        return;
    }
    record_.entryMode = 0;
    screens_.open(QStringLiteral("Datin"));
    List1->show();
}

// The entry starts again at row 1, so the rows of the case are replaced as the user types:
// say so before the first one goes.
bool inp::entryMayReplace(int rows, const QString& what) {
    // Without rows there is nothing to lose, so no question is asked.
    if (rows <= 0) {
        return true;
    }
    const int answer = screens_.services().ask(
        this, QStringLiteral("KORVANIX"),
        QStringLiteral("The case holds %1 %2. New rows replace them from row 1.")
            .arg(rows)
            .arg(what),
        {QStringLiteral("Continue"), QStringLiteral("Cancel")});
    // The answer is the position of the button, counted from 0. Anything but Continue keeps the
    // rows and stops the entry.
    return answer == 0;
}

void inp::dispatchKey(const QString& key) {
    runKeyCommand<inp>(this, key,
                       {
                           {"Open", &inp::onOpen},
                           {"Save", &inp::onSave},
                           {"Import", &inp::onImport},
                           {"Print", &inp::onPrint},
                           {"Exit", &inp::onExit},
                       });
}

void inp::onOpen() {
    // Open replaces the case as Exit ends it: unsaved changes get the same question.
    if (!confirmCaseMayGo()) {
        return;
    }
    showAnalysisList();
    const QString name =
        screens_.services().openFileName(this, QString::fromLatin1(kFileDialogTitle),
                                         FileKind::Case, QString::fromStdString(record_.fileName));
    if (!name.isEmpty()) {
        openCaseFile(name);
    }
}

bool inp::openStartCase(const QString& name) {
    if (!openCaseFile(name)) {
        return false;
    }
    showAnalysisList();
    return true;
}

bool inp::openCaseFile(const QString& name) {
    // Read into a record of its own: a refused file leaves the case and the screen as they were.
    auto file = readCaseFile(name.toStdString());
    if (!file) {
        screens_.services().message(this, QStringLiteral("KORVANIX Input Error"),
                                    QString::fromStdString(file.error()));
        return false;
    }
    record_.fileName = name.toStdString();
    assignPersistedFields(record_, file.value().record);
    forgetResultsOfOldData(record_, true);
    // Boxes of fields the file does not hold (water and gas columns of a single-phase case)
    // show what the case keeps, not zero.
    CaseFileContents shown = file.value();
    shown.record = record_;
    refillFromCaseFile(*this, shown);
    // After the refill, so the formula sees the displayed values.
    const ProducingTime pt = producingTime(record_, record_.nRate);
    record_.qLast = pt.qLast;
    record_.tp = pt.tp;
    record_.derivSpacing = 0.2;
    markCaseSaved(name);
    if (!file.value().warning.empty()) {
        screens_.services().message(this, QStringLiteral("KORVANIX"),
                                    QString::fromStdString(file.value().warning));
    }
    if (const std::string note = keptPointsNote(file.value(), name.toStdString()); !note.empty()) {
        screens_.services().message(this, QStringLiteral("KORVANIX"), QString::fromStdString(note));
    }
    recent_files::add(name);
    refreshRecentFiles();
    restoreInterpretation(name);
    return true;
}

void inp::onSave() {
    saveCase();
}

void inp::onSaveAs() {
    saveCaseAs();
}

// A case with a file of its own saves there; a new case asks for one.
bool inp::saveCase() {
    if (caseFile_.isEmpty()) {
        return saveCaseAs();
    }
    return saveCaseTo(caseFile_);
}

bool inp::saveCaseAs() {
    const QString name = screens_.services().saveFileName(
        this, QString::fromLatin1(kFileDialogTitle), FileKind::Case, caseFile_);
    if (name.isEmpty()) {
        return false;
    }
    if (!replaceMayGo(name)) {
        return false;
    }
    return saveCaseTo(name);
}

// The dialog does not ask about an existing file: choosing the case's own file again is a plain
// save, and only another existing file is asked about.
bool inp::replaceMayGo(const QString& name) {
    const QFileInfo chosen(name);
    if (!chosen.exists() || (!caseFile_.isEmpty() && chosen.absoluteFilePath() ==
                                                         QFileInfo(caseFile_).absoluteFilePath())) {
        return true;
    }
    const int answer = screens_.services().ask(
        this, QStringLiteral("KORVANIX"),
        QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(chosen.fileName()),
        {QStringLiteral("Replace"), QStringLiteral("Cancel")});
    return answer == 0;
}

bool inp::saveCaseTo(const QString& name) {
    if (!saveMayOverwrite(name)) {
        return false;
    }
    record_.fileName = name.toStdString();
    record_.title = titl->text().toStdString();
    const Status saved = writeCaseFile(record_.fileName, record_);
    if (!saved) {
        screens_.services().message(this, QStringLiteral("KORVANIX"),
                                    QString::fromStdString(saved.error()));
        return false;
    }
    markCaseSaved(name);
    saveInterpretation(name);
    recent_files::add(name);
    refreshRecentFiles();
    return true;
}

// A case file may hold more test points than a case keeps (written by another program); Open
// read only the first of them, so saving onto that file drops points the user never saw: ask
// first. A file within the limit that holds more points than the case is no question: the
// points not in the case were deleted in it.
bool inp::saveMayOverwrite(const QString& name) {
    const auto held = caseFilePoints(name.toStdString());
    if (!held || *held <= kMaxTestPoints || *held <= record_.nTest) {
        return true;
    }
    const int answer = screens_.services().ask(
        this, QStringLiteral("KORVANIX"),
        QStringLiteral("The file %1 holds %2 test points and the case %3, so saving onto it would "
                       "leave the file with %3.")
            .arg(QFileInfo(name).fileName())
            .arg(*held)
            .arg(record_.nTest),
        {QStringLiteral("Save"), QStringLiteral("Cancel")});
    return answer == 0;
}

void inp::onImport() {
    showAnalysisList();
    const QString name =
        screens_.services().openFileName(this, QString::fromLatin1(kFileDialogTitle),
                                         FileKind::Gauge, QString::fromStdString(record_.fileName));
    // An empty name means that no file was chosen; a single space is treated the same way.
    if (name.isEmpty() || name == QLatin1String(" ")) {
        return;
    }
    // The file name enters the case with the points, on "Accept Data".
    if (auto* dialog = screens_.open<datct>()) {
        // The result is not needed here, since importFile has already reported a refused file. The
        // dialog is still open when the call returns.
        dialog->importFile(name);
    }
}

void inp::onPrint() {
    printScreen(this, Toolbar1, Label4, screens_.services());
}

void inp::onExit() {
    screens_.exitProgram();
}

// Closing the window ends the program. When an exit is already under way, exitProgram is not
// called again, so its question does not come twice; otherwise the flag is read once more
// afterwards, as the call may have changed it.
void inp::closeEvent(QCloseEvent* event) {
    if (!screens_.exiting()) {
        screens_.exitProgram();
    }
    // Cancel in the save question keeps the program, and this window, open.
    if (screens_.exiting()) {
        event->accept();
    } else {
        event->ignore();
    }
}

void inp::markCaseSaved(const QString& caseFile) {
    caseFile_ = caseFile;
    analysisChanged_ = false;
    CaseRecord shown = record_;
    shown.title = titl->text().toStdString();
    savedCaseText_ = caseFileText(shown);
    refreshWindowTitle();
}

void inp::markAnalysisChanged() {
    analysisChanged_ = true;
    refreshWindowTitle();
}

bool inp::caseModified() const {
    if (analysisChanged_) {
        return true;
    }
    CaseRecord shown = record_;
    shown.title = titl->text().toStdString();
    return caseFileText(shown) != savedCaseText_;
}

void inp::refreshWindowTitle() {
    QString caption = QStringLiteral("KORVANIX -- Input Data");
    if (!caseFile_.isEmpty()) {
        caption += QStringLiteral(" - ") + QFileInfo(caseFile_).fileName();
    }
    if (caseModified()) {
        caption += QStringLiteral(" *");
    }
    // The timer calls this several times a second, so the title is set only when it differs.
    if (caption != windowTitle()) {
        setWindowTitle(caption);
    }
}

// True when the case may be replaced or closed: it has no changes, the save succeeded, or the user
// chose Discard, which is answer 1. Any other answer keeps the case.
bool inp::confirmCaseMayGo() {
    if (!caseModified()) {
        return true;
    }
    const QString name =
        caseFile_.isEmpty() ? QStringLiteral("the new case") : QFileInfo(caseFile_).fileName();
    const int answer = screens_.services().ask(
        this, QStringLiteral("KORVANIX"), QStringLiteral("Save changes to %1?").arg(name),
        {QStringLiteral("Save"), QStringLiteral("Discard"), QStringLiteral("Cancel")});
    if (answer == 0) {
        // The result of the save decides: if the file dialog is cancelled or the write fails, the
        // case stays.
        return saveCase();
    }
    return answer == 1;
}
