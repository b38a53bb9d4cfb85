// The PVT calculation with each entry in turn at an edge value, for every oil family, gas type
// and bubble-point mode: it either stops with a reason or gives finite results, and the texts it
// writes back into the input screen are plain numbers.

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>

#include "case/case_record.h"
#include "pvt/pvt_calculation.h"
#include "support/finite_record.h"

namespace {

std::string nonFinite(const PvtResults& r) {
    const std::pair<const char*, double> values[] = {
        {"S", r.S},          {"Pb", r.Pb},        {"Rsb", r.Rsb},        {"Rs", r.Rs},
        {"Bo", r.Bo},        {"co", r.co},        {"muo", r.muo},        {"z", r.z},
        {"Bg", r.Bg},        {"mug", r.mug},      {"cg", r.cg},          {"Rsw", r.Rsw},
        {"Bw", r.Bw},        {"muw", r.muw},      {"cw", r.cw},          {"cf", r.cf},
        {"So", r.sat.So},    {"Sg", r.sat.Sg},    {"Sw", r.sat.Sw},      {"ct", r.sat.ct},
        {"rhoO", r.rho.oil}, {"rhoG", r.rho.gas}, {"rhoW", r.rho.water},
    };
    std::string bad;
    for (const auto& [name, v] : values) {
        if (!std::isfinite(v)) {
            bad += std::string(name) + " ";
        }
    }
    return bad;
}

}  // namespace

TEST(PvtFuzz, EdgeEntriesGiveFiniteResultsOrAReason) {
    const double edges[] = {0, -5, 1e-300, 2.3e-308, 1e30, -1e30, 1e6, -459.67, 100};
    PvtEntries sound;
    sound.API = 35;
    sound.gg = 0.7;
    sound.p = 3000;
    sound.T = 180;
    sound.bp = 2500;
    sound.phiPercent = 20;
    sound.swcPercent = 25;
    sound.wor = 0.5;
    sound.saltValue = 3;
    sound.formation = "Newman";
    sound.rock = "Consolidated Sandstone";
    double PvtEntries::*fields[] = {
        &PvtEntries::API,        &PvtEntries::gg,  &PvtEntries::p,
        &PvtEntries::T,          &PvtEntries::bp,  &PvtEntries::phiPercent,
        &PvtEntries::swcPercent, &PvtEntries::wor, &PvtEntries::saltValue};
    const std::regex badText(R"(nan|inf|\d{22,})", std::regex::icase);
    for (int family = 0; family <= 8; ++family) {
        for (int gas : {kWetGas, kDryGas}) {
            for (auto mode : {BubblePointMode::Gor, BubblePointMode::BubblePoint}) {
                for (bool waterGravity : {false, true}) {
                    for (std::size_t f = 0; f <= std::size(fields); ++f) {
                        for (double edge : edges) {
                            PvtEntries in = sound;
                            in.oilFamily = family;
                            in.gasType = gas;
                            in.mode = mode;
                            in.waterGravity = waterGravity;
                            if (waterGravity) {
                                in.saltValue = 1.02;
                            }
                            if (f < std::size(fields)) {
                                in.*fields[f] = edge;
                            } else {
                                for (auto field : fields) {
                                    in.*field = edge;
                                }
                            }
                            SCOPED_TRACE("family " + std::to_string(family) + " gas " +
                                         std::to_string(gas) + " field " + std::to_string(f) +
                                         " = " + std::to_string(edge) + " water gravity " +
                                         std::to_string(waterGravity));
                            const auto result = calculatePvtProperties(in);
                            if (!result.ok()) {
                                EXPECT_FALSE(result.error().empty());
                                continue;
                            }
                            ASSERT_EQ(nonFinite(result.value()), "");
                            CaseRecord record;
                            for (const BoxText& box : writeBackPvt(record, result.value())) {
                                ASSERT_FALSE(std::regex_search(box.text, badText))
                                    << box.box << " gets " << box.text;
                            }
                            ASSERT_TRUE(recordcheck::nonFiniteFields(record).empty());
                        }
                    }
                }
            }
        }
    }
}
