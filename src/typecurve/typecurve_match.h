#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "case/case_record.h"
#include "case/interpretation.h"
#include "case/result.h"
#include "typecurve/typecurve_file.h"
#include "typecurve/typecurve_tables.h"

// The arithmetic of type-curve matching: the plot transform shared by curves and data, the hit
// test, the automatic choice of a curve, the results of a match point and the two routes of the
// dual-porosity match. Nothing here draws.

// One pass over a type-curve file, wherever the caller keeps the files.
using CurveSource =
    std::function<Result<CurvePassSummary>(TypeCurveFile, const CurvePointHandler&)>;
// The files of startDir, or else of programDir or its ../share/korvanix (findTypeCurveFile).
CurveSource folderCurveSource(std::string startDir, std::string programDir);

// The families of tcFamily; any other value counts as single porosity.
enum class CurveFamily : std::int16_t { SinglePorosity = 1, DualPorosity = 2, Fracture = 3 };
CurveFamily curveFamilyOf(std::int16_t tcFamily);
TypeCurveFile familyFile(CurveFamily family);
// Curves of one parameter group in the family's file: 16 in ONETYPE, 9 in FRCTYPE.
int familyGroupSize(CurveFamily family);

// Both axes run at the same plot units per log cycle; the curves' origin is (tcX0, tcY0) in
// log10 of the dimensionless groups, the data's (dataX0, dataY0) in log10 of hours and psi (or
// the plotted pressure-change unit), and the data are drawn displaced by (shiftX, shiftY).
struct PlotTransform {
    double tcScale = 20;
    double tcX0 = -1;
    double tcY0 = -1;
    double dataX0 = -1;
    double dataY0 = -1;
    double shiftX = 0;
    double shiftY = 0;

    double curveX(double logGroup) const { return tcScale * (logGroup - tcX0); }
    double curveY(double logGroup) const { return tcScale * (logGroup - tcY0); }
    double dataX(double logTime) const { return shiftX + tcScale * (logTime - dataX0); }
    double dataY(double logChange) const { return shiftY + tcScale * (logChange - dataY0); }
};

// The curves' origin, unless the smallest data value lies below it or above zero: then that
// value rounded towards minus infinity. A non-finite extent keeps the curves' origin.
double dataOrigin(double curveOrigin, double extentMin);

// Ranges and origins of the family (x from tcX0 over five cycles, y from -1) and the data
// origins from llXMin and llYMin. The shift is left as it is.
void fitTransform(PlotTransform& t, CurveFamily family, const CaseRecord& r);

// The values under a plot position: the curves' time group (tD/CD, or tDxf) and pD, and the
// data's equivalent time (hours) and pressure change.
struct MatchPoint {
    double timeGroup = 0;
    double pD = 0;
    double te = 0;
    double dp = 0;
};
MatchPoint matchPointAt(const PlotTransform& t, double x, double y);
// The picks of the plot that give this match of curve `curve` (the shift that lays the data
// value on the curves' value, and the match point there), on the record prepared as the plot
// is: matchPointAt of the plot's transform at the match point gives `at` again.
TypeCurvePick typeCurvePickOf(const CaseRecord& r, CurveFamily family, int curve,
                              const MatchPoint& at);

// Within this many plot units (0.05 log cycle) of a curve a click hits it.
inline constexpr double kHitTolerance = 1.0;

// One pass over the file: every segment whose x range holds the click and whose line passes
// within kHitTolerance of it (measured upright) is a hit; the nearest hit wins, a pressure curve
// over a derivative at equal distance, otherwise the earlier in file order. In ONETYPE and
// FRCTYPE a derivative curve N + j counts as curve j. Segments with equal x at both ends are
// skipped.
struct CurveHit {
    std::optional<int> curve;          // nothing when no segment was hit
    std::optional<std::string> error;  // the file could not be read to the end
};
CurveHit hitTest(const CurveSource& source, TypeCurveFile file, const PlotTransform& t, double x,
                 double y);

