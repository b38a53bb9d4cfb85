// The analysis screens left open while the case changes under them: when they are shown again they
// show the case now open, without the results, lines, markers, shift or match of the old one.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTableWidget>
#include <cmath>
#include <functional>
#include <string>

#include "case/screens/inp.h"
#include "kernels/plot_data.h"
#include "model/screens/ModelAnalysis.h"
#include "pvt/screens/mox.h"
#include "review/screens/inpsho.h"
#include "review/test_tables.h"
#include "semilog/screens/zn1.h"
#include "skin/screens/skin.h"
#include "support/ui_fixture.h"
#include "typecurve/screens/zn2.h"
#include "ui/plot_surface.h"

using namespace uitest;

namespace {

class OtherCaseResultsTest : public ScreenTest {
  protected:
    inp* input = nullptr;
    zn1* semilog = nullptr;
    zn2* typeCurves = nullptr;
    ModelAnalysis* model = nullptr;

    void SetUp() override {
        QSettings(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                  QCoreApplication::applicationName())
            .clear();
        input = screens.open<inp>();
        ASSERT_NE(input, nullptr);
    }
    void TearDown() override {
        QApplication::setActiveWindow(nullptr);
        for (QWidget* w : {static_cast<QWidget*>(semilog), static_cast<QWidget*>(typeCurves),
                           static_cast<QWidget*>(model)}) {
            if (w != nullptr) {
                w->hide();
            }
        }
    }
    // The question before a changed case goes is answered "Discard".
    void discardChanges() {
        if (input->caseModified()) {
            services.queueAnswer("Discard");
        }
    }
    void open(const char* example) {
        discardChanges();
        fileCommand(input, "mnuOpen", exampleFile(example));
        ASSERT_TRUE(services.messages().isEmpty());
    }
    static PlotSurface* surface(QWidget* w, const char* name) {
        return child<PlotSurface>(w, name);
    }

    // The oil buildup analysed as an engineer goes: markers on the storage plot, the semilog
    // line and its results, then type-curve matching from the storage pick, shifted and matched.
    void analyseOilBuildup() {
        open("oil_buildup.case");
        clickListEntry(input, "List1", "Semilog Analysis");
        semilog = screens.find<zn1>();
        ASSERT_NE(semilog, nullptr);
        semilog->show();
        QApplication::processEvents();
        const LogLogScale& ll = semilog->storagePlot().scale();
        auto pressStorage = [&](double te, double dp) {
            emit surface(semilog, "Stor")
                ->mouseDown(ll.scale * (std::log10(te) - ll.xMin),
                            ll.scale * (std::log10(dp) - ll.yMin));
        };
        selectEntry(semilog, "storpk", "End of Storage");
        pressStorage(0.5, 100);
        selectEntry(semilog, "semipk", "Straight Line");
        for (const double t : {30.0, 72.0}) {
            int best = 1;
            for (int i = 1; i <= record.nTest; ++i) {
                if (std::abs(std::log(record.tTest[i] / t)) <
                    std::abs(std::log(record.tTest[best] / t))) {
                    best = i;
                }
            }
            const SemilogScale& s = semilog->semilogPlot().scale();
            emit surface(semilog, "semi")
                ->mouseMoved(s.xOf(record.xSemi[best]), s.yOf(record.ySemi[best]));
            emit surface(semilog, "semi")
                ->mouseDown(s.xOf(record.xSemi[best]), s.yOf(record.ySemi[best]));
        }
        ASSERT_FALSE(semilog->resultLines().empty());
        click(semilog, "Command1");
        pressStorage(record.tEq[1], record.dp[1]);
        typeCurves = screens.find<zn2>();
        ASSERT_NE(typeCurves, nullptr);
        clickListEntry(typeCurves, "List1", "Shift Data");
        for (const auto& [x, y] : {std::pair{50.0, 30.0}, std::pair{52.0, 31.0}}) {
            emit surface(typeCurves, "tcrv")->mouseDown(x, y);
        }
        clickListEntry(typeCurves, "List1", "Select Match Point");
        emit surface(typeCurves, "tcrv")->mouseDown(60, 40);
        ASSERT_EQ(typeCurves->resultLines().size(), 5u);
        ASSERT_NE(typeCurves->plot().transform().shiftX, 0);
        // The model from the match, drawn over the data.
        click(typeCurves, "Command1");
        model = screens.find<ModelAnalysis>();
        ASSERT_NE(model, nullptr);
        ASSERT_TRUE(model->model().has_value());
        ASSERT_TRUE(waitUntil([&] { return !model->busy(); }, 20000));
    }

