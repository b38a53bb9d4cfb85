// The regression on pressures computed by the model itself: it must return the parameters the
// data were made with, say how well they are known, and refuse what cannot be fitted.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "case/case_record.h"
#include "fit/model_fit.h"
#include "model/model.h"
#include "model/model_response.h"
#include "support/model_cases.h"

namespace {

using modelcase::buildupCase;

Model modelOf(const ModelKind& kind, const ModelParameters& p) {
    auto m = makeModel(kind, p);
    EXPECT_TRUE(m.ok()) << (m.ok() ? "" : m.error());
    return m.value();
}

// The case with the model's pressures as its data, plus noise of `sigma` psi from `seed`.
void fillWithModel(CaseRecord& r, const Model& truth, double sigma = 0, std::uint32_t seed = 0) {
    const auto response = modelResponse(r, truth);
    ASSERT_TRUE(response.ok()) << response.error();
    modelcase::setPressures(r, response.value().pressure, sigma, seed);
}

const FittedParameter& parameter(const FitResult& f, const std::string& name) {
    for (const FittedParameter& p : f.parameters) {
        if (p.name == name) {
            return p;
        }
    }
    ADD_FAILURE() << "no parameter " << name;
    return f.parameters.front();
}

double valueOf(const ModelParameters& p, const std::string& name) {
    const std::pair<const char*, double> values[] = {
        {"omega", p.omega}, {"lambda", p.lambda}, {"xf", p.xf}, {"fc", p.fc},
        {"L", p.L},         {"L1", p.L1},         {"L2", p.L2}, {"re", p.re},
        {"xe", p.xe},       {"ye", p.ye},         {"xw", p.xw}, {"yw", p.yw},
    };
    for (const auto& [n, v] : values) {
        if (name == n) {
            return v;
        }
    }
    ADD_FAILURE() << "no parameter " << name;
    return 0;
}

ModelParameters homogeneous() {
    ModelParameters p;
    p.k = 50;
    p.skin = 3;
    p.C = 0.01;
    return p;
}

TEST(ModelFit, NoiseFreeDataOfEachKindGiveTheirParametersBackFromAFarStart) {
    struct Row {
        const char* what;
        ModelKind kind;
        ModelParameters truth;
        std::vector<std::string> extra;  // fitted beside k, skin, C, and their tolerance
        double tolerance;
    };
    ModelParameters dual = homogeneous();
    dual.omega = 0.1;
    dual.lambda = 1e-6;
    // Less storage, so that the transition shows after it.
    dual.C = 0.002;
    ModelParameters fault = homogeneous();
    fault.L = 200;
    const Row rows[] = {
        {"homogeneous", {}, homogeneous(), {}, 0},
        {"double porosity",
         {WellKind::Vertical, ReservoirKind::DualPorosityPss, BoundaryKind::Infinite},
         dual,
         {"omega", "lambda"},
         0.02},
        {"fault",
         {WellKind::Vertical, ReservoirKind::Homogeneous, BoundaryKind::Fault},
         fault,
         {"L"},
         0.01},
    };
    for (const Row& row : rows) {
        CaseRecord r = buildupCase(80);
        fillWithModel(r, modelOf(row.kind, row.truth));
        ModelParameters start = row.truth;
        start.k *= 3;
        start.C /= 3;
        start.skin += 3;
        FitOptions o;
        o.free = {"k", "skin", "C"};
        for (const std::string& e : row.extra) {
            o.free.push_back(e);
        }
        // The reservoir's and boundary's parameters start 30 % off.
        if (row.kind.reservoir != ReservoirKind::Homogeneous) {
            start.omega = row.truth.omega * 1.3;
            start.lambda = row.truth.lambda / 1.3;
        }
        if (row.kind.boundary != BoundaryKind::Infinite) {
            setParameter(start, row.extra.front(), valueOf(row.truth, row.extra.front()) * 1.3);
        }
        const auto fit = fitModel(r, modelOf(row.kind, start), o);
        ASSERT_TRUE(fit.ok()) << row.what << ": " << fit.error();
        const FitResult& f = fit.value();
        EXPECT_TRUE(f.converged) << row.what << ": " << fitStopName(f.stop) << " " << f.note;
        EXPECT_NEAR(parameter(f, "k").value, row.truth.k, 1e-3 * row.truth.k) << row.what;
        EXPECT_NEAR(parameter(f, "skin").value, row.truth.skin, 0.02) << row.what;
        EXPECT_NEAR(parameter(f, "C").value, row.truth.C, 5e-3 * row.truth.C) << row.what;
        for (const std::string& e : row.extra) {
            const double want = valueOf(row.truth, e);
            EXPECT_NEAR(parameter(f, e).value, want, row.tolerance * want) << row.what << " " << e;
        }
        EXPECT_LT(f.rms, 1e-3) << row.what;
        EXPECT_EQ(f.points, 80);
        EXPECT_GT(f.iterations, 0);
        EXPECT_GE(f.evaluations, f.iterations);
    }
}

// A row of the fits below: data from `truth`, the start off by a factor of 3 in k and C, by 3 in
// skin and 30 % in each of `extra`; xf and the distances must come back within 1 %.
struct KindRow {
    const char* what;
    ModelKind kind;
    ModelParameters truth;
    std::vector<std::string> extra;
    int starts = 1;
};

void fitsBack(const KindRow& row, int points) {
    CaseRecord r = buildupCase(points);
    fillWithModel(r, modelOf(row.kind, row.truth));
    ModelParameters start = row.truth;
    start.k *= 3;
    start.C /= 3;
    start.skin += 3;
    FitOptions o;
    o.free = {"k", "skin", "C"};
    for (const std::string& e : row.extra) {
        o.free.push_back(e);
        setParameter(start, e, valueOf(row.truth, e) * 1.3);
    }
    o.starts = row.starts;
    const auto fit = fitModel(r, modelOf(row.kind, start), o);
    ASSERT_TRUE(fit.ok()) << row.what << ": " << fit.error();
    const FitResult& f = fit.value();
    EXPECT_TRUE(f.converged) << row.what << ": " << fitStopName(f.stop) << " " << f.note;
    EXPECT_NEAR(parameter(f, "k").value, row.truth.k, 1e-3 * row.truth.k) << row.what;
    EXPECT_NEAR(parameter(f, "skin").value, row.truth.skin, 0.02) << row.what;
    EXPECT_NEAR(parameter(f, "C").value, row.truth.C, 5e-3 * row.truth.C) << row.what;
    for (const std::string& e : row.extra) {
        const double want = valueOf(row.truth, e);
        EXPECT_NEAR(parameter(f, e).value, want, 0.01 * want) << row.what << " " << e;
    }
}

ModelParameters fractured() {
    ModelParameters p = homogeneous();
    p.skin = 0.5;
    p.C = 0.001;
    p.xf = 100;
    return p;
}

// The fractured wells and the closed circle on a short record (their responses cost the most).
TEST(ModelFit, FracturesAndTheClosedCircleGiveTheirParametersBack) {
    ModelParameters circle = homogeneous();
    circle.re = 800;
    const KindRow rows[] = {
        {"uniform flux",
         {WellKind::UniformFlux, ReservoirKind::Homogeneous, BoundaryKind::Infinite},
         fractured(),
         {"xf"}},
        {"infinite conductivity",
         {WellKind::InfiniteConductivity, ReservoirKind::Homogeneous, BoundaryKind::Infinite},
         fractured(),
         {"xf"}},
        {"closed circle",
         {WellKind::Vertical, ReservoirKind::Homogeneous, BoundaryKind::ClosedCircle},
         circle,
         {"re"}},
    };
    for (const KindRow& row : rows) {
        fitsBack(row, 24);
    }
}

// Not run by default (--gtest_also_run_disabled_tests runs them): the rectangle's response costs
// about 2 ms at 16 points and its fit some 900 of them; the finite-conductivity fracture costs
// 14 ms a response, and from one start its skin runs to the end of its range: five starts find
// it (70 s). The well's place in the rectangle is given: one well's record cannot tell it from its
// mirror images.
TEST(ModelFit, DISABLED_TheCostlyKindsGiveTheirParametersBack) {
    ModelParameters finite = fractured();
    finite.fc = 5000;  // 1 in dimensionless conductivity: the bilinear flow shows
    ModelParameters rectangle = homogeneous();
    rectangle.xe = 1500;
    rectangle.ye = 1000;
    rectangle.xw = 500;
    rectangle.yw = 400;
    const KindRow rows[] = {
        {"closed rectangle",
         {WellKind::Vertical, ReservoirKind::Homogeneous, BoundaryKind::ClosedRectangle},
         rectangle,
         {"xe", "ye"}},
        {"finite conductivity",
         {WellKind::FiniteConductivity, ReservoirKind::Homogeneous, BoundaryKind::Infinite},
         finite,
         {"xf", "fc"},
         5},
    };
    for (const KindRow& row : rows) {
        fitsBack(row, 16);
    }
}

// Both faults of a channel, the well nearer one: the fit needs the pressure smooth in each
// distance down to the step of its central differences.
TEST(ModelFit, TheChannelGivesBothDistancesBack) {
    ModelParameters channel = homogeneous();
    channel.L1 = 100;
    channel.L2 = 200;
    fitsBack({"channel",
              {WellKind::Vertical, ReservoirKind::Homogeneous, BoundaryKind::Channel},
              channel,
              {"L1", "L2"}},
             16);
}

// Noise of 0.05 psi on 300 points: the 95 % interval of k holds the true k in about 95 % of the
// fits; 44 to 50 of 50 allows for chance (a binomial 2.5 % tail) and no more.
TEST(ModelFit, IntervalsHoldTheTrueValueAsOftenAsTheySay) {
    const Model truth = modelOf({}, homogeneous());
    int inside = 0;
    for (std::uint32_t seed = 1; seed <= 50; ++seed) {
        CaseRecord r = buildupCase(300);
        fillWithModel(r, truth, 0.05, seed);
        FitOptions o;
        o.free = {"k", "skin", "C"};
        const auto fit = fitModel(r, truth, o);
        ASSERT_TRUE(fit.ok()) << fit.error();
        ASSERT_TRUE(fit.value().converged) << seed;
        const FittedParameter& k = parameter(fit.value(), "k");
        ASSERT_TRUE(k.low && k.high);
        EXPECT_LT(*k.low, k.value);
        EXPECT_GT(*k.high, k.value);
        inside += *k.low <= 50 && 50 <= *k.high ? 1 : 0;
        // The residual is the noise's.
        EXPECT_NEAR(fit.value().rms, 0.05, 0.01) << seed;
    }
    std::printf("true k inside the 95 %% interval in %d of 50 fits\n", inside);
    EXPECT_GE(inside, 44);
}

// On the log-log plot: the same parameters back, the RMS in log cycles, the points those with a
// derivative; pi is no parameter of that target.
TEST(ModelFit, TheLogLogTargetGivesTheParametersBackAndRefusesPi) {
    ModelParameters fault = homogeneous();
    fault.L = 200;
    const ModelKind faultKind{WellKind::Vertical, ReservoirKind::Homogeneous, BoundaryKind::Fault};
    const struct {
        ModelKind kind;
        ModelParameters truth;
    } rows[] = {{{}, homogeneous()}, {faultKind, fault}};
    for (const auto& row : rows) {
        CaseRecord r = buildupCase(80);
        fillWithModel(r, modelOf(row.kind, row.truth));
        ModelParameters start = row.truth;
        start.k *= 3;
        start.C /= 3;
        start.skin += 3;
        FitOptions o;
        o.target = FitTarget::LogLog;
        o.free = {"k", "skin", "C"};
        if (row.kind.boundary == BoundaryKind::Fault) {
            start.L *= 1.3;
            o.free.push_back("L");
        }
        const auto fit = fitModel(r, modelOf(row.kind, start), o);
        ASSERT_TRUE(fit.ok()) << fit.error();
        const FitResult& f = fit.value();
        EXPECT_TRUE(f.converged) << fitStopName(f.stop) << " " << f.note;
        EXPECT_NEAR(parameter(f, "k").value, 50, 0.05);
        EXPECT_NEAR(parameter(f, "skin").value, 3, 0.02);
        EXPECT_NEAR(parameter(f, "C").value, 0.01, 5e-5);
        if (row.kind.boundary == BoundaryKind::Fault) {
            EXPECT_NEAR(parameter(f, "L").value, 200, 2);
        }
        EXPECT_EQ(f.rmsUnit, "log cycles");
        EXPECT_LT(f.rms, 1e-5);
        // The first point has no partner to its left, the last none to its right.
        EXPECT_LT(f.points, 80);
        EXPECT_GT(f.points, 60);
        const FittedParameter& k = parameter(f, "k");
        ASSERT_TRUE(k.low && k.high);
        EXPECT_LT(*k.low, k.value);
        EXPECT_GT(*k.high, k.value);
    }
    ModelParameters p = homogeneous();
    p.pi = 3100;
    CaseRecord r = buildupCase(40);
    fillWithModel(r, modelOf({}, p));
    FitOptions o;
    o.target = FitTarget::LogLog;
    o.free = {"k", "pi"};
    const auto refused = fitModel(r, modelOf({}, p), o);
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("pi cannot be fitted on the log-log plot"), std::string::npos)
        << refused.error();
}

