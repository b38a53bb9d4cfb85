#pragma once

// The model's options shared by `model` and `fit`: --well, --reservoir, --boundary and --set.

#include "cli/cli_command.h"
#include "model/model.h"

namespace cli {

ModelKind modelKindOptions(const Parsed& p);
// --set NAME=VALUE[,NAME=VALUE...]: each name once, and only the kind's own.
ModelParameters modelParameters(const Parsed& p, const ModelKind& kind);
// A kind not built yet cannot be computed (a Refusal); a value out of range is a UsageError.
Model modelOf(const ModelKind& kind, const ModelParameters& params);

}  // namespace cli
