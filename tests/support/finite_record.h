#pragma once

// Names the doubles of a case record that are NaN or infinite ("tTest[3]", "perm"), so a test
// can say which field an operation spoiled.

#include <cmath>
#include <string>
#include <vector>

#include "case/case_record.h"

namespace recordcheck {

inline std::vector<std::string> nonFiniteFields(const CaseRecord& r) {
    std::vector<std::string> bad;
    auto one = [&bad](const char* name, double v) {
        if (!std::isfinite(v)) {
            bad.push_back(std::string(name) + " = " + std::to_string(v));
        }
    };
    auto many = [&bad](const char* name, const auto& values) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (!std::isfinite(values[i])) {
                bad.push_back(std::string(name) + "[" + std::to_string(i) +
                              "] = " + std::to_string(values[i]));
            }
        }
    };
#define KX_ONE(f) one(#f, r.f)
#define KX_MANY(f) many(#f, r.f)
    KX_ONE(muo), KX_ONE(Bo), KX_ONE(h), KX_ONE(rw), KX_ONE(phi), KX_ONE(ct), KX_ONE(area);
    KX_ONE(re), KX_ONE(pInit), KX_ONE(Tres), KX_ONE(gasGravity), KX_ONE(Bw), KX_ONE(muw);
    KX_ONE(Bg), KX_ONE(mug), KX_ONE(Rs), KX_ONE(qLast), KX_ONE(tp), KX_ONE(derivSpacing);
    KX_ONE(mpInit), KX_ONE(llXMin), KX_ONE(llXMax), KX_ONE(llYMin), KX_ONE(llYMax);
    KX_ONE(semXMin), KX_ONE(semXMax), KX_ONE(semYMin), KX_ONE(semYMax), KX_ONE(pMin);
    KX_ONE(pMax), KX_ONE(perm), KX_ONE(skinFactor), KX_ONE(Cs), KX_ONE(xe), KX_ONE(xf);
    KX_ONE(reCart), KX_ONE(tEndTrans), KX_ONE(pPss), KX_ONE(llScale);
    KX_MANY(qOil), KX_MANY(qGas), KX_MANY(qWater), KX_MANY(tRate), KX_MANY(tCum);
    KX_MANY(tTest), KX_MANY(pTest), KX_MANY(mpTest), KX_MANY(tEq), KX_MANY(dp);
    KX_MANY(logTeq), KX_MANY(logDp), KX_MANY(logTDer), KX_MANY(logDer), KX_MANY(xSemi);
    KX_MANY(ySemi);
#undef KX_ONE
#undef KX_MANY
    return bad;
}

}  // namespace recordcheck
