#pragma once

#include <initializer_list>

class QLabel;
class QWidget;

// A label that shows its caption as plain text, so the caption's runs of blanks stay as typed
// (they align units against their boxes).
QLabel* plainTextLabel(const char* name, const char* caption, QWidget* parent);

// Controls that come and go keep their place, so the window does not jump as they are hidden
// and shown.
void keepPlaceWhenHidden(std::initializer_list<QWidget*> widgets);

// Shows or hides each of the widgets.
void setShown(std::initializer_list<QWidget*> widgets, bool visible);
