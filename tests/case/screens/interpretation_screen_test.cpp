// The interpretation file through the screens: Save keeps the picks beside the case, Open in a
// fresh program redoes the analyses from them.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "case/interpretation.h"
#include "case/numbers.h"
#include "case/screens/inp.h"
#include "semilog/screens/zn1.h"
#include "semilog/screens/zn1_fixture.h"
#include "typecurve/screens/zn2.h"
#include "ui/plot_surface.h"

using namespace uitest;

namespace {

namespace fs = std::filesystem;

struct Analysed {
    std::vector<std::string> semilog;
    std::vector<std::string> typeCurve;
};

// A fresh program: its own record, services and screens, with the case opened on the input
// screen as the user does.
struct FreshProgram {
    CaseRecord record;
    ScriptedServices services;
    Screens screens{record, services};
    explicit FreshProgram(const QString& caseFile) {
        services.queueFileName(caseFile);
        trigger(screens.open<inp>(), "mnuOpen");
    }
    Analysed shown() {
        Analysed a;
        if (const zn1* s = screens.find<zn1>()) {
            a.semilog = s->resultLines();
        }
        if (const zn2* t = screens.find<zn2>()) {
            a.typeCurve = t->resultLines();
        }
        return a;
    }
};

class InterpretationScreenTest : public Zn1ScreenTest {
  protected:
    QTemporaryDir dir;
    QString caseFile;
    void SetUp() override {
        caseFile = dir.filePath("oil_buildup.case");
        fs::copy_file(exampleFile("oil_buildup.case").toStdString(), caseFile.toStdString());
    }
    std::string interpretationFile() const { return interpretationPath(caseFile.toStdString()); }
    // A semilog line on the radial flow, then a type-curve match (automatic selection, a shift,
    // a match point), and Save.
    Analysed analyseAndSave() {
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
        return {semilog->resultLines(), typeCurve->resultLines()};
    }
};

TEST_F(InterpretationScreenTest, OpenInAFreshProgramGivesTheSameResults) {
    const Analysed before = analyseAndSave();
    ASSERT_GE(before.semilog.size(), 8u);
    EXPECT_EQ(before.semilog[0].rfind("Permeability =", 0), 0u) << before.semilog[0];
    ASSERT_GE(before.typeCurve.size(), 3u);
    EXPECT_EQ(before.typeCurve[1].rfind("Permeability =", 0), 0u) << before.typeCurve[1];
    ASSERT_TRUE(fs::exists(interpretationFile()));

    FreshProgram again(caseFile);
    EXPECT_TRUE(again.services.messages().isEmpty());
    const Analysed after = again.shown();
    EXPECT_EQ(after.semilog, before.semilog);
    EXPECT_EQ(after.typeCurve, before.typeCurve);
    EXPECT_EQ(again.record.perm, record.perm);
    // Showing the screens keeps what Open restored.
    clickListEntry(again.screens.find<inp>(), "List1", "Semilog Analysis");
    clickListEntry(again.screens.find<inp>(), "List1", "Type Curve Analysis");
    EXPECT_EQ(again.shown().semilog, before.semilog);
    EXPECT_EQ(again.shown().typeCurve, before.typeCurve);
    // Saved again unchanged, the file is the same.
    std::ifstream first(interpretationFile(), std::ios::binary);
    std::stringstream firstText;
    firstText << first.rdbuf();
    trigger(again.screens.find<inp>(), "mnuSave");
    std::ifstream second(interpretationFile(), std::ios::binary);
    std::stringstream secondText;
    secondText << second.rdbuf();
    EXPECT_EQ(secondText.str(), firstText.str());
}

std::string run(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(60000);
    return p.readAllStandardOutput().toStdString();
}

// The report holds the title, the analyses' results and the whole test table as text, and no
// picture: the plots are drawn in vector form.
TEST_F(InterpretationScreenTest, ReportIsTextAndVectorsWithEveryTestPoint) {
    const Analysed shown = analyseAndSave();
    const QString pdf = dir.filePath("report.pdf");
    fileCommand(make<inp>("inp"), QStringLiteral("mnuReport"), pdf);
    ASSERT_TRUE(QFile::exists(pdf));
    // Kept beside the screenshots, for people to look at.
    QDir().mkpath(QStringLiteral("shots"));
    QFile::remove(QStringLiteral("shots/report_oil_buildup.pdf"));
    QFile::copy(pdf, QStringLiteral("shots/report_oil_buildup.pdf"));
    const std::string text = run(QStringLiteral("pdftotext"), {"-layout", pdf, "-"});
    ASSERT_FALSE(text.empty()) << "pdftotext (poppler-utils) missing?";
    EXPECT_NE(text.find(record.title), std::string::npos);
    EXPECT_NE(text.find(shown.semilog[0]), std::string::npos) << shown.semilog[0];
    EXPECT_NE(text.find(shown.typeCurve[1]), std::string::npos) << shown.typeCurve[1];
    std::string last = numberText(record.pTest[record.nTest]);
    last.erase(0, last.find_first_not_of(' '));
    EXPECT_NE(text.find(last), std::string::npos) << last;
    EXPECT_NE(text.find(std::to_string(record.nTest) + " "), std::string::npos);
    // pdfimages -list prints two header lines and one line per image.
    const std::string images = run(QStringLiteral("pdfimages"), {"-list", pdf});
    EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2) << images;
    EXPECT_TRUE(services.messages().isEmpty());
}

