#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "kernels/plot_data.h"
#include "plot/axes.h"
#include "semilog/analysis_picks.h"
#include "semilog/semilog_plot.h"
#include "semilog/storage_plot.h"
#include "support/recording_canvas.h"
#include "support/semilog_cases.h"

namespace {

using Text = RecordingCanvas::Text;
using semilogcase::addPoint;
using semilogcase::addRate;

// Finds texts by where they were placed, in drawing order. The small tolerance allows for rounding
// in computed positions; an empty result means nothing was written there.
std::vector<std::string> textsAt(const RecordingCanvas& c, double x, double y) {
    std::vector<std::string> out;
    for (const Text& t : c.texts()) {
        if (std::abs(t.x - x) < 1e-9 && std::abs(t.y - y) < 1e-9) {
            out.push_back(t.text);
        }
    }
    return out;
}

// Returns a copy of the first match, so the caller can look at its colour or position without
// holding on to the canvas's list.
std::optional<Text> findText(const RecordingCanvas& c, const std::string& s) {
    for (const Text& t : c.texts()) {
        if (t.text == s) {
            return t;
        }
    }
    return std::nullopt;
}

// Labels of the y axis, as numbers.
std::vector<double> yStepLabels(const RecordingCanvas& c) {
    // A label that does not begin with a number makes std::stod throw, which fails the calling
    // test.
    std::vector<double> out;
    for (const Text& t : c.texts()) {
        if (RecordingCanvas::isYTickLabel(t)) {
            out.push_back(std::stod(t.text));
        }
    }
    return out;
}

// Adding the coordinates tests them together: an infinity or NaN in one of them leaves the sum
// infinite or NaN, even when two infinities of opposite sign meet. Texts are also searched for
// "nan" and "inf", since a bad number can be printed at a good position.
bool allFinite(const RecordingCanvas& c) {
    for (const auto& op : c.operations()) {
        if (const auto* l = std::get_if<RecordingCanvas::Line>(&op)) {
            if (!std::isfinite(l->x1 + l->y1 + l->x2 + l->y2)) {
                return false;
            }
        } else if (const auto* p = std::get_if<RecordingCanvas::Point>(&op)) {
            if (!std::isfinite(p->x + p->y)) {
                return false;
            }
        } else if (const auto* t = std::get_if<Text>(&op)) {
            if (!std::isfinite(t->x + t->y) || t->text.find("nan") != std::string::npos ||
                t->text.find("inf") != std::string::npos) {
                return false;
            }
        }
    }
    return true;
}

int pointsIn(const RecordingCanvas& c, Rgb colour) {
    int n = 0;
    for (const auto& p : c.points()) {
        // The comparison adds 1 for a point of the wanted colour and 0 otherwise.
        n += p.colour == colour;
    }
    return n;
}

TEST(StoragePlot, OneScaleOnBothAxesDecadesAndSeries) {
    CaseRecord r = semilogcase::oilBuildup(100);
    // Has to run before the redraw, which draws from the logarithms and axis limits found in the
    // record.
    preparePlotData(r);
    RecordingCanvas c;
    StoragePlot plot;
    plot.redraw(c, r);
    const double dx = r.llXMax - r.llXMin;
    const double dy = r.llYMax - r.llYMin;
    ASSERT_TRUE(plot.usable());
    // The plot area is 100 wide and 60 high, and the smaller of the two possible scales is taken
    // so that both ranges fit. With dx = 4 and dy = 3, dy exceeds 2.4, so the scale is 60 / 3 =
    // 20; 100 / 4 = 25 would make the y range 75 high.
    EXPECT_DOUBLE_EQ(r.llScale, dy > 0.6 * dx ? 60 / dy : 100 / dx);
    // A unit slope is 45 degrees: one decade is as long on x as on y.
    const auto pts = c.points();
    ASSERT_FALSE(pts.empty());
    EXPECT_NEAR(pts[0].x, r.llScale * (r.logTeq[1] - r.llXMin), 1e-9);
    EXPECT_NEAR(pts[0].y, r.llScale * (r.logDp[1] - r.llYMin), 1e-9);
    // Colour tells the two series apart: blue for the pressure change, red for its derivative. The
    // counts differ when the derivative has fewer points than the test.
    EXPECT_EQ(pointsIn(c, colours::kBlue), r.nTest);
    EXPECT_EQ(pointsIn(c, colours::kRed), r.nDer);
    // x decades from 0.01 h: the first whole decade above llXMin = -2 is -1.
    std::vector<std::string> first;
    for (const Text& t : c.texts()) {
        if (RecordingCanvas::isXTickLabel(t) &&
            std::abs(RecordingCanvas::xTickOf(t) - r.llScale * (-1 - r.llXMin)) < 1e-9) {
            first.push_back(t.text);
        }
    }
    // One label is expected at that position, and its text is the time itself, 0.1 h, not the
    // logarithm -1.
    EXPECT_EQ(first, std::vector<std::string>{" .1"});
    EXPECT_TRUE(findText(c, "Storage (Log-Log) Plot"));
}

TEST(StoragePlot, TitlesAndLegends) {
    struct Case {
        int shutIn, rates, fluidCode;
        double tp;
        const char* xTitle;
        const char* pressure;
        const char* derivative;
        bool oneE6;
    } cases[] = {
        {1, 1, 1, 100, "Equiv. Adj. Time, hrs.", "dp", "dp'", false},
        {0, 1, 1, 0, "Time, hrs.", "dp", "dp'", false},
        {0, 3, 1, 0, "Equiv. Adj. Time, hrs.", "dp/dq", "dp'/dq", false},
        {0, 3, 0, 0, "Equiv. Adj. Time, hrs.", "dm(p)/dq", "dm(p)'/dq", true},
        {0, 1, 0, 0, "Time, hrs.", "dm(p)", "d m(p)'", true},
        {1, 3, 0, 48, "Equiv. Adj. Time, hrs.", "dm(p)", "d m(p)'", true},
    };
    for (const Case& k : cases) {
        CaseRecord r;
        r.shutIn = static_cast<std::int16_t>(k.shutIn);
        r.nRate = static_cast<std::int16_t>(k.rates);
        r.fluidCode = static_cast<FluidCode>(k.fluidCode);
        r.tp = k.tp;
        RecordingCanvas c;
        StoragePlot plot;
        plot.redraw(c, r);
        SCOPED_TRACE(k.pressure);
        EXPECT_EQ(textsAt(c, 30, -8), std::vector<std::string>{k.xTitle});
        const auto p = findText(c, k.pressure);
        const auto d = findText(c, k.derivative);
        ASSERT_TRUE(p && d);
        EXPECT_EQ(p->colour, colours::kBlue);
        EXPECT_EQ(d->colour, colours::kRed);
        EXPECT_EQ(!textsAt(c, -23, 20).empty(), k.oneE6);
        // No data: frame, title and the reason, nothing that is not finite.
        EXPECT_TRUE(findText(c, kTooFewDistinctPoints));
        EXPECT_TRUE(allFinite(c));
        EXPECT_EQ(r.llScale, 0);
    }
}

CaseRecord semilogCase(double pLow, double pHigh, int semiMode = 1, int shutIn = 1) {
    CaseRecord r;
    r.fluidCode = FluidCode::Oil;
    r.shutIn = static_cast<std::int16_t>(shutIn);
    r.semiMode = static_cast<std::int16_t>(semiMode);
    r.nRate = 1;
    r.nTest = 2;
    r.xSemi[1] = -1.2;
    r.xSemi[2] = 1.6;
    r.ySemi[1] = pLow;
    r.ySemi[2] = pHigh;
    r.semiValid[1] = r.semiValid[2] = 1;
    r.semXMin = -1.2;
    r.semXMax = 1.6;
    r.semYMin = pLow;
    r.semYMax = pHigh;
    return r;
}

// The y steps of pressures and of pressures beyond a 16-bit base; decades of Horner time and of
// the superposition value.
TEST(SemilogPlot, Ticks) {
    // The step follows the range: 350 psi gives steps of 100 and 35 psi steps of 10, starting at
    // the first multiple inside the axis, such as 2500 above 2420. The third case lies above
    // 32767, the largest signed 16-bit number. On x the limits -1.2 and 1.6 enclose -1, 0 and 1,
    // which mode 1 labels as powers of ten and mode 2 as they are.
    struct Case {
        double lo, hi;
        int semiMode;
        std::vector<double> yTicks;
        std::vector<std::string> xLabels;
    } cases[] = {
        {2420, 2770, 1, {2500, 2600, 2700}, {" .1", " 1", " 10"}},
        {2420, 2455, 2, {2430, 2440, 2450}, {"-1", " 0", " 1"}},
        {40120, 40470, 1, {40200, 40300, 40400}, {" .1", " 1", " 10"}},
    };
    for (const Case& k : cases) {
        CaseRecord r = semilogCase(k.lo, k.hi, k.semiMode);
        RecordingCanvas c;
        SemilogPlot plot;
        plot.redraw(c, r);
        EXPECT_EQ(yStepLabels(c), k.yTicks) << k.lo;
        std::vector<std::string> x;
        for (const Text& t : c.texts()) {
            if (RecordingCanvas::isXTickLabel(t)) {
                x.push_back(t.text);
            }
        }
        EXPECT_EQ(x, k.xLabels) << k.lo;
        EXPECT_EQ(textsAt(c, 20, 65), std::vector<std::string>{
                                          k.semiMode == 2 ? "Superposition Plot" : "Semilog Plot"});
    }
}

TEST(SemilogPlot, AxisTitles) {
    struct Case {
        int semiMode, shutIn, rates, fluidCode;
        const char* xTitle;
        const char* yTitle;  // nullptr: the pressure title read upwards
    } cases[] = {
        {1, 1, 1, 1, "(t+dt)/dt", nullptr},
        {1, 0, 1, 1, "Time, hrs.", nullptr},
        {1, 0, 3, 1, "Equiv. Adj. Test Time", "dp/dq"},
        {1, 0, 3, 0, "Equiv. Adj. Test Time", "d m(p)/dq"},
        {2, 0, 3, 1, "Summation log term", "dp/q"},
        {2, 0, 3, 0, "Summation log term", "d m(p)/q"},
        {2, 1, 3, 1, "Summation log term", nullptr},
        {1, 1, 1, 0, "(t+dt)/dt", "m(p)"},
    };
    for (const Case& k : cases) {
        CaseRecord r = semilogCase(0.1, 0.9, k.semiMode, k.shutIn);
        r.nRate = static_cast<std::int16_t>(k.rates);
        r.fluidCode = static_cast<FluidCode>(k.fluidCode);
        RecordingCanvas c;
        SemilogPlot plot;
        plot.redraw(c, r);
        SCOPED_TRACE(k.xTitle);
        EXPECT_EQ(textsAt(c, 40, -8), std::vector<std::string>{k.xTitle});
        if (k.yTitle) {
            EXPECT_EQ(textsAt(c, -18, 30), std::vector<std::string>{k.yTitle});
            EXPECT_TRUE(c.verticalTexts().empty());
        } else {
            ASSERT_EQ(c.verticalTexts().size(), 1u);
            EXPECT_EQ(c.verticalTexts()[0].text, "Pressure psia");
            EXPECT_EQ(c.verticalTexts()[0].x, -18);
            EXPECT_EQ(c.verticalTexts()[0].y, 30);
        }
        EXPECT_EQ(!textsAt(c, -18, 25).empty(), k.fluidCode == 0);
        // A pressure per unit rate gets ticks of its own size (0.1 .. 0.9 psi per STB/d).
        if (k.yTitle && std::string(k.yTitle).find('q') != std::string::npos) {
            EXPECT_EQ(yStepLabels(c).size(), 8u);
        }
    }
}

TEST(SemilogPlot, DegenerateDataSayWhy) {
    for (int points : {0, 1, 2}) {
        CaseRecord r = semilogCase(3000, 3000);  // two points at one pressure
        r.nTest = static_cast<std::int16_t>(points);
        RecordingCanvas c;
        SemilogPlot plot;
        plot.redraw(c, r);
        EXPECT_FALSE(plot.usable()) << points;
        EXPECT_TRUE(findText(c, kTooFewDistinctPoints)) << points;
        EXPECT_TRUE(allFinite(c));
        SemilogPress press = pressSemilog({c, plot}, r, SemilogOption::StraightLine, {10, 10});
        press = pressSemilog({c, plot}, r, SemilogOption::StraightLine, {50, 30});
        EXPECT_FALSE(press.line) << "no line on a plot without a scale";
    }
}

// Both plots of one case, with the pick state, as the screen holds them.
struct Plots {
    CaseRecord r;
    RecordingCanvas stor, semi;
    StoragePlot storage;
    SemilogPlot semilog;
    StoragePicks picks;

