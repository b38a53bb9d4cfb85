// The analysis screen's results: the linear-flow and bilinear-flow plots picked from windows on
// the storage plot, and the semilog analysis written into Picture1.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <cmath>
#include <string>

#include "case/screens/inp.h"
#include "semilog/screens/zn1.h"
#include "support/ui_fixture.h"
#include "ui/plot_surface.h"
#include "zn1_fixture.h"

using namespace uitest;

namespace {

class Zn1ResultsTest : public Zn1ScreenTest {
  protected:
    // A press on the storage plot at equivalent time te (the pressure change does not matter to
    // the window picks).
    static void pressStorage(zn1* w, double te) {
        const LogLogScale& s = w->storagePlot().scale();
        emit surface(w, "Stor")->mouseDown(s.scale * (std::log10(te) - s.xMin), 30);
    }
    // The straight line through the semilog points nearest two times.
    void pickSemilogLine(zn1* w, double t1, double t2) {
        selectEntry(w, "semipk", "Straight Line");
        for (const double t : {t1, t2}) {
            const int i = nearest(t);
            pressSemilog(w, record.xSemi[i], record.ySemi[i]);
        }
    }
    // The window, through the guide and the list as the engineer goes, then a line through the
    // plotted points nearest two times.
    void pickFlowLine(zn1* w, bool linear, double windowStart, double windowEnd, double t1,
                      double t2) {
        const char* list = linear ? "sqrpk" : "qtrpk";
        selectEntry(w, "storpk", linear ? "Half Slope" : "Quarter Slope");
        pressStorage(w, windowStart);
        EXPECT_TRUE(shown(w, list));
        clickListEntry(w, list, linear ? "Select Half Slope" : "Select Quarter Slope");
        EXPECT_TRUE(shown(w, "Label2"));
        pressStorage(w, windowStart);
        pressStorage(w, windowEnd);
        const FlowPlot& plot = linear ? w->linearFlowPlot() : w->bilinearFlowPlot();
        PlotSurface* s = surface(w, linear ? "sqrslp" : "qtrslp");
        EXPECT_TRUE(shown(w, linear ? "sqrslp" : "qtrslp"));
        ASSERT_TRUE(plot.usable());
        for (const double t : {t1, t2}) {
            const double root = linear ? std::sqrt(t) : std::pow(t, 0.25);
            std::size_t k = 0;
            for (std::size_t j = 0; j < plot.xs().size(); ++j) {
                if (std::abs(plot.xs()[j] - root) < std::abs(plot.xs()[k] - root)) {
                    k = j;
                }
            }
            const double x = (plot.xs()[k] - plot.xMin()) * plot.xScale();
            const double y = (plot.ys()[k] - plot.yMin()) * plot.yScale();
            emit s->mouseMoved(x, y);
            emit s->mouseDown(x, y);
        }
        EXPECT_FALSE(shown(w, list));
        EXPECT_FALSE(shown(w, "Label2"));
    }
};

int countNear(const QImage& image, QColor near) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += std::abs(c.red() - near.red()) + std::abs(c.green() - near.green()) +
                     std::abs(c.blue() - near.blue()) <
                 40;
        }
    }
    return n;
}

bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// The oil buildup example (k 50 md, skin 3, 640 acres): the line on the radial-flow part writes the
// results, stores permeability and skin, marks the line's expected start and end, and offers
// type-curve matching; a resize and the printout keep all of it.
TEST_F(Zn1ResultsTest, OilBuildupResults) {
    zn1* w = openExample("oil_buildup.case");
    w->show();
    QApplication::processEvents();
    EXPECT_FALSE(shown(w, "Command1"));
    pickSemilogLine(w, 30, 72);
    const std::vector<std::string> lines = w->resultLines();
    ASSERT_GE(lines.size(), 8u);
    EXPECT_TRUE(startsWith(lines[0], "Permeability =")) << lines[0];
    EXPECT_TRUE(startsWith(lines[1], "Skin Factor =")) << lines[1];
    EXPECT_TRUE(startsWith(lines[2], "MBH Avg. Pressure =")) << lines[2];
    // The last of the results proper, then the line's own numbers.
    const auto last = lines.end() - 4;
    EXPECT_TRUE(startsWith(last[-1], "Flow Efficiency =")) << last[-1];
    EXPECT_TRUE(startsWith(last[0], "Semilog Slope =")) << last[0];
    EXPECT_TRUE(startsWith(last[1], "p* =")) << last[1];
    EXPECT_TRUE(startsWith(last[2], "p1hr =")) << last[2];
    EXPECT_TRUE(startsWith(last[3], "Skin Pressure Drop =")) << last[3];
    EXPECT_NEAR(record.perm, 50, 1.5);
    EXPECT_NEAR(record.skinFactor, 3, 0.3);
    EXPECT_DOUBLE_EQ(record.xe, 2640);  // half a side of 640 acres, one mile
    EXPECT_TRUE(shown(w, "Command1"));

    const QColor red(255, 0, 0);
    const int marks = countNear(surface(w, "semi")->image(), red);
    EXPECT_GT(marks, 0);
    const int ink = countNear(surface(w, "Picture1")->image(), Qt::black);
    w->resize(w->width() + 160, w->height() + 80);
    QApplication::processEvents();
    EXPECT_GT(countNear(surface(w, "semi")->image(), red), 0) << "the marks survive a resize";
    EXPECT_GE(countNear(surface(w, "Picture1")->image(), Qt::black), ink * 3 / 4);
    // A second line replaces the marks of the first.
    pickSemilogLine(w, 5, 20);
    const int again = countNear(surface(w, "semi")->image(), red);
    EXPECT_GT(again, 0);
    EXPECT_LT(again, marks * 3 / 2);
    pickSemilogLine(w, 30, 72);
    EXPECT_EQ(w->resultLines(), lines);
    trigger(w, "Print");
    ASSERT_EQ(services.printedPages().size(), 1);
    EXPECT_GT(countNear(services.printedPages()[0], red), 0);
    saveScreenshot(w, "zn1_oil_buildup_results");

    // Back on the screen later: the button waits for the next analysis, the results stay.
    navigate();
    EXPECT_FALSE(shown(w, "Command1"));
    EXPECT_EQ(w->resultLines(), lines);
    w->hide();
}

