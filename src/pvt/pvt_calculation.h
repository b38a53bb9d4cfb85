#pragma once

#include <string>
#include <vector>

#include "case/result.h"
#include "pvt/formation.h"
#include "pvt/gas_water.h"
#include "pvt/oil.h"

struct CaseRecord;

// The entries of the PVT screen, as read from its boxes and selections.
struct PvtEntries {
    double API = 0;
    double gg = 0;
    double p = 0;   // psia
    double T = 0;   // deg F
    double bp = 0;  // producing GOR (MCF/STB) or bubble point (psia), by mode
    double phiPercent = 0;
    double swcPercent = 0;
    double wor = 0;
    double saltValue = 0;  // salinity % NaCl, or water specific gravity when waterGravity
    BubblePointMode mode = BubblePointMode::BubblePoint;
    bool waterGravity = false;
    int oilFamily = kStanding;
    int gasType = kWetGas;
    std::string formation;  // selected text of the formation list, empty for none
    std::string rock;       // selected text of the rock list, empty for none
};

// Every value the calculation shows; what was not computed stays 0.
struct PvtResults {
    bool oilComputed = false;  // API > 0
    bool gasComputed = false;  // gas gravity > 0
    double S = 0;              // salinity used, % NaCl
    double Pb = 0;             // psia
    double Rsb = 0;            // scf/STB
    double Rs = 0;             // scf/STB at p
    double Bo = 0;
    double co = 0;
    double muo = 0;
    double z = 0;
    double Bg = 0;
    double mug = 0;
    double cg = 0;
    double Rsw = 0;  // scf/STB
    double Bw = 0;
    double muw = 0;
    double cw = 0;
    double cf = 0;
    Saturations sat;
    Densities rho;
};

// Step width of the finite differences for the gas and saturated-oil compressibilities, psi.
inline constexpr double kPvtDifferenceStep = 10.0;

inline constexpr const char* kZTemperatureFails = "pTr<1: z-factor Routine FAILS";
inline constexpr const char* kZPressureFails = "pPr>20.5: z-factor Routine FAILS";

// Oil (API > 0), gas (gas gravity > 0), water and rock, saturations and total compressibility.
// The failure text says why the calculation stopped: one of the two z-factor texts, or the
// entry that is missing or out of range for a formula.
Result<PvtResults> calculatePvtProperties(const PvtEntries& in);

// One result box of the PVT screen: its name, the caption beside it and the value as shown.
struct PvtResultText {
    const char* box;
    std::string caption;
    std::string text;
};

// Every result box in screen order (oil, gas, water columns; compressibilities; saturations),
// formatted as the screen shows it. The caption of pbx follows the mode: the bubble point of a
// GOR entry, the GOR of a bubble-point entry.
std::vector<PvtResultText> pvtResultTexts(const PvtResults& r, BubblePointMode mode);

// The entries the PVT screen takes from the case when it is shown: porosity (percent), the mean
// of the first and last test pressures, and for oil with gas the producing GOR (MCF/STB) in GOR
// mode. Each only where the case has a positive value, as the screen's boxes are filled then.
void pvtEntriesFromCase(PvtEntries& in, const CaseRecord& record);

// One text to be set in a box of the input screen.
struct BoxText {
    std::string box;
    std::string text;
};

// Writes the results into the record (Bo, muo, ct only where the case has none yet, the water
// and gas properties and Rs always) and returns the input-screen box texts that go with them,
// in the order they are to be set.
std::vector<BoxText> writeBackPvt(CaseRecord& record, const PvtResults& r);
