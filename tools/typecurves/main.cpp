// Writes the type-curve files ONETYPE, TWOTYPE and FRCTYPE from the dimensionless solutions.
//
// Groups: pD = k h dp / (141.2 q B mu), tD = 0.000264 k t / (phi mu ct rw^2),
// CD = 0.8936 C / (phi ct h rw^2), tDxf as tD with xf for rw. Every derivative curve is
// pD' = d pD / d ln(time group), taken from the solution itself, never by differencing points.
// Points are stored as log10 of the groups.
//
// ONETYPE, infinite homogeneous reservoir with wellbore storage and skin, written with the
// effective radius rw e^-s so that, in z = tD/CD, the solution depends on CDe2s alone. With v
// conjugate to z and q = sqrt(v / CDe2s):
//     L{d pD / dz} = 1 / (q K1(q)/K0(q) + v),   L{pD} = that / v,   pD' = z d pD / dz.
// Inverted on the fixed Talbot contour (28 nodes) with K0, K1 of complex argument (ascending
// series below |q| = 2, Temme's continued fraction above; only the ratio q K1/K0 is needed, so
// nothing underflows). Real-axis Stehfest is not used: in double precision it misses the
// derivative of the large-CDe2s curves after the hump by up to 0.06 log cycles.
// Checks: pD = pD' = z at early time; pD' = 0.5 and pD = 0.5 (ln z + 0.80907 + ln CDe2s) in
// radial flow; a derivative hump above 0.5 for CDe2s >= 1e4.
//
// TWOTYPE, double porosity with pseudo-steady-state interporosity flow, closed forms:
//     curves 1-12, L = lambda e^-2s: pD = R (1 - exp(-z/R)), R = K0(sqrt L) / (sqrt L K1(sqrt L))
//     curves 13-18, a = lambda CD / (omega (1 - omega)): pD' = 0.5 exp(-a z)
//     curves 19-25, b = lambda CD / (1 - omega):         pD' = 0.5 (1 - exp(-b z))
// (from the long-time Warren-Root solution, lambda tD = lambda CD z). The derivative curves are
// stored only where they depart from 0.5 by more than 2 % and log10 pD' >= -1, plus one point
// beyond each end.
//
// FRCTYPE, vertical fracture of infinite conductivity (uniform flux seen at xD = 0.732) in the
// centre of a closed square of half-side X = xe/xf, t = tDxf, by source functions:
//     d pD / dt = 2 pi Xf(0.732, t) Y(t),   pD' = t d pD / dt,   pD = integral of d pD / dt,
// Xf and Y as image series for t <= X^2/2 and Fourier series after, integrated in w = sqrt(t)
// (the integrand is bounded there) with 10-point Gauss-Legendre on geometric pieces. Checks:
// pD = sqrt(pi t) early, pD' = 0.5 late without boundary, pD' = 2 pi t / (4 X^2) in pseudo-steady
// state; the closed form without boundary.
//
// Sampling: a dense evaluation every 0.01 of log10 time over the drawing area (x from -2 to 4.5,
// or -3 to 3.5 for the fracture family; y from -1.5 to 2.5), the part inside kept with one
// point beyond each edge, then thinned to at most 60 points with gaps of at most 0.3 cycles and
// chords within 0.0005 cycles of the dense curve where 60 points allow it.
//
// Usage: typecurves [output folder]   (default data/typecurves)
//        typecurves --verify           compares other inversions at every stored point

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "curve_sampling.h"
#include "typecurve/typecurve_physics.h"
#include "typecurve/typecurve_tables.h"

