#pragma once

#include <array>
#include <cstdint>
#include <string>

// Capacities of the record's arrays. Test-point arrays use slots 1..nTest (slot 0 of mpTest
// holds m(pInit)); rate arrays use 1..nRate, slot 0 standing for the time before the first period.
inline constexpr int kMaxRates = 25;
inline constexpr int kMaxTestPoints = 500;

// Shown by the entry dialog, under the program's title, when a row would pass a limit.
// The double blank is the leading blank of the number text.
inline constexpr const char* kMaxRatesMessage = "Maximum of  25 Rates Allowed";
inline constexpr const char* kMaxTestPointsMessage = "Maximum of  500 Test Points Allowed";

// The fluid code of the record; the case file keeps its integer (case_file.cpp alone converts).
// Single-phase cases keep the one fluid in qOil, Bo, muo.
enum class FluidCode : std::int16_t {
    GasPseudopressure = 0,
    Oil = 1,
    GasPressure = 2,
    Water = 3,
    OilGas = 4,
    OilWater = 5,
    GasWater = 6,
    OilGasWater = 7,
};

inline constexpr std::array<FluidCode, 8> kFluidCodes = {
    FluidCode::GasPseudopressure,
    FluidCode::Oil,
    FluidCode::GasPressure,
    FluidCode::Water,
    FluidCode::OilGas,
    FluidCode::OilWater,
    FluidCode::GasWater,
    FluidCode::OilGasWater,
};

constexpr bool isMultiphase(FluidCode code) {
    return code == FluidCode::OilGas || code == FluidCode::OilWater ||
           code == FluidCode::GasWater || code == FluidCode::OilGasWater;
}
constexpr bool isSinglePhase(FluidCode code) {
    return code == FluidCode::GasPseudopressure || code == FluidCode::Oil ||
           code == FluidCode::GasPressure || code == FluidCode::Water;
}
constexpr bool isGasPseudopressure(FluidCode code) {
    return code == FluidCode::GasPseudopressure;
}
// Gas alone, in pseudopressure or in pressure.
constexpr bool isSingleGas(FluidCode code) {
    return code == FluidCode::GasPseudopressure || code == FluidCode::GasPressure;
}
constexpr bool hasOil(FluidCode code) {
    return code == FluidCode::Oil || code == FluidCode::OilGas || code == FluidCode::OilWater ||
           code == FluidCode::OilGasWater;
}
constexpr bool hasGas(FluidCode code) {
    return isSingleGas(code) || code == FluidCode::OilGas || code == FluidCode::GasWater ||
           code == FluidCode::OilGasWater;
}
constexpr bool hasWater(FluidCode code) {
    return code == FluidCode::Water || code == FluidCode::OilWater || code == FluidCode::GasWater ||
           code == FluidCode::OilGasWater;
}

using TestArray = std::array<double, kMaxTestPoints + 1>;
using RateArray = std::array<double, kMaxRates + 1>;

// The one open case. Units inside: psia (psi for changes), hours, STB/day (oil, water),
// MCF/day (gas), ft, cp, 1/psi, deg F, m(p) in 1e6 psi^2/cp. Everything starts at zero or empty.
struct CaseRecord {
    // Case description and flags.
    std::string title;
    std::int16_t shutIn = 0;     // 1 = shut in during the test (Buildup, Falloff)
    std::int16_t injection = 0;  // 1 = injection well (Injectivity, Falloff)
    // Single-phase cases keep the one fluid in qOil, Bo, muo.
    FluidCode fluidCode = FluidCode::GasPseudopressure;
    std::int16_t rateDays = 0;     // 1 = flow durations shown in days
    std::int16_t testMinutes = 0;  // 1 = test times shown in minutes

    // Well, reservoir and fluid properties.
    double muo = 0;         // cp
    double Bo = 0;          // RVB/STB (RVB/MCF for gas in pressure)
    double h = 0;           // net pay, ft
    double rw = 0;          // ft
    double phi = 0;         // fraction
    double ct = 0;          // 1/psi
    double area = 0;        // ft^2
    double re = 0;          // ft, sqrt(area / 3.1416)
    double pInit = 0;       // psia at elapsed time zero
    double Tres = 0;        // deg F
    double gasGravity = 0;  // air = 1
    double Bw = 0;          // RVB/STB
    double muw = 0;         // cp
    double Bg = 0;          // RVB/MCF
    double mug = 0;         // cp
    double Rs = 0;          // MCF/STB

