#pragma once

// Gauge files for the tests of the gauge reader's parts: a scratch file per text, and what an
// import makes of it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <charconv>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "case/gauge_import.h"

namespace gaugetest {

namespace fs = std::filesystem;

inline std::string fixture(const std::string& name) {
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
inline std::string pairs(int count) {
    std::string s;
    for (int i = 1; i <= count; ++i) {
        s += std::to_string(i) + "," + std::to_string(1000 + i) + "\n";
    }
    return s;
}

inline GaugeOptions logTime(double origin = 0) {
    GaugeOptions o;
    o.origin = origin;
    return o;
}

inline GaugeOptions everyStep(double origin = 0) {
    GaugeOptions o = logTime(origin);
    o.thinning = GaugeThinning::EveryStep;
    return o;
}

inline GaugePoints thinned(const std::string& path, const GaugeOptions& options) {
    auto scan = scanGaugeFile(path, options);
    EXPECT_TRUE(scan.ok()) << scan.error();
    if (!scan) {
        return {};
    }
    auto points = thinGauge(path, scan.value(), options);
    EXPECT_TRUE(points.ok()) << points.error();
    return points ? points.value() : GaugePoints{};
}

// What a whole import makes of a file: its points, or its refusal.
inline std::string verdict(const std::string& path, std::size_t blockSize = 0) {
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

inline std::string exactText(double v) {
    char buf[32];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// A whole import's verdict with the thinning of `options`: the points, or the refusal before
// the file name.
inline std::string verdictOf(const std::string& path, const GaugeOptions& options) {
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

inline std::string joinedBy(const std::vector<std::string>& lines, const std::string& end) {
    std::string s;
    for (const std::string& line : lines) {
        s += line + end;
    }
    return s;
}

}  // namespace gaugetest