namespace {

constexpr double kMaxGap = 0.3;
constexpr double kChordTolerance = 0.0005;

struct Family {
    TypeCurveFile file;
    int groupSize = 0;
    std::vector<Sampled> curves;  // in file order
};

// Dense x values k / 100 (exactly what the file will hold) from xMin - 0.01 to xMax + 0.01.
std::vector<double> denseX(double xMin, double xMax) {
    std::vector<double> xs;
    for (int k = int(std::lround(xMin * 100)) - 1; k <= int(std::lround(xMax * 100)) + 1; ++k) {
        xs.push_back(k / 100.0);
    }
    return xs;
}

double log10Checked(double v) {
    return v > 0 && std::isfinite(v) ? std::log10(v) : -99.0;
}

Family oneType() {
    const Area area{-2, 4.5, -1.5, 2.5};
    const std::vector<double> xs = denseX(area.xMin, area.xMax);
    Family f{TypeCurveFile::OneType, int(kOneTypeCDe2s.size()), {}};
    std::vector<Sampled> derivatives;
    for (double c : kOneTypeCDe2s) {
        std::vector<DensePoint> p, d;
        for (double x : xs) {
            const CurveValue v = storageSkin(c, std::pow(10.0, x));
            p.push_back({x, log10Checked(v.pD), true});
            d.push_back({x, log10Checked(v.pDPrime), true});
        }
        f.curves.push_back(sampleCurve(p, area, kMaxGap, kChordTolerance));
        derivatives.push_back(sampleCurve(d, area, kMaxGap, kChordTolerance));
    }
    f.curves.insert(f.curves.end(), derivatives.begin(), derivatives.end());
    return f;
}

Family twoType() {
    const Area area{-2, 4.5, -1.5, 2.5};
    const std::vector<double> xs = denseX(area.xMin, area.xMax);
    Family f{TypeCurveFile::TwoType, int(kTwoTypeParameter.size()), {}};
    for (int j = 1; j <= int(kTwoTypeParameter.size()); ++j) {
        const double par = kTwoTypeParameter[j - 1];
        std::vector<DensePoint> pts;
        for (double x : xs) {
            const double z = std::pow(10.0, x);
            if (j <= kTwoTypeLastPressure) {
                pts.push_back({x, log10Checked(dualPorosityPressure(par, z)), true});
                continue;
            }
            const double v = j <= kTwoTypeLastFissureSide ? dualPorosityFissureDerivative(par, z)
                                                          : dualPorosityTotalDerivative(par, z);
            const double y = log10Checked(v);
            pts.push_back({x, y, std::abs(v / 0.5 - 1.0) > 0.02 && y >= -1.0});
        }
        f.curves.push_back(sampleCurve(pts, area, kMaxGap, kChordTolerance));
    }
    return f;
}

Family frcType() {
    const Area area{-3, 3.5, -1.5, 2.5};
    const std::vector<double> xs = denseX(area.xMin, area.xMax);
    std::vector<double> ts;
    for (double x : xs) {
        ts.push_back(std::pow(10.0, x));
    }
    Family f{TypeCurveFile::FrcType, int(kFrcTypeXeXf.size()), {}};
    std::vector<Sampled> derivatives;
    for (double xeXf : kFrcTypeXeXf) {
        const std::vector<CurveValue> vals = fractureCurve(xeXf, ts);
        std::vector<DensePoint> p, d;
        for (size_t i = 0; i < xs.size(); ++i) {
            p.push_back({xs[i], log10Checked(vals[i].pD), true});
            d.push_back({xs[i], log10Checked(vals[i].pDPrime), true});
        }
        f.curves.push_back(sampleCurve(p, area, kMaxGap, kChordTolerance));
        derivatives.push_back(sampleCurve(d, area, kMaxGap, kChordTolerance));
    }
    f.curves.insert(f.curves.end(), derivatives.begin(), derivatives.end());
    return f;
}

std::string fixed(double v, int places) {
    std::array<char, 64> buf{};
    const auto r =
        std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed, places);
    return std::string(buf.data(), r.ptr);
}

