// korvanix-cli against the screens: the same case, the same picks, the same printed lines.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <QLabel>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "case/case_file.h"
#include "case/numbers.h"
#include "case/screens/datct.h"
#include "case/screens/inp.h"
#include "cli_run.h"
#include "pvt/pvt_calculation.h"
#include "pvt/screens/mox.h"
#include "semilog/screens/zn1.h"
#include "semilog/semilog_window.h"
#include "skin/screens/skin.h"
#include "support/semilog_cases.h"
#include "support/ui_fixture.h"
#include "typecurve/screens/zn2.h"
#include "typecurve/typecurve_match.h"
#include "ui/plot_surface.h"

using namespace uitest;

namespace {

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) {
        s += l + "\n";
    }
    return s;
}

std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

class CliScreensTest : public ScreenTest {
  protected:
    QWidget* openExample(const std::string& name) {
        QWidget* input = screens.open("inp");
        services.queueFileName(exampleFile(name.c_str()));
        trigger(input, "mnuOpen");
        EXPECT_TRUE(services.messages().isEmpty());
        EXPECT_GT(record.nTest, 0) << name;
        return input;
    }
};

// The screen's straight line is clicked at the ends of the command's fitted line; the result
// area then says what the command prints. The navigation chooses the plot kind (superposition
// with several rates), which the command is told.
TEST_F(CliScreensTest, SemilogWindowPrintsTheScreensResults) {
    const struct {
        const char* example;
        double t1, t2;
    } rows[] = {
        {"oil_buildup.case", 5, 30},                  // Horner plot of a buildup
        {"three_rate_drawdown.case", 5, 48},          // superposition of a drawdown in minutes
        {"gas_drawdown_pseudopressure.case", 1, 40},  // m(p) of a gas drawdown
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.example);
        QWidget* input = openExample(row.example);
        clickListEntry(input, "List1", "Semilog Analysis");
        auto* w = screens.find<zn1>();
        ASSERT_NE(w, nullptr);
        const auto window = semilogWindowLine(record, row.t1, row.t2);
        ASSERT_TRUE(window) << window.error();
        const SemilogLine& line = window.value().line;
        EXPECT_EQ(line.scale.xScale, w->semilogPlot().scale().xScale);
        EXPECT_EQ(line.scale.yScale, w->semilogPlot().scale().yScale);
        selectEntry(w, "semipk", "Straight Line");
        auto* semi = child<PlotSurface>(w, "semi");
        emit semi->mouseDown(line.start.x, line.start.y);
        emit semi->mouseDown(line.end.x, line.end.y);
        ASSERT_GE(w->resultLines().size(), 2u);

        std::vector<std::string> args{"semilog", sourceFile("examples/") + row.example, "--window",
                                      exactText(row.t1), exactText(row.t2)};
        if (record.semiMode == 2) {
            args.push_back("--superposition");
        }
        const CliRun run = runCli(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, joined(w->resultLines()));
        EXPECT_EQ(run.err, "");

        args.push_back("--json");
        const CliRun json = runCli(args);
        EXPECT_EQ(json.status, 0);
        EXPECT_NE(json.out.find("\"perm\": " + exactText(record.perm) + ","), std::string::npos)
            << json.out;
        EXPECT_NE(json.out.find("\"skinFactor\": " + exactText(record.skinFactor) + ","),
                  std::string::npos);
    }
}

