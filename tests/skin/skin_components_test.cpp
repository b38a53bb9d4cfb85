#include "skin/skin_components.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// A deviated, partially penetrating, partially completed, perforated well with every input set.
// The expected values below were worked by hand from the published correlations.
SkinInputs everyComponent() {
    SkinInputs in;
    in.st = 10;
    in.R = 0.5;
    in.rw = 4.248;
    in.ht = 100;
    in.theta = 30;
    in.hp = 50;
    in.hc = 30;
    in.lp = 12;
    in.rp = 0.2;
    in.n = 4;
    in.phasingOption = 4;  // 90 degrees
    in.slantHole = in.partialPenetration = in.partialCompletion = in.perforated = true;
    return in;
}
constexpr double kSlant = -0.38996466002;
constexpr double kPenetration = 4.39520214212;
constexpr double kCompletion = 8.35696157697;
constexpr double kHorizontal = -1.02131627618;
constexpr double kWellbore = 0.00949783269;
constexpr double kVertical = 0.79916795469;
constexpr double kPerforation = kHorizontal + kWellbore + kVertical;

bool finiteText(const std::string& line) {
    return line.find("nan") == std::string::npos && line.find("inf") == std::string::npos &&
           line.find("NaN") == std::string::npos && line.find("Inf") == std::string::npos;
}

TEST(SkinReport, EveryComponentInOrderWithLabelsIndentsAndPictures) {
    const SkinReport r = evaluateSkins(everyComponent());
    const std::vector<std::string> expected{
        "Total Skin Factor =10.",
        "Slant Hole Skin Factor =-0.39",
        "Partial Penetration Skin Factor =4.4",
        "Partial Completion Skin Factor =8.36",
        "Perforation Skin Factor =-0.21",
        "   Components:",
        "    Horizontal Skin Factor =-1.02",
        "    Wellbore Skin Factor =0.01",
        "    Vertical Skin Factor =0.8",
        "Actual Skin Factor =-2.15",
    };
    EXPECT_EQ(r.lines, expected);
    EXPECT_NEAR(r.slant, kSlant, 1e-9);
    EXPECT_NEAR(r.penetration, kPenetration, 1e-9);
    EXPECT_NEAR(r.completion, kCompletion, 1e-9);
    EXPECT_NEAR(r.perforation.horizontal, kHorizontal, 1e-9);
    EXPECT_NEAR(r.perforation.wellbore, kWellbore, 1e-9);
    EXPECT_NEAR(r.perforation.vertical, kVertical, 1e-9);
    EXPECT_NEAR(r.actual, 10 - kSlant - kPenetration - kCompletion - kPerforation, 1e-9);
}

TEST(SkinReport, NoComponentTickedGivesTotalAndActualOnly) {
    SkinInputs in = everyComponent();
    in.slantHole = in.partialPenetration = in.partialCompletion = in.perforated = false;
    in.st = 0.25;
    const SkinReport r = evaluateSkins(in);
    // The same value in the two pictures: "#0.##" keeps the leading zero, "##.##" does not.
    EXPECT_EQ(r.lines,
              (std::vector<std::string>{"Total Skin Factor =0.25", "Actual Skin Factor =.25"}));
    EXPECT_DOUBLE_EQ(r.actual, 0.25);
}

TEST(PartialPenetration, HalfPenetratedThickFormationUsesTheFormationThickness) {
    // b = 0.5, ht = 100 ft, rw = 6 in., kv/kh = 1: ln(200) - G(0.5) = 3.70.
    const auto pp = partialPenetrationSkin(50, 100, 6, 1);
    ASSERT_TRUE(pp.ok());
    EXPECT_NEAR(pp.value(), 3.70, 0.01);
    // The same interval as a centred completion: two half-thickness systems, ln(100) - G(0.5).
    const auto pc = partialCompletionSkin(50, 100, 6, 1);
    ASSERT_TRUE(pc.ok());
    EXPECT_NEAR(pc.value(), 3.01, 0.01);
}

TEST(BronsMartingG, TabulatedPointsAndLinearBetweenThem) {
    const struct {
        double b;
        double g;
        const char* why;
    } rows[] = {
        {0.1, 2.337, "lowest point"},
        {0.15, (2.337 + 1.862) / 2, "between 0.1 and 0.2"},
        {0.2, 1.862, "0.2 opens the next interval"},
        {0.3, (1.862 + 1.569) / 2, "between 0.2 and 0.4"},
        {0.5, (1.569 + 1.621) / 2, "between 0.4 and 0.6"},
        {0.7, (1.621 + 1.995) / 2, "between 0.6 and 0.8"},
        {0.8, 1.995, "highest point"},
    };
    for (const auto& row : rows) {
        EXPECT_NEAR(bronsMartingG(row.b), row.g, 1e-12) << row.why;
    }
}