// Several starts: each from the hypercube runs, the best converged one is kept; a cancel ends the
// starts and the result is not converged.
TEST(ModelFit, SeveralStartsKeepTheBestAndACancelEndsThem) {
    CaseRecord r = buildupCase(60);
    fillWithModel(r, modelOf({}, homogeneous()));
    ModelParameters start = homogeneous();
    start.k = 150;
    start.C = 0.01 / 3;
    start.skin = 6;
    FitOptions o;
    o.free = {"k", "skin", "C"};
    const auto once = fitModel(r, modelOf({}, start), o);
    o.starts = 4;
    const auto four = fitModel(r, modelOf({}, start), o);
    ASSERT_TRUE(once.ok() && four.ok());
    EXPECT_EQ(once.value().starts, 1);
    EXPECT_EQ(four.value().starts, 4);
    EXPECT_TRUE(four.value().converged);
    EXPECT_LE(four.value().rms, once.value().rms);
    EXPECT_GT(four.value().evaluations, 2 * once.value().evaluations);
    EXPECT_NEAR(parameter(four.value(), "k").value, 50, 0.05);
    ASSERT_TRUE(parameter(four.value(), "k").low);

    int calls = 0;
    o.progress = [&](int, double) { return ++calls < 3; };
    const auto cancelled = fitModel(r, modelOf({}, start), o);
    ASSERT_TRUE(cancelled.ok());
    EXPECT_EQ(cancelled.value().stop, FitStop::Cancelled);
    EXPECT_FALSE(cancelled.value().converged);
    EXPECT_EQ(cancelled.value().starts, 1);
    EXPECT_EQ(calls, 3);
}

