// The deconvolve command as scripts meet it: its CSV and JSON, and its refusals.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli_run.h"

namespace fs = std::filesystem;

namespace {

// Three drawdowns and two buildups of a well in a closed square, pressures in every period.
const std::string kMultirate = sourceFile("examples/multirate_flowing_test.case");

TEST(DeconvolveCommand, JsonAndCsvHoldTheResponseAtTheNodesScaledToTheLastRate) {
    const CliRun run = runCli({"deconvolve", kMultirate, "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string& j = run.out;
    std::set<std::string> keys;
    for (std::size_t at = j.find("\n  \""); at != std::string::npos;
         at = j.find("\n  \"", at + 1)) {
        keys.insert(j.substr(at + 4, j.find('"', at + 4) - at - 4));
    }
    for (const char* k : {"pi", "rms", "iterations", "converged"}) {
        EXPECT_EQ(keys.count(k), 1u) << k << "\n" << j;
    }
    EXPECT_NE(j.find("\"converged\": true"), std::string::npos);
    EXPECT_NE(j.find("\"referenceRate\": 400,"), std::string::npos) << j;
    EXPECT_NE(j.find("\"pi\": 5000,"), std::string::npos) << j;

    const fs::path csv =
        fs::path(testing::TempDir()) / ("kx_deconvolve_" + std::to_string(::getpid()) + ".csv");
    const CliRun written = runCli({"deconvolve", kMultirate, "--fit-pi", "--csv", csv.string()});
    ASSERT_EQ(written.status, 0) << written.err;
    std::ifstream in(csv);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "time,dp,derivative");
    int rows = 0;
    double first = 0, last = 0, radial = 0, derivative = 0;
    for (; std::getline(in, line); ++rows) {
        std::istringstream row(line);
        char comma = 0;
        double t = 0, dp = 0;
        row >> t >> comma >> dp >> comma >> derivative;
        first = rows == 0 ? t : first;
        last = t;
        if (t < 20) {
            radial = derivative;
        }
    }
    fs::remove(csv);
    EXPECT_NEAR(first, 0.005, 1e-9);
    EXPECT_NEAR(last, 180, 1e-9);
    // About ten nodes a log cycle over 4.6 cycles.
    EXPECT_GE(rows, 45);
    // The closed square shows at the end of the test.
    EXPECT_GT(derivative, 1.4 * radial);
}

// The response is linear in the rate: scaled to twice the last rate, every node doubles.
TEST(DeconvolveCommand, RateScalesTheResponseToTheRateChosen) {
    const auto nodes = [](const std::string& csv) {
        std::vector<double> dp;
        std::istringstream in(csv);
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line)) {
            std::istringstream row(line);
            char comma = 0;
            double t = 0, v = 0;
            row >> t >> comma >> v;
            dp.push_back(v);
        }
        return dp;
    };
    const CliRun last = runCli({"deconvolve", kMultirate});
    const CliRun chosen = runCli({"deconvolve", kMultirate, "--rate", "800"});
    ASSERT_EQ(last.status, 0) << last.err;
    ASSERT_EQ(chosen.status, 0) << chosen.err;
    const auto a = nodes(last.out);
    const auto b = nodes(chosen.out);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_GE(a.size(), 45u);
    for (std::size_t j = 0; j < a.size(); ++j) {
        EXPECT_NEAR(b[j], 2 * a[j], 1e-6 * std::abs(a[j]) + 1e-9) << "node " << j;
    }
    const CliRun json = runCli({"deconvolve", kMultirate, "--rate", "800", "--json"});
    EXPECT_NE(json.out.find("\"referenceRate\": 800,"), std::string::npos) << json.out;
}

TEST(DeconvolveCommand, RefusalsFollowTheExitStatuses) {
    const std::string buildup = sourceFile("examples/fractured_drawdown.case");
    const struct {
        std::vector<std::string> args;
        int status;
        const char* says;
    } rows[] = {
        {{"deconvolve", buildup}, 1, "Deconvolution needs a test of several rate periods."},
        {{"deconvolve", kMultirate, "--periods", "7"}, 1, "The test has no period 7 (it has 5)."},
        {{"deconvolve", kMultirate, "--periods", "2,x"}, 2, "--periods: not a number: x"},
        {{"deconvolve", kMultirate, "--weight", "0"}, 2, "--weight must be above 0"},
        {{"deconvolve", kMultirate, "--rate", "0"}, 2, "--rate must be above 0"},
        {{"deconvolve", kMultirate, "--rate", "-400"}, 2, "--rate must be above 0"},
        {{"deconvolve", kMultirate, "--rate", "x"}, 2, "--rate: not a number: x"},
        {{"deconvolve", kMultirate, "--rate", "nan"}, 2, "--rate"},
        {{"deconvolve", kMultirate, "--rate"}, 2, "--rate"},
        {{"deconvolve", kMultirate, "--json", "--json"}, 2, "--json given twice"},
        {{"deconvolve", kMultirate, "--smooth"}, 2, "unknown option --smooth"},
        {{"deconvolve"}, 2, "a file name is missing"},
    };
    for (const auto& row : rows) {
        const CliRun run = runCli(row.args);
        EXPECT_EQ(run.status, row.status) << run.err;
        EXPECT_NE(run.err.find(row.says), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
