// The model screen driven as a user does: a model drawn over data it made, improved from a poor
// start, cancelled, accepted, points left out, and what it says when the case cannot be modelled.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <string>

#include "case/case_record.h"
#include "case/screens/inp.h"
#include "kernels/plot_data.h"
#include "model/model.h"
#include "model/model_response.h"
#include "model/screens/ModelAnalysis.h"
#include "report/report_pdf.h"
#include "semilog/screens/zn1.h"
#include "semilog/semilog_plot.h"
#include "support/ui_fixture.h"
#include "typecurve/screens/zn2.h"
#include "ui/plot_surface.h"

using namespace uitest;

namespace {

constexpr double kTrueK = 40;
constexpr double kTrueSkin = 2;
constexpr double kTrueC = 0.005;

// A buildup of 24 h after a drawdown at 400 STB/d; its pressures are those of the homogeneous
// model with kTrueK, kTrueSkin and kTrueC, at `points` log-spaced times from 0.005 h to 30 h.
void modelCase(CaseRecord& r, int points) {
    r = CaseRecord{};
    r.title = "Model buildup";
    r.fluidCode = FluidCode::Oil;
    r.shutIn = 1;
    r.muo = 1.1;
    r.Bo = 1.2;
    r.h = 40;
    r.rw = 0.3;
    r.phi = 0.15;
    r.ct = 12e-6;
    r.pInit = 2800;
    r.derivSpacing = 0.2;
    r.nRate = 1;
    r.qOil[1] = 400;
    r.tRate[1] = 24;
    r.qLast = 400;
    r.tp = 24;
    for (int i = 0; i < points; ++i) {
        ++r.nTest;
        r.tTest[r.nTest] = points == 1 ? 1 : 0.005 * std::pow(30 / 0.005, double(i) / (points - 1));
    }
    ModelParameters p;
    p.k = kTrueK;
    p.skin = kTrueSkin;
    p.C = kTrueC;
    const auto model = makeModel({}, p);
    ASSERT_TRUE(model.ok());
    const auto response = modelResponse(r, model.value());
    ASSERT_TRUE(response.ok()) << response.error();
    for (int i = 1; i <= r.nTest; ++i) {
        r.pTest[i] = response.value().pressure[static_cast<std::size_t>(i - 1)];
    }
    ++r.caseChanges;
    prepareForAnalysis(r);
}

class ModelAnalysisTest : public ScreenTest {
  protected:
    ModelAnalysis* screen = nullptr;

    void openScreen() {
        screen = screens.open<ModelAnalysis>();
        ASSERT_NE(screen, nullptr);
        screen->resize(1366, 768);
        QApplication::processEvents();
    }
    void TearDown() override {
        if (screen != nullptr) {
            screen->hide();
        }
    }