// "Fit Line to Window" on the textbook-style buildup: two clicks at 5 h and 37.5 h fit the line
// the command fits to the same window, to the last digit; the results add the number of points
// and the correlation, p* is the textbook's, and a later storage pick adds Cs and CD. A window
// without two points says so and leaves the results alone; another case forgets all of it.
TEST_F(CliScreensTest, FitLineToWindowIsTheCommandsWindow) {
    const std::string path =
        testing::TempDir() + "kx_lee_buildup_" + std::to_string(::getpid()) + ".case";
    ASSERT_TRUE(writeCaseFile(path, semilogcase::leeBuildup()));
    QWidget* input = screens.open("inp");
    services.queueFileName(QString::fromStdString(path));
    trigger(input, "mnuOpen");
    ASSERT_EQ(record.nTest, semilogcase::leeBuildup().nTest);
    clickListEntry(input, "List1", "Semilog Analysis");
    auto* w = screens.find<zn1>();
    ASSERT_NE(w, nullptr);
    auto* semi = child<PlotSurface>(w, "semi");
    auto pressAt = [&](double hours) {
        const auto x = semilogPlotX(record, w->semilogPlot().scale(), hours);
        ASSERT_TRUE(x);
        emit semi->mouseDown(*x, 30);
    };
    selectEntry(w, "semipk", "Fit Line to Window");
    EXPECT_TRUE(shown(w, "windowPrompt"));
    EXPECT_FALSE(shown(w, "Label2"));
    pressAt(5);
    EXPECT_TRUE(w->resultLines().empty());
    pressAt(37.5);
    EXPECT_FALSE(shown(w, "windowPrompt"));
    ASSERT_TRUE(w->fitWindow());
    const auto [t1, t2] = *w->fitWindow();
    EXPECT_NEAR(t1, 5, 1e-9);
    EXPECT_NEAR(t2, 37.5, 1e-9);
    const std::vector<std::string> lines = w->resultLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.end()[-2], "Points Fitted =7");
    EXPECT_EQ(lines.end()[-1].rfind("Correlation Coefficient =", 0), 0u) << lines.back();
    const auto pStar = std::find(lines.begin(), lines.end(), "p* =3365. psia.");
    EXPECT_NE(pStar, lines.end()) << joined(lines);
    // The Horner axis runs on to ratio 1, and up to p*, where the red line ends in its mark.
    const SemilogScale& shownScale = w->semilogPlot().scale();
    EXPECT_EQ(shownScale.xMin, 0);
    const double pStarY = shownScale.yOf(semilogcase::kLeePStar);
    EXPECT_GT(pStarY, 59);
    EXPECT_LT(pStarY, 61);
    // The fitted line's ends moved with the axis: on the line the command fits.
    const auto command = semilogWindowLine(record, t1, t2);
    ASSERT_TRUE(command);
    const SemilogLine& l = command.value().line;
    EXPECT_NEAR(shownScale.ordinateOf(w->semiLineStart().y), l.scale.ordinateOf(l.start.y), 1e-6);
    const QImage picture = semi->image();
    const QPointF mark = semi->toPixel(shownScale.xOf(0), pStarY - 2);
    const double ratio = picture.devicePixelRatio();
    int red = 0;
    for (int dx = -3; dx <= 3; ++dx) {
        for (int dy = -3; dy <= 3; ++dy) {
            const QColor c = picture.pixelColor(static_cast<int>(mark.x() * ratio) + dx,
                                                static_cast<int>(mark.y() * ratio) + dy);
            red += c.red() > 200 && c.green() < 80 && c.blue() < 80 ? 1 : 0;
        }
    }
    EXPECT_GT(red, 0) << "no p* mark at Horner ratio 1";
    saveScreenshot(w, "zn1_fit_window_results");

    std::vector<std::string> args{"semilog", path, "--window", exactText(t1), exactText(t2)};
    const CliRun run = runCli(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, joined(std::vector<std::string>(lines.begin(), lines.end() - 2)));
    args.push_back("--json");
    const CliRun json = runCli(args);
    EXPECT_EQ(json.status, 0);
    const auto fit = semilogWindowLine(record, t1, t2);
    ASSERT_TRUE(fit);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()), windowFitLines(fit.value()));
    EXPECT_NE(json.out.find(
                  "\"points\": 7, \"correlation\": " + exactText(fit.value().correlation) + "}"),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("\"perm\": " + exactText(record.perm) + ","), std::string::npos);
    EXPECT_NE(json.out.find("\"skinFactor\": " + exactText(record.skinFactor) + ","),
              std::string::npos);

    // The storage pick of type-curve matching: Cs and CD close the results.
    click(w, "Command1");
    const LogLogScale& ll = w->storagePlot().scale();
    emit child<PlotSurface>(w, "Stor")->mouseDown(ll.scale * (std::log10(record.tEq[1]) - ll.xMin),
                                                  ll.scale * (std::log10(record.dp[1]) - ll.yMin));
    ASSERT_GT(record.Cs, 0);
    const std::vector<std::string> withStorage = w->resultLines();
    ASSERT_EQ(withStorage.size(), lines.size() + 2);
    EXPECT_EQ(withStorage.end()[-2],
              "Wellbore Storage =" + formatPicture(record.Cs, "#.##E-00") + " bbl/psi.");
    EXPECT_EQ(withStorage.end()[-1],
              "CD =" + formatPicture(dimensionlessStorage(record, record.Cs).value(), "#.##E-00"));
    w->activate();

    // Between two neighbouring points there is no line: the note says so.
    selectEntry(w, "semipk", "Fit Line to Window");
    pressAt(record.tTest[20] * 1.01);
    pressAt(record.tTest[21] * 0.99);
    EXPECT_EQ(child<QLabel>(w, "pickNote")->text().left(38),
              "Fewer than two valid semilog points be");
    EXPECT_EQ(w->resultLines(), withStorage);

    // Another case: no results, window, fitted line or storage lines of this one.
    openExample("oil_buildup.case");
    clickListEntry(screens.find("inp"), "List1", "Semilog Analysis");
    EXPECT_TRUE(w->resultLines().empty());
    EXPECT_FALSE(w->fitWindow());
    std::remove(path.c_str());
}

