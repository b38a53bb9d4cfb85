// The deconvolution screen driven as a user does: opened from the input screen's list, run off
// the window's thread, cancelled, forgotten when the case changes, and what it says when the
// test has one rate period.

#include <gtest/gtest.h>

#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <string>
#include <utility>

#include "case/case_file.h"
#include "case/case_open.h"
#include "case/case_record.h"
#include "case/numbers.h"
#include "case/screens/inp.h"
#include "deconv/screens/Deconvolution.h"
#include "support/ui_fixture.h"
#include "ui/plot_surface.h"

using namespace uitest;

namespace {

// Red or blue pixels: the drawn points and lines.
int colouredPixels(const PlotSurface* surface) {
    const QImage& image = surface->image();
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += (c.red() > 200 && c.green() < 80) || (c.blue() > 200 && c.green() < 80) ? 1 : 0;
        }
    }
    return n;
}

class DeconvolutionTest : public ScreenTest {
  protected:
    void openExample() {
        const auto file = readCaseFile(exampleFile("multirate_flowing_test.case").toStdString());
        ASSERT_TRUE(file.ok()) << file.error();
        openCaseContents(record, file.value());
        ++record.caseChanges;
    }

    Deconvolution* openFromInput() {
        auto* input = screens.open<inp>();
        clickListEntry(input, "List1", "Deconvolution");
        auto* screen = screens.find<Deconvolution>();
        EXPECT_NE(screen, nullptr);
        return screen;
    }

    void runToEnd(Deconvolution* screen) {
        click(screen, "runButton");
        ASSERT_TRUE(waitUntil([&] { return !screen->running(); }, 20000));
        // The result arrives by the event loop.
        ASSERT_TRUE(
            waitUntil([&] { return child<QPushButton>(screen, "runButton")->isEnabled(); }, 5000));
    }
};

TEST_F(DeconvolutionTest, RunsOffTheWindowsThreadAndDrawsTheResponseOverTheLastBuildup) {
    openExample();
    Deconvolution* screen = openFromInput();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->windowTitle(), "Deconvolution");
    auto* periods = child<QComboBox>(screen, "periodCombo");
    ASSERT_EQ(periods->count(), 5);
    EXPECT_EQ(periods->currentText(), "Period 5");
    EXPECT_FALSE(screen->result());

    runToEnd(screen);
    ASSERT_TRUE(screen->result());
    EXPECT_TRUE(screen->result()->converged);
    EXPECT_NE(child<QLabel>(screen, "progressLine")->text().indexOf("converged"), -1);
    const QString results = child<QLabel>(screen, "resultLabel")->text();
    EXPECT_NE(results.indexOf("RMS misfit"), -1) << results.toStdString();
    EXPECT_NE(results.indexOf("Scaled to 400.000 STB/day"), -1) << results.toStdString();
    EXPECT_GT(colouredPixels(child<PlotSurface>(screen, "loglogPlot")), 200);
    EXPECT_GT(colouredPixels(child<PlotSurface>(screen, "historyPlot")), 200);
    saveScreenshot(screen, "deconvolution_multirate");

    // Another case drops it.
    ++record.caseChanges;
    screen->activate();
    EXPECT_FALSE(screen->result());
    EXPECT_EQ(child<QLabel>(screen, "resultLabel")->text(), "");
}

TEST_F(DeconvolutionTest, CancelStopsTheSearchAndTheScreenTakesNewRuns) {
    openExample();
    Deconvolution* screen = openFromInput();
    ASSERT_NE(screen, nullptr);
    click(screen, "runButton");
    click(screen, "cancelButton");
    ASSERT_TRUE(
        waitUntil([&] { return child<QPushButton>(screen, "runButton")->isEnabled(); }, 20000));
    ASSERT_TRUE(screen->result());
    EXPECT_FALSE(child<QPushButton>(screen, "cancelButton")->isEnabled());
    setText(screen, "periodsBox", "2");
    setText(screen, "weightBox", "0.05");
    runToEnd(screen);
    ASSERT_TRUE(screen->result());
    EXPECT_EQ(screen->result()->points, 40);
    EXPECT_EQ(screen->result()->weight, 0.05);
}

