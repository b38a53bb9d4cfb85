#include "case/fluid_rules.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace {

using A = GasAnalysis;

TEST(FluidRules, TicksGiveTheFluidCode) {
    constexpr std::optional<FluidCode> kKept;
    const struct {
        FluidTicks ticks;
        GasAnalysis analysis;
        std::optional<FluidCode> code;
    } rows[] = {
        // Gas alone (or nothing) takes its code from the gas analysis; unchosen, the code stays.
        {{}, A::Unchosen, kKept},
        {{}, A::Pseudopressure, FluidCode::GasPseudopressure},
        {{}, A::Pressure, FluidCode::GasPressure},
        {{false, true, false}, A::Unchosen, kKept},
        {{false, true, false}, A::Pseudopressure, FluidCode::GasPseudopressure},
        {{false, true, false}, A::Pressure, FluidCode::GasPressure},
        // With oil or water the analysis is overruled.
        {{true, false, false}, A::Pressure, FluidCode::Oil},
        {{false, false, true}, A::Pseudopressure, FluidCode::Water},
        {{true, false, true}, A::Pressure, FluidCode::OilWater},
        {{true, true, false}, A::Pseudopressure, FluidCode::OilGas},
        {{false, true, true}, A::Pressure, FluidCode::GasWater},
        {{true, true, true}, A::Unchosen, FluidCode::OilGasWater},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.ticks.oil << row.ticks.gas << row.ticks.water
                                          << " analysis " << static_cast<int>(row.analysis));
        EXPECT_EQ(selectFluids(row.ticks, row.analysis).code, row.code);
    }
}

TEST(FluidRules, EachCodeTicksBackToItself) {
    for (const FluidCode code : kFluidCodes) {
        SCOPED_TRACE(static_cast<int>(code));
        const auto selection = selectFluids(fluidTicksOf(code), gasAnalysisOf(code));
        ASSERT_TRUE(selection.code.has_value());
        EXPECT_EQ(*selection.code, code);
        const bool gasAlone = isSingleGas(code);
        EXPECT_EQ(selection.fvfCaption, gasAlone ? FluidSelection::FvfCaption::PerMcf
                                                 : FluidSelection::FvfCaption::PerStb);
    }
}

// The fluid-dependent controls, each shown (+), hidden (-) or left as it was (.) by ticking the
// fluids of a code with its gas analysis.
TEST(FluidRules, BoxesShownForEachCode) {
    const char* const controls[] = {"boin",    "muin", "Label5",  "Label6",  "Label13", "Label14",
                                    "bwin",    "mwin", "Label15", "Label16", "bgin",    "mgin",
                                    "Label17", "rsin", "ggin",    "Label2",  "trin",    "Label3",
                                    "gaspk",   "ctin", "Label9",  "Command1"};
    const struct {
        FluidCode code;
        // One character per control above, in groups: FVF and viscosity, oil heading, water
        // column, gas column, solution gas, gravity and temperature, gas analysis, ct and key.
        const char* states;
    } rows[] = {
        {FluidCode::GasPseudopressure, "-++- - --- ---- -- ++++ + +++"},
        {FluidCode::Oil, "++++ - --- ---- .. ---- - +++"},
        {FluidCode::GasPressure, "++++ - --- ---- -- ---- + +++"},
        {FluidCode::Water, "++++ - --- ---- -- ---- - +++"},
        {FluidCode::OilGas, "++++ + --- ++++ ++ ---- - +++"},
        {FluidCode::OilWater, "++++ + +++ ---- -- ---- - +++"},
        {FluidCode::GasWater, "--++ - +++ ++++ -- ---- - +++"},
        {FluidCode::OilGasWater, "++++ + +++ ++++ ++ ---- - +++"},
    };
    for (const auto& row : rows) {
        const FluidCode code = row.code;
        SCOPED_TRACE(static_cast<int>(code));
        const auto shown = selectFluids(fluidTicksOf(code), gasAnalysisOf(code)).shownAfter();
        std::string states;
        for (const char* c : controls) {
            const auto it = shown.find(c);
            states += it == shown.end() ? '.' : it->second ? '+' : '-';
        }
        std::string expected = row.states;
        std::erase(expected, ' ');
        EXPECT_EQ(states, expected);
    }
}

}  // namespace
