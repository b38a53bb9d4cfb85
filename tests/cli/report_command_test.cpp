// korvanix-cli report against File > "Report...": the same case and interpretation file, the
// same report.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <string>

#include "case/interpretation.h"
#include "cli_run.h"
#include "semilog/screens/zn1_fixture.h"
#include "typecurve/screens/zn2.h"

using namespace uitest;

namespace {

namespace fs = std::filesystem;

std::string pdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return p.readAllStandardOutput().toStdString();
}

class ReportCommandTest : public Zn1ScreenTest {
  protected:
    QTemporaryDir dir;
    QString caseFile;
    void SetUp() override {
        caseFile = dir.filePath("oil_buildup.case");
        fs::copy_file(exampleFile("oil_buildup.case").toStdString(), caseFile.toStdString());
    }
    // A semilog line and a type-curve match on the screens, then Save.
    void analyseAndSave() {
        fileCommand(screens.open(QStringLiteral("inp")), QStringLiteral("mnuOpen"), caseFile);
        zn1* semilog = navigate();
        selectEntry(semilog, "semipk", "Straight Line");
        for (const double t : {30.0, 72.0}) {
            const int i = nearest(t);
            pressSemilog(semilog, record.xSemi[i], record.ySemi[i]);
        }
        record.Cs = 0.002;
        record.tcPick = 1;
        clickListEntry(make<inp>("inp"), "List1", "Type Curve Analysis");
        zn2* typeCurve = screens.find<zn2>();
        auto press = [typeCurve](double x, double y) {
            emit child<PlotSurface>(typeCurve, "tcrv")->mouseDown(x, y);
        };
        clickListEntry(typeCurve, "List1", "Shift Data");
        press(50, 30);
        press(52.5, 31.25);
        clickListEntry(typeCurve, "List1", "Select Match Point");
        press(60, 40);
        trigger(make<inp>("inp"), "mnuSave");
    }
};

// The report of the screens and the command's, of the same saved case, read as the same text.
TEST_F(ReportCommandTest, HeadlessReportIsTheScreensReport) {
    analyseAndSave();
    const QString screenPdf = dir.filePath("screen.pdf");
    fileCommand(make<inp>("inp"), QStringLiteral("mnuReport"), screenPdf);
    const std::string cliPdf = dir.filePath("cli.pdf").toStdString();
    const CliRun run = runCli({"report", caseFile.toStdString(), "--out", cliPdf});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string screenText = pdfText(screenPdf);
    ASSERT_FALSE(screenText.empty()) << "pdftotext (poppler-utils) missing?";
    EXPECT_EQ(pdfText(QString::fromStdString(cliPdf)), screenText);
    EXPECT_NE(screenText.find("Semilog analysis"), std::string::npos);
    EXPECT_NE(screenText.find("Type-curve match"), std::string::npos);
    EXPECT_NE(screenText.find("Pressure history"), std::string::npos);
    // Kept beside the screenshots, for people to look at.
    QDir().mkpath(QStringLiteral("shots"));
    QFile::remove(QStringLiteral("shots/report_cli_oil_buildup.pdf"));
    QFile::copy(QString::fromStdString(cliPdf), QStringLiteral("shots/report_cli_oil_buildup.pdf"));
}

// A case without an interpretation file gives the report of the data; a broken one is refused
// naming it, and nothing is written.
TEST_F(ReportCommandTest, InterpretationFileDecidesTheAnalyses) {
    const std::string pdf = dir.filePath("plain.pdf").toStdString();
    const CliRun plain = runCli({"report", caseFile.toStdString(), "--out", pdf});
    ASSERT_EQ(plain.status, 0) << plain.err;
    const std::string text = pdfText(QString::fromStdString(pdf));
    EXPECT_NE(text.find("Test data"), std::string::npos);
    EXPECT_EQ(text.find("Semilog analysis"), std::string::npos);

    const std::string broken = interpretationPath(caseFile.toStdString());
    std::ofstream(broken) << "{\"format\": \"korvanix-interpretation\", \"version\": 1";
    const std::string refusedPdf = dir.filePath("refused.pdf").toStdString();
    const CliRun refused = runCli({"report", caseFile.toStdString(), "--out", refusedPdf});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find(broken), std::string::npos) << refused.err;
    EXPECT_FALSE(fs::exists(refusedPdf));
}

}  // namespace