TEST_F(DeconvolutionTest, TheLCurveSuggestsAWeightAndTheCheckComparesTwoBuildups) {
    openExample();
    Deconvolution* screen = openFromInput();
    ASSERT_NE(screen, nullptr);
    // Before a run the buildup's own data are drawn.
    EXPECT_GT(colouredPixels(child<PlotSurface>(screen, "loglogPlot")), 50);
    EXPECT_EQ(child<QComboBox>(screen, "compareCombo")->currentText(), "Period 2");

    click(screen, "lcurveButton");
    ASSERT_TRUE(
        waitUntil([&] { return child<QPushButton>(screen, "runButton")->isEnabled(); }, 20000));
    EXPECT_EQ(child<QLabel>(screen, "progressLine")->text(), "L-curve over 5 weights");
    const QString table = child<QLabel>(screen, "resultLabel")->text();
    EXPECT_NE(table.indexOf("Weight at the corner"), -1) << table.toStdString();
    EXPECT_GT(numericValue(child<QLineEdit>(screen, "weightBox")->text().toStdString()), 0);

    click(screen, "checkButton");
    ASSERT_TRUE(
        waitUntil([&] { return child<QPushButton>(screen, "runButton")->isEnabled(); }, 20000));
    EXPECT_EQ(child<QLabel>(screen, "progressLine")->text(), "Periods 2 and 5 agree");
}

TEST_F(DeconvolutionTest, WhatCannotBeDeconvolvedIsSaidOnTheProgressLine) {
    openExample();
    record.nRate = 1;
    record.tRate[1] = 180;
    Deconvolution* screen = openFromInput();
    ASSERT_NE(screen, nullptr);
    runToEnd(screen);
    EXPECT_FALSE(screen->result());
    EXPECT_EQ(child<QLabel>(screen, "progressLine")->text(),
              "Deconvolution needs a test of several rate periods.");
    setText(screen, "periodsBox", "two");
    click(screen, "runButton");
    EXPECT_EQ(child<QLabel>(screen, "progressLine")->text(),
              "The periods are numbers from 1, as 2,5.");
}

TEST_F(DeconvolutionTest, TheResponseIsScaledToTheRateTypedOrRefusesOneNotAboveZero) {
    openExample();
    Deconvolution* screen = openFromInput();
    ASSERT_NE(screen, nullptr);
    for (const char* bad : {"0", "-400", "fast"}) {
        setText(screen, "rateBox", bad);
        click(screen, "runButton");
        EXPECT_EQ(child<QLabel>(screen, "progressLine")->text(), "The rate is a number above 0.")
            << bad;
        EXPECT_FALSE(screen->running());
    }
    setText(screen, "rateBox", "800");
    runToEnd(screen);
    ASSERT_TRUE(screen->result());
    EXPECT_EQ(screen->result()->referenceRate, 800);
    const QString results = child<QLabel>(screen, "resultLabel")->text();
    EXPECT_NE(results.indexOf("Scaled to 800.000 STB/day"), -1) << results.toStdString();
}

// Black pixels inside the frame's area: the model's lines (the frame, ticks and texts are the same
// before and after).
int blackPixels(const PlotSurface* surface) {
    const QImage& image = surface->image();
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.red() < 60 && c.green() < 60 && c.blue() < 60 ? 1 : 0;
        }
    }
    return n;
}

