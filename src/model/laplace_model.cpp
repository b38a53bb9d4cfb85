#include "model/laplace_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>
#include <type_traits>
#include <vector>

#include "numerics/complex_bessel.h"
#include "numerics/quadrature.h"

// A fracture's s pD without skin and storage at real s (Stehfest's), a smooth function of ln s
// (analytic off the negative real axis of s), by Chebyshev interpolation on pieces two units long
// in ln s, 24 nodes each, made when first reached: a few hundred transforms serve the thousands
// an inversion on a grid asks for.
class FractureTable {
  public:
    static constexpr int kNodes = 24;
    static constexpr double kPiece = 2;
    explicit FractureTable(const DimensionlessModel& m) : model_(m) {}
    double at(double s);

  private:
    DimensionlessModel model_;
    std::mutex mutex_;
    std::map<long long, std::array<double, kNodes>> pieces_;
};

namespace {

using cd = std::complex<double>;

// A count from a double, 1..high; 1 for NaN, so that no cast sees a value outside int.
int countOf(double want, int high) {
    return want >= 1 ? (want < high ? static_cast<int>(want) : high) : 1;
}

constexpr double kPi = std::numbers::pi;
constexpr double kInfiniteConductivityPoint = 0.732;
// Beyond this many modes a strip's sum would cost more than the model is worth: makeModel's
// ranges keep the fracture long enough against the strip's width that it never gets there.
constexpr int kMaxStripModes = 200000;

// exp(z) - 1 without the cancellation near 0.
cd expm1Of(cd z) {
    if (std::abs(z) < 1e-3) {
        return z * (1.0 + z * (0.5 + z * (1.0 / 6 + z / 24.0)));
    }
    return std::exp(z) - 1.0;
}

cd k0Of(cd z) {
    return besselK01(z).k0;
}

constexpr double kZeta3 = 1.2020569031595942854;

// Cl3(theta) = sum over k >= 1 of cos(k theta) / k^3, 0 < theta < 2 pi, from its expansion
// about 0 (the integral of Cl2's): zeta(3) + (theta^2 / 2) (ln theta - 3/2) - sum over k >= 1
// of zeta(2k) theta^(2k+2) / (k (2k+1) (2k+2) (2 pi)^(2k)), taken at the nearer of theta and
// 2 pi - theta, where the terms fall by 1/4 or more.
double clausenCos3(double theta) {
    constexpr int kTerms = 30;
    static const std::array<double, kTerms + 1> zeta = [] {
        // zeta(2n) = sum over k < n of zeta(2k) zeta(2n - 2k) / (n + 1/2): positive terms.
        std::array<double, kTerms + 1> z{};
        z[1] = kPi * kPi / 6;
        for (int n = 2; n <= kTerms; ++n) {
            double sum = 0;
            for (int k = 1; k < n; ++k) {
                sum += z[k] * z[n - k];
            }
            z[n] = sum / (n + 0.5);
        }
        return z;
    }();
    double t = std::fmod(theta, 2 * kPi);
    if (t < 0) {
        t += 2 * kPi;
    }
    t = std::min(t, 2 * kPi - t);
    if (!(t > 0)) {
        return kZeta3;
    }
    const double t2 = t * t;
    const double u = t2 / (4 * kPi * kPi);
    double power = t2;
    double series = 0;
    for (int k = 1; k <= kTerms; ++k) {
        power *= u;
        series += zeta[k] * power / (double(k) * (2 * k + 1) * (2 * k + 2));
    }
    return kZeta3 + 0.5 * t2 * (std::log(t) - 1.5) - series;
}

// The near images of imageRows: K0 falls as exp(-Re x d). Outwards from the point until a step
// adds less than 1e-16 of the sum.
double k0Of(double z) {
    // The library's K0 runs a continued fraction as long as z; from 20 on the asymptotic series
    // sqrt(pi / 2z) e^-z sum of (-1)^k ((2k - 1)!!)^2 / (k! (8z)^k) (Abramowitz and Stegun
    // 9.7.2) reaches 1e-17 before its terms turn.
    constexpr double kAsymptoticFrom = 20;
    if (!(z >= kAsymptoticFrom)) {
        return std::cyl_bessel_k(0.0, z);
    }
    double term = 1;
    double sum = 1;
    for (int k = 1; k < 40; ++k) {
        term *= -(2.0 * k - 1) * (2.0 * k - 1) / (8.0 * k * z);
        sum += term;
        if (std::abs(term) < 1e-17) {
            break;
        }
    }
    return std::sqrt(kPi / (2 * z)) * std::exp(-z) * sum;
}
template <class T>
T nearImageRows(T x, double c) {
    T sum = 0;
    for (int n = 0; n < 1000; ++n) {
        T term = k0Of(x * (n + c)) + k0Of(x * (n + 1.0 - c));
        if (n > 0) {
            term += 2.0 * k0Of(x * double(n));
        }
        sum += term;
        if (n > 0 && std::abs(term) <= 1e-16 * std::abs(sum)) {
            break;
        }
    }
    return sum;
}

// The far rows of imageRows by Poisson summation (see there), for real or complex x.
template <class T>
T farImageRows(T x, double c) {
    constexpr int kLast = 256;
    const T x2 = x * x;
    const T sum = 2.0 * kPi / x + std::numbers::egamma + std::log(x / (4 * kPi)) -
                  std::log(2 * std::sin(kPi * c)) -
                  x2 / (8 * kPi * kPi) * (kZeta3 + clausenCos3(2 * kPi * c));
    // cos(2 pi m c) by the recurrence of the Chebyshev polynomials (its error grows as m eps).
    const double step = std::cos(2 * kPi * c);
    double cosBefore = 1;
    double cosNow = step;
    T rest = 0;
    for (int mm = 1; mm <= kLast; ++mm) {
        const double k = 2 * kPi * mm;
        // 2 pi / sqrt(x^2 + k^2) - 1/m + x^2 / (8 pi^2 m^3) without the cancellation:
        // y^2 (t + 2) / (2 m t (1 + t)^2), y = x^2 / k^2, t = sqrt(1 + y).
        const T y = x2 / (k * k);
        const T t = std::sqrt(1.0 + y);
        const T f = y * y * (t + 2.0) / (2.0 * mm * t * (1.0 + t) * (1.0 + t));
        rest += f * (1.0 + cosNow);
        const double cosNext = 2 * step * cosNow - cosBefore;
        cosBefore = cosNow;
        cosNow = cosNext;
    }
    const double M = kLast;
    const double M4 = M * M * M * M;
    const double tail = 1 / (4 * M4) - 1 / (2 * M4 * M) + 5 / (12 * M4 * M * M);
    return sum + rest + 3.0 * x2 * x2 / (128 * kPi * kPi * kPi * kPi) * tail;
}

// Gauss-Laguerre nodes and weights of order n (weight e^-t on t > 0), by Newton on the
// Laguerre polynomial from the usual first guesses (Numerical Recipes 4.6).
struct GaussLaguerreRule {
    std::vector<double> node;
    std::vector<double> weight;
};
GaussLaguerreRule gaussLaguerre(int n) {
    GaussLaguerreRule r;
    double z = 0;
    for (int i = 0; i < n; ++i) {
        if (i == 0) {
            z = 3.0 / (1.0 + 2.4 * n);
        } else if (i == 1) {
            z += 15.0 / (1.0 + 2.5 * n);
        } else {
            const double ai = i - 1;
            z += (1.0 + 2.55 * ai) / (1.9 * ai) * (z - r.node[i - 2]);
        }
        double derivative = 1;
        for (int iteration = 0; iteration < 100; ++iteration) {
            double p1 = 1;
            double p2 = 0;
            for (int j = 1; j <= n; ++j) {
                const double p3 = p2;
                p2 = p1;
                p1 = ((2 * j - 1 - z) * p2 - (j - 1) * p3) / j;
            }
            derivative = n * (p1 - p2) / z;
            const double step = p1 / derivative;
            z -= step;
            if (std::abs(step) <= 1e-15 * z) {
                break;
            }
        }
        r.node.push_back(z);
        r.weight.push_back(1.0 / (z * derivative * derivative));
    }
    return r;
}

// The closed rectangle 0 < x < xe, 0 < y < ye, no flow on every side, well at (xw, yw): its
// images. Along x, the two rows of images (period 2 xe, the well's own and its mirror) are summed
// by imageRows; the walls in y enter through the Fourier modes in x of the strip's
// Green's function, cos(k pi x / xe), each closed in y by its hyperbolic form (Ozkan and Raghavan
// 1991), minus the part that is already the strip's own row.
cd rectangleImages(const DimensionlessModel& given, cd s, double scale) {
    // The modes need about xe / min(yw, ye - yw) terms: the sides are taken the way round that
    // needs fewer (the rectangle is the same either way).
    DimensionlessModel m = given;
    if (m.ye / std::min(m.xw, m.xe - m.xw) < m.xe / std::min(m.yw, m.ye - m.yw)) {
        std::swap(m.xe, m.ye);
        std::swap(m.xw, m.yw);
    }
    const cd q = std::sqrt(s);
    cd sum = imageRows(2.0 * m.xe * q, m.xw / m.xe);
    // Mode k of the y walls: (2 pi e_k / xe) cos^2(k pi xw / xe) (ch(a yw) ch(a (ye - yw)) /
    // (a sh(a ye)) - 1 / (2a)), a = sqrt(s + (k pi / xe)^2), e_0 = 1, e_k = 2. Each mode falls off
    // as exp(-2 a min(yw, ye - yw)); the sum stops when a mode, its cosine taken as 1, adds less
    // than 1e-13 of it and of the well's own term `scale` (and the modes have passed the point
    // where they only fall).
    for (int k = 0; k < 100000; ++k) {
        const double kx = k * kPi / m.xe;
        const cd a = std::sqrt(s + kx * kx);
        const cd e1 = std::exp(-2.0 * a * (m.ye - m.yw));
        const cd e2 = std::exp(-2.0 * a * m.yw);
        const cd e3 = std::exp(-2.0 * a * m.ye);
        const cd walls = (e1 + e2 + 2.0 * e3) / (-2.0 * a * expm1Of(-2.0 * a * m.ye));
        const double c = std::cos(k * kPi * m.xw / m.xe);
        const double weight = (k == 0 ? 1.0 : 2.0) * 2.0 * kPi / m.xe;
        sum += weight * c * c * walls;
        // The bound without the cosine: a mode at a node of it says nothing of the next.
        if (kx * std::min(m.yw, m.ye - m.yw) > 1 &&
            weight * std::abs(walls) < 1e-13 * (std::abs(sum) + scale)) {
            break;
        }
    }
    return sum;
}

// The well in the centre of a circle of radius re, closed or at constant pressure (van
// Everdingen and Hurst 1949): with q = sqrt s, Q = re q,
//   closed:   (K0(q) I1(Q) + I0(q) K1(Q)) / (q (K1(q) I1(Q) - I1(q) K1(Q))),
//   constant: (K0(q) I0(Q) - I0(q) K0(Q)) / (q (K1(q) I0(Q) + I1(q) K0(Q))),
// divided through by I(Q) and written with the scaled functions, so that the outer terms carry
// exp(2q - 2Q) and nothing overflows.
cd circleResponse(const DimensionlessModel& m, cd q, bool closed) {
    const BesselK01 kw = besselK01Scaled(q);
    const BesselI01 iw = besselI01Scaled(q);
    const cd big = m.re * q;
    const BesselK01 ko = besselK01Scaled(big);
    const BesselI01 io = besselI01Scaled(big);
    const cd outer = std::exp(2.0 * q - 2.0 * big) * (closed ? ko.k1 / io.i1 : ko.k0 / io.i0);
    if (closed) {
        return (kw.k0 + iw.i0 * outer) / (q * (kw.k1 - iw.i1 * outer));
    }
    return (kw.k0 - iw.i0 * outer) / (q * (kw.k1 + iw.i1 * outer));
}

// I_k(x) / I_(k-1)(x) for k = 1..n into r[1..n], by the backward recurrence of the continued
// fraction r_k = 1 / (2k / x + r_(k+1)), started far enough above n and |x| that its start is
// forgotten.
void besselIRatios(cd x, int n, cd* r) {
    const int top = n + 24 + countOf(std::abs(x), 4000);
    cd next = 0;
    for (int k = top; k >= 1; --k) {
        next = 1.0 / (2.0 * k / x + next);
        if (k <= n) {
            r[k] = next;
        }
    }
}

// A fracture in a circle reaches at most 0.8 of its radius (the model refuses longer ones): the
// modes converge as (0.732 (xf / re)^2)^n, 1e-16 within 48 of them.

// What a circle of radius re round the fracture's centre adds to a uniform-flux fracture seen at
// x0 half-lengths along it: from Graf's addition theorem, K0(q |r - r'|) in the circle gains
// sum over n of e_n c_n I_n(q r) I_n(q r') cos(n (theta - theta')), c_n = -K_n'(Q) / I_n'(Q)
// closed, -K_n(Q) / I_n(Q) at constant pressure, Q = q re, e_0 = 1, e_n = 2 (Ozkan and
// Raghavan 1991 in this form). Integrated over the fracture (both wings, on the x axis) the odd
// orders cancel: sum over even n of e_n c_n I_n(b x0) integral from 0 to 1 of I_n(b a) da,
// b = q xf. Every factor is carried as a ratio to I_n(Q) (I_n(x) / I_n(Q) from the ratios of
// successive orders, c_n I_n(Q)^2 from K_n I_n and the logarithmic derivatives), so that
// nothing overflows as Q goes to 0 or infinity.
cd circleFracture(const DimensionlessModel& m, cd q, double x0, bool closed, double scale) {
    const double reach = m.re * 2 - m.xf * (1 + x0);
    if (q.real() * reach > 45) {
        return 0;  // below e^-45 of the fracture's own term
    }
    constexpr int kMost = 64;
    static const GaussLegendreRule rule = gaussLegendre(40);
    const std::size_t nodes = rule.node.size();
    const int most = x0 > 0 ? kMost : 0;
    const cd big = q * m.re;
    const cd b = q * m.xf;
    std::array<cd, kMost + 2> rz{};
    besselIRatios(big, most + 1, rz.data());
    const BesselI01 iz = besselI01Scaled(big);
    const BesselK01 kz = besselK01Scaled(big);
    // I_n(x) / I_n(Q) at the point seen and at the quadrature's nodes over [0, 1], order 0.
    auto ratioZero = [&](cd x) { return besselI01Scaled(x).i0 / iz.i0 * std::exp(x - big); };
    const cd seen = b * x0;
    cd atSeen = ratioZero(seen);
    std::vector<cd> atNode(nodes);
    std::vector<std::array<cd, kMost + 1>> nodeRatios(most > 0 ? nodes : 0);
    std::array<cd, kMost + 1> seenRatios{};
    for (std::size_t i = 0; i < nodes; ++i) {
        const cd x = b * (0.5 * (1 + rule.node[i]));
        atNode[i] = ratioZero(x);
        if (most > 0) {
            besselIRatios(x, most, nodeRatios[i].data());
        }
    }
    if (most > 0) {
        besselIRatios(seen, most, seenRatios.data());
    }
    cd product = kz.k0 * iz.i0;  // K_n(Q) I_n(Q)
    cd kRatio = kz.k1 / kz.k0;   // K_n(Q) / K_(n-1)(Q) at n = 1
    cd sum = 0;
    for (int n = 0; n <= most; ++n) {
        if (n > 0) {
            if (n > 1) {
                kRatio = 1.0 / kRatio + 2.0 * (n - 1) / big;
            }
            product *= kRatio * rz[n];
            atSeen *= seenRatios[n] / rz[n];
            for (std::size_t i = 0; i < nodes; ++i) {
                atNode[i] *= nodeRatios[i][n] / rz[n];
            }
        }
        if (n % 2 != 0) {
            continue;
        }
        cd coefficient;  // c_n I_n(Q)^2
        if (!closed) {
            coefficient = -product;
        } else if (n == 0) {
            coefficient = kz.k1 / kz.k0 / rz[1] * product;
        } else {
            coefficient =
                (1.0 / kRatio + double(n) / big) / (rz[n + 1] + double(n) / big) * product;
        }
        cd integral = 0;
        for (std::size_t i = 0; i < nodes; ++i) {
            integral += 0.5 * rule.weight[i] * atNode[i];
        }
        const cd term = (n == 0 ? 1.0 : 2.0) * coefficient * atSeen * integral;
        sum += term;
        if (n > 0 && std::abs(term) < 1e-16 * (std::abs(sum) + scale)) {
            break;
        }
    }
    return sum;
}

// A vertical fracture of half-length xf with uniform flux along it (Gringarten, Ramey and
// Raghavan 1974), in Laplace space (Ozkan and Raghavan 1991): seen at x (in half-lengths from the
// centre), s pD = (1/2) integral over [-1, 1] of K0(xf sqrt(s) |x - a|) da. The infinite
// conductivity fracture is the uniform-flux one seen at x = 0.732, where the two agree.
cd uniformFluxFracture(const DimensionlessModel& m, cd q, double x) {
    const cd a = m.xf * q;
    if (x == 0) {
        return integralK0(a, 1);  // the two halves alike
    }
    return 0.5 * (integralK0(a, 1 + x) + integralK0(a, 1 - x));
}

// The field at x0 (in half-lengths from the fracture's centre, along it) of a uniform-flux line
// source of the fracture's length lying parallel to it at the distance d: (1/2) integral over
// [-1, 1] of K0(q sqrt((x0 - u)^2 xf^2 + d^2)) du, by Gauss-Legendre on pieces that double in
// width away from x0, where the integrand peaks over d / xf, each cut so that q r turns by at
// most 4 across it.
cd parallelImage(const DimensionlessModel& m, cd q, double x0, double d) {
    static const GaussLegendreRule rule = gaussLegendre(16);
    if (q.real() * d > 50) {
        return 0;  // below e^-50 of the well's own term
    }
    const double xf = m.xf;
    cd sum = 0;
    for (const double side : {1 + x0, 1 - x0}) {
        double from = 0;
        double width = std::min(side, d / xf);
        while (from < side) {
            const double to = std::min(side, from + width);
            const int parts = countOf(std::ceil(std::abs(q) * xf * (to - from) / 4), 64);
            const double w = (to - from) / parts;
            for (int p = 0; p < parts; ++p) {
                const double mid = from + (p + 0.5) * w;
                for (std::size_t i = 0; i < rule.node.size(); ++i) {
                    const double r = std::hypot((mid + 0.5 * w * rule.node[i]) * xf, d);
                    sum += rule.weight[i] * 0.25 * w * k0Of(q * r);
                }
            }
            from = to;
            width *= 2;
        }
    }
    return sum;
}

// A uniform-flux fracture along x in a strip 0 < y < W (no flow on both sides) at y1 from one
// side, seen at x0 half-lengths from its centre; the strip is open in x (a channel) or closed at
// 0 and xe with the fracture's centre at xw (a closed rectangle). By the Fourier modes
// cos(m pi y / W) of the strip, each closed in x by its one-dimensional Green's function
// integrated over the fracture (Ozkan and Raghavan 1991, their strip and box sources):
//   s pD = (pi / xf) g(y1) - sum_m (pi e_m / (W xf)) cos^2(m pi y1 / W) R_m / a_m^2,
// a_m = sqrt(s + (m pi / W)^2), e_0 = 1, e_m = 2, g(y1) = ch(q y1) ch(q (W - y1)) / (q sh(q W))
// the sum of the modes' 1 / a_m^2 in closed form, and R_m the parts that fall as exp(-a_m d)
// with d the distance from x0 to the fracture's tips or, closed, to the walls through them:
//   open:   (e1 + e2) / 2, e1 = exp(-a (x0 - x1)), e2 = exp(-a (x2 - x0)),
//   closed: (e1 - exp(-a (x0 + x1)) + exp(-a (2xe - x0 - x1)) - exp(-a (2xe - x0 + x1)) + e2 -
//           exp(-a (2xe - x0 - x2)) + exp(-a (x0 + x2)) - exp(-a (2xe + x0 - x2)))
//           / (2 (1 - exp(-2 a xe))),
// x1, x2 the tips. The sum stops once the modes only fall and one adds less than 1e-13 of it.
cd stripFracture(const DimensionlessModel& m, cd s, double W, double y1, bool closed, double x0D) {
    const cd q = std::sqrt(s);
    const double xf = m.xf;
    const double xc = closed ? m.xw : 0.0;
    const double x0 = xc + x0D * xf;
    const double x1 = xc - xf;
    const double x2 = xc + xf;
    const double xe = m.xe;
    const cd g = (1.0 + std::exp(-2.0 * q * y1)) * (1.0 + std::exp(-2.0 * q * (W - y1))) /
                 (-2.0 * q * expm1Of(-2.0 * q * W));
    cd sum = kPi / xf * g;
    const double nearest = std::min(x0 - x1, x2 - x0);
    for (int k = 0; k < kMaxStripModes; ++k) {
        const double ky = k * kPi / W;
        const cd a = std::sqrt(s + ky * ky);
        cd rest;
        if (closed) {
            auto e = [&](double d) { return std::exp(-a * d); };
            rest = (e(x0 - x1) - e(x0 + x1) + e(2 * xe - x0 - x1) - e(2 * xe - x0 + x1) +
                    e(x2 - x0) - e(2 * xe - x0 - x2) + e(x0 + x2) - e(2 * xe + x0 - x2)) /
                   (-2.0 * expm1Of(-2.0 * a * xe));
        } else {
            rest = 0.5 * (std::exp(-a * (x0 - x1)) + std::exp(-a * (x2 - x0)));
        }
        const double c = std::cos(k * kPi * y1 / W);
        const cd term = (k == 0 ? 1.0 : 2.0) * kPi / (W * xf) * rest / (a * a);
        sum -= c * c * term;
        if (ky * nearest > 1 && std::abs(term) < 1e-13 * std::abs(sum)) {
            break;
        }
    }
    return sum;
}

// The integral of K0 from 0 to z along the ray, for real z > 0 (T = double) or complex z with
// Re z >= 0.
constexpr int kSeriesTerms = 18;
constexpr double kSeriesTo = 4;

// K0(t) = sum (t/2)^2k / (k!)^2 (psi(k + 1) - ln(t/2)), integrated term by term:
// z sum y^k c_k (psi(k + 1) + 1 / (2k + 1) - ln(z/2)), y = z^2 / 4, c_k = 1 / ((k!)^2 (2k + 1)).
// For |z| <= 4, 18 terms reach 1e-17 and the terms stay below I0(4) = 11 times the sum.
struct K0Series {
    std::array<double, kSeriesTerms> c{};     // c_k
    std::array<double, kSeriesTerms> cPsi{};  // c_k (psi(k + 1) + 1 / (2k + 1))
};
const K0Series& k0Series() {
    static const K0Series table = [] {
        K0Series t;
        double factorial = 1;
        double psi = -std::numbers::egamma;
        for (int k = 0; k < kSeriesTerms; ++k) {
            if (k > 0) {
                factorial *= k;
                psi += 1.0 / k;
            }
            const double odd = 2.0 * k + 1;
            t.c[k] = 1.0 / (factorial * factorial * odd);
            t.cPsi[k] = t.c[k] * (psi + 1.0 / odd);
        }
        return t;
    }();
    return table;
}

// The tail, integral from z to infinity of K0 = integral over u > 0 of e^(-z cosh u) / cosh u
// (from K0(t) = integral of e^(-t cosh u)), by the trapezoid rule in u, which converges as
// e^(-2 pi d / h) with d the half-width of the strip around the real axis where the integrand
// still decays: pi/2 less |arg z|. Step 0.2 for real z (d about 1.3: 1e-17), for complex z
// 0.13 (pi/2 - |arg z|) (d about 0.8 (pi/2 - |arg z|): 1e-17); it stops where Re z cosh u
// passes 45.
template <class T>
T k0TailTrapezoid(T z, double step) {
    const double re = std::real(z);
    T sum = 0.5 * std::exp(-z);
    for (int k = 1; k < 200; ++k) {
        const double c = std::cosh(k * step);
        sum += std::exp(-z * c) / c;
        if (re * c > 45) {
            break;
        }
    }
    return step * sum;
}

template <class T>
T k0Integral(T z) {
    const double size = std::abs(z);
    if (!(size > 0)) {
        return T(0);
    }
    const double re = std::real(z);
    if (re > 45) {
        return T(kPi / 2);  // the rest lies below e^-45
    }
    if (size <= kSeriesTo) {
        const K0Series& t = k0Series();
        const T y = z * z * 0.25;
        T p = t.cPsi[kSeriesTerms - 1];
        T q = t.c[kSeriesTerms - 1];
        for (int k = kSeriesTerms - 2; k >= 0; --k) {
            p = p * y + t.cPsi[k];
            q = q * y + t.c[k];
        }
        return z * (p - std::log(z * 0.5) * q);
    }
    if constexpr (std::is_same_v<T, double>) {
        return kPi / 2 - k0TailTrapezoid(z, 0.2);
    } else {
        // The strip narrows as arg z nears pi/2, and the step with it, while the nodes stay
        // fewer than Gauss-Laguerre's cost (up to arg z = 1.25).
        const double angle = std::abs(std::arg(z));
        if (angle <= 1.25) {
            return kPi / 2 - k0TailTrapezoid(z, 0.13 * (kPi / 2 - angle));
        }
        constexpr double kAsymptoticFrom = 20;
        if (size < kAsymptoticFrom) {
            // pi/2 less the tail, integral over t > 0 of K0(z + t) = e^-z sum of w_i e^(z + t_i)
            // K0(z + t_i) by Gauss-Laguerre: the scaled K0 is smooth with its singularity
            // |z| >= 4 away, and sixteen nodes take the tail to about 1e-14.
            static const GaussLaguerreRule rule = gaussLaguerre(16);
            cd tail = 0;
            for (std::size_t i = 0; i < rule.node.size(); ++i) {
                tail += rule.weight[i] * besselK01Scaled(z + rule.node[i]).k0;
            }
            return kPi / 2 - std::exp(-z) * tail;
        }
        // pi/2 less the tail, sqrt(pi / 2z) e^-z sum b_k z^-k with b_0 = 1,
        // b_k = c_k - (k - 1/2) b_(k-1) and c_k the coefficients of K0's own expansion,
        // c_k = c_(k-1) (-(2k - 1)^2 / (8k)) (Abramowitz and Stegun 9.7.2), taken while they
        // fall.
        cd sum = 1.0;
        double c = 1.0;
        double b = 1.0;
        cd power = 1.0;
        double last = 1.0;
        for (int k = 1; k < 40; ++k) {
            c *= -(2.0 * k - 1) * (2.0 * k - 1) / (8.0 * k);
            b = c - (k - 0.5) * b;
            power /= z;
            const cd term = b * power;
            const double termSize = std::abs(term);
            if (termSize > last || termSize < 1e-17) {
                break;
            }
            last = termSize;
            sum += term;
        }
        return kPi / 2 - std::sqrt(kPi / (2.0 * z)) * std::exp(-z) * sum;
    }
}

// A fracture of finite conductivity CfD (Cinco-Ley, Samaniego and Dominguez 1978; in Laplace
// space as Ozkan and Raghavan 1991 write it): the half-wing in segments of uniform flux Q_j (s
// times their transform, in half-lengths), the reservoir's pressure at each midpoint x_i from
// all of them and their mirror wing, equal to the pressure in the fracture, where incompressible
// Darcy flow gives
//   P - (pi / CfD) (x_i - sum_j Q_j B_ij) = sum_j Q_j A_ij,   sum_j Q_j w_j = 1,
// P = s pwD, w_j the widths, A_ij = (1/2) integral over segment j of K0(a |x_i - x|) +
// K0(a (x_i + x)) dx and B_ij = integral from 0 to x_i of the part of segment j below x'.
// The segments grow from the well by 1.5 from 0.002 half-lengths and shrink towards the tip to
// 0.005, at most 0.1 between: early on the flux crowds near the well (over about sqrt(CfD)
// tDxf^(1/4)), and at the tip it peaks as the infinite-conductivity fracture's does. 24 segments
// keep pD within 0.5 % of a mesh of 219 from tDxf 1e-6 at CfD 0.5 to 100.
const std::vector<double>& fractureEdges() {
    static const std::vector<double> edges = [] {
        constexpr double kWellWidth = 0.002;
        constexpr double kTipWidth = 0.005;
        constexpr double kWidest = 0.1;
        constexpr double kGrowth = 1.5;
        std::vector<double> tip;
        double length = 0;
        for (double w = kTipWidth; w < kWidest; w *= kGrowth) {
            tip.push_back(w);
            length += w;
        }
        std::vector<double> widths;
        for (double w = kWellWidth; length < 1; w *= kGrowth) {
            widths.push_back(std::min(w, kWidest));
            length += widths.back();
        }
        widths.insert(widths.end(), tip.rbegin(), tip.rend());
        std::vector<double> e{0};
        double at = 0;
        for (double w : widths) {
            at += w / length;
            e.push_back(at);
        }
        e.back() = 1;
        return e;
    }();
    return edges;
}

// With a = xf sqrt(s): real for real s, where the system is solved in real arithmetic.
template <class T>
T finiteConductivityOwn(double cfd, T a) {
    const std::vector<double>& e = fractureEdges();
    constexpr int kMost = 64;
    const int n = static_cast<int>(e.size()) - 1;
    // Unknowns Q_1..Q_n, then P; row i < n the pressure at midpoint i, row n the total flux.
    const int size = n + 1;
    std::array<std::array<T, kMost + 2>, kMost + 1> mat{};
    const double conduct = kPi / cfd;
    std::array<T, kMost + 1> gd{};
    std::array<T, kMost + 1> gm{};
    const T inverse = T(1.0) / a;
    for (int i = 0; i < n; ++i) {
        const double xi = 0.5 * (e[i] + e[i + 1]);
        // The integrals of K0(a t) from 0 to the distances to every edge, and of its mirror.
        for (int k = 0; k <= n; ++k) {
            gd[k] = k0Integral(a * std::abs(xi - e[k])) * inverse;
            gm[k] = k0Integral(a * (xi + e[k])) * inverse;
        }
        auto& row = mat[i];
        for (int j = 0; j < n; ++j) {
            const double lo = e[j];
            const double hi = e[j + 1];
            const double w = hi - lo;
            T direct;
            if (j == i) {
                direct = gd[j] + gd[j + 1];
            } else if (hi <= xi) {
                direct = gd[j] - gd[j + 1];
            } else {
                direct = gd[j + 1] - gd[j];
            }
            const T mirror = gm[j + 1] - gm[j];
            double b = 0;
            if (xi >= hi) {
                b = w * (xi - hi) + w * w / 2;
            } else if (xi > lo) {
                b = (xi - lo) * (xi - lo) / 2;
            }
            row[j] = conduct * b - 0.5 * (direct + mirror);
        }
        row[n] = 1.0;
        row[size] = conduct * xi;
    }
    for (int j = 0; j < n; ++j) {
        mat[n][j] = e[j + 1] - e[j];
    }
    mat[n][n] = 0.0;
    mat[n][size] = 1.0;
    // Gaussian elimination with partial pivoting.
    for (int c = 0; c < size; ++c) {
        int pivot = c;
        for (int r = c + 1; r < size; ++r) {
            if (std::abs(mat[r][c]) > std::abs(mat[pivot][c])) {
                pivot = r;
            }
        }
        std::swap(mat[c], mat[pivot]);
        const T inv = T(1.0) / mat[c][c];
        for (int r = c + 1; r < size; ++r) {
            const T f = mat[r][c] * inv;
            for (int k = c; k <= size; ++k) {
                mat[r][k] -= f * mat[c][k];
            }
        }
    }
    std::array<T, kMost + 1> x{};
    for (int r = size - 1; r >= 0; --r) {
        T v = mat[r][size];
        for (int k = r + 1; k < size; ++k) {
            v -= mat[r][k] * x[k];
        }
        x[r] = v / mat[r][r];
    }
    return x[n];
}

cd finiteConductivityFracture(const DimensionlessModel& m, cd q) {
    if (q.imag() == 0) {
        return finiteConductivityOwn(m.CfD, m.xf * q.real());
    }
    return finiteConductivityOwn(m.CfD, m.xf * q);
}

// A fracture and its boundaries. The fracture lies along x, parallel to the fault, the
// constant-pressure line and the channel's faults, and to the rectangle's sides xe. Its images
// are uniform-flux line sources of its length, parallel to it; a fracture of infinite or finite
// conductivity sees them at 0.732 half-lengths, where the uniform-flux fracture has the infinite
// conductivity's pressure.
cd fractureResponse(const DimensionlessModel& m, cd s) {
    const cd q = std::sqrt(s);
    const bool uniform = m.kind.well == WellKind::UniformFlux;
    const double x0 = uniform ? 0.0 : kInfiniteConductivityPoint;
    cd own = 0;
    switch (m.kind.well) {
        case WellKind::Vertical:
        case WellKind::UniformFlux:
        case WellKind::InfiniteConductivity:
            own = uniformFluxFracture(m, q, x0);
            break;
        case WellKind::FiniteConductivity:
            own = finiteConductivityFracture(m, q);
            break;
    }
    cd images = 0;
    switch (m.kind.boundary) {
        case BoundaryKind::Infinite:
            return own;
        case BoundaryKind::ClosedCircle:
            return own + circleFracture(m, q, x0, true, std::abs(own));
        case BoundaryKind::ConstantPressureCircle:
            return own + circleFracture(m, q, x0, false, std::abs(own));
        case BoundaryKind::Fault:
            return own + parallelImage(m, q, x0, 2 * m.L);
        case BoundaryKind::ConstantPressureLine:
            return own - parallelImage(m, q, x0, 2 * m.L);
        case BoundaryKind::Channel:
            images = stripFracture(m, s, m.L1 + m.L2, m.L1, false, x0);
            break;
        case BoundaryKind::ClosedRectangle:
            images = stripFracture(m, s, m.ye, m.yw, true, x0);
            break;
    }
    // The strip's sum holds the uniform-flux fracture itself; a conductive one replaces it.
    if (m.kind.well == WellKind::FiniteConductivity) {
        return own + images - uniformFluxFracture(m, q, x0);
    }
    return images;
}

// s times the transform of the sandface pD without skin and storage, for a unit rate. The well
// is a cylindrical source of finite radius in an infinite homogeneous reservoir (van Everdingen
// and Hurst 1949): K0(sqrt s) / (sqrt s K1(sqrt s)); each image well adds its line source
// K0(d sqrt s) at its distance d, with the sign of its boundary (no flow +, constant pressure -).
cd reservoirResponse(const DimensionlessModel& m, cd s, FractureTable* table) {
    const cd q = std::sqrt(s);
    if (m.kind.well != WellKind::Vertical) {
        return table != nullptr && s.imag() == 0 ? cd(table->at(s.real())) : fractureResponse(m, s);
    }
    const cd well = 1.0 / besselQK1OverK0(q);
    switch (m.kind.boundary) {
        case BoundaryKind::Infinite:
            return well;
        case BoundaryKind::Fault:
            return well + k0Of(2.0 * m.L * q);
        case BoundaryKind::ConstantPressureLine:
            return well - k0Of(2.0 * m.L * q);
        case BoundaryKind::Channel: {
            // Faults at L1 and L2 on either side, width W: images at 2nW (n != 0) and at
            // 2 L1 + 2nW.
            const double w = m.L1 + m.L2;
            return well + imageRows(2.0 * w * q, m.L1 / w);
        }
        case BoundaryKind::ClosedRectangle:
            return well + rectangleImages(m, s, std::abs(well));
        case BoundaryKind::ClosedCircle:
            return circleResponse(m, q, true);
        case BoundaryKind::ConstantPressureCircle:
            return circleResponse(m, q, false);
    }
    return well;
}

}  // namespace

