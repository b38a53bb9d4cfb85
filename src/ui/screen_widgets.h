#pragma once

#include <initializer_list>

class QComboBox;
class QLabel;
class QString;
class QWidget;

// A label that shows its caption as plain text, so the caption's runs of blanks stay as typed
// (they align units against their boxes).
QLabel* plainTextLabel(const char* name, const char* caption, QWidget* parent);

// Controls that come and go keep their place, so the window does not jump as they are hidden
// and shown.
void keepPlaceWhenHidden(std::initializer_list<QWidget*> widgets);

// Shows or hides each of the widgets.
void setShown(std::initializer_list<QWidget*> widgets, bool visible);

// Makes the entry with exactly that text current, without the signals of a user's pick: the
// caller runs the handler the pick runs. False, and nothing changes, when there is no box or no
// such entry.
bool setComboEntry(QComboBox* box, const QString& entry);
