#include "deconv/deconvolution.h"

#include <ceres/ceres.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "case/numbers.h"
#include "case/record_counts.h"
#include "kernels/plot_data.h"
#include "kernels/pseudopressure.h"
#include "numerics/least_squares.h"

namespace {

// The history as deconvolution sees it: rate steps (rates divided by the reference rate) and the
// points with their times from the start of the first period.
struct Setup {
    std::vector<double> periodStart, periodEnd;  // hours, per period 1.. (slot 0 unused)
    std::vector<double> stepStart;               // hours, where the rate changes
    std::vector<double> rate;                    // per period 0.., over the reference rate
    std::vector<double> time, pressure;          // every test point
    std::vector<int> period;
    double referenceRate = 1;
    double direction = 1;  // production lowers the pressure
    bool shutIn = false;
    double shutInPressure = 0;  // pInit of a shut-in test, a point at the shut-in
    double givenPi = 0;
    int periods = 0;
};

Result<Setup> setupOf(const CaseRecord& r, const std::optional<double>& referenceRate) {
    using Fail = Result<Setup>;
    if (!isSinglePhase(r.fluidCode)) {
        return Fail::failure("Deconvolution takes a single-phase case.");
    }
    Setup s;
    s.shutIn = r.shutIn == 1;
    s.direction = r.injection == 1 ? -1.0 : 1.0;
    const int nr = rateCount(r);
    std::vector<double> rates;
    s.periodStart.push_back(0);
    s.periodEnd.push_back(0);
    double start = 0;
    if (nr > 0) {
        for (int j = 1; j <= nr; ++j) {
            if (!std::isfinite(r.qOil[j]) || !std::isfinite(r.tRate[j]) || !(r.tRate[j] >= 0)) {
                return Fail::failure("Deconvolution needs finite rates and durations.");
            }
            rates.push_back(std::abs(r.qOil[j]));
            s.periodStart.push_back(start);
            start += r.tRate[j];
            s.periodEnd.push_back(start);
        }
    } else if (positiveFinite(std::abs(r.qLast)) && s.shutIn && positiveFinite(r.tp)) {
        rates.push_back(std::abs(r.qLast));
        s.periodStart.push_back(0);
        s.periodEnd.push_back(r.tp);
        start = r.tp;
    }
    if (s.shutIn && !rates.empty()) {
        rates.push_back(0);
        s.periodStart.push_back(start);
        s.periodEnd.push_back(std::numeric_limits<double>::infinity());
    } else if (!rates.empty()) {
        // The last period of a flowing test goes on as long as the test does.
        s.periodEnd.back() = std::numeric_limits<double>::infinity();
    }
    s.periods = static_cast<int>(rates.size());
    if (s.periods < 2) {
        return Fail::failure("Deconvolution needs a test of several rate periods.");
    }
    double last = 0;
    for (double q : rates) {
        if (q > 0) {
            last = q;
        }
    }
    if (!(last > 0)) {
        return Fail::failure("Deconvolution needs a rate history with a rate other than 0.");
    }
    s.referenceRate = referenceRate ? std::abs(*referenceRate) : last;
    if (!positiveFinite(s.referenceRate)) {
        return Fail::failure("The reference rate must be a number above 0.");
    }
    double previous = 0;
    for (int j = 0; j < s.periods; ++j) {
        const double q = rates[static_cast<std::size_t>(j)] / s.referenceRate;
        if (q != previous) {
            s.stepStart.push_back(s.periodStart[static_cast<std::size_t>(j) + 1]);
        }
        s.rate.push_back(q);
        previous = q;
    }

    // A gas in pseudopressure is deconvolved in m(p).
    const bool pseudo = isGasPseudopressure(r.fluidCode);
    CaseRecord m;
    if (pseudo) {
        m = r;
        pseudopressureTransform(m);
    }
    const double origin = s.shutIn ? s.periodStart.back() : 0;
    const int n = testPointCount(r);
    for (int i = 1; i <= n; ++i) {
        const double t = r.tTest[i] + origin;
        const double p = pseudo ? m.mpTest[i] : r.pTest[i];
        if (!(r.tTest[i] > 0) || !std::isfinite(t) || !std::isfinite(p)) {
            continue;
        }
        int j = 1;
        while (j < s.periods && t > s.periodEnd[static_cast<std::size_t>(j)]) {
            ++j;
        }
        s.time.push_back(t);
        s.pressure.push_back(p);
        s.period.push_back(j);
    }
    const double p0 = pseudo ? m.mpInit : r.pInit;
    if (s.shutIn) {
        s.shutInPressure = p0;
    } else {
        s.givenPi = p0;
    }
    return Result<Setup>::success(std::move(s));
}

double expm1OverX(double x) {
    return std::abs(x) < 1e-5 ? 1 + x / 2 + x * x / 6 : std::expm1(x) / x;
}

// The integral of v e^(x v) over 0..1.
double firstMoment(double x) {
    if (std::abs(x) < 1e-3) {
        return 0.5 + x / 3 + x * x / 8 + x * x * x / 30;
    }
    return (std::exp(x) * (x - 1) + 1) / (x * x);
}

// Where a lag falls among the nodes: below the first node (pure storage, fraction of t0), or in
// segment m at u (0..h) past node m.
struct Lag {
    int segment = -1;  // -1: before the first node
    double u = 0;      // the fraction t / t0 below the first node
    double dq = 0;     // +1 behind the start of a period, -1 behind its end
    int period = 0;    // 0-based, whose rate the term takes
};

// One misfit point: its lags behind the start and the end of every earlier period that flowed.
struct Row {
    std::vector<Lag> lags;
    double pressure = 0;
};

class Deconvolver {
  public:
    Deconvolver(double sigma0, double h, int nodes) : sigma0_(sigma0), h_(h), k_(nodes) {}