// Print of an analysis screen prints its page of the report (A4 at 300 dpi); a screen with no
// analysis yet prints itself.
TEST_F(InterpretationScreenTest, PrintOfAnAnalysisScreenIsItsReportPage) {
    zn1* bare = openExample("oil_buildup.case");
    bare->dispatchKey(QStringLiteral("Print"));
    ASSERT_EQ(services.printedPages().size(), 1);
    EXPECT_NE(services.printedPages()[0].width(), 2480);

    analyseAndSave();
    const int before = static_cast<int>(services.printedPages().size());
    screens.find<zn1>()->dispatchKey(QStringLiteral("Print"));
    screens.find<zn2>()->dispatchKey(QStringLiteral("Print"));
    ASSERT_EQ(services.printedPages().size(), before + 2);
    QDir().mkpath(QStringLiteral("shots"));
    for (const int i : {before, before + 1}) {
        const QImage& page = services.printedPages()[i];
        EXPECT_EQ(page.size(), QSize(2480, 3507));
        // Ink on the page: the plot and its results, not a blank sheet.
        int dark = 0;
        for (int y = 0; y < page.height(); y += 4) {
            for (int x = 0; x < page.width(); x += 4) {
                dark += qGray(page.pixel(x, y)) < 128;
            }
        }
        EXPECT_GT(dark, 500) << i;
        page.save(QStringLiteral("shots/print_report_page_%1.png").arg(i - before));
    }
}

// A line fitted to a window is fitted again to that window's points.
TEST_F(InterpretationScreenTest, FittedLineIsFittedAgainToItsWindow) {
    fileCommand(screens.open(QStringLiteral("inp")), QStringLiteral("mnuOpen"), caseFile);
    zn1* semilog = navigate();
    selectEntry(semilog, "semipk", "Fit Line to Window");
    for (const double t : {20.0, 72.0}) {
        const int i = nearest(t);
        pressSemilog(semilog, record.xSemi[i], record.ySemi[i]);
    }
    ASSERT_TRUE(semilog->fitWindow().has_value());
    const std::vector<std::string> before = semilog->resultLines();
    trigger(make<inp>("inp"), "mnuSave");

    FreshProgram again(caseFile);
    const zn1* restored = again.screens.find<zn1>();
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->fitWindow(), semilog->fitWindow());
    EXPECT_EQ(restored->resultLines(), before);
}

// Another case file text than the analysis was made on: the picks come back with a note.
TEST_F(InterpretationScreenTest, ChangedCaseFileRestoresThePicksWithANote) {
    const Analysed before = analyseAndSave();
    std::ifstream in(caseFile.toStdString(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    std::string changed = text.str();
    changed.replace(changed.find("\r\n"), 0, "");  // the same records, another title below
    changed.insert(1, "Edited ");
    std::ofstream(caseFile.toStdString(), std::ios::binary | std::ios::trunc) << changed;

    FreshProgram again(caseFile);
    EXPECT_TRUE(again.services.messages().isEmpty());
    const Analysed after = again.shown();
    const std::string note =
        "The data have changed since this analysis; its picks are shown on the data as they are "
        "now.";
    ASSERT_FALSE(after.semilog.empty());
    EXPECT_EQ(after.semilog[0], note);
    EXPECT_EQ(std::vector<std::string>(after.semilog.begin() + 1, after.semilog.end()),
              before.semilog);
    ASSERT_FALSE(after.typeCurve.empty());
    EXPECT_EQ(after.typeCurve[0], note);
}

// A broken or newer interpretation file is said; the case opens and the analyses start afresh.
// Without one nothing is said.
TEST_F(InterpretationScreenTest, UnusableFileIsSaidAndTheCaseOpens) {
    {
        FreshProgram plain(caseFile);
        EXPECT_TRUE(plain.services.messages().isEmpty());
        EXPECT_EQ(plain.screens.find<zn1>(), nullptr);
    }
    for (const char* text :
         {"{\"format\": \"korvanix-interpretation\", \"version\": 1, \"prog",
          "{\"format\": \"korvanix-interpretation\", \"version\": 7, \"program\": \"9\"}"}) {
        SCOPED_TRACE(text);
        std::ofstream(interpretationFile(), std::ios::binary | std::ios::trunc) << text;
        FreshProgram again(caseFile);
        EXPECT_GT(again.record.nTest, 0);
        EXPECT_EQ(again.record.fileName, caseFile.toStdString());
        ASSERT_EQ(again.services.messages().size(), 1);
        EXPECT_NE(again.services.messages()[0].text.indexOf("The case is open without"), -1)
            << again.services.messages()[0].text.toStdString();
        EXPECT_EQ(again.screens.find<zn1>(), nullptr);
    }
}

}  // namespace
