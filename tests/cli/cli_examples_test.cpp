// The example cases give what examples/README.md says of them, with the commands written there.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "case/case_file.h"
#include "cli_run.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> readmeLines() {
    std::ifstream in(sourceFile("examples/README.md"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> w;
    std::istringstream in(s);
    for (std::string x; in >> x;) {
        w.push_back(x);
    }
    return w;
}

// The row of the README's table on an example file.
std::string tableRow(const std::vector<std::string>& readme, const std::string& example) {
    for (const std::string& line : readme) {
        if (line.rfind("| `" + example + "` |", 0) == 0) {
            return line;
        }
    }
    return {};
}

// The README's semilog commands on an example file, each as its words after the program's path.
std::vector<std::vector<std::string>> semilogCommands(const std::vector<std::string>& readme,
                                                      const std::string& example) {
    std::vector<std::vector<std::string>> commands;
    for (const std::string& line : readme) {
        if (line.rfind("build/bin/korvanix-cli semilog examples/" + example + " ", 0) == 0) {
            std::vector<std::string> args = words(line);
            args.erase(args.begin());
            commands.push_back(args);
        }
    }
    return commands;
}

// A folder of the running test (named by process too: other runs share the temporary folder) to
// run the README's commands in, as from the top of the source tree.
std::string treeWithExamples() {
    const fs::path dir = fs::path(testing::TempDir()) /
                         (std::string("kx_cli_examples_") + std::to_string(::getpid()) + "_" +
                          testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::create_directory_symlink(sourceFile("examples"), dir / "examples");
    return dir.string();
}

// The number after "label =" in the printed result lines, if a line has that label.
std::optional<double> printed(const std::string& out, const std::string& label) {
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(label + " =", 0) == 0) {
            return std::strtod(line.c_str() + label.size() + 2, nullptr);
        }
    }
    return std::nullopt;
}

// The value of "name": in the command's JSON.
std::optional<double> jsonValue(const std::string& json, const std::string& name) {
    const std::size_t at = json.find("\"" + name + "\": ");
    if (at == std::string::npos) {
        return std::nullopt;
    }
    return std::strtod(json.c_str() + at + name.size() + 4, nullptr);
}

TEST(CliExamples, SemilogWindowsOfTheReadmeGiveItsValues) {
    const struct {
        const char* example;
        std::vector<const char*> claims;  // words of the file's row of the table
        double k;                         // md
        double skin;
        std::optional<double> slope;  // psi per cycle
        std::optional<double> xf;     // fracture half-length, ft
    } rows[] = {
        {"oil_buildup.case", {"k = 50 md", "skin 3,", "about 81 psi per cycle"}, 50, 3, 81, {}},
        {"gas_drawdown_pseudopressure.case", {"k = 5 md", "skin 2."}, 5, 2, {}, {}},
        {"three_rate_drawdown.case", {"k = 12 md", "skin -1,"}, 12, -1, {}, {}},
        {"fractured_drawdown.case",
         {"k = 10 md", "half-length 200 ft", "skin of about -5.5"},
         10,
         -5.5,
         {},
         200},
    };
    const std::vector<std::string> readme = readmeLines();
    ASSERT_FALSE(readme.empty()) << "examples/README.md";
    const std::string dir = treeWithExamples();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.example);
        const std::string claimed = tableRow(readme, row.example);
        for (const char* claim : row.claims) {
            EXPECT_NE(claimed.find(claim), std::string::npos) << claim << " in: " << claimed;
        }
        const auto commands = semilogCommands(readme, row.example);
        ASSERT_EQ(commands.size(), 1u) << "one semilog command with a window";
        std::vector<std::string> args = commands.front();
        const CliRun run = runCli(args, dir);
        ASSERT_EQ(run.status, 0) << run.err;

        const auto k = printed(run.out, "Permeability");
        const auto skin = printed(run.out, "Skin Factor");
        ASSERT_TRUE(k && skin) << run.out;
        EXPECT_NEAR(*k, row.k, 0.02 * row.k) << run.out;
        EXPECT_NEAR(*skin, row.skin, 0.2) << run.out;
        const auto xf = printed(run.out, "Fracture Half-Length");
        EXPECT_EQ(xf.has_value(), row.xf.has_value()) << run.out;
        if (xf && row.xf) {
            EXPECT_NEAR(*xf, *row.xf, 0.02 * *row.xf);
        }

        args.push_back("--json");
        const CliRun json = runCli(args, dir);
        ASSERT_EQ(json.status, 0) << json.err;
        if (row.slope) {
            const auto slope = jsonValue(json.out, "slope");
            ASSERT_TRUE(slope) << json.out;
            EXPECT_NEAR(std::abs(*slope), *row.slope, 0.02 * *row.slope);
        }
    }
}

