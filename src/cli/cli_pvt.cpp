#include <ostream>

#include "case/case_record.h"
#include "cli/cli.h"
#include "cli/cli_command.h"
#include "pvt/pvt_calculation.h"

namespace cli {

int pvtCommand(const Parsed& p, std::ostream& out, std::ostream& err) {
    atMostOne(p, {"--gor", "--bubble-point"});
    atMostOne(p, {"--salinity", "--water-gravity"});
    CaseRecord r = openCase(p.files.front(), err);
    PvtEntries in;
    in.oilFamily = r.oilCorrelation;
    in.gasType = r.gasCorrelation;
    pvtEntriesFromCase(in, r);
    in.API = optionValue(p, "--api", 0);
    in.gg = optionValue(p, "--gas-gravity", 0);
    in.T = optionValue(p, "--temperature", 0);
    in.p = optionValue(p, "--pressure", in.p);
    in.phiPercent = optionValue(p, "--porosity", in.phiPercent);
    in.swcPercent = optionValue(p, "--swc", 0);
    in.wor = optionValue(p, "--wor", 0);
    if (p.has("--gor")) {
        in.mode = BubblePointMode::Gor;
        in.bp = optionValue(p, "--gor", 0);
    } else if (p.has("--bubble-point")) {
        in.mode = BubblePointMode::BubblePoint;
        in.bp = optionValue(p, "--bubble-point", 0);
    }
    in.waterGravity = p.has("--water-gravity");
    in.saltValue =
        in.waterGravity ? optionValue(p, "--water-gravity", 0) : optionValue(p, "--salinity", 0);
    const auto results = calculatePvtProperties(in);
    if (!results) {
        throw Refusal{results.error()};
    }
    for (const PvtResultText& shown : pvtResultTexts(results.value(), in.mode)) {
        out << shown.caption << "  " << shown.text << "\n";
    }
    return kExitOk;
}

}  // namespace cli
