// The model over a case's rate history against the line source superposed by hand, and the
// refusals of a model or case that cannot give a pressure.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "case/case_record.h"
#include "model/model.h"
#include "model/model_response.h"
#include "support/line_source.h"

namespace {

// k 50 md, h 30 ft, 0.1 ft radius: without storage the finite radius and the line source agree
// to 1e-5 in pD from tD = 1e5 (a quarter hour here) on.
constexpr double kK = 50, kH = 30, kRw = 0.1, kPhi = 0.18, kCt = 15e-6, kMu = 1.2, kB = 1.25;
constexpr double kPi = 4000;

CaseRecord oilCase(int shutIn, int injection) {
    CaseRecord r;
    r.fluidCode = FluidCode::Oil;
    r.shutIn = static_cast<std::int16_t>(shutIn);
    r.injection = static_cast<std::int16_t>(injection);
    r.muo = kMu;
    r.Bo = kB;
    r.h = kH;
    r.rw = kRw;
    r.phi = kPhi;
    r.ct = kCt;
    r.pInit = kPi;
    r.derivSpacing = 0.2;
    r.semiMode = 1;
    return r;
}

void addRate(CaseRecord& r, double q, double hours) {
    ++r.nRate;
    r.qOil[r.nRate] = q;
    r.tRate[r.nRate] = hours;
    r.qLast = q;
}

void addTimes(CaseRecord& r, double first, double last, int perCycle) {
    for (double t = first; t <= last * 1.0000001; t *= std::pow(10.0, 1.0 / perCycle)) {
        ++r.nTest;
        r.tTest[r.nTest] = t;
    }
}

Model modelOf(double k, double skin, double C, std::optional<double> pi = {}) {
    ModelParameters p;
    p.pi = pi;
    p.k = k;
    p.skin = skin;
    p.C = C;
    auto m = makeModel({}, p);
    EXPECT_TRUE(m.ok()) << (m.ok() ? "" : m.error());
    return m.value();
}

LineSourceWell lineSource(double q, double skin) {
    return {q, kB, kMu, kK, kH, kPhi, kCt, kRw, skin};
}

TEST(ModelOverRateHistory, EveryTestTypeIsTheSuperposedLineSource) {
    const double rates[] = {300, 450, 600};
    const double hours[] = {12, 12, 24};
    struct Row {
        const char* what;
        int shutIn, injection;
        double skin;
        double psi;  // the finite radius's own part beside the line source
    };
    const Row rows[] = {
        {"multirate drawdown", 0, 0, 3, 1e-3},
        {"injectivity", 0, 1, 3, 1e-3},
        {"buildup after three rates", 1, 0, 3, 1e-3},
        {"falloff", 1, 1, 3, 1e-3},
        // A radius of 7.4 rw: a larger radius, a larger difference to the line.
        {"drawdown, negative skin as an effective radius", 0, 0, -2, 0.03},
    };
    for (const Row& row : rows) {
        CaseRecord r = oilCase(row.shutIn, row.injection);
        for (int j = 0; j < 3; ++j) {
            addRate(r, row.injection ? -rates[j] : rates[j], hours[j]);
        }
        addTimes(r, 0.5, row.shutIn ? 100 : 48, 10);
        const auto got = modelResponse(r, modelOf(kK, row.skin, 0, kPi));
        ASSERT_TRUE(got.ok()) << got.error();
        const LineSourceWell w = lineSource(1, row.skin);
        const double sign = row.injection ? -1 : 1;
        auto drawdown = [&](double t) { return multirateDrawdown(w, rates, hours, 3, t); };
        for (int i = 1; i <= r.nTest; ++i) {
            const double t = r.tTest[i];
            // A shut-in is the fourth step, to rate 0, at 48 h.
            const double dp = row.shutIn
                                  ? drawdown(48 + t) - 600 * lineSource(1, row.skin).drawdown(t)
                                  : drawdown(t);
            EXPECT_NEAR(got.value().pressure[i - 1], kPi - sign * dp, 1e-5 * std::abs(dp) + row.psi)
                << row.what << " t " << t;
        }
        // The prepared case starts where the model's test starts.
        const double start = row.shutIn ? kPi - sign * drawdown(48) : kPi;
        EXPECT_NEAR(got.value().prepared.pInit, start, 1e-5 * std::abs(kPi - start) + 1e-9)
            << row.what;
        EXPECT_EQ(got.value().prepared.pTest[5], got.value().pressure[4]) << row.what;
    }
}

// Without pi the model's buildup starts at the case's pressure at shut-in.
TEST(ModelOverRateHistory, ASingleRateWithoutPeriodsFlowsForTheProducingTime) {
    CaseRecord r = oilCase(1, 0);
    r.pInit = 2817.7;
    r.qLast = 500;
    r.tp = 72;
    addTimes(r, 0.5, 50, 5);
    const auto got = modelResponse(r, modelOf(kK, 3, 0));
    ASSERT_TRUE(got.ok()) << got.error();
    const LineSourceWell w = lineSource(500, 3);
    for (int i = 1; i <= r.nTest; ++i) {
        const double rise = w.drawdown(72) - w.buildupDeficit(72, r.tTest[i]);
        EXPECT_NEAR(got.value().pressure[i - 1], 2817.7 + rise, 1e-5 * rise + 1e-3);
    }
}

// Gas in m(p): the liquid relations with q B mu replaced by (1422 / 141.2) q T, and the
// pressures found back through the program's own m(p) of the prepared case.
TEST(ModelOverRateHistory, GasInPseudopressureIsTheLineSourceInMOfP) {
    CaseRecord r = oilCase(0, 0);
    r.fluidCode = FluidCode::GasPseudopressure;
    r.Bo = 0;
    r.muo = 0.02;
    r.ct = 1.5e-4;
    r.Tres = 210;
    r.gasGravity = 0.65;
    r.pInit = 3000;
    addRate(r, 3500, 48);
    addTimes(r, 0.5, 48, 10);
    const auto got = modelResponse(r, modelOf(5, 2, 0));
    ASSERT_TRUE(got.ok()) << got.error();
    const CaseRecord& p = got.value().prepared;
    const LineSourceWell w{3500, gasEquivalentFvf(210, 0.02), 0.02, 5, kH, kPhi, 1.5e-4, kRw, 2};
    for (int i = 1; i <= r.nTest; ++i) {
        const double dm = w.drawdown(r.tTest[i]) / 1e6;
        EXPECT_NEAR(p.mpInit - got.value().pressure[i - 1], dm, 1e-5 * dm + 1e-3) << r.tTest[i];
        EXPECT_NEAR(p.mpTest[i], got.value().pressure[i - 1], 1e-12 * p.mpInit);
        EXPECT_LT(p.pTest[i], p.pTest[i - 1 > 0 ? i - 1 : 1] + 1e-9);
    }
}

TEST(ModelValue, ParametersOutsideTheirRangeAreRefusedByName) {
    struct Row {
        const char* name;
        double value;
        const char* says;
    };
    const Row rows[] = {
        {"k", 0, "The parameter k must be above 0 md"},
        {"k", -3, "The parameter k must be above 0 md"},
        {"k", NAN, "The parameter k "},
        {"skin", -9, "The parameter skin must be at least -8"},
        {"C", -0.01, "The parameter C must be at least 0 bbl/psi"},
        {"pi", 0, "The parameter pi must be above 0 psia"},
    };
    for (const Row& row : rows) {
        ModelParameters p;
        p.k = 10;
        ASSERT_TRUE(setParameter(p, row.name, row.value));
        const auto m = makeModel({}, p);
        ASSERT_FALSE(m.ok()) << row.name;
        EXPECT_EQ(m.error().rfind(row.says, 0), 0u) << m.error();
    }
    ModelParameters p;
    EXPECT_FALSE(setParameter(p, "permeability", 1));
    p.k = 10;
    p.xf = 100;
    p.re = 1000;
    // A fracture in a circle is made; reaching beyond 0.8 of the radius, the response refuses it.
    p.xf = 900;
    const auto circle = makeModel(
        {WellKind::UniformFlux, ReservoirKind::Homogeneous, BoundaryKind::ClosedCircle}, p);
    ASSERT_TRUE(circle.ok()) << circle.error();
    CaseRecord r = oilCase(0, 0);
    addRate(r, 500, 24);
    addTimes(r, 0.1, 24, 4);
    const auto tooLong = modelResponse(r, circle.value());
    ASSERT_FALSE(tooLong.ok());
    EXPECT_EQ(tooLong.error(),
              "The fracture is too long for the circle: xf must be at most 0.8 re = 800 ft.");
    p.xf = 800;
    const auto fits = makeModel(
        {WellKind::UniformFlux, ReservoirKind::Homogeneous, BoundaryKind::ClosedCircle}, p);
    EXPECT_TRUE(modelResponse(r, fits.value()).ok());
    p.xf = 0;
    p.omega = 1.5;
    p.lambda = 1e-6;
    const auto omega = makeModel({{}, ReservoirKind::DualPorosityPss, {}}, p);
    ASSERT_FALSE(omega.ok());
    EXPECT_EQ(omega.error(), "The parameter omega must be above 0 and below 1.");
    p = {};
    p.k = 10;
    const auto fault = makeModel({{}, {}, BoundaryKind::Fault}, p);
    ASSERT_FALSE(fault.ok());
    EXPECT_EQ(fault.error(), "The parameter L must be above 0 ft and below 10000000 ft.");
    p.xe = 1000;
    p.ye = 500;
    p.xw = 1200;
    p.yw = 100;
    const auto outside = makeModel({{}, {}, BoundaryKind::ClosedRectangle}, p);
    ASSERT_FALSE(outside.ok());
    EXPECT_EQ(outside.error(), "The parameter xw must be above 0 ft and below 1000 ft.");
}

TEST(ModelOverRateHistory, CasesWithoutAPressureAreRefused) {
    struct Row {
        const char* what;
        void (*spoil)(CaseRecord&);
        const char* says;
    };
    const Row rows[] = {
        {"no porosity", [](CaseRecord& r) { r.phi = 0; }, "The model needs the porosity."},
        {"multiphase", [](CaseRecord& r) { r.fluidCode = FluidCode::OilWater; },
         "The model takes single-phase cases only."},
        {"no rates", [](CaseRecord& r) { r.nRate = 0, r.qLast = 0; },
         "The model needs a rate history."},
        {"gas without gravity",
         [](CaseRecord& r) {
             r.fluidCode = FluidCode::GasPseudopressure;
             r.gasGravity = 0;
         },
         "The model needs the gas gravity."},
        {"no pressure left", [](CaseRecord& r) { r.qOil[1] = 1e7; },
         "The model's pressure falls to 0 or below: the rate is too high for these parameters."},
        {"no start pressure", [](CaseRecord& r) { r.pInit = 0; },
         "The model needs the initial pressure: set pi, or the case's pressure at the start."},
    };
    for (const Row& row : rows) {
        CaseRecord r = oilCase(0, 0);
        r.Tres = 200;
        r.gasGravity = 0.7;
        addRate(r, 500, 24);
        addTimes(r, 0.1, 24, 4);
        row.spoil(r);
        const auto got = modelResponse(r, modelOf(kK, 0, 0.01));
        ASSERT_FALSE(got.ok()) << row.what;
        EXPECT_EQ(got.error(), row.says) << row.what;
    }
}

}  // namespace

namespace {

// A constant-pressure line L ft away holds the well at the steady drawdown
// 141.2 q B mu / (k h) (ln(2L / rw) + s), a negative skin included.
TEST(ModelOverRateHistory, AConstantPressureLineHoldsTheSteadyDrawdown) {
    for (double skin : {3.0, -2.0}) {
        CaseRecord r = oilCase(0, 0);
        addRate(r, 400, 5000);
        addTimes(r, 2000, 5000, 2);
        ModelParameters p;
        p.k = kK;
        p.skin = skin;
        p.L = 150;
        const auto m = makeModel({{}, {}, BoundaryKind::ConstantPressureLine}, p);
        ASSERT_TRUE(m.ok()) << m.error();
        const auto got = modelResponse(r, m.value());
        ASSERT_TRUE(got.ok()) << got.error();
        const double steady = 141.2 * 400 * kB * kMu / (kK * kH) * (std::log(2 * 150 / kRw) + skin);
        for (double pressure : got.value().pressure) {
            EXPECT_NEAR(kPi - pressure, steady, 1e-3 * steady) << skin;
        }
    }
}

}  // namespace
