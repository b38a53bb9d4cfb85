#include "fit/model_pick.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

bool takes(const ParameterNames& names, std::string_view name) {
    const auto in = [&](const std::vector<std::string_view>& list) {
        return std::find(list.begin(), list.end(), name) != list.end();
    };
    return in(names.required) || in(names.optional);
}

bool knownStop(const std::string& stop) {
    for (FitStop s : {FitStop::Converged, FitStop::IterationLimit, FitStop::Cancelled,
                      FitStop::AtBound, FitStop::Failed}) {
        const std::string name = fitStopName(s);
        if (stop == name || (s == FitStop::AtBound && stop.rfind(name + ": ", 0) == 0)) {
            return true;
        }
    }
    return false;
}

}  // namespace

ModelPick modelPickOf(const Model& model, const FitOptions& options, FitTarget target,
                      const FitResult* fit) {
    ModelPick pick;
    pick.well = wellName(model.kind.well);
    pick.reservoir = reservoirName(model.kind.reservoir);
    pick.boundary = boundaryName(model.kind.boundary);
    const ParameterNames names = parameterNames(model.kind);
    for (const auto& list : {names.required, names.optional}) {
        for (std::string_view n : list) {
            if (n == "pi" && !model.p.pi) {
                continue;
            }
            pick.parameters[std::string(n)] = parameterValue(model.p, n);
        }
    }
    pick.free = options.free;
    pick.target = target == FitTarget::History ? "history" : "loglog";
    if (options.windowStart && options.windowEnd) {
        pick.window = std::make_pair(*options.windowStart, *options.windowEnd);
    }
    pick.excluded = options.excluded;
    if (fit != nullptr) {
        ModelFitSummary s;
        for (const FittedParameter& q : fit->parameters) {
            if (q.low && q.high) {
                s.intervals[q.name] = {*q.low, *q.high};
            }
        }
        s.rms = fit->rms;
        s.points = fit->points;
        s.converged = fit->converged;
        s.stop = fitStopName(fit->stop);
        if (fit->stop == FitStop::AtBound && !fit->boundParameter.empty()) {
            s.stop += ": " + fit->boundParameter;
        }
        pick.fit = s;
    }
    return pick;
}

Result<Model> modelOfPick(const ModelPick& pick) {
    const auto well = wellKindNamed(pick.well);
    const auto reservoir = reservoirKindNamed(pick.reservoir);
    const auto boundary = boundaryKindNamed(pick.boundary);
    if (!well || !reservoir || !boundary) {
        const std::string& name = !well ? pick.well : !reservoir ? pick.reservoir : pick.boundary;
        return Result<Model>::failure("The model's kind \"" + name + "\" is not known.");
    }
    const ModelKind kind{*well, *reservoir, *boundary};
    const ParameterNames names = parameterNames(kind);
    ModelParameters p;
    for (const auto& [name, value] : pick.parameters) {
        if (!takes(names, name) || !setParameter(p, name, value)) {
            return Result<Model>::failure("The model takes no parameter \"" + name + "\".");
        }
    }
    for (std::string_view n : names.required) {
        if (pick.parameters.count(std::string(n)) == 0) {
            return Result<Model>::failure("The model needs its parameter \"" + std::string(n) +
                                          "\".");
        }
    }
    for (const std::string& name : pick.free) {
        if (!takes(names, name)) {
            return Result<Model>::failure("The model has no parameter \"" + name + "\" to fit.");
        }
    }
    if (pick.fit) {
        for (const auto& item : pick.fit->intervals) {
            if (!takes(names, item.first)) {
                return Result<Model>::failure("The fit gives an interval of \"" + item.first +
                                              "\", which the model does not take.");
            }
        }
        if (!knownStop(pick.fit->stop)) {
            return Result<Model>::failure("The fit's stop \"" + pick.fit->stop +
                                          "\" is not one the fit names.");
        }
    }
    return makeModel(kind, p);
}

FitOptions fitOptionsOfPick(const ModelPick& pick) {
    FitOptions options;
    options.free = pick.free;
    if (pick.window) {
        options.windowStart = pick.window->first;
        options.windowEnd = pick.window->second;
    }
    options.excluded = pick.excluded;
    options.target = pick.target == "loglog" ? FitTarget::LogLog : FitTarget::History;
    return options;
}
