#include "typecurve/screens/zn2.h"

#include <QAction>
#include <QCoreApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <sstream>

#include "case/case_record.h"
#include "case/numbers.h"
#include "case/screens/inp.h"
#include "kernels/plot_data.h"
#include "model/screens/ModelAnalysis.h"
#include "ui/plot_box.h"
#include "ui/plot_surface.h"
#include "ui/print.h"
#include "ui/screen_commands.h"
#include "ui/screen_widgets.h"
#include "ui/screens.h"

namespace {

constexpr double kResultMargin = 6;  // pixels between the result area's edge and its text
constexpr int kResultWidth = 260;
// The plot keeps the shape of its user scale, 130 by 80, so that a log cycle is as long across
// as up and a unit slope runs at 45 degrees.
constexpr int kPlotMinimumWidth = 460;
constexpr int kPlotMinimumHeight = 283;

QString promptStyle(Rgb background) {
    return QStringLiteral("color: white; padding: 3px; background-color: rgb(%1, %2, %3);")
        .arg(background.r)
        .arg(background.g)
        .arg(background.b);
}

// A list as tall as its entries, so none of them scrolls away.
void fitListHeight(QListWidget* list) {
    const int row = list->sizeHintForRow(0) > 0 ? list->sizeHintForRow(0) : 18;
    list->setFixedHeight(row * list->count() + 2 * list->frameWidth() + 4);
}

// Splits a result line at blanks so that each piece fits the width; a word longer than the
// width stands on its own line. A line that fits stays as it is.
std::vector<std::string> wrapped(const Canvas& canvas, const std::string& line, double width) {
    if (canvas.textWidth(line) <= width) {
        return {line};
    }
    std::vector<std::string> out;
    std::string current;
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
        const std::string candidate = current.empty() ? word : current + ' ' + word;
        if (!current.empty() && canvas.textWidth(candidate) > width) {
            out.push_back(current);
            current = word;
        } else {
            current = candidate;
        }
    }
    if (!current.empty()) {
        out.push_back(current);
    }
    return out;
}

}  // namespace

zn2::zn2(Screens& screens)
    : screens_(screens),
      record_(screens.record()),
      plot_([&record = screens.record()](TypeCurveFile file, const CurvePointHandler& onPoint) {
          // The start folder first, then the program's own folder (a build) or its share folder (an
          // install).
          return passTypeCurves(file, record.startDir,
                                QCoreApplication::applicationDirPath().toStdString(), onPoint);
      }) {
    setObjectName(QString::fromLatin1(kScreenName));
    buildControls();
    buildCommands();
    setWindowTitle(QStringLiteral("Type Curve Analysis"));
    resize(1240, 720);

    List1->addItems({QStringLiteral("Shift Data"), QStringLiteral("Select Type Curve"),
                     QStringLiteral("Select Match Point"), QStringLiteral("Redraw")});
    List2->addItems({QStringLiteral("Single Porosity"), QStringLiteral("Dual Porosity"),
                     QStringLiteral("Vertical Fracture")});
    fitListHeight(List1);
    fitListHeight(List2);
    plot_.load(*tcrv, record_);
    List2->setCurrentRow(record_.tcFamily - 1);
    showState();
    returnWatcher_ = new ScreenReturnWatcher(this, [this] { activate(); });
}

