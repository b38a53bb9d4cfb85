#pragma once

// Conversion factors between the units shown on screens and files and the record's units, and
// the deliberately rounded constants of the worksheets the program's results are checked against.
namespace units {
inline constexpr double kInchesPerFoot = 12.0;
inline constexpr double kSquareFeetPerAcre = 43560.0;
inline constexpr double kHoursPerDay = 24.0;
inline constexpr double kMinutesPerHour = 60.0;
inline constexpr double kPerPsiPerMicrosip = 1e-6;
inline constexpr double kMicrosipsPerPerPsi = 1e6;
inline constexpr double kPercent = 100.0;
inline constexpr double kCubicFeetPerBarrel = 5.615;
inline constexpr double kScfPerMcf = 1000.0;
// Stored gas pseudopressures are in units of 1e6 psi^2/cp.
inline constexpr double kPseudopressureUnit = 1e6;

// Deliberately rounded: a rate in bbl/day over a decline in psi/h gives bbl per psi through 1/24,
// which the pseudo-steady-state worksheets round to 0.0418.
inline constexpr double kPssRateFactor = 0.0418;
// Deliberately rounded: deg F to deg R by 460, not 459.67, as the correlations were fitted.
inline constexpr double kRankineOffset = 460.0;
// Deliberately rounded: kPa per psi by 6.894, not 6.894757, as the published correlation has it.
inline constexpr double kKpaPerPsi = 6.894;

// Three values of pi, each deliberately rounded as its worksheet has it, so that results match:
// the drainage radius from the area,
inline constexpr double kAreaPi = 3.1416;
// the drainage radius from the pseudo-steady-state slope,
inline constexpr double kRadiusPi = 3.141593;
// and the slant-hole skin.
inline constexpr double kSlantPi = 3.14159;
}  // namespace units
