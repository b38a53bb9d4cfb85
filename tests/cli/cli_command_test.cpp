// korvanix-cli as a script meets it: exit status, usage, refusals, images written without a
// display, and the README's examples as they are written there.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QColor>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli_run.h"

namespace fs = std::filesystem;

namespace {

const std::string kBuildup = sourceFile("examples/oil_buildup.case");

TEST(CliCommand, BadArgumentsGiveTheUsageLineAndStatus2) {
    const struct {
        std::vector<std::string> args;
        const char* says;
    } rows[] = {
        {{}, "usage:"},
        {{"regress", kBuildup}, "unknown command regress"},
        {{"semilog", kBuildup}, "--window is required"},
        {{"semilog", kBuildup, "--window", "1"}, "--window needs 2 value(s)"},
        {{"semilog", kBuildup, "--window", "1", "ten"}, "not a number: ten"},
        {{"semilog", kBuildup, "--window", "1", "10", "--colour"}, "unknown option --colour"},
        {{"semilog", "--window", "1", "10"}, "a file name is missing"},
        {{"prepare", kBuildup, "--spacing", "0"}, "--spacing must be above 0"},
        {{"match", kBuildup, "--family", "4", "--curve", "1", "--point", "1", "1", "--data", "1",
          "1"},
         "--family must be a whole number from 1 to 3"},
        {{"match", kBuildup, "--family", "3", "--curve", "10", "--point", "1", "1", "--data", "1",
          "1"},
         "--curve must be a whole number from 1 to 9"},
        {{"skin", kBuildup, "--perforated", "--perf-length", "12", "--perf-radius", ".2",
          "--density", "4", "--phasing", "30"},
         "--phasing must be one of"},
        {{"skin", kBuildup, "--perforated"}, "--perf-length is required"},
        {{"pvt", kBuildup, "--gor", ".5", "--bubble-point", "2000"}, "give only one of"},
        {{"plot", kBuildup, "--loglog", "out.jpg"}, "must be a .png or .svg file"},
        {{"plot", kBuildup, "out.png"}, "choose a plot"},
        {{"import", "gauge.txt", "--case", kBuildup}, "--out is required"},
    };
    for (const auto& row : rows) {
        const CliRun run = runCli(row.args);
        const std::string shown = row.args.empty() ? "(none)" : row.args.front();
        EXPECT_EQ(run.status, 2) << shown << ": " << run.err;
        EXPECT_NE(run.err.find(row.says), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("usage:"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

TEST(CliCommand, VersionAndHelpPrintOnStdoutAndEnd) {
    for (const auto& [option, starts] : {std::pair{"--version", "korvanix-cli "},
                                         std::pair{"--help", "usage:\n  korvanix-cli import"}}) {
        const CliRun run = runCli({option});
        EXPECT_EQ(run.status, 0) << option;
        EXPECT_EQ(run.out.rfind(starts, 0), 0u) << run.out;
        EXPECT_EQ(run.err, "") << option;
    }
}

TEST(CliCommand, AnalysesThatCannotBeComputedGiveStatus1AndSayWhy) {
    const struct {
        std::vector<std::string> args;
        const char* says;
    } rows[] = {
        // The buildup ends at 72 h; one point lies between 71 and 73 h.
        {{"semilog", kBuildup, "--window", "100", "200"},
         "Fewer than two valid semilog points between 100 h and 200 h"},
        {{"semilog", kBuildup, "--window", "71", "73"}, "Fewer than two valid semilog points"},
        {{"semilog", kBuildup, "--window", "10", "72", "--linear", "5", "6"},
         "Fewer than two test points between 5 h and 6 h on the linear-flow plot"},
        {{"semilog", sourceFile("examples/no_such.case"), "--window", "1", "10"}, "no_such.case"},
        {{"match", kBuildup, "--family", "1", "--curve", "4", "--point", "10", "1", "--data", "0.1",
          "0"},
         "the match point is out of range"},
        {{"pvt", kBuildup, "--gas-gravity", ".7", "--temperature", "180", "--pressure", "20000"},
         "pPr>20.5: z-factor Routine FAILS"},
        {{"pvt", kBuildup, "--gas-gravity", ".7"}, "Temperature missing"},
    };
    for (const auto& row : rows) {
        const CliRun run = runCli(row.args);
        EXPECT_EQ(run.status, 1) << row.args.front() << ": " << run.err;
        EXPECT_NE(run.err.find(row.says), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("usage:"), std::string::npos) << run.err;
    }
}

int pixelsOf(const QImage& image, QColor colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            n += image.pixelColor(x, y) == colour ? 1 : 0;
        }
    }
    return n;
}

// Drawn by the screens' plot code: the data in their series colours, the title as the plot
// writes it; written with neither display nor platform chosen.
TEST(CliCommand, PlotsAreWrittenWithoutADisplay) {
    // Other test runs on the machine share the temporary folder.
    const fs::path dir =
        fs::path(testing::TempDir()) / ("kx_cli_plots_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const struct {
        const char* example;
        const char* kind;
        const char* title;
        bool derivative;
    } rows[] = {
        {"oil_buildup.case", "--loglog", "Storage (Log-Log) Plot", true},
        {"three_rate_drawdown.case", "--semilog", "Superposition Plot", false},
        {"gas_drawdown_pseudopressure.case", "--cartesian", "Cartesian Plot", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        const std::string png = (dir / (std::string(row.kind + 2) + ".png")).string();
        const std::string svg = (dir / (std::string(row.kind + 2) + ".svg")).string();
        for (const std::string& out : {png, svg}) {
            std::vector<std::string> args{"plot", sourceFile("examples/") + row.example, row.kind,
                                          out};
            if (std::string(row.kind) == "--semilog") {
                args.push_back("--superposition");
            }
            const CliRun run = runCli(args);
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.err, "");
        }
        QImage image;
        ASSERT_TRUE(image.load(QString::fromStdString(png)));
        // The plot at twice its 780 x 480 pixels, with the case title above it and the legend
        // below it.
        EXPECT_EQ(image.width(), 1560);
        EXPECT_GT(image.height(), 960);
        EXPECT_GT(pixelsOf(image, QColor(0, 0, 255)), 100);
        EXPECT_EQ(pixelsOf(image, QColor(255, 0, 0)) > 100, row.derivative);
        std::ifstream in(svg);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find("<svg"), std::string::npos);
        EXPECT_NE(text.str().find(row.title), std::string::npos);
    }
}

// The README's command-line examples, run from a folder that holds the examples, exactly as
// written after the program's path.
TEST(CliCommand, ReadmeExamplesRunAsWritten) {
    std::ifstream readme(sourceFile("README.md"));
    ASSERT_TRUE(readme) << "README.md";
    const std::string prefix = "build/bin/korvanix-cli ";
    std::vector<std::string> commands;
    for (std::string line; std::getline(readme, line);) {
        if (line.rfind(prefix, 0) == 0) {
            commands.push_back(line.substr(prefix.size()));
        }
    }
    std::set<std::string> seen;
    for (const std::string& c : commands) {
        seen.insert(c.substr(0, c.find(' ')));
    }
    EXPECT_EQ(seen, (std::set<std::string>{"import", "prepare", "semilog", "match", "pvt", "skin",
                                           "plot", "model", "fit", "report", "deconvolve"}));

    const fs::path dir =
        fs::path(testing::TempDir()) / ("kx_cli_readme_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::create_directory_symlink(sourceFile("examples"), dir / "examples");
    for (const std::string& c : commands) {
        std::vector<std::string> args;
        std::istringstream words(c);
        for (std::string w; words >> w;) {
            args.push_back(w);
        }
        const CliRun run = runCli(args, dir.string());
        EXPECT_EQ(run.status, 0) << c << "\n" << run.err;
        EXPECT_EQ(run.err, "") << c;
    }
    fs::remove_all(dir);  // the link to the examples, not the examples
}

}  // namespace
