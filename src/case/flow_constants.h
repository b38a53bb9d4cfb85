#pragma once

// The constants of radial flow in oilfield units (k md, h ft, p psi, q bbl/day or MCF/day, mu cp,
// t hours, ct 1/psi, lengths ft, C bbl/psi), each with where it comes from. They start from
// Darcy's law, q = 0.001127 k A dp / (mu L) bbl/day, and the line source,
// pD = (ln tD + 0.80907) / 2. The worksheets round some of them in more than one way; each
// rounding keeps its own name so that every result stays as the worksheet gives it.
namespace flow {

// Radial Darcy flow: pD = k h dp / (141.2 q B mu); 141.2 = 1 / (2 pi 0.001127).
inline constexpr double kLiquidDarcy = 141.2;
// The same for gas in m(p) (Al-Hussainy, Ramey and Crawford 1966): pD = k h dm / (1422 q T), q
// MCF/day, T deg R, m psi^2/cp; 1422 = 2 x 141.2 x 1000 x 14.7 psia / (5.615 x 520 deg R).
inline constexpr double kGasDarcy = 1422;
// The semilog slope per log cycle, m = 162.6 q B mu / (k h); 162.6 = 141.2 ln(10) / 2.
inline constexpr double kSemilogFactor = 162.6;
// Its m(p) form, 1637 q T / (k h); 1637 = 1422 ln(10) / 2.
inline constexpr double kGasSemilogFactor = 1637;

// Dimensionless time (Earlougher 1977), tD = 0.0002637 k t / (phi mu ct rw^2); 0.0002637 = 0.001127
// x 5.615 / 24.
inline constexpr double kTimeFactor = 0.0002637;
// The same rounded to three digits, as the worksheets of the drainage-area time tDA and the
// fracture time tDxf have it.
inline constexpr double kRoundedTimeFactor = 0.000264;
// The hours to a dimensionless drainage-area time of 1, phi ct A / (k / mu), by 3792 = 1 /
// 0.0002637.
inline constexpr double kPssTimeFactor = 3792;

// Dimensionless storage, CD = 0.8936 C / (phi ct h rw^2); 0.8936 = 5.615 / (2 pi), cut after
// four digits.
inline constexpr double kStorageFactor = 0.8936;
// The same rounded, as the automatic type-curve match has it.
inline constexpr double kRoundedStorageFactor = 0.894;
// Its inverse, 1 / 0.8936, rounded to 1.119.
inline constexpr double kInverseStorageFactor = 1.119;
// tD / CD = 0.000295 k h t / (mu C): 0.000295 = 0.0002637 / 0.8936, rounded.
inline constexpr double kStorageFromTimeMatch = 0.000295;

// Radius of investigation, ri = sqrt(k t / (948 phi mu ct)) (Lee 1982); 948 = 1 / (4 x 0.0002637).
inline constexpr double kInvestigationFactor = 948;
// Its root form, ri = 0.032 sqrt(k t / (phi mu ct)); 0.032 = 1 / sqrt(948), rounded.
inline constexpr double kInvestigationRootFactor = 0.032;

// Skin from the semilog line: s = 1.151 (dp1h / m - log(k / (phi mu ct rw^2)) + 3.23);
// 1.151 = ln(10) / 2, 3.23 = -log(0.0002637) - 0.80907 / ln(10), rounded.
inline constexpr double kSkinFactor = 1.151;
inline constexpr double kSkinConstant = 3.23;
// The pressure drop of the skin, 0.87 m s; 0.87 = 2 / ln(10) = 2 x 0.434, rounded.
inline constexpr double kSkinDrop = 0.87;
// log10(e), rounded: the semilog slope per natural-log unit, as the average-pressure worksheet has
// it.
inline constexpr double kLog10e = 0.434;
// Dietz's pseudo-steady-state drawdown: 0.868 = 2 / ln(10), cut after three digits, on the skin,
// and 0.351 = log10(4 / 1.781) with 1.781 = e^gamma.
inline constexpr double kDietzSkin = 0.868;
inline constexpr double kDietzConstant = 0.351;

// Linear flow of an infinite-conductivity fracture, dp = 4.064 q B / (h xf) sqrt(mu t / (k phi
// ct)), 4.064 = 141.2 sqrt(pi 0.0002637); with k from the semilog slope, 0.3187 = 4.064 /
// sqrt(162.6).
inline constexpr double kLinearFlowFactor = 0.3187;
// Bilinear flow (Cinco-Ley and Samaniego 1981), dp = 44.1 q B mu t^(1/4) /
// (h sqrt(kf w) (phi mu ct k)^(1/4)); 44.1 = 141.2 pi 0.0002637^(1/4) / (sqrt(2) Gamma(5/4)).
inline constexpr double kBilinearFlowFactor = 44.1;
// The fracture skin of the Darcy pressure unit: 0.00708 = 1 / 141.2, rounded.
inline constexpr double kFractureSkinFactor = 0.00708;

}  // namespace flow