    Lag lagOf(double tau, double dq, int period = 0) const {
        Lag l;
        l.dq = dq;
        l.period = period;
        const double s = std::log(tau) - sigma0_;
        if (s <= 0) {
            l.segment = -1;
            l.u = std::exp(s);
            return l;
        }
        int m = static_cast<int>(s / h_);
        m = std::min(m, k_ - 2);
        l.segment = m;
        l.u = std::clamp(s - m * h_, 0.0, h_);
        return l;
    }

    // pu at the lag, and with grad its derivatives by z added times `scale` into grad.
    // full[m], dFull0[m], dFull1[m]: the integral over segment m and its two derivatives;
    // cum[m] the sum over the segments before m.
    void prepare(const double* z) {
        full_.resize(static_cast<std::size_t>(k_));
        d0_.resize(full_.size());
        d1_.resize(full_.size());
        cum_.assign(full_.size(), 0);
        const double e0 = std::exp(z[0]);
        double c = e0;
        for (int m = 0; m + 1 < k_; ++m) {
            const double a = z[m + 1] - z[m];
            const double em = std::exp(z[m]);
            const auto M = static_cast<std::size_t>(m);
            cum_[M] = c;
            full_[M] = em * h_ * expm1OverX(a);
            d1_[M] = em * h_ * firstMoment(a);
            d0_[M] = full_[M] - d1_[M];
            c += full_[M];
        }
        cum_.back() = c;
    }

    double value(const double* z, const Lag& l) const {
        if (l.segment < 0) {
            return std::exp(z[0]) * l.u;
        }
        const auto M = static_cast<std::size_t>(l.segment);
        const double a = (z[l.segment + 1] - z[l.segment]) / h_;
        return cum_[M] + std::exp(z[l.segment]) * l.u * expm1OverX(a * l.u);
    }

