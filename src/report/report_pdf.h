#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class PainterCanvas;

// The report of a case: a multi-page PDF in vector form (text stays text). Page 1 the title, the
// well, reservoir and fluid data, the rate table and the results of each analysis; then a page
// per plot with its results beside it; last the test table over as many pages as it takes.
struct ReportPlot {
    std::string heading;
    std::string screen;  // the screen whose analysis it shows (its kScreenName)
    std::shared_ptr<const PainterCanvas> drawing;  // painted as recorded, at its own size
    std::vector<std::string> results;
};

struct ReportContent {
    std::string title;
    std::vector<std::pair<std::string, std::string>> data;  // label, value with unit
    std::vector<std::string> rateHeader;
    std::vector<std::vector<std::string>> rates;
    std::vector<std::pair<std::string, std::vector<std::string>>> summaries;  // analysis, lines
    std::vector<ReportPlot> plots;
    std::vector<std::string> testHeader;
    std::vector<std::vector<std::string>> tests;
};

// The size of a plot's drawing on the page, in points: the page's width, so the plots' texts
// print at their own point size.
QSize reportPlotSize();

// The page of one plot as the report has it, on an A4 image of that resolution (for Print).
QImage reportPlotPage(const ReportPlot& plot, double dotsPerInch);

// Writes the report; an empty string, or what went wrong.
QString writeReport(const QString& path, const ReportContent& content);