    explicit Plots(CaseRecord record) : r(std::move(record)) {
        preparePlotData(r);
        storage.redraw(stor, r);
        semilog.redraw(semi, r);
        stor.forget();
        semi.forget();
    }
    // Storage plot x of an equivalent time.
    double xOf(double te) const { return *storageXOfEquivalent(storage.scale(), te); }
    StoragePress press(StorageOption option, double te, WindowList list = WindowList::None,
                       const char* entry = "") {
        return pressStorage({{stor, storage}, {semi, semilog}}, r, picks, option, list, entry,
                            {xOf(te), 30});
    }
};

// On a buildup the Horner axis runs backwards in time, so the semilog arrows turn round.
TEST(AnalysisPicks, MarkersOnBothPlotsWithArrowsByTestKind) {
    struct Case {
        int shutIn;
        StorageOption option;
        const char* storageText;
        const char* semilogText;
    } cases[] = {
        {1, StorageOption::EndOfStorage, "<-- Storage", "Storage -->"},
        {0, StorageOption::EndOfStorage, "<-- Storage", "<-- Storage"},
        {1, StorageOption::StartOfTransient, "Transient -->", "<-- Transient"},
        {0, StorageOption::StartOfTransient, "Transient -->", "Transient -->"},
    };
    for (const Case& k : cases) {
        CaseRecord r = semilogcase::oilBuildup(100);
        // Turns the buildup data into a drawdown. tp is cleared as well, so that elapsed and
        // equivalent time are the same.
        if (k.shutIn == 0) {
            r.shutIn = 0;
            r.tp = 0;
        }
        Plots p(r);
        const StoragePress press = p.press(k.option, 1.0);
        SCOPED_TRACE(k.semilogText);
        EXPECT_TRUE(press.why.empty()) << press.why;
        ASSERT_TRUE(findText(p.stor, k.storageText));
        ASSERT_TRUE(findText(p.semi, k.semilogText));
        const auto lines = p.semi.lines();
        ASSERT_EQ(lines.size(), 1u);
        // Elapsed 1 h on a buildup after 100 h is equivalent time 100 / 101 h.
        const double dt = k.shutIn ? 100.0 / 99.0 : 1.0;
        // The semilog position is asked for by elapsed time, so the picked equivalent time has to
        // be converted back: dt = tp * te / (tp - te), here 100 * 1 / 99 = 1.0101 h. Using te
        // directly would put the marker slightly off.
        EXPECT_NEAR(lines[0].x1, *semilogPlotX(p.r, p.semilog.scale(), dt), 1e-9);
        EXPECT_EQ(lines[0].y1, 15);
        EXPECT_EQ(lines[0].y2, 39);
        const Rgb colour =
            k.option == StorageOption::EndOfStorage ? kStorageMarkerColour : kTransientStartColour;
        EXPECT_EQ(lines[0].colour, colour);
        // The marker changes the pen colour and has to set it back, or whatever is drawn next on
        // the canvas would take the marker's colour.
        EXPECT_EQ(p.stor.penColour(), colours::kBlack);
    }
}

// A guide runs 20 units in x and rises 20, 10 or 5, for slopes 1, 1/2 and 1/4. This works without
// converting because both axes share one scale. The half and quarter slopes also ask for the list
// with which their time window is picked.
TEST(AnalysisPicks, GuidesRiseByTheirSlope) {
    Plots p(semilogcase::oilBuildup(100));
    const struct {
        StorageOption option;
        double rise;
        WindowList list;
    } cases[] = {{StorageOption::UnitSlope, 20, WindowList::None},
                 {StorageOption::HalfSlope, 10, WindowList::Half},
                 {StorageOption::QuarterSlope, 5, WindowList::Quarter}};
    for (const auto& k : cases) {
        p.stor.forget();
        const StoragePress press = p.press(k.option, 0.1);
        const auto lines = p.stor.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NEAR(lines[0].x2 - lines[0].x1, 20, 1e-12);
        EXPECT_NEAR(lines[0].y2 - lines[0].y1, k.rise, 1e-12);
        EXPECT_EQ(press.showList, k.list);
    }
    p.stor.forget();
    p.press(StorageOption::None, 0.1);
    EXPECT_TRUE(p.stor.lines().empty()) << "\"Storage Options\" still showing: nothing drawn";
}

TEST(AnalysisPicks, LinearWindowTicksEndMarkerAndOneCycle) {
    CaseRecord r = semilogcase::oilBuildup(100);
    r.shutIn = 0;
    r.tp = 0;  // a drawdown: elapsed time is the equivalent time
    Plots p(r);
    // While a list shows, the storage options do nothing, and an unchosen entry does nothing.
    p.press(StorageOption::UnitSlope, 0.5, WindowList::Half, "");
    EXPECT_TRUE(p.stor.lines().empty());
    // The list entry decides what the press does, not the storage option: UnitSlope is still set
    // here, yet the press records the start of the window. halfPickPhase 1 means that the end is
    // awaited.
    StoragePress first =
        p.press(StorageOption::UnitSlope, 0.5, WindowList::Half, "Select Half Slope");
    EXPECT_EQ(p.picks.halfPickPhase, 1);
    EXPECT_NEAR(p.picks.tLinStart, 0.5, 1e-9);
    EXPECT_FALSE(first.linearWindow);
    const StoragePress second =
        p.press(StorageOption::None, 2, WindowList::Half, "Select Half Slope");
    EXPECT_EQ(p.picks.halfPickPhase, 0);
    EXPECT_NEAR(p.picks.tLinEnd, 2, 1e-9);
    EXPECT_TRUE(second.linearWindow);
    EXPECT_TRUE(second.hidePrompt);
    EXPECT_TRUE(findText(p.stor, "End Linear"));
    const auto semiLines = p.semi.lines();
    // The canvas was not cleared between the two presses, so two lines show that the start left no
    // mark on the semilog plot. The end at 2 h gives one line, and the other stands one log cycle
    // later at 20 h.
    ASSERT_EQ(semiLines.size(), 2u);
    EXPECT_NEAR(semiLines[0].x1, *semilogPlotX(p.r, p.semilog.scale(), 2), 1e-9);
    EXPECT_NEAR(semiLines[1].x1, *semilogPlotX(p.r, p.semilog.scale(), 20), 1e-9) << "1 cycle";
    EXPECT_TRUE(findText(p.semi, "1 cycle"));
    EXPECT_EQ(semiLines[1].colour, kLinearWindowColour);

    // The quarter-slope window in its own colour, without a one-cycle marker.
    p.semi.forget();
    p.press(StorageOption::None, 0.2, WindowList::Quarter, "Select Quarter Slope");
    const StoragePress q =
        p.press(StorageOption::None, 0.05, WindowList::Quarter, "Select Quarter Slope");
    EXPECT_TRUE(q.bilinearWindow);
    // The two picks are put in order when the second one arrives, so the start is the smaller time
    // whichever was picked first.
    EXPECT_NEAR(p.picks.tBilStart, 0.05, 1e-9) << "picked right to left: the same window";
    EXPECT_NEAR(p.picks.tBilEnd, 0.2, 1e-9);
    ASSERT_EQ(p.semi.lines().size(), 1u);
    EXPECT_EQ(p.semi.lines()[0].colour, kBilinearWindowColour);
    EXPECT_EQ(p.semi.lines()[0].y1, 10);
}

// A pick at or beyond tp has no elapsed time: the mark stays on the storage plot and the reason
// is given; a one-cycle end beyond tp loses only its own marker.
TEST(AnalysisPicks, PicksBeyondTheProducingTime) {
    Plots p(semilogcase::oilBuildup(100));
    // With tp = 100 h the conversion tp * te / (tp - te) has a negative divisor at 150 h, so there
    // is no elapsed time to mark.
    StoragePress press = p.press(StorageOption::EndOfStorage, 150);
    EXPECT_TRUE(findText(p.stor, "<-- Storage"));
    EXPECT_TRUE(p.semi.lines().empty());
    EXPECT_EQ(press.why, "That time lies at or beyond the producing time; no semilog position.");

    // A refused start must leave the phase at 0; otherwise the next press would be taken for the
    // end of a window that has no start.
    p.press(StorageOption::None, 150, WindowList::Half, "Select Half Slope");
    EXPECT_EQ(p.picks.halfPickPhase, 0) << "no start at an unusable time";
    p.press(StorageOption::None, 5, WindowList::Half, "Select Half Slope");
    p.semi.forget();
    // Equivalent 10 h is 100 * 10 / 90 = 11.1 h elapsed. The window itself is valid and is
    // reported, while one cycle later would be 111 h, beyond the 100 h of tp, so that marker is
    // left out and a reason is given.
    press = p.press(StorageOption::None, 10, WindowList::Half, "Select Half Slope");
    EXPECT_TRUE(press.linearWindow);
    EXPECT_EQ(p.semi.lines().size(), 1u) << "End Linear only: ten times 11.1 h reaches tp";
    EXPECT_FALSE(press.why.empty());
    EXPECT_TRUE(allFinite(p.semi));
    EXPECT_TRUE(allFinite(p.stor));
}

TEST(AnalysisPicks, StoragePointGivesCsOnlyWhenAsked) {
    Plots p(semilogcase::storageDrawdown(0.005, 2));
    StoragePress press = p.press(StorageOption::None, p.r.tEq[1]);
    EXPECT_FALSE(press.openTypeCurves);
    EXPECT_EQ(p.r.Cs, 0);
    p.r.tcPick = 1;
    press =
        pressStorage({{p.stor, p.storage}, {p.semi, p.semilog}}, p.r, p.picks, StorageOption::None,
                     WindowList::None, "",
                     {p.xOf(p.r.tEq[1]), p.storage.scale().scale * (p.r.logDp[1] - p.r.llYMin)});
    EXPECT_TRUE(press.openTypeCurves);
    EXPECT_TRUE(press.storagePoint);
    EXPECT_NEAR(p.r.Cs, 0.005, 1e-9);
}

TEST(AnalysisPicks, EndOfTransientTakesTheCartesianMarkerAndGivesTheRadius) {
    CaseRecord r = semilogcase::oilBuildup(100);
    r.shutIn = 0;
    r.tp = 0;
    r.tEndTrans = 5;
    r.perm = 10;
    Plots p(r);
    showCartesianTransient({p.semi, p.semilog}, p.r);
    showCartesianTransient({p.semi, p.semilog}, p.r);  // a second activation draws it once
    ASSERT_EQ(p.semi.lines().size(), 1u);
    const double xt = p.semi.lines()[0].x1;
    EXPECT_NEAR(xt, p.semilog.scale().xOf(std::log10(5.0)), 1e-9);
    p.semi.forget();

    const double x100 = *semilogPlotX(p.r, p.semilog.scale(), 100);
    const SemilogPress press =
        pressSemilog({p.semi, p.semilog}, p.r, SemilogOption::EndOfTransient, {x100, 30});
    const auto lines = p.semi.lines();
    // 100 h lies beyond the frame's right end (x = 106.7): the old marker is wiped, the new one's
    // segment is cut away with the frame and its note moved inside.
    ASSERT_GT(x100, kFrameWidth);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].colour, kTransientEraseColour);
    EXPECT_EQ(lines[0].x1, xt);
    EXPECT_TRUE(findText(p.semi, "<-- Transient"));
    ASSERT_TRUE(press.resultLine);
    EXPECT_EQ(*press.resultLine, "Radius Investigated =716 ft.");

    // Where the plot has no time for a position the marker stays and the radius has no digits.
    CaseRecord multirate = p.r;
    multirate.nRate = 2;
    const SemilogPress noTime =
        pressSemilog({p.semi, p.semilog}, multirate, SemilogOption::EndOfTransient, {x100, 30});
    EXPECT_EQ(noTime.resultLine, "Radius Investigated = ft.");
    EXPECT_FALSE(noTime.why.empty());

    // Redrawn at a new size the plot keeps the new marker, not the erased one.
    p.semi.forget();
    p.semilog.refit(p.semi, p.r);
    std::vector<Rgb> overlays;
    for (const auto& l : p.semi.lines()) {
        if (l.colour != colours::kBlack) {
            overlays.push_back(l.colour);
        }
    }
    // Both new markers lie beyond the frame, their segments cut away: only their notes show, and
    // the erased marker at xt is not drawn again.
    EXPECT_TRUE(overlays.empty());
    EXPECT_TRUE(findText(p.semi, "<-- Transient"));
}