// The half-slope window of the storage plot and a line clicked on the linear-flow plot at the
// ends of the command's fitted line, then the semilog line: the results, with the fracture
// half-length, are what the command prints for the same two windows.
TEST_F(CliScreensTest, SemilogWithALinearFlowWindowPrintsTheScreensResults) {
    QWidget* input = openExample("fractured_drawdown.case");
    clickListEntry(input, "List1", "Semilog Analysis");
    auto* w = screens.find<zn1>();
    ASSERT_NE(w, nullptr);
    const double t1 = 0.0015;  // between test points, so that both windows hold the same ones
    const double t2 = 0.3;
    auto pressStorage = [w](double te) {
        const LogLogScale& s = w->storagePlot().scale();
        emit child<PlotSurface>(w, "Stor")->mouseDown(s.scale * (std::log10(te) - s.xMin), 30);
    };
    selectEntry(w, "storpk", "Half Slope");
    pressStorage(t1);
    clickListEntry(w, "sqrpk", "Select Half Slope");
    pressStorage(t1);
    pressStorage(t2);
    const FlowPlot& plot = w->linearFlowPlot();
    ASSERT_TRUE(plot.usable());

    const auto fitted = linearFlowWindowLines(record, t1, t2);
    ASSERT_TRUE(fitted) << fitted.error();
    ASSERT_GE(plot.xs().size(), 2u);
    const double slope =
        plot.ys().back() < plot.ys().front() ? -fitted.value().linSlope : fitted.value().linSlope;
    auto* sqrslp = child<PlotSurface>(w, "sqrslp");
    for (const double root : {plot.xs().front(), plot.xs().back()}) {
        const double y = fitted.value().linIntercept + slope * root;
        emit sqrslp->mouseDown((root - plot.xMin()) * plot.xScale(),
                               (y - plot.yMin()) * plot.yScale());
    }
    EXPECT_NEAR(w->fractureLines().linSlope, fitted.value().linSlope,
                1e-9 * fitted.value().linSlope);
    EXPECT_NEAR(w->fractureLines().linIntercept, fitted.value().linIntercept, 1e-6);

    const auto window = semilogWindowLine(record, 100, 240);
    ASSERT_TRUE(window) << window.error();
    selectEntry(w, "semipk", "Straight Line");
    auto* semi = child<PlotSurface>(w, "semi");
    emit semi->mouseDown(window.value().line.start.x, window.value().line.start.y);
    emit semi->mouseDown(window.value().line.end.x, window.value().line.end.y);
    ASSERT_FALSE(w->resultLines().empty());
    EXPECT_EQ(w->resultLines().front().rfind("Fracture Half-Length =", 0), 0u);

    const CliRun run = runCli({"semilog", sourceFile("examples/fractured_drawdown.case"),
                               "--window", "100", "240", "--linear", exactText(t1), exactText(t2)});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, joined(w->resultLines()));
    EXPECT_EQ(run.err, "");
}

