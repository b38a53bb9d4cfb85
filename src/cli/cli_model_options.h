#pragma once

// The model's options shared by `model` and `fit`: --well, --reservoir, --boundary and --set.

#include <string>
#include <vector>
#include "cli/cli_command.h"

#include "model/model.h"

namespace cli {

ModelKind modelKindOptions(const Parsed& p);
// --set NAME=VALUE[,NAME=VALUE...]: each name once, and only the kind's own. With `given`, the
// names set are put there, --set may be left out and a required name missing is no error (the
// fit reads it off the plot).
ModelParameters modelParameters(const Parsed& p, const ModelKind& kind,
                                std::vector<std::string>* given = nullptr);
// A kind not built yet cannot be computed (a Refusal); a value out of range is a UsageError.
Model modelOf(const ModelKind& kind, const ModelParameters& params);

}  // namespace cli