    // Rate history.
    std::int16_t nRate = 0;
    RateArray qOil{};    // STB/day, or the single fluid's rate
    RateArray qGas{};    // MCF/day
    RateArray qWater{};  // STB/day
    RateArray tRate{};   // duration of each period, hours
    RateArray tCum{};    // end of each period from the start of the first, hours
    double qLast = 0;    // rate of the last period before the test
    double tp = 0;       // producing time, hours

    // Test points, in the order of entry.
    std::int16_t nTest = 0;
    TestArray tTest{};  // hours since the start of the test
    TestArray pTest{};  // psia

    // Entry dialog state.
    std::int16_t entryMode = 0;   // 1 = rates, 0 = test points
    std::int16_t entryIndex = 0;  // next row, from 1

    // Analysis settings.
    std::int16_t semiMode = 0;        // 1 = semilog, 2 = superposition
    double derivSpacing = 0;          // L, log10 cycles
    std::int16_t tcFamily = 0;        // 0 none, 1, 2, 3 (fracture)
    std::int16_t tcPick = 0;          // 1 = next log-log pick starts automatic matching
    std::int16_t oilCorrelation = 0;  // 0..8
    std::int16_t gasCorrelation = 0;  // 0 wet, 1 dry

    // Arrays derived for plotting.
    TestArray mpTest{};  // m(p) of each pTest, 1e6 psi^2/cp; slot 0 = m(pInit)
    double mpInit = 0;
    TestArray tEq{};  // equivalent time, hours
    TestArray dp{};   // pressure change, psi
    TestArray logTeq{};
    TestArray logDp{};
    std::int16_t nDer = 0;
    // 1 when the last buildLogLogData took the multirate method, whose dp (and derivative) are
    // per unit rate change; 0 for the single-rate method, its fallback included.
    std::int16_t llRateNormalised = 0;
    TestArray logTDer{};
    TestArray logDer{};
    TestArray xSemi{};
    TestArray ySemi{};
    double llXMin = 0, llXMax = 0, llYMin = 0, llYMax = 0;
    double semXMin = 0, semXMax = 0, semYMin = 0, semYMax = 0;
    double pMin = 0, pMax = 0;
    // 1 where slot i of tEq, dp, logTeq, logDp (llValid) or of xSemi, ySemi (semiValid) holds a
    // point inside the formulas' domains; other slots hold 0 and are not drawn (plot_data.h).
    std::array<std::uint8_t, kMaxTestPoints + 1> llValid{};
    std::array<std::uint8_t, kMaxTestPoints + 1> semiValid{};

    // Analysis results.
    double perm = 0;        // md
    double skinFactor = 0;  //
    double Cs = 0;          // bbl/psi
    double xe = 0;          // ft
    double xf = 0;          // ft
    double reCart = 0;      // ft, 0 = not determined
    double tEndTrans = 0;   // hours
    double pPss = 0;        // psia
    double llScale = 0;     // plot units per log cycle

    // Environment.
    std::string startDir;
    std::string fileName;

    // Counts the replacements of the case's rates or test points (Open, import, entry dialog),
    // so a screen can tell that what it shows belongs to data that is gone.
    std::uint32_t dataGeneration = 0;
    // Counts every change of what an analysis stands on: another case (New, Open), replaced
    // rates or test points, and edits of them in the test tables. A screen that keeps results
    // remembers the count they were computed at and forgets them when it has moved on.
    std::uint32_t caseChanges = 0;

    friend bool operator==(const CaseRecord&, const CaseRecord&) = default;
};

// The rates or test points were edited in place: the Cartesian picks made on them no longer
// hold, and the analysis screens drop what they computed.
inline void forgetResultsOfEditedData(CaseRecord& r) {
    ++r.caseChanges;
    r.reCart = 0;
    r.tEndTrans = 0;
    r.pPss = 0;
}

// The rates or test points were replaced: as an edit, and with a whole new case (Open, New) the
// other results go too.
inline void forgetResultsOfOldData(CaseRecord& r, bool wholeCase) {
    ++r.dataGeneration;
    forgetResultsOfEditedData(r);
    if (wholeCase) {
        r.perm = 0;
        r.skinFactor = 0;
        r.Cs = 0;
        r.xe = 0;
        r.xf = 0;
        r.llScale = 0;
        // The fracture family a linear-flow analysis chose belongs to that well.
        r.tcFamily = 0;
    }
}
