#include <ostream>

#include "case/case_record.h"
#include "case/interpretation.h"
#include "cli/cli.h"
#include "cli/cli_command.h"
#include "kernels/plot_data.h"
#include "typecurve/typecurve_match.h"

namespace cli {

int matchCommand(const Parsed& p, std::ostream& out, std::ostream& err) {
    require(p, {"--family", "--curve", "--point", "--data"});
    const auto family =
        static_cast<CurveFamily>(wholeNumber("--family", p.values("--family").front(), 1, 3));
    const int curve =
        wholeNumber("--curve", p.values("--curve").front(), 1, familyGroupSize(family));
    MatchPoint at;
    at.timeGroup = number("--point", p.values("--point")[0]);
    at.pD = number("--point", p.values("--point")[1]);
    at.te = number("--data", p.values("--data")[0]);
    at.dp = number("--data", p.values("--data")[1]);
    CaseRecord r = openCase(p.files.front(), err);
    r.semiMode = r.nRate <= 1 ? 1 : 2;
    preparePlotData(r);
    const MatchResults results = matchPointResults(r, family, curve, at);
    if (!results.mobility) {
        throw Refusal{results.lines.back()};
    }
    printLines(out, results.lines);
    if (p.has("--save")) {
        // The picks on the plot as the screen draws it: the data by the file's derivative
        // spacing.
        saveAnalysis(p.files.front(), r, [&](Interpretation& in) {
            CaseRecord shown = r;
            shown.derivSpacing = in.derivativeSpacing;
            prepareForAnalysis(shown);
            buildLogLogData(shown);
            in.typeCurve = typeCurvePickOf(shown, family, curve, at);
        });
    }
    return kExitOk;
}

}  // namespace cli
