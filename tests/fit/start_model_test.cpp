// Starting values read off the log-log plot of data the model made: near enough the truth that
// the fit from them finds it.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "case/case_record.h"
#include "fit/model_fit.h"
#include "fit/start_model.h"
#include "model/model.h"
#include "model/model_response.h"
#include "support/model_cases.h"

namespace {

using modelcase::buildupCase;

void fillWithModel(CaseRecord& r, const ModelKind& kind, const ModelParameters& p) {
    const auto m = makeModel(kind, p);
    ASSERT_TRUE(m.ok()) << m.error();
    const auto response = modelResponse(r, m.value());
    ASSERT_TRUE(response.ok()) << response.error();
    modelcase::setPressures(r, response.value().pressure);
}

// From the start read off the plot, the fit of every parameter finds the truth; the start itself
// is within a factor of 1.5 in k and C and 1.5 in skin.
TEST(StartModel, TheFitFromTheStartReadOffThePlotFindsTheTruth) {
    struct Row {
        const char* what;
        ModelKind kind;
        ModelParameters truth;
        const char* distance;  // the boundary's first distance, or nullptr
        double value;
    };
    ModelParameters h;
    h.k = 50;
    h.skin = 3;
    h.C = 0.01;
    ModelParameters fault = h;
    fault.L = 200;
    ModelParameters circle = h;
    circle.re = 800;
    const Row rows[] = {
        {"homogeneous", {}, h, nullptr, 0},
        {"fault",
         {WellKind::Vertical, ReservoirKind::Homogeneous, BoundaryKind::Fault},
         fault,
         "L",
         200},
        {"closed circle",
         {WellKind::Vertical, ReservoirKind::Homogeneous, BoundaryKind::ClosedCircle},
         circle,
         "re",
         800},
    };
    for (const Row& row : rows) {
        CaseRecord r = buildupCase(60);
        fillWithModel(r, row.kind, row.truth);
        const auto start = startingModel(r, row.kind);
        ASSERT_TRUE(start.ok()) << row.what << ": " << start.error();
        const ModelParameters& s = start.value().model.p;
        EXPECT_NEAR(std::log(s.k / row.truth.k), 0, std::log(1.5)) << row.what;
        EXPECT_NEAR(std::log(s.C / row.truth.C), 0, std::log(1.5)) << row.what;
        EXPECT_NEAR(s.skin, row.truth.skin, 1.5) << row.what;
        EXPECT_NE(start.value().note.find("k from the derivative's level"), std::string::npos)
            << start.value().note;
        FitOptions o;
        o.free = {"k", "skin", "C"};
        if (row.distance) {
            o.free.push_back(row.distance);
        }
        const auto fit = fitModel(r, start.value().model, o);
        ASSERT_TRUE(fit.ok()) << row.what << ": " << fit.error();
        const ModelParameters& f = fit.value().model.p;
        EXPECT_TRUE(fit.value().converged) << row.what << " " << fitStopName(fit.value().stop);
        EXPECT_NEAR(f.k, row.truth.k, 1e-3 * row.truth.k) << row.what;
        EXPECT_NEAR(f.skin, row.truth.skin, 0.02) << row.what;
        EXPECT_NEAR(f.C, row.truth.C, 5e-3 * row.truth.C) << row.what;
        if (row.distance) {
            const double got = row.kind.boundary == BoundaryKind::Fault ? f.L : f.re;
            EXPECT_NEAR(got, row.value, 0.01 * row.value) << row.what;
        }
    }
}

TEST(StartModel, GivenValuesAreKeptAndTooFewPointsAreRefused) {
    ModelParameters h;
    h.k = 50;
    h.skin = 3;
    h.C = 0.01;
    CaseRecord r = buildupCase(60);
    fillWithModel(r, {}, h);
    ModelParameters given;
    given.k = 70;
    const auto start = startingModel(r, {}, given, {"k"});
    ASSERT_TRUE(start.ok()) << start.error();
    EXPECT_EQ(start.value().model.p.k, 70);
    EXPECT_EQ(start.value().note.find("k from"), std::string::npos);
    EXPECT_NEAR(start.value().model.p.C, 0.01, 0.005);

    CaseRecord few = buildupCase(4);
    fillWithModel(few, {}, h);
    const auto refused = startingModel(few, {});
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("too few"), std::string::npos) << refused.error();
    // With k, skin and C given there is nothing to read off the plot.
    given.skin = 1;
    given.C = 0.02;
    const auto kept = startingModel(few, {}, given, {"k", "skin", "C"});
    ASSERT_TRUE(kept.ok()) << kept.error();
    EXPECT_EQ(kept.value().model.p.C, 0.02);
}

