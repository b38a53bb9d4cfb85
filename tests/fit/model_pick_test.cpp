#include "fit/model_pick.h"

#include <gtest/gtest.h>

namespace {

Model faultModel() {
    ModelParameters p;
    p.k = 12.5;
    p.skin = 2.5;
    p.C = 0.0125;
    p.L = 250;
    p.pi = 3000;
    return makeModel({WellKind::Vertical, ReservoirKind::Homogeneous, BoundaryKind::Fault}, p)
        .value();
}

// A model and its fit's settings go to the file's names and come back the same, and the file's
// text reads back to the same pick.
TEST(ModelPick, ModelAndSettingsComeBackFromTheirPick) {
    const Model model = faultModel();
    FitOptions options;
    options.free = {"k", "skin", "C"};
    options.windowStart = 0.01;
    options.windowEnd = 48;
    options.excluded = {3, 17};
    FitResult fit;
    fit.parameters = {{"k", 12.5, 12.25, 12.75, true},
                      {"skin", 2.5, std::nullopt, std::nullopt, true}};
    fit.rms = 0.75;
    fit.points = 61;
    fit.stop = FitStop::AtBound;
    fit.boundParameter = "skin";

    const ModelPick pick = modelPickOf(model, options, FitTarget::History, &fit);
    EXPECT_EQ(pick.boundary, "fault");
    EXPECT_EQ(pick.parameters,
              (std::map<std::string, double>{
                  {"C", 0.0125}, {"L", 250}, {"k", 12.5}, {"pi", 3000}, {"skin", 2.5}}));
    ASSERT_TRUE(pick.fit);
    EXPECT_EQ(pick.fit->intervals.size(), 1U);
    EXPECT_EQ(pick.fit->stop, "at a bound: skin");

    const auto back = modelOfPick(pick);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back.value().kind.boundary, BoundaryKind::Fault);
    EXPECT_EQ(back.value().p.L, 250);
    EXPECT_EQ(back.value().p.pi, 3000);
    const FitOptions again = fitOptionsOfPick(pick);
    EXPECT_EQ(again.free, options.free);
    EXPECT_EQ(again.windowStart, options.windowStart);
    EXPECT_EQ(again.windowEnd, options.windowEnd);
    EXPECT_EQ(again.excluded, options.excluded);

    Interpretation in;
    in.caseHash = caseTextHash("");
    in.model = pick;
    const auto read = parseInterpretation(interpretationText(in), "m.json");
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value().model, pick);
    // Without pi the model takes the case's pressure: nothing is written for it.
    Model noPi = model;
    noPi.p.pi.reset();
    EXPECT_EQ(modelPickOf(noPi, options, FitTarget::History, nullptr).parameters.count("pi"), 0U);
}

// A file's names that no model has, or that this model does not take, are refused saying which.
TEST(ModelPick, NamesNoModelTakesAreRefused) {
    const ModelPick good = modelPickOf(faultModel(), FitOptions{}, FitTarget::History, nullptr);
    ASSERT_TRUE(modelOfPick(good).ok());
    const struct {
        const char* why;
        void (*spoil)(ModelPick&);
    } rows[] = {
        {"kind \"radial\"", [](ModelPick& m) { m.well = "radial"; }},
        {"kind \"sealed\"", [](ModelPick& m) { m.boundary = "sealed"; }},
        {"no parameter \"re\"", [](ModelPick& m) { m.parameters["re"] = 100; }},
        {"no parameter \"colour\"", [](ModelPick& m) { m.parameters["colour"] = 1; }},
        {"needs its parameter \"L\"", [](ModelPick& m) { m.parameters.erase("L"); }},
        {"no parameter \"omega\" to fit",
         [](ModelPick& m) {
             m.free = {"k", "omega"};
         }},
        {"interval of \"xf\"",
         [](ModelPick& m) {
             m.fit = ModelFitSummary{{{"xf", {1, 2}}}, 1, 5, true, "converged"};
         }},
        {"stop \"tired\"",
         [](ModelPick& m) {
             m.fit = ModelFitSummary{{}, 1, 5, false, "tired"};
         }},
        {"k", [](ModelPick& m) { m.parameters["k"] = -1; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        ModelPick m = good;
        row.spoil(m);
        const auto made = modelOfPick(m);
        ASSERT_FALSE(made.ok());
        EXPECT_NE(made.error().find(row.why), std::string::npos) << made.error();
    }
}

}  // namespace
