// korvanix-cli report against File > "Report...": the same case and interpretation file, the
// same report.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "case/interpretation.h"
#include "cli_run.h"
#include "review/screens/inpsho.h"
#include "semilog/screens/zn1_fixture.h"
#include "typecurve/screens/zn2.h"
#include "ui/plot_surface.h"
#include "ui/screens.h"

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

// A press on a plot surface of the semilog screen at plot units.
void press(zn1* w, const char* surfaceName, double x, double y) {
    PlotSurface* s = child<PlotSurface>(w, surfaceName);
    emit s->mouseMoved(x, y);
    emit s->mouseDown(x, y);
}

// A press on the storage plot at equivalent time te, halfway up.
void pressStorage(zn1* w, double te) {
    const LogLogScale& s = w->storagePlot().scale();
    press(w, "Stor", s.scale * (std::log10(te) - s.xMin), 30);
}

// A line on a flow plot between the window points nearest two times.
void flowLine(zn1* w, bool linear, double t1, double t2) {
    const FlowPlot& plot = linear ? w->linearFlowPlot() : w->bilinearFlowPlot();
    ASSERT_TRUE(plot.usable());
    for (const double t : {t1, t2}) {
        const double root = linear ? std::sqrt(t) : std::pow(t, 0.25);
        std::size_t k = 0;
        for (std::size_t j = 0; j < plot.xs().size(); ++j) {
            if (std::abs(plot.xs()[j] - root) < std::abs(plot.xs()[k] - root)) {
                k = j;
            }
        }
        press(w, linear ? "sqrslp" : "qtrslp", (plot.xs()[k] - plot.xMin()) * plot.xScale(),
              (plot.ys()[k] - plot.yMin()) * plot.yScale());
    }
}

// The fractured example with the Cartesian plot's clicks (end of transient, pseudo-steady-state
// line) and every pick of the semilog screen: both markers, both windows with their flow lines,
// the storage point and the semilog line. Saved and opened in a fresh program the screens show
// the same results and clicks, and the two reports read alike.
TEST_F(ReportCommandTest, StorageClicksAndFlowLinesComeBack) {
    caseFile = dir.filePath("fractured_drawdown.case");
    fs::copy_file(exampleFile("fractured_drawdown.case").toStdString(), caseFile.toStdString());
    fileCommand(screens.open(QStringLiteral("inp")), QStringLiteral("mnuOpen"), caseFile);
    auto* review = qobject_cast<inpsho*>(screens.open("inpsho"));
    ASSERT_NE(review, nullptr);
    const auto pressCartesian = [&](int i) {
        emit child<PlotSurface>(review, "cart")
            ->mouseDown(review->plot().xScale() * record.tTest[i],
                        review->plot().yScale() * (record.pTest[i] - record.pMin));
    };
    selectEntry(review, "carto", "End of Transient");
    pressCartesian(nearest(40));
    selectEntry(review, "carto", "PSS Straight Line");
    pressCartesian(nearest(100));
    pressCartesian(nearest(240));
    ASSERT_GT(record.reCart, 0);
    ASSERT_TRUE(review->cartesianClicks());
    const CartesianPick cartesian = *review->cartesianClicks();
    EXPECT_TRUE(cartesian.endOfTransient && cartesian.pssLine);
    const std::string radius = review->resultLine();
    zn1* w = navigate();
    selectEntry(w, "storpk", "End of Storage");
    pressStorage(w, 0.002);
    selectEntry(w, "storpk", "Start of Transient");
    pressStorage(w, 40);
    for (const bool linear : {true, false}) {
        selectEntry(w, "storpk", linear ? "Half Slope" : "Quarter Slope");
        pressStorage(w, linear ? 0.001 : 0.05);
        clickListEntry(w, linear ? "sqrpk" : "qtrpk",
                       linear ? "Select Half Slope" : "Select Quarter Slope");
        pressStorage(w, linear ? 0.001 : 0.05);
        pressStorage(w, linear ? 0.2 : 2);
        flowLine(w, linear, linear ? 0.005 : 0.1, linear ? 0.15 : 1.5);
    }
    selectEntry(w, "semipk", "Straight Line");
    for (const double t : {120.0, 240.0}) {
        const int i = nearest(t);
        pressSemilog(w, record.xSemi[i], record.ySemi[i]);
    }
    record.tcPick = 1;
    pressStorage(w, 0.003);
    const std::vector<std::string> results = w->resultLines();
    ASSERT_TRUE(w->storageClicks());
    const StoragePick clicks = *w->storageClicks();
    EXPECT_TRUE(clicks.endOfStorage && clicks.startOfTransient && clicks.halfSlope &&
                clicks.quarterSlope && clicks.storagePoint);
    const FractureLines fracture = w->fractureLines();
    ASSERT_GT(fracture.linSlope, 0);
    ASSERT_GT(fracture.bilSlope, 0);
    EXPECT_NE(
        std::find_if(results.begin(), results.end(),
                     [](const std::string& l) { return l.rfind("Wellbore Storage =", 0) == 0; }),
        results.end());
    trigger(make<inp>("inp"), "mnuSave");
    const QString screenPdf = dir.filePath("screen.pdf");
    fileCommand(make<inp>("inp"), QStringLiteral("mnuReport"), screenPdf);

    CaseRecord freshRecord;
    ScriptedServices freshServices;
    Screens fresh{freshRecord, freshServices};
    freshServices.queueFileName(caseFile);
    trigger(fresh.open<inp>(), "mnuOpen");
    EXPECT_TRUE(freshServices.messages().isEmpty());
    const zn1* again = fresh.find<zn1>();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->resultLines(), results);
    EXPECT_EQ(again->storageClicks(), clicks);
    EXPECT_EQ(again->fractureLines().linSlope, fracture.linSlope);
    EXPECT_EQ(again->fractureLines().bilSlope, fracture.bilSlope);
    EXPECT_EQ(again->flowLine(FlowRegime::Linear), w->flowLine(FlowRegime::Linear));
    const inpsho* reviewAgain = fresh.find<inpsho>();
    ASSERT_NE(reviewAgain, nullptr);
    EXPECT_EQ(reviewAgain->cartesianClicks(), cartesian);
    EXPECT_EQ(reviewAgain->resultLine(), radius);
    EXPECT_EQ(freshRecord.reCart, record.reCart);
    EXPECT_EQ(freshRecord.tEndTrans, record.tEndTrans);

    const std::string cliPdf = dir.filePath("cli.pdf").toStdString();
    const CliRun run = runCli({"report", caseFile.toStdString(), "--out", cliPdf});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string text = pdfText(screenPdf);
    EXPECT_EQ(pdfText(QString::fromStdString(cliPdf)), text);
    // (pdftotext gives the "fl" of the flow plots' headings as one ligature.)
    for (const char* page : {"Storage (log-log) plot", "Linear-", "Bilinear-",
                             "Fracture Half-Length =", radius.c_str()}) {
        EXPECT_NE(text.find(page), std::string::npos) << page;
    }
    QDir().mkpath(QStringLiteral("shots"));
    QFile::remove(QStringLiteral("shots/report_fractured.pdf"));
    QFile::copy(QString::fromStdString(cliPdf), QStringLiteral("shots/report_fractured.pdf"));
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        out.push_back(line);
    }
    return out;
}

