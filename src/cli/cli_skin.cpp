#include <ostream>

#include "case/case_record.h"
#include "case/numbers.h"
#include "case/units.h"
#include "cli/cli.h"
#include "cli/cli_command.h"
#include "skin/skin_components.h"

namespace cli {

int skinCommand(const Parsed& p, std::ostream& out, std::ostream& err) {
    const bool perforated = p.has("--perforated");
    if (perforated) {
        require(p, {"--perf-length", "--perf-radius", "--density", "--phasing"});
    }
    SkinInputs in;
    if (p.has("--phasing")) {
        const double angle = number("--phasing", p.values("--phasing").front());
        for (int option = 1; option <= 6; ++option) {
            if (phasingAngle(option) == angle) {
                in.phasingOption = option;
            }
        }
        if (in.phasingOption == 0) {
            throw UsageError{"--phasing must be one of 0, 45, 60, 90, 120, 180"};
        }
    }
    CaseRecord r = openCase(p.files.front(), err);
    // As the skin screen fills itself: the radius as its box shows it, net pay and skin exact.
    double rw = 0;
    if (r.rw != 0) {
        rw = numericValue(formatPicture(r.rw * units::kInchesPerFoot, "##.###"));
    }
    in.st = optionValue(p, "--total-skin", r.skinFactor);
    in.rw = optionValue(p, "--rw", rw);
    in.ht = optionValue(p, "--net-pay", r.h);
    in.R = optionValue(p, "--kv-kh", 0);
    in.slantHole = p.has("--angle");
    in.theta = optionValue(p, "--angle", 0);
    in.partialPenetration = p.has("--penetrated");
    in.hp = optionValue(p, "--penetrated", 0);
    in.partialCompletion = p.has("--completed");
    in.hc = optionValue(p, "--completed", 0);
    in.perforated = perforated;
    in.lp = optionValue(p, "--perf-length", 0);
    in.rp = optionValue(p, "--perf-radius", 0);
    in.n = optionValue(p, "--density", 0);
    printLines(out, evaluateSkins(in).lines);
    return kExitOk;
}

}  // namespace cli