    void addGradient(const double* z, const Lag& l, double scale, double* grad) const {
        if (l.segment < 0) {
            grad[0] += scale * std::exp(z[0]) * l.u;
            return;
        }
        grad[0] += scale * std::exp(z[0]);
        for (int m = 0; m < l.segment; ++m) {
            const auto M = static_cast<std::size_t>(m);
            grad[m] += scale * d0_[M];
            grad[m + 1] += scale * d1_[M];
        }
        const double a = (z[l.segment + 1] - z[l.segment]) / h_;
        const double em = std::exp(z[l.segment]);
        const double part = em * l.u * expm1OverX(a * l.u);
        const double moment = em * l.u * l.u * firstMoment(a * l.u) / h_;
        grad[l.segment] += scale * (part - moment);
        grad[l.segment + 1] += scale * moment;
    }

    int nodes() const { return k_; }
    double h() const { return h_; }
    double sigma0() const { return sigma0_; }

  private:
    double sigma0_, h_;
    int k_;
    std::vector<double> full_, d0_, d1_, cum_;
};

// Residuals: the rebuilt minus the measured pressure at each misfit point, then the weighted
// second differences of z.
class Cost : public ceres::CostFunction {
  public:
    Cost(Deconvolver& d, const std::vector<Row>& rows, double direction, double curvatureScale,
         const std::vector<double>& recordedRate, double rateScale)
        : d_(d),
          rows_(rows),
          direction_(direction),
          curvature_(curvatureScale),
          recorded_(recordedRate),
          rateScale_(rateScale) {
        set_num_residuals(static_cast<int>(rows.size()) + d.nodes() - 2 +
                          static_cast<int>(recordedRate.size()));
        mutable_parameter_block_sizes()->push_back(d.nodes());
        mutable_parameter_block_sizes()->push_back(1);
        mutable_parameter_block_sizes()->push_back(static_cast<int>(recordedRate.size()));
    }

    bool Evaluate(double const* const* parameters, double* residuals,
                  double** jacobians) const override {
        const double* z = parameters[0];
        const double pi = parameters[1][0];
        const double* q = parameters[2];
        const int k = d_.nodes();
        const std::size_t nq = recorded_.size();
        for (int j = 0; j < k; ++j) {
            if (!std::isfinite(z[j]) || z[j] > 700) {
                return false;
            }
        }
        d_.prepare(z);
        const bool jz = jacobians != nullptr && jacobians[0] != nullptr;
        const bool jp = jacobians != nullptr && jacobians[1] != nullptr;
        const bool jq = jacobians != nullptr && jacobians[2] != nullptr;
        if (jq) {
            std::fill(jacobians[2], jacobians[2] + num_residuals() * nq, 0.0);
        }
        const std::size_t n = rows_.size();
        for (std::size_t i = 0; i < n; ++i) {
            double change = 0;
            double* rowQ = jq ? jacobians[2] + i * nq : nullptr;
            for (const Lag& l : rows_[i].lags) {
                const double v = d_.value(z, l);
                change += l.dq * q[l.period] * v;
                if (rowQ) {
                    rowQ[l.period] -= direction_ * l.dq * v;
                }
            }
            residuals[i] = pi - direction_ * change - rows_[i].pressure;
            if (!std::isfinite(residuals[i])) {
                return false;
            }
            if (jz) {
                double* row = jacobians[0] + i * static_cast<std::size_t>(k);
                std::fill(row, row + k, 0.0);
                for (const Lag& l : rows_[i].lags) {
                    d_.addGradient(z, l, -direction_ * l.dq * q[l.period], row);
                }
            }
            if (jp) {
                jacobians[1][i] = 1;
            }
        }
        const double c = curvature_ / (d_.h() * d_.h());
        for (int j = 1; j + 1 < k; ++j) {
            const std::size_t i = n + static_cast<std::size_t>(j - 1);
            residuals[i] = c * (z[j - 1] - 2 * z[j] + z[j + 1]);
            if (jz) {
                double* row = jacobians[0] + i * static_cast<std::size_t>(k);
                std::fill(row, row + k, 0.0);
                row[j - 1] = c;
                row[j] = -2 * c;
                row[j + 1] = c;
            }
            if (jp) {
                jacobians[1][i] = 0;
            }
        }
        // Each rate held near its recorded value, in proportion to it.
        for (std::size_t j = 0; j < nq; ++j) {
            const std::size_t i = n + static_cast<std::size_t>(k - 2) + j;
            const double scale = recorded_[j] != 0 ? rateScale_ / recorded_[j] : rateScale_;
            residuals[i] = scale * (q[j] - recorded_[j]);
            if (jz) {
                std::fill(jacobians[0] + i * static_cast<std::size_t>(k),
                          jacobians[0] + (i + 1) * static_cast<std::size_t>(k), 0.0);
            }
            if (jp) {
                jacobians[1][i] = 0;
            }
            if (jq) {
                jacobians[2][i * nq + j] = scale;
            }
        }
        return true;
    }