TEST(ModelFit, AHomogeneousModelOnDoublePorosityDataConvergesWithALargerResidual) {
    ModelParameters dual = homogeneous();
    dual.C = 0.002;
    dual.omega = 0.1;
    dual.lambda = 1e-6;
    CaseRecord r = buildupCase(80);
    fillWithModel(
        r, modelOf({WellKind::Vertical, ReservoirKind::DualPorosityPss, BoundaryKind::Infinite},
                   dual));
    FitOptions o;
    o.free = {"k", "skin", "C"};
    ModelParameters start = homogeneous();
    start.C = 0.002;
    const auto fit = fitModel(r, modelOf({}, start), o);
    ASSERT_TRUE(fit.ok()) << fit.error();
    const FitResult& f = fit.value();
    EXPECT_TRUE(f.converged) << fitStopName(f.stop) << " " << f.note;
    EXPECT_GT(f.rms, 0.1);
    ASSERT_EQ(f.correlation.size(), 3u);
    EXPECT_EQ(f.freeNames, (std::vector<std::string>{"k", "skin", "C"}));
    for (int a = 0; a < 3; ++a) {
        EXPECT_DOUBLE_EQ(f.correlation[a][a], 1);
        for (int b = 0; b < 3; ++b) {
            EXPECT_LE(std::abs(f.correlation[a][b]), 1 + 1e-12);
            EXPECT_DOUBLE_EQ(f.correlation[a][b], f.correlation[b][a]);
        }
    }
}

