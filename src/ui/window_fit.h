#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QScreen;
class QScrollArea;
class QWidget;

// Where a window opens: its own size (`wanted`, the client area without the frame), at least its
// minimum, but never larger than the available area of the screen less the window frame, and
// centred in that area. Where even the minimum does not fit, the room wins: the window opens as
// large as the screen allows and its content scrolls (fitToScreen). Returns the client area.
QRect fitWindowGeometry(QSize wanted, QSize minimum, const QRect& available, const QMargins& frame);

// Places a window before its first show on the available area of `screen` (the primary screen
// when null) by fitWindowGeometry. A window whose content cannot shrink to that area gets its
// content in a scroll area, so that the window itself fits; printing shows the whole content.
void fitToScreen(QWidget* window, QScreen* screen);

// The screen a window opened now should appear on: that of the active window (the screen the user
// works on), else the primary screen.
QScreen* openingScreen();

// The scroll area that fitToScreen put around the window's content; nullptr when it has none.
QScrollArea* fitScrollArea(const QWidget* window);