  private:
    Deconvolver& d_;
    const std::vector<Row>& rows_;
    double direction_;
    double curvature_;
    const std::vector<double>& recorded_;
    double rateScale_;
};

// The noise of the points of each period from their fourth differences, in which the smooth
// pressure of the test hardly shows (robust: the median, so that the sharp early points of a
// period hardly count).
double noiseOf(const std::vector<double>& p, const std::vector<int>& period) {
    std::vector<double> d;
    for (std::size_t i = 2; i + 2 < p.size(); ++i) {
        if (period[i - 2] == period[i + 2]) {
            d.push_back(std::abs(p[i - 2] - 4 * p[i - 1] + 6 * p[i] - 4 * p[i + 1] + p[i + 2]));
        }
    }
    if (d.empty()) {
        return 0;
    }
    std::nth_element(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(d.size() / 2), d.end());
    // For Gaussian noise the fourth difference has 70 times its variance; the median of the
    // absolute value of a normal variable is 0.6745 of its deviation.
    return d[d.size() / 2] / (0.6745 * std::sqrt(70.0));
}

// The default weight as a multiple of the noise, floored for clean data by a small part of
// the pressures' range.
constexpr double kWeightPerNoise = 0.5;
constexpr double kWeightFloor = 1e-5;
// The penalty of a rate's correction, per unit of relative change, as a multiple of the noise.
constexpr double kRateWeightPerNoise = 100;

}  // namespace

std::string deconvolutionStopName(DeconvolutionStop s) {
    switch (s) {
        case DeconvolutionStop::Converged:
            return "converged";
        case DeconvolutionStop::IterationLimit:
            return "iteration limit";
        case DeconvolutionStop::Cancelled:
            return "cancelled";
        case DeconvolutionStop::Failed:
            break;
    }
    return "failed";
}

int deconvolutionPeriods(const CaseRecord& r) {
    const auto s = setupOf(r, std::nullopt);
    if (s) {
        return s.value().periods;
    }
    const int nr = rateCount(r);
    return nr + (r.shutIn == 1 && nr > 0 ? 1 : 0);
}

