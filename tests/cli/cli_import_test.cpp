// Gauge files that were once read wrong, through the import dialog and through korvanix-cli
// import: the same case written and the same counts, or the same refusal and the case as it was.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QLabel>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "case/case_file.h"
#include "case/screens/datct.h"
#include "cli_run.h"
#include "support/ui_fixture.h"

using namespace uitest;

namespace {

std::string numbered(int count, const std::string& lineEnd, double t0, double dt) {
    std::string s;
    for (int i = 1; i <= count; ++i) {
        s += std::to_string(t0 + i * dt) + "," + std::to_string(3000 + i * 0.125) + lineEnd;
    }
    return s;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(CliImport, TheDialogAndTheCommandReadAGaugeFileAlike) {
    std::string longHeader;
    while (longHeader.size() < 1100000) {
        longHeader += "# logger channel calibration record\n";
    }
    std::string goesBack = numbered(4998, "\n", 0, 0.72) + "3600.0,3001\n0.000278,3002\n";
    goesBack += numbered(20, "\n", 0.000278, 0.01);
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> options;  // of the command; the dialog is set to match
        const char* says;                  // the refusal, or a part of the counts
        int kept;
    } rows[] = {
        {"line ends of a carriage return alone",
         "Gauge export\rTime,Pressure\r" + numbered(411, "\r", 0, 0.01),
         {},
         "Pairs read: 411; points kept: 411",
         411},
        {"carriage return and line feed, every s-th pair",
         "Time,Pressure\r\n" + numbered(1200, "\r\n", 0, 0.01),
         {"--thinning", "every"},
         "Pairs read: 1200; points kept: 400, every s-th pair, s = 3",
         400},
        {"decimal commas that are also the separators",
         "0,000278,3597,279\n0,000556,3597,281\n",
         {},
         "Line 1: a comma here may be a decimal mark or a separator",
         0},
        {"time goes back", goesBack, {}, "Line 5000: time goes back from 3600.0 to 0.000278", 0},
        {"time goes back, allowed",
         goesBack,
         {"--allow-time-back"},
         "; time goes back at 1 reading(s), first on line 5000",
         -1},
        {"a short total-time record",
         numbered(197, "\n", 100, 0.01),
         {},
         "Pairs read: 197; points kept: 197, every reading after the start",
         197},
        {"minutes",
         "55.5,2500\n90,2510\n150,2520\n",
         {"--minutes", "--thinning", "every"},
         "points kept: 3, every pair",
         3},
        {"minutes in log time",
         "55.5,2500\n90,2510\n150,2520\n",
         {"--minutes"},
         "points kept: 3, every reading after the start",
         3},
        {"1.1 MB of header before the pairs",
         longHeader + numbered(100, "\n", 0, 0.1),
         {},
         "Pairs read: 100; points kept: 100",
         100},
        {"text alone", longHeader, {}, " line(s) of text and no numbers", 0},
        {"an empty file", "", {}, "Expected time and pressure pairs, found no numbers", 0},
    };
    const std::string caseFile = sourceFile("examples/oil_buildup.case");
    // Other test runs on the machine share the temporary folder.
    const std::string scratch = testing::TempDir() + "kx_cli_import_" + std::to_string(::getpid());
    const std::string gauge = scratch + ".txt";
    const std::string out = scratch + ".case";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);

        {
            std::ofstream out(gauge, std::ios::binary);
            out << row.text;
        }
        auto has = [&](const char* option) {
            return std::find(row.options.begin(), row.options.end(), option) != row.options.end();
        };

        CaseRecord rec;
        ScriptedServices svc;
        Screens scr(rec, svc);
        QWidget* input = scr.open("inp");
        svc.queueFileName(exampleFile("oil_buildup.case"));
        trigger(input, "mnuOpen");
        ASSERT_TRUE(svc.messages().isEmpty());
        const std::string before = caseFileText(rec);
        svc.queueFileName(QString::fromStdString(gauge));
        trigger(input, "mnuImport");
        auto* d = scr.find<datct>();
        ASSERT_NE(d, nullptr);
        if (has("--allow-time-back")) {
            ASSERT_EQ(svc.messages().size(), 1);
            EXPECT_TRUE(d->isVisible());  // stays for the check box
            saveScreenshot(d, "datct_time_goes_back");
            svc.clearMessages();
            setChecked(d, "Check2", true);
            saveScreenshot(d, "datct_time_goes_back_allowed");
        }
        if (has("every")) {
            selectEntry(d, "Combo1", "Every s-th pair");
        }
        if (has("--minutes")) {
            selectEntry(d, "Combo2", "Times in minutes");
        }
        std::remove(out.c_str());
        std::vector<std::string> args{"import", gauge, "--case", caseFile, "--out", out};
        args.insert(args.end(), row.options.begin(), row.options.end());
        const CliRun run = runCli(args);

        if (row.kept == 0) {
            ASSERT_EQ(svc.messages().size(), 1);
            const std::string message = svc.messages().front().text.toStdString();
            EXPECT_NE(message.find(row.says), std::string::npos) << message;
            EXPECT_TRUE(message.ends_with("\n" + gauge)) << message;
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, message + "\n");
            EXPECT_FALSE(std::ifstream(out).good()) << "no case written";
            EXPECT_EQ(caseFileText(rec), before) << "the case as it was";
            continue;
        }
        ASSERT_TRUE(svc.messages().isEmpty()) << svc.messages().front().text.toStdString();
        const std::string counts = child<QLabel>(d, "Label9")->text().toStdString();
        EXPECT_NE(counts.find(row.says), std::string::npos) << counts;
        click(d, "Command1");
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find(counts + "\n"), std::string::npos) << run.out;
        EXPECT_EQ(fileText(out), caseFileText(rec));
        if (row.kept > 0) {
            EXPECT_EQ(rec.nTest, row.kept);
        }
        if (has("--minutes")) {
            EXPECT_EQ(rec.tTest[1], 0.925);  // 55.5 / 60, not 55.5 * (1 / 60)
            EXPECT_EQ(rec.tTest[2], 1.5);
        }
    }
    std::remove(gauge.c_str());
    std::remove(out.c_str());
}