TEST(PartialPenetration, TableEndsUseTheirTabulatedG) {
    const double logArg = std::log(12.0 * 100 / 6);
    const struct {
        double hp;
        double g;
    } rows[] = {{80, 1.995}, {20, 1.862}};
    for (const auto& row : rows) {
        const double b = row.hp / 100;
        const auto s = partialPenetrationSkin(row.hp, 100, 6, 1);
        ASSERT_TRUE(s.ok()) << row.hp;
        EXPECT_NEAR(s.value(), (1 - b) / b * (logArg - row.g), 1e-9) << row.hp;
    }
}

TEST(SkinReport, FractionOutsideTheGTablePrintsNoLineAndCountsZero) {
    const struct {
        bool completion;
        double interval;
    } rows[] = {{false, 5}, {false, 90}, {true, 5}, {true, 90}};
    for (const auto& row : rows) {
        SkinInputs in = everyComponent();
        in.slantHole = in.perforated = false;
        in.partialPenetration = !row.completion;
        in.partialCompletion = row.completion;
        (row.completion ? in.hc : in.hp) = row.interval;
        const SkinReport r = evaluateSkins(in);
        EXPECT_EQ(r.lines,
                  (std::vector<std::string>{"Total Skin Factor =10.", "Actual Skin Factor =10."}))
            << (row.completion ? "completion " : "penetration ") << row.interval;
        EXPECT_DOUBLE_EQ(r.actual, 10);
    }
}

// Worked by hand: 75 degrees, R 0.05 (K 20), 50 ft, 3.5 in. One degree is 3.14159 / 180, as the
// correlation was worked; the exact pi would give -1.4117543228.
TEST(SlantHole, WorkedRowWithTheCorrelationsPi) {
    const auto s = slantHoleSkin(75, 0.05, 50, 3.5);
    ASSERT_TRUE(s.ok());
    EXPECT_NEAR(s.value(), -1.4117478899300977, 1e-12);
}

TEST(SlantHole, ZeroAngleGivesZero) {
    const auto s = slantHoleSkin(0, 0.5, 100, 4.248);
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s.value(), 0.0);
    EXPECT_FALSE(std::signbit(s.value()));  // shown as 0., not -0.
}

TEST(SlantHole, NegativeAndGrowingWithTheAngle) {
    double previous = 0;
    for (double theta : {15.0, 30.0, 45.0, 60.0, 75.0}) {
        const auto s = slantHoleSkin(theta, 0.5, 100, 4.248);
        ASSERT_TRUE(s.ok()) << theta;
        EXPECT_LT(s.value(), previous) << theta;
        previous = s.value();
    }
    EXPECT_NEAR(previous, -3.83737841444, 1e-9);
}

TEST(PartialPenetration, FallsAsThePenetratedFractionGrows) {
    double previous = INFINITY;
    for (double hp : {10.0, 20.0, 30.0, 40.0, 60.0, 80.0}) {
        const auto s = partialPenetrationSkin(hp, 100, 4.248, 0.5);
        ASSERT_TRUE(s.ok()) << hp;
        EXPECT_GT(s.value(), 0) << hp;
        EXPECT_LT(s.value(), previous) << hp;
        previous = s.value();
    }
}

TEST(Perforation, EachPhasingRowUsesItsCoefficients) {
    const struct {
        int option;
        double horizontal, wellbore, vertical;
    } rows[] = {
        {1, 0.34783599527, 0.32199822904, 0.27351919903},
        {2, -1.19069865060, 0.00045807225, 1.05048630021},
        {3, -1.13449737090, 0.00213664522, 0.97143433748},
        {4, kHorizontal, kWellbore, kVertical},
        {5, -0.90765695771, 0.02652189672, 0.71911390235},
        {6, -0.64837435978, 0.08502768357, 0.50171120416},
    };
    for (const auto& row : rows) {
        const auto s = perforationSkin(row.option, 4.248, 12, 0.2, 4, 0.5);
        ASSERT_TRUE(s.ok()) << row.option;
        EXPECT_NEAR(s.value().horizontal, row.horizontal, 1e-9) << row.option;
        EXPECT_NEAR(s.value().wellbore, row.wellbore, 1e-9) << row.option;
        EXPECT_NEAR(s.value().vertical, row.vertical, 1e-9) << row.option;
        const double angles[] = {0, 45, 60, 90, 120, 180};
        EXPECT_DOUBLE_EQ(phasingAngle(row.option), angles[row.option - 1]);
    }
}

TEST(Perforation, ZeroPhasingTakesAQuarterOfThePerforationLength) {
    const auto s = perforationSkin(1, 4, 8, 0.25, 4, 1);
    ASSERT_TRUE(s.ok());
    EXPECT_NEAR(s.value().horizontal, std::log(2.0), 1e-12);  // ln(rw / (lp/4))
}