// The automatic curve of the example and a match point after a shift; the command gets the
// match point's four values.
TEST_F(CliScreensTest, MatchPrintsTheScreensResults) {
    QWidget* input = openExample("oil_buildup.case");
    record.Cs = 0.002;
    record.skinFactor = 3;
    record.perm = 50;
    record.tcPick = 1;
    clickListEntry(input, "List1", "Type Curve Analysis");
    auto* w = screens.find<zn2>();
    ASSERT_NE(w, nullptr);
    auto* tcrv = child<PlotSurface>(w, "tcrv");
    clickListEntry(w, "List1", "Shift Data");
    emit tcrv->mouseDown(50, 30);
    emit tcrv->mouseDown(53, 32);
    clickListEntry(w, "List1", "Select Match Point");
    emit tcrv->mouseDown(60, 40);
    ASSERT_EQ(w->resultLines().size(), 5u);

    const MatchPoint at = matchPointAt(w->plot().transform(), 60, 40);
    const CliRun run =
        runCli({"match", sourceFile("examples/oil_buildup.case"), "--family", "1", "--curve",
                std::to_string(w->plot().selCurve()), "--point", exactText(at.timeGroup),
                exactText(at.pD), "--data", exactText(at.te), exactText(at.dp)});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, joined(w->resultLines()));
}

