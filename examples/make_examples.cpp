// Writes the example cases of this folder with the program's own case-file writer.
//
// The pressures are those of a vertical well in an infinite homogeneous reservoir with skin and
// wellbore storage: the classic Laplace-space solution of radial flow with a skin and a storage
// coefficient, inverted numerically (Stehfest, 12 terms), in oilfield units. Rate changes are
// superposed. The fractured drawdown is the closed-form solution of a uniform-flux fracture. The
// gas case uses real-gas pseudopressure with the program's own z-factor and viscosity, so its
// pressures read back consistently in a pseudopressure analysis.
//
// Build and run from the repository root:
//   g++ -std=c++20 -O2 -Isrc examples/make_examples.cpp src/case/case_file.cpp
//       src/case/fluid_rules.cpp src/case/numbers.cpp src/kernels/gas.cpp -o /tmp/make_examples
//   /tmp/make_examples examples

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "case/case_file.h"
#include "case/flow_constants.h"
#include "case/units.h"
#include "kernels/gas.h"

namespace {

// Modified Bessel functions K0 and K1 (Abramowitz and Stegun 9.8.1 to 9.8.8).
double besselI0(double x) {
    double t = (x / 3.75) * (x / 3.75);
    return 1 + t * (3.5156229 +
                    t * (3.0899424 +
                         t * (1.2067492 + t * (0.2659732 + t * (0.0360768 + t * 0.0045813)))));
}
double besselI1(double x) {
    double t = (x / 3.75) * (x / 3.75);
    return x *
           (0.5 +
            t * (0.87890594 +
                 t * (0.51498869 +
                      t * (0.15084934 + t * (0.02658733 + t * (0.00301532 + t * 0.00032411))))));
}
double besselK0(double x) {
    if (x <= 2) {
        double t = x * x / 4;
        return -std::log(x / 2) * besselI0(x) - 0.57721566 +
               t * (0.42278420 +
                    t * (0.23069756 +
                         t * (0.03488590 + t * (0.00262698 + t * (0.00010750 + t * 0.0000074)))));
    }
    double t = 2 / x;
    return std::exp(-x) / std::sqrt(x) *
           (1.25331414 +
            t * (-0.07832358 +
                 t * (0.02189568 +
                      t * (-0.01062446 + t * (0.00587872 + t * (-0.00251540 + t * 0.00053208))))));
}
double besselK1(double x) {
    if (x <= 2) {
        double t = x * x / 4;
        return std::log(x / 2) * besselI1(x) +
               (1 / x) *
                   (1 + t * (0.15443144 +
                             t * (-0.67278579 +
                                  t * (-0.18156897 +
                                       t * (-0.01919402 + t * (-0.00110404 + t * -0.00004686))))));
    }
    double t = 2 / x;
    return std::exp(-x) / std::sqrt(x) *
           (1.25331414 +
            t * (0.23498619 +
                 t * (-0.03655620 +
                      t * (0.01504268 + t * (-0.00780353 + t * (0.00325614 + t * -0.00068245))))));
}

// Dimensionless wellbore pressure with storage CD and skin S at dimensionless time tD.
double wellPressureD(double tD, double CD, double S) {
    constexpr int N = 12;
    static std::vector<double> v = [] {
        std::vector<double> w(N + 1);
        auto fact = [](int n) {
            double f = 1;
            for (int i = 2; i <= n; ++i) {
                f *= i;
            }
            return f;
        };
        for (int i = 1; i <= N; ++i) {
            double sum = 0;
            for (int k = (i + 1) / 2; k <= std::min(i, N / 2); ++k) {
                sum += std::pow(k, N / 2) * fact(2 * k) /
                       (fact(N / 2 - k) * fact(k) * fact(k - 1) * fact(i - k) * fact(2 * k - i));
            }
            w[i] = ((i + N / 2) % 2 == 0 ? 1 : -1) * sum;
        }
        return w;
    }();
    const double ln2 = std::log(2.0);
    double sum = 0;
    for (int i = 1; i <= N; ++i) {
        double s = i * ln2 / tD;
        double r = std::sqrt(s);
        double k0 = besselK0(r);
        double k1 = besselK1(r);
        double num = k0 + S * r * k1;
        double den = s * (r * k1 + CD * s * num);
        sum += v[i] * num / den;
    }
    return sum * ln2 / tD;
}

struct Reservoir {
    double k;    // md
    double h;    // ft
    double phi;  // fraction
    double mu;   // cp
    double ct;   // 1/psi
    double rw;   // ft
    double S;
    double C;  // bbl/psi

