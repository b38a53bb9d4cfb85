#include "skin/screens/skin.h"

#include <QAction>
#include <QCheckBox>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "case/case_record.h"
#include "case/numbers.h"
#include "case/units.h"
#include "ui/plot_surface.h"
#include "ui/print.h"
#include "ui/screen_commands.h"
#include "ui/screen_widgets.h"
#include "ui/screens.h"
#include "ui/unit_label.h"

namespace {

constexpr double kResultMargin = 6;  // pixels between the result area's edge and its text

}  // namespace

skin::skin(Screens& screens)
    : screens_(screens), record_(screens.record()), shownCase_(screens.record().caseChanges) {
    setObjectName(QStringLiteral("skin"));
    buildControls();
    buildCommands();
    load();
    returnWatcher_ = new ScreenReturnWatcher(this, [this] { activate(); });
}

QLineEdit* skin::valueBox(const char* name, double SkinInputs::*field) {
    auto* box = new QLineEdit(this);
    box->setObjectName(QString::fromLatin1(name));
    box->setFixedWidth(90);
    connect(box, &QLineEdit::textChanged, this, [this, field](const QString& text) {
        inputs_.*field = numericValue(text.toStdString());
    });
    return box;
}

void skin::buildControls() {
    auto* central = new QWidget(this);
    setCentralWidget(central);

    Label12 = plainTextLabel("Label12", "Well Test: Skin Factor Evaluation", central);
    QFont headingFont = Label12->font();
    headingFont.setPointSize(headingFont.pointSize() + 4);
    headingFont.setBold(true);
    Label12->setFont(headingFont);
    Label12->setAlignment(Qt::AlignCenter);

    Label11 = plainTextLabel("Label11", "", central);
    QFont titleFont = Label11->font();
    titleFont.setPointSize(titleFont.pointSize() + 2);
    titleFont.setBold(true);
    Label11->setFont(titleFont);
    Label11->setAlignment(Qt::AlignCenter);

    Label1 = plainTextLabel("Label1", "Total Skin Factor", central);
    Label2 = unitLabel("Label2", "Wellbore Radius          in.", central);
    Label3 = plainTextLabel("Label3", "Vert. Perm./Horiz. Perm.", central);
    Label4 = unitLabel("Label4", "     Wellbore Angle (Deviation from Vert.)           degrees",
                       central);
    Label5 = unitLabel("Label5", "True (Vert.) Net Pay              ft.", central);
    Label6 = unitLabel("Label6", "Interval Penetrated                 ft.", central);
    Label7 = unitLabel("Label7", "Perforation Length              in.", central);
    Label8 = unitLabel("Label8", "Perforation Radius              in.", central);
    Label9 = unitLabel("Label9", "Perforation Density          shots/ft.", central);
    Label10 = unitLabel("Label10", "Production Interval              ft.", central);

    skinin = valueBox("skinin", &SkinInputs::st);
    rwsin = valueBox("rwsin", &SkinInputs::rw);
    ratioin = valueBox("ratioin", &SkinInputs::R);
    angin = valueBox("angin", &SkinInputs::theta);
    hsin = valueBox("hsin", &SkinInputs::ht);
    hpin = valueBox("hpin", &SkinInputs::hp);
    lpin = valueBox("lpin", &SkinInputs::lp);
    rpin = valueBox("rpin", &SkinInputs::rp);
    spfin = valueBox("spfin", &SkinInputs::n);
    partin = valueBox("partin", &SkinInputs::hc);
    {
        using namespace box_ranges;
        // A skin factor may be negative (a stimulated well).
        markDoubtfulText({{skinin, kAny},
                          {rwsin, kPositive},
                          {ratioin, kPositive},
                          {angin, kDeviationDegrees},
                          {hsin, kPositive},
                          {hpin, kPositive},
                          {lpin, kPositive},
                          {rpin, kPositive},
                          {spfin, kPositive},
                          {partin, kPositive}});
    }

    auto* boxes = new QGridLayout;
    boxes->setHorizontalSpacing(10);
    const std::pair<QLabel*, QLineEdit*> rows[] = {
        {Label1, skinin}, {Label2, rwsin},   {Label3, ratioin}, {Label4, angin}, {Label5, hsin},
        {Label6, hpin},   {Label10, partin}, {Label7, lpin},    {Label8, rpin},  {Label9, spfin},
    };
    int row = 0;
    for (const auto& [label, box] : rows) {
        keepPlaceWhenHidden({label, box});
        boxes->addWidget(label, row, 0);
        boxes->addWidget(box, row, 1);
        ++row;
    }
    boxes->setRowStretch(row, 1);

    Frame1 = new QGroupBox(QStringLiteral("Completion Information"), central);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* checks = new QVBoxLayout(Frame1);
    Check1 = new QCheckBox(QStringLiteral("Slant Hole"), Frame1);
    Check2 = new QCheckBox(QStringLiteral("Partial Penetration"), Frame1);
    Check3 = new QCheckBox(QStringLiteral("Partial Completion"), Frame1);
    Check4 = new QCheckBox(QStringLiteral("Perforated"), Frame1);
    int n = 1;
    for (QCheckBox* check : {Check1, Check2, Check3, Check4}) {
        check->setObjectName(QStringLiteral("Check%1").arg(n++));
        checks->addWidget(check);
    }

    Frame2 = new QGroupBox(QStringLiteral("Phasing Angle, degrees"), central);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    keepPlaceWhenHidden({Frame2});
    auto* options = new QGridLayout(Frame2);
    const char* const captions[] = {"  0 (360)", " 45", " 60", " 90", "120", "180"};
    QRadioButton** buttons[] = {&Option1, &Option2, &Option3, &Option4, &Option5, &Option6};
    for (int i = 0; i < 6; ++i) {
        auto* option = new QRadioButton(QString::fromLatin1(captions[i]), Frame2);
        option->setObjectName(QStringLiteral("Option%1").arg(i + 1));
        options->addWidget(option, i % 3, i / 3);
        *buttons[i] = option;
        const int number = i + 1;
        connect(option, &QRadioButton::toggled, this, [this, number](bool on) {
            if (on) {
                inputs_.phasingOption = number;
            }
        });
    }

    Command1 = new QPushButton(QStringLiteral("Calculate Skins"), central);
    Command1->setObjectName(QStringLiteral("Command1"));
    connect(Command1, &QPushButton::clicked, this, &skin::onCalculate);

    auto* resultFrame = new QFrame(central);
    resultFrame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto* resultLayout = new QVBoxLayout(resultFrame);
    resultLayout->setContentsMargins(1, 1, 1, 1);
    Picture1 = new PlotSurface(resultFrame);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setMinimumSize(300, 200);
    QFont resultFont = Picture1->font();
    resultFont.setPointSize(10);
    Picture1->setFont(resultFont);
    resultLayout->addWidget(Picture1);
    Picture1->clear();
    connect(Picture1, &PlotSurface::resized, this, &skin::drawResults);

    auto* middle = new QVBoxLayout;
    middle->addWidget(Frame1);
    middle->addWidget(Frame2);
    middle->addWidget(Command1);
    middle->addStretch(1);

    auto* body = new QHBoxLayout;
    body->setSpacing(16);
    body->addLayout(boxes);
    body->addLayout(middle);
    body->addWidget(resultFrame, 1);

    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(12, 8, 12, 12);
    outer->addWidget(Label12);
    outer->addWidget(Label11);
    outer->addSpacing(6);
    outer->addLayout(body, 1);

    connect(Check1, &QCheckBox::toggled, this, [this](bool on) {
        inputs_.slantHole = on;
        setShown({Label4, angin, Label5, hsin}, on);
    });
    connect(Check2, &QCheckBox::toggled, this, [this](bool on) {
        inputs_.partialPenetration = on;
        setShown({Label6, hpin, Label5, hsin}, on);
    });
    connect(Check3, &QCheckBox::toggled, this, [this](bool on) {
        inputs_.partialCompletion = on;
        setShown({Label10, partin, Label5, hsin}, on);
    });
    connect(Check4, &QCheckBox::toggled, this, [this](bool on) {
        inputs_.perforated = on;
        setShown({Label7, lpin, Label8, rpin, Label9, spfin, Frame2}, on);
    });
}