TEST_F(CliScreensTest, SkinPrintsTheScreensResults) {
    openExample("oil_buildup.case");
    QWidget* w = screens.open("skin");
    setText(w, "skinin", "3");
    setText(w, "ratioin", "0.1");
    setChecked(w, "Check1", true);
    setText(w, "angin", "30");
    setChecked(w, "Check2", true);
    setText(w, "hpin", "12");
    setChecked(w, "Check4", true);
    setText(w, "lpin", "12");
    setText(w, "rpin", ".2");
    setText(w, "spfin", "4");
    click(w, "Option4");
    click(w, "Command1");
    const auto& lines = qobject_cast<skin*>(w)->resultLines();
    ASSERT_EQ(lines.size(), 9u);

    const CliRun run =
        runCli({"skin", sourceFile("examples/oil_buildup.case"), "--total-skin", "3", "--kv-kh",
                "0.1", "--angle", "30", "--penetrated", "12", "--perforated", "--perf-length", "12",
                "--perf-radius", ".2", "--density", "4", "--phasing", "90"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, joined(lines));
}

// Every result box of the PVT screen against the command's line for it, in the screen's order.
TEST_F(CliScreensTest, PvtPrintsTheScreensBoxes) {
    openExample("oil_buildup.case");
    QWidget* w = screens.open("mox");
    setText(w, "apix", "35");
    setText(w, "ggx", ".7");
    setText(w, "tx", "180");
    setText(w, "swcx", "20");
    selectEntry(w, "gorpk", "GOR MCF/STB");
    setText(w, "bpx", ".5");
    click(w, "Command3");
    click(w, "Command1");

    const CliRun run =
        runCli({"pvt", sourceFile("examples/oil_buildup.case"), "--api", "35", "--gas-gravity",
                ".7", "--temperature", "180", "--swc", "20", "--gor", ".5"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = split(run.out);
    const auto boxes = pvtResultTexts(PvtResults{}, BubblePointMode::Gor);
    ASSERT_EQ(lines.size(), boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const std::string shown = child<QLabel>(w, boxes[i].box)->text().toStdString();
        EXPECT_EQ(lines[i], boxes[i].caption + "  " + shown) << boxes[i].box;
    }
    EXPECT_NE(child<QLabel>(w, "box")->text(), QStringLiteral("0."));  // oil was computed
}

// The log-log and semilog columns are the arrays the analysis screen draws, to the last bit.
TEST_F(CliScreensTest, PrepareWritesThePlotDataOfTheScreen) {
    QWidget* input = openExample("three_rate_drawdown.case");
    clickListEntry(input, "List1", "Semilog Analysis");
    ASSERT_EQ(record.semiMode, 2);
    setText(screens.find<zn1>(), "spin", "0.3");
    const CliRun run = runCli({"prepare", sourceFile("examples/three_rate_drawdown.case"),
                               "--superposition", "--spacing", "0.3"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = split(run.out);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(record.nTest) + 1);
    EXPECT_EQ(lines[0], "time,dp,derivative,semilog_x,semilog_y,loglog_valid,semilog_valid");
    int derivatives = 0;
    for (int i = 1; i <= record.nTest; ++i) {
        std::vector<std::string> f;
        std::istringstream row(lines[i] + ",");
        for (std::string cell; std::getline(row, cell, ',');) {
            f.push_back(cell);
        }
        ASSERT_EQ(f.size(), 7u) << lines[i];
        EXPECT_EQ(f[0], record.llValid[i] ? exactText(record.tEq[i]) : "") << i;
        EXPECT_EQ(f[1], record.llValid[i] ? exactText(record.dp[i]) : "") << i;
        EXPECT_EQ(f[3], record.semiValid[i] ? exactText(record.xSemi[i]) : "") << i;
        EXPECT_EQ(f[4], record.semiValid[i] ? exactText(record.ySemi[i]) : "") << i;
        EXPECT_EQ(f[5], record.llValid[i] ? "1" : "0");
        EXPECT_EQ(f[6], record.semiValid[i] ? "1" : "0");
        if (!f[2].empty()) {
            ++derivatives;
            EXPECT_DOUBLE_EQ(std::stod(f[2]), std::pow(10.0, record.logDer[derivatives])) << i;
        }
    }
    EXPECT_EQ(derivatives, record.nDer);
    EXPECT_GT(record.nDer, 10);
}

// The import dialog's picks (thinning, start of the test, minutes) against the options; the case
// file the command writes is the one Save writes after Accept Data.
TEST_F(CliScreensTest, ImportWritesTheCaseTheImportDialogMakes) {
    const struct {
        const char* thinning;  // dialog entry
        const char* origin;    // "" keeps the dialog's start
        bool minutes;
        std::vector<std::string> options;
    } rows[] = {
        {"Evenly in log time", "", false, {}},
        {"Every s-th pair", "0.5", false, {"--thinning", "every", "--origin", "0.5"}},
        {"Evenly in log time", "3", true, {"--thinning", "log", "--origin", "3", "--minutes"}},
    };
    const std::string gauge = sourceFile("examples/oil_buildup_gauge.txt");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.thinning + std::string(" ") + row.origin);
        // A case of its own per row: opening the next would first ask about the changed one.
        CaseRecord rec;
        ScriptedServices svc;
        Screens scr(rec, svc);
        QWidget* input = scr.open("inp");
        svc.queueFileName(exampleFile("oil_buildup.case"));
        trigger(input, "mnuOpen");
        svc.queueFileName(QString::fromStdString(gauge));
        trigger(input, "mnuImport");
        auto* d = scr.find<datct>();
        ASSERT_NE(d, nullptr);
        selectEntry(d, "Combo1", row.thinning);
        if (row.minutes) {
            selectEntry(d, "Combo2", "Times in minutes");
        }
        if (*row.origin != 0) {
            setText(d, "Text2", QString());
            typeText(d, "Text2", row.origin, true);
        }
        click(d, "Command1");
        ASSERT_TRUE(svc.messages().isEmpty()) << svc.messages().front().text.toStdString();

        const std::string out =
            testing::TempDir() + "kx_cli_imported_" + std::to_string(::getpid()) + ".case";
        std::vector<std::string> args{
            "import", gauge, "--case", sourceFile("examples/oil_buildup.case"), "--out", out};
        args.insert(args.end(), row.options.begin(), row.options.end());
        const CliRun run = runCli(args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find(child<QLabel>(d, "Label9")->text().toStdString()), std::string::npos)
            << run.out;
        std::ifstream written(out, std::ios::binary);
        std::stringstream text;
        text << written.rdbuf();
        EXPECT_EQ(text.str(), caseFileText(rec));
        EXPECT_GT(rec.nTest, 400);
    }
}

// The words of an SVG plot (title, tick labels, axis titles), in drawing order.
std::vector<std::string> svgTexts(const std::string& path) {
    std::ifstream in(path);
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string svg = whole.str();
    std::vector<std::string> texts;
    for (std::size_t at = svg.find("<text"); at != std::string::npos;
         at = svg.find("<text", at + 1)) {
        const std::size_t open = svg.find('>', at) + 1;
        std::string t = svg.substr(open, svg.find("</text>", open) - open);
        for (const auto& [entity, c] : {std::pair{"&apos;", "'"},
                                        {"&quot;", "\""},
                                        {"&lt;", "<"},
                                        {"&gt;", ">"},
                                        {"&amp;", "&"}}) {
            for (std::size_t e = t.find(entity); e != std::string::npos; e = t.find(entity)) {
                t.replace(e, std::string(entity).size(), c);
            }
        }
        texts.push_back(t);
    }
    return texts;
}

// The image is the screen's plot: the surface of the screen, redrawn, writes the same words in
// the same order (so the same ticks, on the same prepared data and plot kind), under the case's
// title and over the plot's legend.
TEST_F(CliScreensTest, PlotImagesDrawWhatTheScreensSurfacesDraw) {
    const struct {
        const char* example;
        const char* entry;
        const char* screen;
        const char* surface;
        const char* options;
        std::vector<std::string> args;
    } rows[] = {
        {"oil_buildup.case", "Semilog Analysis", "zn1", "Stor", "storpk", {"--loglog"}},
        {"three_rate_drawdown.case",
         "Semilog Analysis",
         "zn1",
         "semi",
         "semipk",
         {"--semilog", "--superposition"}},
        {"gas_drawdown_pseudopressure.case",
         "Show/Edit Test Data",
         "inpsho",
         "cart",
         "carto",
         {"--cartesian"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.surface);
        CaseRecord rec;
        ScriptedServices svc;
        Screens scr(rec, svc);
        QWidget* input = scr.open("inp");
        svc.queueFileName(exampleFile(row.example));
        trigger(input, "mnuOpen");
        clickListEntry(input, "List1", row.entry);
        QWidget* w = scr.find(row.screen);
        ASSERT_NE(w, nullptr);
        std::vector<std::string> drawn;
        auto* surface = child<PlotSurface>(w, row.surface);
        const auto c = QObject::connect(surface, &PlotSurface::textWritten, [&](const QString& t) {
            drawn.push_back(t.toStdString());
        });
        selectEntry(w, row.options, "Redraw");
        QObject::disconnect(c);
        ASSERT_GT(drawn.size(), 4u);

        const std::string svg =
            testing::TempDir() + "kx_cli_plot_" + std::to_string(::getpid()) + ".svg";
        std::vector<std::string> args{"plot", sourceFile("examples/") + row.example, svg};
        args.insert(args.end(), row.args.begin(), row.args.end());
        const CliRun run = runCli(args);
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<std::string> expected{rec.title};
        expected.insert(expected.end(), drawn.begin(), drawn.end());
        ASSERT_FALSE(surface->canvas().legend().empty());
        for (const LegendEntry& e : surface->canvas().legend()) {
            expected.push_back(e.name);
        }
        EXPECT_EQ(svgTexts(svg), expected);
    }
}

// One drawing for the screen and the command: a screen's surface at the command's image size,
// redrawn and saved as the screen saves it, has the very pixels of the command's PNG.
TEST_F(CliScreensTest, PlotImagesHaveTheScreensPixels) {
    const struct {
        const char* example;
        const char* entry;
        const char* screen;
        const char* surface;
        const char* options;
        std::vector<std::string> args;
    } rows[] = {
        {"oil_buildup.case", "Semilog Analysis", "zn1", "Stor", "storpk", {"--loglog"}},
        {"oil_buildup.case", "Semilog Analysis", "zn1", "semi", "semipk", {"--semilog"}},
        {"gas_drawdown_pseudopressure.case",
         "Show/Edit Test Data",
         "inpsho",
         "cart",
         "carto",
         {"--cartesian"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.surface);
        CaseRecord rec;
        ScriptedServices svc;
        Screens scr(rec, svc);
        QWidget* input = scr.open("inp");
        svc.queueFileName(exampleFile(row.example));
        trigger(input, "mnuOpen");
        clickListEntry(input, "List1", row.entry);
        QWidget* w = scr.find(row.screen);
        ASSERT_NE(w, nullptr);
        auto* surface = child<PlotSurface>(w, row.surface);
        surface->resize(780, 480);
        selectEntry(w, row.options, "Redraw");
        // Other test runs on the machine share the temporary folder.
        const std::string scratch =
            testing::TempDir() + "kx_cli_pixels_" + std::to_string(::getpid());
        const QString screenPng = QString::fromStdString(scratch + "_screen.png");
        ASSERT_TRUE(surface->saveImage(screenPng));

        const std::string png = scratch + "_command.png";
        std::vector<std::string> args{"plot", sourceFile("examples/") + row.example, png};
        args.insert(args.end(), row.args.begin(), row.args.end());
        const CliRun run = runCli(args);
        ASSERT_EQ(run.status, 0) << run.err;

        QImage fromScreen;
        QImage fromCommand;
        ASSERT_TRUE(fromScreen.load(screenPng));
        ASSERT_TRUE(fromCommand.load(QString::fromStdString(png)));
        // The plot's 780 x 480 and the notes above and below it, at twice the pixels.
        EXPECT_EQ(fromScreen.width(), 1560);
        EXPECT_GT(fromScreen.height(), 960);
        ASSERT_EQ(fromScreen.size(), fromCommand.size());
        EXPECT_TRUE(fromScreen.convertToFormat(QImage::Format_RGB32) ==
                    fromCommand.convertToFormat(QImage::Format_RGB32));
    }
}

// A line fitted to a window: the screen's saved semilog plot, line, marks, p* and results below
// it, is the command's image to the pixel, and both write the screen's result lines.
TEST_F(CliScreensTest, PlotOfAFittedWindowIsTheScreensSavedImage) {
    QWidget* input = screens.open("inp");
    services.queueFileName(exampleFile("oil_buildup.case"));
    trigger(input, "mnuOpen");
    clickListEntry(input, "List1", "Semilog Analysis");
    auto* w = screens.find<zn1>();
    ASSERT_NE(w, nullptr);
    auto* semi = child<PlotSurface>(w, "semi");
    semi->resize(780, 480);
    selectEntry(w, "semipk", "Redraw");
    selectEntry(w, "semipk", "Fit Line to Window");
    for (const double hours : {10.0, 72.0}) {
        const auto x = semilogPlotX(record, w->semilogPlot().scale(), hours);
        ASSERT_TRUE(x);
        emit semi->mouseDown(*x, 30);
    }
    ASSERT_FALSE(w->resultLines().empty());
    const std::string scratch = testing::TempDir() + "kx_cli_window_" + std::to_string(::getpid());
    const QString screenPng = QString::fromStdString(scratch + "_screen.png");
    ASSERT_TRUE(semi->saveImage(screenPng));
    const QString screenSvg = QString::fromStdString(scratch + "_screen.svg");
    ASSERT_TRUE(semi->saveImage(screenSvg));
    for (const char* kind : {".png", ".svg"}) {
        const std::string out = scratch + "_command" + kind;
        const CliRun run = runCli({"plot", sourceFile("examples/oil_buildup.case"), out,
                                   "--semilog", "--window", "10", "72"});
        ASSERT_EQ(run.status, 0) << run.err;
    }
    QImage fromScreen;
    QImage fromCommand;
    ASSERT_TRUE(fromScreen.load(screenPng));
    ASSERT_TRUE(fromCommand.load(QString::fromStdString(scratch + "_command.png")));
    ASSERT_EQ(fromScreen.size(), fromCommand.size());
    EXPECT_TRUE(fromScreen.convertToFormat(QImage::Format_RGB32) ==
                fromCommand.convertToFormat(QImage::Format_RGB32));
    const std::vector<std::string> texts = svgTexts(scratch + "_command.svg");
    EXPECT_EQ(svgTexts(screenSvg.toStdString()), texts);
    for (const std::string& line : w->resultLines()) {
        EXPECT_NE(std::find(texts.begin(), texts.end(), line), texts.end()) << line;
    }
    EXPECT_NE(std::find(texts.begin(), texts.end(), "p*"), texts.end());
}

// --window belongs to the semilog plot, and a window without points says why.
TEST_F(CliScreensTest, PlotWindowIsRefusedWhereItHasNoLine) {
    const std::string out =
        testing::TempDir() + "kx_cli_window_refused_" + std::to_string(::getpid()) + ".png";
    const CliRun loglog = runCli(
        {"plot", sourceFile("examples/oil_buildup.case"), out, "--loglog", "--window", "10", "72"});
    EXPECT_EQ(loglog.status, 2);  // a usage error
    const CliRun empty = runCli({"plot", sourceFile("examples/oil_buildup.case"), out, "--semilog",
                                 "--window", "1000", "2000"});
    EXPECT_EQ(empty.status, 1);  // refused
    EXPECT_FALSE(empty.err.empty());
}

// A file the input screen refuses is refused with the screen's message.
TEST_F(CliScreensTest, RefusedCaseFileSaysWhatTheInputScreenSays) {
    const std::string path = testing::TempDir() + "kx_cli_broken.case";
    {
        std::ofstream f(path, std::ios::binary);
        f << "\"Broken\",0,1,1,0,0,0,0,0\r\n1,1.2,1.25,30,three,.18,15,2817.7,40\r\n500,72\r\n";
    }
    QWidget* input = screens.open("inp");
    services.queueFileName(QString::fromStdString(path));
    trigger(input, "mnuOpen");
    ASSERT_EQ(services.messages().size(), 1);

    const CliRun run = runCli({"semilog", path, "--window", "1", "10"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, services.messages().front().text.toStdString() + "\n");
}

// A case file with more test points than a case keeps: the command says it as Open does, and
// goes on with the points read.
TEST_F(CliScreensTest, ALongCaseFileIsSaidAsTheInputScreenSaysIt) {
    const std::string path = testing::TempDir() + "kx_cli_long.case";
    {
        std::ofstream f(path, std::ios::binary);
        f << "\"Long\",0,1,1,0,0,0,0,0\r\n1,1.2,1.25,30,3,.18,15,2817.7,40\r\n500,72\r\n";
        for (int i = 1; i <= 501; ++i) {
            f << i * 0.01 << "," << 2900 + i << "\r\n";
        }
    }
    QWidget* input = screens.open("inp");
    services.queueFileName(QString::fromStdString(path));
    trigger(input, "mnuOpen");
    ASSERT_EQ(services.messages().size(), 1);

    const CliRun run = runCli({"prepare", path});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, services.messages().front().text.toStdString() + "\n");
    EXPECT_EQ(split(run.out).size(), 501u);  // the header and 500 points
}

}  // namespace