TEST(Perforation, FallsWithLongerPerforationsAndDenserShots) {
    double previous = INFINITY;
    for (double lp : {6.0, 9.0, 12.0, 18.0}) {
        const auto s = perforationSkin(4, 4.248, lp, 0.2, 4, 0.5);
        ASSERT_TRUE(s.ok()) << lp;
        EXPECT_LT(s.value().total(), previous) << "length " << lp;
        previous = s.value().total();
    }
    previous = INFINITY;
    for (double n : {2.0, 4.0, 8.0, 12.0}) {
        const auto s = perforationSkin(4, 4.248, 12, 0.2, n, 0.5);
        ASSERT_TRUE(s.ok()) << n;
        EXPECT_LT(s.value().total(), previous) << "density " << n;
        previous = s.value().total();
    }
}

TEST(SkinReport, UndefinedInputsNameTheInputAndCountZero) {
    const double noPerforation = 10 - kSlant - kPenetration - kCompletion;
    const struct {
        const char* why;
        std::function<void(SkinInputs&)> change;
        std::vector<std::string> problems;  // in the order printed
        double actual;
    } rows[] = {
        {"no phasing chosen",
         [](SkinInputs& in) { in.phasingOption = 0; },
         {"Perforation: choose a phasing angle"},
         noPerforation},
        {"zero wellbore radius",
         [](SkinInputs& in) { in.rw = 0; },
         {"Slant Hole: enter a wellbore radius above 0",
          "Partial Penetration: enter a wellbore radius above 0",
          "Partial Completion: enter a wellbore radius above 0",
          "Perforation: enter a wellbore radius above 0"},
         10},
        {"zero permeability ratio",
         [](SkinInputs& in) { in.R = 0; },
         {"Slant Hole: enter a permeability ratio above 0",
          "Partial Penetration: enter a permeability ratio above 0",
          "Partial Completion: enter a permeability ratio above 0",
          "Perforation: enter a permeability ratio above 0"},
         10},
        {"negative permeability ratio",
         [](SkinInputs& in) { in.R = -1; },
         {"Slant Hole: enter a permeability ratio above 0",
          "Partial Penetration: enter a permeability ratio above 0",
          "Partial Completion: enter a permeability ratio above 0",
          "Perforation: enter a permeability ratio above 0"},
         10},
        {"zero net pay",
         [](SkinInputs& in) { in.ht = 0; },
         {"Slant Hole: enter a net pay above 0", "Partial Penetration: enter a net pay above 0",
          "Partial Completion: enter a net pay above 0"},
         10 - kPerforation},
        {"zero shot density",
         [](SkinInputs& in) { in.n = 0; },
         {"Perforation: enter a perforation density above 0"},
         noPerforation},
        {"negative perforation length",
         [](SkinInputs& in) { in.lp = -2; },
         {"Perforation: enter a perforation length above 0"},
         noPerforation},
        {"zero perforation radius",
         [](SkinInputs& in) { in.rp = 0; },
         {"Perforation: enter a perforation radius above 0"},
         noPerforation},
        {"negative angle",
         [](SkinInputs& in) { in.theta = -10; },
         {"Slant Hole: enter a wellbore angle from 0 to 90 degrees"},
         10 - kPenetration - kCompletion - kPerforation},
        {"angle past horizontal",
         [](SkinInputs& in) { in.theta = 120; },
         {"Slant Hole: enter a wellbore angle from 0 to 90 degrees"},
         10 - kPenetration - kCompletion - kPerforation},
    };
    for (const auto& row : rows) {
        SkinInputs in = everyComponent();
        row.change(in);
        const SkinReport r = evaluateSkins(in);
        ASSERT_GE(r.lines.size(), 2u) << row.why;
        EXPECT_EQ(r.lines.front(), "Total Skin Factor =10.") << row.why;
        EXPECT_EQ(r.lines.back().rfind("Actual Skin Factor =", 0), 0u) << row.why;
        EXPECT_NEAR(r.actual, row.actual, 1e-9) << row.why;
        std::size_t after = 0;
        for (const auto& problem : row.problems) {
            const auto at = std::find(r.lines.begin(), r.lines.end(), problem);
            ASSERT_NE(at, r.lines.end()) << row.why << ": " << problem;
            const auto index = static_cast<std::size_t>(at - r.lines.begin());
            EXPECT_GT(index, after) << row.why << ": " << problem;
            after = index;
        }
        for (const auto& line : r.lines) {
            EXPECT_TRUE(finiteText(line)) << row.why << ": " << line;
        }
    }
}

TEST(SkinReport, MissingPhasingTakesThePlaceOfTheWholePerforationBlock) {
    SkinInputs in = everyComponent();
    in.phasingOption = 0;
    const SkinReport r = evaluateSkins(in);
    const std::vector<std::string> expected{
        "Total Skin Factor =10.",
        "Slant Hole Skin Factor =-0.39",
        "Partial Penetration Skin Factor =4.4",
        "Partial Completion Skin Factor =8.36",
        "Perforation: choose a phasing angle",
        "Actual Skin Factor =-2.36",
    };
    EXPECT_EQ(r.lines, expected);
}

}  // namespace
