#pragma once

#include <optional>
#include <vector>

#include "case/case_record.h"
#include "case/result.h"
#include "model/laplace_model.h"
#include "model/model.h"

// A model of the case's well over the case's whole rate history, at the case's test points.

// The case's properties turned into the model's dimensionless groups.
struct ModelGroups {
    DimensionlessModel dimensionless;
    double radius = 0;       // ft, the working radius (rw, or rw e^-s for a negative skin)
    double tDPerHour = 0;    // tD of one hour
    double unitPerRate = 0;  // pressure (psi, or m(p) in 1e6 psi^2/cp) per unit pD and unit rate
    bool pseudopressure = false;
};

// The groups, or what the case lacks (a single-phase case with viscosity, FVF, net pay, well
// radius, porosity and total compressibility; a gas in pseudopressure needs no FVF but its
// temperature and gravity).
Result<ModelGroups> modelGroups(const CaseRecord& r, const Model& m);

// What only a model gives, in hours and ft; unset where the model has no such time.
struct ModelResults {
    // sqrt(k t / (948 phi mu ct)) at the last test point's elapsed time (Lee 1982).
    std::optional<double> radiusOfInvestigation;
    // The time after which the derivative with storage stays within 1 % of the one without.
    std::optional<double> endOfStorage;
    // For a closed circle or rectangle: the time after which the derivative stays within 1 % of
    // its pseudo-steady value 2 pi tD / A.
    std::optional<double> pseudoSteadyState;
};

struct ModelResponse {
    // The model's wellbore pressure at test point i in slot i - 1: psia, or m(p) (1e6 psi^2/cp)
    // for a gas in pseudopressure.
    std::vector<double> pressure;
    // The case with the model's pressures in place of the data (pTest, and pInit the model's
    // pressure at the start of the test), prepared for the plots as the data are: with the
    // case's semiMode and derivSpacing, by preparePlotData.
    CaseRecord prepared;
    // Where test point i's log-log values (tEq, dp, their flag) sit in `prepared`, in slot i - 1:
    // the point's own slot, or in the multirate method, whose arrays are sorted by tEq, the slot
    // its equivalent time went to; 0 when it has none.
    std::vector<int> loglogSlot;
    // The same for the semilog values (the multirate semilog plot of a flowing test takes the
    // log-log order).
    std::vector<int> semilogSlot;
};

// Where test point i's values sit in a prepared record, in slot i - 1 (0: it has none), as
// ModelResponse::loglogSlot and semilogSlot say it for the model.
struct PointSlots {
    std::vector<int> loglog;
    std::vector<int> semilog;
};
PointSlots pointSlots(const CaseRecord& prepared);

// The rate history is the case's: the periods of qOil and tRate (by their size; an injection
// well takes in, a production well gives), or without periods qLast, over tp hours for a shut-in
// test. A shut-in test starts at the end of the history with the well closed; a flowing test's
// times count from the start of the first period. With pi the model's reservoir starts at pi;
// without it the model's pressure at the start of the test is the case's pInit, as the data's. The
// model's pressure falling to 0 psia (m(p) to 0) is refused, as is a case the groups refuse.
Result<ModelResponse> modelResponse(const CaseRecord& r, const Model& m,
                                    const InversionChoice& inversion = {});

// The results only a model gives, from the Talbot inversion (the groups' refusals as above).
Result<ModelResults> modelResults(const CaseRecord& r, const Model& m);
