#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "case/result.h"
#include "typecurve/typecurve_tables.h"

// The sequential pass over one type-curve file: N, then the curve blocks (2N, or N for TWOTYPE),
// each a point count M (at most kMaxCurvePoints) and M points x, y; tokens are separated by
// commas, blanks or line ends. Nothing survives a pass: callers draw or hit-test each segment as
// its second point arrives.

inline constexpr int kMaxCurvePoints = 60;

struct CurvePoint {
    double x = 0;
    double y = 0;
};

struct CurvePassPoint {
    int groupSize = 0;  // N of the file; curves N + 1 .. 2N are the derivative curves
    int curve = 0;      // 1-based block number
    int index = 0;      // 1-based point number within the curve
    CurvePoint point;
    CurvePoint previous;  // the point before it in the same curve, when index > 1
};

using CurvePointHandler = std::function<void(const CurvePassPoint&)>;

struct CurvePassSummary {
    int groupSize = 0;
    int curves = 0;  // blocks read
};

// Blocks a pass reads for a file whose first token is groupSize.
int typeCurveBlockCount(TypeCurveFile kind, int groupSize);

// The folders searched in order: startDir, the program's folder (where the build puts the data
// files), then ../share/korvanix relative to it (where an install puts them). Empty ones and
// repeats are left out.
std::vector<std::filesystem::path> typeCurveFolders(const std::filesystem::path& startDir,
                                                    const std::filesystem::path& programDir);
// The file in the first of those folders that holds it.
std::optional<std::filesystem::path> findTypeCurveFile(TypeCurveFile kind,
                                                       const std::filesystem::path& startDir,
                                                       const std::filesystem::path& programDir);

// Reads the file at path; on a missing, unreadable or malformed file the error names the file,
// the line and what was expected. Points before the fault have been handed over already.
Result<CurvePassSummary> passTypeCurveFile(const std::filesystem::path& path, TypeCurveFile kind,
                                           const CurvePointHandler& onPoint);

// findTypeCurveFile, then passTypeCurveFile.
Result<CurvePassSummary> passTypeCurves(TypeCurveFile kind, const std::filesystem::path& startDir,
                                        const std::filesystem::path& programDir,
                                        const CurvePointHandler& onPoint);

// A whole file held in memory, for tools and tests; the screens use the pass.
struct TypeCurve {
    int number = 0;
    std::vector<CurvePoint> points;
};
struct TypeCurveSet {
    int groupSize = 0;
    std::vector<TypeCurve> curves;
};
Result<TypeCurveSet> loadTypeCurveFile(const std::filesystem::path& path, TypeCurveFile kind);
