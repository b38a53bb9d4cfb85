#pragma once

#include <initializer_list>

#include "case/box_reading.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QString;
class QWidget;

// A label that shows its caption as plain text, so the caption's runs of blanks stay as typed
// (they align units against their boxes).
QLabel* plainTextLabel(const char* name, const char* caption, QWidget* parent);

// The heading a screen shows only while it is printed ("Well Test: ..."): large, bold,
// centred, hidden.
QLabel* printHeadingLabel(const char* name, const char* caption, QWidget* parent);
// The line under it that shows the case's title: bold, centred, a little larger.
QLabel* caseTitleLabel(const char* name, QWidget* parent);

// Controls that come and go keep their place, so the window does not jump as they are hidden
// and shown.
void keepPlaceWhenHidden(std::initializer_list<QWidget*> widgets);

// Shows or hides each of the widgets.
void setShown(std::initializer_list<QWidget*> widgets, bool visible);

// Makes the entry with exactly that text current, without the signals of a user's pick: the
// caller runs the handler the pick runs. False, and nothing changes, when there is no box or no
// such entry.
bool setComboEntry(QComboBox* box, const QString& entry);

// A value box and the physical range of what it holds.
struct RangedBox {
    QLineEdit* box;
    BoxRange range;
};

// Marks each box, at every change of its text, whose text readBoxText marks: a red frame and the
// note as tool tip. The box's value rule is untouched; this only paints.
void markDoubtfulText(std::initializer_list<RangedBox> boxes);
