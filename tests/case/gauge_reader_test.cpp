// The reader and the counting pass: refusals by line, read blocks, line ends, progress, time
// that goes back.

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

TEST(GaugeReader, RefusesBrokenFilesNamingTheLine) {
    struct Row {
        const char* file;
        const char* message;
    };
    const Row rows[] = {
        {"gauge_bad_item.txt", "Line 4: expected a number, found \"n/a\""},
        {"gauge_odd_items.txt",
         "Line 3: expected a pressure after the last time (the file holds an odd number of "
         "items)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        auto points = importGaugeFile(fixture(row.file), false);
        ASSERT_FALSE(points.ok());
        EXPECT_EQ(points.error(), std::string(row.message) + "\n" + fixture(row.file));
    }
    for (const char* text : {"1,2000\n2,inf\n", "1,2000\n2,nan\n", "1,2000\n2,1e999\n"}) {
        GaugeFile file(text);
        auto points = importGaugeFile(file.path(), false);
        EXPECT_FALSE(points.ok()) << text;
    }
    // A file without a pair is no empty record: importing it would wipe the test points.
    for (const auto& [text, message] :
         {std::pair{"", "Expected time and pressure pairs, found no numbers"},
          {"\xEF\xBB\xBF", "Expected time and pressure pairs, found no numbers"},
          {"\n  \r\n\t\r", "Expected time and pressure pairs, found no numbers"},
          {"Time,Pressure\rno data here\r",
           "Expected time and pressure pairs, found 2 line(s) of text and no numbers"}}) {
        GaugeFile file(text);
        auto points = importGaugeFile(file.path(), false);
        ASSERT_FALSE(points.ok()) << text;
        EXPECT_EQ(points.error(), std::string(message) + "\n" + file.path());
    }
    EXPECT_FALSE(importGaugeFile(fixture("no_such_gauge.txt"), false).ok());
}

// An item cut by the end of a read block, and an overlong item, are read whole.
TEST(GaugeReader, ItemsAcrossReadBlocks) {
    std::string text;
    int count = 0;
    while (text.size() < 3u * 1024 * 1024) {
        ++count;
        text += "0.123456789012345,2875.123456789\n";
    }
    GaugeFile file(text);
    auto scan = countGaugePairs(file.path());
    ASSERT_TRUE(scan.ok()) << scan.error();
    EXPECT_EQ(scan.value().pairs, count);

    GaugeFile overlong("1,2000\n" + std::string(5000, '7') + "x,2100\n");
    auto refused = countGaugePairs(overlong.path());
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("Line 2: expected a number"), std::string::npos);
}

// The verdict on a file is the same whatever the size of the read blocks: a long item whole
// inside a block or cut by its end, a byte order mark split, a header the counting pass skips
// before the loading pass starts its blocks.
TEST(GaugeReader, TheVerdictDoesNotDependOnTheReadBlocks) {
    const std::string longNumber = std::string(300, '0') + "2000";
    const struct {
        std::string text;
        std::string atOneMiB;  // the verdict with the usual blocks, before the file name
    } rows[] = {
        {"1,2000\n2," + longNumber + "\n", "Line 2: expected a number, found \"<overlong item>\""},
        {longNumber + ",1\n2,2100\n3,2200\n", "2.000000 2100.000000;3.000000 2200.000000;"},
        {"Time " + std::string(280, 'x') + "\n1,2000\n2,2100\n",
         "1.000000 2000.000000;2.000000 2100.000000;"},
        {"\xEF\xBB\xBFTime,Pressure\n0.5,2500\n1,2400\n",
         "0.500000 2500.000000;1.000000 2400.000000;"},
        {"\xEF\xBB\xBF"
         "0.5,2500\n1,2400",
         "0.500000 2500.000000;1.000000 2400.000000;"},
        {"Time\n\n1 2000\n2,x\n", "Line 4: expected a number, found \"x\""},
        {"1,2000\n2\n",
         "Line 2: expected a pressure after the last time (the file holds an odd "
         "number of items)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text.substr(0, 40));
        GaugeFile file(row.text);
        const std::string expected =
            row.atOneMiB.starts_with("Line ") ? row.atOneMiB + "\n" + file.path() : row.atOneMiB;
        EXPECT_EQ(verdict(file.path()), expected);
        for (std::size_t block = 1; block <= row.text.size() + 1; ++block) {
            EXPECT_EQ(verdict(file.path(), block), expected) << "blocks of " << block << " bytes";
        }
    }
}

TEST(GaugeReader, ProgressIsThrottledAndEndsOnTheExactCount) {
    GaugeFile file(pairs(2345));
    std::vector<std::int64_t> reports;
    auto scan = countGaugePairs(
        file.path(), [&](std::int64_t n) { reports.push_back(n); }, 1000);
    ASSERT_TRUE(scan.ok());
    EXPECT_EQ(reports, (std::vector<std::int64_t>{1000, 2000, 2345}));
}

// Older exports end their lines with a carriage return alone: the same file as with line feeds
// or both, the same lines numbered in a refusal and shown as the first lines, wherever the read
// blocks fall (a carriage return at a block's end and the line feed at the next one's start are
// one line end).
TEST(GaugeReader, LineEndsOfEveryKind) {
    const std::vector<std::vector<std::string>> files = {
        {"Gauge 4411 export", "Time (hr),Pressure (psia)", "", "0.1,2875.5", "0.2 2880.25", "",
         "0.3", "2884", "0.4,2886.5"},
        {"Time,P", "0.1,2875.5", "0.2,2880.25", "0.3,n/a", "0.4,2886.5"},
        {"0.1,2875.5", "0.2,2880.25", "0.3"},
    };
    for (const auto& lines : files) {
        SCOPED_TRACE(lines.front());
        GaugeFile lf(joinedBy(lines, "\n"));
        auto lfScan = scanGaugeFile(lf.path(), everyStep());
        std::string mixed;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            mixed += lines[i] + (i % 3 == 0 ? "\r" : i % 3 == 1 ? "\r\n" : "\n");
        }
        for (const std::string& text :
             {joinedBy(lines, "\r"), joinedBy(lines, "\r\n"), mixed,
              joinedBy(lines, "\r").substr(0, joinedBy(lines, "\r").size() - 1)}) {
            SCOPED_TRACE(text);
            GaugeFile file(text);
            for (std::size_t block = 1; block <= text.size() + 1; ++block) {
                const std::size_t blockSize = block == text.size() + 1 ? 0 : block;
                for (GaugeOptions o : {everyStep(), logTime()}) {
                    const std::string usual = verdictOf(lf.path(), o);
                    o.blockSize = blockSize;
                    ASSERT_EQ(verdictOf(file.path(), o), usual) << "blocks of " << block;
                }
                GaugeOptions o = everyStep();
                o.blockSize = blockSize;
                auto scan = scanGaugeFile(file.path(), o);
                if (scan && lfScan) {
                    ASSERT_EQ(scan.value().firstLines, lfScan.value().firstLines);
                    ASSERT_EQ(scan.value().dataLine, lfScan.value().dataLine);
                }
            }
        }
    }
    // What the files read as, with any line ends.
    GaugeFile first(joinedBy(files[0], "\r"));
    EXPECT_EQ(verdictOf(first.path(), everyStep()),
              "2 header;0.1 2875.5;0.2 2880.25;0.3 2884;0.4 2886.5;");
    GaugeFile second(joinedBy(files[1], "\r"));
    EXPECT_EQ(verdictOf(second.path(), everyStep()), "Line 4: expected a number, found \"n/a\"");
    GaugeFile third(joinedBy(files[2], "\r"));
    EXPECT_EQ(verdictOf(third.path(), everyStep()),
              "Line 3: expected a pressure after the last time (the file holds an odd number of "
              "items)");
}