TEST(ModelFit, WhatCannotBeFittedIsRefusedWithAMessage) {
    const Model truth = modelOf({}, homogeneous());
    CaseRecord r = buildupCase(40);
    fillWithModel(r, truth);
    CaseRecord flat = r;
    for (int i = 1; i <= flat.nTest; ++i) {
        flat.pTest[i] = 2500;
    }
    ModelParameters noStorage = homogeneous();
    noStorage.C = 0;
    struct Row {
        const char* what;
        const CaseRecord* record;
        Model start;
        std::vector<std::string> free;
        std::optional<double> from, to;
        const char* message;
    };
    const Row rows[] = {
        {"all fixed", &r, truth, {}, {}, {}, "nothing to fit"},
        {"fewer points than parameters",
         &r,
         truth,
         {"k", "skin", "C"},
         1.0,
         1.2,
         "more points than parameters"},
        {"flat record", &flat, truth, {"k", "skin", "C"}, {}, {}, "do not change"},
        {"unknown name", &r, truth, {"k", "L"}, {}, {}, "L is not a parameter"},
        {"twice", &r, truth, {"k", "k"}, {}, {}, "twice"},
        {"storage 0 cannot be scaled", &r, modelOf({}, noStorage), {"C"}, {}, {}, "start inside"},
    };
    for (const Row& row : rows) {
        FitOptions o;
        o.free = row.free;
        o.windowStart = row.from;
        o.windowEnd = row.to;
        const auto fit = fitModel(*row.record, row.start, o);
        ASSERT_FALSE(fit.ok()) << row.what;
        EXPECT_NE(fit.error().find(row.message), std::string::npos)
            << row.what << ": " << fit.error();
    }
}