cd integralK0FromZero(cd z) {
    return k0Integral(z);
}

cd integralK0(cd a, double length) {
    if (!(length > 0)) {
        return 0;
    }
    return integralK0FromZero(a * length) / a;
}

cd imageRows(cd x, double c) {
    if (x.real() >= 3) {
        if (x.imag() == 0) {
            return nearImageRows(x.real(), c);  // Stehfest's real s, in real arithmetic
        }
        return nearImageRows(x, c);
    }
    // Far images, by Poisson summation of each row: pi / x + sum over m >= 1 of
    // cos(2 pi m c) 2 pi / sqrt(x^2 + (2 pi m)^2), with the parts 1/m summed in closed form:
    // -ln(2 sin(pi c)) for the shifted row, gamma + ln(x / 4 pi) for the row without its own
    // source (Gradshteyn and Ryzhik 8.526), and so the next parts, -x^2 / (8 pi^2 m^3):
    // zeta(3) and Cl3(2 pi c). What is left falls as 3 x^4 / (128 pi^4 m^5); cut at M, the
    // shifted row's tail oscillates in c with period 1/M, and summed to 1/m^3 only it made the
    // response ripple in the channel's widths at 1e-11, which Stehfest's weights (2.9e7 in all
    // at N = 12) lift to tenths of a psi. With |x| < 3 and M = 256 the rest of both rows lies
    // below 1e-14 of the leading 2 pi / x (the unshifted row's tail added by Euler-Maclaurin).
    if (x.imag() == 0) {
        return farImageRows(x.real(), c);  // Stehfest's real s, in real arithmetic
    }
    return farImageRows(x, c);
}

