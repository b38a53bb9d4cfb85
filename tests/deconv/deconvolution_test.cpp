// Deconvolution of pressures made by a model: the response it gives back must be the model's
// constant-rate response, out to the total test time, boundary included.

#include "deconv/deconvolution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "case/case_record.h"
#include "deconv/deconvolution_plot.h"
#include "deconv/deconvolved_model.h"
#include "fit/model_fit.h"
#include "kernels/pseudopressure.h"
#include "model/laplace_model.h"
#include "model/model.h"
#include "model/model_response.h"
#include "support/model_cases.h"
#include "support/recording_canvas.h"

namespace {

struct Period {
    double q;      // STB/d
    double hours;  // duration
};

// Three drawdowns and two buildups, the last buildup too short to reach the boundaries.
const std::vector<Period> kHistory = {{500, 24}, {0, 12}, {700, 48}, {400, 72}, {0, 24}};

// A flowing test with its pressures in every period, `perPeriod` points log-spaced from 0.005 h
// after each period's start to its end.
CaseRecord multirateCase(int perPeriod) {
    CaseRecord r = modelcase::oilWell(5000);
    r.derivSpacing = 0.2;
    r.semiMode = 1;
    double start = 0;
    for (const Period& p : kHistory) {
        ++r.nRate;
        r.qOil[r.nRate] = p.q;
        r.tRate[r.nRate] = p.hours;
        r.tCum[r.nRate] = start + p.hours;
        modelcase::addLogSpacedTimes(r, perPeriod, 0.005, p.hours, start);
        start += p.hours;
    }
    r.qLast = kHistory.back().q;
    return r;
}

Model truthModel() {
    ModelParameters p;
    p.k = 50;
    p.skin = 3;
    p.C = 0.003;
    p.xe = 2500;
    p.ye = 2500;
    p.xw = 1250;
    p.yw = 1250;
    p.pi = 5000;
    auto m = makeModel(
        {WellKind::Vertical, ReservoirKind::Homogeneous, BoundaryKind::ClosedRectangle}, p);
    EXPECT_TRUE(m.ok()) << (m.ok() ? "" : m.error());
    return m.value();
}

// The case's pressures from the model, plus noise of `sigma` psi from a fixed generator (its own
// Box-Muller on the generator's words: the same numbers on every standard library). A factor
// other than 1 multiplies the rate of `wrongPeriod` in the record after the pressures are made.
CaseRecord withPressures(CaseRecord r, double sigma, int wrongPeriod = 0, double factor = 1) {
    const auto response = modelResponse(r, truthModel());
    EXPECT_TRUE(response.ok()) << (response.ok() ? "" : response.error());
    modelcase::setPressures(r, response.value().pressure, sigma, 7);
    if (wrongPeriod > 0) {
        r.qOil[wrongPeriod] *= factor;
    }
    return r;
}

// The model's own derivative d dp / d ln t at rate q, psi.
struct Truth {
    ModelGroups g;
    ModelInverter inverter;
    double q;
    double derivative(double t) const {
        return q * g.unitPerRate * inverter.at(t * g.tDPerHour).pDPrime;
    }
    double dp(double t) const { return q * g.unitPerRate * inverter.at(t * g.tDPerHour).pD; }
};

Truth truthAt(const CaseRecord& r, double q) {
    const auto g = modelGroups(r, truthModel());
    EXPECT_TRUE(g.ok());
    return {g.value(), ModelInverter(g.value().dimensionless, InversionChoice{}), q};
}

double endOfStorage(const CaseRecord& r) {
    const auto res = modelResults(r, truthModel());
    EXPECT_TRUE(res.ok() && res.value().endOfStorage);
    return *res.value().endOfStorage;
}

// The largest relative error of the derivative from `from` hours on.
double worstDerivativeError(const DeconvolutionResult& d, const Truth& truth, double from) {
    double worst = 0;
    for (std::size_t j = 0; j < d.time.size(); ++j) {
        if (d.time[j] >= from) {
            const double want = truth.derivative(d.time[j]);
            worst = std::max(worst, std::abs(d.derivative[j] / want - 1));
        }
    }
    return worst;
}

TEST(Deconvolution, GivesTheModelsConstantRateDerivativeOutToTheTotalTestTime) {
    struct Row {
        const char* what;
        double sigma;
        bool fitPi;
        double tolerance;
        bool injection = false;
    };
    const Row rows[] = {
        {"clean, pi known", 0, false, 0.02},
        {"clean, pi fitted", 0, true, 0.02},
        {"0.05 psi noise, pi known", 0.05, false, 0.05},
        {"0.05 psi noise, pi fitted", 0.05, true, 0.05},
        // The pressure rises, and the response is the same.
        {"injection, clean, pi fitted", 0, true, 0.02, true},
    };
    CaseRecord base = multirateCase(40);
    const Truth truth = truthAt(base, kHistory[3].q);
    const double eos = endOfStorage(base);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        base.injection = row.injection ? 1 : 0;
        DeconvolutionOptions o;
        o.fitPi = row.fitPi;
        const auto d = deconvolve(withPressures(base, row.sigma), o);
        ASSERT_TRUE(d.ok()) << d.error();
        const DeconvolutionResult& v = d.value();
        EXPECT_TRUE(v.converged) << deconvolutionStopName(v.stop);
        EXPECT_EQ(v.referenceRate, kHistory[3].q);
        EXPECT_NEAR(v.time.back(), 180, 1e-9);
        EXPECT_LT(worstDerivativeError(v, truth, eos), row.tolerance);
        // The boundary is in it: the derivative at the end is half as high again as in radial
        // flow, which the last buildup alone never leaves.
        EXPECT_GT(v.derivative.back(), 1.4 * truth.derivative(20));
        EXPECT_EQ(v.piFitted, row.fitPi);
        EXPECT_NEAR(v.pi, 5000, row.fitPi ? 0.5 : 0);
        // The history is rebuilt to the noise.
        EXPECT_LT(v.rms, row.sigma + 0.02);
        EXPECT_EQ(v.points, base.nTest);
    }
}

