#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// korvanix-cli: the analyses of the screens as commands, over the same core. Exit status 0 on
// success, 2 on bad arguments (with the usage line), 1 when a file is refused or the analysis
// cannot be computed (with the message the screen would show).
inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1;
inline constexpr int kExitUsage = 2;

int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

class Canvas;
struct CaseRecord;

// Draws the chosen plot of the prepared record through `draw` onto an image and writes it
// (plot_command.cpp, the only part that needs Qt Gui). Returns the exit status.
enum class PlotKind { LogLog, Semilog, Cartesian };
// With a window (hours) the semilog plot carries the line fitted to it, its marks and its results,
// as the screen's "Fit Line to Window" draws and writes them.
int writePlotImage(CaseRecord& r, PlotKind kind, const std::string& path, std::ostream& err,
                   std::optional<std::pair<double, double>> window = std::nullopt);

struct Interpretation;

// Writes the report of the case and its interpretation as a PDF (report_command.cpp, Qt Gui);
// `note` heads each analysis's results when the case changed since. Returns the exit status.
int writeCaseReport(const CaseRecord& r, const Interpretation& in, const std::string& note,
                    const std::string& path, std::ostream& err);