cd porosityFunction(const DimensionlessModel& m, cd s) {
    const double w = m.omega;
    const double l = m.lambda;
    switch (m.kind.reservoir) {
        case ReservoirKind::Homogeneous:
            return 1.0;
        case ReservoirKind::DualPorosityPss:
            // Pseudo-steady flow from matrix to fissures (Warren and Root 1963).
            return (w * (1 - w) * s + l) / ((1 - w) * s + l);
        case ReservoirKind::DualPorositySlab: {
            // Transient flow in matrix slabs (de Swaan 1976, in the form of Bourdet and Gringarten
            // 1980): f = omega + sqrt(lambda (1 - omega) / 3s) tanh(sqrt(3 (1 - omega) s /
            // lambda)).
            const cd a = std::sqrt(3 * (1 - w) * s / l);
            const cd e = std::exp(-2.0 * a);  // Re a >= 0: tanh without overflow
            return w + std::sqrt(l * (1 - w) / (3.0 * s)) * (1.0 - e) / (1.0 + e);
        }
    }
    return 1.0;
}

namespace {

cd transformWith(const DimensionlessModel& m, cd s, FractureTable* table) {
    // Skin and storage in Laplace space (Agarwal, Al-Hussainy and Ramey 1970):
    // pwD = (F + S) / (s (1 + CD s (F + S))), F = s times the sandface transform.
    // Double porosity changes the reservoir's diffusion, not the well: its response is that of
    // the homogeneous reservoir at s f(s).
    const cd f = reservoirResponse(m, s * porosityFunction(m, s), table) + m.skin;
    return f / (s * (1.0 + m.CD * s * f));
}

}  // namespace