TEST(Deconvolution, ARateFivePercentOffStillShowsTheBoundaryAndTheBuildupsDisagree) {
    const CaseRecord base = multirateCase(40);
    const Truth truth = truthAt(base, kHistory[3].q);
    const double eos = endOfStorage(base);
    const CaseRecord right = withPressures(base, 0.05);
    const CaseRecord wrong = withPressures(base, 0.05, 1, 1.05);

    const auto d = deconvolve(wrong, {});
    ASSERT_TRUE(d.ok()) << d.error();
    EXPECT_TRUE(d.value().ratesFitted);
    EXPECT_LT(worstDerivativeError(d.value(), truth, eos), 0.05);
    EXPECT_GT(d.value().derivative.back(), 1.4 * truth.derivative(20));
    // Held as recorded, the rates bend the response far from the truth.
    DeconvolutionOptions fixed;
    fixed.fixRates = true;
    const auto bent = deconvolve(wrong, fixed);
    ASSERT_TRUE(bent.ok()) << bent.error();
    EXPECT_GT(worstDerivativeError(bent.value(), truth, eos), 0.2);

    // Each buildup alone, rates as recorded: the one after the wrong rate is scaled by it.
    const auto differ = compareDeconvolutions(wrong, 2, 5);
    ASSERT_TRUE(differ.ok()) << differ.error();
    EXPECT_TRUE(differ.value().differ) << differ.value().meanDifference;
    EXPECT_FALSE(differ.value().a.ratesFitted);
    const auto agree = compareDeconvolutions(right, 2, 5);
    ASSERT_TRUE(agree.ok()) << agree.error();
    EXPECT_FALSE(agree.value().differ) << agree.value().meanDifference;
    EXPECT_GT(agree.value().to, agree.value().from);
}

