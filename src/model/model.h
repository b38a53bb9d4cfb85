#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "case/result.h"

// An analytical well-and-reservoir model: its kind and its parameters in field units. A Model is
// only ever made by makeModel, which refuses a parameter outside its physical range.

enum class WellKind { Vertical, UniformFlux, InfiniteConductivity, FiniteConductivity };
enum class ReservoirKind { Homogeneous, DualPorosityPss, DualPorositySlab };
enum class BoundaryKind {
    Infinite,
    Fault,
    ConstantPressureLine,
    Channel,
    ClosedCircle,
    ConstantPressureCircle,
    ClosedRectangle,
};

struct ModelKind {
    WellKind well = WellKind::Vertical;
    ReservoirKind reservoir = ReservoirKind::Homogeneous;
    BoundaryKind boundary = BoundaryKind::Infinite;
};

// The names of the command line and of the model's messages ("vertical", "fault", ...).
std::string_view wellName(WellKind k);
std::string_view reservoirName(ReservoirKind k);
std::string_view boundaryName(BoundaryKind k);
std::optional<WellKind> wellKindNamed(std::string_view name);
std::optional<ReservoirKind> reservoirKindNamed(std::string_view name);
std::optional<BoundaryKind> boundaryKindNamed(std::string_view name);

struct ModelParameters {
    double k = 0;     // md
    double skin = 0;  //
    double C = 0;     // bbl/psi
    // Reservoir pressure before the first rate period, psia; unset, the model's pressure at the
    // start of the test is the case's pInit (for a drawdown the same).
    std::optional<double> pi;
    double omega = 0;   // storativity ratio
    double lambda = 0;  // interporosity flow coefficient
    // Fracture half-length, ft. The fracture runs along x: parallel to the fault, the
    // constant-pressure line and the channel's faults, and to the rectangle's sides xe.
    double xf = 0;
    double fc = 0;  // fracture conductivity, md-ft
    double L = 0;   // ft, well to the fault or constant-pressure line
    double L1 = 0;  // ft, well to each fault of a channel
    double L2 = 0;
    double re = 0;  // ft, circle radius
    double xe = 0;  // ft, rectangle sides
    double ye = 0;
    double xw = 0;  // ft, the well from the rectangle's corner
    double yw = 0;
};

struct Model {
    ModelKind kind;
    ModelParameters p;
};

// The parameters a kind takes, by their command-line names, the required ones first.
struct ParameterNames {
    std::vector<std::string_view> required;
    std::vector<std::string_view> optional;
};
ParameterNames parameterNames(const ModelKind& kind);

// Sets the parameter `name` (a command-line name) of p; false for a name no model has.
bool setParameter(ModelParameters& p, std::string_view name, double value);

// The parameter `name` (a command-line name) of p; 0 for a name no model has and for pi unset.
double parameterValue(const ModelParameters& p, std::string_view name);

// The kinds built so far; any other kind is refused by makeModel with a message naming it.
bool modelKindAvailable(const ModelKind& kind);

// The model, or the message that names the first parameter outside its range, or the kind that
// is not available.
Result<Model> makeModel(const ModelKind& kind, const ModelParameters& p);
