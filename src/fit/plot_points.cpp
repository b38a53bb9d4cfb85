#include "fit/plot_points.h"

#include <algorithm>

#include "case/record_counts.h"
#include "kernels/plot_data.h"
#include "model/model_response.h"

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
    return pointSlots(r).loglog;
}
