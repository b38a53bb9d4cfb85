// Thinning to at most 500 points: every s-th pair, log time, the origin, and the points a case
// takes.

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

namespace {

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

TEST(GaugeThinning, ThinsToEverySthPair) {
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

// Every s-th pair keeps 499 points from 16.7 h on; log time keeps the early transient, each
// decade about as densely as the next, and every reading where there are fewer than that.
TEST(GaugeThinning, LogTimeKeepsTheEarlyTransientOfALongRecord) {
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

TEST(GaugeThinning, LogTimeOnSparseOrUnorderedRecords) {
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
TEST(GaugeThinning, TotalTimeRecordWithAnOrigin) {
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

// Up to 500 readings after the origin are all kept, however close in log time (a total-time
// record read from 0, or from the end of the flow); of readings at one time only the first, in
// either thinning.
TEST(GaugeThinning, AShortRecordKeepsEveryReading) {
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

// The log-time thinning's boundary: a record of exactly 500 readings after the start keeps all of
// them, even where they crowd into fewer cells of the log grid than readings (here 1e-11 h apart
// at 100 h, far finer than any grid); a time written twice is kept once, with its first pressure.
TEST(GaugeThinning, LogTimeKeepsExactlyFiveHundredAndATimeOnce) {
    for (const bool twice : {false, true}) {
        SCOPED_TRACE(twice ? "reading 251 at the time of 250" : "500 times");
        std::string text;
        for (int i = 1; i <= 500; ++i) {
            const int at = twice && i == 251 ? 250 : i;
            char line[64];
            std::snprintf(line, sizeof line, "100.%011d %d\n", at, 3000 + i);
            text += line;
        }
        GaugeFile file(text);
        const GaugePoints g = thinned(file.path(), logTime());
        ASSERT_EQ(g.n, twice ? 499 : 500);
        for (int k = 1; k <= g.n; ++k) {
            const int i = twice && k > 250 ? k + 1 : k;  // the reading kept as point k
            ASSERT_DOUBLE_EQ(g.t[k], 100 + i * 1e-11) << k;
            ASSERT_EQ(g.p[k], 3000 + i) << k;
        }
    }
}

TEST(GaugeThinning, AssignReplacesOnlyTheCountedPoints) {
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