TEST(Deconvolution, OnePeriodOfTheMisfitIsDeconvolvedWithTheRatesHeld) {
    const CaseRecord r = withPressures(multirateCase(40), 0);
    DeconvolutionOptions o;
    o.periods = {5};
    const auto d = deconvolve(r, o);
    ASSERT_TRUE(d.ok()) << d.error();
    EXPECT_FALSE(d.value().ratesFitted);
    EXPECT_EQ(d.value().points, 40);
    int counted = 0;
    for (std::size_t i = 0; i < d.value().inMisfit.size(); ++i) {
        counted += d.value().inMisfit[i] ? 1 : 0;
        EXPECT_EQ(d.value().inMisfit[i], d.value().period[i] == 5);
    }
    EXPECT_EQ(counted, 40);
    // Its response reaches the last point of its period, the total test time.
    EXPECT_NEAR(d.value().time.back(), 180, 1e-9);
    // The first buildup ends at 36 h.
    o.periods = {2};
    const auto first = deconvolve(r, o);
    ASSERT_TRUE(first.ok()) << first.error();
    EXPECT_NEAR(first.value().time.back(), 36, 1e-9);
}

TEST(Deconvolution, WhatCannotBeDeconvolvedIsRefusedWithItsReason) {
    const CaseRecord good = withPressures(multirateCase(12), 0);
    struct Row {
        const char* what;
        CaseRecord r;
        DeconvolutionOptions o;
        const char* message;
    };
    CaseRecord one = good;
    one.nRate = 1;
    one.tRate[1] = 180;
    CaseRecord multiphase = good;
    multiphase.fluidCode = FluidCode::OilWater;
    CaseRecord noRate = good;
    for (int j = 1; j <= noRate.nRate; ++j) {
        noRate.qOil[j] = 0;
    }
    DeconvolutionOptions period9;
    period9.periods = {9};
    const Row rows[] = {
        {"one rate period", one, {}, "Deconvolution needs a test of several rate periods."},
        {"multiphase", multiphase, {}, "Deconvolution takes a single-phase case."},
        {"no rate", noRate, {}, "Deconvolution needs a rate history with a rate other than 0."},
        {"no such period", good, period9, "The test has no period 9 (it has 5)."},
    };
    for (const Row& row : rows) {
        const auto d = deconvolve(row.r, row.o);
        ASSERT_FALSE(d.ok()) << row.what;
        EXPECT_EQ(d.error(), row.message) << row.what;
    }
    EXPECT_EQ(deconvolutionPeriods(good), 5);
    EXPECT_EQ(deconvolutionPeriods(one), 1);
}

TEST(Deconvolution, ABuildupCaseTakesItsShutInAsTheLastPeriodAndFitsPi) {
    // The same test recorded as a buildup case: the four periods before it as its history, the
    // last buildup's points from the shut-in, pInit the flowing pressure there.
    const CaseRecord flowing = withPressures(multirateCase(40), 0);
    CaseRecord r = flowing;
    r.shutIn = 1;
    r.nRate = 4;
    r.nTest = 0;
    const double shutIn = 156;
    for (int i = 1; i <= flowing.nTest; ++i) {
        if (flowing.tTest[i] > shutIn) {
            ++r.nTest;
            r.tTest[r.nTest] = flowing.tTest[i] - shutIn;
            r.pTest[r.nTest] = flowing.pTest[i];
        }
    }
    const auto pw = modelResponse(r, truthModel());
    ASSERT_TRUE(pw.ok()) << pw.error();
    r.pInit = pw.value().prepared.pInit;
    const auto d = deconvolve(r, {});
    ASSERT_TRUE(d.ok()) << d.error();
    EXPECT_EQ(deconvolutionPeriods(r), 5);
    EXPECT_TRUE(d.value().piFitted);
    EXPECT_FALSE(d.value().ratesFitted);
    // One buildup leaves pi and the late response trading against each other (Levitan): the
    // history is matched, the search may end at its iteration limit.
    EXPECT_NE(d.value().stop, DeconvolutionStop::Failed);
    EXPECT_NEAR(d.value().historyTime.front(), shutIn + r.tTest[1], 1e-9);
    EXPECT_LT(d.value().rms, 0.05);
}

