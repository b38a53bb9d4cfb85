#include <cmath>
#include <fstream>
#include <optional>
#include <ostream>
#include <set>
#include <string_view>

#include "case/case_record.h"
#include "cli/cli.h"
#include "cli/cli_command.h"
#include "cli/cli_model_options.h"
#include "model/model.h"
#include "model/model_response.h"

namespace cli {

// What `model --help` adds to the usage line.
const char* const kModelHelp =
    "Writes the model's pressure at every test point over the case's rate history, and the\n"
    "columns of prepare computed on the model's pressures, one row per test point in the case's\n"
    "order, to OUT or stdout:\n"
    "  t,pressure,time,dp,derivative,semilog_x,semilog_y,loglog_valid,semilog_valid\n"
    "(t the test time in hours, pressure in psia, or m(p) in 1e6 psi^2/cp for gas in\n"
    "pseudopressure).\n"
    "  --well       vertical (default), uniform-flux, infinite-conductivity, finite-conductivity\n"
    "  --reservoir  homogeneous (default), dual-porosity-pss, dual-porosity-slab\n"
    "  --boundary   infinite (default), fault, constant-pressure-line, channel, closed-circle,\n"
    "               constant-pressure-circle, closed-rectangle\n"
    "  --set        k (md), skin, C (bbl/psi), pi (psia; default the case's pressure at the\n"
    "               start), omega, lambda, xf (ft), fc (md-ft), L (ft, fault or\n"
    "               constant-pressure line), L1, L2 (ft, the channel's faults), re (ft), xe, ye,\n"
    "               xw, yw (ft, rectangle sides and the well from its corner)\n"
    "  --stehfest N Stehfest inversion with N terms (even, 4 to 20; default 12)\n"
    "  --talbot     Talbot inversion (the accurate reference)\n"
    "  --spacing, --superposition as for prepare.\n"
    "  --results    instead of the table, what only the model gives: the radius of\n"
    "               investigation at the last test point (ft), the end of wellbore storage (the\n"
    "               derivative within 1 % of the one without storage, h) and, for a closed\n"
    "               circle or rectangle, the start of pseudo-steady state (the derivative within\n"
    "               1 % of 2 pi tD / A, h); \"none\" where the model has no such time.\n"
    "The vertical well takes every reservoir and every boundary; the fractures (infinite\n"
    "conductivity: uniform flux seen at 0.732 xf) every boundary but the circles. A fracture\n"
    "runs along x: parallel to the fault, the constant-pressure line and the channel's faults,\n"
    "and to the rectangle's sides xe, from xw - xf to xw + xf.\n";

int modelCommand(const Parsed& p, std::ostream& out, std::ostream& err) {
    require(p, {"--set"});
    atMostOne(p, {"--stehfest", "--talbot"});
    const ModelKind kind = modelKindOptions(p);
    const ModelParameters params = modelParameters(p, kind);
    InversionChoice inversion;
    if (p.has("--talbot")) {
        inversion.method = InversionMethod::Talbot;
    } else if (p.has("--stehfest")) {
        inversion.stehfestN =
            wholeNumber("--stehfest", p.values("--stehfest").front(), kMinStehfestN, kMaxStehfestN);
        if (inversion.stehfestN % 2 != 0) {
            throw UsageError{"--stehfest must be even"};
        }
    }
    const Model model = modelOf(kind, params);
    CaseRecord r = openCase(p.files.front(), err);
    r.semiMode = p.has("--superposition") ? 2 : 1;
    readSpacing(r, p);
    atMostOne(p, {"--csv", "--results"});
    if (p.has("--results")) {
        const auto results = modelResults(r, model);
        if (!results) {
            throw Refusal{results.error()};
        }
        auto shown = [](std::optional<double> v) { return v ? exact(*v) : std::string("none"); };
        out << "radius_of_investigation_ft," << shown(results.value().radiusOfInvestigation)
            << "\nend_of_storage_h," << shown(results.value().endOfStorage)
            << "\npseudo_steady_state_h," << shown(results.value().pseudoSteadyState) << "\n";
        return kExitOk;
    }
    const auto response = modelResponse(r, model, inversion);
    if (!response) {
        throw Refusal{response.error()};
    }
    const ModelResponse& m = response.value();
    const CaseRecord& prepared = m.prepared;
    // The derivative of each log-log slot, as prepare finds it.
    std::vector<std::string> derivative(kMaxTestPoints + 1);
    int k = 1;
    for (int slot = 1; slot <= prepared.nTest; ++slot) {
        if (prepared.llValid[slot] && k <= prepared.nDer &&
            prepared.logTDer[k] == prepared.logTeq[slot]) {
            derivative[slot] = exact(std::pow(10.0, prepared.logDer[k]));
            ++k;
        }
    }
    std::ofstream file;
    if (p.has("--csv")) {
        file.open(p.values("--csv").front(), std::ios::binary | std::ios::trunc);
        if (!file) {
            throw Refusal{"Cannot write " + p.values("--csv").front()};
        }
    }
    std::ostream& csv = p.has("--csv") ? static_cast<std::ostream&>(file) : out;
    csv << "t,pressure,time,dp,derivative,semilog_x,semilog_y,loglog_valid,semilog_valid\n";
    for (std::size_t i = 0; i < m.pressure.size(); ++i) {
        const int ll = m.loglogSlot[i];
        const int semi = m.semilogSlot[i];
        csv << exact(r.tTest[i + 1]) << "," << exact(m.pressure[i]) << ","
            << (ll ? exact(prepared.tEq[ll]) : "") << "," << (ll ? exact(prepared.dp[ll]) : "")
            << "," << (ll ? derivative[ll] : "") << "," << (semi ? exact(prepared.xSemi[semi]) : "")
            << "," << (semi ? exact(prepared.ySemi[semi]) : "") << "," << (ll ? 1 : 0) << ","
            << (semi ? 1 : 0) << "\n";
    }
    if (p.has("--csv")) {
        file.close();
        if (!file) {
            throw Refusal{"Cannot write " + p.values("--csv").front()};
        }
    }
    return kExitOk;
}

}  // namespace cli