bool write(const Family& f, const std::string& folder) {
    const std::string path = folder + "/" + std::string(typeCurveFileName(f.file));
    std::ofstream out(path, std::ios::binary);
    out << f.groupSize << "\n";
    for (const Sampled& c : f.curves) {
        out << c.points.size() << "\n";
        for (const DensePoint& p : c.points) {
            out << fixed(p.x, 2) << "," << fixed(p.y, 7) << "\n";
        }
    }
    out.close();
    if (!out) {
        std::cerr << "cannot write " << path << "\n";
        return false;
    }
    double worstChord = 0;
    size_t most = 0;
    for (const Sampled& c : f.curves) {
        worstChord = std::max(worstChord, c.maxChordError);
        most = std::max(most, c.points.size());
    }
    std::cout << path << ": " << f.curves.size() << " curves, at most " << most
              << " points, chords within " << worstChord << " cycles\n";
    return true;
}

// Largest |log10 a - log10 b| over the stored points of ONETYPE, for another inversion.
void verifyOneType(const Family& f) {
    struct Alt {
        const char* name;
        Inversion method;
        int nodes;
    };
    const std::array<Alt, 4> alts = {{{"Talbot 40 nodes", Inversion::Talbot, 40},
                                      {"Talbot 20 nodes", Inversion::Talbot, 20},
                                      {"Euler 15 terms", Inversion::Euler, 15},
                                      {"Stehfest 12", Inversion::Stehfest, 12}}};
    for (const Alt& alt : alts) {
        double worstP = 0, worstD = 0;
        double worstDAt = 0, worstDCurve = 0;
        for (int j = 0; j < 2 * f.groupSize; ++j) {
            const double c = kOneTypeCDe2s[j % f.groupSize];
            for (const DensePoint& p : f.curves[j].points) {
                const CurveValue v = storageSkin(c, std::pow(10.0, p.x), alt.method, alt.nodes);
                if (j < f.groupSize) {
                    worstP = std::max(worstP, std::abs(std::log10(v.pD) - p.y));
                } else {
                    const double e = std::abs(std::log10(v.pDPrime) - p.y);
                    if (e > worstD) {
                        worstD = e;
                        worstDAt = p.x;
                        worstDCurve = c;
                    }
                }
            }
        }
        std::cout << "ONETYPE vs " << alt.name << ": pD within " << worstP << ", pD' within "
                  << worstD << " (worst at log z " << worstDAt << ", CDe2s " << worstDCurve
                  << ")\n";
    }
}

void verifyFrcType(const Family& f) {
    const int inf = f.groupSize - 1;
    double worstP = 0, worstD = 0;
    for (const DensePoint& p : f.curves[inf].points) {
        worstP = std::max(
            worstP, std::abs(std::log10(fractureInfiniteClosedForm(std::pow(10.0, p.x)).pD) - p.y));
    }
    for (const DensePoint& p : f.curves[inf + f.groupSize].points) {
        worstD = std::max(
            worstD,
            std::abs(std::log10(fractureInfiniteClosedForm(std::pow(10.0, p.x)).pDPrime) - p.y));
    }
    std::cout << "FRCTYPE infinite vs closed form: pD within " << worstP << ", pD' within "
              << worstD << "\n";
    double worstSwitch = 0;
    for (int j = 0; j < inf; ++j) {
        const double x = kFrcTypeXeXf[j];
        const double t = x * x / 2;
        worstSwitch = std::max(
            worstSwitch,
            std::abs(fractureRate(x, t * (1 - 1e-12)) / fractureRate(x, t * (1 + 1e-12)) - 1));
    }
    std::cout << "FRCTYPE image and Fourier series agree at the switch within " << worstSwitch
              << " (relative)\n";
}

}  // namespace

int main(int argc, char** argv) {
    const bool verify = argc > 1 && std::string(argv[1]) == "--verify";
    const std::string folder = (argc > 1 && !verify) ? argv[1] : "data/typecurves";
    const auto start = std::chrono::steady_clock::now();
    const std::array<Family, 3> families = {oneType(), twoType(), frcType()};
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "computed in " << seconds << " s\n";
    if (verify) {
        verifyOneType(families[0]);
        verifyFrcType(families[2]);
        return 0;
    }
    bool ok = true;
    for (const Family& f : families) {
        ok = write(f, folder) && ok;
    }
    return ok ? 0 : 1;
}