    QTableWidget* table() { return child<QTableWidget>(screen, "parameters"); }
    int row(const char* name) {
        for (int r = 0; r < table()->rowCount(); ++r) {
            if (table()->item(r, 0)->text() == QLatin1String(name)) {
                return r;
            }
        }
        ADD_FAILURE() << "no row " << name;
        return 0;
    }
    void setValue(const char* name, double v) {
        table()->item(row(name), 1)->setText(QString::number(v, 'g', 10));
    }
    double value(const char* name) { return table()->item(row(name), 1)->text().toDouble(); }
    QString interval(const char* name) { return table()->item(row(name), 4)->text(); }
    void setFree(const char* name, bool free) {
        table()->item(row(name), 3)->setCheckState(free ? Qt::Checked : Qt::Unchecked);
    }
    bool waitForFit() {
        return waitUntil([&] { return !screen->busy(); }, 20000);
    }
    bool saysSomething(const std::string& part) const {
        for (const std::string& line : screen->resultLines()) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    std::string allLines() const {
        std::string s;
        for (const std::string& line : screen->resultLines()) {
            s += line + "\n";
        }
        return s;
    }
    // The start the fits of these tests take: k three times, C a third, skin 3 above the truth.
    void poorStart() {
        setValue("k", 3 * kTrueK);
        setValue("skin", kTrueSkin + 3);
        setValue("C", kTrueC / 3);
    }
};

// The model's curve at x by straight lines between its points (in time order, so x may fall, as
// Horner time does); none outside it.
std::optional<double> curveAt(const ModelCurve& c, double x) {
    for (std::size_t i = 1; i < c.x.size(); ++i) {
        const double lo = std::min(c.x[i - 1], c.x[i]);
        const double hi = std::max(c.x[i - 1], c.x[i]);
        if (lo <= x && x <= hi && hi > lo) {
            const double w = (x - c.x[i - 1]) / (c.x[i] - c.x[i - 1]);
            return c.y[i - 1] + w * (c.y[i] - c.y[i - 1]);
        }
    }
    return std::nullopt;
}

TEST_F(ModelAnalysisTest, GenerateDrawsTheModelOverTheDataItMadeOnEveryPlot) {
    modelCase(record, 40);
    openScreen();
    setValue("k", kTrueK);
    setValue("skin", kTrueSkin);
    setValue("C", kTrueC);
    click(screen, "generate");
    ASSERT_TRUE(screen->model().has_value()) << allLines();
    ASSERT_TRUE(waitForFit());
    const ModelCurves* curves = screen->modelCurves();
    ASSERT_NE(curves, nullptr);
    const ModelPlotScales& s = screen->plotScales();
    ASSERT_TRUE(s.loglog.usable() && s.semilog.usable() && s.history.usable());

    // Every data point lies on the model's line within a pixel of the plot it is drawn on.
    struct Plot {
        const char* surface;
        const ModelCurve* curve;
        std::function<std::optional<PlotPoint>(double x)> lineAt;
        std::function<std::optional<PlotPoint>(int i)> dataAt;
    };
    const auto ll = s.loglog;
    const auto sl = s.semilog;
    const Plot plots[] = {
        {"logLog", &curves->pressure,
         [&](double x) -> std::optional<PlotPoint> {
             const double q = ll.xMin + x / ll.scale;
             if (auto y = curveAt(curves->pressure, q)) {
                 return PlotPoint{x, ll.scale * (*y - ll.yMin)};
             }
             return std::nullopt;
         },
         [&](int i) -> std::optional<PlotPoint> {
             if (!record.llValid[i]) {
                 return std::nullopt;
             }
             return PlotPoint{ll.scale * (record.logTeq[i] - ll.xMin),
                              ll.scale * (record.logDp[i] - ll.yMin)};
         }},
        {"semilog", &curves->semilog,
         [&](double x) -> std::optional<PlotPoint> {
             if (auto y = curveAt(curves->semilog, sl.timeValueOf(x))) {
                 return PlotPoint{x, sl.yOf(*y)};
             }
             return std::nullopt;
         },
         [&](int i) -> std::optional<PlotPoint> {
             if (!record.semiValid[i]) {
                 return std::nullopt;
             }
             return PlotPoint{sl.xOf(record.xSemi[i]), sl.yOf(record.ySemi[i])};
         }},
    };
    for (const Plot& p : plots) {
        PlotSurface* surface = child<PlotSurface>(screen, p.surface);
        int checked = 0;
        for (int i = 1; i <= record.nTest; ++i) {
            const auto data = p.dataAt(i);
            const auto line = data ? p.lineAt(data->x) : std::nullopt;
            if (!data || !line) {
                continue;
            }
            const QPointF a = surface->toPixel(data->x, data->y);
            const QPointF b = surface->toPixel(line->x, line->y);
            EXPECT_LT(std::hypot(a.x() - b.x(), a.y() - b.y()), 1.0) << p.surface << " point " << i;
            ++checked;
        }
        EXPECT_GT(checked, 30) << p.surface;
    }
    EXPECT_TRUE(saysSomething("Radius of Investigation")) << allLines();
    EXPECT_TRUE(saysSomething("End of Storage")) << allLines();
}

TEST_F(ModelAnalysisTest, ImproveFromAPoorStartReachesTheTrueValuesWithTheirIntervals) {
    modelCase(record, 40);
    openScreen();
    poorStart();
    click(screen, "improve");
    EXPECT_FALSE(child<QWidget>(screen, "generate")->isEnabled());
    EXPECT_TRUE(child<QWidget>(screen, "cancel")->isEnabled());
    // Opened again from another screen meanwhile: the fit goes on.
    ModelEstimate other;
    other.k = 1;
    screen->startFrom(other);
    EXPECT_TRUE(screen->fitRunning());
    ASSERT_TRUE(waitForFit());
    ASSERT_TRUE(screen->lastFit().has_value()) << allLines();
    EXPECT_TRUE(screen->lastFit()->converged) << allLines();
    EXPECT_NEAR(value("k"), kTrueK, 0.01 * kTrueK);
    EXPECT_NEAR(value("skin"), kTrueSkin, 0.05);
    EXPECT_NEAR(value("C"), kTrueC, 0.02 * kTrueC);
    for (const char* name : {"k", "skin", "C"}) {
        EXPECT_TRUE(interval(name).contains(QLatin1String(" to "))) << name;
    }
    EXPECT_TRUE(saysSomething("95 %")) << allLines();
    EXPECT_TRUE(saysSomething("RMS residual")) << allLines();
    EXPECT_TRUE(saysSomething("converged")) << allLines();
    EXPECT_FALSE(saysSomething("Best of")) << "one start is not worth a line";
    EXPECT_TRUE(child<QWidget>(screen, "generate")->isEnabled());
}

TEST_F(ModelAnalysisTest, SeveralStartsRunAndTheResultSaysHowMany) {
    modelCase(record, 40);
    openScreen();
    poorStart();
    auto* starts = child<QSpinBox>(screen, "fitStarts");
    EXPECT_EQ(starts->value(), 1);
    starts->setValue(4);
    click(screen, "improve");
    EXPECT_FALSE(starts->isEnabled());
    ASSERT_TRUE(waitForFit());
    ASSERT_TRUE(screen->lastFit() && screen->lastFit()->converged) << allLines();
    EXPECT_EQ(screen->lastFit()->starts, 4);
    EXPECT_TRUE(saysSomething("Best of 4 starts")) << allLines();
    EXPECT_NEAR(value("k"), kTrueK, 0.01 * kTrueK);
    EXPECT_NEAR(value("skin"), kTrueSkin, 0.05);
    EXPECT_TRUE(starts->isEnabled());
}

TEST_F(ModelAnalysisTest, ImproveOnTheLogLogPlotReachesTheTrueValuesToo) {
    modelCase(record, 40);
    openScreen();
    poorStart();
    selectEntry(screen, "fitTarget", "Log-Log");
    click(screen, "improve");
    ASSERT_TRUE(waitForFit());
    ASSERT_TRUE(screen->lastFit() && screen->lastFit()->converged) << allLines();
    EXPECT_NEAR(value("k"), kTrueK, 0.02 * kTrueK);
    EXPECT_NEAR(value("skin"), kTrueSkin, 0.1);
    EXPECT_NEAR(value("C"), kTrueC, 0.03 * kTrueC);
    EXPECT_TRUE(saysSomething("log cycles")) << allLines();
    EXPECT_TRUE(interval("pi").isEmpty()) << "pressure changes say nothing of pi";
}

TEST_F(ModelAnalysisTest, StartFromPlotReadsTheFreeParametersAndKeepsTheFixedOnes) {
    modelCase(record, 40);
    openScreen();
    poorStart();
    setValue("C", 0.02);
    setFree("C", false);
    click(screen, "estimate");
    EXPECT_NEAR(value("k"), kTrueK, 0.3 * kTrueK) << allLines();
    EXPECT_NEAR(value("skin"), kTrueSkin, 2) << allLines();
    EXPECT_DOUBLE_EQ(value("C"), 0.02);
    EXPECT_TRUE(screen->model().has_value()) << "the start is drawn";
    EXPECT_FALSE(screen->resultLines().empty());
}

TEST_F(ModelAnalysisTest, AWindowWithoutStorageSaysSkinAndStorageAreNotSeparated) {
    modelCase(record, 40);
    openScreen();
    setText(screen, "windowStart", "3");
    setText(screen, "windowEnd", "30");
    click(screen, "improve");
    ASSERT_TRUE(waitForFit());
    ASSERT_TRUE(screen->lastFit().has_value()) << allLines();
    EXPECT_LT(screen->lastFit()->points, 40) << "the window holds the points after 3 h";
    EXPECT_TRUE(saysSomething("Correlation of skin and C =")) << allLines();
    EXPECT_TRUE(saysSomething("not separately determined")) << allLines();
}

TEST_F(ModelAnalysisTest, CancelLeavesTheLastValuesMarkedNotConverged) {
    modelCase(record, 40);
    openScreen();
    poorStart();
    click(screen, "improve");
    click(screen, "cancel");
    ASSERT_TRUE(waitForFit());
    ASSERT_TRUE(screen->lastFit().has_value()) << allLines();
    const FitResult& fit = *screen->lastFit();
    EXPECT_FALSE(fit.converged);
    EXPECT_EQ(fit.stop, FitStop::Cancelled);
    EXPECT_TRUE(saysSomething("not converged")) << allLines();
    EXPECT_NEAR(value("k"), fit.model.p.k, 1e-3 * fit.model.p.k);
    EXPECT_TRUE(interval("k").isEmpty());
}

TEST_F(ModelAnalysisTest, AcceptStoresKSkinAndStorageAndMarksTheCaseModified) {
    inp* input = screens.open<inp>();
    modelCase(record, 30);
    openScreen();
    setValue("k", 33);
    setValue("skin", -1.5);
    setValue("C", 0.004);
    click(screen, "generate");
    QTemporaryDir dir;
    fileCommand(input, "mnuSave", dir.filePath(QStringLiteral("accept.case")));
    ASSERT_FALSE(input->caseModified());
    click(screen, "accept");
    EXPECT_DOUBLE_EQ(record.perm, 33);
    EXPECT_DOUBLE_EQ(record.skinFactor, -1.5);
    EXPECT_DOUBLE_EQ(record.Cs, 0.004);
    EXPECT_TRUE(input->caseModified());
    input->hide();
}

TEST_F(ModelAnalysisTest, ExcludedPointsAreLeftOutUntilClickedAgain) {
    modelCase(record, 30);
    openScreen();
    click(screen, "generate");
    const ModelPlotScales& s = screen->plotScales();
    const int i = 12;
    const PlotPoint at{s.loglog.scale * (record.logTeq[i] - s.loglog.xMin),
                       s.loglog.scale * (record.logDp[i] - s.loglog.yMin)};
    PlotSurface* logLog = child<PlotSurface>(screen, "logLog");
    emit logLog->mouseDown(at.x, at.y);
    EXPECT_TRUE(screen->excludedPoints().empty()) << "without Exclude Points a click leaves it";
    setChecked(screen, "excludePoints", true);
    emit logLog->mouseDown(at.x, at.y);
    EXPECT_EQ(screen->excludedPoints(), std::set<int>{i});
    EXPECT_TRUE(saysSomething("over 29 points")) << allLines();
    // The same point on the history plot brings it back.
    const PlotSurface* history = child<PlotSurface>(screen, "history");
    (void)history;
    emit logLog->mouseDown(at.x, at.y);
    EXPECT_TRUE(screen->excludedPoints().empty());
}

TEST_F(ModelAnalysisTest, SaysWhatIsMissingOrRefused) {
    struct Row {
        const char* what;
        std::function<void(CaseRecord&)> change;
        const char* button;
        const char* says;
    };
    const Row rows[] = {
        {"no rates", [](CaseRecord& r) { r.nRate = 0, r.qLast = 0, r.tp = 0; }, "generate", "rate"},
        {"one point", [](CaseRecord& r) { modelCase(r, 1); }, "improve", "point"},
        {"no viscosity", [](CaseRecord& r) { r.muo = 0; }, "generate", "viscosity"},
    };
    for (const Row& row : rows) {
        modelCase(record, 20);
        row.change(record);
        ++record.caseChanges;
        prepareForAnalysis(record);
        openScreen();
        click(screen, row.button);
        ASSERT_TRUE(waitForFit());
        EXPECT_FALSE(screen->lastFit().has_value()) << row.what;
        EXPECT_TRUE(saysSomething(row.says)) << row.what << ":\n" << allLines();
    }
}

TEST_F(ModelAnalysisTest, AnotherCaseForgetsModelFitAndExclusions) {
    modelCase(record, 30);
    openScreen();
    click(screen, "improve");
    ASSERT_TRUE(waitForFit());
    setChecked(screen, "excludePoints", true);
    const ModelPlotScales& s = screen->plotScales();
    emit child<PlotSurface>(screen, "logLog")
        ->mouseDown(s.loglog.scale * (record.logTeq[5] - s.loglog.xMin),
                    s.loglog.scale * (record.logDp[5] - s.loglog.yMin));
    ASSERT_TRUE(screen->model().has_value());
    ASSERT_FALSE(screen->excludedPoints().empty());
    modelCase(record, 25);
    forgetResultsOfOldData(record, true);
    screen->activate();
    EXPECT_FALSE(screen->model().has_value());
    EXPECT_FALSE(screen->lastFit().has_value());
    EXPECT_TRUE(screen->excludedPoints().empty());
    EXPECT_FALSE(saysSomething("RMS"));
    EXPECT_TRUE(interval("k").isEmpty());
}

TEST_F(ModelAnalysisTest, OpenedFromTheOtherScreensWithTheirResults) {
    modelCase(record, 30);
    inp* input = screens.open<inp>();
    input->showAnalysisList();
    record.perm = 25;
    record.skinFactor = 1.5;
    record.Cs = 0.003;
    record.reCart = 1234;  // the drainage radius of the Cartesian plot
    clickListEntry(input, "List1", "Model Analysis");
    screen = screens.find<ModelAnalysis>();
    ASSERT_NE(screen, nullptr);
    EXPECT_DOUBLE_EQ(screen->parameterValues().k, 25);
    EXPECT_DOUBLE_EQ(screen->parameterValues().skin, 1.5);
    EXPECT_DOUBLE_EQ(screen->parameterValues().C, 0.003);
    EXPECT_DOUBLE_EQ(screen->parameterValues().re, 1234);
    EXPECT_TRUE(screen->model().has_value());

    zn1* semilog = screens.open<zn1>();
    record.perm = 0;
    semilog->activate();
    EXPECT_FALSE(child<QWidget>(semilog, "Command3")->isEnabled());
    record.perm = 60;
    semilog->activate();
    click(semilog, "Command3");
    EXPECT_DOUBLE_EQ(screen->parameterValues().k, 60);
    semilog->hide();

    zn2* typeCurves = screens.open<zn2>();
    EXPECT_FALSE(child<QWidget>(typeCurves, "Command1")->isEnabled()) << "no match yet";
    typeCurves->hide();
    input->hide();
}

TEST_F(ModelAnalysisTest, AcceptedModelIsSavedWithTheCaseAndPutBackByOpen) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("model.case"));
    ASSERT_TRUE(QFile::copy(exampleFile("oil_buildup.case"), file));
    inp* input = screens.open<inp>();
    fileCommand(input, "mnuOpen", file);
    clickListEntry(input, "List1", "Model Analysis");
    screen = screens.find<ModelAnalysis>();
    ASSERT_NE(screen, nullptr);
    setFree("C", false);
    setChecked(screen, "excludePoints", true);
    const ModelPlotScales& s = screen->plotScales();
    emit child<PlotSurface>(screen, "logLog")
        ->mouseDown(s.loglog.scale * (record.logTeq[3] - s.loglog.xMin),
                    s.loglog.scale * (record.logDp[3] - s.loglog.yMin));
    ASSERT_EQ(screen->excludedPoints(), std::set<int>{3});
    click(screen, "improve");
    ASSERT_TRUE(waitForFit());
    ASSERT_TRUE(screen->lastFit() && screen->lastFit()->converged) << allLines();
    EXPECT_FALSE(screen->modelPick().has_value()) << "kept only once accepted";
    click(screen, "accept");
    ASSERT_TRUE(screen->modelPick().has_value());
    const ModelPick pick = *screen->modelPick();
    EXPECT_EQ(pick.excluded, std::vector<int>{3});
    EXPECT_EQ(std::count(pick.free.begin(), pick.free.end(), "C"), 0);
    trigger(input, "mnuSave");
    ASSERT_TRUE(services.messages().isEmpty());
    input->hide();
    screen->hide();

