#include "pvt/screens/mox.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "case/case_record.h"
#include "case/fluid_rules.h"
#include "case/numbers.h"
#include "case/screens/inp.h"
#include "case/units.h"
#include "pvt/screens/Corch.h"
#include "ui/print.h"
#include "ui/screen_commands.h"
#include "ui/screen_widgets.h"
#include "ui/screens.h"

namespace {

const QString kGorEntry = QStringLiteral("GOR MCF/STB");
const QString kBubblePointEntry = QStringLiteral("Bubble Point Pressure psia");
const QString kSalinityEntry = QStringLiteral("Salinity % NaCl");
const QString kGravityEntry = QStringLiteral("Water Specific Gravity");
const QString kBubblePointCaption = QStringLiteral("Bubble Point Pressure, psia");
const QString kGorCaption = QStringLiteral("     GOR MCF/STB");

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

mox::mox(Screens& screens)
    : screens_(screens), record_(screens.record()), shownCase_(screens.record().caseChanges) {
    setObjectName(QStringLiteral("mox"));
    setWindowTitle(QStringLiteral("Correlations for PVT Properties"));
    buildControls();
    buildMenus();
    buildToolbar();
    resize(900, 540);
    // Left open while another case was opened, it would show (and Calculate would write back)
    // the old case's values.
    returnWatcher_ = new ScreenReturnWatcher(
        this, [this] { activate(); },
        [](QWidget* other) { return dynamic_cast<Corch*>(other) == nullptr; });
}

void mox::buildControls() {
    auto* central = new QWidget(this);
    setCentralWidget(central);

    int labelNumber = 0;
    // Labels without a name of their own are numbered, skipping the named ones.
    auto label = [&](const QString& caption) {
        ++labelNumber;
        while (labelNumber == 8 || labelNumber == 11 || labelNumber == 28) {
            ++labelNumber;
        }
        auto* l = new QLabel(caption, central);
        l->setObjectName(QStringLiteral("Label%1").arg(labelNumber));
        l->setTextFormat(Qt::PlainText);  // the captions' blanks line up their units
        return l;
    };
    auto entry = [&](const char* name) {
        auto* e = new QLineEdit(central);
        e->setObjectName(QString::fromLatin1(name));
        e->setFixedWidth(110);
        return e;
    };

    Label8 = new QLabel(QStringLiteral("PVT Correlations"), central);
    Label8->setObjectName(QStringLiteral("Label8"));
    QFont heading = Label8->font();
    heading.setPointSize(heading.pointSize() + 4);
    heading.setBold(true);
    Label8->setFont(heading);
    Label8->setAlignment(Qt::AlignCenter);
    Label8->hide();

    QLabel* titleLabel = label(QStringLiteral("Title"));
    Text1 = new QLineEdit(central);
    Text1->setObjectName(QStringLiteral("Text1"));

    apiLabel = label(QStringLiteral("   API Gravity"));
    apix = entry("apix");
    QLabel* ggLabel = label(QStringLiteral("  Gas Gravity"));
    ggx = entry("ggx");
    QLabel* pLabel = label(QStringLiteral("Pressure      psia"));
    px = entry("px");
    QLabel* tLabel = label(QStringLiteral("Temperature            F."));
    tx = entry("tx");
    QLabel* phiLabel = label(QStringLiteral("Porosity        %"));
    phix = entry("phix");
    QLabel* swcLabel = label(QStringLiteral("Swc     %"));
    swcx = entry("swcx");
    worLabel = label(QStringLiteral("   WOR STB/STB"));
    worx = entry("worx");
    bpx = entry("bpx");
    saltx = entry("saltx");
    {
        using namespace box_ranges;
        // Zero gravities and ratios are allowed: they switch their block off.
        markDoubtfulText({{apix, kNonNegative},
                          {ggx, kNonNegative},
                          {px, kPositive},
                          {tx, kPositive},
                          {phix, kPorosityPercent},
                          {swcx, kSaturationPercent},
                          {worx, kNonNegative},
                          {bpx, kNonNegative},
                          {saltx, kNonNegative}});
    }

    auto selector = [&](const char* name, const QStringList& items, const QString& prompt) {
        auto* box = new QComboBox(central);
        box->setObjectName(QString::fromLatin1(name));
        box->setEditable(true);
        // Typed text stays in the box but never becomes an entry of the list.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->addItems(items);
        box->setCurrentIndex(-1);
        box->setEditText(prompt);
        box->setMinimumWidth(210);
        return box;
    };
    gorpk =
        selector("gorpk", {kGorEntry, kBubblePointEntry}, QStringLiteral("GOR or Bubble Point ?"));
    wtrpk = selector("wtrpk", {kSalinityEntry, kGravityEntry},
                     QStringLiteral("Salinity or Sp. Gravity ?"));

    Command3 = new QPushButton(QStringLiteral("Select Correlations"), central);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command1 = new QPushButton(QStringLiteral("Calculate PVT Properties"), central);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->hide();
    keepPlaceWhenHidden({Command1});
    connect(Command3, &QPushButton::clicked, this, &mox::onSelectCorrelations);
    connect(Command1, &QPushButton::clicked, this, &mox::CalculatePvt);

    keepPlaceWhenHidden({apiLabel, apix, gorpk, bpx, worLabel, worx});

    auto* entries = new QGridLayout;
    entries->setHorizontalSpacing(12);
    entries->setVerticalSpacing(6);
    entries->addWidget(apiLabel, 0, 0);
    entries->addWidget(apix, 0, 1);
    entries->addWidget(ggLabel, 0, 3);
    entries->addWidget(ggx, 0, 4);
    entries->addWidget(pLabel, 1, 0);
    entries->addWidget(px, 1, 1);
    entries->addWidget(tLabel, 1, 3);
    entries->addWidget(tx, 1, 4);
    entries->addWidget(phiLabel, 2, 0);
    entries->addWidget(phix, 2, 1);
    entries->addWidget(swcLabel, 2, 3);
    entries->addWidget(swcx, 2, 4);
    entries->addWidget(gorpk, 3, 0);
    entries->addWidget(bpx, 3, 1);
    entries->addWidget(wtrpk, 3, 3);
    entries->addWidget(saltx, 3, 4);
    entries->addWidget(worLabel, 4, 0);
    entries->addWidget(worx, 4, 1);
    entries->setColumnMinimumWidth(2, 30);
    entries->setColumnStretch(5, 1);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(Command3);
    buttons->addWidget(Command1);
    buttons->addStretch(1);
    entries->addLayout(buttons, 0, 6, 5, 1);

    Label28 = new QLabel(
        QStringLiteral("<<<<<<<<<<<<<<<<<<<<<<<  END of INPUT  >>>>>>>>>>>>>>>>>>>>>>>>>"),
        central);
    Label28->setObjectName(QStringLiteral("Label28"));
    Label28->setTextFormat(Qt::PlainText);
    Label28->setAlignment(Qt::AlignCenter);

    auto result = [&](const char* name) {
        auto* r = new QLabel(central);
        r->setObjectName(QString::fromLatin1(name));
        r->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        r->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        r->setMinimumWidth(90);
        r->setTextFormat(Qt::PlainText);
        r->setAutoFillBackground(true);
        QPalette pal = r->palette();
        pal.setColor(QPalette::Window, pal.color(QPalette::Base));
        r->setPalette(pal);
        results_boxes_[r->objectName()] = r;
        return r;
    };

    auto* out = new QGridLayout;
    out->setHorizontalSpacing(10);
    out->setVerticalSpacing(6);
    struct Row {
        const char* caption;
        const char* box;
    };
    auto column = [&](int col, std::initializer_list<Row> rows) {
        int row = 0;
        for (const Row& r : rows) {
            QLabel* caption = nullptr;
            if (std::string_view(r.box) == "pbx") {
                Label11 = new QLabel(kBubblePointCaption, central);
                Label11->setObjectName(QStringLiteral("Label11"));
                Label11->setTextFormat(Qt::PlainText);
                caption = Label11;
            } else {
                caption = label(QString::fromLatin1(r.caption));
            }
            QLabel* value = result(r.box);
            out->addWidget(caption, row, col);
            out->addWidget(value, row, col + 1);
            ++row;
        }
    };
    column(0, {{"Solution Gas   MCF/STB", "rsx"},
               {"  Oil fvf  RVB/STB", "box"},
               {"Oil viscosity        cp.", "vox"},
               {"", "pbx"},
               {"Oil comp. microsips", "cox"},
               {"Oil density     #/CF", "odx"}});
    column(3, {{"z-factor", "zx"},
               {"  Gas fvf   RVB/MCF", "bgx"},
               {"Gas viscosity         cp.", "vgx"},
               {"Gas comp. microsips", "cgx"},
               {"Gas density       #/CF", "gdx"}});
    column(6, {{"Wtr. Sol. Gas     MCF/STB", "rswx"},
               {"Water fvf RVB/STB", "bwx"},
               {"Wtr. viscosity         cp.", "vwx"},
               {"Wtr. comp. microsips", "cwx"},
               {"Wtr. density       #/CF", "wdx"}});
    pbx = results_boxes_[QStringLiteral("pbx")];
    keepPlaceWhenHidden({pbx, Label11});
    out->setColumnMinimumWidth(2, 24);
    out->setColumnMinimumWidth(5, 24);
    out->addWidget(label(QStringLiteral("Form. comp.   microsips")), 6, 0);
    out->addWidget(result("cfx"), 6, 1);
    out->addWidget(label(QStringLiteral("Total comp. microsips")), 6, 3);
    out->addWidget(result("ctx"), 6, 4);

    // Saturations and the correlations picked, each under its phase heading.
    auto* lower = new QGridLayout;
    lower->setHorizontalSpacing(10);
    lower->setVerticalSpacing(4);
    const char* const phases[] = {"Oil", "Gas", "Water"};
    for (int i = 0; i < 3; ++i) {
        QLabel* head = label(QString::fromLatin1(phases[i]));
        head->setAlignment(Qt::AlignCenter);
        lower->addWidget(head, 0, i + 1);
    }
    lower->addWidget(label(QStringLiteral("Saturations        %")), 1, 0);
    lower->addWidget(result("sox"), 1, 1);
    lower->addWidget(result("sgx"), 1, 2);
    lower->addWidget(result("swx"), 1, 3);
    lower->addWidget(label(QStringLiteral("Correlation    Selected")), 2, 0);
    for (int i = 0; i < 3; ++i) {
        const char* const names[] = {"ocx", "gcx", "fcx"};
        QLabel* picked = result(names[i]);
        picked->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        picked->setMinimumWidth(150);
        lower->addWidget(picked, 2, i + 1);
    }
    lower->setColumnStretch(4, 1);

    auto* title = new QHBoxLayout;
    title->addWidget(titleLabel);
    title->addWidget(Text1, 1);

    auto* page = new QVBoxLayout(central);
    page->setContentsMargins(14, 8, 14, 12);
    page->setSpacing(8);
    page->addWidget(Label8);
    page->addLayout(title);
    page->addSpacing(4);
    page->addLayout(entries);
    page->addSpacing(4);
    page->addWidget(Label28);
    page->addSpacing(4);
    page->addLayout(out);
    page->addSpacing(6);
    page->addLayout(lower);
    page->addStretch(1);
}

void mox::buildMenus() {
    QMenuBar* bar = menuBar();
    addMenuEntries<mox>(bar, this,
                        {
                            {"ret", "&Return", &mox::onReturn},
                            {"a2", "&Print", &mox::onPrint},
                            {"a3", "E&xit", &mox::onExit},
                        });
    QMenu* version = bar->addMenu(QStringLiteral("&Version"));
    version->setObjectName(QStringLiteral("a11"));
    version->menuAction()->setObjectName(QStringLiteral("a11"));
    addMenuEntries<mox>(version, this, {{"a13", "00126"}});
}

void mox::buildToolbar() {
    Toolbar1 = addKeyedToolbar(this,
                               {
                                   {"Return", nullptr, QStyle::SP_ArrowBack},
                                   {"Print", nullptr, QStyle::SP_FileDialogDetailedView},
                                   {"Exit", nullptr, QStyle::SP_DialogCloseButton},
                               },
                               [this](const QString& key) { dispatchKey(key); });
}

void mox::activate() {
    if (returnWatcher_ != nullptr) {
        returnWatcher_->reset();
    }
    Text1->setText(text(record_.title));
    if (record_.caseChanges != shownCase_) {
        // Estimates at another case's pressure would be read as this case's.
        shownCase_ = record_.caseChanges;
        results_ = {};
        for (const PvtResultText& shown : pvtResultTexts(results_, BubblePointMode::Gor)) {
            results_boxes_[QString::fromLatin1(shown.box)]->clear();
        }
    }
    PvtEntries fromCase;
    pvtEntriesFromCase(fromCase, record_);
    if (fromCase.phiPercent > 0) {
        phix->setText(text(numberText(fromCase.phiPercent)));
    }
    if (fromCase.p > 0) {
        px->setText(text(numberText(fromCase.p)));
    }
    if (fromCase.mode == BubblePointMode::Gor) {
        selectEntry(QStringLiteral("gorpk"), kGorEntry);
        bpx->setText(text(numberText(fromCase.bp)));
    }
    const inp* input = screens_.find<inp>();
    const FluidTicks ticked = input != nullptr ? input->tickedFluids() : FluidTicks{};
    setShown({apiLabel, apix, gorpk, bpx, pbx, Label11}, ticked.oil);
    setShown({worLabel, worx}, ticked.water);
}

void mox::showPickedCorrelation(Correlation list, const QString& entry) {
    const char* const captions[] = {"ocx", "gcx", "fcx"};
    results_boxes_[QString::fromLatin1(captions[static_cast<int>(list)])]->setText(entry);
}

void mox::returnFromSelection() {
    activateWindow();
    Command1->setFocus(Qt::OtherFocusReason);
}

bool mox::selectEntry(const QString& combo, const QString& entry) {
    QComboBox* box = combo == QLatin1String("gorpk")   ? gorpk
                     : combo == QLatin1String("wtrpk") ? wtrpk
                                                       : nullptr;
    // The selection has no handler of its own: the calculation reads the text.
    return setComboEntry(box, entry);
}

void mox::dispatchKey(const QString& key) {
    runKeyCommand<mox>(this, key,
                       {
                           {"Return", &mox::onReturn},
                           {"Print", &mox::onPrint},
                           {"Exit", &mox::onExit},
                       });
}

void mox::onSelectCorrelations() {
    screens_.open(QStringLiteral("Corch"));
    Command1->show();
}

PvtEntries mox::readEntries() {
    auto value = [](QLineEdit* e) { return numericValue(e->text().toStdString()); };
    PvtEntries in;
    in.API = value(apix);
    in.gg = value(ggx);
    in.T = value(tx);
    in.p = value(px);
    in.bp = value(bpx);
    in.phiPercent = value(phix);
    in.swcPercent = value(swcx);
    in.wor = value(worx);
    in.saltValue = value(saltx);
    in.mode =
        gorpk->currentText() == kGorEntry ? BubblePointMode::Gor : BubblePointMode::BubblePoint;
    in.waterGravity = wtrpk->currentText() == kGravityEntry;
    in.oilFamily = record_.oilCorrelation;
    in.gasType = record_.gasCorrelation;
    // The selection screen is made (its lists loaded) if it never was; then nothing is picked.
    if (auto* selection = screens_.ensure<Corch>()) {
        in.formation = selection->formationText().toStdString();
        in.rock = selection->rockText().toStdString();
    }
    return in;
}

void mox::CalculatePvt() {
    const PvtEntries in = readEntries();
    record_.gasGravity = in.gg;
    if (in.API > 0) {
        Label11->setText(in.mode == BubblePointMode::Gor ? kBubblePointCaption : kGorCaption);
    }
    auto outcome = calculatePvtProperties(in);
    if (!outcome) {
        Text1->setText(text(outcome.error()));
        return;
    }
    results_ = outcome.value();
    display(results_, in.mode);
    writeBack(results_);
}

void mox::display(const PvtResults& r, BubblePointMode mode) {
    for (const PvtResultText& shown : pvtResultTexts(r, mode)) {
        results_boxes_[QString::fromLatin1(shown.box)]->setText(text(shown.text));
    }
}

void mox::writeBack(const PvtResults& r) {
    const std::vector<BoxText> boxes = writeBackPvt(record_, r);
    // Each text set on the input screen runs its change handling, as typing would.
    if (auto* input = screens_.find<inp>()) {
        input->showPvtEstimates(boxes);
    }
}

void mox::onReturn() {
    hide();
}

void mox::onPrint() {
    printScreen(this, Toolbar1, Label8, screens_.services());
}

void mox::onExit() {
    screens_.exitProgram();
}