    double tD(double hours) const {
        return flow::kTimeFactor * k * hours / (phi * mu * ct * rw * rw);
    }
    double CD() const { return 0.8936 * C / (phi * ct * h * rw * rw); }
    double pD(double hours) const { return hours > 0 ? wellPressureD(tD(hours), CD(), S) : 0; }
};

double roundTo(double v, double step) {
    return std::round(v / step) * step;
}

std::vector<double> logTimes(double first, double last, int perDecade) {
    std::vector<double> t;
    const int n = static_cast<int>(std::ceil(std::log10(last / first) * perDecade));
    for (int i = 0; i <= n; ++i) {
        t.push_back(roundTo(first * std::pow(10.0, i / static_cast<double>(perDecade)), 1e-4));
    }
    t.back() = last;
    return t;
}

void setProperties(CaseRecord& r, double radiusInches, double porosityPercent, double microsips,
                   double acres) {
    r.rw = radiusInches / units::kInchesPerFoot;
    r.phi = porosityPercent / units::kPercent;
    r.ct = microsips * units::kPerPsiPerMicrosip;
    r.area = acres * units::kSquareFeetPerAcre;
    r.re = std::sqrt(r.area / units::kAreaPi);
}

bool save(const std::string& folder, const char* name, const CaseRecord& r) {
    const std::string path = folder + "/" + name;
    Status st = writeCaseFile(path, r);
    if (!st) {
        std::fprintf(stderr, "%s\n", st.error().c_str());
        return false;
    }
    std::printf("wrote %s\n", path.c_str());
    return true;
}

// 500 STB/day for 72 h, then shut in; times in hours. The pressures are those of an infinite
// reservoir, so the drainage area is large enough (640 acres: tDA 0.02 at 144 h) that the well
// feels no boundary during the test and the average pressure lies above the last shut-in
// pressure.
CaseRecord oilBuildup(const Reservoir& res, double pi) {
    CaseRecord r;
    r.title = "Oil buildup, well A-7";
    r.shutIn = 1;
    r.fluidCode = FluidCode::Oil;
    r.muo = 1.2;
    r.Bo = 1.25;
    r.h = res.h;
    setProperties(r, 3, 18, 15, 640);
    r.nRate = 1;
    r.qOil[1] = 500;
    r.tRate[1] = 72;
    const double unit = flow::kLiquidDarcy * 500 * r.Bo * r.muo / (res.k * res.h);
    const double tp = 72;
    r.pInit = roundTo(pi - unit * res.pD(tp), 0.1);
    const double pwf = pi - unit * res.pD(tp);
    int n = 0;
    for (double dt : logTimes(0.005, 72, 8)) {
        ++n;
        r.tTest[n] = dt;
        // Superposition of the shut-in: the deficit below pi shrinks.
        r.pTest[n] = roundTo(pwf + unit * (res.pD(dt) - res.pD(tp + dt) + res.pD(tp)), 0.01);
    }
    r.nTest = static_cast<std::int16_t>(n);
    return r;
}

// Three rates of an oil well, times from the start of the first period, in minutes. The
// storage is that of a liquid-filled wellbore, small enough that each period is on the
// semilog line within half an hour of its rate change.
CaseRecord threeRateDrawdown(const Reservoir& res, double pi) {
    CaseRecord r;
    r.title = "Three-rate drawdown, well B-2";
    r.fluidCode = FluidCode::Oil;
    r.testMinutes = 1;
    r.muo = res.mu;
    r.Bo = 1.18;
    r.h = res.h;
    setProperties(r, 3.5, 21, 12, 80);
    r.pInit = pi;
    const double rates[] = {300, 450, 600};
    const double durations[] = {12, 12, 24};
    r.nRate = 3;
    double start[4] = {0, 12, 24, 48};
    for (int j = 1; j <= 3; ++j) {
        r.qOil[j] = rates[j - 1];
        r.tRate[j] = durations[j - 1];
    }
    int n = 0;
    for (double t : logTimes(0.01, 48, 10)) {
        double dp = 0;
        double previous = 0;
        for (int j = 0; j < 3 && start[j] < t; ++j) {
            dp += (rates[j] - previous) * flow::kLiquidDarcy * r.Bo * r.muo / (res.k * res.h) *
                  res.pD(t - start[j]);
            previous = rates[j];
        }
        ++n;
        r.tTest[n] = t;
        r.pTest[n] = roundTo(pi - dp, 0.01);
    }
    r.nTest = static_cast<std::int16_t>(n);
    return r;
}

// m(p) in psi^2/cp from 14.7 psia, by trapezoids on a fine grid; and its inverse.
struct Pseudopressure {
    std::vector<double> p, m;
    explicit Pseudopressure(const CaseRecord& r) {
        double mp = 0;
        double last = 0;
        for (double x = 14.7; x <= 6000; x += 1) {
            double z = gasZFactor(r, x);
            double f = 2 * x / (gasBgViscosity(r, x, z).mu * z);
            if (!p.empty()) {
                mp += 0.5 * (f + last);
            }
            p.push_back(x);
            m.push_back(mp);
            last = f;
        }
    }
    double of(double x) const {
        std::size_t i = static_cast<std::size_t>(x - 14.7);
        double w = x - p[i];
        return m[i] + w * (m[i + 1] - m[i]);
    }
    double pressure(double mp) const {
        std::size_t lo = 0;
        std::size_t hi = m.size() - 1;
        while (hi - lo > 1) {
            std::size_t mid = (lo + hi) / 2;
            (m[mid] < mp ? lo : hi) = mid;
        }
        return p[lo] + (mp - m[lo]) / (m[hi] - m[lo]) * (p[hi] - p[lo]);
    }
};

// A dry-gas drawdown at 3500 MCF/day for 48 h, analysed in pseudopressure.
CaseRecord gasDrawdown() {
    CaseRecord r;
    r.title = "Gas drawdown, well G-3";
    r.fluidCode = FluidCode::GasPseudopressure;
    r.gasGravity = 0.65;
    r.Tres = 210;
    r.h = 45;
    setProperties(r, 3.5, 12, 180, 160);
    const double pi = 4800;
    r.pInit = pi;
    r.nRate = 1;
    r.qOil[1] = 3500;
    r.tRate[1] = 48;
    const double z = gasZFactor(r, pi);
    const double mu = gasBgViscosity(r, pi, z).mu;
    r.muo = roundTo(mu, 0.001);
    Reservoir res{5, r.h, r.phi, mu, r.ct, r.rw, 2.0, 0.005};
    Pseudopressure mp(r);
    const double mi = mp.of(pi);
    const double T = r.Tres + 459.67;
    const double unit = 1422 * T * 3500 / (res.k * res.h);  // psi^2/cp per dimensionless unit
    int n = 0;
    for (double t : logTimes(0.005, 48, 8)) {
        ++n;
        r.tTest[n] = t;
        r.pTest[n] = roundTo(mp.pressure(mi - unit * res.pD(t)), 0.01);
    }
    r.nTest = static_cast<std::int16_t>(n);
    return r;
}

// A drawdown of a well with a uniform-flux vertical fracture of half-length xf (ft), no storage:
// pD = sqrt(pi tD) erf(1 / (2 sqrt tD)) + E1(1 / (4 tD)) / 2 with tD on xf, linear flow early
// (pressure straight against the square root of time) and radial flow late.
CaseRecord fracturedDrawdown() {
    CaseRecord r;
    r.title = "Fractured drawdown, well F-1";
    r.fluidCode = FluidCode::Oil;
    r.muo = 0.8;
    r.Bo = 1.3;
    r.h = 40;
    setProperties(r, 3.6, 10, 15, 640);
    const double pi = 5000;
    r.pInit = pi;
    r.nRate = 1;
    r.qOil[1] = 400;
    r.tRate[1] = 240;
    const double k = 10;
    const double xf = 200;
    const double unit = flow::kLiquidDarcy * 400 * r.Bo * r.muo / (k * r.h);
    int n = 0;
    for (double t : logTimes(0.002, 240, 8)) {
        const double tD = flow::kTimeFactor * k * t / (r.phi * r.muo * r.ct * xf * xf);
        const double pD = std::sqrt(M_PI * tD) * std::erf(1 / (2 * std::sqrt(tD))) -
                          0.5 * std::expint(-1 / (4 * tD));
        ++n;
        r.tTest[n] = t;
        r.pTest[n] = roundTo(pi - unit * pD, 0.01);
    }
    r.nTest = static_cast<std::int16_t>(n);
    return r;
}

// The first 10 hours of the oil buildup as a gauge records them: every 10 s, 0.01 psi
// resolution, a header line.
bool gaugeFile(const std::string& folder, const Reservoir& res, double pi) {
    const std::string path = folder + "/oil_buildup_gauge.txt";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        return false;
    }
    std::fprintf(f, "Elapsed time (hr),Pressure (psia)\r\n");
    const double unit = flow::kLiquidDarcy * 500 * 1.25 * 1.2 / (res.k * res.h);
    const double tp = 72;
    const double pwf = pi - unit * res.pD(tp);
    unsigned noise = 12345;
    for (int i = 1; i <= 3600; ++i) {
        double dt = i * 10 / 3600.0;
        noise = noise * 1103515245u + 12345u;
        double jitter = (static_cast<int>((noise >> 16) % 5) - 2) * 0.01;
        double p = pwf + unit * (res.pD(dt) - res.pD(tp + dt) + res.pD(tp)) + jitter;
        std::fprintf(f, "%.6f,%.2f\r\n", dt, p);
    }
    std::printf("wrote %s\n", path.c_str());
    return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : ".";
    // A storage of 0.01 bbl/psi with skin 3 kept the buildup's slope 3 % steep for a day.
    const Reservoir oil{50, 30, 0.18, 1.2, 15e-6, 0.25, 3.0, 0.002};
    const Reservoir threeRate{12, 55, 0.21, 0.9, 12e-6, 3.5 / 12, -1.0, 0.001};
    bool ok = save(folder, "oil_buildup.case", oilBuildup(oil, 3600)) &&
              save(folder, "three_rate_drawdown.case", threeRateDrawdown(threeRate, 4100)) &&
              save(folder, "gas_drawdown_pseudopressure.case", gasDrawdown()) &&
              save(folder, "fractured_drawdown.case", fracturedDrawdown()) &&
              gaugeFile(folder, oil, 3600);
    return ok ? 0 : 1;
}