TEST(AnalysisPicks, StraightLineSurvivesRefitAndItsFirstEndARedraw) {
    Plots p(semilogcase::oilBuildup(100));
    EXPECT_FALSE(
        pressSemilog({p.semi, p.semilog}, p.r, SemilogOption::StraightLine, {10, 40}).line);
    p.semilog.redraw(p.semi, p.r);
    EXPECT_EQ(p.semilog.band().phase(), 1) << "the first end waits across a redraw";
    EXPECT_TRUE(p.semilog.move(p.semi, p.r, {50, 30}));
    const SemilogPress done =
        pressSemilog({p.semi, p.semilog}, p.r, SemilogOption::StraightLine, {80, 20});
    ASSERT_TRUE(done.line);
    EXPECT_EQ(done.line->first, (PlotPoint{10, 40}));
    EXPECT_EQ(done.line->second, (PlotPoint{80, 20}));
    p.semi.forget();
    p.semilog.refit(p.semi, p.r);
    const auto lines = p.semi.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().x1, 10);
    EXPECT_EQ(lines.back().x2, 80);
    p.semi.forget();
    p.semilog.redraw(p.semi, p.r);
    for (const auto& l : p.semi.lines()) {
        EXPECT_FALSE(l.x1 == 10 && l.x2 == 80) << "a redraw shows no picked line";
    }
}

}  // namespace
