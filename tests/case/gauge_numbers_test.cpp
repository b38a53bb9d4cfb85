// Items and their numbers: the list format, decimal commas, plain decimals read fast.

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

TEST(GaugeNumbers, ReadsTheListFormat) {
    struct Row {
        const char* what;
        const char* text;
        double t2;
        double p2;
    };
    const Row rows[] = {
        {"no final line end", "1,2000\n2,2100", 2, 2100},
        {"pairs across lines", "1\n2000\n2\n2100\n", 2, 2100},
        {"exponents and no leading zero", "0.1,2e3\n.25,+2.1E+03\r\n", 0.25, 2100},
        {"several pairs on a line", "1 2000 2 2100\n", 2, 2100},
        {"blank line in the middle", "1,2000\n\n   \n2,2100\n\n", 2, 2100},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        GaugeFile file(row.text);
        auto points = importGaugeFile(file.path(), false);
        ASSERT_TRUE(points.ok()) << points.error();
        ASSERT_EQ(points.value().n, 2);
        EXPECT_DOUBLE_EQ(points.value().t[2], row.t2);
        EXPECT_DOUBLE_EQ(points.value().p[2], row.p2);
    }
}

TEST(GaugeNumbers, DecimalCommas) {
    struct Row {
        const char* what;
        const char* text;
    };
    const Row read[] = {
        {"blanks", "0,5 2489,44\n1,0 2490,5\n"},
        {"tabs and a header", "Zeit\tDruck\n0,5\t2489,44\n1,0\t2490,5\n"},
        {"semicolons", "0,5;2489,44\r\n1,0;2490,5\r\n"},
        {"a whole number among them", "0,5 2489,44\n1 2490,5\n"},
        {"after a byte order mark",
         "\xEF\xBB\xBF"
         "0,5 2489,44\n1,0 2490,5\n"},
    };
    for (const Row& row : read) {
        SCOPED_TRACE(row.what);
        GaugeFile file(row.text);
        auto scan = scanGaugeFile(file.path(), logTime());
        ASSERT_TRUE(scan.ok()) << scan.error();
        EXPECT_TRUE(scan.value().decimalComma);
        EXPECT_EQ(gaugeColumnsText(scan.value(), false),
                  "time in hours, pressure in psia; decimal commas");
        const GaugePoints g = logTimePoints(scan.value(), false);
        ASSERT_EQ(g.n, 2);
        EXPECT_DOUBLE_EQ(g.t[1], 0.5);
        EXPECT_DOUBLE_EQ(g.p[1], 2489.44);
        EXPECT_DOUBLE_EQ(g.t[2], 1);
        EXPECT_DOUBLE_EQ(g.p[2], 2490.5);
    }
    struct Refused {
        const char* what;
        const char* text;
        const char* message;
    };
    const Refused refused[] = {
        {"a pressure without its comma", "0,5 2489\n1,0 2490\n",
         "Line 1: a comma in \"0,5 2489\" may be a decimal mark or a separator"},
        {"three items", "0,5 2489,44 180,2\n", "Line 1: a comma in"},
        {"a comma line in a point file", "0.5 2489.4\n0,6 2489,5\n",
         "Line 2: a comma here may be a decimal mark or a separator"},
        {"decimal commas that are also the separators", "0,000278,3597,279\n0,000556,3597,281\n",
         "Line 1: a comma here may be a decimal mark or a separator"},
        {"such a line among whole numbers", "1,2000\n2,2100\n0,000278,3597,279\n",
         "Line 3: a comma here may be a decimal mark or a separator"},
        {"a point in a comma file", "0,5 2489,44\n1.5 2490.1\n",
         "Line 2: expected a number, found \"1.5\""},
        {"two pairs on a comma line", "0,5 2489,44\n1,0 2490,5 1,5 2491\n",
         "Line 2: expected one time and one pressure on the line"},
        {"a pair across lines", "0,5 2489,44\n1,0\n2490,5\n",
         "Line 2: expected one time and one pressure on the line"},
    };
    for (const Refused& row : refused) {
        SCOPED_TRACE(row.what);
        GaugeFile file(row.text);
        auto scan = scanGaugeFile(file.path(), logTime());
        ASSERT_FALSE(scan.ok());
        EXPECT_EQ(scan.error().find(row.message), 0u) << scan.error();
        EXPECT_TRUE(scan.error().ends_with("\n" + file.path()));
    }
}

// The quick reading of plain decimals gives the very double of the general one.
TEST(GaugeNumbers, PlainDecimalsReadExactly) {
    const std::vector<std::string> items = {"0.1",
                                            "2489.44",
                                            "-0",
                                            "-0.000001",
                                            ".5",
                                            "5.",
                                            "123456789012345",
                                            "0.3",
                                            "9007199254740993",
                                            "1.00000000000000011",
                                            "1e3",
                                            "+2.5",
                                            "0000000000.1",
                                            "2.675",
                                            "999999999999999",
                                            "0.000000000000001",
                                            "3.14159265358979",
                                            "0.00027778",
                                            "-0.12345678",
                                            "1234567.87654321",
                                            "12345678.12345678",
                                            "0.12345678901234"};
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        text += std::to_string(i + 1) + "," + items[i] + "\n";
    }
    GaugeFile file(text);
    const GaugePoints g = thinned(file.path(), everyStep());
    ASSERT_EQ(g.n, static_cast<int>(items.size()));
    for (int i = 1; i <= g.n; ++i) {
        double expected = 0;
        ASSERT_TRUE(parseListNumber(items[i - 1], expected));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(g.p[i]), std::bit_cast<std::uint64_t>(expected))
            << items[i - 1];
    }
}