Result<DeconvolutionResult> deconvolve(const CaseRecord& r, const DeconvolutionOptions& options) {
    using Fail = Result<DeconvolutionResult>;
    auto setup = setupOf(r, options.referenceRate);
    if (!setup) {
        return Fail::failure(setup.error());
    }
    const Setup& s = setup.value();
    for (int j : options.periods) {
        if (j < 1 || j > s.periods) {
            return Fail::failure("The test has no period " + std::to_string(j) + " (it has " +
                                 std::to_string(s.periods) + ").");
        }
    }
    auto chosen = [&](int j) {
        return options.periods.empty() || std::find(options.periods.begin(), options.periods.end(),
                                                    j) != options.periods.end();
    };
    const bool fitPi = options.fitPi || s.shutIn;

    // The misfit's points; a shut-in test's pInit at the shut-in is one of them.
    std::vector<double> t, p;
    std::vector<int> per;
    for (std::size_t i = 0; i < s.time.size(); ++i) {
        if (chosen(s.period[i])) {
            t.push_back(s.time[i]);
            p.push_back(s.pressure[i]);
            per.push_back(s.period[i]);
        }
    }
    if (t.empty()) {
        return Fail::failure("The periods chosen hold no test points.");
    }
    if (s.shutIn && chosen(s.periods) && s.periodStart.back() > 0) {
        t.insert(t.begin(), s.periodStart.back());
        p.insert(p.begin(), s.shutInPressure);
        per.insert(per.begin(), s.periods - 1);
    }
    // The nodes: from the shortest time since a rate change among the points to the last point.
    double first = std::numeric_limits<double>::infinity(), last = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        for (std::size_t j = 0; j < s.stepStart.size(); ++j) {
            const double tau = t[i] - s.stepStart[j];
            if (tau > 0) {
                first = std::min(first, tau);
            }
        }
        last = std::max(last, t[i]);
    }
    if (!(first > 0) || !std::isfinite(first) || !(last > first)) {
        return Fail::failure("The test points span no time after the rate changes.");
    }
    const double cycles = std::log10(last / first);
    const int nodes =
        std::max(3, 1 + static_cast<int>(std::ceil(cycles * std::max(1.0, options.nodesPerCycle))));
    if (static_cast<int>(t.size()) + (fitPi ? 0 : 1) <= 2) {
        return Fail::failure("Deconvolution needs more test points in the periods chosen.");
    }
    const double sigma0 = std::log(first);
    const double h = std::log(last / first) / (nodes - 1);
    Deconvolver d(sigma0, h, nodes);

    std::vector<Row> rows(t.size());
    auto lagsAt = [&](double ti, std::vector<Lag>& lags) {
        for (int j = 0; j < s.periods; ++j) {
            const auto J = static_cast<std::size_t>(j);
            if (s.rate[J] == 0) {
                continue;
            }
            const double fromStart = ti - s.periodStart[J + 1];
            const double fromEnd = ti - s.periodEnd[J + 1];
            if (fromStart > 0) {
                lags.push_back(d.lagOf(std::min(fromStart, last), 1, j));
            }
            if (fromEnd > 0) {
                lags.push_back(d.lagOf(std::min(fromEnd, last), -1, j));
            }
        }
    };
    for (std::size_t i = 0; i < t.size(); ++i) {
        rows[i].pressure = p[i];
        lagsAt(t[i], rows[i].lags);
    }

    // Noise and weight from the measured points of the misfit.
    std::vector<double> measured;
    std::vector<int> measuredPeriod;
    double pLow = std::numeric_limits<double>::infinity(), pHigh = -pLow;
    for (std::size_t i = 0; i < s.time.size(); ++i) {
        if (chosen(s.period[i])) {
            measured.push_back(s.pressure[i]);
            measuredPeriod.push_back(s.period[i]);
        }
        pLow = std::min(pLow, s.pressure[i]);
        pHigh = std::max(pHigh, s.pressure[i]);
    }
    const double noise = noiseOf(measured, measuredPeriod);
    const double span = std::max(pHigh - pLow, 1e-12);
    const double weight = options.weight ? std::max(0.0, *options.weight)
                                         : std::max(kWeightPerNoise * noise, kWeightFloor * span);
    if (!std::isfinite(weight)) {
        return Fail::failure("The weight must be a number.");
    }
    const double curvatureScale =
        weight * std::sqrt(static_cast<double>(t.size()) / std::max(1, nodes - 2));

    // Start: a straight semilog response through the pressures' range.
    double pi = fitPi ? std::max(pHigh, s.shutInPressure) : s.givenPi;
    double qMax = 0;
    for (double q : s.rate) {
        qMax = std::max(qMax, std::abs(q));
    }
    const double amplitude = std::max(std::abs(pi - pLow), std::abs(pHigh - pLow)) /
                             (std::max(qMax, 1e-12) * (1 + std::log(last / first)));
    std::vector<double> z(static_cast<std::size_t>(nodes),
                          std::log(std::max(amplitude, 1e-12 * span + 1e-300)));

    ceres::Problem::Options po;
    po.cost_function_ownership = ceres::TAKE_OWNERSHIP;
    ceres::Problem problem(po);
    // The rates are corrected within their penalty where several periods enter the misfit;
    // Levitan's form of one period holds them as recorded. Periods of no rate stay shut.
    std::vector<int> withPoints = measuredPeriod;
    std::sort(withPoints.begin(), withPoints.end());
    withPoints.erase(std::unique(withPoints.begin(), withPoints.end()), withPoints.end());
    const bool fitRates = !options.fixRates && withPoints.size() > 1;
    std::vector<double> q = s.rate;
    const double rateScale = kRateWeightPerNoise * std::max(noise, kWeightFloor * span) *
                             std::sqrt(static_cast<double>(t.size()) / s.periods);
    problem.AddResidualBlock(new Cost(d, rows, s.direction, curvatureScale, s.rate, rateScale),
                             nullptr, z.data(), &pi, q.data());
    if (!fitPi) {
        problem.SetParameterBlockConstant(&pi);
    }
    if (!fitRates) {
        problem.SetParameterBlockConstant(q.data());
    } else {
        std::vector<int> shut;
        for (int j = 0; j < s.periods; ++j) {
            if (s.rate[static_cast<std::size_t>(j)] == 0) {
                shut.push_back(j);
            }
        }
        if (!shut.empty()) {
            problem.SetManifold(q.data(), new ceres::SubsetManifold(s.periods, shut));
        }
    }
    const LeastSquaresRun run = solveLeastSquares(
        problem, options.maxIterations, {.function = 1e-10, .gradient = 1e-12, .parameter = 1e-9},
        options.progress);

    DeconvolutionResult out;
    out.iterations = std::max(0, static_cast<int>(run.summary.iterations.size()) - 1);
    out.stop = run.stop<DeconvolutionStop>();
    if (out.stop == DeconvolutionStop::Failed) {
        out.message = run.summary.message;
    }
    out.converged = out.stop == DeconvolutionStop::Converged;

    d.prepare(z.data());
    out.referenceRate = s.referenceRate;
    out.pi = pi;
    out.piFitted = fitPi;
    out.weight = weight;
    out.noise = noise;
    for (int j = 0; j < nodes; ++j) {
        const double tj = std::exp(sigma0 + j * h);
        Lag l;
        if (j == 0) {
            l.segment = -1;
            l.u = 1;
        } else {
            l = d.lagOf(tj, 1);
            if (j == nodes - 1) {
                l.segment = nodes - 2;
                l.u = h;
            }
        }
        const double dpj = d.value(z.data(), l);
        const double der = std::exp(z[static_cast<std::size_t>(j)]);
        if (!std::isfinite(dpj) || !std::isfinite(der)) {
            return Fail::failure("The deconvolution left the range of numbers.");
        }
        out.time.push_back(tj);
        out.dp.push_back(dpj);
        out.derivative.push_back(der);
    }
    double rough = 0;
    for (int j = 1; j + 1 < nodes; ++j) {
        const auto J = static_cast<std::size_t>(j);
        const double c = (z[J - 1] - 2 * z[J] + z[J + 1]) / (h * h);
        rough += c * c;
    }
    out.roughness = nodes > 2 ? std::sqrt(rough / (nodes - 2)) : 0;

    // The rebuilt history at every test point.
    double misfit = 0;
    int count = 0;
    auto rebuiltAt = [&](double ti) {
        std::vector<Lag> lags;
        lagsAt(ti, lags);
        double change = 0;
        for (const Lag& l : lags) {
            change += l.dq * q[static_cast<std::size_t>(l.period)] * d.value(z.data(), l);
        }
        return pi - s.direction * change;
    };
    for (double qj : q) {
        out.rates.push_back(qj * s.referenceRate);
    }
    out.ratesFitted = fitRates;
    for (std::size_t i = 0; i < s.time.size(); ++i) {
        const double rebuilt = rebuiltAt(s.time[i]);
        if (!std::isfinite(rebuilt)) {
            return Fail::failure("The deconvolution left the range of numbers.");
        }
        out.historyTime.push_back(s.time[i]);
        out.measured.push_back(s.pressure[i]);
        out.rebuilt.push_back(rebuilt);
        out.period.push_back(s.period[i]);
        const bool in = chosen(s.period[i]);
        out.inMisfit.push_back(in);
        if (in) {
            misfit += (rebuilt - s.pressure[i]) * (rebuilt - s.pressure[i]);
            ++count;
        }
    }
    out.points = count;
    out.rms = count > 0 ? std::sqrt(misfit / count) : 0;
    return Result<DeconvolutionResult>::success(std::move(out));
}

