// Pseudopressure and the plot data on hostile cases: test points and rates at edge values, for
// every fluid and test kind. Whatever the points, the record stays finite.

#include <gtest/gtest.h>

#include <string>

#include "kernels/plot_data.h"
#include "kernels/pseudopressure.h"
#include "support/finite_record.h"

namespace {

std::string join(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& x : v) {
        s += x + "; ";
    }
    return s;
}

// A buildup after one or three rates, with sound properties, on nTest log-spaced points.
CaseRecord soundCase(int fluidCode, int shutIn, int nRate) {
    CaseRecord r;
    r.fluidCode = static_cast<FluidCode>(fluidCode);
    r.shutIn = static_cast<std::int16_t>(shutIn);
    r.muo = 0.8;
    r.Bo = 1.2;
    r.h = 30;
    r.rw = 0.3;
    r.phi = 0.2;
    r.ct = 1.5e-5;
    r.pInit = 3000;
    r.Tres = 180;
    r.gasGravity = 0.7;
    r.Bw = 1.0;
    r.muw = 0.5;
    r.Bg = 0.9;
    r.mug = 0.02;
    r.Rs = 0.4;
    r.nRate = static_cast<std::int16_t>(nRate);
    for (int j = 1; j <= nRate; ++j) {
        r.qOil[j] = 100.0 * j;
        r.qGas[j] = 50.0 * j;
        r.qWater[j] = 20.0 * j;
        r.tRate[j] = 24;
        r.tCum[j] = 24.0 * j;
    }
    r.qLast = r.qOil[nRate];
    r.tp = shutIn ? 24.0 * nRate : 0;
    r.nTest = 40;
    for (int i = 1; i <= r.nTest; ++i) {
        r.tTest[i] = 0.01 * std::pow(1.3, i);
        r.pTest[i] = shutIn ? 2500 + 10.0 * i : 3000 - 10.0 * i;
    }
    r.derivSpacing = 0.2;
    return r;
}

}  // namespace

TEST(KernelFuzz, HostileCasesKeepTheRecordFinite) {
    struct Damage {
        const char* what;
        void (*apply)(CaseRecord&);
    };
    const Damage damages[] = {
        {"sound", [](CaseRecord&) {}},
        {"all times equal", [](CaseRecord& r) { r.tTest.fill(5); }},
        {"all pressures equal", [](CaseRecord& r) { r.pTest.fill(2800); }},
        {"times at 0 and negative",
         [](CaseRecord& r) {
             for (int i = 1; i <= r.nTest; ++i)
                 r.tTest[i] = -0.5 * (i % 3);
         }},
        {"pressures at 0 and negative",
         [](CaseRecord& r) {
             for (int i = 1; i <= r.nTest; ++i)
                 r.pTest[i] = -100.0 * (i % 2);
         }},
        {"huge pressures", [](CaseRecord& r) { r.pTest.fill(1e30), r.pInit = 1e30; }},
        {"huge times", [](CaseRecord& r) { r.tTest.fill(1e30); }},
        {"tiny times", [](CaseRecord& r) { r.tTest.fill(2.3e-308); }},
        {"tiny pressures", [](CaseRecord& r) { r.pTest.fill(1e-300); }},
        {"one point", [](CaseRecord& r) { r.nTest = 1; }},
        {"two points", [](CaseRecord& r) { r.nTest = 2; }},
        {"no points", [](CaseRecord& r) { r.nTest = 0; }},
        {"500 points",
         [](CaseRecord& r) {
             r.nTest = kMaxTestPoints;
             for (int i = 1; i <= r.nTest; ++i) {
                 r.tTest[i] = 0.001 * i;
                 r.pTest[i] = 2000 + i;
             }
         }},
        {"zero properties",
         [](CaseRecord& r) {
             r.muo = r.Bo = r.h = r.rw = r.phi = r.ct = r.Tres = r.gasGravity = 0;
             r.Bw = r.muw = r.Bg = r.mug = r.Rs = 0;
         }},
        {"temperature at absolute zero", [](CaseRecord& r) { r.Tres = -460; }},
        {"huge gas gravity and temperature",
         [](CaseRecord& r) { r.gasGravity = 1e30, r.Tres = 1e30; }},
        {"tiny gas gravity", [](CaseRecord& r) { r.gasGravity = 1e-300; }},
        {"zero and huge rates",
         [](CaseRecord& r) {
             r.qOil.fill(0);
             r.qGas.fill(1e30);
             r.tRate.fill(1e30);
             r.tCum.fill(1e30);
             r.tp = 1e30;
         }},
        {"huge producing time", [](CaseRecord& r) { r.tp = 1e30; }},
        {"zero producing time", [](CaseRecord& r) { r.tp = 0; }},
        {"spacing zero, negative, huge",
         [](CaseRecord& r) { r.derivSpacing = (r.nTest % 2) ? -1 : 1e30; }},
        {"spacing tiny", [](CaseRecord& r) { r.derivSpacing = 1e-300; }},
    };
    for (int fluid = 0; fluid <= 7; ++fluid) {
        for (int shutIn : {0, 1}) {
            for (int nRate : {1, 3}) {
                for (const Damage& d : damages) {
                    CaseRecord r = soundCase(fluid, shutIn, nRate);
                    d.apply(r);
                    SCOPED_TRACE(std::string(d.what) + ", fluid " + std::to_string(fluid) +
                                 ", shut in " + std::to_string(shutIn) + ", rates " +
                                 std::to_string(nRate));
                    if (fluid == 0) {
                        pseudopressureTransform(r);
                        ASSERT_EQ(join(recordcheck::nonFiniteFields(r)), "") << "pseudopressure";
                    }
                    preparePlotData(r);
                    ASSERT_EQ(join(recordcheck::nonFiniteFields(r)), "") << "plot data";
                    buildLogLogData(r);
                    ASSERT_EQ(join(recordcheck::nonFiniteFields(r)), "") << "log-log data";
                }
            }
        }
    }
}