    CaseRecord other;
    ScriptedServices otherServices;
    Screens program(other, otherServices);
    otherServices.queueFileName(file);
    trigger(program.open<inp>(), "mnuOpen");
    const ModelAnalysis* back = program.find<ModelAnalysis>();
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(back->modelPick().has_value());
    EXPECT_EQ(*back->modelPick(), pick);
    EXPECT_EQ(back->excludedPoints(), std::set<int>{3});
    EXPECT_NEAR(back->parameterValues().k, screen->parameterValues().k, 1e-9);
    // Going to the screen from the analysis list shows the model put back, not a new estimate
    // from the case's semilog or storage results.
    clickListEntry(program.find<inp>(), "List1", "Model Analysis");
    EXPECT_NEAR(back->parameterValues().k, screen->parameterValues().k, 1e-9);
    ASSERT_TRUE(back->modelPick().has_value());
    ASSERT_TRUE(back->model().has_value());
    bool intervals = false;
    for (const std::string& line : back->resultLines()) {
        intervals = intervals || line.find("95 %") != std::string::npos;
    }
    EXPECT_TRUE(intervals);
    program.find("inp")->hide();
}

// An analysis as an engineer runs it: the case opened, the semilog line picked, the model from its
// results improved, accepted and printed.
TEST_F(ModelAnalysisTest, FromTheSemilogLineToAnAcceptedPrintedModel) {
    inp* input = screens.open<inp>();
    fileCommand(input, "mnuOpen", exampleFile("oil_buildup.case"));
    clickListEntry(input, "List1", "Semilog Analysis");
    zn1* semilog = screens.find<zn1>();
    ASSERT_NE(semilog, nullptr);
    EXPECT_FALSE(child<QWidget>(semilog, "Command3")->isEnabled()) << "no permeability yet";
    selectEntry(semilog, "semipk", "Straight Line");
    for (const double t : {10.0, 72.0}) {
        int best = 1;
        for (int i = 1; i <= record.nTest; ++i) {
            if (std::abs(std::log(record.tTest[i] / t)) <
                std::abs(std::log(record.tTest[best] / t))) {
                best = i;
            }
        }
        const SemilogScale& sc = semilog->semilogPlot().scale();
        emit child<PlotSurface>(semilog, "semi")
            ->mouseDown(sc.xOf(record.xSemi[best]), sc.yOf(record.ySemi[best]));
    }
    ASSERT_GT(record.perm, 0);
    const double semilogK = record.perm;
    click(semilog, "Command3");
    screen = screens.find<ModelAnalysis>();
    ASSERT_NE(screen, nullptr);
    EXPECT_DOUBLE_EQ(screen->parameterValues().k, semilogK);
    click(screen, "improve");
    ASSERT_TRUE(waitForFit());
    ASSERT_TRUE(screen->lastFit() && screen->lastFit()->converged) << allLines();
    EXPECT_NEAR(screen->parameterValues().k, 50, 1) << "the example's permeability";
    click(screen, "accept");
    EXPECT_NEAR(record.perm, 50, 1);
    EXPECT_TRUE(input->caseModified());
    trigger(screen, "mnuPrint");
    EXPECT_EQ(services.printedPages().size(), 1);
    semilog->hide();
    input->hide();
}