TEST(ModelFit, TheWindowAndExcludedPointsChooseThePointsAndACancelStopsUnconverged) {
    const Model truth = modelOf({}, homogeneous());
    CaseRecord r = buildupCase(60);
    fillWithModel(r, truth);
    // A wild point, left out, does not spoil the fit.
    r.pTest[30] += 50;
    ModelParameters start = homogeneous();
    start.k = 100;
    FitOptions o;
    o.free = {"k", "skin", "C"};
    o.excluded = {30};
    o.windowStart = 0.01;
    int inWindow = 0;
    for (int i = 1; i <= r.nTest; ++i) {
        inWindow += r.tTest[i] >= 0.01 && i != 30 ? 1 : 0;
    }
    const auto fit = fitModel(r, modelOf({}, start), o);
    ASSERT_TRUE(fit.ok()) << fit.error();
    EXPECT_EQ(fit.value().points, inWindow);
    EXPECT_NEAR(parameter(fit.value(), "k").value, 50, 0.05);

    // Kept in, the wild point pulls a plain fit off; a robust loss of 0.5 psi leaves it aside.
    FitOptions kept = o;
    kept.excluded.clear();
    const auto pulled = fitModel(r, modelOf({}, start), kept);
    kept.robustScale = 0.5;
    const auto robust = fitModel(r, modelOf({}, start), kept);
    ASSERT_TRUE(pulled.ok() && robust.ok());
    EXPECT_GT(std::abs(parameter(pulled.value(), "k").value - 50), 0.05);
    EXPECT_NEAR(parameter(robust.value(), "k").value, 50, 0.05);

    // One iteration is not enough: reported as such, without intervals.
    FitOptions once = o;
    once.maxIterations = 1;
    const auto stopped = fitModel(r, modelOf({}, start), once);
    ASSERT_TRUE(stopped.ok()) << stopped.error();
    EXPECT_FALSE(stopped.value().converged);
    EXPECT_EQ(stopped.value().stop, FitStop::IterationLimit);
    EXPECT_FALSE(parameter(stopped.value(), "skin").high);
    EXPECT_TRUE(stopped.value().correlation.empty());

    int calls = 0;
    o.progress = [&](int, double cost) {
        EXPECT_TRUE(std::isfinite(cost));
        return ++calls < 2;
    };
    const auto cancelled = fitModel(r, modelOf({}, start), o);
    ASSERT_TRUE(cancelled.ok()) << cancelled.error();
    EXPECT_FALSE(cancelled.value().converged);
    EXPECT_EQ(cancelled.value().stop, FitStop::Cancelled);
    EXPECT_FALSE(parameter(cancelled.value(), "k").low);
}

