#include "pvt/oil.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kFamilies = 9;

double relative(double a, double b) {
    return std::fabs(a - b) / std::fabs(b);
}

// Tables 1 and 2 of every family are inverses of each other: Rs from a pressure, and the
// bubble point of that Rs, must give the pressure back. A slip in one coefficient breaks it.
TEST(OilCorrelations, BubblePointAndSolutionGorAreInversesForEveryFamily) {
    const double apis[] = {25, 30, 40};  // both coefficient sets, and the switch itself
    const double pressures[] = {800, 2000, 4000};
    for (int family = 0; family < kFamilies; ++family) {
        for (double API : apis) {
            for (double p : pressures) {
                SCOPED_TRACE(testing::Message()
                             << "family " << family << " API " << API << " p " << p);
                auto Rs = OilSolutionGor(family, 0.75, p, 180, API, p);
                ASSERT_TRUE(Rs);
                ASSERT_GT(*Rs, 0);
                auto Pb = OilBubblePointPressure(family, 0.75, 180, API, *Rs);
                ASSERT_TRUE(Pb);
                EXPECT_LT(relative(*Pb, p), 1e-3);

                auto gor =
                    OilBubblePoint(family, 0.75, p, 180, API, *Rs / 1000, BubblePointMode::Gor);
                ASSERT_TRUE(gor);
                EXPECT_LT(relative(gor->Rs, *Rs), 1e-3);
            }
        }
    }
}

// Worked by hand from the published correlations: gg 0.8, T 180 F, Rs 500 scf/STB.
struct FamilyValues {
    double API;
    double Pb[kFamilies];
    double Bo[kFamilies];
};

TEST(OilCorrelations, WorkedValuesOfEveryFamily) {
    const FamilyValues cases[] = {
        {25,
         {2676.013, 2985.961, 3247.856, 2678.256, 2992.806, 1980.055, 2745.460, 2312.330, 3040.482},
         {1.284790, 1.265556, 1.258815, 1.278444, 1.275337, 1.273650, 1.296641, 1.247858,
          1.269898}},
        {40,
         {1728.820, 1914.870, 2014.026, 2008.587, 1934.064, 1960.589, 1618.429, 1214.551, 1831.019},
         {1.296567, 1.303511, 1.271497, 1.309718, 1.311496, 1.298004, 1.299678, 1.345420,
          1.308260}},
    };
    for (const auto& c : cases) {
        for (int family = 0; family < kFamilies; ++family) {
            SCOPED_TRACE(testing::Message() << "family " << family << " API " << c.API);
            auto Pb = OilBubblePointPressure(family, 0.8, 180, c.API, 500);
            ASSERT_TRUE(Pb);
            EXPECT_LT(relative(*Pb, c.Pb[family]), 1e-6);
            // Saturated Bo at the bubble point: no shrinkage term.
            auto v = OilFvf(family, 0.8, 180, c.API, 500, 1000, 1000);
            ASSERT_TRUE(v);
            EXPECT_LT(relative(v->Bo, c.Bo[family]), 1e-6);
            EXPECT_EQ(v->co, 0);
        }
    }
}

TEST(OilCorrelations, StandingExample) {
    auto Pb = OilBubblePointPressure(kStanding, 0.8, 180, 35, 500);
    ASSERT_TRUE(Pb);
    EXPECT_NEAR(*Pb, 2000, 5);
    auto Rs = OilSolutionGor(kStanding, 0.8, *Pb, 180, 35, *Pb);
    ASSERT_TRUE(Rs);
    EXPECT_NEAR(*Rs, 500, 1e-9);
}

// The light-oil coefficients start above API 30; API 30 itself is heavy oil.
TEST(OilCorrelations, CoefficientSetSwitchesAboveApi30) {
    const double TR = 640;
    double heavyVb = 0.0362 * 0.75 * std::pow(2000, 1.0937) * std::exp(25.724 * 30 / TR);
    double heavyKs =
        0.05958 * std::pow(0.75, 0.7972) * std::pow(2000, 1.0014) * std::pow(10, 13.1405 * 30 / TR);
    double lightVb = 0.0178 * 0.75 * std::pow(2000, 1.187) * std::exp(23.931 * 30.01 / TR);
    struct Row {
        int family;
        double API;
        double Rs;
    } rows[] = {
        {kVazquezBeggs, 30, heavyVb},
        {kKartoatmodjoSchmidt, 30, heavyKs},
        {kVazquezBeggs, 30.01, lightVb},
    };
    for (const auto& r : rows) {
        auto Rs = OilSolutionGor(r.family, 0.75, 2000, 180, r.API, 2000);
        ASSERT_TRUE(Rs);
        EXPECT_LT(relative(*Rs, r.Rs), 1e-12) << r.family << " " << r.API;
    }

    // The volume factors switch at the same place: Rs 500, TR 640, TK 355.56.
    const double go30 = 141.5 / 161.5;
    const double rm = 500 / 5.615;
    const double tk = 640 * 5.0 / 9.0;
    struct BoRow {
        int family;
        double API;
        double Bo;
    } boRows[] = {
        {kVazquezBeggs, 30, 1 + 4.677e-4 * 500 + 120 * (30 / 0.75) * (1.751e-5 - 1.811e-8 * 500)},
        {kVazquezBeggs, 30.01,
         1 + 4.67e-4 * 500 + 120 * (30.01 / 0.75) * (1.1e-5 + 1.337e-9 * 500)},
        {kObomanuOkpobiri, 30,
         1.0232 + 0.0001065 * std::pow(rm * (0.75 / go30 + 1.8 * tk - 459.67), 0.79)},
        {kObomanuOkpobiri, 30.01,
         0.3321 + 0.000788374 * rm + 0.002335 * rm * 0.75 / (141.5 / 161.51) + 0.0020855 * tk},
    };
    for (const auto& r : boRows) {
        auto v = OilFvf(r.family, 0.75, 180, r.API, 500, 2000, 2000);
        ASSERT_TRUE(v);
        EXPECT_LT(relative(v->Bo, r.Bo), 1e-12) << r.family << " " << r.API;
    }
}