void skin::buildCommands() {
    Toolbar1 = addReturnPrintExit(this, menuBar(), {"aa2", "aa1", "aa3"});
}

void skin::load() {
    setWindowTitle(QStringLiteral("Skin Factor Analysis"));
    setShown({Label4, angin, Label5, hsin, Label6, hpin, Label7, lpin, Label8, rpin, Label9, spfin,
              Label10, partin, Frame2},
             false);
    Label12->hide();
    resize(1000, 500);
}

void skin::activate() {
    returnWatcher_->reset();
    Label11->setText(QString::fromStdString(record_.title));
    if (record_.caseChanges != shownCase_) {
        // The split and the total skin of another case (or of data since edited) would be
        // taken for this one's.
        shownCase_ = record_.caseChanges;
        lines_.clear();
        drawResults();
        if (record_.skinFactor == 0) {
            skinin->clear();
        }
    }
    // Each box written here runs its change handling; ht and st then get the case values at
    // full precision, while rw keeps the value shown.
    if (record_.h != 0) {
        hsin->setText(QString::fromStdString(formatPicture(record_.h, "###.#")));
    }
    if (record_.skinFactor != 0) {
        skinin->setText(QString::fromStdString(formatPicture(record_.skinFactor, "###.#")));
    }
    inputs_.rw = record_.rw * units::kInchesPerFoot;
    if (record_.rw != 0) {
        rwsin->setText(QString::fromStdString(formatPicture(inputs_.rw, "##.###")));
        // The box may hold that text already, and then no change runs: rw is the value shown.
        inputs_.rw = numericValue(rwsin->text().toStdString());
    }
    inputs_.ht = record_.h;
    inputs_.st = record_.skinFactor;
}

void skin::dispatchKey(const QString& key) {
    runReturnPrintExitKey(this, key);
}

void skin::onReturn() {
    hide();
}

void skin::onPrint() {
    printScreen(this, Toolbar1, Label12, screens_.services());
}

void skin::onExit() {
    screens_.exitProgram();
}

void skin::onCalculate() {
    lines_ = evaluateSkins(inputs_).lines;
    drawResults();
}

void skin::drawResults() {
    Picture1->clear();
    Picture1->setTextPosition(kResultMargin, kResultMargin);
    for (const std::string& line : lines_) {
        Picture1->setTextPosition(kResultMargin, Picture1->textY());
        Picture1->printLine(line);
    }
}