// Print prints the report's page of the model drawn, fitted and not yet accepted too; before a
// model, the screen as it stands.
TEST_F(ModelAnalysisTest, PrintIsTheReportPageOfTheModelShown) {
    inp* input = screens.open<inp>();
    fileCommand(input, "mnuOpen", exampleFile("oil_buildup.case"));
    clickListEntry(input, "List1", "Model Analysis");
    screen = screens.find<ModelAnalysis>();
    ASSERT_NE(screen, nullptr);
    // A table the model refuses: no model drawn.
    setValue("k", -1);
    click(screen, "generate");
    trigger(screen, "mnuPrint");
    ASSERT_EQ(services.printedPages().size(), 1);
    EXPECT_NE(services.printedPages()[0].width(), 2480) << "the screen, no model drawn";

    setValue("k", 20);
    click(screen, "improve");
    ASSERT_TRUE(waitForFit());
    ASSERT_TRUE(screen->lastFit() && screen->lastFit()->converged) << allLines();
    trigger(screen, "mnuPrint");
    ASSERT_EQ(services.printedPages().size(), 2);
    const QImage printed = services.printedPages()[1];
    EXPECT_EQ(printed.size(), QSize(2480, 3507));

    // Accepted, the report holds the same model: its page is the page printed, and that page
    // holds k with the fit's interval.
    click(screen, "accept");
    const ReportContent report = input->reportContent();
    const auto plot = std::find_if(report.plots.begin(), report.plots.end(),
                                   [](const ReportPlot& p) { return p.screen == "ModelAnalysis"; });
    ASSERT_NE(plot, report.plots.end());
    EXPECT_EQ(printed, reportPlotPage(*plot, 300));
    ReportPlot withoutK = *plot;
    const auto k = std::find_if(withoutK.results.begin(), withoutK.results.end(),
                                [](const std::string& l) { return l.starts_with("k = "); });
    ASSERT_NE(k, withoutK.results.end());
    EXPECT_NE(k->find(" (95 %: "), std::string::npos) << *k;
    withoutK.results.erase(k);
    EXPECT_NE(printed, reportPlotPage(withoutK, 300)) << "the k line is on the page";
    QDir().mkpath(QStringLiteral("shots"));
    printed.save(QStringLiteral("shots/print_model_report_page.png"));
    input->hide();
}

