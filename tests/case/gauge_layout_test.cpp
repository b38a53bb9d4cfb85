// The start of a file: header lines, byte order mark, and data behind a long header.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "case/case_file.h"
#include "case/gauge_import.h"
#include "case/gauge_test_files.h"
#include "support/line_source.h"

using namespace gaugetest;

TEST(GaugeLayout, SkipsHeaderAndBlankLinesAndTakesAnySeparator) {
    auto scan = countGaugePairs(fixture("gauge_header.txt"));
    ASSERT_TRUE(scan.ok()) << scan.error();
    EXPECT_EQ(scan.value().pairs, 4);
    EXPECT_EQ(scan.value().headerLines, 2);
    auto points = loadGaugePairs(fixture("gauge_header.txt"), scan.value(), false);
    ASSERT_TRUE(points.ok()) << points.error();
    const GaugePoints& g = points.value();
    ASSERT_EQ(g.n, 4);
    EXPECT_DOUBLE_EQ(g.t[1], 0.1);
    EXPECT_DOUBLE_EQ(g.p[2], 2880.25);
    EXPECT_DOUBLE_EQ(g.p[3], 2884);
    EXPECT_DOUBLE_EQ(g.p[4], 2886.5);
}

// As Windows editors save it: the byte order mark before the first pair keeps that pair, on the
// first data line or after a header.
TEST(GaugeLayout, SkipsAByteOrderMark) {
    for (const char* text : {"\xEF\xBB\xBF"
                             "0.5,2500\n1,2400\n",
                             "\xEF\xBB\xBF"
                             "Time Pressure\n0.5,2500\n1,2400\n"}) {
        SCOPED_TRACE(text);
        GaugeFile file(text);
        auto points = importGaugeFile(file.path(), false);
        ASSERT_TRUE(points.ok()) << points.error();
        ASSERT_EQ(points.value().n, 2);
        EXPECT_EQ(points.value().t[1], 0.5);
        EXPECT_EQ(points.value().p[1], 2500);
    }
}

// The header and the layout are found however far the first data line lies: behind more than a
// MiB of header lines, of blank lines or of one header line, and a data line longer than a MiB
// is one.
TEST(GaugeLayout, DataBehindALongHeader) {
    std::string pairs100;
    for (int i = 1; i <= 100; ++i) {
        pairs100 += std::to_string(i) + " " + std::to_string(2000 + i) + "\n";
    }
    std::string headerLines;
    int headerCount = 0;
    while (headerLines.size() < 1100000) {
        headerLines += "# logger 4411 channel " + std::to_string(++headerCount) + " calibrated\r\n";
    }
    std::string oneLine;
    while (oneLine.size() < 2500000) {
        oneLine += std::to_string(oneLine.size()) + ".5 " + std::to_string(3000) + " ";
    }
    const struct {
        const char* what;
        std::string text;
        int header;
        std::int64_t pairs;
    } rows[] = {
        {"1.1 MB of header lines", headerLines + pairs100, headerCount, 100},
        {"1.1 MB of blank lines", std::string(1100000, '\n') + pairs100, 0, 100},
        {"blanks and tabs", std::string(1100000, ' ') + "\t\n" + pairs100, 0, 100},
        {"one header line of 1.1 MB", std::string(1100000, 'x') + "\n" + pairs100, 1, 100},
        {"a header line of 1.1 MB items", "Time " + std::string(1100000, '7') + "x\n" + pairs100, 1,
         100},
        {"all pairs on one line of 2.5 MB", "Time P\n" + oneLine + "\n", 1,
         static_cast<std::int64_t>(std::count(oneLine.begin(), oneLine.end(), ' ') / 2)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        GaugeFile file(row.text);
        auto scan = scanGaugeFile(file.path(), everyStep());
        ASSERT_TRUE(scan.ok()) << scan.error().substr(0, 200);
        EXPECT_EQ(scan.value().headerLines, row.header);
        EXPECT_EQ(scan.value().pairs, row.pairs);
    }
    // Text alone is refused, with its true count of lines, however long.
    GaugeFile text(headerLines);
    auto refused = scanGaugeFile(text.path(), everyStep());
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "Expected time and pressure pairs, found " +
                                   std::to_string(headerCount) +
                                   " line(s) of text and no numbers\n" + text.path());
    GaugeFile blank(std::string(1100000, '\n'));
    EXPECT_FALSE(scanGaugeFile(blank.path(), everyStep()).ok());
}
