// The semilog results against wells whose answers are known: synthetic tests made by the
// line-source, closed-square, multirate and uniform-flux fracture models, analysed through the
// program's own plot data, with lines picked on the data as an engineer would.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernels/gas.h"
#include "kernels/plot_data.h"
#include "semilog/flow_plots.h"
#include "semilog/semilog_results.h"
#include "support/line_source.h"
#include "support/recording_canvas.h"

namespace {

std::vector<double> logTimes(double first, double last, int count) {
    std::vector<double> t;
    for (int i = 0; i < count; ++i) {
        t.push_back(first * std::pow(last / first, static_cast<double>(i) / (count - 1)));
    }
    return t;
}

void setPoints(CaseRecord& r, const std::vector<double>& t, const std::vector<double>& p) {
    r.nTest = static_cast<std::int16_t>(t.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        r.tTest[i + 1] = t[i];
        r.pTest[i + 1] = p[i];
    }
}

void setRates(CaseRecord& r, const std::vector<double>& q, const std::vector<double>& hours) {
    r.nRate = static_cast<std::int16_t>(q.size());
    for (std::size_t j = 0; j < q.size(); ++j) {
        r.qOil[j + 1] = q[j];
        r.tRate[j + 1] = hours[j];
    }
    r.qLast = q.back();
}

void setWell(CaseRecord& r, const LineSourceWell& w) {
    r.muo = w.mu;
    r.Bo = w.B;
    r.h = w.h;
    r.phi = w.phi;
    r.ct = w.ct;
    r.rw = w.rw;
}

// The point nearest to elapsed time t.
int pointAt(const CaseRecord& r, double t) {
    int best = 1;
    for (int i = 1; i <= r.nTest; ++i) {
        if (std::abs(std::log(r.tTest[i] / t)) < std::abs(std::log(r.tTest[best] / t))) {
            best = i;
        }
    }
    return best;
}

// The straight line through two semilog points, in plot units of the plot the screen draws.
SemilogLine lineThrough(const CaseRecord& r, int a, int b) {
    SemilogLine line;
    line.scale = {r.semXMin, r.semYMin, 100 / (r.semXMax - r.semXMin),
                  60 / (r.semYMax - r.semYMin)};
    auto plot = [&](int i) {
        return PlotPoint{line.scale.xOf(r.xSemi[i]), line.scale.yOf(r.ySemi[i])};
    };
    line.start = plot(a);
    line.end = plot(b);
    return line;
}

// The flow plot's line through the window points nearest two times.
FractureLines pickFlowLine(FlowPlot& plot, double t1, double t2) {
    FractureLines lines;
    RecordingCanvas canvas;
    auto at = [&](double t) {
        const double root = plot.regime() == FlowRegime::Linear ? std::sqrt(t) : std::pow(t, 0.25);
        std::size_t best = 0;
        for (std::size_t k = 0; k < plot.xs().size(); ++k) {
            if (std::abs(plot.xs()[k] - root) < std::abs(plot.xs()[best] - root)) {
                best = k;
            }
        }
        return PlotPoint{(plot.xs()[best] - plot.xMin()) * plot.xScale(),
                         (plot.ys()[best] - plot.yMin()) * plot.yScale()};
    };
    EXPECT_FALSE(plot.press(canvas, at(t1), lines));
    const auto pick = plot.press(canvas, at(t2), lines);
    EXPECT_TRUE(pick && pick->usable);
    return lines;
}

const LineSourceWell kOilWell{500, 1.2, 1.0, 50, 30, 0.18, 15e-6, 0.3, 3};

CaseRecord oilBuildup(const LineSourceWell& w, double tp, double side = 0) {
    CaseRecord r;
    r.shutIn = 1;
    r.fluidCode = FluidCode::Oil;
    r.semiMode = 1;
    r.derivSpacing = 0.2;
    setWell(r, w);
    setRates(r, {w.q}, {tp});
    r.tp = tp;
    const double pi = 5000;
    r.pInit = pi - (side > 0 ? closedSquareDrawdown(w, side, tp) : w.drawdown(tp));
    const auto t = logTimes(0.001, 48, 80);
    std::vector<double> p;
    for (double dt : t) {
        p.push_back(pi - (side > 0 ? closedSquareBuildupDeficit(w, side, tp, dt)
                                   : w.buildupDeficit(tp, dt)));
    }
    setPoints(r, t, p);
    if (side > 0) {
        r.area = side * side;
        r.re = std::sqrt(r.area / 3.1416);
    }
    preparePlotData(r);
    return r;
}

TEST(SemilogModel, LineSourceBuildupGivesPermeabilityAndSkin) {
    const CaseRecord r = oilBuildup(kOilWell, 72);
    const auto res = semilogAnalysis(r, lineThrough(r, pointAt(r, 2), pointAt(r, 20)), {});
    ASSERT_TRUE(res.perm && res.skinFactor);
    EXPECT_NEAR(*res.perm, kOilWell.k, 0.01 * kOilWell.k);
    EXPECT_NEAR(*res.skinFactor, kOilWell.skin, 0.1);
    EXPECT_TRUE(res.typeCurveMatching);
}

// A well in the centre of a closed square: MBH and Dietz against the material balance, once on
// the cubic fit of the MBH curve (tDA 0.05) and once on its straight line (tDA 0.3). The line is
// picked early in the buildup, before the sides are felt.
TEST(SemilogModel, ClosedSquareAveragePressure) {
    const double tp = 72;
    for (const double tDA : {0.05, 0.3}) {
        const double area =
            0.0002637 * kOilWell.k * tp / (kOilWell.phi * kOilWell.mu * kOilWell.ct * tDA);
        const double side = std::sqrt(area);
        const CaseRecord r = oilBuildup(kOilWell, tp, side);
        const auto res = semilogAnalysis(r, lineThrough(r, pointAt(r, 0.01), pointAt(r, 0.1)), {});
        const double pbar = 5000 - closedSquareAverageDeficit(kOilWell, side, tp);
        ASSERT_TRUE(res.mbhPressure) << tDA;
        EXPECT_NEAR(*res.mbhPressure, pbar, 2) << tDA;
        if (tDA > 0.1) {  // pseudo-steady state reached: Dietz applies
            ASSERT_TRUE(res.dietzPressure);
            EXPECT_NEAR(*res.dietzPressure, pbar, 2);
        } else {
            EXPECT_FALSE(res.dietzPressure);
        }
        ASSERT_TRUE(res.flowEfficiency);
        // Skin 3 costs 0.87 m s of the drop pbar - pwf.
        const double m = 162.6 * kOilWell.q * kOilWell.B * kOilWell.mu / (kOilWell.k * kOilWell.h);
        EXPECT_NEAR(*res.flowEfficiency, 1 - 0.87 * m * kOilWell.skin / (pbar - r.pInit), 0.01);
    }
}

TEST(SemilogModel, ThreeRateDrawdownOnSuperposition) {
    const LineSourceWell w{0, 1.25, 1.5, 12, 55, 0.2, 1e-5, 0.35, -1};
    const double rates[] = {300, 450, 600};
    const double hours[] = {12, 12, 24};
    CaseRecord r;
    r.fluidCode = FluidCode::Oil;
    r.semiMode = 2;
    r.derivSpacing = 0.2;
    setWell(r, w);
    setRates(r, {300, 450, 600}, {12, 12, 24});
    r.pInit = 4000;
    const auto t = logTimes(0.01, 48, 90);
    std::vector<double> p;
    for (double ti : t) {
        p.push_back(r.pInit - multirateDrawdown(w, rates, hours, 3, ti));
    }
    setPoints(r, t, p);
    preparePlotData(r);
    const auto res = semilogAnalysis(r, lineThrough(r, pointAt(r, 30), pointAt(r, 45)), {});
    ASSERT_TRUE(res.perm && res.skinFactor);
    EXPECT_NEAR(*res.perm, w.k, 0.01 * w.k);
    EXPECT_NEAR(*res.skinFactor, w.skin, 0.1);
}

// m(p) of the gas, accurately (trapezoids of 0.25 psi from 14.7 psia), in psi^2/cp, and its
// inverse, to turn a model's m(p) changes into the gauge pressures the program reads.
struct PseudopressureTable {
    std::vector<double> p, m;
    explicit PseudopressureTable(const CaseRecord& r, double top) {
        double pp = 14.7;
        double mm = 0;
        auto w = [&](double x) {
            return x / (gasBgViscosity(r, x, gasZFactor(r, x)).mu * gasZFactor(r, x));
        };
        double wPrev = w(pp);
        p.push_back(pp);
        m.push_back(0);
        while (pp < top) {
            const double next = pp + 0.25;
            const double wNext = w(next);
            mm += (wPrev + wNext) * 0.25;
            pp = next;
            wPrev = wNext;
            p.push_back(pp);
            m.push_back(mm);
        }
    }
    double mOf(double x) const { return interpolate(p, m, x); }
    double pOf(double y) const { return interpolate(m, p, y); }
    static double interpolate(const std::vector<double>& xs, const std::vector<double>& ys,
                              double x) {
        std::size_t k = 1;
        while (k + 1 < xs.size() && xs[k] < x) {
            ++k;
        }
        return ys[k - 1] + (ys[k] - ys[k - 1]) * (x - xs[k - 1]) / (xs[k] - xs[k - 1]);
    }
};

TEST(SemilogModel, GasPseudopressureDrawdown) {
    CaseRecord r;
    r.fluidCode = FluidCode::GasPseudopressure;
    r.semiMode = 1;
    r.derivSpacing = 0.2;
    r.gasGravity = 0.65;
    r.Tres = 210;
    r.pInit = 4800;
    const double mu = gasBgViscosity(r, r.pInit, gasZFactor(r, r.pInit)).mu;
    const LineSourceWell w{3500, gasEquivalentFvf(r.Tres, mu), mu, 5, 45, 0.12, 1.6e-4, 0.35, 2};
    setWell(r, w);
    r.Bo = 0;  // a gas in pseudopressure has no FVF box
    setRates(r, {w.q}, {48});
    const PseudopressureTable table(r, 5000);
    const auto t = logTimes(0.01, 48, 70);
    std::vector<double> p;
    for (double ti : t) {
        p.push_back(table.pOf(table.mOf(r.pInit) - w.drawdown(ti)));
    }
    setPoints(r, t, p);
    preparePlotData(r);
    const auto res = semilogAnalysis(r, lineThrough(r, pointAt(r, 5), pointAt(r, 40)), {});
    ASSERT_TRUE(res.perm && res.skinFactor);
    EXPECT_NEAR(*res.perm, w.k, 0.01 * w.k);
    EXPECT_NEAR(*res.skinFactor, w.skin, 0.1);
}

// A fractured drawdown: linear flow early, radial flow late. The half-length comes back from the
// linear-flow line and the semilog slope, in pressure for oil and in m(p) for gas; the fracture
// family is chosen without a storage pick.
TEST(SemilogModel, UniformFluxFractureHalfLength) {
    for (const bool gas : {false, true}) {
        CaseRecord r;
        r.fluidCode = gas ? FluidCode::GasPseudopressure : FluidCode::Oil;
        r.semiMode = 1;
        r.Tres = 180;
        r.gasGravity = 0.7;
        const double mu = 0.8;
        const UniformFluxFracture f{gas ? 2000.0 : 400.0,
                                    gas ? gasEquivalentFvf(r.Tres, mu) : 1.3,
                                    mu,
                                    5,
                                    40,
                                    0.1,
                                    1.5e-5,
                                    150};
        r.muo = mu;
        r.Bo = gas ? 0 : f.B;
        r.h = f.h;
        r.phi = f.phi;
        r.ct = f.ct;
        r.rw = 0.3;
        r.area = 40 * 43560;
        setRates(r, {f.q}, {2000});
        r.pInit = 5000;
        r.mpInit = 1200;  // m(p) in 1e6 psi^2/cp
        const auto t = logTimes(0.002, 2000, 120);
        r.nTest = static_cast<std::int16_t>(t.size());
        for (std::size_t i = 0; i < t.size(); ++i) {
            r.tTest[i + 1] = t[i];
            if (gas) {
                r.mpTest[i + 1] = r.mpInit - f.drawdown(t[i]) / 1e6;
            } else {
                r.pTest[i + 1] = r.pInit - f.drawdown(t[i]);
            }
        }
        FlowPlot linear(FlowRegime::Linear);
        RecordingCanvas canvas;
        linear.redraw(canvas, r, 0.001, 0.2);
        const FractureLines lines = pickFlowLine(linear, 0.005, 0.15);

        // The semilog line through two late points, in data units.
        auto level = [&](double ti) {
            return gas ? r.mpTest[pointAt(r, ti)] : r.pTest[pointAt(r, ti)];
        };
        const SemilogLine line{{std::log10(r.tTest[pointAt(r, 600)]), level(600)},
                               {std::log10(r.tTest[pointAt(r, 1800)]), level(1800)},
                               {0, 0, 1, 1}};
        const auto res = semilogAnalysis(r, line, lines);
        ASSERT_TRUE(res.xf && res.perm) << gas;
        EXPECT_NEAR(*res.perm, f.k, 0.01 * f.k) << gas;
        EXPECT_NEAR(*res.xf, f.xf, 0.02 * f.xf) << gas;
        EXPECT_TRUE(res.fractureFamily);
        EXPECT_EQ(res.fractureFactor, 1);
    }
}

// On a buildup of a fractured well the semilog slope is corrected by a factor of xf / xe that is
// found by iteration; it settles in a few steps.
TEST(SemilogModel, ShutInFractureFactorSettles) {
    const UniformFluxFracture f{400, 1.3, 0.8, 5, 40, 0.1, 1.5e-5, 150};
    CaseRecord r;
    r.shutIn = 1;
    r.fluidCode = FluidCode::Oil;
    r.semiMode = 1;
    r.muo = f.mu;
    r.Bo = f.B;
    r.h = f.h;
    r.phi = f.phi;
    r.ct = f.ct;
    r.rw = 0.3;
    r.area = 40 * 43560;
    const double tp = 2000;
    setRates(r, {f.q}, {tp});
    r.tp = tp;
    r.pInit = 5000 - f.drawdown(tp);
    const auto t = logTimes(0.002, 1000, 100);
    std::vector<double> p;
    for (double dt : t) {
        p.push_back(5000 - f.buildupDeficit(tp, dt));
    }
    setPoints(r, t, p);
    preparePlotData(r);
    FlowPlot linear(FlowRegime::Linear);
    RecordingCanvas canvas;
    linear.redraw(canvas, r, 0.001, 0.2);
    const FractureLines lines = pickFlowLine(linear, 0.005, 0.15);
    const auto res = semilogAnalysis(r, lineThrough(r, pointAt(r, 300), pointAt(r, 900)), lines);
    ASSERT_TRUE(res.xf);
    EXPECT_GT(res.fractureFactor, 0);
    EXPECT_LT(res.fractureFactor, 1);
    EXPECT_LE(res.factorSteps, 5);
    // The corrected slope lowers the permeability and lengthens the fracture by 1 / sqrt(F).
    EXPECT_GT(*res.xf, f.xf);
    EXPECT_LT(*res.xf, f.xf / std::sqrt(res.fractureFactor) * 1.05);
}

}  // namespace
