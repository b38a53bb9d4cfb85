#include <algorithm>
#include <ostream>

#include "case/case_file.h"
#include "case/case_record.h"
#include "case/interpretation.h"
#include "cli/cli.h"
#include "cli/cli_command.h"
#include "cli/cli_model_options.h"
#include "fit/model_fit.h"
#include "fit/model_pick.h"
#include "fit/start_model.h"

namespace cli {

namespace {

std::vector<std::string> nameList(const std::string& option, const std::string& text) {
    std::vector<std::string> names;
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        const std::string name = text.substr(at, comma - at);
        if (name.empty()) {
            throw UsageError{option + ": an empty name in \"" + text + "\""};
        }
        names.push_back(name);
        at = comma + 1;
    }
    return names;
}

std::string stopText(const FitResult& f) {
    std::string s = fitStopName(f.stop);
    if (f.stop == FitStop::AtBound) {
        s += ": " + f.boundParameter;
    }
    return s;
}

void printFitJson(const FitResult& f, std::ostream& out) {
    out << "{\n  \"parameters\": {";
    for (std::size_t i = 0; i < f.parameters.size(); ++i) {
        const FittedParameter& q = f.parameters[i];
        out << (i == 0 ? "\n" : ",\n") << "    " << jsonString(q.name)
            << ": {\"value\": " << jsonNumber(q.value) << ", \"low\": " << jsonNumber(q.low)
            << ", \"high\": " << jsonNumber(q.high) << ", \"free\": " << (q.free ? "true" : "false")
            << "}";
    }
    out << "\n  },\n  \"correlation\": {\"names\": [";
    for (std::size_t i = 0; i < f.freeNames.size(); ++i) {
        out << (i == 0 ? "" : ", ") << jsonString(f.freeNames[i]);
    }
    out << "], \"matrix\": [";
    for (std::size_t a = 0; a < f.correlation.size(); ++a) {
        out << (a == 0 ? "[" : ", [");
        for (std::size_t b = 0; b < f.correlation[a].size(); ++b) {
            out << (b == 0 ? "" : ", ") << jsonNumber(f.correlation[a][b]);
        }
        out << "]";
    }
    out << "]},\n  \"rms\": " << jsonNumber(f.rms) << ",\n  \"rms_unit\": " << jsonString(f.rmsUnit)
        << ",\n  \"points\": " << f.points << ",\n  \"iterations\": " << f.iterations
        << ",\n  \"seconds\": " << jsonNumber(f.seconds)
        << ",\n  \"converged\": " << (f.converged ? "true" : "false")
        << ",\n  \"stop\": " << jsonString(stopText(f)) << "\n}\n";
}

void printFit(const FitResult& f, std::ostream& out) {
    auto shown = [](std::optional<double> v) { return v ? exact(*v) : std::string(); };
    out << "parameter,value,low,high,free\n";
    for (const FittedParameter& q : f.parameters) {
        out << q.name << "," << exact(q.value) << "," << shown(q.low) << "," << shown(q.high) << ","
            << (q.free ? "free" : "fixed") << "\n";
    }
    out << "rms," << exact(f.rms) << "\nrms_unit," << f.rmsUnit << "\npoints," << f.points
        << "\niterations," << f.iterations << "\nevaluations," << f.evaluations << "\nseconds,"
        << exact(f.seconds) << "\nconverged," << (f.converged ? "yes" : "no") << "\nstop,"
        << stopText(f) << "\n";
    if (!f.correlation.empty()) {
        out << "correlation";
        for (const std::string& n : f.freeNames) {
            out << "," << n;
        }
        out << "\n";
        for (std::size_t a = 0; a < f.correlation.size(); ++a) {
            out << f.freeNames[a];
            for (double c : f.correlation[a]) {
                out << "," << exact(c);
            }
            out << "\n";
        }
    }
    if (!f.note.empty()) {
        out << "note," << f.note << "\n";
    }
}

}  // namespace

