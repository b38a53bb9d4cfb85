#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "case/gauge_import.h"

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
        {0, 1, 0},      {1, 1, 1},      {500, 1, 500},  {501, 2, 250},
        {750, 2, 375},  {751, 3, 250},  {1000, 3, 333}, {1249, 3, 416},
        {1250, 4, 312}, {2250, 6, 375}, {2251, 6, 375},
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
        {"exponents and no leading zero", "1,2e3\n.25,+2.1E+03\r\n", 0.25, 2100},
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

TEST(GaugeImport, MinutesBecomeHours) {
    GaugeFile file("90,2500\n30,2400\n");
    auto points = importGaugeFile(file.path(), true);
    ASSERT_TRUE(points.ok());
    EXPECT_DOUBLE_EQ(points.value().t[1], 1.5);
    EXPECT_DOUBLE_EQ(points.value().t[2], 0.5);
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
    for (const char* text : {"1,2000\n2,inf\n", "1,2000\n2,nan\n", "1,2000\n2,1e999\n",
                             "Time,Pressure\nno data here\n"}) {
        GaugeFile file(text);
        auto points = importGaugeFile(file.path(), false);
        EXPECT_FALSE(points.ok()) << text;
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
