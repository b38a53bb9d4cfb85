#include "fit/plot_points.h"

#include <algorithm>

#include "case/record_counts.h"
#include "kernels/plot_data.h"

std::vector<double> derivativeBySlot(const CaseRecord& r) {
    const int n = testPointCount(r);
    std::vector<int> slot;
    std::vector<double> t, dp;
    for (int i = 1; i <= n; ++i) {
        if (r.llValid[i]) {
            slot.push_back(i);
            t.push_back(r.tEq[i]);
            dp.push_back(r.dp[i]);
        }
    }
    std::vector<double> out(static_cast<std::size_t>(n) + 1, 0);
    for (const DerivativePoint& d : bourdetDerivative(t, dp, r.derivSpacing)) {
        out[static_cast<std::size_t>(slot[d.index])] = d.value;
    }
    return out;
}

std::vector<int> loglogSlots(const CaseRecord& r) {
    const int n = testPointCount(r);
    std::vector<int> out(static_cast<std::size_t>(n), 0);
    std::vector<bool> taken(static_cast<std::size_t>(n) + 1, false);
    CaseRecord one = r;
    for (int i = 1; i <= n; ++i) {
        if (r.llRateNormalised != 1) {
            out[static_cast<std::size_t>(i - 1)] = r.llValid[i] ? i : 0;
            continue;
        }
        one.nTest = 1;
        one.tTest[1] = r.tTest[i];
        one.pTest[1] = r.pInit - 1;
        one.mpTest[1] = r.mpInit - 1;
        buildLogLogData(one);
        for (int k = 1; k <= n && one.llValid[1]; ++k) {
            if (!taken[static_cast<std::size_t>(k)] && r.llValid[k] && r.tEq[k] == one.tEq[1]) {
                out[static_cast<std::size_t>(i - 1)] = k;
                taken[static_cast<std::size_t>(k)] = true;
                break;
            }
        }
    }
    return out;
}