TEST(OilCorrelations, SolutionGorStopsGrowingAtTheBubblePoint) {
    for (int family = 0; family < kFamilies; ++family) {
        auto atPb = OilSolutionGor(family, 0.75, 2000, 180, 35, 2000);
        auto above = OilSolutionGor(family, 0.75, 3500, 180, 35, 2000);
        auto below = OilSolutionGor(family, 0.75, 1500, 180, 35, 2000);
        ASSERT_TRUE(atPb && above && below);
        EXPECT_EQ(*above, *atPb);
        EXPECT_LT(*below, *atPb);
    }
}

TEST(OilCorrelations, UndersaturatedOilShrinksByItsCompressibility) {
    // Vazquez and Beggs: (-1433 + 5 Rs + 17.2 T - 1180 gg + 12.61 API) / (1e5 p).
    double coVb = (-1433 + 5 * 500 + 17.2 * 180 - 1180 * 0.8 + 12.61 * 35) / (1e5 * 3000);
    // Petrosky and Farshad have their own.
    double coPf = 1.705e-7 * std::pow(500, 0.69357) * std::pow(0.8, 0.1885) * std::pow(35, 0.3272) *
                  std::pow(180, 0.6729) * std::pow(3000, -0.5906);
    struct Row {
        int family;
        double co;
    } rows[] = {{kStanding, coVb}, {kGlaso, coVb}, {kPetroskyFarshad, coPf}};
    for (const auto& r : rows) {
        auto sat = OilFvf(r.family, 0.8, 180, 35, 500, 2000, 2000);
        auto under = OilFvf(r.family, 0.8, 180, 35, 500, 3000, 2000);
        ASSERT_TRUE(sat && under);
        EXPECT_LT(relative(under->co, r.co), 1e-12);
        EXPECT_LT(relative(under->Bo, sat->Bo * std::exp(-r.co * 1000)), 1e-12);
    }
    EXPECT_NEAR(coVb, 12.2e-6, 0.05e-6);
}

TEST(OilCorrelations, ViscosityDeadLiveAndUndersaturated) {
    // Beal dead oil and Chew-Connally live oil, worked by hand: API 35, 180 F, Rs 500.
    auto dead = OilViscosity(35, 180, 0, 2000, 2000);
    auto live = OilViscosity(35, 180, 500, 2000, 2000);
    auto above = OilViscosity(35, 180, 500, 3000, 2000);
    ASSERT_TRUE(dead && live && above);
    // Dead oil 1.665621 cp; at Rs 0 the live-oil rule still raises it to the power 0.992.
    EXPECT_NEAR(*dead, std::pow(1.665621, 0.992), 1e-5);
    EXPECT_NEAR(*live, 0.687440, 1e-5);
    EXPECT_NEAR(*above, 0.735538, 1e-5);
}

TEST(OilCorrelations, SaturatedCompressibilityFromDifferences) {
    // Bo 1.3, Bg 1.4 RVB/MCF; Rs rises 1 scf/STB and Bo 0.0005 over 10 psi.
    auto co = OilCompressibilityBelow(1.3, 1.4, 10, 1.29975, 1.30025, 499.5, 500.5);
    ASSERT_TRUE(co);
    EXPECT_NEAR(*co, (1.4 / 1300) * 0.1 - (1 / 1.3) * 0.00005, 1e-15);
    EXPECT_FALSE(OilCompressibilityBelow(0, 1.4, 10, 1, 1, 1, 2));
}

// Inputs outside a formula's domain give no value rather than NaN or infinity.
TEST(OilCorrelations, UndefinedInputsGiveNoValue) {
    EXPECT_FALSE(OilBubblePointPressure(kStanding, 0, 180, 35, 500));       // Rs / 0
    EXPECT_FALSE(OilBubblePointPressure(kGlaso, 0.8, -10, 35, 500));        // T^0.172
    EXPECT_FALSE(OilSolutionGor(kGlaso, 0.8, 1e6, 180, 35, 1e6));           // sqrt of < 0
    EXPECT_FALSE(OilSolutionGor(kVazquezBeggs, 0.8, -100, 180, 35, 2000));  // p^C2
    EXPECT_FALSE(OilFvf(kVazquezBeggs, 0, 180, 35, 0, 1000, 2000));         // API / gg
    EXPECT_FALSE(OilFvf(kStanding, 0.8, 180, 35, 500, 3000, 0) &&
                 OilCompressibilityAbove(kStanding, 500, 180, 0.8, 35, 0));  // / p
    EXPECT_FALSE(OilViscosity(0, 180, 500, 2000, 2000));
    EXPECT_FALSE(OilBubblePointPressure(9, 0.8, 180, 35, 500));
    // Oil without gas in solution is still defined in bubble-point mode.
    auto dead = OilBubblePoint(kStanding, 0, 1000, 180, 35, 2000, BubblePointMode::BubblePoint);
    ASSERT_TRUE(dead);
    EXPECT_EQ(dead->Rs, 0);
}

}  // namespace