cd wellboreTransform(const DimensionlessModel& m, cd s) {
    return transformWith(m, s, nullptr);
}

ModelInverter::ModelInverter(const DimensionlessModel& m, const InversionChoice& c)
    : model_(m),
      nodes_(c.method == InversionMethod::Talbot ? talbotUnitNodes(kTalbotNodes)
                                                 : stehfestUnitNodes(c.stehfestN)) {
    // Talbot's last nodes lie far in the left half-plane, their weights below e^-30 of the
    // first: they add nothing a double holds, at the cost of a transform each.
    if (c.method == InversionMethod::Talbot) {
        double largest = 0;
        for (const InversionNode& n : nodes_) {
            largest = std::max(largest, std::abs(n.weight));
        }
        std::erase_if(nodes_,
                      [&](const InversionNode& n) { return std::abs(n.weight) < 1e-20 * largest; });
    }
    if (c.method != InversionMethod::Talbot && m.kind.well != WellKind::Vertical) {
        table_ = std::make_shared<FractureTable>(m);
    }
}

ModelValue ModelInverter::at(double tD) const {
    // pD(0) = 0, so s P(s) is the transform of d pD / d tD.
    double p = 0;
    double rate = 0;
    for (const InversionNode& n : nodes_) {
        const cd s = n.s / tD;
        const cd value = n.weight * transformWith(model_, s, table_.get());
        p += std::real(value);
        rate += std::real(value * s);
    }
    return {p / tD, rate};
}

