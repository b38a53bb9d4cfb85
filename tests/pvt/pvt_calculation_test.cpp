#include "pvt/pvt_calculation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "case/case_record.h"

namespace {

// A three-phase reservoir at 3000 psia and 200 F, bubble point entered directly.
PvtEntries threePhase() {
    PvtEntries in;
    in.API = 35;
    in.gg = 0.75;
    in.p = 3000;
    in.T = 200;
    in.bp = 3500;
    in.phiPercent = 20;
    in.swcPercent = 25;
    in.wor = 0.5;
    in.saltValue = 3;
    in.formation = "Hall";
    return in;
}

bool allFinite(const PvtResults& r) {
    const double v[] = {r.Pb,     r.Rsb,     r.Rs,      r.Bo,       r.co,     r.muo,
                        r.z,      r.Bg,      r.mug,     r.cg,       r.Rsw,    r.Bw,
                        r.muw,    r.cw,      r.cf,      r.sat.So,   r.sat.Sg, r.sat.Sw,
                        r.sat.ct, r.rho.oil, r.rho.gas, r.rho.water};
    for (double x : v) {
        if (!std::isfinite(x)) {
            return false;
        }
    }
    return true;
}

TEST(PvtCalculation, ThreePhaseBelowTheBubblePoint) {
    PvtEntries in = threePhase();
    auto res = calculatePvtProperties(in);
    ASSERT_TRUE(res) << res.error();
    const PvtResults& r = res.value();
    EXPECT_TRUE(r.oilComputed && r.gasComputed);
    EXPECT_EQ(r.Pb, 3500);
    EXPECT_DOUBLE_EQ(r.Rs, *OilSolutionGor(kStanding, 0.75, 3000, 200, 35, 3500));
    EXPECT_LT(r.Rs, r.Rsb);
    EXPECT_GT(r.sat.Sg, 0);  // gas has come out of solution
    EXPECT_NEAR(r.sat.So + r.sat.Sg + r.sat.Sw, 1, 1e-12);

    // The saturated compressibility replaces co, from differences over 10 psi.
    auto at = [&](double q) {
        double Rs = *OilSolutionGor(kStanding, 0.75, q, 200, 35, 3500);
        return std::make_pair(Rs, OilFvf(kStanding, 0.75, 200, 35, Rs, q, 3500)->Bo);
    };
    auto [Rs1, Bo1] = at(2995);
    auto [Rs2, Bo2] = at(3005);
    EXPECT_DOUBLE_EQ(r.co, *OilCompressibilityBelow(r.Bo, r.Bg, 10, Bo1, Bo2, Rs1, Rs2));
    EXPECT_GT(r.co, 0);
    EXPECT_DOUBLE_EQ(r.sat.ct, r.cf + r.sat.So * r.co + r.sat.Sw * r.cw + r.sat.Sg * r.cg);
    EXPECT_DOUBLE_EQ(r.Rsw, *WaterSolutionGas(3000, 3500, 200, 3));
}

TEST(PvtCalculation, WithinFivePsiBelowTheBubblePoint) {
    PvtEntries in = threePhase();
    in.p = 3497;
    auto r = calculatePvtProperties(in).value();
    double Rsb = *OilSolutionGor(kStanding, 0.75, 3500, 200, 35, 3500);
    // p + 5 lies above Pb: Rs2 stays Rsb and Bo2 is the undersaturated value.
    double Bo2 = OilFvf(kStanding, 0.75, 200, 35, Rsb, 3502, 3500)->Bo;
    double Rs1 = *OilSolutionGor(kStanding, 0.75, 3492, 200, 35, 3500);
    double Bo1 = OilFvf(kStanding, 0.75, 200, 35, Rs1, 3492, 3500)->Bo;
    EXPECT_DOUBLE_EQ(r.co, *OilCompressibilityBelow(r.Bo, r.Bg, 10, Bo1, Bo2, Rs1, Rsb));
}

TEST(PvtCalculation, AboveAnEnteredBubblePoint) {
    PvtEntries in = threePhase();
    in.bp = 2000;
    auto r = calculatePvtProperties(in).value();
    EXPECT_EQ(r.Rs, r.Rsb);
    auto under = OilFvf(kStanding, 0.75, 200, 35, r.Rsb, 3000, 2000);
    EXPECT_DOUBLE_EQ(r.Bo, under->Bo);
    EXPECT_DOUBLE_EQ(r.co, under->co);
    EXPECT_DOUBLE_EQ(r.muo, *OilViscosity(35, 200, r.Rsb, 3000, 2000));
    EXPECT_NEAR(r.sat.Sg, 0, 1e-12);  // no free gas above Pb
}

TEST(PvtCalculation, GorModeFindsTheBubblePoint) {
    PvtEntries in = threePhase();
    in.mode = BubblePointMode::Gor;
    in.bp = 0.5;  // MCF/STB
    for (int family = 0; family < 9; ++family) {
        in.oilFamily = family;
        auto res = calculatePvtProperties(in);
        ASSERT_TRUE(res) << family << " " << res.error();
        EXPECT_EQ(res.value().Rsb, 500);
        EXPECT_DOUBLE_EQ(res.value().Pb, *OilBubblePointPressure(family, 0.75, 200, 35, 500));
    }
}

TEST(PvtCalculation, MissingBlocksStayZero) {
    {  // oil without gas: no saturated compressibility below Pb
        PvtEntries in = threePhase();
        in.gg = 0;
        auto r = calculatePvtProperties(in).value();
        EXPECT_TRUE(r.oilComputed);
        EXPECT_FALSE(r.gasComputed);
        EXPECT_EQ(r.co, 0);
        EXPECT_EQ(r.z, 0);
        EXPECT_EQ(r.Bg, 0);
        EXPECT_EQ(r.cg, 0);
    }
    {  // neither oil nor gas: water and rock only
        PvtEntries in = threePhase();
        in.API = 0;
        in.gg = 0;
        auto r = calculatePvtProperties(in).value();
        EXPECT_EQ(r.Bo, 0);
        EXPECT_EQ(r.muo, 0);
        EXPECT_EQ(r.Rs, 0);
        EXPECT_EQ(r.sat.Sw, 1);
        EXPECT_EQ(r.sat.So, 0);
        EXPECT_DOUBLE_EQ(r.sat.ct, r.cf + r.cw);
        EXPECT_GT(r.Bw, 1);
        // the bubble-point entry still marks the water as gas-saturated below it
        EXPECT_DOUBLE_EQ(r.Rsw, *WaterSolutionGas(3000, 3500, 200, 3));
    }
    {  // without oil a GOR entry is no pressure: the water sees no bubble point
        PvtEntries in = threePhase();
        in.API = 0;
        in.mode = BubblePointMode::Gor;
        in.bp = 0.5;
        auto r = calculatePvtProperties(in).value();
        EXPECT_EQ(r.Pb, 0);
        EXPECT_DOUBLE_EQ(r.cw, *WaterCompressibility(200, 3000, 0, 3, r.Rsw));
    }
    {  // without a formation rule cf is 0
        PvtEntries in = threePhase();
        in.formation = "";
        in.phiPercent = 0;
        EXPECT_EQ(calculatePvtProperties(in).value().cf, 0);
    }
}

TEST(PvtCalculation, WaterSpecificGravityBecomesSalinity) {
    PvtEntries in = threePhase();
    in.waterGravity = true;
    in.saltValue = 1.0235;
    auto r = calculatePvtProperties(in).value();
    EXPECT_NEAR(r.S, 62.4 * 0.0235 / 0.47, 1e-12);
}

TEST(PvtCalculation, StopsWithTheReason) {
    struct Row {
        const char* what;
        void (*change)(PvtEntries&);
        const char* text;
    } rows[] = {
        {"Tpr below 1",
         [](PvtEntries& e) {
             e.T = 10;
             e.gg = 1.5;
         },
         kZTemperatureFails},
        {"Ppr above 20.5",
         [](PvtEntries& e) {
             e.p = 16000;
             e.bp = 0;
             e.API = 0;
         },
         kZPressureFails},
        {"no temperature", [](PvtEntries& e) { e.T = 0; }, "Temperature"},
        {"no pressure", [](PvtEntries& e) { e.p = 0; }, "Pressure"},
        {"negative pressure", [](PvtEntries& e) { e.p = -10; }, "Pressure"},
        {"negative salinity", [](PvtEntries& e) { e.saltValue = -1; }, "Salinity"},
        {"light water",
         [](PvtEntries& e) {
             e.waterGravity = true;
             e.saltValue = 0.9;
         },
         "Water Specific Gravity"},
        {"no porosity for Hall", [](PvtEntries& e) { e.phiPercent = 0; }, "Porosity"},
        {"no porosity for Newman",
         [](PvtEntries& e) {
             e.phiPercent = 0;
             e.formation = "Newman";
             e.rock = "Carbonates";
         },
         "Porosity"},
        {"oil GOR without gas gravity",
         [](PvtEntries& e) {
             e.gg = 0;
             e.mode = BubblePointMode::Gor;
             e.bp = 0.5;
         },
         "Gas Gravity"},
        {"Vazquez without gas gravity",
         [](PvtEntries& e) {
             e.gg = 0;
             e.oilFamily = 1;
         },
         "Gas Gravity"},
        {"Glaso with a negative bubble point",
         [](PvtEntries& e) {
             e.bp = -100;
             e.oilFamily = 2;
         },
         "Bubble Point Pressure"},
    };
    for (const auto& r : rows) {
        PvtEntries in = threePhase();
        r.change(in);
        auto res = calculatePvtProperties(in);
        ASSERT_FALSE(res) << r.what;
        EXPECT_NE(res.error().find(r.text), std::string::npos) << r.what << ": " << res.error();
    }
}

// Every pressure and temperature the z-factor accepts gives finite results, also at the edges
// where a difference point falls outside (p - 5 below 0, p + 5 above Ppr 20.5).
TEST(PvtCalculation, FiniteEverywhereTheEntriesAreAccepted) {
    for (int gas = 0; gas < 2; ++gas) {
        for (double T : {1.0, 60.0, 150.0, 300.0, 450.0}) {
            for (double p : {1.0, 4.0, 14.7, 500.0, 2500.0, 6000.0, 10000.0, 13700.0}) {
                PvtEntries in = threePhase();
                in.gasType = gas;
                in.T = T;
                in.p = p;
                in.formation = "Yale et. al.";
                in.rock = "Unconsolidated Sands";
                auto res = calculatePvtProperties(in);
                if (!res) {
                    EXPECT_TRUE(res.error() == kZTemperatureFails || res.error() == kZPressureFails)
                        << T << " " << p << ": " << res.error();
                    continue;
                }
                EXPECT_TRUE(allFinite(res.value())) << gas << " " << T << " " << p;
            }
        }
    }
}

TEST(PvtCalculation, GasCompressibilityNearZeroPressureIsOneSided) {
    PvtEntries in = threePhase();
    in.API = 0;
    in.p = 3;  // p - 5 has no z
    auto r = calculatePvtProperties(in).value();
    double z2 = PvtZFactor(kWetGas, 0.75, 200, 8).z;
    EXPECT_DOUBLE_EQ(r.cg, *GasCompressibility(3, r.z, r.z, z2, 5));
    EXPECT_NEAR(r.cg, 1.0 / 3, 0.01);
}

// Results of every phase, for the write-back into the case.
PvtResults writeBackResults() {
    PvtResults r;
    r.Bo = 1.3;
    r.muo = 0.7;
    r.Bg = 1.4321;
    r.mug = 0.0187;
    r.Bw = 1.0234;
    r.muw = 0.3051;
    r.Rs = 512.34;
    r.sat.ct = 15.678e-6;
    return r;
}

struct WriteBackRow {
    int fluidCode;
    double (*source)(const PvtResults&);  // what fills Bo
    double (*viscosity)(const PvtResults&);
    bool rsBox;
};

TEST(PvtWriteBack, FillsTheEmptyCaseValuesByFluid) {
    const PvtResults r = writeBackResults();
    const WriteBackRow rows[] = {
        {0, [](const PvtResults& x) { return x.Bg; }, [](const PvtResults& x) { return x.mug; },
         false},
        {1, [](const PvtResults& x) { return x.Bo; }, [](const PvtResults& x) { return x.muo; },
         false},
        {2, [](const PvtResults& x) { return x.Bg; }, [](const PvtResults& x) { return x.mug; },
         false},
        {3, [](const PvtResults& x) { return x.Bw; }, [](const PvtResults& x) { return x.muw; },
         false},
        {4, [](const PvtResults& x) { return x.Bo; }, [](const PvtResults& x) { return x.muo; },
         true},
        {6, [](const PvtResults& x) { return x.Bo; }, [](const PvtResults& x) { return x.muo; },
         false},
        {7, [](const PvtResults& x) { return x.Bo; }, [](const PvtResults& x) { return x.muo; },
         true},
    };
    for (const auto& row : rows) {
        CaseRecord c;
        c.fluidCode = static_cast<FluidCode>(row.fluidCode);
        auto boxes = writeBackPvt(c, r);
        EXPECT_EQ(c.Bo, row.source(r)) << row.fluidCode;
        EXPECT_EQ(c.muo, row.viscosity(r)) << row.fluidCode;
        EXPECT_EQ(c.ct, 15.678e-6);
        EXPECT_EQ(c.Rs, 0.51234);
        EXPECT_EQ(c.Bg, 1.4321);
        bool rs = false;
        for (const auto& b : boxes) {
            rs = rs || b.box == "rsin";
        }
        EXPECT_EQ(rs, row.rsBox) << row.fluidCode;
    }
}

TEST(PvtWriteBack, KeepsTheCaseValuesAndFormatsTheBoxes) {
    const PvtResults r = writeBackResults();
    CaseRecord c;
    c.fluidCode = FluidCode::OilGasWater;
    c.Bo = 1.25;
    c.muo = 0.9;
    c.ct = 12e-6;
    auto boxes = writeBackPvt(c, r);
    EXPECT_EQ(c.Bo, 1.25);
    EXPECT_EQ(c.muo, 0.9);
    EXPECT_EQ(c.ct, 12e-6);
    EXPECT_EQ(c.Bw, 1.0234);
    EXPECT_EQ(c.muw, 0.3051);
    EXPECT_EQ(c.mug, 0.0187);
    const BoxText expected[] = {
        {"rsin", ".512"}, {"bwin", "1.023"}, {"mwin", ".31"}, {"bgin", "1.43"}, {"mgin", ".019"}};
    ASSERT_EQ(boxes.size(), std::size(expected));
    for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i].box, expected[i].box);
        EXPECT_EQ(boxes[i].text, expected[i].text) << boxes[i].box;
    }

    CaseRecord empty;
    empty.fluidCode = FluidCode::Oil;
    auto filled = writeBackPvt(empty, r);
    ASSERT_GE(filled.size(), 3u);
    EXPECT_EQ(filled[0].box, "boin");
    EXPECT_EQ(filled[0].text, "1.3");
    EXPECT_EQ(filled[1].box, "muin");
    EXPECT_EQ(filled[1].text, ".7");
    EXPECT_EQ(filled[2].box, "ctin");
    EXPECT_EQ(filled[2].text, "15.68");
}

}  // namespace
