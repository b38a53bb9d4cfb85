#include "pvt/formation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(FormationCompressibility, EveryRuleAndRockType) {
    struct Row {
        const char* formation;
        const char* rock;
        double phi, p;
        double microsips;  // worked by hand
    } rows[] = {
        {"Hall", "", 20, 3000, 13.392 / std::pow(20, 0.438)},  // about 3.6
        {"Hall", "Carbonates", 10, 3000, 13.392 / std::pow(10, 0.438)},
        {"Van der Knaap", "", 20, 3000, 100 / std::pow(20, 1.2)},
        {"Newman", "Consolidated Sands", 20, 3000, 40 / std::pow(20, 0.75)},
        {"Newman", "Friable Sands", 20, 3000, std::pow(10, -0.0073 * 20 + 1.415)},
        {"Newman", "Unconsolidated Sands", 20, 3000, std::pow(10, 0.03925 * 20 + 0.3405)},
        {"Newman", "Carbonates", 20, 3000, 40 / std::pow(20, 0.67)},
        {"Newman", "", 20, 3000, 0},
        // Yale: sigma = (K1 - K2 + K3) p against the threshold B.
        {"Yale et. al.", "Consolidated Sands", 20, 3000, -23.99 * std::pow(1200, 0.0623) + 43.08},
        {"Yale et. al.", "Consolidated Sands", 20, 500, 0},  // sigma 250 < 300
        {"Yale et. al.", "Friable Sands", 20, 3000, 105.4 * std::pow(1300, -0.225) - 11.03},
        {"Yale et. al.", "Unconsolidated Sands", 20, 3000, -28.05 * std::pow(1950, 0.1395) + 118.3},
        {"Yale et. al.", "Carbonates", 20, 3000, -23.99 * std::pow(1350, 0.0623) + 43.08},
        {"Yale et. al.", "", 20, 3000, 0},
        {"", "Consolidated Sands", 20, 3000, 0},
        {"hall", "", 20, 3000, 0},  // the rule's name is compared exactly
        {"", "", 0, 3000, 0},
    };
    for (const auto& r : rows) {
        auto cf = FormationCompressibility(r.phi, r.p, r.formation, r.rock);
        ASSERT_TRUE(cf) << r.formation << " " << r.rock;
        EXPECT_NEAR(*cf * 1e6, r.microsips, 1e-9) << r.formation << " " << r.rock << " " << r.p;
    }
    EXPECT_NEAR(*FormationCompressibility(20, 3000, "Hall", "") * 1e6, 3.6, 0.01);
    EXPECT_NEAR(*FormationCompressibility(20, 3000, "Yale et. al.", "Con") * 1e6, 5.77, 0.01);
}

TEST(FormationCompressibility, RuleWithoutPorosityHasNoValue) {
    EXPECT_FALSE(FormationCompressibility(0, 3000, "Hall", ""));
    EXPECT_FALSE(FormationCompressibility(-5, 3000, "Newman", "Carbonates"));
    EXPECT_FALSE(FormationCompressibility(0, 3000, "Yale et. al.", "Friable Sands"));
    EXPECT_TRUE(FormationRuleChosen("Newman", "Friable Sands"));
    EXPECT_FALSE(FormationRuleChosen("Newman", ""));
    EXPECT_FALSE(FormationRuleChosen("", ""));
}

TEST(Saturations, PhasesFromReservoirVolumes) {
    {  // water alone
        SaturationInputs in;
        in.Bw = 1.02;
        in.cw = 3e-6;
        in.cf = 4e-6;
        in.swcPercent = 20;
        Saturations s = SaturationsAndTotalCompressibility(in);
        EXPECT_EQ(s.Sw, 1);
        EXPECT_EQ(s.So, 0);
        EXPECT_EQ(s.Sg, 0);
        EXPECT_DOUBLE_EQ(s.ct, 7e-6);
    }
    {  // oil alone, no connate water
        SaturationInputs in;
        in.API = 35;
        in.Bo = 1.3;
        in.co = 1.2e-5;
        in.cf = 4e-6;
        Saturations s = SaturationsAndTotalCompressibility(in);
        EXPECT_DOUBLE_EQ(s.So, 1);
        EXPECT_EQ(s.Sw, 0);
        EXPECT_EQ(s.Sg, 0);
        EXPECT_DOUBLE_EQ(s.ct, 1.6e-5);
    }
    {  // oil, free gas and water
        SaturationInputs in;
        in.API = 35;
        in.gg = 0.8;
        in.Bo = 1.2;
        in.co = 2e-5;
        in.Rsb = 600;
        in.Rs = 400;
        in.Bg = 1.5;
        in.cg = 5e-4;
        in.Bw = 1.0;
        in.cw = 3e-6;
        in.cf = 4e-6;
        in.swcPercent = 25;
        in.wor = 0.5;
        // Vt = 1.2 + 1.5 * 200 / 1000 + 0.5 = 2.0
        Saturations s = SaturationsAndTotalCompressibility(in);
        EXPECT_DOUBLE_EQ(s.So, 1.2 * 0.75 / 2);
        EXPECT_DOUBLE_EQ(s.Sw, 0.5 * 0.75 / 2 + 0.25);
        EXPECT_DOUBLE_EQ(s.Sg, 1 - s.So - s.Sw);
        EXPECT_DOUBLE_EQ(s.ct, 4e-6 + s.So * 2e-5 + s.Sw * 3e-6 + s.Sg * 5e-4);
    }
    {  // gas alone without water: the connate water and gas fill the pores
        SaturationInputs in;
        in.gg = 0.7;
        in.Bg = 1.4;
        in.cg = 5e-4;
        in.swcPercent = 30;
        Saturations s = SaturationsAndTotalCompressibility(in);
        EXPECT_EQ(s.So, 0);
        EXPECT_DOUBLE_EQ(s.Sw, 0.3);
        EXPECT_DOUBLE_EQ(s.Sg, 0.7);
    }
}

}  // namespace