std::pair<ModelValue, ModelValue> ModelInverter::withAndWithoutStorage(double tD) const {
    std::array<double, 2> p{};
    std::array<double, 2> rate{};
    for (const InversionNode& n : nodes_) {
        const cd s = n.s / tD;
        const cd f =
            reservoirResponse(model_, s * porosityFunction(model_, s), table_.get()) + model_.skin;
        const std::array<cd, 2> values = {f / (s * (1.0 + model_.CD * s * f)), f / s};
        for (int k = 0; k < 2; ++k) {
            const cd value = n.weight * values[k];
            p[k] += std::real(value);
            rate[k] += std::real(value * s);
        }
    }
    return {{p[0] / tD, rate[0]}, {p[1] / tD, rate[1]}};
}

std::vector<ModelValue> ModelInverter::atAscending(const std::vector<double>& tD) const {
    std::vector<ModelValue> out(tD.size());
    if (tD.empty()) {
        return out;
    }
    if (static_cast<int>(tD.size()) <= ModelGrid::nodeCount(tD.front(), tD.back())) {
        for (std::size_t i = 0; i < tD.size(); ++i) {
            out[i] = at(tD[i]);
        }
        return out;
    }
    const ModelGrid grid(*this, tD.front(), tD.back());
    for (std::size_t i = 0; i < tD.size(); ++i) {
        out[i] = grid.at(tD[i]);
    }
    return out;
}

