#pragma once

#include <QComboBox>
#include <array>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fit/model_fit.h"
#include "model/model.h"

class QTableWidget;
class QWidget;

// What the screens that draw and fit a model share: the model's choices by their captions, its
// parameter table (Name, Value, Unit, Free, 95 % Interval) and the lines of a fit's results.
namespace modeltable {

template <class K>
struct Choice {
    K kind;
    const char* caption;
};

inline constexpr std::array<Choice<WellKind>, 4> kWellChoices = {{
    {WellKind::Vertical, "Vertical Well"},
    {WellKind::UniformFlux, "Uniform-Flux Fracture"},
    {WellKind::InfiniteConductivity, "Infinite-Conductivity Fracture"},
    {WellKind::FiniteConductivity, "Finite-Conductivity Fracture"},
}};
inline constexpr std::array<Choice<ReservoirKind>, 3> kReservoirChoices = {{
    {ReservoirKind::Homogeneous, "Homogeneous"},
    {ReservoirKind::DualPorosityPss, "Dual Porosity, Pseudo-Steady"},
    {ReservoirKind::DualPorositySlab, "Dual Porosity, Transient Slabs"},
}};
inline constexpr std::array<Choice<BoundaryKind>, 7> kBoundaryChoices = {{
    {BoundaryKind::Infinite, "Infinite"},
    {BoundaryKind::Fault, "Sealing Fault"},
    {BoundaryKind::ConstantPressureLine, "Constant-Pressure Line"},
    {BoundaryKind::Channel, "Channel"},
    {BoundaryKind::ClosedCircle, "Closed Circle"},
    {BoundaryKind::ConstantPressureCircle, "Constant-Pressure Circle"},
    {BoundaryKind::ClosedRectangle, "Closed Rectangle"},
}};

template <class K, std::size_t N>
void fillCombo(QComboBox* box, const std::array<Choice<K>, N>& choices) {
    for (const auto& c : choices) {
        box->addItem(QString::fromLatin1(c.caption));
    }
}

// The well, reservoir and boundary choices (objectNames wellKind, reservoirKind, boundaryKind),
// filled with their captions.
struct KindCombos {
    QComboBox* well = nullptr;
    QComboBox* reservoir = nullptr;
    QComboBox* boundary = nullptr;
};
KindCombos makeKindCombos(QWidget* parent);

template <class K, std::size_t N>
void selectKind(QComboBox* box, const std::array<Choice<K>, N>& choices, K kind) {
    for (std::size_t i = 0; i < N; ++i) {
        if (choices[i].kind == kind) {
            box->setCurrentIndex(static_cast<int>(i));
        }
    }
}

template <class K, std::size_t N>
K kindOf(const QComboBox* box, const std::array<Choice<K>, N>& choices) {
    const int i = box->currentIndex();
    return i >= 0 && i < static_cast<int>(N) ? choices[static_cast<std::size_t>(i)].kind
                                             : choices[0].kind;
}

struct ParameterInfo {
    std::string_view name;
    const char* unit;
    const char* tip;
};
const ParameterInfo& infoOf(std::string_view name);

// The table's rows: k, skin and C, the kind's own, pi last.
std::vector<std::string> rowNames(const ModelKind& kind);

// Four significant digits (or `digits`); the exponent form for the very large and the very
// small. A value that is not finite shows as a dash: NaN and infinity never reach the screen.
std::string shortNumber(double v, int digits = 4);
// An interval with as many digits as tell its ends apart (up to seven).
std::string intervalText(double low, double high);
std::string unitSuffix(const char* unit);

// The table of five columns, empty.
QTableWidget* makeParameterTable(QWidget* parent);
// One row a name: its value (pi blank when unset), unit, Free tick and interval, where given.
void fillParameterTable(QTableWidget* table, const std::vector<std::string>& names,
                        const ModelParameters& values, const std::set<std::string>& free,
                        const std::map<std::string, std::pair<double, double>>& intervals);
// An edited cell into the values (the Value column; a blank pi unsets it) or the free names.
void readParameterCell(const QTableWidget* table, int row, int column, ModelParameters& values,
                       std::set<std::string>& free);

// The fit's results: each parameter of `names` with its interval (or "fixed"), the worst
// correlation when the pair is not separately determined, the RMS residual, the iterations and
// the stop, and the fit's note.
std::vector<std::string> fitResultLines(const FitResult& f, const std::vector<std::string>& names);

}  // namespace modeltable
