#include "ui/screen_widgets.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QWidget>

#include "case/box_reading.h"

QLabel* plainTextLabel(const char* name, const char* caption, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

namespace {

QLabel* emphasisedLabel(const char* name, const char* caption, double scale, QWidget* parent) {
    QLabel* label = plainTextLabel(name, caption, parent);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * scale);
    font.setBold(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

QLabel* printHeadingLabel(const char* name, const char* caption, QWidget* parent) {
    QLabel* label = emphasisedLabel(name, caption, 1.5, parent);
    label->hide();
    return label;
}

QLabel* caseTitleLabel(const char* name, QWidget* parent) {
    return emphasisedLabel(name, "", 1.2, parent);
}

void keepPlaceWhenHidden(std::initializer_list<QWidget*> widgets) {
    for (QWidget* w : widgets) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }
}

void setShown(std::initializer_list<QWidget*> widgets, bool visible) {
    for (QWidget* w : widgets) {
        w->setVisible(visible);
    }
}

bool setComboEntry(QComboBox* box, const QString& entry) {
    if (box == nullptr) {
        return false;
    }
    const int index = box->findText(entry, Qt::MatchExactly);
    if (index < 0) {
        return false;
    }
    box->setCurrentIndex(index);
    return true;
}

namespace {

void paintReading(QLineEdit* box, const BoxRange& range) {
    const BoxReading reading = readBoxText(box->text().toStdString(), range);
    const QString style = reading.marked ? QStringLiteral(
                                               "QLineEdit { border: 2px solid "
                                               "rgb(210, 0, 0); border-radius: 2px; }")
                                         : QString();
    // A new style sheet repolishes the box: only when the mark comes or goes.
    if (box->styleSheet() != style) {
        box->setStyleSheet(style);
    }
    box->setToolTip(QString::fromStdString(reading.note));
}

}  // namespace

void markDoubtfulText(std::initializer_list<RangedBox> boxes) {
    for (const RangedBox& b : boxes) {
        QObject::connect(b.box, &QLineEdit::textChanged, b.box,
                         [box = b.box, range = b.range] { paintReading(box, range); });
        paintReading(b.box, b.range);
    }
}