Result<LCurve> lCurve(const CaseRecord& r, const DeconvolutionOptions& options,
                      std::vector<double> weights) {
    using Fail = Result<LCurve>;
    if (weights.empty()) {
        DeconvolutionOptions probe = options;
        probe.weight.reset();
        probe.maxIterations = 1;
        probe.progress = nullptr;
        const auto base = deconvolve(r, probe);
        if (!base) {
            return Fail::failure(base.error());
        }
        for (double f : {0.1, 0.3, 1.0, 3.0, 10.0}) {
            weights.push_back(f * base.value().weight);
        }
    }
    LCurve curve;
    for (double w : weights) {
        DeconvolutionOptions o = options;
        o.weight = w;
        const auto d = deconvolve(r, o);
        if (!d) {
            return Fail::failure(d.error());
        }
        if (d.value().stop == DeconvolutionStop::Cancelled) {
            return Fail::failure("The L-curve was cancelled.");
        }
        curve.points.push_back({w, d.value().rms, d.value().roughness, d.value().converged});
    }
    // The corner: farthest from the chord between the ends, in log rms against log roughness.
    const auto& pts = curve.points;
    curve.suggested = pts.empty() ? 0 : pts[pts.size() / 2].weight;
    if (pts.size() >= 3) {
        auto xy = [](const LCurvePoint& q) {
            return std::pair{std::log(std::max(q.roughness, 1e-300)),
                             std::log(std::max(q.rms, 1e-300))};
        };
        const auto [x0, y0] = xy(pts.front());
        const auto [x1, y1] = xy(pts.back());
        const double len = std::hypot(x1 - x0, y1 - y0);
        double best = -1;
        for (std::size_t i = 1; i + 1 < pts.size(); ++i) {
            const auto [x, y] = xy(pts[i]);
            const double dist =
                len > 0 ? std::abs((x1 - x0) * (y0 - y) - (x0 - x) * (y1 - y0)) / len : 0;
            if (dist > best) {
                best = dist;
                curve.suggested = pts[i].weight;
            }
        }
    }
    return Result<LCurve>::success(std::move(curve));
}