TEST(Deconvolution, TheLCurveTradesMisfitForSmoothnessAndACancelStops) {
    const CaseRecord r = withPressures(multirateCase(20), 0.05);
    const auto curve = lCurve(r, {});
    ASSERT_TRUE(curve.ok()) << curve.error();
    const auto& pts = curve.value().points;
    ASSERT_EQ(pts.size(), 5u);
    for (std::size_t i = 1; i < pts.size(); ++i) {
        EXPECT_GT(pts[i].weight, pts[i - 1].weight);
        EXPECT_GE(pts[i].rms, pts[i - 1].rms * 0.999);
        EXPECT_LE(pts[i].roughness, pts[i - 1].roughness * 1.001);
    }
    EXPECT_GT(curve.value().suggested, pts.front().weight);
    EXPECT_LT(curve.value().suggested, pts.back().weight);

    int calls = 0;
    DeconvolutionOptions o;
    o.progress = [&](int, double) { return ++calls < 3; };
    const auto d = deconvolve(r, o);
    ASSERT_TRUE(d.ok()) << d.error();
    EXPECT_EQ(d.value().stop, DeconvolutionStop::Cancelled);
    EXPECT_FALSE(d.value().converged);
    EXPECT_EQ(deconvolutionStopName(d.value().stop), "cancelled");
}

// The deconvolved response as a drawdown: the line of the model the pressures were made with lies
// on it, and a model fitted on its log-log plot finds that model.
TEST(DeconvolvedModel, TheResponseIsADrawdownOnWhichTheTrueModelLies) {
    const CaseRecord r = withPressures(multirateCase(40), 0);
    const auto d = deconvolve(r, {});
    ASSERT_TRUE(d.ok()) << d.error();
    const auto drawdown = deconvolvedDrawdown(r, d.value());
    ASSERT_TRUE(drawdown.ok()) << drawdown.error();
    const CaseRecord& w = drawdown.value();
    EXPECT_EQ(w.nRate, 1);
    EXPECT_EQ(w.qOil[1], 400);
    EXPECT_EQ(w.shutIn, 0);
    EXPECT_EQ(w.nTest, static_cast<int>(d.value().time.size()));
    EXPECT_NEAR(w.pInit - w.pTest[w.nTest], d.value().dp.back(), 1e-9);

    const auto curve = constantRateCurve(w, truthModel());
    ASSERT_TRUE(curve.ok()) << curve.error();
    const Truth truth = truthAt(r, 400);
    const ConstantRateCurve& c = curve.value();
    EXPECT_NEAR(c.time.front(), w.tTest[1], 1e-9);
    EXPECT_NEAR(c.time.back(), 180, 1e-9);
    EXPECT_NEAR(c.derivative.back() / truth.derivative(180), 1, 1e-6);
    EXPECT_NEAR(c.dp.back() / truth.dp(180), 1, 1e-6);

    // Radial flow alone (before the boundaries show), from a start twice off in k.
    ModelParameters p = truthModel().p;
    p.pi.reset();
    p.k *= 2;
    const auto start = makeModel({}, p);
    ASSERT_TRUE(start.ok()) << start.error();
    FitOptions o;
    o.target = FitTarget::LogLog;
    o.free = {"k", "skin", "C"};
    o.windowEnd = 15;
    const auto fit = fitModel(w, start.value(), o);
    ASSERT_TRUE(fit.ok()) << fit.error();
    EXPECT_TRUE(fit.value().converged) << fitStopName(fit.value().stop);
    EXPECT_NEAR(fit.value().model.p.k / 50, 1, 0.02);
    EXPECT_NEAR(fit.value().model.p.skin, 3, 0.1);

    EXPECT_EQ(deconvolvedDrawdown(r, DeconvolutionResult{}).error(),
              "Deconvolve first: there is no response to match a model to.");
}

