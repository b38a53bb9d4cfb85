#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "case/case_record.h"
#include "plot/canvas.h"
#include "semilog/semilog_plot.h"
#include "semilog/storage_plot.h"

// What a click on the storage plot or on the semilog plot does: slope guides, the storage and
// transient markers (projected onto the semilog plot), the linear and bilinear flow windows, the
// storage point before type-curve matching, the semilog straight line and the end of the
// transient with its radius of investigation.

inline constexpr Rgb kStorageMarkerColour{140, 140, 0};
inline constexpr Rgb kTransientStartColour{0, 140, 140};
inline constexpr Rgb kLinearWindowColour{0, 255, 0};
inline constexpr Rgb kBilinearWindowColour{230, 130, 92};

// The entries of the storage options list, by their text.
enum class StorageOption {
    None,
    UnitSlope,
    EndOfStorage,
    StartOfTransient,
    HalfSlope,
    QuarterSlope,
    Redraw
};
StorageOption storageOption(std::string_view text);

enum class SemilogOption { None, StraightLine, FitWindow, EndOfTransient, Redraw };
SemilogOption semilogOption(std::string_view text);

// The window list on the screen: sqrpk (half slope), qtrpk (quarter slope) or neither.
enum class WindowList { None, Half, Quarter };

// Why a press did nothing while a window list is shown without its "Select" entry chosen.
inline constexpr const char* kFinishHalfSlopeWindow = "Finish or Quit the half-slope window first";
inline constexpr const char* kFinishQuarterSlopeWindow =
    "Finish or Quit the quarter-slope window first";

// The flow-regime windows picked on the storage plot, elapsed hours, and their pick phases
// (0: the next click is the window's start, 1: its end).
struct StoragePicks {
    int halfPickPhase = 0;
    int quarterPickPhase = 0;
    double tLinStart = 0;
    double tLinEnd = 0;
    double tBilStart = 0;
    double tBilEnd = 0;
};

struct StoragePress {
    WindowList showList = WindowList::None;  // a guide asks for this list (and hides the other)
    bool hidePrompt = false;                 // a window is complete: Label2 goes
    bool linearWindow = false;               // tLinStart..tLinEnd is new: draw the linear plot
    bool bilinearWindow = false;             // tBilStart..tBilEnd is new: the bilinear plot
    bool storagePoint = false;               // the type-curve storage pick ran: Label4 goes
    bool openTypeCurves = false;             // Cs was stored
    std::string why;                         // for the prompt line when something was left out
};

// The two plots a press on the storage plot draws on: its own, and the semilog plot its markers
// are projected onto.
struct AnalysisPlots {
    OnCanvas<StoragePlot> storage;
    OnCanvas<SemilogPlot> semilog;
};

// A press at `at` on the storage plot. `visible` is the window list on the screen and listText
// the text of its chosen entry; the storage options act only while no list is shown, and a press
// that a shown list ignores says so. With tcPick = 1 the press also gives Cs. Without a usable
// storage scale nothing is drawn.
StoragePress pressStorage(const AnalysisPlots& plots, CaseRecord& r, StoragePicks& picks,
                          StorageOption option, WindowList visible, std::string_view listText,
                          PlotPoint at);

inline constexpr Rgb kFitWindowColour{0, 0, 160};

struct SemilogPress {
    std::optional<RubberBand::Line> line;  // the straight line, after its second end
    // The time window of a line to fit, after its second end: plot x of both ends, as pressed.
    std::optional<std::pair<double, double>> window;
    std::optional<std::string> resultLine;  // a line for the results area
    std::string why;
};

// A press at `at` on the semilog plot with the option chosen in semipk.
SemilogPress pressSemilog(const OnCanvas<SemilogPlot>& semilog, const CaseRecord& r,
                          SemilogOption option, PlotPoint at);

// Draws the end of the transient picked on the Cartesian plot, when it applies and is not on the
// plot yet.
void showCartesianTransient(const OnCanvas<SemilogPlot>& semilog, const CaseRecord& r);
