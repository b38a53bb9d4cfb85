// The type-curve pass against damaged files: every truncation, each number swapped for a
// hostile token. It may stop with an error, but never crash, and every point it hands over is
// finite.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "typecurve/typecurve_file.h"

namespace fs = std::filesystem;

TEST(TypeCurveFuzz, DamagedFilesHandOverFinitePointsOrStopWithAnError) {
    // Two groups of TWOTYPE's layout (N blocks), three points each.
    const std::string good = "2\n3\n-1,-2\n0,-1.5\n1.25,-1\n3\n-1,0\n0,.5\n1,1\n";
    const std::vector<std::string> tokens{"1e308",  "-1e308",      "nan", "inf",
                                          "",       "abc",         "1e",  "+-1",
                                          "1e-400", "99999999999", "-0",  std::string(400, '9')};
    std::vector<std::string> texts{good};
    for (std::size_t n = 0; n < good.size(); ++n) {
        texts.push_back(good.substr(0, n));
    }
    for (std::size_t at = 0; at < good.size(); ++at) {
        const bool starts = std::isdigit(static_cast<unsigned char>(good[at])) || good[at] == '-' ||
                            good[at] == '.';
        if (!starts || (at > 0 && good[at - 1] != '\n' && good[at - 1] != ',')) {
            continue;
        }
        std::size_t end = at;
        while (end < good.size() && good[end] != ',' && good[end] != '\n') {
            ++end;
        }
        for (const std::string& t : tokens) {
            texts.push_back(good.substr(0, at) + t + good.substr(end));
        }
    }
    const fs::path path = fs::temp_directory_path() / ("kx_tc_fuzz_" + std::to_string(::getpid()));
    for (const std::string& text : texts) {
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << text;
        }
        int bad = 0;
        const auto result =
            passTypeCurveFile(path, TypeCurveFile::TwoType, [&bad](const CurvePassPoint& p) {
                if (!std::isfinite(p.point.x) || !std::isfinite(p.point.y)) {
                    ++bad;
                }
            });
        EXPECT_EQ(bad, 0) << text;
        if (text == good) {
            EXPECT_TRUE(result.ok()) << result.error();
        }
        if (!result.ok()) {
            EXPECT_FALSE(result.error().empty()) << text;
        }
    }
    fs::remove(path);
}
