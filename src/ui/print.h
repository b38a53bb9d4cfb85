#pragma once

class QWidget;
class Services;

// Prints a screen as one page: hides its toolbar, shows its heading label, keeps the drawing of
// every plot surface on it, prints the image of the window, then restores toolbar and heading.
// Either widget may be null. The program goes on whatever the printer does.
void printScreen(QWidget* window, QWidget* toolbar, QWidget* heading, Services& services);
