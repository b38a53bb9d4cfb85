#pragma once

// Conversion factors between the units shown on screens and files and the record's units.
namespace units {
inline constexpr double kInchesPerFoot = 12.0;
inline constexpr double kSquareFeetPerAcre = 43560.0;
inline constexpr double kHoursPerDay = 24.0;
inline constexpr double kMinutesPerHour = 60.0;
inline constexpr double kPerPsiPerMicrosip = 1e-6;
inline constexpr double kPercent = 100.0;
// The drainage radius is derived from the area with this value of pi, not the exact one,
// so that radii match those of the established worksheets.
inline constexpr double kAreaPi = 3.1416;
}  // namespace units