// The headless analyses kept with --save: each adds its section and keeps the others, Open on the
// screens redoes them to the lines the commands printed, and the report holds all three.
TEST_F(ReportCommandTest, SavedHeadlessAnalysesOpenOnTheScreens) {
    const std::string file = caseFile.toStdString();
    const CliRun semilog = runCli({"semilog", file, "--window", "20", "72", "--save"});
    ASSERT_EQ(semilog.status, 0) << semilog.err;
    const CliRun match = runCli({"match", file, "--family", "1", "--curve", "7", "--point", "10",
                                 "1", "--data", "0.0542", "70.6", "--save"});
    ASSERT_EQ(match.status, 0) << match.err;
    const CliRun fit = runCli(
        {"fit", file, "--set", "k=150,skin=6,C=0.0007", "--free", "k,skin,C", "--json", "--save"});
    ASSERT_EQ(fit.status, 0) << fit.err;
    const auto read = readInterpretationFile(interpretationPath(file));
    ASSERT_TRUE(read && read->ok());
    const Interpretation& in = read->value();
    ASSERT_TRUE(in.semilog && in.typeCurve && in.model);
    EXPECT_EQ(in.semilog->window, std::make_pair(20.0, 72.0));
    EXPECT_EQ(in.typeCurve->curve, 7);
    EXPECT_EQ(in.model->free, (std::vector<std::string>{"k", "skin", "C"}));
    ASSERT_TRUE(in.model->fit);
    EXPECT_TRUE(in.model->fit->converged);
    EXPECT_NEAR(in.model->parameters.at("k"), 50, 0.1);

    fileCommand(screens.open(QStringLiteral("inp")), QStringLiteral("mnuOpen"), caseFile);
    EXPECT_TRUE(services.messages().isEmpty());
    const zn1* semilogScreen = screens.find<zn1>();
    ASSERT_NE(semilogScreen, nullptr);
    const std::vector<std::string> printed = lines(semilog.out);
    const std::vector<std::string>& shown = semilogScreen->resultLines();
    ASSERT_GE(shown.size(), printed.size());
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + printed.size()), printed);
    const zn2* typeCurveScreen = screens.find<zn2>();
    ASSERT_NE(typeCurveScreen, nullptr);
    EXPECT_EQ(typeCurveScreen->resultLines(), lines(match.out));

    const std::string pdf = dir.filePath("all.pdf").toStdString();
    const CliRun report = runCli({"report", file, "--out", pdf});
    ASSERT_EQ(report.status, 0) << report.err;
    const std::string text = pdfText(QString::fromStdString(pdf));
    EXPECT_NE(text.find("Model: vertical well, homogeneous reservoir"), std::string::npos);
    EXPECT_NE(text.find("k = 50"), std::string::npos);
    EXPECT_NE(text.find("Residual (rms)"), std::string::npos);
    QDir().mkpath(QStringLiteral("shots"));
    QFile::remove(QStringLiteral("shots/report_cli_saved_oil_buildup.pdf"));
    QFile::copy(QString::fromStdString(pdf),
                QStringLiteral("shots/report_cli_saved_oil_buildup.pdf"));

    // A broken file is not written over.
    const std::string broken = "{\"format\": \"korvanix-interpretation\"";
    std::ofstream(interpretationPath(file), std::ios::trunc) << broken;
    const CliRun refused = runCli({"semilog", file, "--window", "20", "72", "--save"});
    EXPECT_EQ(refused.status, 1);
    std::ifstream after(interpretationPath(file));
    std::stringstream kept;
    kept << after.rdbuf();
    EXPECT_EQ(kept.str(), broken);
}

}  // namespace