// A double porosity whose storage hides the first level and whose test ends before the second:
// the level comes from the shape of the rise after the dip, and the fit from that start finds
// every parameter.
TEST(StartModel, ADoublePorosityWithoutALevelStartsFromTheShapeOfItsDip) {
    const ModelKind kind{WellKind::Vertical, ReservoirKind::DualPorosityPss,
                         BoundaryKind::Infinite};
    ModelParameters dual;
    dual.k = 50;
    dual.skin = 3;
    dual.C = 0.01;
    dual.omega = 0.1;
    dual.lambda = 1e-6;
    ModelParameters tight = dual;
    tight.omega = 0.01;
    for (const ModelParameters& truth : {dual, tight}) {
        CaseRecord r = buildupCase(80);
        fillWithModel(r, kind, truth);
        const auto start = startingModel(r, kind);
        ASSERT_TRUE(start.ok()) << start.error();
        const ModelParameters& s = start.value().model.p;
        EXPECT_NEAR(std::log(s.k / truth.k), 0, std::log(1.5)) << truth.omega;
        EXPECT_NE(start.value().note.find("dip's shape"), std::string::npos) << start.value().note;
        FitOptions o;
        o.free = {"k", "skin", "C", "omega", "lambda"};
        const auto fit = fitModel(r, start.value().model, o);
        ASSERT_TRUE(fit.ok()) << fit.error();
        const ModelParameters& f = fit.value().model.p;
        EXPECT_TRUE(fit.value().converged) << fitStopName(fit.value().stop);
        EXPECT_NEAR(f.k, truth.k, 1e-3 * truth.k) << truth.omega;
        EXPECT_NEAR(f.skin, truth.skin, 0.02) << truth.omega;
        EXPECT_NEAR(f.C, truth.C, 5e-3 * truth.C) << truth.omega;
        EXPECT_NEAR(f.omega, truth.omega, 0.02 * truth.omega);
        EXPECT_NEAR(f.lambda, truth.lambda, 0.02 * truth.lambda) << truth.omega;
    }
}

// A finite-conductivity fracture (FcD 1) whose storage is over by the first point: fc from the
// quarter slope, xf from the radial flow's offset, the fracture's skin held at 0; one start finds
// k, C, xf and fc (some 110 responses of 14 ms).
TEST(StartModel, AFiniteConductivityFractureFitsFromOneStart) {
    const ModelKind kind{WellKind::FiniteConductivity, ReservoirKind::Homogeneous,
                         BoundaryKind::Infinite};
    ModelParameters truth;
    truth.k = 50;
    truth.skin = 0;
    truth.C = 0.001;
    truth.xf = 100;
    truth.fc = 5000;
    CaseRecord r = buildupCase(16);
    fillWithModel(r, kind, truth);
    const auto start = startingModel(r, kind);
    ASSERT_TRUE(start.ok()) << start.error();
    EXPECT_EQ(start.value().model.p.skin, 0);
    EXPECT_NE(start.value().note.find("fc from the quarter slope"), std::string::npos)
        << start.value().note;
    FitOptions o;
    o.free = {"k", "C", "xf", "fc"};
    const auto fit = fitModel(r, start.value().model, o);
    ASSERT_TRUE(fit.ok()) << fit.error();
    const ModelParameters& f = fit.value().model.p;
    EXPECT_TRUE(fit.value().converged) << fitStopName(fit.value().stop);
    EXPECT_EQ(fit.value().starts, 1);
    EXPECT_NEAR(f.k, truth.k, 1e-3 * truth.k);
    EXPECT_NEAR(f.C, truth.C, 5e-3 * truth.C);
    EXPECT_NEAR(f.xf, truth.xf, 0.01 * truth.xf);
    EXPECT_NEAR(f.fc, truth.fc, 0.01 * truth.fc);
}
}  // namespace
