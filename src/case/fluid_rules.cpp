#include "case/fluid_rules.h"

#include <initializer_list>

namespace {

using Names = std::initializer_list<const char*>;

void set(FluidSelection& s, Names names, bool shown) {
    for (const char* name : names) {
        s.steps.emplace_back(name, shown);
    }
}

// Both columns of the multiphase fluids (water and gas) with their headings.
constexpr Names kColumns = {"Label13", "Label14", "bwin", "mwin",
                            "Label15", "Label16", "bgin", "mgin"};
constexpr Names kWaterColumn = {"Label14", "bwin", "mwin"};
constexpr Names kGasColumn = {"Label15", "Label16", "bgin", "mgin"};
constexpr Names kOilBoxes = {"boin", "muin", "Label5", "Label6"};
constexpr Names kGasGravity = {"ggin", "Label2", "trin", "Label3"};

void gasAnalysisSteps(FluidSelection& s, FluidTicks t, GasAnalysis analysis) {
    if (analysis == GasAnalysis::Pseudopressure && !t.oil && !t.water) {
        set(s, {"ggin", "Label2", "trin", "Label3", "Label5", "muin", "ctin", "Label9"}, true);
        set(s, {"Label6", "boin"}, false);
        s.code = FluidCode::GasPseudopressure;
    } else if (analysis == GasAnalysis::Pressure) {
        set(s, {"Label5", "muin", "ctin", "Label9", "Label6", "boin"}, true);
        set(s, kGasGravity, false);
        s.code = FluidCode::GasPressure;
    }
    if (!t.gas) {
        set(s, kOilBoxes, false);
    }
}

// The branches run in turn; a later one overrides an earlier fluid code.
void phaseSteps(FluidSelection& s, FluidTicks t) {
    const bool gasAlone = t.gas && !t.oil && !t.water;
    set(s, {"gaspk"}, gasAlone);
    s.fvfCaption =
        gasAlone ? FluidSelection::FvfCaption::PerMcf : FluidSelection::FvfCaption::PerStb;
    if (!t.gas) {
        if (t.oil) {
            s.code = FluidCode::Oil;
            set(s, kOilBoxes, true);
        }
        if (t.water) {
            s.code = FluidCode::Water;
            set(s, kOilBoxes, true);
        }
        if (t.oil && t.water) {
            s.code = FluidCode::OilWater;
            set(s, {"Label13", "Label14", "bwin", "mwin"}, true);
            set(s, {"Label15", "Label16", "bgin", "mgin", "Label17", "rsin"}, false);
        }
        return;
    }
    if (t.oil) {
        s.code = FluidCode::OilGas;
        set(s,
            {"Label13", "Label17", "rsin", "bgin", "mgin", "Label15", "Label16", "boin", "muin",
             "Label5", "Label6"},
            true);
        set(s, kWaterColumn, false);
    }
    if (t.water) {
        s.code = FluidCode::GasWater;
        set(s,
            {"Label5", "Label6", "Label14", "bwin", "mwin", "Label15", "Label16", "bgin", "mgin"},
            true);
        set(s, {"Label13", "boin", "muin", "Label17", "rsin"}, false);
    }
    if (t.oil && t.water) {
        s.code = FluidCode::OilGasWater;
        set(s,
            {"Label13", "Label14", "Label15", "Label16", "Label17", "rsin", "bwin", "mwin", "bgin",
             "mgin", "boin", "muin"},
            true);
    }
}

// The phase steps show the boxes of the fluids ticked but never hide those of a fluid that was
// unticked, which a user would take for inputs still in use. The solution-gas box stays with the
// oil: the undersaturation check unticks gas while the user is typing into it.
void absentFluidSteps(FluidSelection& s, FluidTicks t, GasAnalysis analysis) {
    if (int(t.oil) + int(t.gas) + int(t.water) <= 1) {
        set(s, kColumns, false);
    }
    if (!t.water) {
        set(s, kWaterColumn, false);
    }
    if (!t.gas) {
        set(s, kGasColumn, false);
    }
    if (!t.oil) {
        set(s, {"Label13", "Label17", "rsin"}, false);
    }
    const bool pseudopressure =
        t.gas && !t.oil && !t.water && analysis == GasAnalysis::Pseudopressure;
    if (!pseudopressure) {
        set(s, kGasGravity, false);
    }
}

}  // namespace

FluidTicks fluidTicksOf(FluidCode code) {
    return {hasOil(code), hasGas(code), hasWater(code)};
}

GasAnalysis gasAnalysisOf(FluidCode code) {
    switch (code) {
        case FluidCode::GasPseudopressure:
            return GasAnalysis::Pseudopressure;
        case FluidCode::GasPressure:
            return GasAnalysis::Pressure;
        default:
            return GasAnalysis::Unchosen;
    }
}

std::map<std::string, bool> FluidSelection::shownAfter() const {
    std::map<std::string, bool> shown;
    for (const auto& [control, visible] : steps) {
        shown[control] = visible;
    }
    return shown;
}

FluidSelection selectGasAnalysis(FluidTicks ticks, GasAnalysis analysis) {
    FluidSelection s;
    gasAnalysisSteps(s, ticks, analysis);
    return s;
}

FluidSelection selectFluids(FluidTicks ticks, GasAnalysis analysis) {
    FluidSelection s;
    set(s, {"Label9", "ctin"}, true);
    if (!ticks.oil && !ticks.gas && !ticks.water) {
        set(s,
            {"Label14", "bwin", "mwin", "Label15", "Label16", "bgin", "mgin", "Label13", "boin",
             "muin", "Label17", "rsin", "Label9", "ctin", "Label5", "Label6"},
            false);
    }
    gasAnalysisSteps(s, ticks, analysis);
    set(s, {"Command1"}, true);
    phaseSteps(s, ticks);
    absentFluidSteps(s, ticks, analysis);
    return s;
}
