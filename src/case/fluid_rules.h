#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "case/case_record.h"

// The input screen's fluid rules, kept apart from its widgets: which fluid code a choice of
// fluids gives and which of the screen's controls it shows or hides (named by their objectName).

// The fluids ticked on the input screen.
struct FluidTicks {
    bool oil = false;
    bool gas = false;
    bool water = false;

    friend bool operator==(const FluidTicks&, const FluidTicks&) = default;
};

// The fluids a code stands for, as Open ticks them.
FluidTicks fluidTicksOf(FluidCode code);

// The gas analysis box of the input screen: its prompt (or any other text) is Unchosen.
enum class GasAnalysis { Unchosen, Pseudopressure, Pressure };
GasAnalysis gasAnalysisOf(FluidCode code);

// What a change of the fluids or of the gas analysis does to the screen. The steps run in order
// (a later step on a control overrides an earlier one); a control not named keeps its state, and
// so does the fluid code where `code` is empty: the rules keep what the user last saw.
struct FluidSelection {
    enum class FvfCaption { Unchanged, PerStb, PerMcf };

    std::optional<FluidCode> code;
    FvfCaption fvfCaption = FvfCaption::Unchanged;
    std::vector<std::pair<std::string, bool>> steps;  // control, shown

    // Where the steps leave each control they name.
    std::map<std::string, bool> shownAfter() const;
};

// A pick in the gas analysis box.
FluidSelection selectGasAnalysis(FluidTicks ticks, GasAnalysis analysis);
// A fluid ticked or unticked; includes the gas analysis rule for the box's current choice.
FluidSelection selectFluids(FluidTicks ticks, GasAnalysis analysis);
