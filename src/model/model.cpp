#include "model/model.h"

#include <array>
#include <cmath>

namespace {

template <class K>
struct Named {
    K kind;
    std::string_view name;
};

constexpr std::array<Named<WellKind>, 4> kWells = {{
    {WellKind::Vertical, "vertical"},
    {WellKind::UniformFlux, "uniform-flux"},
    {WellKind::InfiniteConductivity, "infinite-conductivity"},
    {WellKind::FiniteConductivity, "finite-conductivity"},
}};
constexpr std::array<Named<ReservoirKind>, 3> kReservoirs = {{
    {ReservoirKind::Homogeneous, "homogeneous"},
    {ReservoirKind::DualPorosityPss, "dual-porosity-pss"},
    {ReservoirKind::DualPorositySlab, "dual-porosity-slab"},
}};
constexpr std::array<Named<BoundaryKind>, 7> kBoundaries = {{
    {BoundaryKind::Infinite, "infinite"},
    {BoundaryKind::Fault, "fault"},
    {BoundaryKind::ConstantPressureLine, "constant-pressure-line"},
    {BoundaryKind::Channel, "channel"},
    {BoundaryKind::ClosedCircle, "closed-circle"},
    {BoundaryKind::ConstantPressureCircle, "constant-pressure-circle"},
    {BoundaryKind::ClosedRectangle, "closed-rectangle"},
}};

template <class K, std::size_t N>
std::string_view nameOf(const std::array<Named<K>, N>& table, K kind) {
    for (const auto& e : table) {
        if (e.kind == kind) {
            return e.name;
        }
    }
    return table.front().name;
}

template <class K, std::size_t N>
std::optional<K> kindNamed(const std::array<Named<K>, N>& table, std::string_view name) {
    for (const auto& e : table) {
        if (e.name == name) {
            return e.kind;
        }
    }
    return std::nullopt;
}

// The field of parameter `name` (a command-line name, pi aside) of p, const or not; nullptr for
// a name no model has.
template <class P>
auto slot(P& p, std::string_view name) -> decltype(&p.k) {
    const std::pair<std::string_view, decltype(&p.k)> slots[] = {
        {"k", &p.k},   {"skin", &p.skin}, {"C", &p.C},   {"omega", &p.omega}, {"lambda", &p.lambda},
        {"xf", &p.xf}, {"fc", &p.fc},     {"L", &p.L},   {"L1", &p.L1},       {"L2", &p.L2},
        {"re", &p.re}, {"xe", &p.xe},     {"ye", &p.ye}, {"xw", &p.xw},       {"yw", &p.yw},
    };
    for (const auto& [n, s] : slots) {
        if (n == name) {
            return s;
        }
    }
    return nullptr;
}

std::string text(double v) {
    std::string s = std::to_string(v);
    while (!s.empty() && s.back() == '0') {
        s.pop_back();
    }
    if (!s.empty() && s.back() == '.') {
        s.pop_back();
    }
    return s;
}

// A range check: low and high are exclusive unless said otherwise.
struct Range {
    std::string_view name;
    std::string_view unit;
    double value;
    double low;
    double high;
    bool lowIncluded = false;
};

std::optional<std::string> outside(const Range& r) {
    const bool ok = std::isfinite(r.value) &&
                    (r.lowIncluded ? r.value >= r.low : r.value > r.low) && r.value < r.high;
    if (ok) {
        return std::nullopt;
    }
    std::string message = "The parameter ";
    message += r.name;
    message += " must be ";
    message += r.lowIncluded ? "at least " : "above ";
    message += text(r.low);
    if (!r.unit.empty()) {
        message += ' ';
        message += r.unit;
    }
    message += " and below ";
    message += text(r.high);
    if (!r.unit.empty()) {
        message += ' ';
        message += r.unit;
    }
    message += '.';
    return message;
}

}  // namespace

std::string_view wellName(WellKind k) {
    return nameOf(kWells, k);
}
std::string_view reservoirName(ReservoirKind k) {
    return nameOf(kReservoirs, k);
}
std::string_view boundaryName(BoundaryKind k) {
    return nameOf(kBoundaries, k);
}
std::optional<WellKind> wellKindNamed(std::string_view name) {
    return kindNamed(kWells, name);
}
std::optional<ReservoirKind> reservoirKindNamed(std::string_view name) {
    return kindNamed(kReservoirs, name);
}
std::optional<BoundaryKind> boundaryKindNamed(std::string_view name) {
    return kindNamed(kBoundaries, name);
}