// Automatic selection: the ONETYPE or FRCTYPE curve whose parameter lies nearest in the
// logarithm, the boundary between neighbours being their geometric mean (a value on it goes up);
// xe/xf of 20 or more selects the FRCTYPE curve without a boundary.
int curveForCDe2s(double cde2s);
int curveForXeXf(double xeXf);
// e^(2 skinFactor) 0.894 Cs / (phi ct h rw^2), or the line that names the missing input.
Result<double> expectedCDe2s(const CaseRecord& r);
// xe / xf of the case, or the line that names the missing input.
Result<double> caseXeXf(const CaseRecord& r);

// The parameter value of a curve number (1-based; ONETYPE and FRCTYPE reduce N + j to j).
double oneTypeCDe2s(int curve);
double frcTypeXeXf(int curve);
double twoTypeParameter(int curve);

// The result line of a selected curve: "CDe2s =1.0E04", "xe/xf =1.5", "xe/xf = Infinite".
std::string selectedCurveLine(CurveFamily family, int selCurve, const char* cde2sLabel = "CDe2s =");

// Permeabilities of a match (md) and the total mobility (md/cp). With the multirate method the
// plotted pressure change is already per unit rate, so no rate enters; otherwise the last
// rate by its size does.
struct MatchMobility {
    double k = 0;   // oil, or the single fluid
    double kw = 0;  // water beside another phase
    double kg = 0;  // free gas beside another phase
    double total = 0;
};
// R is pD over the plotted pressure change. The error names the missing input.
Result<MatchMobility> matchMobility(const CaseRecord& r, double R);

// Step "Select Match Point" for a selected curve. Lines in order: the curve line, the
// permeabilities, and for single porosity the skin factor, for the fracture family the fracture
// half length; then, but for the fracture family, the storage coefficient of the time match and
// its CD. matchC is set when the permeabilities allowed it (the dual-porosity match goes
// on from it).
struct MatchResults {
    std::vector<std::string> lines;
    std::optional<MatchMobility> mobility;
    std::optional<double> matchC;  // bbl/psi
    std::optional<double> cd;      // CD of matchC
    std::optional<double> skin;
    std::optional<double> xf;  // ft
};
MatchResults matchPointResults(const CaseRecord& r, CurveFamily family, int selCurve,
                               const MatchPoint& at);

// Classification of a computed dual-porosity value to the curve drawn for it.
int pressureTransitionCurve(double lamE2s);  // 1..12
int totalSystemCurve(double cde2sfm);        // 1..16 of ONETYPE
int fissureTransitionCurve(double transA);   // 13..18
int totalTransitionCurve(double transB);     // 19..25

// Route 1: both derivative transitions picked. Lines "Omega =", "Lambda =", "CDe2sfm =",
// "Skin Factor =", "Le-2s ="; the curves to draw for lamE2s and CDe2sfm when they exist.
struct Route1Result {
    std::vector<std::string> lines;
    std::optional<double> omega, lambda, cde2sfm, skin, lamE2s;
    std::optional<int> pressureCurve;     // TWOTYPE 1..12
    std::optional<int> totalSystemCurve;  // ONETYPE 1..16
};
Route1Result dualPorosityRoute1(const CaseRecord& r, double matchC, double selCDe2s, double transA,
                                double transB);

// Route 2: the pressure transition, then the total-system curve (CDe2sfm). Lines
// "CDe2sfm =", "Skin Factor =", "Omega =", "Lambda ="; transA and transB are replaced unless
// omega is 1 (or they cannot be computed).
struct Route2Result {
    std::vector<std::string> lines;
    std::optional<double> omega, lambda, skin;
    std::optional<double> transA, transB;  // the new values, when replaced
};
Route2Result dualPorosityRoute2(const CaseRecord& r, double matchC, double selCDe2s, double lamE2s,
                                double cde2sfm);

// CD = 0.8936 C / (phi ct h rw^2) of a storage coefficient C (bbl/psi), or the line that names
// the missing input.
Result<double> dimensionlessStorage(const CaseRecord& r, double C);

// "No <what>: <the input> is missing." (zero or not a number) or "... is below zero.", or
// nothing when the value is positive.
std::optional<std::string> missingInput(const char* what, double value, const char* name);
