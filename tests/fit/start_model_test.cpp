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

namespace {

// A buildup of 48 h after a drawdown at 300 STB/d, points from 0.002 h to 60 h log-spaced.
CaseRecord buildupCase(int points) {
    CaseRecord r;
    r.fluidCode = FluidCode::Oil;
    r.shutIn = 1;
    r.muo = 1.2;
    r.Bo = 1.25;
    r.h = 30;
    r.rw = 0.3;
    r.phi = 0.18;
    r.ct = 15e-6;
    r.pInit = 3000;
    r.derivSpacing = 0.2;
    r.semiMode = 1;
    r.nRate = 1;
    r.qOil[1] = 300;
    r.tRate[1] = 48;
    r.qLast = 300;
    const double first = 0.002, last = 60;
    for (int i = 0; i < points; ++i) {
        ++r.nTest;
        r.tTest[r.nTest] = first * std::pow(last / first, double(i) / (points - 1));
    }
    return r;
}

void fillWithModel(CaseRecord& r, const ModelKind& kind, const ModelParameters& p) {
    const auto m = makeModel(kind, p);
    ASSERT_TRUE(m.ok()) << m.error();
    const auto response = modelResponse(r, m.value());
    ASSERT_TRUE(response.ok()) << response.error();
    for (int i = 1; i <= r.nTest; ++i) {
        r.pTest[i] = response.value().pressure[i - 1];
    }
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
}  // namespace