    // The user clicks the still-open window after working on the input screen (or another).
    void comeBackTo(QWidget* screen) {
        QApplication::setActiveWindow(input);
        QApplication::setActiveWindow(screen);
        QApplication::processEvents();
    }

    // What a screen made afresh on the record as it stands draws, as the analysis list would
    // open it, at the size of the screen under tes
    template <class S>
    QImage freshImage(QWidget* like, const char* plot) {
        CaseRecord copy = record;
        prepareForAnalysis(copy);
        ScriptedServices otherServices;
        Screens other(copy, otherServices);
        S* w = other.open<S>();
        w->resize(like->size());
        QApplication::processEvents();
        // A title of another length may lay the window out a pixel apart.
        PlotSurface* fresh = surface(w, plot);
        fresh->resize(surface(like, plot)->size());
        const QImage image = fresh->image();
        w->hide();
        return image;
    }
};

// Each way the case or its data change; with none the results of the case stay.
TEST_F(OtherCaseResultsTest, AnalysisScreensShowTheCaseNowOpen) {
    const QString gas = exampleFile("gas_drawdown_pseudopressure.case");
    const struct {
        const char* trigger;
        std::function<void()> run;
    } rows[] = {
        {"nothing", [] {}},
        {"Open",
         [&] {
             discardChanges();
             fileCommand(input, "mnuOpen", gas);
         }},
        {"New",
         [this] {
             discardChanges();
             trigger(input, "mnuNew");
         }},
        {"a recent file",
         [&] {
             for (int i = 1; i <= 5; ++i) {
                 QAction* entry = action(input, QStringLiteral("mnuRecent%1").arg(i));
                 if (entry->data().toString() == gas) {
                     discardChanges();
                     entry->trigger();
                     return;
                 }
             }
             ADD_FAILURE() << "the gas case is not among the recent files";
         }},
        {"import Accept",
         [this] {
             services.queueFileName(exampleFile("oil_buildup_gauge.txt"));
             trigger(input, "mnuImport");
             QWidget* d = screens.find("datct");
             ASSERT_NE(d, nullptr);
             selectEntry(d, "Combo1", "Every s-th pair");
             click(d, "Command1");
         }},
        {"a pressure edited in the test table",
         [this] {
             clickListEntry(input, "List1", "Show/Edit Test Data");
             QWidget* w = screens.find("inpsho");
             auto* grid = child<QTableWidget>(w, "MSFlexGrid1");
             grid->setCurrentCell(kHeaderRows, 1);
             emit grid->cellClicked(kHeaderRows, 1);
             setText(w, "Text1", "2000");
             click(w, "Command1");
             w->hide();
         }},
        {"a test point deleted",
         [this] {
             clickListEntry(input, "List1", "Show/Edit Test Data");
             QWidget* w = screens.find("inpsho");
             auto* grid = child<QTableWidget>(w, "MSFlexGrid1");
             grid->setCurrentCell(kHeaderRows, 0);
             emit grid->cellClicked(kHeaderRows, 0);
             QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
             QApplication::sendEvent(grid, &press);
             w->hide();
         }},
        {"a rate edited in the rate table",
         [this] {
             clickListEntry(input, "List1", "Show/Edit Test Data");
             QWidget* w = screens.find("inpsho");
             auto* grid = child<QTableWidget>(w, "MSFlexGrid2");
             grid->setCurrentCell(kHeaderRows, 1);
             emit grid->cellClicked(kHeaderRows, 1);
             setText(w, "Text1", "123");
             click(w, "Command1");
             w->hide();
         }},
    };
    open("gas_drawdown_pseudopressure.case");  // among the recent files
    for (const auto& row : rows) {
        SCOPED_TRACE(row.trigger);
        analyseOilBuildup();
        const std::vector<std::string> lines = semilog->resultLines();
        const std::vector<std::string> match = typeCurves->resultLines();
        const std::vector<std::string> modelLines = model->resultLines();
        const std::uint32_t before = record.caseChanges;
        row.run();
        const bool kept = std::string(row.trigger) == "nothing";
        EXPECT_EQ(record.caseChanges == before, kept);

        comeBackTo(semilog);
        EXPECT_EQ(child<QLabel>(semilog, "Label3")->text(), QString::fromStdString(record.title));
        comeBackTo(typeCurves);
        EXPECT_EQ(child<QLabel>(typeCurves, "Label5")->text(),
                  QString::fromStdString(record.title));
        comeBackTo(model);
        EXPECT_EQ(child<QLabel>(model, "Label3")->text(), QString::fromStdString(record.title));
        if (kept) {
            EXPECT_EQ(model->resultLines(), modelLines);
            EXPECT_TRUE(model->model().has_value());
            EXPECT_EQ(semilog->resultLines(), lines);
            EXPECT_EQ(typeCurves->resultLines(), match);
            EXPECT_NE(typeCurves->plot().transform().shiftX, 0);
            continue;
        }
        EXPECT_TRUE(semilog->resultLines().empty());
        EXPECT_EQ(semilog->semiLineStart(), PlotPoint{});
        EXPECT_EQ(semilog->fractureLines().linSlope, 0);
        EXPECT_TRUE(typeCurves->resultLines().empty());
        EXPECT_EQ(typeCurves->plot().transform().shiftX, 0);
        EXPECT_EQ(typeCurves->plot().transform().shiftY, 0);
        EXPECT_EQ(typeCurves->plot().selCurve(), 0);
        EXPECT_EQ(typeCurves->plot().matchState(), 0);
        // The plots and the result areas are those of a screen opened on this case.
        for (const char* plot : {"Stor", "semi", "Picture1"}) {
            EXPECT_TRUE(surface(semilog, plot)->image() == freshImage<zn1>(semilog, plot))
                << "zn1 " << plot;
        }
        for (const char* plot : {"tcrv", "Picture1"}) {
            EXPECT_TRUE(surface(typeCurves, plot)->image() == freshImage<zn2>(typeCurves, plot))
                << "zn2 " << plot;
        }
        EXPECT_FALSE(model->model().has_value());
        EXPECT_FALSE(model->lastFit().has_value());
        for (const char* plot : {"logLog", "semilog", "history", "results"}) {
            EXPECT_TRUE(surface(model, plot)->image() == freshImage<ModelAnalysis>(model, plot))
                << "ModelAnalysis " << plot;
        }
        if (std::string(row.trigger) == "Open") {
            saveScreenshot(semilog, "zn1_after_another_case_opened");
            saveScreenshot(typeCurves, "zn2_after_another_case_opened");
        }
    }
}

// The skin split and the PVT estimates of the last case are not shown as the next one's.
TEST_F(OtherCaseResultsTest, SkinSplitAndPvtEstimatesOfTheOldCaseGo) {
    open("oil_buildup.case");
    record.skinFactor = 3;  // as the semilog analysis leaves it
    clickListEntry(input, "List2", "Skin Factor Evaluation");
    auto* split = screens.find<skin>();
    ASSERT_NE(split, nullptr);
    click(split, "Command1");
    ASSERT_FALSE(split->resultLines().empty());
    click(input, "Command1");
    auto* pvt = screens.find<mox>();
    ASSERT_NE(pvt, nullptr);
    typeText(pvt, "apix", "35");
    typeText(pvt, "ggx", "0.75");
    typeText(pvt, "tx", "200");
    pvt->CalculatePvt();
    ASSERT_GT(pvt->results().Bo, 0);
    ASSERT_FALSE(child<QLabel>(pvt, "box")->text().isEmpty());

    discardChanges();
    fileCommand(input, "mnuOpen", exampleFile("gas_drawdown_pseudopressure.case"));
    comeBackTo(split);
    EXPECT_TRUE(split->resultLines().empty());
    EXPECT_TRUE(child<QLineEdit>(split, "skinin")->text().isEmpty()) << "the old case's skin";
    comeBackTo(pvt);
    EXPECT_EQ(pvt->results().Bo, 0);
    EXPECT_TRUE(child<QLabel>(pvt, "box")->text().isEmpty());
    split->hide();
    pvt->hide();
}

}  // namespace