// A record whose time goes back is refused naming the line and both times as written, unless
// that is allowed: then it reads as it would otherwise and says how often.
TEST(GaugeReader, TimeThatGoesBack) {
    std::string text = "Time,Pressure\n";
    for (int i = 1; i <= 4998; ++i) {
        text += std::to_string(i * 0.72) + "," + std::to_string(3000 + i * 0.01) + "\n";
    }
    text += "3600.0,3050\n0.000278,3000.5\n0.000556,3000.6\n3600.0,3050\n1,3001\n";
    GaugeFile file(text);
    for (const GaugeOptions& o : {everyStep(), logTime()}) {
        auto refused = scanGaugeFile(file.path(), o);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error(),
                  "Line 5001: time goes back from 3600.0 to 0.000278\n" + file.path());
        EXPECT_TRUE(isTimeBackRefusal(refused.error()));

        GaugeOptions allowed = o;
        allowed.allowTimeBack = true;
        auto scan = scanGaugeFile(file.path(), allowed);
        ASSERT_TRUE(scan.ok()) << scan.error();
        EXPECT_EQ(scan.value().pairs, 5003);
        EXPECT_EQ(scan.value().timeBackSteps, 2);
        EXPECT_EQ(scan.value().timeGoesBackLine, 5001);
        auto points = thinGauge(file.path(), scan.value(), allowed);
        ASSERT_TRUE(points.ok());
        EXPECT_TRUE(gaugeCountsText(scan.value(), points.value().n, o.thinning)
                        .ends_with("; time goes back at 2 reading(s), first on line 5001"));
    }
    for (const auto& [what, records, message] : {
             std::tuple{"a date-time", "2024-03-01 12:00:05 2500\n2024-03-01  11:59:00 2510\n",
                        "Line 2: time goes back from 2024-03-01 12:00:05 to 2024-03-01  11:59:00"},
             {"a time and its pressure on two lines", "1\n2000\n0.5\n2100\n",
              "Line 3: time goes back from 1 to 0.5"},
             {"an ambiguous comma on the line says more", "0.5 2489.4\n0,6 2489,5\n",
              "Line 2: a comma here may be a decimal mark or a separator"},
             {"a bad item later on the line says more", "1 2000\n0.5 2100 x\n",
              "Line 2: expected a number, found \"x\""},
             {"an odd item after it", "1 2000\n0.5 2100 3\n",
              "Line 2: time goes back from 1 to 0.5"},
         }) {
        SCOPED_TRACE(what);
        GaugeFile f(records);
        auto scan = scanGaugeFile(f.path(), everyStep());
        ASSERT_FALSE(scan.ok());
        EXPECT_TRUE(scan.error().starts_with(message)) << scan.error();
    }
    // The same time twice is no step back.
    GaugeFile twice("1,2000\n2,2100\n2,2101\n");
    EXPECT_TRUE(scanGaugeFile(twice.path(), everyStep()).ok());
}
