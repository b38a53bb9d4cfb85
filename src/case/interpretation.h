#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "case/result.h"

// The interpretation file, NAME.interpretation.json beside NAME.case: the picks an engineer made
// on the case and the settings they stand on, so that Open can redo the analyses from the data.
// Results are not kept: each screen computes them again from the picks.
//
//   {
//     "format": "korvanix-interpretation",
//     "version": 2,
//     "program": "0.1",
//     "caseHash": "fnv1a64:<16 hex digits of the case file's bytes>",
//     "derivativeSpacing": 0.2,
//     "semilog": {"plot": "semilog" | "superposition",
//                 "line": {"start": [T, Y], "end": [T, Y]}, "window": [T1, T2]},
//     "typeCurve": {"family": 1 | 2 | 3, "shift": [X, Y], "curve": N,
//                   "matchPoint": [X, Y]},
//     "storage": {"endOfStorage": [T, DP], "startOfTransient": [T, DP],
//                 "halfSlope": {"start": [T, DP], "end": [T, DP]},
//                 "quarterSlope": {"start": [T, DP], "end": [T, DP]}, "storagePoint": [T, DP]},
//     "linearFlow": {"start": [X, Y], "end": [X, Y]},
//     "bilinearFlow": {"start": [X, Y], "end": [X, Y]},
//     "cartesian": {"endOfTransient": [T, P], "startPss": [T, P],
//                   "pssLine": {"start": [T, P], "end": [T, P]}},
//     "model": {"well": W, "reservoir": R, "boundary": B,
//               "parameters": {NAME: V, ...}, "free": [NAME, ...],
//               "target": "history" | "loglog", "window": [T1, T2], "excluded": [N, ...],
//               "fit": {"intervals": {NAME: [LOW, HIGH], ...}, "rms": R, "points": N,
//                       "converged": true | false, "stop": TEXT}}
//   }
//
// The semilog line ends are data units (the semilog time value and the ordinate), so they hold
// whatever size the plot has; "window" (elapsed hours) only for a line fitted to a window,
// which Open fits again. The type-curve shift and match point are in the type-curve plot's
// units (one log cycle is 20), as the click was. "semilog" and "typeCurve" are there only when
// that analysis was done; "curve" and "matchPoint" only once picked.
//
// The storage picks are clicks on the storage (log-log) plot in its data units (the equivalent
// time in hours, the pressure change): the markers, the half- and quarter-slope windows' ends and
// the storage point of type-curve matching, each where it was last made. The flow lines are the
// ends of the lines on the linear-flow plot (root of hours, pressure) and the bilinear-flow plot
// (fourth root of hours, pressure change). The Cartesian clicks are in hours and the plotted
// pressure (or m(p)): the end of the transient, the start of pseudo-steady state and the ends of
// the pseudo-steady-state line. Each only when made.
//
// The model's kinds and parameters go by the names of the command line ("vertical", "fault",
// "k", "skin"); this reader checks their form, the model's own names are checked where the
// model is made of them (src/fit/model_pick.h). "window" (hours) and "fit" only when there.
//
// Version 2 added "storage", "linearFlow", "bilinearFlow", "cartesian" and "model"; a version 1
// file (without it) still reads. A file of a newer version than the reader knows is refused as a
// whole, and within a known version an unknown key is refused too: every field is checked.

inline constexpr int kInterpretationVersion = 2;
inline constexpr std::string_view kInterpretationFormat = "korvanix-interpretation";

// Heads the results of each analysis whose picks were made on other data than the case file now
// holds (the case's hash differs).
inline constexpr const char* kDataChangedNote =
    "The data have changed since this analysis; its picks are shown on the data as they are now.";

struct SemilogPick {
    bool superposition = false;
    // The straight line's ends: semilog time value and ordinate.
    double startTime = 0;
    double startOrdinate = 0;
    double endTime = 0;
    double endOrdinate = 0;
    // The window (elapsed hours) a fitted line was fitted to; the line is fitted again to it.
    std::optional<std::pair<double, double>> window;
    friend bool operator==(const SemilogPick&, const SemilogPick&) = default;
};