// A skin at the end of its range is reported as the bound it ran into, without intervals; the
// skin's map only comes near its end, never onto it.
TEST(ModelFit, ASkinDrivenToItsEndStopsAtABound) {
    ModelParameters p = homogeneous();
    p.skin = -8;
    CaseRecord r = buildupCase(24);
    fillWithModel(r, modelOf({}, p));
    ModelParameters start = p;
    start.skin = 0;
    FitOptions o;
    o.free = {"k", "skin", "C"};
    o.maxIterations = 30;
    const auto fit = fitModel(r, modelOf({}, start), o);
    ASSERT_TRUE(fit.ok()) << fit.error();
    EXPECT_EQ(fit.value().stop, FitStop::AtBound) << fitStopName(fit.value().stop);
    EXPECT_EQ(fit.value().boundParameter, "skin");
    EXPECT_FALSE(fit.value().converged);
    EXPECT_FALSE(parameter(fit.value(), "skin").low);
}

TEST(ModelFit, AFreeInitialPressureIsFoundBesideThePermeability) {
    ModelParameters p = homogeneous();
    p.pi = 3100;
    CaseRecord r = buildupCase(60);
    fillWithModel(r, modelOf({}, p));
    // Far off in every parameter: pi 200 psi above, k and C a factor 3, skin 3.
    ModelParameters start = homogeneous();
    start.k = 150;
    start.C = 0.01 / 3;
    start.skin = 6;
    start.pi = 3300;
    FitOptions o;
    o.free = {"k", "skin", "C", "pi"};
    const auto fit = fitModel(r, modelOf({}, start), o);
    ASSERT_TRUE(fit.ok()) << fit.error();
    EXPECT_TRUE(fit.value().converged);
    EXPECT_NEAR(parameter(fit.value(), "pi").value, 3100, 0.01);
    const FittedParameter& pi = parameter(fit.value(), "pi");
    ASSERT_TRUE(pi.low && pi.high);
    EXPECT_LT(*pi.low, pi.value);
    EXPECT_GT(*pi.high, pi.value);
    EXPECT_EQ(fit.value().freeNames.size(), 4u);
    EXPECT_NEAR(parameter(fit.value(), "k").value, 50, 0.05);
}
}  // namespace