void zn2::buildControls() {
    auto* central = new QWidget(this);
    setCentralWidget(central);

    Label6 = printHeadingLabel("Label6", "Well Test: Type Curve Results", central);
    Label5 = caseTitleLabel("Label5", central);

    List2 = new QListWidget(central);
    List2->setObjectName(QStringLiteral("List2"));
    List1 = new QListWidget(central);
    List1->setObjectName(QStringLiteral("List1"));
    for (QListWidget* list : {List1, List2}) {
        list->setFixedWidth(200);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    connect(List1, &QListWidget::itemClicked, this, &zn2::onAction);
    connect(List1, &QListWidget::itemActivated, this, &zn2::onAction);
    connect(List2, &QListWidget::itemClicked, this, &zn2::onFamily);
    connect(List2, &QListWidget::itemActivated, this, &zn2::onFamily);

    Label1 = plainTextLabel("Label1", "Derivative Spacing", central);
    spin = new QLineEdit(central);
    spin->setObjectName(QStringLiteral("spin"));
    spin->setFixedWidth(60);
    connect(spin, &QLineEdit::textChanged, this, &zn2::onSpin);

    Label2 = plainTextLabel("Label2", "Click on  Type Curve", central);
    Label3 = plainTextLabel("Label3", "Click on Shift Point", central);
    Label4 = plainTextLabel("Label4", "Move Mouse & Click to Shift", central);
    Label3->setStyleSheet(promptStyle(colours::kBlue));
    Label4->setStyleSheet(promptStyle(colours::kRed));
    for (QLabel* prompt : {Label2, Label3, Label4}) {
        QFont f = prompt->font();
        f.setBold(true);
        prompt->setFont(f);
        prompt->setAlignment(Qt::AlignCenter);
        prompt->setFixedWidth(200);
        keepPlaceWhenHidden({prompt});
        prompt->hide();
    }

    tcrv = new PlotSurface(central);
    tcrv->setObjectName(QStringLiteral("tcrv"));
    tcrv->setMinimumSize(kPlotMinimumWidth, kPlotMinimumHeight);
    connect(tcrv, &PlotSurface::mouseDown, this, &zn2::onPlotDown);
    // A new size (the printout's layout too) draws the same plot again, shift and picks kept.
    connect(tcrv, &PlotSurface::resized, this, [this] { plot_.refit(*tcrv); });
    tcrv->setImageResults([this] { return plot_.results(); });

    Picture1 = new PlotSurface(central);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFixedWidth(kResultWidth);
    Picture1->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    QFont resultFont = Picture1->font();
    resultFont.setPointSizeF(resultFont.pointSizeF() * 1.1);
    resultFont.setBold(true);
    Picture1->setFont(resultFont);
    connect(Picture1, &PlotSurface::resized, this, &zn2::drawResults);

    auto* spacing = new QHBoxLayout;
    spacing->addWidget(Label1);
    spacing->addWidget(spin);
    spacing->addStretch(1);

    auto* left = new QVBoxLayout;
    left->addWidget(List2);
    left->addSpacing(8);
    left->addWidget(List1);
    left->addSpacing(8);
    left->addLayout(spacing);
    left->addSpacing(12);
    left->addWidget(Label2);
    left->addWidget(Label3);
    left->addWidget(Label4);
    Command1 = new QPushButton(QStringLiteral("Model"), central);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setToolTip(QStringLiteral("Model Analysis from this match"));
    connect(Command1, &QPushButton::clicked, this, &zn2::onModel);
    left->addSpacing(12);
    left->addWidget(Command1);
    left->addStretch(1);

    auto* body = new QHBoxLayout;
    body->setSpacing(12);
    body->addLayout(left);
    body->addWidget(new PlotBox(tcrv, central), 1);
    body->addWidget(Picture1);

    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(12, 8, 12, 12);
    outer->addWidget(Label6);
    outer->addWidget(Label5);
    outer->addSpacing(4);
    outer->addLayout(body, 1);
}

void zn2::buildCommands() {
    Toolbar1 = addReturnPrintExit(this, menuBar(), {"aa2", "aa1", "aa3"});
}

void zn2::activate() {
    returnWatcher_->reset();
    Label5->setText(QString::fromStdString(record_.title));
    plot_.hidePrompts();
    if (plot_.ofOtherCase(record_)) {
        // Shown again without the input screen's list, the derived arrays may still be the old
        // ones; refresh() below starts the plot over on them.
        prepareForAnalysis(record_);
    }
    // A changed text runs the spacing handling, which draws the plot again.
    spin->setText(QString::fromStdString(formatPicture(record_.derivSpacing, "0.##")));
    if (plot_.refresh(*tcrv, record_)) {
        List2->setCurrentRow(record_.tcFamily - 1);
    }
    showState();
}

void zn2::dispatchKey(const QString& key) {
    runReturnPrintExitKey(this, key);
}

void zn2::onReturn() {
    hide();
}

// The report's page of the match; before one, the screen as it stands.
void zn2::onPrint() {
    if (const inp* input = screens_.find<inp>();
        input != nullptr &&
        printReportPages(this, input->reportContent(), kScreenName, screens_.services()) >= 0) {
        return;
    }
    printScreen(this, Toolbar1, Label6, screens_.services());
}

void zn2::onExit() {
    screens_.exitProgram();
}

void zn2::onAction(QListWidgetItem* item) {
    if (item == nullptr) {
        return;
    }
    plot_.selectAction(*tcrv, record_, plotAction(item->text().toStdString()));
    showState();
}

void zn2::onFamily(QListWidgetItem* item) {
    if (item == nullptr) {
        return;
    }
    const int row = List2->row(item);
    plot_.selectFamily(*tcrv, record_, curveFamilyOf(static_cast<std::int16_t>(row + 1)));
    showState();
}

void zn2::onSpin(const QString& text) {
    plot_.setSpacing(*tcrv, record_, numericValue(text.toStdString()));
    showState();
}

void zn2::onPlotDown(double x, double y) {
    const QListWidgetItem* item = List1->currentItem();
    const PlotAction action =
        item != nullptr ? plotAction(item->text().toStdString()) : PlotAction::None;
    plot_.press(*tcrv, record_, action, x, y);
    showState();
}

void zn2::showState() {
    const Prompts& p = plot_.prompts();
    Label2->setVisible(p.curve != CurvePrompt::Hidden);
    if (p.curve != CurvePrompt::Hidden) {
        Label2->setStyleSheet(promptStyle(curvePromptColour(p.curve)));
    }
    Label3->setVisible(p.shiftPoint);
    Label4->setVisible(p.shiftTarget);
    Command1->setEnabled(plot_.matchValues().has_value());
    drawResults();
}

void zn2::onModel() {
    const std::optional<TypeCurvePlot::MatchValues> match = plot_.matchValues();
    if (!match) {
        return;
    }
    ModelEstimate e = estimateFromCase(record_);
    for (auto [to, from] : {std::pair{&e.k, match->k}, std::pair{&e.skin, match->skin},
                            std::pair{&e.C, match->C}, std::pair{&e.omega, match->omega},
                            std::pair{&e.lambda, match->lambda}, std::pair{&e.xf, match->xf}}) {
        if (from) {
            *to = from;
        }
    }
    const CurveFamily family = curveFamilyOf(record_.tcFamily);
    e.well = family == CurveFamily::Fracture ? WellKind::InfiniteConductivity : WellKind::Vertical;
    e.reservoir = family == CurveFamily::DualPorosity ? ReservoirKind::DualPorosityPss
                                                      : ReservoirKind::Homogeneous;
    if (ModelAnalysis* model = screens_.open<ModelAnalysis>()) {
        model->startFrom(e);
    }
}

void zn2::drawResults() {
    Picture1->clear();
    Picture1->setTextPosition(kResultMargin, kResultMargin);
    const double width = Picture1->width() - 2 * kResultMargin;
    for (const std::string& line : plot_.results()) {
        for (const std::string& piece : wrapped(*Picture1, line, width)) {
            Picture1->setTextPosition(kResultMargin, Picture1->textY());
            Picture1->printLine(piece);
        }
    }
}

std::optional<TypeCurvePick> zn2::typeCurvePick() const {
    if (plot_.ofOtherCase(record_)) {
        return std::nullopt;
    }
    return plot_.picks();
}

void zn2::restoreTypeCurvePick(const TypeCurvePick& pick, const std::string& note) {
    if (plot_.ofOtherCase(record_)) {
        prepareForAnalysis(record_);
    }
    {
        const QSignalBlocker quiet(spin);
        spin->setText(QString::fromStdString(formatPicture(record_.derivSpacing, "0.##")));
    }
    if (record_.derivSpacing > 0) {
        buildLogLogData(record_);
    }
    plot_.restorePicks(*tcrv, record_, pick, note);
    List2->setCurrentRow(record_.tcFamily - 1);
    showState();
}