// The buildup's drainage area fits its data: the well is infinite-acting through the test, so
// the average pressure lies between the last shut-in pressure and the initial pressure, as the
// README says.
TEST(CliExamples, BuildupAveragePressureLiesBetweenTheLastShutInAndTheInitialPressure) {
    const auto file = readCaseFile(sourceFile("examples/oil_buildup.case"));
    ASSERT_TRUE(file) << file.error();
    const CaseRecord& r = file.value().record;
    const double lastShutIn = r.pTest[r.nTest];
    const double initial = 3600;
    const std::vector<std::string> readme = readmeLines();
    const std::string row = tableRow(readme, "oil_buildup.case");
    EXPECT_NE(row.find("initial pressure 3600 psia"), std::string::npos) << row;
    EXPECT_NE(row.find("last shut-in pressure (3575.5 psia)"), std::string::npos);
    EXPECT_DOUBLE_EQ(lastShutIn, 3575.5);
    EXPECT_NE(row.find("MBH average pressure, about 3596 psia"), std::string::npos);

    const auto commands = semilogCommands(readme, "oil_buildup.case");
    ASSERT_EQ(commands.size(), 1u);
    const CliRun run = runCli(commands.front(), treeWithExamples());
    ASSERT_EQ(run.status, 0) << run.err;
    const auto mbh = printed(run.out, "MBH Avg. Pressure");
    ASSERT_TRUE(mbh) << run.out;
    EXPECT_NEAR(*mbh, 3596, 1) << run.out;
    for (const char* label : {"MBH Avg. Pressure", "Dietz Avg. Pressure"}) {
        if (const auto p = printed(run.out, label)) {
            EXPECT_GE(*p, lastShutIn) << label;
            EXPECT_LE(*p, initial) << label;
        }
    }
}

// The import the README describes: the counts it quotes are those the command (and the dialog,
// whose count line the command prints) reports for the gauge file.
TEST(CliExamples, GaugeImportReportsWhatTheReadmeQuotes) {
    const std::vector<std::string> readme = readmeLines();
    std::string text;
    std::vector<std::string> command;
    for (const std::string& line : readme) {
        text += line + " ";
        if (line.rfind("build/bin/korvanix-cli import examples/oil_buildup_gauge.txt ", 0) == 0) {
            command = words(line);
        }
    }
    ASSERT_FALSE(command.empty()) << "the README's import command";
    command.erase(command.begin());
    for (const char* quoted : {"counts 3600 pairs", "Header lines skipped: 1",
                               "Pairs read: 3600; points kept: 500, evenly in log time",
                               "every 8th pair instead (450 points)"}) {
        EXPECT_NE(text.find(quoted), std::string::npos) << quoted;
    }
    const std::string dir = treeWithExamples();
    const CliRun run = runCli(command, dir);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("No. of Test Data Pairs: 3600\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Pairs read: 3600; points kept: 500, evenly in log time"),
              std::string::npos)
        << run.out;
    command.insert(command.end(), {"--thinning", "every"});
    const CliRun every = runCli(command, dir);
    ASSERT_EQ(every.status, 0) << every.err;
    EXPECT_NE(every.out.find("points kept: 450, every s-th pair, s = 8"), std::string::npos)
        << every.out;
}

// The gauge file is the first 10 hours of the oil buildup: between its readings, every 10 s, it
// passes through the case's test points (to its 0.02 psi of jitter, once storage no longer bends
// the curve between two readings).
TEST(CliExamples, GaugeFileIsTheFirstTenHoursOfTheBuildup) {
    const auto file = readCaseFile(sourceFile("examples/oil_buildup.case"));
    ASSERT_TRUE(file) << file.error();
    const CaseRecord& r = file.value().record;
    std::ifstream in(sourceFile("examples/oil_buildup_gauge.txt"));
    std::string line;
    ASSERT_TRUE(std::getline(in, line)) << "the header line";
    std::vector<double> t;
    std::vector<double> p;
    while (std::getline(in, line)) {
        char* end = nullptr;
        t.push_back(std::strtod(line.c_str(), &end));
        p.push_back(std::strtod(end + 1, nullptr));
    }
    ASSERT_EQ(t.size(), 3600u);
    EXPECT_DOUBLE_EQ(t.back(), 10);
    int compared = 0;
    for (int i = 1; i <= r.nTest; ++i) {
        if (r.tTest[i] < 0.5 || r.tTest[i] > t.back()) {
            continue;
        }
        std::size_t j = 1;
        while (t[j] < r.tTest[i]) {
            ++j;
        }
        const double w = (r.tTest[i] - t[j - 1]) / (t[j] - t[j - 1]);
        EXPECT_NEAR(p[j - 1] + w * (p[j] - p[j - 1]), r.pTest[i], 0.03) << r.tTest[i] << " h";
        ++compared;
    }
    EXPECT_GE(compared, 10);
}

}  // namespace
