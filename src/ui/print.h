#pragma once

class QImage;
class QString;
class QWidget;
class Services;

// Prints a screen as one page: keeps the drawing of every plot surface on it, hides its
// toolbar, shows its heading label, prints the image of the window, then puts toolbar and
// heading back as they were. Toolbar and heading may be null. The program goes on whatever the
// printer does.
void printScreen(QWidget* window, QWidget* toolbar, QWidget* heading, Services& services);

// The window drawn at `ratio` device pixels per pixel (clamped to 1..8): widgets and plots are
// painted anew at that resolution, so text on a page is sharp.
QImage renderForPage(QWidget* window, double ratio);
// The ratio that gives a page about 300 dpi.
double pageRatio(const QWidget* window);

struct ReportContent;

// Prints the report's pages of a screen's analysis (its plot with its results, as the report
// has it), one page each at about 300 dpi. Returns the pages sent, or -1 when the report holds
// none of that screen (nothing analysed there): the caller prints the screen instead.
int printReportPages(QWidget* parent, const ReportContent& report, const char* screen,
                     Services& services);

class QTableWidget;

// Prints every row of a table, over as many pages as it takes, when the table shows only some of
// them (a screen's page shows what fits); each page has the heading and the column headers.
// Returns the pages printed.
int printWholeTable(QWidget* parent, const QTableWidget& table, const QString& heading,
                    Services& services);
