#include "case/screens/Datin.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "case/box_reading.h"
#include "case/case_record.h"
#include "case/numbers.h"
#include "case/rate_history.h"
#include "case/screens/inp.h"
#include "case/units.h"
#include "ui/screen_widgets.h"
#include "ui/screens.h"

namespace {

const QString kTitle = QStringLiteral("KORVANIX");
const QString kInputErrorTitle = QStringLiteral("KORVANIX Input Error");
constexpr double kDefaultDerivSpacing = 0.2;  // log10 cycles

double boxValue(const QLineEdit* box) {
    return numericValue(box->text().toStdString());
}

// A blank box reads as 0; anything else must be a number as a whole, by the rule that marks the
// input boxes ("12abc" or "2817,7" read as 12 and 2817 would be stored without a word).
bool holdsNumberOrNothing(const QLineEdit* box) {
    return !readBoxText(box->text().toStdString(), box_ranges::kAny).marked;
}

// The caption's name without its unit ("Pressure    psia" is the Pressure box).
QString boxName(const QLabel* caption) {
    const QString text = caption->text().simplified();
    const QStringList words = text.split(QLatin1Char(' '));
    if (words.size() >= 2 && (words[1] == QLatin1String("Rate"))) {
        return words[0] + QLatin1Char(' ') + words[1];
    }
    return words.value(0);
}

}  // namespace

Datin::Datin(Screens& screens) : screens_(screens), record_(screens.record()) {
    setWindowTitle(QStringLiteral("Data Input"));
    setModal(false);

    auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto box = [this](const char* name) {
        auto* b = new QLineEdit(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumWidth(110);
        return b;
    };
    lyrlab = label("lyrlab");
    QFont heading = lyrlab->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.15);
    lyrlab->setFont(heading);
    lyrlab->setAlignment(Qt::AlignCenter);
    Label1 = label("Label1");
    Label2 = label("Label2");
    Label3 = label("Label3");
    Label4 = label("Label4");
    rowLabel = label("rowLabel");
    conv = box("conv");
    conv2 = box("conv2");
    conv3 = box("conv3");
    conv4 = box("conv4");
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);  // Enter in any box accepts the row
    Command2 = new QPushButton(QStringLiteral("Done"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->addWidget(Label2, 0, 0);
    grid->addWidget(Label1, 0, 1);
    grid->addWidget(Label3, 0, 2);
    grid->addWidget(conv, 1, 0);
    grid->addWidget(conv2, 1, 1);
    grid->addWidget(conv3, 1, 2);
    grid->addWidget(Label4, 2, 2);
    grid->addWidget(conv4, 3, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lyrlab);
    layout->addWidget(rowLabel);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(Command1, &QPushButton::clicked, this, &Datin::onOk);
    connect(Command2, &QPushButton::clicked, this, &Datin::onDone);
    connect(conv, &QLineEdit::textChanged, this, &Datin::onFirstBoxEdited);
    setCaptions();
}

void Datin::activate() {
    record_.entryIndex = 1;
    rowStored_ = false;
    clearRow();
    setShown({conv3, conv4, Label3, Label4, Command2}, false);
    setCaptions();
    showRow();
    conv->setFocus();
}

void Datin::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        setCaptions();  // units or fluids may have changed on the input screen
    }
}

void Datin::reject() {
    if (rowStored_) {
        onDone();
    } else {
        QDialog::reject();
    }
}

void Datin::setCaptions() {
    const bool rates = record_.entryMode == 1;
    const FluidCode code = record_.fluidCode;
    if (rates) {
        lyrlab->setText(QStringLiteral("Enter Rates and Flow Duration"));
        Label2->setText(record_.rateDays == 1 ? QStringLiteral("Duration     days")
                                              : QStringLiteral("Duration      hrs."));
        if (isSingleGas(code)) {
            Label1->setText(QStringLiteral("Gas Rate MCF/day"));
        } else if (code == FluidCode::Water) {
            Label1->setText(QStringLiteral("Wtr Rate STB/day"));
        } else {
            Label1->setText(QStringLiteral("Oil Rate STB/day"));
        }
        Label3->setText(QStringLiteral("Gas Rate MCF/day"));
        Label4->setText(QStringLiteral("Wtr Rate STB/day"));
    } else {
        lyrlab->setText(QStringLiteral("Enter Well Test Values"));
        Label2->setText(record_.testMinutes == 1 ? QStringLiteral("Time           min.")
                                                 : QStringLiteral("Time           hrs."));
        Label1->setText(QStringLiteral("Pressure    psia"));
    }
    const bool gasColumn = rates && isMultiphase(code) && hasGas(code);
    const bool waterColumn = rates && isMultiphase(code) && hasWater(code);
    Label3->setVisible(gasColumn);
    conv3->setVisible(gasColumn);
    Label4->setVisible(waterColumn);
    conv4->setVisible(waterColumn);
    // Gas and water: the row is duration, gas rate and water rate.
    const bool firstRateColumn = !(rates && code == FluidCode::GasWater);
    Label1->setVisible(firstRateColumn);
    conv2->setVisible(firstRateColumn);
}