int ModelGrid::nodeCount(double lo, double hi) {
    // At most 60 cycles: tD of a well spans far fewer.
    return countOf(std::ceil(std::log10(hi / lo) * kPerDecade), 60 * kPerDecade) + 1;
}

ModelGrid::ModelGrid(const ModelInverter& inverter, double lo, double hi) {
    const int steps = nodeCount(lo, hi) - 1;
    x0_ = std::log(lo);
    h_ = (std::log(hi) - x0_) / steps;
    if (!(h_ > 0)) {
        h_ = 1;
    }
    v_.resize(steps + 1);
    for (int k = 0; k <= steps; ++k) {
        v_[k] = inverter.at(k == 0 ? lo : k == steps ? hi : std::exp(x0_ + k * h_));
    }
}

ModelValue ModelGrid::at(double tD) const {
    const int last = static_cast<int>(v_.size()) - 1;
    if (last == 0) {
        return v_[0];
    }
    double position = std::clamp((std::log(tD) - x0_) / h_, 0.0, double(last));
    if (!(position >= 0)) {
        position = 0;  // NaN
    }
    const int k = std::min(static_cast<int>(position), last - 1);
    const double u = position - k;
    const double w = h_;
    const double u2 = u * u;
    const double u3 = u2 * u;
    const ModelValue& a = v_[k];
    const ModelValue& b = v_[k + 1];
    // Cubic Hermite on values and slopes in ln tD.
    ModelValue out;
    out.pD = (2 * u3 - 3 * u2 + 1) * a.pD + (u3 - 2 * u2 + u) * w * a.pDPrime +
             (-2 * u3 + 3 * u2) * b.pD + (u3 - u2) * w * b.pDPrime;
    out.pDPrime = (6 * u2 - 6 * u) / w * a.pD + (3 * u2 - 4 * u + 1) * a.pDPrime +
                  (-6 * u2 + 6 * u) / w * b.pD + (3 * u2 - 2 * u) * b.pDPrime;
    return out;
}