ParameterNames parameterNames(const ModelKind& kind) {
    ParameterNames n;
    n.required.push_back("k");
    n.optional = {"skin", "C", "pi"};
    switch (kind.well) {
        case WellKind::Vertical:
            break;
        case WellKind::UniformFlux:
        case WellKind::InfiniteConductivity:
            n.required.push_back("xf");
            break;
        case WellKind::FiniteConductivity:
            n.required.push_back("xf");
            n.required.push_back("fc");
            break;
    }
    if (kind.reservoir != ReservoirKind::Homogeneous) {
        n.required.push_back("omega");
        n.required.push_back("lambda");
    }
    switch (kind.boundary) {
        case BoundaryKind::Infinite:
            break;
        case BoundaryKind::Fault:
        case BoundaryKind::ConstantPressureLine:
            n.required.push_back("L");
            break;
        case BoundaryKind::Channel:
            n.required.push_back("L1");
            n.required.push_back("L2");
            break;
        case BoundaryKind::ClosedCircle:
        case BoundaryKind::ConstantPressureCircle:
            n.required.push_back("re");
            break;
        case BoundaryKind::ClosedRectangle:
            for (std::string_view s : {"xe", "ye", "xw", "yw"}) {
                n.required.push_back(s);
            }
            break;
    }
    return n;
}

bool setParameter(ModelParameters& p, std::string_view name, double value) {
    if (name == "pi") {
        p.pi = value;
        return true;
    }
    double* s = slot(p, name);
    if (s == nullptr) {
        return false;
    }
    *s = value;
    return true;
}

double parameterValue(const ModelParameters& p, std::string_view name) {
    if (name == "pi") {
        return p.pi.value_or(0);
    }
    const double* s = slot(p, name);
    return s == nullptr ? 0 : *s;
}

bool modelKindAvailable(const ModelKind& kind) {
    // Every kind is built; a fracture in a circle lies in its centre.
    (void)kind;
    return true;
}

Result<Model> makeModel(const ModelKind& kind, const ModelParameters& p) {
    if (!modelKindAvailable(kind)) {
        std::string message = "The model ";
        message += wellName(kind.well);
        message += " well, ";
        message += reservoirName(kind.reservoir);
        message += " reservoir, ";
        message += boundaryName(kind.boundary);
        message += " boundary is not available: a fracture in a circle is not modelled.";
        return Result<Model>::failure(message);
    }
    // A negative skin is taken as an effective radius rw e^-s: below -8 that radius would pass
    // 3000 rw, no longer a well.
    std::vector<Range> ranges = {
        {"k", "md", p.k, 0, 1e6},
        {"skin", "", p.skin, -8, 1e4, true},
        {"C", "bbl/psi", p.C, 0, 1e6, true},
    };
    if (p.pi) {
        ranges.push_back({"pi", "psia", *p.pi, 0, 1e6});
    }
    if (kind.well != WellKind::Vertical) {
        ranges.push_back({"xf", "ft", p.xf, 0, 1e5});
    }
    if (kind.well == WellKind::FiniteConductivity) {
        ranges.push_back({"fc", "md-ft", p.fc, 0, 1e9});
    }
    if (kind.reservoir != ReservoirKind::Homogeneous) {
        ranges.push_back({"omega", "", p.omega, 0, 1});
        ranges.push_back({"lambda", "", p.lambda, 0, 1});
    }
    // Distances in ft; how near a boundary may come to the well depends on the well's radius
    // (modelGroups).
    constexpr double kFar = 1e7;
    switch (kind.boundary) {
        case BoundaryKind::Infinite:
            break;
        case BoundaryKind::Fault:
        case BoundaryKind::ConstantPressureLine:
            ranges.push_back({"L", "ft", p.L, 0, kFar});
            break;
        case BoundaryKind::Channel:
            ranges.push_back({"L1", "ft", p.L1, 0, kFar});
            ranges.push_back({"L2", "ft", p.L2, 0, kFar});
            break;
        case BoundaryKind::ClosedCircle:
        case BoundaryKind::ConstantPressureCircle:
            ranges.push_back({"re", "ft", p.re, 0, kFar});
            break;
        case BoundaryKind::ClosedRectangle:
            ranges.push_back({"xe", "ft", p.xe, 0, kFar});
            ranges.push_back({"ye", "ft", p.ye, 0, kFar});
            ranges.push_back({"xw", "ft", p.xw, 0, std::isfinite(p.xe) ? p.xe : kFar});
            ranges.push_back({"yw", "ft", p.yw, 0, std::isfinite(p.ye) ? p.ye : kFar});
            break;
    }
    for (const Range& r : ranges) {
        if (auto why = outside(r)) {
            return Result<Model>::failure(*why);
        }
    }
    return Result<Model>::success(Model{kind, p});
}