struct TypeCurvePick {
    int family = 1;  // 1 single porosity, 2 dual porosity, 3 fracture
    double shiftX = 0;
    double shiftY = 0;
    int curve = 0;  // 0: none selected
    std::optional<double> matchX;
    std::optional<double> matchY;
    friend bool operator==(const TypeCurvePick&, const TypeCurvePick&) = default;
};

// A click on a plot in its data units.
struct DataPoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const DataPoint&, const DataPoint&) = default;
};

struct DataLine {
    DataPoint start;
    DataPoint end;
    friend bool operator==(const DataLine&, const DataLine&) = default;
};

struct StoragePick {
    std::optional<DataPoint> endOfStorage;
    std::optional<DataPoint> startOfTransient;
    std::optional<DataLine> halfSlope;     // the linear-flow window's two ends
    std::optional<DataLine> quarterSlope;  // the bilinear-flow window's two ends
    std::optional<DataPoint> storagePoint;
    friend bool operator==(const StoragePick&, const StoragePick&) = default;
};

struct CartesianPick {
    std::optional<DataPoint> endOfTransient;
    std::optional<DataPoint> startPss;
    std::optional<DataLine> pssLine;
    friend bool operator==(const CartesianPick&, const CartesianPick&) = default;
};

// What a fit gave, as far as a report and the screen show it again without fitting anew.
struct ModelFitSummary {
    // The 95 % interval of each parameter that has one.
    std::map<std::string, std::pair<double, double>> intervals;
    double rms = 0;  // psi, or m(p) units
    int points = 0;
    bool converged = false;
    std::string stop;  // as the fit names it: "converged", "at a bound: k", ...
    friend bool operator==(const ModelFitSummary&, const ModelFitSummary&) = default;
};

struct ModelPick {
    // The kinds by their command-line names.
    std::string well = "vertical";
    std::string reservoir = "homogeneous";
    std::string boundary = "infinite";
    std::map<std::string, double> parameters;
    std::vector<std::string> free;                    // the parameters ticked for the fit
    std::string target = "history";                   // "history" or "loglog"
    std::optional<std::pair<double, double>> window;  // test hours the fit is held to
    std::vector<int> excluded;                        // 1-based test points left out
    std::optional<ModelFitSummary> fit;
    friend bool operator==(const ModelPick&, const ModelPick&) = default;
};

struct Interpretation {
    std::string program;   // the version of the program that wrote it
    std::string caseHash;  // caseTextHash of the case file it was made on
    double derivativeSpacing = 0.2;
    std::optional<SemilogPick> semilog;
    std::optional<TypeCurvePick> typeCurve;
    std::optional<StoragePick> storage;
    std::optional<DataLine> linearFlow;
    std::optional<DataLine> bilinearFlow;
    std::optional<CartesianPick> cartesian;
    std::optional<ModelPick> model;
    friend bool operator==(const Interpretation&, const Interpretation&) = default;
};

// The version of this program, as an interpretation file records it.
std::string programVersion();

// "fnv1a64:" and the 64-bit FNV-1a hash of the bytes, 16 lower-case hex digits.
std::string caseTextHash(std::string_view text);

// NAME.interpretation.json for NAME.case (any other name: the name with the suffix added).
std::string interpretationPath(const std::string& casePath);

std::string interpretationText(const Interpretation& interpretation);
// Refuses anything that is not a whole, valid file of a version this program knows: the error
// says what is wrong and names the file.
Result<Interpretation> parseInterpretation(std::string_view text, const std::string& name);
// Nothing when the file does not exist; otherwise as parseInterpretation.
std::optional<Result<Interpretation>> readInterpretationFile(const std::string& path);
// Written as the case file is: a temporary beside it, renamed over the old one.
Status writeInterpretationFile(const std::string& path, const Interpretation& interpretation);
