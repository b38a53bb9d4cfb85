#pragma once

#include <optional>

#include "case/interpretation.h"
#include "case/result.h"
#include "fit/model_fit.h"
#include "model/model.h"

// The model of an interpretation file and back: the file keeps names (kinds, parameters), this
// is where they meet the model they name.

// The pick a model, its fit's settings and (when there was one) its fit's result make.
ModelPick modelPickOf(const Model& model, const FitOptions& options, FitTarget target,
                      const FitResult* fit);

// The model the pick names, or why it names none: a kind or parameter no model has, a parameter
// the kind does not take or a required one missing, a value out of range, a free name the kind
// does not take, an interval of no parameter, a stop the fit does not name.
Result<Model> modelOfPick(const ModelPick& pick);

// The fit's settings of the pick (free names, window, excluded points, target).
FitOptions fitOptionsOfPick(const ModelPick& pick);