Result<Consistency> compareDeconvolutions(const CaseRecord& r, int periodA, int periodB,
                                          const DeconvolutionOptions& options) {
    using Fail = Result<Consistency>;
    if (periodA == periodB) {
        return Fail::failure("The check compares two different periods.");
    }
    Consistency c;
    c.periodA = periodA;
    c.periodB = periodB;
    DeconvolutionOptions o = options;
    o.periods = {periodA};
    auto a = deconvolve(r, o);
    if (!a) {
        return Fail::failure(a.error());
    }
    o.periods = {periodB};
    auto b = deconvolve(r, o);
    if (!b) {
        return Fail::failure(b.error());
    }
    if (a.value().stop == DeconvolutionStop::Cancelled ||
        b.value().stop == DeconvolutionStop::Cancelled) {
        return Fail::failure("The check was cancelled.");
    }
    c.a = std::move(a.value());
    c.b = std::move(b.value());
    const auto& ta = c.a.time;
    const auto& tb = c.b.time;
    constexpr std::size_t kInside = 3;
    if (ta.size() <= 2 * kInside || tb.size() <= 2 * kInside) {
        return Fail::failure("The periods are too short to compare.");
    }
    c.from = std::max(ta[kInside], tb[kInside]);
    c.to = std::min(ta[ta.size() - 1 - kInside], tb[tb.size() - 1 - kInside]);
    if (!(c.to > c.from)) {
        return Fail::failure("The two periods' responses share no span of time.");
    }
    // B's derivative at A's nodes, linear in ln t and ln of the derivative.
    auto derivativeB = [&](double t) {
        const auto it = std::lower_bound(tb.begin(), tb.end(), t);
        const std::size_t j =
            std::clamp<std::size_t>(static_cast<std::size_t>(it - tb.begin()), 1, tb.size() - 1);
        const double f = std::log(t / tb[j - 1]) / std::log(tb[j] / tb[j - 1]);
        return std::exp((1 - f) * std::log(c.b.derivative[j - 1]) +
                        f * std::log(c.b.derivative[j]));
    };
    int count = 0;
    for (std::size_t i = 0; i < ta.size(); ++i) {
        if (ta[i] < c.from || ta[i] > c.to) {
            continue;
        }
        const double da = c.a.derivative[i];
        const double db = derivativeB(ta[i]);
        const double e = std::abs(da - db) / ((da + db) / 2);
        c.maxDifference = std::max(c.maxDifference, e);
        c.meanDifference += e;
        ++count;
    }
    c.meanDifference /= std::max(1, count);
    c.differ = c.meanDifference > c.tolerance;
    return Result<Consistency>::success(std::move(c));
}

