#pragma once

#include <string>
#include <vector>

#include "case/result.h"

// The working values of the skin screen. Lengths of the well bore and the perforations are in
// inches, thicknesses in feet.
struct SkinInputs {
    double st = 0;          // total skin from the well test
    double R = 0;           // kv/kh
    double rw = 0;          // wellbore radius, in.
    double ht = 0;          // true vertical net pay, ft
    double theta = 0;       // well deviation from vertical, degrees
    double hp = 0;          // interval penetrated, ft
    double hc = 0;          // production interval, ft
    double lp = 0;          // perforation length, in.
    double rp = 0;          // perforation radius, in.
    double n = 0;           // perforation density, shots/ft
    int phasingOption = 0;  // 1..6 for 0, 45, 60, 90, 120, 180 degrees; 0 while none is chosen
    bool slantHole = false;
    bool partialPenetration = false;
    bool partialCompletion = false;
    bool perforated = false;
};

// The phasing angle in degrees of option 1..6.
double phasingAngle(int option);

// Brons-Marting G(b), linear between its tabulated points; defined for 0.1 <= b <= 0.8.
bool inGTableRange(double b);
double bronsMartingG(double b);

// Slant-hole pseudo-skin (Cinco-Ley, Miller and Ramey); always <= 0.
Result<double> slantHoleSkin(double thetaDegrees, double R, double htFeet, double rwInches);

// Brons-Marting pseudo-skin of a well open over the fraction b of a layer of thickness
// hFeet: (1/b - 1)(ln((h/rw) sqrt(kh/kv)) - G(b)). b must lie in the G table.
Result<double> bronsMartingSkin(double b, double hFeet, double rwInches, double R);

// Partial penetration uses the whole net pay in the logarithm; a completed interval centred
// in the formation is two half-thickness systems, so partial completion uses half of it.
Result<double> partialPenetrationSkin(double hp, double ht, double rwInches, double R);
Result<double> partialCompletionSkin(double hc, double ht, double rwInches, double R);

struct PerforationSkin {
    double horizontal = 0;  // sH
    double wellbore = 0;    // swb
    double vertical = 0;    // sV
    double total() const { return horizontal + wellbore + vertical; }
};

// Karakas-Tariq perforation skin; all lengths in inches, n in shots/ft.
Result<PerforationSkin> perforationSkin(int phasingOption, double rwInches, double lp, double rp,
                                        double n, double R);

struct SkinReport {
    // A component that is unticked, out of its range or short of an input counts as 0.
    double slant = 0;
    double penetration = 0;
    double completion = 0;
    PerforationSkin perforation;
    double actual = 0;
    std::vector<std::string> lines;  // the result area, top to bottom
};

// Every component that is ticked, then the damage skin left of the total.
SkinReport evaluateSkins(const SkinInputs& in);