// What `fit --help` adds to the usage line.
const char* const kFitHelp =
    "Fits the model to the case's test pressures (or its log-log plot) by least squares, from\n"
    "the start values of --set and the plot (the kinds and names of model), and prints each\n"
    "parameter with its 95 % confidence interval, the correlation of the free parameters, the\n"
    "RMS residual in its unit, the points, iterations and seconds, and why the fit stopped.\n"
    "  --set        start values; every parameter not set starts where the log-log plot puts\n"
    "               it: C from the unit slope, k and skin from the flattest stretch of the\n"
    "               derivative (after a dip from the dip's shape), omega and lambda from the\n"
    "               dip, distances from where it leaves its level, xf from the half slope or\n"
    "               the radial flow's offset, fc from the quarter slope (defaults where the\n"
    "               plot shows nothing; what was read from where is printed as the start\n"
    "               note)\n"
    "  --free       the parameters to fit, by name (k, skin, C, pi, omega, lambda, L, ...)\n"
    "               (for a fractured well leave skin out: the fracture's face skin starts at 0,\n"
    "               and beside xf and fc the data hardly tell it apart; free it only when the\n"
    "               data show a face skin)\n"
    "  --window     only the test points from T1 to T2 h\n"
    "  --target     history: the pressures (RMS in psi, or m(p) units); loglog: log10 of the\n"
    "               pressure change and of the derivative at the points with a derivative\n"
    "               (RMS in log cycles; pi cannot be fitted there)\n"
    "  --starts     N starts (1 to 50): the first and N - 1 around it, the best fit kept\n"
    "  --json       one object: parameters (name -> value, low, high, free), correlation\n"
    "               (names, matrix), rms, rms_unit, points, iterations, seconds, converged,\n"
    "               stop\n"
    "  --out        also writes the case with the fitted k, skin and C as its results (the\n"
    "               case file keeps no analysis results: the file holds the case as read)\n"
    "A fit that does not converge is printed as such, without intervals, and exits with 1.\n";

int fitCommand(const Parsed& p, std::ostream& out, std::ostream& err) {
    require(p, {"--free"});
    const ModelKind kind = modelKindOptions(p);
    std::vector<std::string> given;
    const ModelParameters params = modelParameters(p, kind, &given);
    FitOptions options;
    options.free = nameList("--free", p.values("--free").front());
    if (p.has("--window")) {
        const double from = number("--window", p.values("--window")[0]);
        const double to = number("--window", p.values("--window")[1]);
        if (!(from < to)) {
            throw UsageError{"--window: the start must lie before the end"};
        }
        options.windowStart = from;
        options.windowEnd = to;
    }
    if (p.has("--target")) {
        const std::string& t = p.values("--target").front();
        if (t != "history" && t != "loglog") {
            throw UsageError{"--target must be history or loglog"};
        }
        options.target = t == "loglog" ? FitTarget::LogLog : FitTarget::History;
    }
    if (p.has("--starts")) {
        options.starts = wholeNumber("--starts", p.values("--starts").front(), 1, 50);
    }
    // Every required value given: out of range is a bad argument, as for the model command.
    const ParameterNames names = parameterNames(kind);
    const bool complete = std::all_of(names.required.begin(), names.required.end(), [&](auto n) {
        return std::find(given.begin(), given.end(), n) != given.end();
    });
    if (complete || !modelKindAvailable(kind)) {
        modelOf(kind, params);
    }
    CaseRecord r = openCase(p.files.front(), err);
    const auto start = startingModel(r, kind, params, given);
    if (!start) {
        throw Refusal{start.error()};
    }
    const Model& model = start.value().model;
    if (!start.value().note.empty()) {
        err << "Start: " << start.value().note << ".\n";
    }
    const auto fit = fitModel(r, model, options);
    if (!fit) {
        throw Refusal{fit.error()};
    }
    const FitResult& f = fit.value();
    if (p.has("--json")) {
        printFitJson(f, out);
    } else {
        printFit(f, out);
    }
    if (!f.converged) {
        err << "The fit did not converge (" << stopText(f) << ").\n";
        return kExitRefused;
    }
    if (p.has("--save")) {
        saveAnalysis(p.files.front(), r, [&](Interpretation& in) {
            in.model = modelPickOf(f.model, options, options.target, &f);
        });
    }
    if (p.has("--out")) {
        r.perm = f.model.p.k;
        r.skinFactor = f.model.p.skin;
        r.Cs = f.model.p.C;
        const Status written = writeCaseFile(p.values("--out").front(), r);
        if (!written) {
            throw Refusal{written.error()};
        }
    }
    return kExitOk;
}

}  // namespace cli