PeriodResponse periodResponse(const CaseRecord& r, int period, double referenceRate,
                              double spacing) {
    PeriodResponse out;
    const auto setup =
        setupOf(r, referenceRate > 0 ? std::optional<double>(referenceRate) : std::nullopt);
    if (!setup || period < 1 || period > setup.value().periods) {
        return out;
    }
    const Setup& s = setup.value();
    out.period = period;
    const auto J = static_cast<std::size_t>(period);
    const double start = s.periodStart[J];
    const double q = s.rate[J - 1];
    const double before = period > 1 ? s.rate[J - 2] : 0;
    const double dq = q - before;
    if (dq == 0) {
        return out;
    }
    // The pressure at the start: the last point at or before it, or a shut-in test's pInit.
    std::optional<double> p0;
    double latest = -1;
    for (std::size_t i = 0; i < s.time.size(); ++i) {
        if (s.time[i] <= start && s.time[i] > latest) {
            latest = s.time[i];
            p0 = s.pressure[i];
        }
    }
    if (s.shutIn && period == s.periods) {
        p0 = s.shutInPressure;
    }
    if (!p0 && period == 1) {
        p0 = s.givenPi;
    }
    if (!p0) {
        return out;
    }
    std::vector<double> te;
    for (std::size_t i = 0; i < s.time.size(); ++i) {
        if (s.period[i] != period || !(s.time[i] > start)) {
            continue;
        }
        // Superposition time: the log-time of every earlier rate change, weighted by its share
        // of this period's change.
        double x = 0;
        bool usable = true;
        double previous = 0;
        for (int k = 1; k <= period; ++k) {
            const auto K = static_cast<std::size_t>(k);
            const double step = s.rate[K - 1] - previous;
            previous = s.rate[K - 1];
            if (step == 0) {
                continue;
            }
            const double lag = s.time[i] - s.periodStart[K];
            if (!(lag > 0)) {
                usable = false;
                break;
            }
            x += step / dq * std::log(lag);
        }
        const double change = std::abs(s.pressure[i] - *p0) / std::abs(dq);
        out.elapsed.push_back(s.time[i] - start);
        out.dp.push_back(change);
        te.push_back(usable && x < 700 ? std::exp(x) : std::numeric_limits<double>::quiet_NaN());
    }
    const auto der = bourdetDerivative(te, out.dp, spacing);
    for (const DerivativePoint& d : der) {
        out.derivativeElapsed.push_back(out.elapsed[d.index]);
        out.derivative.push_back(d.value);
    }
    return out;
}
