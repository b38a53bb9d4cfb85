#include <algorithm>
#include <cmath>
#include <ostream>

#include "case/case_record.h"
#include "case/record_counts.h"
#include "cli/cli.h"
#include "cli/cli_command.h"

namespace cli {

int prepareCommand(const Parsed& p, std::ostream& out, std::ostream& err) {
    CaseRecord r = openCase(p.files.front(), err);
    prepare(r, p);
    out << "time,dp,derivative,semilog_x,semilog_y,loglog_valid,semilog_valid\n";
    // The derivative points are the valid log-log points that got one, in slot order.
    int k = 1;
    const int n = testPointCount(r);
    for (int i = 1; i <= n; ++i) {
        const bool ll = r.llValid[i] != 0;
        const bool semi = r.semiValid[i] != 0;
        std::string derivative;
        if (ll && k <= r.nDer && r.logTDer[k] == r.logTeq[i]) {
            derivative = exact(std::pow(10.0, r.logDer[k]));
            ++k;
        }
        out << (ll ? exact(r.tEq[i]) : "") << "," << (ll ? exact(r.dp[i]) : "") << "," << derivative
            << "," << (semi ? exact(r.xSemi[i]) : "") << "," << (semi ? exact(r.ySemi[i]) : "")
            << "," << (ll ? 1 : 0) << "," << (semi ? 1 : 0) << "\n";
    }
    return kExitOk;
}

}  // namespace cli