TEST_F(DeconvolutionTest, AModelIsDrawnOverTheResponseAndImprovedToIt) {
    openExample();
    Deconvolution* screen = openFromInput();
    ASSERT_NE(screen, nullptr);
    // Nothing to draw a model on before a response.
    click(screen, "generateButton");
    EXPECT_FALSE(screen->model());
    EXPECT_EQ(child<QLabel>(screen, "modelLabel")->text(),
              "Deconvolve first: there is no response to match a model to.");

    runToEnd(screen);
    selectEntry(screen, "boundaryKind", "Closed Rectangle");
    auto* table = child<QTableWidget>(screen, "parameters");
    ASSERT_EQ(table->item(0, 0)->text(), "k");
    auto* plot = child<PlotSurface>(screen, "loglogPlot");
    const int before = blackPixels(plot);
    click(screen, "generateButton");
    ASSERT_TRUE(screen->model());
    EXPECT_EQ(screen->model()->kind.boundary, BoundaryKind::ClosedRectangle);
    EXPECT_GT(blackPixels(plot), before + 100);
    EXPECT_EQ(child<QLabel>(screen, "modelLabel")->text(), "Model drawn with the table's values.");

    // The sides held (their Free ticks cleared): they stay as the table has them.
    ASSERT_EQ(table->item(3, 0)->text(), "xe");
    const double xe = screen->parameterValues().xe;
    table->item(3, 3)->setCheckState(Qt::Unchecked);
    table->item(4, 3)->setCheckState(Qt::Unchecked);
    click(screen, "improveButton");
    EXPECT_TRUE(screen->running());
    EXPECT_TRUE(child<QPushButton>(screen, "cancelButton")->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return screen->lastFit().has_value(); }, 60000));
    const FitResult& f = *screen->lastFit();
    EXPECT_TRUE(f.converged) << fitStopName(f.stop);
    EXPECT_EQ(f.model.p.xe, xe);
    EXPECT_NEAR(f.model.p.k / 50, 1, 0.02);
    const QString text = child<QLabel>(screen, "modelLabel")->text();
    EXPECT_NE(text.indexOf("log cycles"), -1) << text.toStdString();
    EXPECT_NE(text.indexOf("converged"), -1) << text.toStdString();
    EXPECT_NE(text.indexOf("k ="), -1) << text.toStdString();
    EXPECT_EQ(text.indexOf("nan"), -1);
    EXPECT_EQ(text.indexOf("inf"), -1);

    // Improve again from a start off, cancelled: the fit stops and says so.
    table->item(0, 1)->setText("200");
    click(screen, "improveButton");
    click(screen, "cancelButton");
    ASSERT_TRUE(
        waitUntil([&] { return child<QPushButton>(screen, "improveButton")->isEnabled(); }, 20000));
    ASSERT_TRUE(screen->lastFit());
    EXPECT_EQ(screen->lastFit()->stop, FitStop::Cancelled);
    EXPECT_NE(child<QLabel>(screen, "modelLabel")->text().indexOf("cancelled"), -1);

    // Another case: the model and its fit go with the response.
    ++record.caseChanges;
    screen->activate();
    EXPECT_FALSE(screen->model());
    EXPECT_FALSE(screen->lastFit());
    EXPECT_EQ(child<QLabel>(screen, "modelLabel")->text(), "");
}

// The closed rectangle improved with every parameter the table frees, for people to look at.
TEST_F(DeconvolutionTest, ScreenshotOfAModelImprovedToTheResponse) {
    openExample();
    Deconvolution* screen = openFromInput();
    ASSERT_NE(screen, nullptr);
    runToEnd(screen);
    child<QTabWidget>(screen, "controlTabs")->setCurrentIndex(1);
    selectEntry(screen, "boundaryKind", "Closed Rectangle");
    click(screen, "improveButton");
    ASSERT_TRUE(waitUntil([&] { return screen->lastFit().has_value(); }, 60000));
    saveScreenshot(screen, "deconvolution_model_improved");
}

}  // namespace

// A gas in pseudopressure is deconvolved in m(p): the weight is asked and refused in its unit.
TEST_F(DeconvolutionTest, AGasInPseudopressureAsksTheWeightInMpUnits) {
    for (const auto& [fluid, unit] :
         {std::pair{FluidCode::Oil, QStringLiteral("psi")},
          std::pair{FluidCode::GasPseudopressure, QStringLiteral("1E6 psi2/cp")}}) {
        openExample();
        record.fluidCode = fluid;
        Deconvolution* screen = openFromInput();
        ASSERT_NE(screen, nullptr);
        screen->activate();
        bool labelled = false;
        for (const QLabel* l : screen->findChildren<QLabel*>()) {
            labelled = labelled || l->text() == QStringLiteral("Weight, ") + unit;
        }
        EXPECT_TRUE(labelled) << unit.toStdString();
        child<QLineEdit>(screen, "weightBox")->setText("-1");
        click(screen, "runButton");
        EXPECT_EQ(child<QLabel>(screen, "progressLine")->text(),
                  QStringLiteral("The weight is a number of %1 above 0.").arg(unit));
        child<QLineEdit>(screen, "weightBox")->clear();
    }
}
