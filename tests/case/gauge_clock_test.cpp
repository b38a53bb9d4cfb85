// The clock of the time column: date-times, and hours from minutes.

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

TEST(GaugeClock, DateTimeColumns) {
    struct Row {
        const char* what;
        const char* text;
        GaugeClock clock;
        bool decimalComma;
    };
    const Row rows[] = {
        {"ISO 8601",
         "Date,P\n2024-03-01T12:00:05,2500.5\n2024-03-01T12:30:05,2510\n"
         "2024-03-02T00:00:05,2520\n",
         GaugeClock::IsoDate, false},
        {"ISO with a blank and a zone",
         "2024-03-01 13:00:05+01:00 2500.5\n"
         "2024-03-01 12:30:05Z 2510\n2024-03-02 00:00:05 2520\n",
         GaugeClock::IsoDate, false},
        {"day first",
         "01/03/2024 12:00:05;2500,5\n01/03/2024 12:30:05;2510,0\n"
         "02/03/2024 00:00:05;2520,0\n",
         GaugeClock::DayFirstDate, true},
        {"day first across a leap day",
         "28/02/2024 12:00:05 2500.5\n28/02/2024 12:30:05 2510\n"
         "29/02/2024 00:00:05 2520\n",
         GaugeClock::DayFirstDate, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        GaugeFile file(row.text);
        auto first = scanGaugeFile(file.path(), logTime());
        ASSERT_TRUE(first.ok()) << first.error();
        EXPECT_EQ(first.value().clock, row.clock);
        EXPECT_EQ(first.value().decimalComma, row.decimalComma);
        const double origin = first.value().first.time;
        for (const GaugeOptions& o : {logTime(origin), everyStep(origin)}) {
            const GaugePoints g = thinned(file.path(), o);
            const int skip = o.thinning == GaugeThinning::EveryStep ? 1 : 0;
            ASSERT_EQ(g.n, 2 + skip);
            EXPECT_DOUBLE_EQ(g.t[1 + skip], 0.5);
            EXPECT_DOUBLE_EQ(g.t[2 + skip], 12);
            EXPECT_DOUBLE_EQ(g.p[2 + skip], 2520);
        }
        // The origin box shows a date-time of the file's clock and reads it back.
        const std::string shown = gaugeTimeText(origin + 0.25, row.clock);
        EXPECT_EQ(parseGaugeTime(shown, row.clock), origin + 0.25) << shown;
    }
    EXPECT_EQ(gaugeTimeText(0, GaugeClock::IsoDate), "1970-01-01 00:00:00");
    EXPECT_EQ(gaugeTimeText(86400 * 60 + 5, GaugeClock::DayFirstDate), "02/03/1970 00:00:05");
    EXPECT_EQ(parseGaugeTime("2024-03-01T12:00:05", GaugeClock::IsoDate),
              parseGaugeTime("2024-03-01 12:00:05", GaugeClock::IsoDate));
    EXPECT_FALSE(parseGaugeTime("01/03/2024 12:00", GaugeClock::IsoDate).has_value());
    EXPECT_EQ(parseGaugeTime(" 2,5 ", GaugeClock::Number), 2.5);
    EXPECT_FALSE(parseGaugeTime("abc", GaugeClock::Number).has_value());

    for (const char* bad :
         {"2024-03-01T12:00:05,2500\n2024-02-30T12:00:05,2510\n",  // no 30 February
          "2024-03-01T12:00:05,2500\n2024-03-01T25:00:05,2510\n",  // no hour 25
          "2024-03-01 12:00:05 2500\n2024-03-01 2510\n",           // no time of day
          "2024-03-01T12:00:05,2500\n5.5,2510\n"}) {               // a number among dates
        GaugeFile file(bad);
        auto scan = scanGaugeFile(file.path(), logTime());
        ASSERT_FALSE(scan.ok()) << bad;
        EXPECT_EQ(scan.error().find("Line 2: expected a"), 0u) << scan.error();
    }
}

// Minutes become hours divided by 60 (55.5 min is 0.925 h, not 0.9249999999999999), in each
// way a point is kept: a short record and a long one, every s-th pair (read from the marks, or
// by a walk where the time goes back before the origin) and log time.
TEST(GaugeClock, MinutesAreDividedBySixty) {
    struct Row {
        const char* what;
        std::string text;
        bool allowBack;
    };
    std::string longRecord;
    for (int i = 1; i <= 3000; ++i) {
        longRecord += std::to_string(i * 0.5) + "," + std::to_string(2500 + i * 0.01) + "\n";
    }
    const Row rows[] = {
        {"short", "55.5,2500\n90,2510\n", false},
        {"long", longRecord, false},
        {"long, time going back before the origin", "-1,2400\n-3,2399\n" + longRecord, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        GaugeFile file(row.text);
        for (GaugeOptions o : {logTime(), everyStep()}) {
            o.minutes = true;
            o.allowTimeBack = row.allowBack;
            const GaugePoints g = thinned(file.path(), o);
            ASSERT_GT(g.n, 1);
            for (int i = 1; i <= g.n; ++i) {
                // Every time of the file is a multiple of 0.5 min.
                const double minutes = std::round(g.t[i] * 120) / 2;
                ASSERT_EQ(g.t[i], minutes / 60) << minutes << " min";
            }
        }
    }
    GaugeFile file("55.5,2500\n90,2510\n");
    auto points = importGaugeFile(file.path(), true);
    ASSERT_TRUE(points.ok());
    EXPECT_EQ(points.value().t[1], 0.925);
    EXPECT_EQ(points.value().t[2], 1.5);
}
