#pragma once

#include <optional>

// Gas and water properties. Units: gg gas gravity (air = 1), T deg F, p and Pb psia, S salinity
// in weight percent NaCl, Rsw scf/STB, Bg RVB/MCF, Bw RVB/STB, viscosities cp,
// compressibilities 1/psi, densities lb/ft3. Pure functions; std::nullopt where the formula
// is undefined for the inputs.

// The gas types, coded as the selection list assigns them.
enum GasType : int { kWetGas = 0, kDryGas = 1 };

struct PseudoCritical {
    double Tpc = 0;  // deg R
    double Ppc = 0;  // psia
};

// Standing's pseudo-critical properties; any code other than kDryGas is wet gas.
PseudoCritical GasPseudoCritical(int gasType, double gg);

enum ZStatus : int {
    kZOk = 0,
    kZReducedTemperatureBelowOne = 1,
    kZReducedPressureAbove = 2,
    // No physical root: the pressure is 0 or below, or the pseudo-criticals are not positive.
    kZUndefined = 3,
};

struct ZFactor {
    int status = kZOk;
    double z = 0;   // set only with kZOk
    double Bg = 0;  // RVB/MCF, set only with kZOk
};

// Hall-Yarborough z-factor (kernels/gas.h) with Standing's pseudo-criticals for the gas type.
ZFactor PvtZFactor(int gasType, double gg, double T, double p);

// Lee, Gonzalez and Eakin viscosity from Bg (RVB/MCF); Bg = 0 stands for a density of 1 g/cc.
std::optional<double> GasViscosity(double gg, double T, double Bg);

// From z at p, z1 at p - dp/2 and z2 at p + dp/2; 0 when z is not positive.
std::optional<double> GasCompressibility(double p, double z, double z1, double z2, double dp);

// Gas in solution in water; above a known bubble point (Pb not 0) the water holds what it
// held at Pb.
std::optional<double> WaterSolutionGas(double p, double Pb, double T, double S);

std::optional<double> WaterFvf(double p, double T, double S);

std::optional<double> WaterViscosity(double T, double S, double p);

// Gas-saturated below the bubble point (p <= Pb), then corrected for salinity.
std::optional<double> WaterCompressibility(double T, double p, double Pb, double S, double Rsw);

// A density is set only when its condition holds (API > 0, Bg > 0, Bw > 0); 0 otherwise.
struct Densities {
    double oil = 0;
    double gas = 0;
    double water = 0;
};

// RsMcf is the oil's solution GOR in MCF/STB.
std::optional<Densities> FluidDensities(double API, double gg, double RsMcf, double Bo, double Bw,
                                        double Bg, double S);

// Salinity (weight percent NaCl) from a water specific gravity: the water density rule at
// Bw = 1 solved for S.
double SalinityFromGravity(double waterGravity);
