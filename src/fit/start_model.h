#pragma once

#include <string>
#include <vector>

#include "case/case_record.h"
#include "case/result.h"
#include "model/model.h"

// Starting values for a fit read off the case's log-log plot: C from the unit slope of the
// earliest derivative points, k and skin from the flattest window of the derivative (radial
// flow), omega and lambda from the dip below that level, the boundary distances from where the
// derivative leaves it, xf from the half slope; defaults where the data show nothing.

struct StartingModel {
    Model model;
    // What was estimated from what, and which values are defaults.
    std::string note;
};

// The model of `kind` with the parameters named in `given` as in `p`, the others estimated, or
// why none can be made: a case the model refuses, too few points with a derivative to read the
// permeability from (when k is not given).
Result<StartingModel> startingModel(const CaseRecord& r, const ModelKind& kind,
                                    const ModelParameters& p = {},
                                    const std::vector<std::string>& given = {});