double FractureTable::at(double s) {
    const double u = std::log(s) / kPiece;
    if (!std::isfinite(u) || std::abs(u) > 300) {
        return std::real(fractureResponse(model_, s));
    }
    const double floor = std::floor(u);
    const auto key = static_cast<long long>(floor);
    const double t = 2 * (u - floor) - 1;  // -1..1 across the piece
    std::array<double, kNodes> c{};
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        auto found = pieces_.find(key);
        if (found == pieces_.end()) {
            std::array<double, kNodes> f{};
            for (int j = 0; j < kNodes; ++j) {
                const double x = std::cos(kPi * (j + 0.5) / kNodes);
                f[j] =
                    std::real(fractureResponse(model_, std::exp(kPiece * (floor + 0.5 * (x + 1)))));
            }
            std::array<double, kNodes> made{};
            for (int k = 0; k < kNodes; ++k) {
                double sum = 0;
                for (int j = 0; j < kNodes; ++j) {
                    sum += f[j] * std::cos(kPi * k * (j + 0.5) / kNodes);
                }
                made[k] = 2.0 * sum / kNodes;
            }
            found = pieces_.emplace(key, made).first;
        }
        c = found->second;
    }
    // Clenshaw's recurrence for sum' c_k T_k(t).
    double b1 = 0;
    double b2 = 0;
    for (int k = kNodes - 1; k >= 1; --k) {
        const double b0 = 2 * t * b1 - b2 + c[k];
        b2 = b1;
        b1 = b0;
    }
    return t * b1 - b2 + 0.5 * c[0];
}