// The fractured example (uniform-flux fracture of 200 ft, k 10 md): the half-slope and
// quarter-slope windows draw the two flow plots, their lines keep their slopes, and the semilog
// analysis turns them into half-length, capacity and fracture skin and chooses the fracture type
// curves.
TEST_F(Zn1ResultsTest, FracturedWellFlowPlots) {
    zn1* w = openExample("fractured_drawdown.case");
    w->show();
    QApplication::processEvents();
    EXPECT_FALSE(shown(w, "sqrslp"));
    selectEntry(w, "storpk", "Half Slope");
    pressStorage(w, 0.01);
    clickListEntry(w, "sqrpk", "Redraw");  // no line yet: nothing to redraw
    EXPECT_FALSE(shown(w, "sqrslp"));

    pickFlowLine(w, true, 0.001, 0.2, 0.005, 0.15);
    // 4.064 q B / (h xf) sqrt(mu / (phi ct k))
    const double linearSlope = 4.064 * 400 * 1.3 / (40 * 200) * std::sqrt(0.8 / (0.1 * 15e-6 * 10));
    EXPECT_NEAR(w->fractureLines().linSlope, linearSlope, 0.01 * linearSlope);
    EXPECT_NEAR(w->fractureLines().linIntercept, record.pInit, 0.5);

    pickFlowLine(w, false, 0.05, 2, 0.1, 1.5);
    EXPECT_GT(w->fractureLines().bilSlope, 0);
    EXPECT_GT(w->fractureLines().bilDpEnd, 0);

    pickSemilogLine(w, 120, 240);
    const auto& lines = w->resultLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(startsWith(lines[0], "Fracture Half-Length =")) << lines[0];
    EXPECT_NEAR(record.perm, 10, 0.3);
    EXPECT_NEAR(record.xf, 200, 6);
    EXPECT_EQ(record.tcFamily, 3);
    EXPECT_NE(
        std::find_if(lines.begin(), lines.end(),
                     [](const std::string& l) { return startsWith(l, "Fracture Capacity ="); }),
        lines.end());
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& l) { return startsWith(l, "Fracture Skin ="); }),
              lines.end());
    saveScreenshot(w, "zn1_fractured");

    // A new size keeps both flow plots with their lines.
    const QColor magenta(255, 0, 255);
    const int linearInk = countNear(surface(w, "sqrslp")->image(), Qt::black);
    w->resize(w->width() + 120, w->height() + 60);
    QApplication::processEvents();
    EXPECT_GT(countNear(surface(w, "sqrslp")->image(), magenta), 0);
    EXPECT_GT(countNear(surface(w, "qtrslp")->image(), magenta), 0);
    EXPECT_GE(countNear(surface(w, "sqrslp")->image(), Qt::black), linearInk * 3 / 4);

    // Redraw keeps the line's values; Quit hides the list.
    selectEntry(w, "storpk", "Half Slope");
    pressStorage(w, 0.01);
    const double slope = w->fractureLines().linSlope;
    clickListEntry(w, "sqrpk", "Redraw");
    EXPECT_EQ(w->fractureLines().linSlope, slope);
    EXPECT_TRUE(shown(w, "sqrslp"));
    clickListEntry(w, "sqrpk", "Quit");
    EXPECT_FALSE(shown(w, "sqrpk"));

    // A flat line on the linear-flow plot leaves no slope behind and says so.
    emit surface(w, "sqrslp")->mouseDown(10, 30);
    emit surface(w, "sqrslp")->mouseDown(60, 30);
    EXPECT_EQ(w->fractureLines().linSlope, 0);
    EXPECT_TRUE(shown(w, "pickNote"));
    w->hide();
}

// The lines of one well are not used on the next case.
TEST_F(Zn1ResultsTest, FlowLinesStayWithTheirCase) {
    zn1* w = openExample("fractured_drawdown.case");
    pickFlowLine(w, true, 0.001, 0.2, 0.005, 0.15);
    ASSERT_GT(w->fractureLines().linSlope, 0);
    pickSemilogLine(w, 120, 240);
    ASSERT_EQ(record.tcFamily, 3);
    openExample("oil_buildup.case");
    EXPECT_EQ(record.tcFamily, 0) << "the next well starts without the fracture family";
    pickSemilogLine(w, 30, 72);
    for (const std::string& line : w->resultLines()) {
        EXPECT_FALSE(startsWith(line, "Fracture")) << line;
    }
    EXPECT_EQ(w->fractureLines().linSlope, 0);
    EXPECT_NE(record.tcFamily, 3);
}

TEST_F(Zn1ResultsTest, GasPseudopressureResults) {
    zn1* w = openExample("gas_drawdown_pseudopressure.case");
    w->show();
    QApplication::processEvents();
    pickSemilogLine(w, 5, 40);
    ASSERT_FALSE(w->resultLines().empty());
    EXPECT_TRUE(startsWith(w->resultLines()[0], "Permeability =")) << w->resultLines()[0];
    EXPECT_NEAR(record.perm, 5, 0.25);
    EXPECT_NEAR(record.skinFactor, 2, 0.3);
    saveScreenshot(w, "zn1_gas_results");
    w->hide();
}

}  // namespace
