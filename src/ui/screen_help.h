#pragma once

#include <QString>

class QWidget;
class Services;

// The short help of a screen by its registry name: what the screen is for and the units of its
// boxes. Empty for a screen without help (the splash).
QString screenHelpText(const QString& screen);

// Gives the window the F1 key: a message with the screen's help and the keys of its commands.
// Does nothing for a screen without help.
void addHelpKey(QWidget* window, Services& services, const QString& screen);
