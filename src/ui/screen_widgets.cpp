#include "ui/screen_widgets.h"

#include <QComboBox>
#include <QLabel>
#include <QString>
#include <QWidget>

QLabel* plainTextLabel(const char* name, const char* caption, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    return label;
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
