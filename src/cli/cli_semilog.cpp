#include <algorithm>
#include <optional>
#include <ostream>

#include "case/case_record.h"
#include "case/interpretation.h"
#include "cli/cli.h"
#include "cli/cli_command.h"
#include "semilog/flow_plots.h"
#include "semilog/semilog_results.h"
#include "semilog/semilog_window.h"

namespace cli {

namespace {

void printSemilogJson(std::ostream& out, const SemilogResults& s, double t1, double t2,
                      const WindowLine& fit) {
    out << "{\n  \"window\": {\"t1\": " << exact(t1) << ", \"t2\": " << exact(t2)
        << ", \"points\": " << fit.points << ", \"correlation\": " << exact(fit.correlation)
        << "},\n  \"lines\": [";
    for (std::size_t i = 0; i < s.lines.size(); ++i) {
        out << (i == 0 ? "" : ", ") << jsonString(s.lines[i]);
    }
    out << "],\n";
    const std::pair<const char*, std::optional<double>> values[] = {
        {"slope", s.slope},
        {"intercept", s.intercept},
        {"p1", s.p1},
        {"perm", s.perm},
        {"kGas", s.kGas},
        {"kWater", s.kWater},
        {"mobility", s.mobility},
        {"skinFactor", s.skinFactor},
        {"fractureFactor", s.fractureFactor},
        {"xf", s.xf},
        {"xe", s.xe},
        {"mbhPressure", s.mbhPressure},
        {"dietzPressure", s.dietzPressure},
        {"flowEfficiency", s.flowEfficiency},
        {"pStar", s.pStar},
        {"pStarPressure", s.pStarPressure},
        {"skinDrop", s.skinDrop},
    };
    for (const auto& [name, v] : values) {
        out << "  " << jsonString(name) << ": " << jsonNumber(v) << ",\n";
    }
    out << "  \"typeCurveMatching\": " << (s.typeCurveMatching ? "true" : "false") << "\n}\n";
}

}  // namespace

int semilogCommand(const Parsed& p, std::ostream& out, std::ostream& err) {
    require(p, {"--window"});
    const double t1 = number("--window", p.values("--window")[0]);
    const double t2 = number("--window", p.values("--window")[1]);
    CaseRecord r = openCase(p.files.front(), err);
    prepare(r, p);
    const auto window = semilogWindowLine(r, t1, t2);
    if (!window) {
        throw Refusal{window.error()};
    }
    FractureLines fracture;
    if (p.has("--linear")) {
        const auto linear = linearFlowWindowLines(r, number("--linear", p.values("--linear")[0]),
                                                  number("--linear", p.values("--linear")[1]));
        if (!linear) {
            throw Refusal{linear.error()};
        }
        fracture = linear.value();
    }
    const SemilogResults results = semilogAnalysis(r, window.value().line, fracture);
    if (p.has("--json")) {
        printSemilogJson(out, results, std::min(t1, t2), std::max(t1, t2), window.value());
    } else {
        printLines(out, results.lines);
    }
    if (p.has("--save")) {
        const SemilogLine& line = window.value().line;
        const SemilogPick pick{r.semiMode == 2,
                               line.scale.timeValueOf(line.start.x),
                               line.scale.ordinateOf(line.start.y),
                               line.scale.timeValueOf(line.end.x),
                               line.scale.ordinateOf(line.end.y),
                               std::make_pair(t1, t2)};
        saveAnalysis(p.files.front(), r, [&](Interpretation& in) { in.semilog = pick; });
    }
    return kExitOk;
}

}  // namespace cli
