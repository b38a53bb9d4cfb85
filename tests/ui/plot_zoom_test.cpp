// Reading and zooming the screens' plots with the mouse, as the user does: the pointer's reading,
// the zoom gestures, picks in a zoomed plot, the grid setting and the notes of a saved image.

#include <gtest/gtest.h>

#include <unistd.h>
#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QSettings>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "case/screens/datct.h"
#include "case/screens/inp.h"
#include "plot/axes.h"
#include "review/screens/inpsho.h"
#include "semilog/screens/zn1.h"
#include "support/ui_fixture.h"
#include "typecurve/screens/zn2.h"
#include "ui/plot_surface.h"

using namespace uitest;

namespace {

// One run of the screens on its own record, so the same picks can be made zoomed and not.
struct ScreensRun {
    CaseRecord record;
    ScriptedServices services;
    Screens screens{record, services};
    bool zoomed = false;

    // An example opened on the input screen, then an entry of its analysis list.
    QWidget* open(const char* example, const char* entry, const char* screen) {
        QWidget* input = screens.open("inp");
        services.queueFileName(exampleFile(example));
        trigger(input, "mnuOpen");
        EXPECT_GT(record.nTest, 0) << example;
        return go(entry, screen);
    }
    // An entry of the input screen's analysis list, on the case as it stands.
    QWidget* go(const char* entry, const char* screen) {
        clickListEntry(screens.open("inp"), "List1", entry);
        QWidget* w = screens.find(screen);
        EXPECT_NE(w, nullptr) << screen;
        if (w != nullptr) {
            w->show();
            QApplication::processEvents();
        }
        return w;
    }

