// Readers against damaged files: every truncation of a good file, each number swapped for a
// hostile token, and byte garbage. A reader may accept or refuse, but never crash, and what it
// accepts must be finite; a refusal says what went wrong.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "case/case_file.h"
#include "case/gauge_import.h"
#include "case/numbers.h"
#include "case/units.h"
#include "support/finite_record.h"

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kHostileTokens{
    "1e308", "-1e308", "1e31", "1.7976931348623157e308", "5e-324", "nan", "inf", "-inf",  "",
    "abc",   "1e",     "+-1",  std::string(400, '9'),    "0x10",   "1,,", "\"",  "1e-400"};

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text with its k-th number replaced by token, for each k and token.
std::vector<std::string> numberSwaps(const std::string& text) {
    static const std::regex number(R"([-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?)");
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), number);
         it != std::sregex_iterator(); ++it) {
        spans.emplace_back(static_cast<std::size_t>(it->position()),
                           static_cast<std::size_t>(it->length()));
    }
    std::vector<std::string> out;
    for (const auto& [at, len] : spans) {
        for (const std::string& token : kHostileTokens) {
            out.push_back(text.substr(0, at) + token + text.substr(at + len));
        }
    }
    return out;
}

// Every prefix, the number swaps and some seeded byte damage.
std::vector<std::string> damaged(const std::string& good) {
    std::vector<std::string> out;
    for (std::size_t n = 0; n < good.size(); ++n) {
        out.push_back(good.substr(0, n));
    }
    for (std::string& s : numberSwaps(good)) {
        out.push_back(std::move(s));
    }
    std::mt19937 rng(7);
    for (int i = 0; i < 200; ++i) {
        std::string s = good;
        for (int k = 0; k < 4; ++k) {
            s[rng() % s.size()] = static_cast<char>(rng() % 256);
        }
        out.push_back(std::move(s));
    }
    return out;
}

std::string examples() {
    return (fs::path(__FILE__).parent_path().parent_path().parent_path() / "examples").string();
}

std::string join(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& x : v) {
        s += x + "; ";
    }
    return s;
}

}  // namespace

TEST(ReaderFuzz, DamagedCaseFilesGiveAFiniteCaseOrAnError) {
    const std::string sources[] = {
        examples() + "/oil_buildup.case",
        examples() + "/three_rate_drawdown.case",
        (fs::path(__FILE__).parent_path() / "fixtures" / "multiphase.case").string(),
    };
    for (const std::string& source : sources) {
        const std::string good = slurp(source);
        std::istringstream undamaged(good);
        ASSERT_TRUE(readCaseFile(undamaged, source).ok()) << source;
        for (const std::string& text : damaged(good)) {
            std::istringstream in(text);
            const auto result = readCaseFile(in, "x.case");
            if (!result.ok()) {
                EXPECT_NE(result.error().find("x.case"), std::string::npos) << result.error();
                continue;
            }
            const CaseFileContents& c = result.value();
            CaseRecord target;
            assignPersistedFields(target, c.record);
            EXPECT_EQ(join(recordcheck::nonFiniteFields(target)), "") << "read from:\n" << text;
            EXPECT_TRUE(std::isfinite(c.radiusInches) && std::isfinite(c.ctMicrosips) &&
                        std::isfinite(c.areaAcres))
                << text;
        }
    }
}

TEST(ReaderFuzz, DamagedGaugeFilesGiveFinitePointsOrAnError) {
    const fs::path path =
        fs::temp_directory_path() / ("kx_gauge_fuzz_" + std::to_string(::getpid()));
    const std::string good =
        "Elapsed time (hr),Pressure (psia)\n0.1,2824.86\n0.2,2831.91\n"
        "0.35,2838.83\n0.5,2845.68\n1e3,2900\n";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << good;
    }
    ASSERT_TRUE(importGaugeFile(path.string(), false).ok());
    for (const std::string& text : damaged(good)) {
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << text;
        }
        for (bool minutes : {false, true}) {
            const auto result = importGaugeFile(path.string(), minutes);
            if (!result.ok()) {
                EXPECT_FALSE(result.error().empty());
                continue;
            }
            const GaugePoints& g = result.value();
            ASSERT_LE(g.n, kMaxTestPoints);
            for (int i = 1; i <= g.n; ++i) {
                ASSERT_TRUE(std::isfinite(g.t[i]) && std::isfinite(g.p[i]))
                    << "point " << i << " of:\n"
                    << text;
            }
        }
    }
    fs::remove(path);
}

// Whatever a user can type (up to kLargestNumber in each box's unit) is saved so that it opens
// again, through the unit conversions both ways.
TEST(ReaderFuzz, TheLargestEntriesSurviveSaveAndOpen) {
    for (double v : {kLargestNumber, -kLargestNumber, 2.3e-308, 0.1}) {
        for (int shown = 0; shown < 2; ++shown) {
            CaseRecord r;
            r.title = "largest";
            r.fluidCode = FluidCode::OilGasWater;
            r.testMinutes = static_cast<std::int16_t>(shown);
            r.rateDays = static_cast<std::int16_t>(shown);
            r.muo = r.Bo = r.h = r.phi = r.pInit = v;
            r.Bw = r.muw = r.Bg = r.mug = r.Rs = v;
            r.rw = v / units::kInchesPerFoot;
            r.ct = v * units::kPerPsiPerMicrosip;
            r.area = v * units::kSquareFeetPerAcre;
            r.re = r.area > 0 ? std::sqrt(r.area / units::kAreaPi) : 0;
            r.nRate = 2;
            r.nTest = 2;
            for (int j = 1; j <= 2; ++j) {
                r.qOil[j] = r.qGas[j] = r.qWater[j] = v;
                r.tRate[j] = shown ? v * units::kHoursPerDay : v;
                r.tTest[j] = shown ? v / units::kMinutesPerHour : v;
                r.pTest[j] = v;
            }
            std::istringstream in(caseFileText(r));
            const auto back = readCaseFile(in, "largest.case");
            EXPECT_TRUE(back.ok()) << v << (shown ? " in days and minutes: " : ": ")
                                   << (back.ok() ? "" : back.error());
        }
    }
}
