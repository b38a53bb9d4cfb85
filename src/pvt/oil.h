#pragma once

#include <optional>

// Black-oil correlations. Units: gg gas gravity (air = 1), API degrees, T deg F, p and Pb psia,
// Rs scf/STB, Bo RVB/STB, co 1/psi, muo cp. Every routine is a pure function; it returns
// nothing (std::nullopt) where its formula is undefined for the inputs (a fractional power or
// logarithm of a non-positive value, a zero denominator), so no NaN or infinity leaves it.

// The oil correlation families, coded as the selection list assigns them.
enum OilFamily : int {
    kStanding = 0,
    kVazquezBeggs = 1,
    kGlaso = 2,
    kAlMarhoun = 3,
    kPetroskyFarshad = 4,
    kDoklaOsman = 5,
    kFarshad = 6,
    kObomanuOkpobiri = 7,
    kKartoatmodjoSchmidt = 8,
};

// How the GOR-or-bubble-point entry is read.
enum class BubblePointMode { Gor, BubblePoint };

struct BubblePoint {
    double Pb = 0;   // psia
    double Rsb = 0;  // scf/STB at Pb
    double Rs = 0;   // scf/STB at p
};

// Gor mode: bpInput is the producing GOR in MCF/STB, Pb follows from it. BubblePoint mode:
// bpInput is Pb in psia, Rsb follows from it.
std::optional<BubblePoint> OilBubblePoint(int family, double gg, double p, double T, double API,
                                          double bpInput, BubblePointMode mode);

// Bubble-point pressure of oil holding Rs scf/STB in solution.
std::optional<double> OilBubblePointPressure(int family, double gg, double T, double API,
                                             double Rs);

// Rs at p for oil whose bubble point is Pb (the gas in solution stops growing above Pb).
std::optional<double> OilSolutionGor(int family, double gg, double p, double T, double API,
                                     double Pb);

struct OilVolume {
    double Bo = 0;
    double co = 0;  // set only above the bubble point
};

// Bo at Rs; above Pb the caller passes Rs = Rsb, and Bo shrinks by exp(-co (p - Pb)).
std::optional<OilVolume> OilFvf(int family, double gg, double T, double API, double Rs, double p,
                                double Pb);

// Undersaturated oil compressibility at p with Rs = Rsb.
std::optional<double> OilCompressibilityAbove(int family, double Rs, double T, double gg,
                                              double API, double p);

// Saturated oil compressibility from values at p - dp/2 (1) and p + dp/2 (2); Bg in RVB/MCF.
std::optional<double> OilCompressibilityBelow(double Bo, double Bg, double dp, double Bo1,
                                              double Bo2, double Rs1, double Rs2);

// Dead oil from API and T, live oil at Rs, and the rise above Pb; the same for every family.
std::optional<double> OilViscosity(double API, double T, double Rs, double p, double Pb);
