#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "case/case_record.h"
#include "plot/canvas.h"
#include "plot/markers.h"
#include "plot/rubber_band.h"
#include "semilog/flow_plots.h"
#include "semilog/semilog_geometry.h"

// The results of the semilog straight line: permeability (per phase in multiphase flow), skin
// factor, MBH and Dietz average pressure, flow efficiency and, with the linear and bilinear flow
// lines, fracture half-length, capacity and skin. Oilfield units throughout; for gas in
// pseudopressure the ordinate is m(p) in 1e6 psi^2/cp.
//
// Gas in pseudopressure holds no formation volume factor: the fracture relations use their m(p)
// form, in which q B mu of a liquid becomes (1422 / 141.2) q T (q in MCF/day, T in deg R) and the
// pressures are m(p) in psi^2/cp; mu and ct are the values typed for the gas.

// The picked line in plot units and the transform of the semilog plot it was picked on.
struct SemilogLine {
    PlotPoint start;  // semiLineStart
    PlotPoint end;    // semiLineEnd
    SemilogScale scale;
};

struct SemilogResults {
    // The results area, line by line: "label =" number unit, or "label: why not" where a result
    // cannot be computed. After the results proper: the slope, p* (shut-in tests), p1hr and the
    // pressure drop due to skin.
    std::vector<std::string> lines;

    // What the analysis computed; a missing value was not computed and is not stored.
    std::optional<double> perm;  // md, oil or single-phase
    std::optional<double> skinFactor;
    std::optional<double> xf;     // ft
    double xe = 0;                // ft, 0 when neither an area nor a drainage radius is known
    bool fractureFamily = false;  // a linear-flow analysis ran: tcFamily 3

    // Plot x of the expected start and end of the semilog straight line (buildups).
    std::optional<double> startMarkerX;
    std::optional<double> endMarkerX;

    bool typeCurveMatching = false;  // perm > 0: offer automatic type-curve matching

    // Working values, for the plot's own use and for checking.
    double slope = 0;           // ms, ordinate per unit of the semilog time value
    double intercept = 0;       // p0
    std::optional<double> p1;   // the line's ordinate at an elapsed time of one hour
    double fractureFactor = 1;  // F
    int factorSteps = 0;        // steps of the shut-in fracture-factor iteration
    std::optional<double> kGas, kWater, mobility;                      // md, md, md/cp
    std::optional<double> mbhPressure, dietzPressure, flowEfficiency;  // psia, psia, fraction
    // Shut-in tests: the line's ordinate at infinite shut-in (Horner time 1, superposition sum
    // 0), and that as a pressure (psia; for gas converted from m(p)).
    std::optional<double> pStar, pStarPressure;
    std::optional<double> skinDrop;  // 0.87 m s, in the ordinate's unit (at the last rate)
};

SemilogResults semilogAnalysis(const CaseRecord& r, const SemilogLine& line,
                               const FractureLines& fracture);

// Writes perm, skinFactor, xe, xf and tcFamily where the analysis computed them.
void storeSemilogResults(CaseRecord& r, const SemilogResults& results);

// The red "start" and "end" marks above the data on the semilog plot, where the analysis placed
// them: (x, 53)-(x, 57) with the text at (x - 6, 61).
std::vector<Marker> semilogResultMarkers(const SemilogResults& results);

// The pressure (psia) whose m(p) (1e6 psi^2/cp) is m, from a table that starts at the last test
// point and climbs in steps of 50 psi for at most 50 rows, with the gas properties of the record;
// nothing when the gas or the last test point gives no usable table.
std::optional<double> pressureFromPseudopressure(const CaseRecord& r, double m);
