// The deconvolve command as scripts meet it: its CSV and JSON, and its refusals.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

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