// A gas in pseudopressure: the drawdown's pressures give back the deconvolved change in m(p).
TEST(DeconvolvedModel, AGasResponseInPseudopressureBecomesPressuresOfTheSameChange) {
    CaseRecord base = multirateCase(20);
    base.fluidCode = FluidCode::GasPseudopressure;
    base.Tres = 200;
    base.gasGravity = 0.7;
    base.h = 100;
    base.mug = 0.02;
    // The model gives m(p); the gauge reads the pressure of it.
    CaseRecord r = withPressures(base, 0);
    for (int i = 1; i <= r.nTest; ++i) {
        double lo = 14.7, hi = 6000;
        for (int k = 0; k < 50; ++k) {
            CaseRecord one = r;
            one.nTest = 1;
            one.pTest[1] = (lo + hi) / 2;
            pseudopressureTransform(one);
            (one.mpTest[1] < r.pTest[i] ? lo : hi) = one.pTest[1];
        }
        r.pTest[i] = (lo + hi) / 2;
    }
    const auto d = deconvolve(r, {});
    ASSERT_TRUE(d.ok()) << d.error();
    const auto drawdown = deconvolvedDrawdown(r, d.value());
    ASSERT_TRUE(drawdown.ok()) << drawdown.error();
    CaseRecord w = drawdown.value();
    EXPECT_NEAR(w.pInit, 5000, 0.05);
    pseudopressureTransform(w);
    ASSERT_EQ(w.nTest, static_cast<int>(d.value().dp.size()));
    double worst = 0;
    for (int i = 1; i <= w.nTest; ++i) {
        const double dp = d.value().dp[static_cast<std::size_t>(i - 1)];
        worst = std::max(worst, std::abs((w.mpInit - w.mpTest[i]) / dp - 1));
    }
    EXPECT_LT(worst, 1e-3);
}

// The log-log plot names its values in the unit they are in: m(p) changes for a gas in
// pseudopressure, on the title and in the pointer's reading.
TEST(DeconvolutionPlot, NamesTheChangeInTheUnitOfItsValues) {
    DeconvolutionResult d;
    d.time = {0.1, 1, 10};
    d.dp = {20, 60, 90};
    d.derivative = {15, 20, 20};
    PeriodResponse period;
    period.period = 5;
    period.elapsed = {0.2, 2};
    period.dp = {30, 70};
    using Name = std::pair<std::string, std::string>;
    struct Case {
        bool pseudopressure;
        const char* title;
        const char* name;
        const char* unit;
    };
    for (const Case& c :
         {Case{false, "Pressure Change and Derivative, psi", "dp, dp'", "psi"},
          Case{true, "m(p) Change and Derivative, 1E6 psi2/cp", "dm(p), d m(p)'", "1E6 psi2/cp"}}) {
        RecordingCanvas canvas;
        drawDeconvolutionLogLog(canvas, d, period, c.pseudopressure);
        std::vector<std::string> titles;
        for (const auto& t : canvas.verticalTexts()) {
            titles.push_back(t.text);
        }
        EXPECT_EQ(titles, std::vector<std::string>{c.title});
        EXPECT_EQ(canvas.axisName(Axis::Y), Name(c.name, c.unit));
        EXPECT_EQ(canvas.axisName(Axis::X), Name("t", "h"));
    }
}

// Not run by default (--gtest_also_run_disabled_tests runs it): the rectangle's fit costs some
// 700 responses, about 7 s. From twice off in k and in both sides, the well kept at its place.
TEST(DeconvolvedModel, DISABLED_AClosedRectangleFittedToTheResponseFindsTheTruth) {
    const CaseRecord r = withPressures(multirateCase(40), 0);
    const auto d = deconvolve(r, {});
    ASSERT_TRUE(d.ok()) << d.error();
    const auto drawdown = deconvolvedDrawdown(r, d.value());
    ASSERT_TRUE(drawdown.ok()) << drawdown.error();
    ModelParameters p = truthModel().p;
    p.pi.reset();
    p.k *= 2;
    p.xe *= 2;
    p.ye *= 2;
    const auto start = makeModel(truthModel().kind, p);
    ASSERT_TRUE(start.ok()) << start.error();
    FitOptions o;
    o.target = FitTarget::LogLog;
    o.free = {"k", "skin", "C", "xe", "ye"};
    const auto fit = fitModel(drawdown.value(), start.value(), o);
    ASSERT_TRUE(fit.ok()) << fit.error();
    const FitResult& f = fit.value();
    EXPECT_TRUE(f.converged) << fitStopName(f.stop);
    std::printf("k %.4f md, xe %.1f ft, ye %.1f ft, RMS %.2g log cycles, %d responses\n",
                f.model.p.k, f.model.p.xe, f.model.p.ye, f.rms, f.evaluations);
    EXPECT_NEAR(f.model.p.k / 50, 1, 0.02);
    EXPECT_NEAR(f.model.p.xe / 2500, 1, 0.05);
    EXPECT_NEAR(f.model.p.ye / 2500, 1, 0.05);
}

}  // namespace