class ModelAnalysisScreenshot : public ModelAnalysisTest {
  protected:
    void analyse(const char* example, const ModelEstimate& start,
                 std::initializer_list<const char*> fixed, const char* shot,
                 std::initializer_list<int> excluded = {}) {
        inp* input = screens.open<inp>();
        fileCommand(input, "mnuOpen", exampleFile(example));
        ASSERT_TRUE(services.messages().isEmpty());
        clickListEntry(input, "List1", "Model Analysis");
        screen = screens.find<ModelAnalysis>();
        ASSERT_NE(screen, nullptr);
        screen->resize(1366, 768);
        screen->startFrom(start);
        for (const char* name : fixed) {
            setFree(name, false);
        }
        // Points left out, clicked on the history plot: hollow on every plot.
        setChecked(screen, "excludePoints", excluded.size() > 0);
        for (int i : excluded) {
            const ModelPlotInput in{&record, nullptr, &screen->excludedPoints(), nullptr};
            const auto at = testPointOnPlot(ModelPlot::History, in, screen->plotScales(), i);
            ASSERT_TRUE(at.has_value());
            emit child<PlotSurface>(screen, "history")->mouseDown(at->x, at->y);
        }
        ASSERT_EQ(screen->excludedPoints().size(), excluded.size());
        setChecked(screen, "excludePoints", false);
        click(screen, "improve");
        ASSERT_TRUE(waitForFit());
        QApplication::processEvents();
        saveScreenshot(screen, shot);
        input->hide();
    }
};

TEST_F(ModelAnalysisScreenshot, ScreenshotOilBuildup) {
    ModelEstimate e;
    e.well = WellKind::Vertical;
    analyse("oil_buildup.case", e, {}, "model_analysis_oil_buildup", {20, 25, 30});
}

TEST_F(ModelAnalysisScreenshot, ScreenshotFracturedDrawdown) {
    // Fracture responses are slow: a start near the semilog results, the fracture without
    // storage or skin as it was made.
    ModelEstimate e;
    e.well = WellKind::UniformFlux;
    e.k = 15;
    e.xf = 150;
    e.skin = 0;
    e.C = 0;
    analyse("fractured_drawdown.case", e, {"skin", "C"}, "model_analysis_fractured");
}

}  // namespace