void Datin::onFirstBoxEdited() {
    // No Done with a half-entered row.
    Command2->hide();
}

void Datin::clearRow() {
    conv->setText(QStringLiteral(" "));
    conv2->setText(QStringLiteral(" "));
    conv3->setText(QString());
    conv4->setText(QString());
}

void Datin::limitMessage(const char* text) {
    screens_.services().message(this, kTitle, QString::fromLatin1(text));
}

// The typed value in full; the input screen's box shows it in its picture.
void Datin::setStartPressure(double value) {
    if (auto* input = screens_.find<inp>()) {
        input->showStartPressure(value);
    } else {
        record_.pInit = value;
    }
}

void Datin::onOk() {
    conv->setFocus();
    // A stray OK on an empty row would store a zero-length period or, as a time-0 row, set the
    // start pressure to 0 without a word.
    const QLineEdit* const boxes[] = {conv, conv2, conv3, conv4};
    if (std::all_of(std::begin(boxes), std::end(boxes),
                    [](const QLineEdit* box) { return box->text().trimmed().isEmpty(); })) {
        return;
    }
    const std::pair<const QLineEdit*, const QLabel*> named[] = {
        {conv, Label2}, {conv2, Label1}, {conv3, Label3}, {conv4, Label4}};
    for (const auto& [box, caption] : named) {
        if (!box->isHidden() && !holdsNumberOrNothing(box)) {
            // Nothing stored and the row stays as typed, so the user can correct it.
            screens_.services().message(
                this, kInputErrorTitle,
                QStringLiteral("%1 is not a number. Nothing was stored.").arg(boxName(caption)));
            return;
        }
    }
    const int k = record_.entryIndex < 1 ? 1 : record_.entryIndex;
    if (record_.entryMode == 1) {
        if (k > kMaxRates) {
            limitMessage(kMaxRatesMessage);
        } else {
            record_.qOil[k] = boxValue(conv2);
            record_.qGas[k] = boxValue(conv3);
            record_.qWater[k] = boxValue(conv4);
            const double duration = boxValue(conv);
            record_.tRate[k] = record_.rateDays == 1 ? duration * units::kHoursPerDay : duration;
            record_.entryIndex = static_cast<std::int16_t>(k + 1);
            rowStored_ = true;
        }
    } else {
        const double t = boxValue(conv);
        if (t < 0) {
            // Nothing stored and the row stays as typed, so the user can correct it.
            screens_.services().message(this, kInputErrorTitle,
                                        QStringLiteral("Time must not be negative"));
            return;
        }
        if (t > 0) {
            if (k > kMaxTestPoints) {
                limitMessage(kMaxTestPointsMessage);
            } else {
                record_.tTest[k] = record_.testMinutes == 1 ? t / units::kMinutesPerHour : t;
                record_.pTest[k] = boxValue(conv2);
                record_.entryIndex = static_cast<std::int16_t>(k + 1);
                rowStored_ = true;
            }
        } else {
            setStartPressure(boxValue(conv2));
        }
    }
    clearRow();
    showRow();
    Command2->show();
}

void Datin::showRow() {
    rowLabel->setText(QStringLiteral("Row %1").arg(std::max<int>(1, record_.entryIndex)));
}

void Datin::onDone() {
    const int n = std::max(0, record_.entryIndex - 1);
    if (record_.entryMode == 1) {
        const ProducingTime pt = producingTime(record_, n);
        if (pt.lastRateZero) {
            screens_.services().message(this, kInputErrorTitle,
                                        QStringLiteral("The last rate must not be zero"));
            return;
        }
        record_.nRate = static_cast<std::int16_t>(n);
        record_.qLast = pt.qLast;
        record_.tp = pt.tp;
    } else {
        record_.nTest = static_cast<std::int16_t>(n);
    }
    record_.entryIndex = static_cast<std::int16_t>(n);
    forgetResultsOfOldData(record_, false);
    rowStored_ = false;
    hide();
    record_.derivSpacing = kDefaultDerivSpacing;
}
