#include <gtest/gtest.h>
#include <unistd.h>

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
#include "support/line_source.h"

namespace fs = std::filesystem;

namespace {

std::string fixture(const std::string& name) {
    return (fs::path(__FILE__).parent_path() / "fixtures" / name).string();
}

class GaugeFile {
  public:
    explicit GaugeFile(const std::string& text) {
        path_ = (fs::temp_directory_path() /
                 ("kx_gauge_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++)))
                    .string();
        std::ofstream out(path_, std::ios::binary);
        out << text;
    }
    ~GaugeFile() {
        std::error_code ec;
        fs::remove(path_, ec);
    }
    const std::string& path() const { return path_; }

  private:
    static inline int counter_ = 0;
    std::string path_;
};

// Pair i is (i, 1000 + i), one per line.
std::string pairs(int count) {
    std::string s;
    for (int i = 1; i <= count; ++i) {
        s += std::to_string(i) + "," + std::to_string(1000 + i) + "\n";
    }
    return s;
}

}  // namespace

TEST(GaugeImport, ThinsToEverySthPair) {
    struct Row {
        int count;
        int step;
        int kept;
    };
    const Row rows[] = {
        {1, 1, 1},      {500, 1, 500},  {501, 2, 250},  {750, 2, 375},  {751, 3, 250},
        {1000, 3, 333}, {1249, 3, 416}, {1250, 4, 312}, {2250, 6, 375}, {2251, 6, 375},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.count);
        EXPECT_EQ(thinningStep(row.count), row.step);
        GaugeFile file(pairs(row.count));
        auto points = importGaugeFile(file.path(), false);
        ASSERT_TRUE(points.ok()) << points.error();
        const GaugePoints& g = points.value();
        ASSERT_EQ(g.n, row.kept);
        for (int k = 1; k <= g.n; ++k) {
            ASSERT_DOUBLE_EQ(g.t[k], static_cast<double>(k * row.step)) << k;
            ASSERT_DOUBLE_EQ(g.p[k], 1000.0 + k * row.step) << k;
        }
    }
    EXPECT_EQ(thinningStep(10'000'000), 20001);
}

TEST(GaugeImport, SkipsHeaderAndBlankLinesAndTakesAnySeparator) {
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

TEST(GaugeImport, ReadsTheListFormat) {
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

// As Windows editors save it: the byte order mark before the first pair keeps that pair, on the
// first data line or after a header.
TEST(GaugeImport, SkipsAByteOrderMark) {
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

TEST(GaugeImport, RefusesBrokenFilesNamingTheLine) {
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
TEST(GaugeImport, ItemsAcrossReadBlocks) {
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

// What a whole import makes of a file: its points, or its refusal.
std::string verdict(const std::string& path, std::size_t blockSize = 0) {
    auto points = importGaugeFile(path, false, {}, blockSize);
    if (!points.ok()) {
        return points.error();
    }
    std::string s;
    for (int i = 1; i <= points.value().n; ++i) {
        s += std::to_string(points.value().t[i]) + " " + std::to_string(points.value().p[i]) + ";";
    }
    return s;
}

// The verdict on a file is the same whatever the size of the read blocks: a long item whole
// inside a block or cut by its end, a byte order mark split, a header the counting pass skips
// before the loading pass starts its blocks.
TEST(GaugeImport, TheVerdictDoesNotDependOnTheReadBlocks) {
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

TEST(GaugeImport, ProgressIsThrottledAndEndsOnTheExactCount) {
    GaugeFile file(pairs(2345));
    std::vector<std::int64_t> reports;
    auto scan = countGaugePairs(
        file.path(), [&](std::int64_t n) { reports.push_back(n); }, 1000);
    ASSERT_TRUE(scan.ok());
    EXPECT_EQ(reports, (std::vector<std::int64_t>{1000, 2000, 2345}));
}

TEST(GaugeImport, AssignReplacesOnlyTheCountedPoints) {
    CaseRecord r;
    r.nTest = 4;
    for (int i = 1; i <= 4; ++i) {
        r.tTest[i] = 100 + i;
        r.pTest[i] = 9000 + i;
    }
    r.pInit = 3000;
    r.derivSpacing = 0.3;
    GaugePoints g;
    g.n = 2;
    g.t[1] = 1;
    g.p[1] = 2000;
    g.t[2] = 2;
    g.p[2] = 2100;
    assignTestPoints(r, g);
    EXPECT_EQ(r.nTest, 2);
    EXPECT_DOUBLE_EQ(r.pTest[2], 2100);
    EXPECT_DOUBLE_EQ(r.tTest[3], 103);  // beyond the count: old value, not counted
    EXPECT_DOUBLE_EQ(r.pInit, 3000);
    EXPECT_DOUBLE_EQ(r.derivSpacing, 0.3);
}

namespace {

GaugeOptions logTime(double origin = 0) {
    GaugeOptions o;
    o.origin = origin;
    return o;
}

GaugeOptions everyStep(double origin = 0) {
    GaugeOptions o = logTime(origin);
    o.thinning = GaugeThinning::EveryStep;
    return o;
}

GaugePoints thinned(const std::string& path, const GaugeOptions& options) {
    auto scan = scanGaugeFile(path, options);
    EXPECT_TRUE(scan.ok()) << scan.error();
    if (!scan) {
        return {};
    }
    auto points = thinGauge(path, scan.value(), options);
    EXPECT_TRUE(points.ok()) << points.error();
    return points ? points.value() : GaugePoints{};
}

// A buildup of an oil well with storage and skin after 200 h of flow, read by a gauge every
// 10 s for 3,000,000 readings (347 days): the record of the kind that lost its early transient.
class ModelBuildup {
  public:
    static constexpr std::int64_t kReadings = 3'000'000;
    static constexpr double kSeconds = 10;

    ModelBuildup() {
        const LineSourceWell well{500, 1.25, 1.2, 25, 30, 0.18, 15e-6, 0.3, 4};
        const double c = 0.02;  // bbl/psi
        const double tp = 200;
        // pD on a log grid, interpolated in log time: the inversion is too slow per reading.
        for (int i = 0; i <= kGrid; ++i) {
            const double t = std::pow(10.0, kLo + (kHi - kLo) * i / kGrid);
            grid_[i] = well.drawdownWithStorage(t, c);
        }
        pwf_ = 3500 - drawdown(tp);
        path_ = (fs::temp_directory_path() / ("kx_model_" + std::to_string(::getpid()))).string();
        std::FILE* f = std::fopen(path_.c_str(), "wb");
        std::string buf;
        for (std::int64_t i = 1; i <= kReadings; ++i) {
            char line[64];
            const double t = hours(i);
            char* e = timeText(i, line);
            *e++ = ',';
            e = std::to_chars(e, line + sizeof line, pressure(t, tp), std::chars_format::fixed, 3)
                    .ptr;
            *e++ = '\n';
            buf.append(line, e);
            if (buf.size() > (1 << 20)) {
                std::fwrite(buf.data(), 1, buf.size(), f);
                buf.clear();
            }
        }
        std::fwrite(buf.data(), 1, buf.size(), f);
        std::fclose(f);
    }
    ~ModelBuildup() {
        std::error_code ec;
        fs::remove(path_, ec);
    }
    const std::string& path() const { return path_; }
    // The time of a reading as the file holds it, and as read back.
    static char* timeText(std::int64_t reading, char* out) {
        const double t = static_cast<double>(reading) * kSeconds / 3600;
        return std::to_chars(out, out + 32, t, std::chars_format::fixed, 8).ptr;
    }
    static double hours(std::int64_t reading) {
        char text[32];
        double t = 0;
        std::from_chars(text, timeText(reading, text), t);
        return t;
    }
    double pressure(double dt, double tp) const {
        return pwf_ + drawdown(dt) + drawdown(tp) - drawdown(tp + dt);
    }

  private:
    static constexpr int kGrid = 400;
    static constexpr double kLo = -4;
    static constexpr double kHi = 5;
    double drawdown(double t) const {
        const double x = (std::log10(t) - kLo) / (kHi - kLo) * kGrid;
        const int i = std::clamp(static_cast<int>(x), 0, kGrid - 1);
        return grid_[i] + (x - i) * (grid_[i + 1] - grid_[i]);
    }
    std::array<double, kGrid + 1> grid_{};
    double pwf_ = 0;
    std::string path_;
};

int keptBetween(const GaugePoints& g, double from, double to) {
    int n = 0;
    for (int i = 1; i <= g.n; ++i) {
        n += g.t[i] >= from && g.t[i] < to ? 1 : 0;
    }
    return n;
}

}  // namespace

// Every s-th pair keeps 499 points from 16.7 h on; log time keeps the early transient, each
// decade about as densely as the next, and every reading where there are fewer than that.
TEST(GaugeImport, LogTimeKeepsTheEarlyTransientOfALongRecord) {
    const ModelBuildup model;
    auto scan = scanGaugeFile(model.path(), logTime());
    ASSERT_TRUE(scan.ok()) << scan.error();
    EXPECT_EQ(scan.value().pairs, ModelBuildup::kReadings);

    auto step = thinGauge(model.path(), scan.value(), everyStep());
    ASSERT_TRUE(step.ok()) << step.error();
    const GaugePoints& s = step.value();
    ASSERT_EQ(s.n, 499);
    for (int k = 1; k <= s.n; ++k) {
        ASSERT_DOUBLE_EQ(s.t[k], ModelBuildup::hours(6001LL * k)) << k;
    }
    EXPECT_NEAR(s.t[1], 16.67, 0.01);

    const GaugePoints g = logTimePoints(scan.value(), false);
    ASSERT_GE(g.n, 480);
    ASSERT_LE(g.n, 500);
    const double first = ModelBuildup::hours(1);
    EXPECT_DOUBLE_EQ(g.t[1], first);
    EXPECT_DOUBLE_EQ(g.t[g.n], ModelBuildup::hours(ModelBuildup::kReadings));
    for (int i = 2; i <= g.n; ++i) {
        ASSERT_GT(g.t[i], g.t[i - 1]) << i;
    }
    // The first decade holds only ten readings (10 s to 100 s): all of them are kept.
    for (int i = 1; i <= 10; ++i) {
        EXPECT_DOUBLE_EQ(g.t[i], ModelBuildup::hours(i)) << i;
    }
    using M = ModelBuildup;
    EXPECT_GE(keptBetween(g, M::hours(10), M::hours(100)), 40);
    // Decades read more densely than the grid have nearly the same count.
    const int decade = keptBetween(g, M::hours(1000), M::hours(10000));
    EXPECT_GE(decade, 60);
    EXPECT_NEAR(keptBetween(g, M::hours(10000), M::hours(100000)), decade, 2);
    // The points are the file's readings.
    for (int i : {1, 2, 100, g.n}) {
        const double p = model.pressure(g.t[i], 200);
        EXPECT_NEAR(g.p[i], p, 0.0006) << i;
    }
    EXPECT_GT(g.p[40] - g.p[1], 100);  // the storage hump is in the data
}

TEST(GaugeImport, LogTimeOnSparseOrUnorderedRecords) {
    struct Row {
        const char* what;
        const char* text;
        std::vector<double> t;
    };
    const Row rows[] = {
        {"every reading of a short record, the one at the origin left out",
         "0,3000\n0.5,3100\n1,3150\n4,3200\n",
         {0.5, 1, 4}},
        {"times that go back, allowed, are left out",
         "1,3000\n3,3100\n2,3050\n4,3200\n",
         {1, 3, 4}},
        {"readings before the origin are left out", "-2,3000\n-1,3000\n2,3100\n", {2}},
        {"nothing after the origin", "-2,3000\n0,3000\n", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        GaugeFile file(row.text);
        GaugeOptions options = logTime();
        options.allowTimeBack = true;
        const GaugePoints g = thinned(file.path(), options);
        ASSERT_EQ(g.n, static_cast<int>(row.t.size()));
        for (int i = 1; i <= g.n; ++i) {
            EXPECT_DOUBLE_EQ(g.t[i], row.t[i - 1]);
        }
    }
}

// The gauge ran during the flow period: times are total time, the test starts at 48 h.
TEST(GaugeImport, TotalTimeRecordWithAnOrigin) {
    std::string text;
    for (int i = 0; i <= 9600; ++i) {
        text += std::to_string(i * 0.01) + " " +
                std::to_string(i <= 4800 ? 3000 - i * 0.01 : 3100) + "\n";
    }
    GaugeFile file(text);
    auto zero = scanGaugeFile(file.path(), logTime());
    ASSERT_TRUE(zero.ok());
    EXPECT_FALSE(likelyTotalTime(zero.value()));  // the first reading is at the origin

    auto scan = scanGaugeFile(file.path(), logTime(48));
    ASSERT_TRUE(scan.ok()) << scan.error();
    const GaugeScan& s = scan.value();
    EXPECT_EQ(s.pairs, 9601);
    EXPECT_EQ(s.beforeOrigin, 4800);
    ASSERT_TRUE(s.atOrigin.has_value());
    EXPECT_NEAR(s.atOrigin->p, 2952, 1e-9);

    const GaugePoints g = logTimePoints(s, false);
    EXPECT_NEAR(g.t[1], 0.01, 1e-9);
    EXPECT_NEAR(g.t[g.n], 48, 1e-9);
    EXPECT_DOUBLE_EQ(g.p[1], 3100);

    // Every s-th pair counts only the pairs from the origin on: 4801 pairs, s = 11.
    auto step = thinGauge(file.path(), s, everyStep(48));
    ASSERT_TRUE(step.ok());
    ASSERT_EQ(step.value().n, 436);
    EXPECT_NEAR(step.value().t[1], 0.10, 1e-9);  // the 11th pair from the origin's
    EXPECT_NEAR(step.value().t[436], 47.95, 1e-9);

    // The same record without its first 48 h of flow, times still total time.
    GaugeFile late(text.substr(text.find("\n48.01") + 1));
    auto lateScan = scanGaugeFile(late.path(), logTime());
    ASSERT_TRUE(lateScan.ok());
    EXPECT_TRUE(likelyTotalTime(lateScan.value()));
    EXPECT_NEAR(lateScan.value().interval, 0.01, 1e-9);
    EXPECT_FALSE(lateScan.value().atOrigin.has_value());
}

TEST(GaugeImport, DateTimeColumns) {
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

TEST(GaugeImport, DecimalCommas) {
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
TEST(GaugeImport, PlainDecimalsReadExactly) {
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

namespace {

std::string exactText(double v) {
    char buf[32];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// A whole import's verdict with the thinning of `options`: the points, or the refusal before
// the file name.
std::string verdictOf(const std::string& path, const GaugeOptions& options) {
    auto scan = scanGaugeFile(path, options);
    if (!scan) {
        return scan.error().substr(0, scan.error().rfind('\n'));
    }
    auto points = thinGauge(path, scan.value(), options);
    if (!points) {
        return points.error().substr(0, points.error().rfind('\n'));
    }
    std::string s = std::to_string(scan.value().headerLines) + " header;";
    for (int i = 1; i <= points.value().n; ++i) {
        s += exactText(points.value().t[i]) + " " + exactText(points.value().p[i]) + ";";
    }
    return s;
}

std::string joinedBy(const std::vector<std::string>& lines, const std::string& end) {
    std::string s;
    for (const std::string& line : lines) {
        s += line + end;
    }
    return s;
}

}  // namespace

// Older exports end their lines with a carriage return alone: the same file as with line feeds
// or both, the same lines numbered in a refusal and shown as the first lines, wherever the read
// blocks fall (a carriage return at a block's end and the line feed at the next one's start are
// one line end).
TEST(GaugeImport, LineEndsOfEveryKind) {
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
TEST(GaugeImport, TimeThatGoesBack) {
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

// Up to 500 readings after the origin are all kept, however close in log time (a total-time
// record read from 0, or from the end of the flow); of readings at one time only the first, in
// either thinning.
TEST(GaugeImport, AShortRecordKeepsEveryReading) {
    struct Row {
        int readings;    // after the origin
        bool lastTwice;  // the last time written once more, at the end
        int logKept;     // -1: at most 500, the first and the last reading among them
        int stepKept;
    };
    const Row rows[] = {
        {197, false, 197, 197}, {499, false, 499, 499}, {500, false, 500, 500},
        {501, false, -1, 250},  {499, true, 499, 499},  {500, true, 500, 250},
    };
    for (const double origin : {0.0, 48.0}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::to_string(row.readings) + (row.lastTwice ? " last twice" : "") +
                         " origin " + std::to_string(origin));
            std::string text;
            for (int i = 1; origin > 0 && i <= 60; ++i) {
                text += std::to_string(i * 0.75) + " 3000\n";  // the flow, up to 45 h
            }
            for (int i = 1; i <= row.readings + (row.lastTwice ? 1 : 0); ++i) {
                const int at = std::min(i, row.readings);
                text += "100." + std::to_string(10000 + at).substr(1) + " " +
                        std::to_string(i > row.readings ? 4000 : 3100 + i) + "\n";
            }
            GaugeFile file(text);
            const double last = 100 + row.readings * 0.0001 - origin;
            for (const GaugeOptions& o : {logTime(origin), everyStep(origin)}) {
                const bool log = o.thinning == GaugeThinning::LogTime;
                const GaugePoints g = thinned(file.path(), o);
                const int kept = log ? row.logKept : row.stepKept;
                if (kept < 0) {
                    EXPECT_LE(g.n, 500);
                    EXPECT_GE(g.n, 450);
                } else {
                    EXPECT_EQ(g.n, kept) << (log ? "log time" : "every s-th");
                }
                for (int i = 2; i <= g.n; ++i) {
                    ASSERT_GT(g.t[i], g.t[i - 1]) << i;
                }
                ASSERT_GT(g.n, 0);
                if (log || row.stepKept >= row.readings - 1) {
                    EXPECT_DOUBLE_EQ(g.t[1], 100.0001 - origin);
                    EXPECT_DOUBLE_EQ(g.t[g.n], last);
                    EXPECT_EQ(g.p[g.n], 3100 + row.readings);  // the first at the last time
                }
            }
        }
    }
}

// Minutes become hours divided by 60 (55.5 min is 0.925 h, not 0.9249999999999999), in each
// way a point is kept: a short record and a long one, every s-th pair (read from the marks, or
// by a walk where the time goes back before the origin) and log time.
TEST(GaugeImport, MinutesAreDividedBySixty) {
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

// The header and the layout are found however far the first data line lies: behind more than a
// MiB of header lines, of blank lines or of one header line, and a data line longer than a MiB
// is one.
TEST(GaugeImport, DataBehindALongHeader) {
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
