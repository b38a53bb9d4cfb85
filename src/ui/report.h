#pragma once

#include <QString>
#include <string>
#include <utility>
#include <vector>

class PainterCanvas;

// The report of a case: a multi-page PDF in vector form (text stays text). Page 1 the title, the
// well, reservoir and fluid data, the rate table and the results of each analysis; then a page
// per plot with its results beside it; last the test table over as many pages as it takes.
struct ReportPlot {
    std::string heading;
    const PainterCanvas* drawing = nullptr;  // painted as recorded; must outlive the writing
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

// Writes the report; an empty string, or what went wrong.
QString writeReport(const QString& path, const ReportContent& content);
