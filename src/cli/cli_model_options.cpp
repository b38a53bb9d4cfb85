#include <algorithm>
#include <optional>
#include <set>
#include <string_view>

#include "cli/cli.h"
#include "cli/cli_command.h"
#include "cli/cli_model_options.h"
#include "model/model.h"

namespace cli {

namespace {

template <class K>
K kindOption(const Parsed& p, const std::string& option,
             std::optional<K> (*named)(std::string_view), K fallback) {
    if (!p.has(option)) {
        return fallback;
    }
    const std::string& text = p.values(option).front();
    const auto kind = named(text);
    if (!kind) {
        throw UsageError{option + ": unknown kind " + text};
    }
    return *kind;
}

}  // namespace

ModelParameters modelParameters(const Parsed& p, const ModelKind& kind,
                                std::vector<std::string>* givenNames) {
    const ParameterNames names = parameterNames(kind);
    auto known = [&](std::string_view n) {
        for (const auto& list : {names.required, names.optional}) {
            for (std::string_view k : list) {
                if (k == n) {
                    return true;
                }
            }
        }
        return false;
    };
    ModelParameters params;
    std::set<std::string> given;
    const std::string text = p.has("--set") ? p.values("--set").front() : std::string();
    std::size_t at = 0;
    while (at <= text.size() && p.has("--set")) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        const std::string item = text.substr(at, comma - at);
        at = comma + 1;
        const std::size_t eq = item.find('=');
        if (eq == std::string::npos || eq == 0) {
            throw UsageError{"--set: expected NAME=VALUE, not \"" + item + "\""};
        }
        const std::string name = item.substr(0, eq);
        ModelParameters probe;
        if (!setParameter(probe, name, 0)) {
            throw UsageError{"--set: unknown parameter " + name};
        }
        if (!known(name)) {
            throw UsageError{"--set: " + name + " is not a parameter of this model"};
        }
        if (!given.insert(name).second) {
            throw UsageError{"--set: " + name + " given twice"};
        }
        setParameter(params, name, number("--set " + name, item.substr(eq + 1)));
    }
    if (givenNames != nullptr) {
        givenNames->assign(given.begin(), given.end());
        return params;
    }
    for (std::string_view n : names.required) {
        if (given.count(std::string(n)) == 0) {
            throw UsageError{"--set: the model needs " + std::string(n)};
        }
    }
    return params;
}

ModelKind modelKindOptions(const Parsed& p) {
    ModelKind kind;
    kind.well = kindOption(p, "--well", wellKindNamed, WellKind::Vertical);
    kind.reservoir = kindOption(p, "--reservoir", reservoirKindNamed, ReservoirKind::Homogeneous);
    kind.boundary = kindOption(p, "--boundary", boundaryKindNamed, BoundaryKind::Infinite);
    return kind;
}

// A kind not built yet cannot be computed (status 1); a value out of range is a bad argument
// (status 2).
Model modelOf(const ModelKind& kind, const ModelParameters& params) {
    auto model = makeModel(kind, params);
    if (!model) {
        if (!modelKindAvailable(kind)) {
            throw Refusal{model.error()};
        }
        throw UsageError{model.error()};
    }
    return model.value();
}

}  // namespace cli
