#pragma once

#include <array>
#include <limits>
#include <string_view>

// The three type-curve files and the parameter value each curve number stands for.

enum class TypeCurveFile { OneType, TwoType, FrcType };

constexpr std::string_view typeCurveFileName(TypeCurveFile f) {
    switch (f) {
        case TypeCurveFile::OneType:
            return "ONETYPE";
        case TypeCurveFile::TwoType:
            return "TWOTYPE";
        case TypeCurveFile::FrcType:
            return "FRCTYPE";
    }
    return "ONETYPE";
}

// tcFamily 1 (single porosity) and 2 (dual porosity, base curves) use ONETYPE; 3 FRCTYPE.
constexpr TypeCurveFile typeCurveFileForFamily(int tcFamily) {
    return tcFamily == 3 ? TypeCurveFile::FrcType : TypeCurveFile::OneType;
}

// ONETYPE: curve j and N + j belong to CDe2s value j - 1.
inline constexpr std::array<double, 16> kOneTypeCDe2s = {
    0.3, 1, 3, 10, 1e2, 1e3, 1e4, 1e6, 1e8, 1e10, 1e15, 1e20, 1e30, 1e40, 1e50, 1e60};

// FRCTYPE: xe/xf (half-side of the square over fracture half-length); the last curve has no
// outer boundary.
inline constexpr std::array<double, 9> kFrcTypeXeXf = {
    1, 1.5, 2, 3, 5, 7, 10, 15, std::numeric_limits<double>::infinity()};

// TWOTYPE, one value per curve: 1..12 lambda e^-2s (pressure transitions),
// 13..18 lambda CD / (omega (1 - omega)), 19..25 lambda CD / (1 - omega).
inline constexpr std::array<double, 25> kTwoTypeParameter = {
    5e-2, 1e-2, 1e-3, 1e-4, 1e-6, 1e-10, 1e-15, 1e-20, 1e-30, 1e-40, 1e-50, 1e-60, 3e-4,
    1e-3, 3e-3, 1e-2, 3e-2, 1e-1, 1e-4,  3e-4,  1e-3,  3e-3,  1e-2,  3e-2,  1e-1};
inline constexpr int kTwoTypeLastPressure = 12;
inline constexpr int kTwoTypeLastFissureSide = 18;
