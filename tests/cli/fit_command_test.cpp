// The fit command as scripts meet it: its JSON, the case it writes and its refusals.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "case/case_file.h"
#include "cli_run.h"

namespace fs = std::filesystem;

namespace {

// Made by the homogeneous model with k 50 md, skin 3, C 0.002 bbl/psi.
const std::string kBuildup = sourceFile("examples/oil_buildup.case");

double valueAfter(const std::string& text, const std::string& key) {
    const std::size_t at = text.find(key);
    EXPECT_NE(at, std::string::npos) << key;
    return at == std::string::npos ? NAN : std::stod(text.substr(at + key.size()));
}

TEST(FitCommand, JsonHoldsTheFittedParametersWithIntervalsAndHowTheFitEnded) {
    const CliRun run =
        runCli({"fit", kBuildup, "--set", "k=150,skin=6,C=0.0007", "--free", "k,skin,C", "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string& j = run.out;
    std::set<std::string> keys;
    for (std::size_t at = j.find("\n  \""); at != std::string::npos;
         at = j.find("\n  \"", at + 1)) {
        keys.insert(j.substr(at + 4, j.find('"', at + 4) - at - 4));
    }
    EXPECT_EQ(keys, (std::set<std::string>{"parameters", "correlation", "rms", "rms_unit", "points",
                                           "iterations", "seconds", "converged", "stop"}));
    EXPECT_NE(j.find("\"rms_unit\": \"psi\""), std::string::npos);
    EXPECT_NEAR(valueAfter(j, "\"k\": {\"value\": "), 50, 0.05);
    EXPECT_NEAR(valueAfter(j, "\"skin\": {\"value\": "), 3, 0.02);
    EXPECT_NEAR(valueAfter(j, "\"C\": {\"value\": "), 0.002, 1e-5);
    const double low = valueAfter(j.substr(j.find("\"k\": {")), "\"low\": ");
    const double high = valueAfter(j.substr(j.find("\"k\": {")), "\"high\": ");
    EXPECT_LT(low, 50.001);
    EXPECT_GT(high, 49.999);
    EXPECT_NE(j.find("\"names\": [\"k\", \"skin\", \"C\"]"), std::string::npos) << j;
    EXPECT_NE(j.find("\"converged\": true"), std::string::npos);
    EXPECT_NE(j.find("\"stop\": \"converged\""), std::string::npos);
    EXPECT_EQ(valueAfter(j, "\"points\": "), 35);
}

// Without --set every value starts where the log-log plot puts it; the log-log target's RMS is
// in log cycles.
TEST(FitCommand, StartsFromThePlotAndFitsOnTheLogLogPlot) {
    for (const char* target : {"history", "loglog"}) {
        const CliRun run = runCli(
            {"fit", kBuildup, "--free", "k,skin,C", "--target", target, "--starts", "2", "--json"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.err.find("Start: k from the derivative's level"), std::string::npos)
            << run.err;
        EXPECT_NEAR(valueAfter(run.out, "\"k\": {\"value\": "), 50, 0.05) << target;
        EXPECT_NEAR(valueAfter(run.out, "\"skin\": {\"value\": "), 3, 0.02) << target;
        const std::string unit = std::string(target) == "loglog" ? "log cycles" : "psi";
        EXPECT_NE(run.out.find("\"rms_unit\": \"" + unit + "\""), std::string::npos) << run.out;
    }
}

TEST(FitCommand, OutWritesTheCaseWithNothingElseChanged) {
    const std::string out = (fs::path(testing::TempDir()) / "kx_fit_out.case").string();
    const CliRun run = runCli({"fit", kBuildup, "--set", "k=100,skin=1,C=0.001", "--free",
                               "k,skin,C", "--window", "0.01", "100", "--out", out});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\nconverged,yes\n"), std::string::npos) << run.out;
    const auto before = readCaseFile(kBuildup);
    const auto after = readCaseFile(out);
    ASSERT_TRUE(before.ok() && after.ok());
    EXPECT_EQ(caseFileText(after.value().record), caseFileText(before.value().record));
}

TEST(FitCommand, WhatCannotBeFittedIsRefused) {
    struct Row {
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    const Row rows[] = {
        {{"--set", "k=50", "--free", "k,L"}, 1, "L is not a parameter"},
        {{"--set", "k=50", "--free", "k,", "--json"}, 2, "empty name"},
        {{"--set", "k=50", "--free", "k,pi", "--target", "loglog"}, 1, "pi cannot be fitted"},
        {{"--free", "k", "--starts", "0"}, 2, "--starts"},
        {{"--set", "k=50", "--free", "k", "--target", "semilog"}, 2, "history or loglog"},
        {{"--set", "k=50", "--free", "k,skin", "--window", "1", "1.1"}, 1, "more points"},
        {{"--set", "k=50"}, 2, "--free is required"},
    };
    for (const Row& row : rows) {
        std::vector<std::string> args = {"fit", kBuildup};
        args.insert(args.end(), row.args.begin(), row.args.end());
        const CliRun run = runCli(args);
        EXPECT_EQ(run.status, row.status) << row.message << ": " << run.err;
        EXPECT_NE(run.err.find(row.message), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
}

}  // namespace
