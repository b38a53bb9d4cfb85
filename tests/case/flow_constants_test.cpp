// Each flow constant against the quantity it rounds: a slipped digit fails its row.

#include "case/flow_constants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Darcy's law in oilfield units, bbl/day per (md ft^2 psi / (cp ft)).
constexpr double kDarcyUnit = 0.001127;
constexpr double kCubicFeetPerBarrel = 5.615;
// ln 4 - Euler's gamma: the line source, pD = (ln tD + 0.80907) / 2.
constexpr double kLineSourceConstant = 0.80907;

TEST(FlowConstants, EachRoundsWhatItStandsFor) {
    const double pi = std::numbers::pi;
    const double ln10 = std::log(10.0);
    const double timeFactor = kDarcyUnit * kCubicFeetPerBarrel / 24;
    const struct {
        const char* name;
        double value;
        double exact;
        double digit;            // a unit of the value's last written digit
        bool truncated = false;  // cut after that digit, as published, rather than rounded
    } rows[] = {
        {"141.2", flow::kLiquidDarcy, 1 / (2 * pi * kDarcyUnit), 0.1},
        {"1422", flow::kGasDarcy, 2 * 141.2 * 1000 * 14.7 / (kCubicFeetPerBarrel * 520), 1},
        {"162.6", flow::kSemilogFactor, 141.2 * ln10 / 2, 0.1},
        {"1637", flow::kGasSemilogFactor, 1422 * ln10 / 2, 1},
        {"0.0002637", flow::kTimeFactor, timeFactor, 1e-07},
        {"0.000264", flow::kRoundedTimeFactor, timeFactor, 1e-06},
        {"3792", flow::kPssTimeFactor, 1 / 0.0002637, 1},
        {"0.8936", flow::kStorageFactor, kCubicFeetPerBarrel / (2 * pi), 0.0001, true},
        {"0.894", flow::kRoundedStorageFactor, kCubicFeetPerBarrel / (2 * pi), 0.001},
        {"1.119", flow::kInverseStorageFactor, 1 / 0.8936, 0.001},
        {"0.000295", flow::kStorageFromTimeMatch, 0.0002637 / 0.8936, 1e-06},
        {"948", flow::kInvestigationFactor, 1 / (4 * 0.0002637), 1},
        {"0.032", flow::kInvestigationRootFactor, 1 / std::sqrt(948.0), 0.001},
        {"1.151", flow::kSkinFactor, ln10 / 2, 0.001},
        {"3.23", flow::kSkinConstant, -std::log10(0.0002637) - kLineSourceConstant / ln10, 0.01},
        {"0.87", flow::kSkinDrop, 2 / ln10, 0.01},
        {"0.434", flow::kLog10e, 1 / ln10, 0.001},
        {"0.868", flow::kDietzSkin, 2 / ln10, 0.001, true},
        {"0.351", flow::kDietzConstant, std::log10(4 / 1.781), 0.001},
        {"0.3187", flow::kLinearFlowFactor, 141.2 * std::sqrt(pi * 0.0002637) / std::sqrt(162.6),
         0.00005},
        {"44.1", flow::kBilinearFlowFactor,
         141.2 * pi * std::pow(0.0002637, 0.25) / (std::sqrt(2.0) * std::tgamma(1.25)), 0.1},
        {"0.00708", flow::kFractureSkinFactor, 1 / 141.2, 1e-05},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(std::stod(row.name), row.value) << row.name;
        if (row.truncated) {
            EXPECT_TRUE(row.value <= row.exact && row.exact < row.value + row.digit)
                << row.name << " cuts " << row.exact;
        } else {
            EXPECT_LE(std::abs(row.value - row.exact), row.digit / 2)
                << row.name << " rounds " << row.exact;
        }
    }
}

}  // namespace
