#include "case/screens/datct.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QVBoxLayout>

#include "case/case_record.h"
#include "case/numbers.h"
#include "case/screens/inp.h"
#include "plot/gauge_preview.h"
#include "ui/plot_surface.h"
#include "ui/screens.h"

namespace {

// At least this many milliseconds pass between two repaints of the running count; a repaint at
// each callback would slow a long scan.
constexpr qint64 kRepaintMs = 100;
constexpr std::int64_t kProgressEvery = 20000;  // pairs between looks at the clock

// These texts are also keys: minutes(), thin() and showCounts() compare the current combo entry
// with them, so filling and comparing must use the same constants.
const char* const kLogTimeEntry = "Evenly in log time";
const char* const kEveryStepEntry = "Every s-th pair";
const char* const kHoursEntry = "Times in hours";
const char* const kMinutesEntry = "Times in minutes";

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

// Serves the label and the value handed to the case, so the case gets the start pressure at the
// one decimal of the picture, not the full reading.
QString pressureText(double p) {
    return text(formatPicture(p, "#####.#"));
}

}  // namespace

datct::datct(Screens& screens) : screens_(screens), record_(screens.record()) {
    setWindowTitle(QStringLiteral("Importing Test Data"));
    setModal(false);
    auto label = [this](const char* name, const QString& caption) {
        auto* l = new QLabel(caption, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);  // Enter in the start box sets the start, it does not accept
        return b;
    };
    Label1 = label("Label1", QStringLiteral("No. of Test Data Pairs:"));
    Label2 = label("Label2", QString());
    Label2->setMinimumWidth(120);
    Label3 = label("Label3", QStringLiteral("Too Many Test Data Pairs:               Resizing"));
    Label4 = label("Label4", QString());

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    constexpr int kLinesShown = 6;
    Text1->setFixedHeight(
        Text1->fontMetrics().lineSpacing() * kLinesShown +
        2 * (Text1->frameWidth() + static_cast<int>(Text1->document()->documentMargin())) + 2);
    Text1->setToolTip(QStringLiteral("The first lines of the file"));
    Label5 = label("Label5", QString());

    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->addItems({QString::fromLatin1(kLogTimeEntry), QString::fromLatin1(kEveryStepEntry)});
    Combo2 = new QComboBox(this);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->addItems({QString::fromLatin1(kHoursEntry), QString::fromLatin1(kMinutesEntry)});
    Label6 = label("Label6", QStringLiteral("Date-time column: the time unit does not apply"));

    Text2 = new QLineEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setToolTip(QStringLiteral("The start of the test in the file's own time; press Enter"));
    Command3 = button("Command3", QStringLiteral("First Reading"));
    Command3->setToolTip(QStringLiteral("Start the test at the first reading of the file"));
    Label7 = label("Label7", QString());
    Label7->setWordWrap(true);
    Check1 = new QCheckBox(QStringLiteral("Set Pressure @ start"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Label8 = label("Label8", QString());
    Check2 = new QCheckBox(QStringLiteral("Allow time to go back"), this);
    Check2->setObjectName(QStringLiteral("Check2"));
    Check2->setToolTip(
        QStringLiteral("Read a record whose time goes back; only readings later than the ones "
                       "before them are kept in log time"));
    Label9 = label("Label9", QString());
    Label9->setWordWrap(true);

    Picture1 = new PlotSurface(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setMinimumSize(420, 250);

    Command1 = button("Command1", QStringLiteral("Accept Data"));
    Command2 = button("Command2", QStringLiteral("Cancel"));

    auto* count = new QHBoxLayout;
    count->addWidget(Label1);
    count->addWidget(Label2, 1);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Points kept:"), this), 0, 0);
    grid->addWidget(Combo1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Time column:"), this), 1, 0);
    grid->addWidget(Combo2, 1, 1);
    grid->addWidget(Label6, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Start of test:"), this), 2, 0);
    grid->addWidget(Text2, 2, 1);
    grid->addWidget(Command3, 2, 2, Qt::AlignLeft);
    grid->addWidget(Label7, 3, 1, 1, 2);
    grid->addWidget(Check1, 4, 1);
    grid->addWidget(Label8, 4, 2);
    grid->addWidget(Check2, 5, 1, 1, 2);
    grid->setColumnStretch(2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(count);
    layout->addWidget(Label4);
    layout->addWidget(Label3);
    layout->addWidget(Text1);
    layout->addWidget(Label5);
    layout->addLayout(grid);
    layout->addWidget(Label9);
    layout->addWidget(Picture1, 1);
    layout->addLayout(buttons);

    connect(Command1, &QPushButton::clicked, this, &datct::onAccept);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Command3, &QPushButton::clicked, this, &datct::onFirstReading);
    connect(Text2, &QLineEdit::returnPressed, this, &datct::onOrigin);
    connect(Text2, &QLineEdit::editingFinished, this, &datct::onOrigin);
    connect(Combo1, &QComboBox::activated, this, [this] { thin(); });
    connect(Combo2, &QComboBox::activated, this, [this] { thin(); });
    connect(Check1, &QCheckBox::toggled, this, [this] { showCounts(); });
    connect(Check2, &QCheckBox::toggled, this, &datct::onAllowTimeBack);
    connect(Picture1, &PlotSurface::resized, this,
            [this] { drawGaugePreview(*Picture1, points_); });
    Label3->hide();
    Label4->hide();
    Command1->hide();
}

// The box keeps its entry while it is disabled for a date-time file, so true does not mean that
// the unit applies.
bool datct::minutes() const {
    return Combo2->currentText() == QLatin1String(kMinutesEntry);
}

bool datct::importFile(const QString& path) {
    path_ = path.toStdString();
    scan_.reset();
    points_ = GaugePoints{};
    Command1->hide();
    Label3->hide();
    Label4->hide();
    Label2->clear();
    Label5->clear();
    Label7->clear();
    Label8->clear();
    Label9->clear();
    Text1->clear();
    Check1->setChecked(false);
    {
        const QSignalBlocker quiet(Check2);
        Check2->setChecked(false);
    }
    Combo1->setCurrentIndex(0);
    Combo2->setCurrentIndex(record_.testMinutes == 1 ? 1 : 0);
    origin_ = 0;
    originValid_ = true;
    drawGaugePreview(*Picture1, points_);
    show();
    return load();
}

bool datct::load() {
    if (!scan()) {
        return false;
    }
    const GaugeScan& s = *scan_;
    // A calendar has no zero: a date-time record starts at its first reading.
    if (s.clock != GaugeClock::Number && s.pairs > 0) {
        origin_ = s.first.time;
        if (!scan()) {
            return false;
        }
    }
    Text2->setText(text(gaugeTimeText(origin_, scan_->clock)));
    thin();
    Command1->show();
    return true;
}

bool datct::scan() {
    QElapsedTimer clock;
    clock.start();
    GaugeOptions options;
    options.origin = origin_;
    options.allowTimeBack = Check2->isChecked();
    auto found = scanGaugeFile(
        path_, options,
        [&](std::int64_t pairs) {
            if (clock.elapsed() >= kRepaintMs) {
                Label2->setText(QString::number(pairs));
                Label2->repaint();
                clock.restart();
            }
        },
        kProgressEvery);
    if (!found) {
        scan_.reset();
        // A time that goes back may be read as it is: the dialog stays for the check box.
        if (isTimeBackRefusal(found.error())) {
            points_ = GaugePoints{};
            drawGaugePreview(*Picture1, points_);
            Command1->hide();
            Label6->hide();
            Label7->hide();
            Label9->setText(text(found.error().substr(0, found.error().find('\n'))) +
                            QStringLiteral(". Tick \u201cAllow time to go back\u201d to read the "
                                           "file as it is."));
        } else {
            hide();
        }
        screens_.services().message(this, QStringLiteral("KORVANIX Input Error"),
                                    text(found.error()));
        return false;
    }
    scan_ = std::move(found.value());
    const GaugeScan& s = *scan_;
    Label2->setText(QString::number(s.pairs));
    if (s.headerLines > 0) {
        Label4->setText(QStringLiteral("Header lines skipped: %1").arg(s.headerLines));
    }
    Label4->setVisible(s.headerLines > 0);
    Label3->setVisible(s.pairs > kMaxTestPoints);
    Text1->setPlainText(text([&] {
        std::string lines;
        for (const std::string& line : s.firstLines) {
            lines += line + "\n";
        }
        return lines;
    }()));
    const bool dates = s.clock != GaugeClock::Number;
    Combo2->setEnabled(!dates);
    Label6->setVisible(dates);
    Command3->setEnabled(s.pairs > 0);
    return true;
}

// Starts from the options of the scan, so the points use the origin that was scanned, and
// overrides only unit and method from the two boxes.
void datct::thin() {
    if (!scan_) {
        return;
    }
    GaugeOptions options = scan_->options;
    options.minutes = minutes();
    options.thinning = Combo1->currentText() == QLatin1String(kEveryStepEntry)
                           ? GaugeThinning::EveryStep
                           : GaugeThinning::LogTime;
    auto thinned = thinGauge(path_, *scan_, options);
    if (!thinned) {
        hide();
        screens_.services().message(this, QStringLiteral("KORVANIX Input Error"),
                                    text(thinned.error()));
        scan_.reset();
        return;
    }
    // Set before showCounts, which reports points_.n as the number kept.
    points_ = thinned.value();
    showCounts();
    drawGaugePreview(*Picture1, points_);
}

void datct::showCounts() {
    if (!scan_) {
        return;
    }
    const GaugeScan& s = *scan_;
    Label5->setText(QStringLiteral("Columns: ") + text(gaugeColumnsText(s, minutes())));
    const bool everyStep = Combo1->currentText() == QLatin1String(kEveryStepEntry);
    const QString counts = text(gaugeCountsText(
        s, points_.n, everyStep ? GaugeThinning::EveryStep : GaugeThinning::LogTime));
    Label9->setText(counts);

    if (!originValid_) {
        Label7->setText(
            s.clock == GaugeClock::Number
                ? QStringLiteral("The start of the test must be a time, like 0 or 12.5.")
                : QStringLiteral("The start of the test must be a date and time, "
                                 "like %1.")
                      .arg(text(gaugeTimeText(s.first.time, s.clock))));
    } else if (points_.n == 0) {
        Label7->setText(QString::fromLatin1(kNoPointsAfterStart) + QStringLiteral("."));
    } else if (likelyTotalTime(s)) {
        Label7->setText(
            QStringLiteral("The first reading is %1 h after the start, %2 reading "
                           "intervals: the times may be total time. Set the start "
                           "of the test, or press First Reading.")
                .arg(text(
                    formatPicture(gaugeHours(s.first.time - s.options.origin, s.clock, minutes()),
                                  "#######.####")))
                .arg(static_cast<qint64>((s.first.time - s.options.origin) / s.interval)));
    } else {
        Label7->clear();
    }
    Label7->setVisible(!Label7->text().isEmpty());
    Label8->setText(
        s.atOrigin
            ? QStringLiteral("reading at the start: %1 psia").arg(pressureText(s.atOrigin->p))
            : QStringLiteral("no reading at or before the start"));
    Label8->setEnabled(Check1->isChecked());
    Command1->setEnabled(originValid_ && points_.n > 0);
}

// Bad text only clears originValid_; origin_, scan_ and points_ keep their last good values. A
// start that differs from the scanned one needs a new scan, since the origin is an option of the
// scan, and then a new thinning.
void datct::onOrigin() {
    // Leaving the box as the dialog closes is no reason to read the file again.
    if (!scan_ || !isVisible()) {
        return;
    }
    const auto value = parseGaugeTime(Text2->text().toStdString(), scan_->clock);
    originValid_ = value.has_value();
    // Compared with the origin last scanned: when the old start is typed again after bad text, the
    // flag is restored without another read.
    if (!value || *value == scan_->options.origin) {
        showCounts();
        return;
    }
    origin_ = *value;
    if (scan()) {
        thin();
    }
}

void datct::onAllowTimeBack() {
    if (path_.empty() || !isVisible()) {
        return;
    }
    // A record read before keeps its start of the test; a refused one is read anew.
    if (!scan_) {
        load();
    } else if (scan()) {
        thin();
    }
}

void datct::onFirstReading() {
    if (!scan_ || scan_->pairs == 0) {
        return;
    }
    Text2->setText(text(gaugeTimeText(scan_->first.time, scan_->clock)));
    // Called directly, because setText emits neither of the signals that lead to onOrigin.
    onOrigin();
}

void datct::onAccept() {
    if (!scan_ || !originValid_ || points_.n == 0) {
        return;
    }
    assignTestPoints(record_, points_);
    record_.fileName = path_;
    if (Check1->isChecked() && scan_->atOrigin) {
        // The reading in full; the box shows it in its picture.
        if (auto* input = screens_.find<inp>()) {
            input->showStartPressure(scan_->atOrigin->p);
        } else {
            record_.pInit = scan_->atOrigin->p;
        }
    }
    hide();
}
