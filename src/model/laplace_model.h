#pragma once

#include <complex>
#include <memory>
#include <utility>
#include <vector>

#include "model/model.h"
#include "numerics/laplace_inversion.h"

// A model in dimensionless form, lengths in units of the well radius the model works with (rw,
// or rw e^-s for a negative skin) and time tD on that radius: the wellbore pressure pD for a unit
// rate, with its storage and skin applied in Laplace space.
struct DimensionlessModel {
    ModelKind kind;
    double CD = 0;    // wellbore storage on the working radius
    double skin = 0;  // the skin left once a negative skin went into the radius: >= 0
    // Boundaries, in working radii: the fault or constant-pressure line (L), the channel's two
    // faults (L1, L2), the rectangle's sides and the well's place from its corner, the circle's
    // radius.
    double L = 0, L1 = 0, L2 = 0;
    double xe = 0, ye = 0, xw = 0, yw = 0;
    double re = 0;   // the circle, the well in its centre
    double xf = 0;   // fracture half-length
    double CfD = 0;  // fracture conductivity kf w / (k xf)
    // Double porosity: storativity ratio and interporosity flow coefficient on the working radius.
    double omega = 1, lambda = 0;
};

// The double-porosity function f(s) of the fissures' diffusion equation in Laplace space,
// grad^2 p - s f(s) p = 0; 1 for a homogeneous reservoir.
std::complex<double> porosityFunction(const DimensionlessModel& m, std::complex<double> s);

// The integral of K0(a t) over t from 0 to length, Re a >= 0.
std::complex<double> integralK0(std::complex<double> a, double length);
// The integral of K0 from 0 to z along the ray, Re z >= 0 (pi / 2 as z goes to infinity).
std::complex<double> integralK0FromZero(std::complex<double> z);

// Two rows of image wells of spacing 1 at the scale x (Re x > 0), seen from the point 0: the
// sum over n != 0 of K0(x |n|) and over all n of K0(x |n + c|), 0 < c < 1.
std::complex<double> imageRows(std::complex<double> x, double c);

// Laplace transform (in s, conjugate to tD) of the wellbore pD.
std::complex<double> wellboreTransform(const DimensionlessModel& m, std::complex<double> s);

enum class InversionMethod { Stehfest, Talbot };
struct InversionChoice {
    InversionMethod method = InversionMethod::Stehfest;
    int stehfestN = 12;  // even
};
inline constexpr int kTalbotNodes = 28;
inline constexpr int kMinStehfestN = 4;
inline constexpr int kMaxStehfestN = 20;

struct ModelValue {
    double pD = 0;
    double pDPrime = 0;  // d pD / d ln tD
};

class ModelGrid;
class FractureTable;

// Inverts one model at any tD > 0; pD and pD' come from the same transform values.
class ModelInverter {
  public:
    ModelInverter(const DimensionlessModel& m, const InversionChoice& c);
    ModelValue at(double tD) const;
    // pD and pD' at ascending tD (all > 0): one by one when they are few, else from the grid.
    std::vector<ModelValue> atAscending(const std::vector<double>& tD) const;
    // pD and pD' at tD with the model's storage (first) and without it (second), from the same
    // transforms of the reservoir: the cost of one inversion.
    std::pair<ModelValue, ModelValue> withAndWithoutStorage(double tD) const;

  private:
    DimensionlessModel model_;
    std::vector<InversionNode> nodes_;
    // For Stehfest's real s, a fracture's response from a table in ln s, filled as the
    // inversion reaches it (copies of the inverter share it, under a lock).
    std::shared_ptr<FractureTable> table_;
};

// Exact values at kPerDecade per log cycle over [lo, hi], and between them cubic Hermite
// interpolation in ln tD on values and slopes: its error (below 1e-6 of pD) lies far below the
// inversion's, and a value costs a few multiplications instead of an inversion.
class ModelGrid {
  public:
    static constexpr int kPerDecade = 20;
    ModelGrid(const ModelInverter& inverter, double lo, double hi);
    // The number of exact values the grid takes for [lo, hi].
    static int nodeCount(double lo, double hi);
    // lo <= tD <= hi; values outside are clamped to the ends.
    ModelValue at(double tD) const;

  private:
    double x0_ = 0;  // ln lo
    double h_ = 1;   // node spacing in ln tD
    std::vector<ModelValue> v_;
};