    // Presses the left button at the points (plot units of the whole frame) where the surface
    // shows them, after zooming on the part of the frame around them in a zoomed run.
    void press(PlotSurface* s, const std::vector<PlotPoint>& points) const {
        if (zoomed) {
            double x0 = kFrameWidth, y0 = kFrameHeight, x1 = 0, y1 = 0;
            for (const PlotPoint& p : points) {
                x0 = std::min(x0, p.x);
                y0 = std::min(y0, p.y);
                x1 = std::max(x1, p.x);
                y1 = std::max(y1, p.y);
            }
            s->setZoom(FrameWindow{std::max(x0 - 6, 0.0), std::max(y0 - 6, 0.0),
                                   std::min(x1 + 6, kFrameWidth), std::min(y1 + 6, kFrameHeight)});
            ASSERT_TRUE(s->zoom().has_value());
        }
        for (const PlotPoint& p : points) {
            const QPointF at = s->pixelOf(p.x, p.y);
            QMouseEvent move(QEvent::MouseMove, at, s->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QApplication::sendEvent(s, &move);
            QMouseEvent down(QEvent::MouseButtonPress, at, s->mapToGlobal(at), Qt::LeftButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(s, &down);
            QMouseEvent up(QEvent::MouseButtonRelease, at, s->mapToGlobal(at), Qt::LeftButton,
                           Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(s, &up);
        }
    }
};

// What a pick left behind: result lines (compared as written), numbers (to rounding) and the
// drawing of a plot the marks were projected on.
struct Outcome {
    std::vector<std::string> lines;
    std::vector<double> numbers;
    QImage picture;
};

int nearestPoint(const CaseRecord& r, double t) {
    int best = 1;
    for (int i = 1; i <= r.nTest; ++i) {
        if (std::abs(std::log(r.tTest[i] / t)) < std::abs(std::log(r.tTest[best] / t))) {
            best = i;
        }
    }
    return best;
}

PlotPoint semilogPoint(zn1* w, const CaseRecord& r, double t) {
    const int i = nearestPoint(r, t);
    const SemilogScale& s = w->semilogPlot().scale();
    return {s.xOf(r.xSemi[i]), s.yOf(r.ySemi[i])};
}

PlotPoint storagePoint(zn1* w, double te, double dp) {
    const LogLogScale& s = w->storagePlot().scale();
    return {s.scale * (std::log10(te) - s.xMin), s.scale * (std::log10(dp) - s.yMin)};
}

PlotPoint flowPoint(const FlowPlot& plot, double root) {
    std::size_t k = 0;
    for (std::size_t j = 0; j < plot.xs().size(); ++j) {
        if (std::abs(plot.xs()[j] - root) < std::abs(plot.xs()[k] - root)) {
            k = j;
        }
    }
    return {(plot.xs()[k] - plot.xMin()) * plot.xScale(),
            (plot.ys()[k] - plot.yMin()) * plot.yScale()};
}

PlotSurface* plotOf(QWidget* w, const char* name) {
    return child<PlotSurface>(w, name);
}

struct PickRow {
    const char* what;
    std::function<Outcome(ScreensRun&)> pick;
};

const PickRow kPicks[] = {
    {"semilog line ends",
     [](ScreensRun& run) {
         auto* w = qobject_cast<zn1*>(run.open("oil_buildup.case", "Semilog Analysis", "zn1"));
         selectEntry(w, "semipk", "Straight Line");
         run.press(plotOf(w, "semi"),
                   {semilogPoint(w, run.record, 30), semilogPoint(w, run.record, 72)});
         return Outcome{w->resultLines(), {run.record.perm, run.record.skinFactor}, {}};
     }},
    {"storage markers projected on the semilog plot",
     [](ScreensRun& run) {
         auto* w = qobject_cast<zn1*>(run.open("oil_buildup.case", "Semilog Analysis", "zn1"));
         selectEntry(w, "storpk", "End of Storage");
         run.press(plotOf(w, "Stor"), {storagePoint(w, 0.08, 180)});
         selectEntry(w, "storpk", "Start of Transient");
         run.press(plotOf(w, "Stor"), {storagePoint(w, 2, 500)});
         return Outcome{{}, {}, plotOf(w, "semi")->image()};
     }},
    {"storage pick of the type-curve match",
     [](ScreensRun& run) {
         auto* w = qobject_cast<zn1*>(run.open("oil_buildup.case", "Semilog Analysis", "zn1"));
         run.record.skinFactor = 3;
         run.record.perm = 50;
         click(w, "Command1");
         run.press(plotOf(w, "Stor"), {storagePoint(w, run.record.tEq[3], run.record.dp[3])});
         EXPECT_GT(run.record.Cs, 0);
         return Outcome{w->resultLines(), {run.record.Cs}, {}};
     }},
    {"half-slope window and linear-flow line",
     [](ScreensRun& run) {
         auto* w =
             qobject_cast<zn1*>(run.open("fractured_drawdown.case", "Semilog Analysis", "zn1"));
         selectEntry(w, "storpk", "Half Slope");
         run.press(plotOf(w, "Stor"), {storagePoint(w, 0.001, 30)});
         clickListEntry(w, "sqrpk", "Select Half Slope");
         run.press(plotOf(w, "Stor"), {storagePoint(w, 0.001, 30), storagePoint(w, 0.2, 30)});
         const FlowPlot& plot = w->linearFlowPlot();
         EXPECT_TRUE(plot.usable());
         run.press(plotOf(w, "sqrslp"),
                   {flowPoint(plot, std::sqrt(0.005)), flowPoint(plot, std::sqrt(0.15))});
         return Outcome{w->resultLines(),
                        {w->storagePicks().tLinStart, w->storagePicks().tLinEnd,
                         w->fractureLines().linSlope, w->fractureLines().linIntercept},
                        {}};
     }},
    {"quarter-slope window and bilinear-flow line",
     [](ScreensRun& run) {
         auto* w =
             qobject_cast<zn1*>(run.open("fractured_drawdown.case", "Semilog Analysis", "zn1"));
         selectEntry(w, "storpk", "Quarter Slope");
         run.press(plotOf(w, "Stor"), {storagePoint(w, 0.05, 30)});
         clickListEntry(w, "qtrpk", "Select Quarter Slope");
         run.press(plotOf(w, "Stor"), {storagePoint(w, 0.05, 30), storagePoint(w, 2, 30)});
         const FlowPlot& plot = w->bilinearFlowPlot();
         EXPECT_TRUE(plot.usable());
         run.press(plotOf(w, "qtrslp"),
                   {flowPoint(plot, std::pow(0.1, 0.25)), flowPoint(plot, std::pow(1.5, 0.25))});
         return Outcome{w->resultLines(),
                        {w->storagePicks().tBilStart, w->storagePicks().tBilEnd,
                         w->fractureLines().bilSlope, w->fractureLines().bilDpEnd},
                        {}};
     }},
    {"type-curve shift and match point",
     [](ScreensRun& run) {
         QWidget* input = run.screens.open("inp");
         run.services.queueFileName(exampleFile("oil_buildup.case"));
         trigger(input, "mnuOpen");
         run.record.Cs = 0.002;
         run.record.skinFactor = 3;
         run.record.perm = 50;
         run.record.tcPick = 1;
         auto* w = qobject_cast<zn2*>(run.go("Type Curve Analysis", "zn2"));
         clickListEntry(w, "List1", "Shift Data");
         run.press(plotOf(w, "tcrv"), {{50, 30}, {52, 31}});
         clickListEntry(w, "List1", "Select Match Point");
         run.press(plotOf(w, "tcrv"), {{60, 40}});
         EXPECT_EQ(w->resultLines().size(), 5u);
         return Outcome{
             w->resultLines(), {w->plot().transform().shiftX, w->plot().transform().shiftY}, {}};
     }},
    {"Cartesian transient, start of PSS and PSS line",
     [](ScreensRun& run) {
         auto* w = qobject_cast<inpsho*>(
             run.open("fractured_drawdown.case", "Show/Edit Test Data", "inpsho"));
         const CaseRecord& r = run.record;
         auto at = [&](int i) {
             return PlotPoint{w->plot().xScale() * r.tTest[i],
                              w->plot().yScale() * (r.pTest[i] - r.pMin)};
         };
         const int n = r.nTest;
         selectEntry(w, "carto", "End of Transient");
         run.press(plotOf(w, "cart"), {at(n / 2)});
         selectEntry(w, "carto", "Start PSS");
         run.press(plotOf(w, "cart"), {at(n * 2 / 3)});
         selectEntry(w, "carto", "PSS Straight Line");
         run.press(plotOf(w, "cart"), {at(n * 2 / 3), at(n - 1)});
         return Outcome{{w->resultLine()}, {r.tEndTrans, r.pPss, r.reCart}, {}};
     }},
};

// A pick is taken in the units of the whole plot: zoomed on the part around it, the same presses
// give the same results, to the last digit written.
TEST(PlotZoom, PicksInAZoomedPlotEqualTheUnzoomedPicks) {
    for (const PickRow& row : kPicks) {
        SCOPED_TRACE(row.what);
        ScreensRun plain;
        const Outcome unzoomed = row.pick(plain);
        ScreensRun zoomed;
        zoomed.zoomed = true;
        const Outcome inZoom = row.pick(zoomed);
        EXPECT_EQ(inZoom.lines, unzoomed.lines);
        ASSERT_EQ(inZoom.numbers.size(), unzoomed.numbers.size());
        for (std::size_t i = 0; i < unzoomed.numbers.size(); ++i) {
            EXPECT_NEAR(inZoom.numbers[i], unzoomed.numbers[i],
                        1e-9 * std::max(1.0, std::abs(unzoomed.numbers[i])))
                << i;
        }
        EXPECT_TRUE(inZoom.picture == unzoomed.picture);
        if (!unzoomed.lines.empty()) {
            EXPECT_FALSE(unzoomed.lines.front().empty()) << "the pick gave no result";
        }
    }
}

// The reading at the pixel of a known point of each screen's plot, whole and zoomed.
TEST(PlotZoom, ReadoutGivesThePlotsUnitsAtThePointer) {
    struct Row {
        const char* example;
        const char* entry;
        const char* screen;
        const char* surface;
        // The point's plot units on the drawn plot, and what the reading says there.
        std::function<PlotPoint(QWidget*, const CaseRecord&)> point;
        const char* reading;
    } rows[] = {
        {"oil_buildup.case", "Semilog Analysis", "zn1", "Stor",
         [](QWidget* w, const CaseRecord&) { return storagePoint(qobject_cast<zn1*>(w), 1, 100); },
         "te = 1 h   dp, dp' = 100 psi"},
        {"oil_buildup.case", "Semilog Analysis", "zn1", "semi",
         [](QWidget* w, const CaseRecord&) {
             const SemilogScale& s = qobject_cast<zn1*>(w)->semilogPlot().scale();
             return PlotPoint{s.xOf(2), s.yOf(3400)};  // Horner ratio 100
         },
         "(t+dt)/dt = 100   p = 3400 psia"},
        {"fractured_drawdown.case", "Show/Edit Test Data", "inpsho", "cart",
         [](QWidget* w, const CaseRecord& r) {
             const CartesianPlot& p = qobject_cast<inpsho*>(w)->plot();
             (void)r;
             return PlotPoint{p.xScale() * 2.5, p.yScale() * 12.5};
         },
         nullptr},
        {"oil_buildup.case", "Type Curve Analysis", "zn2", "tcrv",
         [](QWidget* w, const CaseRecord&) {
             const PlotTransform& t = qobject_cast<zn2*>(w)->plot().transform();
             return PlotPoint{t.curveX(2), t.curveY(-0.5)};
         },
         "tD/CD = 100   pD, pD' = 0.3162"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.surface);
        ScreensRun run;
        QWidget* w = run.open(row.example, row.entry, row.screen);
        PlotSurface* s = plotOf(w, row.surface);
        const PlotPoint p = row.point(w, run.record);
        std::string expected = row.reading != nullptr ? row.reading : "";
        if (expected.empty()) {  // the Cartesian point: 2.5 h at 12.5 psi above the lowest
            expected = "t = 2.5 h   p = " + readingText(run.record.pMin + 12.5) + " psia";
        }
        EXPECT_EQ(s->readoutAt(s->pixelOf(p.x, p.y)).toStdString(), expected);
        s->setZoom(FrameWindow{p.x - 5, p.y - 5, p.x + 5, p.y + 5});
        ASSERT_TRUE(s->zoom().has_value());
        EXPECT_EQ(s->readoutAt(s->pixelOf(p.x, p.y)).toStdString(), expected) << "zoomed";
        // The line under the plot follows the pointer and goes when it leaves.
        const QPointF at = s->pixelOf(p.x, p.y);
        QMouseEvent move(QEvent::MouseMove, at, s->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(s, &move);
        EXPECT_EQ(s->readout().toStdString(), expected);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(s, &leave);
        EXPECT_TRUE(s->readout().isEmpty());
        // Outside the frame there is nothing to read.
        EXPECT_TRUE(s->readoutAt(s->toPixel(-10, -5)).isEmpty());
    }
}

// A plot of two panels, each in a scale of its own (a time axis under a pressure panel that takes
// the upper part of the surface), reads each axis in its own scale and does not zoom.
TEST(PlotZoom, TwoPanelPlotReadsInItsPanelsAndDoesNotZoom) {
    PlotSurface s;
    s.resize(260, 160);
    s.clear();
    // Whole surface: 130 x 80 units from (-20, 70). The panel: y 0..60 over surface y 30..70.
    s.setScale(-20, 70, 130, -80);
    drawStepTicks(s, Axis::X, 0, 50, 2);  // 0..50 h over x 0..100
    s.setScale(-20, 60, 130, -120);
    drawStepTicks(s, Axis::Y, 3000, 600, 0.1);  // 3000..3600 psia over panel y 0..60
    s.setScale(-20, 70, 130, -80);
    s.nameAxis(Axis::X, "t", "h");
    s.nameAxis(Axis::Y, "p", "psia");
    EXPECT_FALSE(s.zoomable());
    // 10 h: surface x 20, pixel 80. 3300 psia: panel y 30, surface y 50, pixel 40.
    EXPECT_EQ(s.readoutAt(QPointF(80, 40)).toStdString(), "t = 10 h   p = 3300 psia");
    s.zoomAbout(QPointF(80, 40), 0.5);
    EXPECT_FALSE(s.zoom().has_value());
}

// The wheel keeps the point under the pointer where it is; a band dragged with the middle button
// or with Ctrl and the left one shows its part of the frame and picks nothing; Reset Zoom shows
// the whole plot.
TEST(PlotZoom, WheelAndBandZoomAndResetZoom) {
    ScreensRun run;
    auto* w = qobject_cast<zn1*>(run.open("oil_buildup.case", "Semilog Analysis", "zn1"));
    PlotSurface* stor = plotOf(w, "Stor");
    ASSERT_TRUE(stor->zoomable());
    EXPECT_FALSE(plotOf(w, "Picture1")->zoomable()) << "the results are no plot";
    const PlotPoint p = storagePoint(w, 0.5, 200);
    const QPointF at = stor->pixelOf(p.x, p.y);
    const QString reading = stor->readoutAt(at);
    QWheelEvent wheel(at, stor->mapToGlobal(at), QPoint(), QPoint(0, 240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(stor, &wheel);
    ASSERT_TRUE(stor->zoom().has_value());
    EXPECT_NEAR(stor->zoom()->x1 - stor->zoom()->x0, kFrameWidth * 0.64, 1e-9);
    EXPECT_NEAR(stor->pixelOf(p.x, p.y).x(), at.x(), 1e-6);
    EXPECT_NEAR(stor->pixelOf(p.x, p.y).y(), at.y(), 1e-6);
    EXPECT_EQ(stor->readoutAt(at), reading);
    QWheelEvent back(at, stor->mapToGlobal(at), QPoint(), QPoint(0, -480), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(stor, &back);
    EXPECT_FALSE(stor->zoom().has_value()) << "zoomed out beyond the whole plot";

    int presses = 0;
    QObject::connect(stor, &PlotSurface::mouseDown, [&](double, double) { ++presses; });
    struct Band {
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
    } bands[] = {{Qt::MiddleButton, Qt::NoModifier}, {Qt::LeftButton, Qt::ControlModifier}};
    for (const Band& b : bands) {
        stor->resetZoom();
        const QPointF from = stor->pixelOf(20, 10);
        const QPointF to = stor->pixelOf(60, 40);
        QMouseEvent down(QEvent::MouseButtonPress, from, stor->mapToGlobal(from), b.button,
                         b.button, b.modifiers);
        QApplication::sendEvent(stor, &down);
        QMouseEvent drag(QEvent::MouseMove, to, stor->mapToGlobal(to), Qt::NoButton, b.button,
                         b.modifiers);
        QApplication::sendEvent(stor, &drag);
        QMouseEvent up(QEvent::MouseButtonRelease, to, stor->mapToGlobal(to), b.button,
                       Qt::NoButton, b.modifiers);
        QApplication::sendEvent(stor, &up);
        ASSERT_TRUE(stor->zoom().has_value());
        EXPECT_NEAR(stor->zoom()->x0, 20, 1e-9);
        EXPECT_NEAR(stor->zoom()->y0, 10, 1e-9);
        EXPECT_NEAR(stor->zoom()->x1, 60, 1e-9);
        EXPECT_NEAR(stor->zoom()->y1, 40, 1e-9);
    }
    EXPECT_EQ(presses, 0) << "a zoom band is no pick";

    // The zoom outlives a new size of the surface, and goes when another case is opened.
    const FrameWindow kept = *stor->zoom();
    w->resize(w->width() + 200, w->height() + 100);
    QApplication::processEvents();
    ASSERT_TRUE(stor->zoom().has_value());
    EXPECT_EQ(*stor->zoom(), kept);
    run.open("three_rate_drawdown.case", "Semilog Analysis", "zn1");
    QApplication::processEvents();
    EXPECT_FALSE(stor->zoom().has_value());
    // The same file opened again is another case too, though its axes are the same.
    stor->setZoom(kept);
    ASSERT_TRUE(stor->zoom().has_value());
    run.open("three_rate_drawdown.case", "Semilog Analysis", "zn1");
    QApplication::processEvents();
    EXPECT_FALSE(stor->zoom().has_value());
}

// The grid is off at first, follows the context menu's setting on every plot and is read back
// from the settings by a surface made later (the next run of the program).
TEST(PlotZoom, GridSettingIsRemembered) {
    const auto stored = [] {
        return QSettings(QSettings::IniFormat, QSettings::UserScope,
                         QCoreApplication::organizationName(), QCoreApplication::applicationName())
            .value("plots/grid");
    };
    EXPECT_FALSE(PlotSurface::gridSetting());
    ScreensRun run;
    auto* w = qobject_cast<zn1*>(run.open("oil_buildup.case", "Semilog Analysis", "zn1"));
    PlotSurface* stor = plotOf(w, "Stor");
    const QImage without = stor->image().copy();
    PlotSurface::setGridSetting(true);
    EXPECT_TRUE(stored().toBool());
    EXPECT_TRUE(stor->gridShown());
    EXPECT_FALSE(stor->image() == without) << "the plot is drawn again with its grid";
    const QColor grid(215, 215, 215);
    int gridPixels = 0;
    const QImage& image = stor->image();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            gridPixels += image.pixelColor(x, y) == grid ? 1 : 0;
        }
    }
    EXPECT_GT(gridPixels, 200);
    PlotSurface later;
    EXPECT_TRUE(later.gridShown());
    PlotSurface::setGridSetting(false);
    EXPECT_FALSE(stored().toBool());
    EXPECT_FALSE(stor->gridShown());
    EXPECT_TRUE(stor->image() == without);
}

// A saved image stands alone: the case title above the plot, the legend below it and the results
// of the plot's line, as the screen writes them.
TEST(PlotZoom, SavedImageCarriesTitleLegendAndResults) {
    ScreensRun run;
    auto* w = qobject_cast<zn1*>(run.open("oil_buildup.case", "Semilog Analysis", "zn1"));
    selectEntry(w, "semipk", "Straight Line");
    run.press(plotOf(w, "semi"),
              {semilogPoint(w, run.record, 30), semilogPoint(w, run.record, 72)});
    ASSERT_FALSE(w->resultLines().empty());
    const std::string scratch = testing::TempDir() + "kx_zoom_notes_" + std::to_string(::getpid());
    const struct {
        const char* surface;
        std::vector<std::string> expected;
        std::vector<std::string> absent;
    } rows[] = {
        {"semi", {run.record.title, "Pressure", w->resultLines().front()}, {"Wellbore Storage"}},
        {"Stor", {run.record.title, "dp", "dp'"}, {w->resultLines().front()}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.surface);
        const QString svg = QString::fromStdString(scratch + "_" + row.surface + ".svg");
        ASSERT_TRUE(plotOf(w, row.surface)->saveImage(svg));
        QFile file(svg);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const std::string text = file.readAll().toStdString();
        file.close();
        QFile::remove(svg);
        for (const std::string& s : row.expected) {
            EXPECT_NE(text.find(">" + s + "<"), std::string::npos) << s;
        }
        for (const std::string& s : row.absent) {
            EXPECT_EQ(text.find(s), std::string::npos) << s;
        }
    }
}

}  // namespace

// The plots of the examples for people to look at, a zoomed log-log plot with the pointer's
// reading, and the images Save writes.
TEST(PlotZoom, ScreenshotPlotsOfTheExamples) {
    const struct {
        const char* example;
        const char* entry;
        const char* screen;
        const char* surface;
        const char* name;
    } rows[] = {
        {"oil_buildup.case", "Semilog Analysis", "zn1", "Stor", "plot_storage_oil_buildup"},
        {"oil_buildup.case", "Semilog Analysis", "zn1", "semi", "plot_semilog_oil_buildup"},
        {"three_rate_drawdown.case", "Semilog Analysis", "zn1", "semi",
         "plot_superposition_three_rate"},
        {"fractured_drawdown.case", "Show/Edit Test Data", "inpsho", "cart",
         "plot_cartesian_fractured"},
        {"gas_drawdown_pseudopressure.case", "Show/Edit Test Data", "inpsho", "cart",
         "plot_cartesian_gas"},
        {"oil_buildup.case", "Type Curve Analysis", "zn2", "tcrv", "plot_typecurve_oil_buildup"},
    };
    for (const auto& row : rows) {
        ScreensRun run;
        QWidget* w = run.open(row.example, row.entry, row.screen);
        PlotSurface* s = plotOf(w, row.surface);
        saveScreenshot(s, row.name);
        s->saveImage(QStringLiteral("shots/") + row.name + QStringLiteral("_saved.png"));
        s->zoomAbout(s->pixelOf(40, 30), 0.25);
        saveScreenshot(s, QString::fromLatin1(row.name) + QStringLiteral("_zoomed"));
    }
    {
        ScreensRun run;
        auto* w = qobject_cast<zn1*>(run.open("oil_buildup.case", "Semilog Analysis", "zn1"));
        selectEntry(w, "semipk", "Straight Line");
        run.press(plotOf(w, "semi"),
                  {semilogPoint(w, run.record, 30), semilogPoint(w, run.record, 72)});
        plotOf(w, "semi")->saveImage(QStringLiteral("shots/plot_semilog_line_saved.png"));
    }
    {
        ScreensRun run;
        QWidget* input = run.screens.open("inp");
        run.services.queueFileName(exampleFile("oil_buildup.case"));
        trigger(input, "mnuOpen");
        run.services.queueFileName(exampleFile("oil_buildup_gauge.txt"));
        trigger(input, "mnuImport");
        QWidget* dialog = run.screens.find("datct");
        ASSERT_NE(dialog, nullptr);
        saveScreenshot(plotOf(dialog, "Picture1"), "plot_import_preview");
    }
    ScreensRun run;
    auto* w = qobject_cast<zn1*>(run.open("oil_buildup.case", "Semilog Analysis", "zn1"));
    selectEntry(w, "storpk", "Unit Slope");
    run.press(plotOf(w, "Stor"), {storagePoint(w, 0.006, 12)});
    selectEntry(w, "storpk", "End of Storage");
    run.press(plotOf(w, "Stor"), {storagePoint(w, 0.08, 180)});
    {
        PlotSurface* semi = plotOf(w, "semi");
        const QPointF at = semi->pixelOf(60, 30);
        QMouseEvent move(QEvent::MouseMove, at, semi->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(semi, &move);
        saveScreenshot(w, "zn1_semilog_readout");
    }
    PlotSurface* stor = plotOf(w, "Stor");
    stor->resize(780, 480);
    QApplication::processEvents();
    const PlotPoint p = storagePoint(w, 0.3, 200);
    stor->zoomAbout(stor->pixelOf(p.x, p.y), 0.3);
    const QPointF at = stor->pixelOf(p.x, p.y);
    QMouseEvent move(QEvent::MouseMove, at, stor->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(stor, &move);
    saveScreenshot(stor, "plot_storage_zoomed_readout");
    PlotSurface::setGridSetting(true);
    saveScreenshot(stor, "plot_storage_zoomed_grid");
    PlotSurface::setGridSetting(false);
}
