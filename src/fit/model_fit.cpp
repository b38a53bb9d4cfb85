#include "fit/model_fit.h"

#include <ceres/ceres.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <sstream>
#include <string_view>
#include <utility>

#include "case/record_counts.h"
#include "fit/plot_points.h"
#include "kernels/plot_data.h"
#include "kernels/pseudopressure.h"
#include "model/model_response.h"
#include "numerics/least_squares.h"

namespace {

// How a parameter is carried in the search.
enum class Transform { Log, Skin, Linear };

// Skin on (kSkinLow, kSkinHigh) through u = ln((s - a) / (b - s)): the search can go anywhere in
// u and the skin stays inside; near the usual skins ds/du is about s - a, a well-scaled step.
constexpr double kSkinLow = -8;
constexpr double kSkinHigh = 500;

struct Slot {
    std::string name;
    Transform transform = Transform::Log;
    double low = 0, high = 0;  // in the parameter's own unit
};

Slot slotOf(std::string_view name) {
    if (name == "skin") {
        return {"skin", Transform::Skin, kSkinLow, kSkinHigh};
    }
    if (name == "pi") {
        return {"pi", Transform::Linear, 1, 1e6};
    }
    if (name == "k") {
        return {"k", Transform::Log, 1e-4, 1e5};
    }
    if (name == "C") {
        return {"C", Transform::Log, 1e-8, 1e4};
    }
    if (name == "omega") {
        return {"omega", Transform::Log, 1e-6, 1 - 1e-9};
    }
    if (name == "lambda") {
        return {"lambda", Transform::Log, 1e-15, 0.5};
    }
    if (name == "fc") {
        return {"fc", Transform::Log, 1e-3, 1e9};
    }
    // Lengths, ft.
    return {std::string(name), Transform::Log, 1e-2, 1e7};
}

double toSearch(const Slot& s, double x) {
    switch (s.transform) {
        case Transform::Log:
            return std::log(x);
        case Transform::Skin:
            return std::log((x - kSkinLow) / (kSkinHigh - x));
        case Transform::Linear:
            return x;
    }
    return x;
}

double fromSearch(const Slot& s, double u) {
    switch (s.transform) {
        case Transform::Log:
            return std::exp(u);
        case Transform::Skin: {
            // Written so that a large |u| gives the ends, not inf / inf.
            const double e = std::exp(-std::abs(u));
            return u >= 0 ? (kSkinLow * e + kSkinHigh) / (1 + e)
                          : (kSkinLow + kSkinHigh * e) / (1 + e);
        }
        case Transform::Linear:
            return u;
    }
    return u;
}

// The central-difference step in the search variable. A relative change of 1e-3 in k, C or a
// distance (and the like in the skin's map) keeps the truncation error (h^2) near 1e-7 of the
// response and the inversion's rounding (eps / h) below it; pi enters linearly, any step is
// exact, 0.1 psi keeps it in the scale of the data.
double stepOf(const Slot& s) {
    return s.transform == Transform::Linear ? 0.1 : 1e-3;
}

struct Problem {
    const CaseRecord* record = nullptr;
    Model base;
    std::vector<Slot> slots;  // the free parameters
    std::vector<int> points;  // test points (1-based) in the fit
    std::vector<double> data;
    // The log-log target: two residuals a point, log10 of dp and of the derivative.
    bool loglog = false;
    std::vector<double> dataLogDp, dataLogDer;
    InversionChoice inversion;
    // The residuals less their mean: pi, left out of the search, takes its best value for the
    // other parameters.
    bool shiftPi = false;
    mutable int evaluations = 0;

    // The model at search point u, or nothing when the model refuses it.
    std::optional<Model> modelAt(const double* u) const {
        ModelParameters p = base.p;
        for (std::size_t j = 0; j < slots.size(); ++j) {
            setParameter(p, slots[j].name, fromSearch(slots[j], u[j]));
        }
        auto m = makeModel(base.kind, p);
        if (!m) {
            return std::nullopt;
        }
        return m.value();
    }

    std::size_t residualCount() const { return points.size() * (loglog ? 2 : 1); }

    bool residuals(const double* u, double* out) const {
        const auto m = modelAt(u);
        if (!m) {
            return false;
        }
        ++evaluations;
        const auto response = modelResponse(*record, *m, inversion);
        if (!response) {
            return false;
        }
        if (loglog) {
            // A model without a change or a derivative where the data have one cannot be
            // compared there: refused, as a step out of the model's range.
            const CaseRecord& prepared = response.value().prepared;
            const std::vector<double> der = derivativeBySlot(prepared);
            for (std::size_t i = 0; i < points.size(); ++i) {
                const int slot =
                    response.value().loglogSlot[static_cast<std::size_t>(points[i] - 1)];
                if (slot == 0 || !(prepared.dp[slot] > 0) ||
                    !(der[static_cast<std::size_t>(slot)] > 0)) {
                    return false;
                }
                out[2 * i] = std::log10(prepared.dp[slot]) - dataLogDp[i];
                out[2 * i + 1] = std::log10(der[static_cast<std::size_t>(slot)]) - dataLogDer[i];
                if (!std::isfinite(out[2 * i]) || !std::isfinite(out[2 * i + 1])) {
                    return false;
                }
            }
            return true;
        }
        const std::vector<double>& pressure = response.value().pressure;
        for (std::size_t i = 0; i < points.size(); ++i) {
            out[i] = pressure[points[i] - 1] - data[i];
            if (!std::isfinite(out[i])) {
                return false;
            }
        }
        if (shiftPi) {
            double mean = 0;
            for (std::size_t i = 0; i < points.size(); ++i) {
                mean += out[i] / static_cast<double>(points.size());
            }
            for (std::size_t i = 0; i < points.size(); ++i) {
                out[i] -= mean;
            }
        }
        return true;
    }
};

class HistoryCost : public ceres::CostFunction {
  public:
    explicit HistoryCost(const Problem& p) : p_(p) {
        set_num_residuals(static_cast<int>(p.residualCount()));
        mutable_parameter_block_sizes()->push_back(static_cast<int>(p.slots.size()));
    }

    bool Evaluate(double const* const* parameters, double* residuals,
                  double** jacobians) const override {
        const double* u = parameters[0];
        if (!p_.residuals(u, residuals)) {
            return false;
        }
        if (jacobians == nullptr || jacobians[0] == nullptr) {
            return true;
        }
        const std::size_t n = p_.residualCount();
        const std::size_t m = p_.slots.size();
        std::vector<double> shifted(u, u + m);
        std::vector<double> plus(n), minus(n);
        for (std::size_t j = 0; j < m; ++j) {
            const double h = stepOf(p_.slots[j]);
            shifted[j] = u[j] + h;
            const bool up = p_.residuals(shifted.data(), plus.data());
            shifted[j] = u[j] - h;
            const bool down = p_.residuals(shifted.data(), minus.data());
            shifted[j] = u[j];
            // At the edge of the model's range one side is refused: a one-sided difference.
            if (!up && !down) {
                return false;
            }
            const double* hi = up ? plus.data() : residuals;
            const double* lo = down ? minus.data() : residuals;
            const double span = (up ? h : 0) + (down ? h : 0);
            for (std::size_t i = 0; i < n; ++i) {
                jacobians[0][i * m + j] = (hi[i] - lo[i]) / span;
            }
        }
        return true;
    }

  private:
    const Problem& p_;
};

// A robust loss acts on each residual block as a whole, so each point is a block of its own;
// they share one evaluation of the model (and of its derivatives) at the parameters Ceres asks
// for, all blocks being evaluated in turn at the same point.
class SharedHistory {
  public:
    explicit SharedHistory(const Problem& p) : cost_(p) {}

    // The residuals (and the Jacobian when asked) at u; false where the model refuses u.
    bool at(const double* u, bool jacobian) {
        const std::size_t m = cost_.parameter_block_sizes()[0];
        const bool same = ok_ && std::equal(u, u + m, u_.begin()) && (haveJacobian_ || !jacobian);
        if (same) {
            return true;
        }
        u_.assign(u, u + m);
        residuals_.resize(static_cast<std::size_t>(cost_.num_residuals()));
        jacobian_.resize(residuals_.size() * m);
        double* blocks[] = {jacobian_.data()};
        const double* parameters[] = {u_.data()};
        ok_ = cost_.Evaluate(parameters, residuals_.data(), jacobian ? blocks : nullptr);
        haveJacobian_ = ok_ && jacobian;
        return ok_;
    }
    double residual(std::size_t i) const { return residuals_[i]; }
    const double* row(std::size_t i) const {
        return jacobian_.data() + i * static_cast<std::size_t>(cost_.parameter_block_sizes()[0]);
    }

  private:
    HistoryCost cost_;
    std::vector<double> u_, residuals_, jacobian_;
    bool ok_ = false, haveJacobian_ = false;
};

class PointCost : public ceres::CostFunction {
  public:
    PointCost(SharedHistory& shared, std::size_t i, int m) : shared_(shared), i_(i) {
        set_num_residuals(1);
        mutable_parameter_block_sizes()->push_back(m);
    }
    bool Evaluate(double const* const* parameters, double* residuals,
                  double** jacobians) const override {
        const bool jacobian = jacobians != nullptr && jacobians[0] != nullptr;
        if (!shared_.at(parameters[0], jacobian)) {
            return false;
        }
        residuals[0] = shared_.residual(i_);
        if (jacobian) {
            const double* row = shared_.row(i_);
            std::copy(row, row + parameter_block_sizes()[0], jacobians[0]);
        }
        return true;
    }

  private:
    SharedHistory& shared_;
    std::size_t i_;
};

// Two-sided 95 % quantile of Student's t with dof degrees of freedom (Cornish-Fisher; within
// 1e-3 from 3 degrees of freedom on).
double t95(int dof) {
    const double z = 1.959963984540054;
    const double v = std::max(dof, 1);
    const double z3 = z * z * z, z5 = z3 * z * z, z7 = z5 * z * z;
    return z + (z3 + z) / (4 * v) + (5 * z5 + 16 * z3 + 3 * z) / (96 * v * v) +
           (3 * z7 + 19 * z5 + 17 * z3 - 15 * z) / (384 * v * v * v);
}

}  // namespace

std::string fitStopName(FitStop s) {
    switch (s) {
        case FitStop::Converged:
            return "converged";
        case FitStop::IterationLimit:
            return "iteration limit";
        case FitStop::Cancelled:
            return "cancelled";
        case FitStop::AtBound:
            return "at a bound";
        case FitStop::Failed:
            return "failed";
    }
    return "failed";
}

namespace {

Result<FitResult> fitOnce(const CaseRecord& r, const Model& start, const FitOptions& options) {
    using Fail = Result<FitResult>;
    const auto clock0 = std::chrono::steady_clock::now();
    const ParameterNames names = parameterNames(start.kind);
    std::vector<std::string_view> all = names.required;
    all.insert(all.end(), names.optional.begin(), names.optional.end());
    auto known = [&](std::string_view n) {
        return std::find(all.begin(), all.end(), n) != all.end();
    };

    Problem problem;
    problem.record = &r;
    problem.base = start;
    problem.inversion = options.inversion;
    for (const std::string& name : options.free) {
        if (!known(name)) {
            return Fail::failure("The parameter " + name + " is not a parameter of this model.");
        }
        for (const Slot& s : problem.slots) {
            if (s.name == name) {
                return Fail::failure("The parameter " + name + " is named twice among the free.");
            }
        }
        if (name == "pi" && options.target == FitTarget::LogLog) {
            return Fail::failure(
                "The initial pressure pi cannot be fitted on the log-log plot: "
                "the pressure changes and their derivative do not depend on it.");
        }
        problem.slots.push_back(slotOf(name));
    }
    if (problem.slots.empty()) {
        return Fail::failure("Every parameter is fixed: there is nothing to fit.");
    }
    const auto groups = modelGroups(r, start);
    if (!groups) {
        return Fail::failure(groups.error());
    }
    // The data in the model's pressure: m(p) for a gas in pseudopressure.
    CaseRecord converted;
    const CaseRecord* dataRecord = &r;
    if (groups.value().pseudopressure) {
        converted = r;
        pseudopressureTransform(converted);
        dataRecord = &converted;
    }
    std::vector<bool> out(static_cast<std::size_t>(r.nTest) + 1, false);
    for (int i : options.excluded) {
        if (i >= 1 && i <= r.nTest) {
            out[static_cast<std::size_t>(i)] = true;
        }
    }
    // The log-log target: the data prepared for the plots, as the model's are.
    problem.loglog = options.target == FitTarget::LogLog;
    CaseRecord plotted;
    std::vector<int> slots;
    std::vector<double> der;
    if (problem.loglog) {
        plotted = r;
        preparePlotData(plotted);
        slots = loglogSlots(plotted);
        der = derivativeBySlot(plotted);
    }
    const int nTest = testPointCount(r);
    for (int i = 1; i <= nTest; ++i) {
        const double t = r.tTest[i];
        if (out[static_cast<std::size_t>(i)] || (options.windowStart && t < *options.windowStart) ||
            (options.windowEnd && t > *options.windowEnd)) {
            continue;
        }
        const double v = groups.value().pseudopressure ? dataRecord->mpTest[i] : r.pTest[i];
        if (!std::isfinite(v)) {
            continue;
        }
        if (problem.loglog) {
            const int slot = slots[static_cast<std::size_t>(i - 1)];
            if (slot == 0 || !(plotted.dp[slot] > 0) ||
                !(der[static_cast<std::size_t>(slot)] > 0)) {
                continue;
            }
            problem.dataLogDp.push_back(std::log10(plotted.dp[slot]));
            problem.dataLogDer.push_back(std::log10(der[static_cast<std::size_t>(slot)]));
        }
        problem.points.push_back(i);
        problem.data.push_back(v);
    }
    const int n = static_cast<int>(problem.points.size());
    const int m = static_cast<int>(problem.slots.size());
    if (n <= m) {
        return Fail::failure(std::to_string(n) + " test point(s)" +
                             (problem.loglog ? " with a derivative" : "") + " for " +
                             std::to_string(m) +
                             " free parameter(s): the fit needs more points than parameters.");
    }
    // Residuals: one a point on the history, two on the log-log plot.
    const int nr = static_cast<int>(problem.residualCount());
    const auto [lo, hi] = std::minmax_element(problem.data.begin(), problem.data.end());
    if (*hi - *lo <= 1e-9 * std::max(1.0, std::abs(*hi))) {
        return Fail::failure("The pressures do not change: there is nothing to fit.");
    }

    // Without a given pi, a free pi starts where the model puts the start of the test at the
    // case's pressure there: pi = pInit + the model's change up to the start.
    Model base = start;
    bool piFree = false;
    for (const Slot& s : problem.slots) {
        piFree = piFree || s.name == "pi";
    }
    if (piFree && !base.p.pi) {
        ModelParameters p = base.p;
        p.pi = r.pInit;
        const auto probe = makeModel(base.kind, p);
        const auto response = probe ? modelResponse(r, probe.value(), options.inversion)
                                    : Result<ModelResponse>::failure("");
        if (!response) {
            return Fail::failure(probe ? response.error() : probe.error());
        }
        base.p.pi = r.pInit + (r.pInit - response.value().prepared.pInit);
    }
    problem.base = base;

    std::vector<double> u(static_cast<std::size_t>(m));
    for (int j = 0; j < m; ++j) {
        const Slot& s = problem.slots[static_cast<std::size_t>(j)];
        const double x = parameterValue(base.p, s.name);
        if (!(x > s.low && x < s.high)) {
            auto shown = [](double v) {
                std::ostringstream o;
                o << v;
                return o.str();
            };
            return Fail::failure("To be fitted, the parameter " + s.name +
                                 " must start inside the fit's range, above " + shown(s.low) +
                                 " and below " + shown(s.high) + " (it starts at " + shown(x) +
                                 ").");
        }
        u[static_cast<std::size_t>(j)] = toSearch(s, x);
    }

    // A liquid's pressures move with pi one for one, so the best pi for the other parameters is
    // their mean misfit: the search runs without pi (separable least squares), which a poor start
    // of pi can no longer lead astray. m(p) is not linear in pi, and a robust loss wants another
    // centre: there pi is searched with the others.
    const bool robust = options.robustScale && *options.robustScale > 0;
    ceres::CauchyLoss cauchy(robust ? *options.robustScale : 1);
    int piIndex = -1;
    for (int j = 0; j < m; ++j) {
        piIndex = problem.slots[static_cast<std::size_t>(j)].name == "pi" ? j : piIndex;
    }
    const bool project = piIndex >= 0 && m >= 2 && !groups.value().pseudopressure && !robust;
    Problem search = problem;
    std::vector<double> v = u;
    if (project) {
        search.slots.erase(search.slots.begin() + piIndex);
        v.erase(v.begin() + piIndex);
        search.shiftPi = true;
    }
    const int ms = static_cast<int>(search.slots.size());

    ceres::Problem::Options po;
    po.cost_function_ownership = ceres::TAKE_OWNERSHIP;
    po.loss_function_ownership = ceres::DO_NOT_TAKE_OWNERSHIP;
    ceres::Problem cp(po);
    SharedHistory shared(search);
    if (robust) {
        // Ceres does not own the loss here, since every block shares it.
        for (std::size_t i = 0; i < search.residualCount(); ++i) {
            cp.AddResidualBlock(new PointCost(shared, i, static_cast<int>(search.slots.size())),
                                &cauchy, v.data());
        }
    } else {
        cp.AddResidualBlock(new HistoryCost(search), nullptr, v.data());
    }
    std::vector<double> lowU(static_cast<std::size_t>(ms)), highU(static_cast<std::size_t>(ms));
    for (int j = 0; j < ms; ++j) {
        const Slot& s = search.slots[static_cast<std::size_t>(j)];
        if (s.transform == Transform::Skin) {
            lowU[static_cast<std::size_t>(j)] = -30;
            highU[static_cast<std::size_t>(j)] = 30;
        } else {
            lowU[static_cast<std::size_t>(j)] = toSearch(s, s.low);
            highU[static_cast<std::size_t>(j)] = toSearch(s, s.high);
        }
        cp.SetParameterLowerBound(v.data(), j, lowU[static_cast<std::size_t>(j)]);
        cp.SetParameterUpperBound(v.data(), j, highU[static_cast<std::size_t>(j)]);
    }

    // The Laplace inversion rounds near 1e-7 (psi, or log cycles): a residual of 1e-6 a point
    // is a match to the model's precision (noise-free data only get there).
    const double floorCost = 0.5 * static_cast<double>(problem.residualCount()) * 1e-12;
    const LeastSquaresRun run = solveLeastSquares(
        cp, options.maxIterations,
        {.function = 1e-12, .gradient = 1e-14, .parameter = 1e-10, .floorCost = floorCost},
        options.progress);
    const ceres::Solver::Summary& summary = run.summary;
    if (project) {
        Problem plain = search;
        plain.shiftPi = false;
        std::vector<double> raw(static_cast<std::size_t>(n));
        if (!plain.residuals(v.data(), raw.data())) {
            return Fail::failure("The model cannot be computed at the fitted parameters.");
        }
        search.evaluations += plain.evaluations;
        double mean = 0;
        for (double e : raw) {
            mean += e / n;
        }
        v.insert(v.begin() + piIndex, *base.p.pi - mean);
    }
    u = v;

    FitResult result;
    result.iterations = static_cast<int>(summary.iterations.size()) - 1;
    result.points = n;
    // The model of the last parameters, as fitted.
    const auto fitted = problem.modelAt(u.data());
    if (!fitted) {
        return Fail::failure("The fit left the model's range.");
    }
    result.model = *fitted;
    std::vector<double> res(static_cast<std::size_t>(nr));
    if (!problem.residuals(u.data(), res.data())) {
        return Fail::failure("The model cannot be computed at the fitted parameters.");
    }
    double sum = 0;
    for (double e : res) {
        sum += e * e;
    }
    result.rms = std::sqrt(sum / nr);
    result.rmsUnit = problem.loglog                  ? "log cycles"
                     : groups.value().pseudopressure ? "m(p) units"
                                                     : "psi";

    result.stop = run.stop<FitStop>();
    if (result.stop == FitStop::Failed) {
        result.note = summary.message;
    }
    // A parameter that creeps towards its end may spend every iteration on it: that end, not
    // the limit, is why the fit stopped.
    if (result.stop == FitStop::Converged || result.stop == FitStop::IterationLimit) {
        for (int j = 0; j < ms; ++j) {
            const auto J = static_cast<std::size_t>(j);
            const double x = project && j >= piIndex ? u[J + 1] : u[J];
            const double tol = 1e-6 * (1 + std::abs(x));
            // The skin's map never reaches its ends: within 0.01 of one is at it.
            const Slot& s = search.slots[J];
            const double value = fromSearch(s, x);
            const bool skinAtEnd = s.transform == Transform::Skin &&
                                   (value - kSkinLow < 0.01 || kSkinHigh - value < 0.01);
            if (x - lowU[J] < tol || highU[J] - x < tol || skinAtEnd) {
                result.stop = FitStop::AtBound;
                result.boundParameter = search.slots[J].name;
                break;
            }
        }
    }
    result.converged = result.stop == FitStop::Converged;

    // Intervals from the covariance of the search variables scaled by the residual variance.
    std::vector<double> sigma;
    if (result.converged) {
        ceres::Covariance::Options co;
        co.algorithm_type = ceres::DENSE_SVD;
        co.num_threads = 1;
        ceres::Covariance covariance(co);
        // The block the problem holds: v where pi was searched with the others.
        const double* block = project ? u.data() : v.data();
        std::vector<std::pair<const double*, const double*>> blocks = {{block, block}};
        std::vector<double> cov(static_cast<std::size_t>(m * m));
        // With pi left out of the search, the covariance is that of every free parameter.
        ceres::Problem full(po);
        if (project) {
            full.AddResidualBlock(new HistoryCost(problem), nullptr, u.data());
        }
        if (covariance.Compute(blocks, project ? &full : &cp) &&
            covariance.GetCovarianceBlock(block, block, cov.data())) {
            const double variance = sum / (nr - m);
            sigma.resize(static_cast<std::size_t>(m));
            bool finite = true;
            for (int j = 0; j < m; ++j) {
                const double c = cov[static_cast<std::size_t>(j * m + j)];
                finite = finite && std::isfinite(c) && c >= 0;
                sigma[static_cast<std::size_t>(j)] = std::sqrt(std::max(c, 0.0) * variance);
            }
            if (finite) {
                result.correlation.assign(static_cast<std::size_t>(m),
                                          std::vector<double>(static_cast<std::size_t>(m), 0));
                for (int a = 0; a < m; ++a) {
                    for (int b = 0; b < m; ++b) {
                        const double ca = cov[static_cast<std::size_t>(a * m + a)];
                        const double cb = cov[static_cast<std::size_t>(b * m + b)];
                        const double d = std::sqrt(ca * cb);
                        result
                            .correlation[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] =
                            a == b ? 1 : (d > 0 ? cov[static_cast<std::size_t>(a * m + b)] / d : 0);
                    }
                }
                for (int j = 0; j < m; ++j) {
                    result.freeNames.push_back(problem.slots[static_cast<std::size_t>(j)].name);
                }
            } else {
                sigma.clear();
            }
        }
        if (sigma.empty()) {
            result.note = "The parameters are not determined independently (singular covariance).";
        }
    }
    const double t = t95(nr - m);
    for (std::string_view name : all) {
        if (name == "pi" && !result.model.p.pi) {
            continue;
        }
        FittedParameter fp;
        fp.name = std::string(name);
        fp.value = parameterValue(result.model.p, name);
        for (int j = 0; j < m; ++j) {
            const Slot& s = problem.slots[static_cast<std::size_t>(j)];
            if (s.name != name) {
                continue;
            }
            fp.free = true;
            if (!sigma.empty()) {
                const double d = t * sigma[static_cast<std::size_t>(j)];
                const double uj = u[static_cast<std::size_t>(j)];
                fp.low = fromSearch(s, uj - d);
                fp.high = fromSearch(s, uj + d);
            }
        }
        if (!fp.free) {
            fp.low = fp.value;
            fp.high = fp.value;
        }
        result.parameters.push_back(fp);
    }
    result.evaluations = problem.evaluations + search.evaluations;
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - clock0).count();
    return Result<FitResult>::success(std::move(result));
}

}  // namespace

Result<FitResult> fitModel(const CaseRecord& r, const Model& start, const FitOptions& options) {
    const auto clock0 = std::chrono::steady_clock::now();
    FitOptions one = options;
    one.starts = 1;
    bool cancelled = false;
    if (options.progress) {
        one.progress = [&](int iteration, double cost) {
            cancelled = cancelled || !options.progress(iteration, cost);
            return !cancelled;
        };
    }
    // A boundary acts late: from a poor start the search may bend the well's parameters to it
    // and lose its way. The well's parameters are matched first with the distances held; the
    // fit of all starts from there.
    auto staged = [&](const Model& from) -> Result<FitResult> {
        static const std::vector<std::string> distances = {"L",  "L1", "L2", "re",
                                                           "xe", "ye", "xw", "yw"};
        auto isDistance = [&](const std::string& n) {
            return std::find(distances.begin(), distances.end(), n) != distances.end();
        };
        FitOptions well = one;
        well.free.clear();
        for (const std::string& n : one.free) {
            if (!isDistance(n)) {
                well.free.push_back(n);
            }
        }
        const bool held = well.free.size() < one.free.size();
        const bool wellFree = std::any_of(well.free.begin(), well.free.end(), [](auto& n) {
            return n == "k" || n == "skin" || n == "C";
        });
        if (!held || !wellFree) {
            return fitOnce(r, from, one);
        }
        auto first = fitOnce(r, from, well);
        // A first match that went astray (or to a bound) is no better a start.
        if (!first || (!first.value().converged && !cancelled)) {
            auto all = fitOnce(r, from, one);
            if (all && first) {
                all.value().evaluations += first.value().evaluations;
            }
            return all;
        }
        if (cancelled) {
            // Stopped before the distances moved: they are free, not fitted.
            for (FittedParameter& q : first.value().parameters) {
                if (isDistance(q.name) &&
                    std::find(one.free.begin(), one.free.end(), q.name) != one.free.end()) {
                    q.free = true;
                    q.low.reset();
                    q.high.reset();
                }
            }
            return first;
        }
        auto all = fitOnce(r, first.value().model, one);
        if (all) {
            all.value().evaluations += first.value().evaluations;
        }
        return all;
    };
    auto first = staged(start);
    if (!first || options.starts <= 1 || cancelled) {
        if (first) {
            first.value().seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - clock0).count();
        }
        return first;
    }
    FitResult best = std::move(first).value();
    int evaluations = best.evaluations;
    int run = 1;

    // A Latin hypercube in the search variables: a factor of 3 either way in the log variables,
    // 3 either way in the skin; pi stays (for a liquid it is solved for the others anyway).
    std::vector<Slot> slots;
    for (const std::string& name : options.free) {
        if (name != "pi") {
            slots.push_back(slotOf(name));
        }
    }
    const int extra = std::min(options.starts, 100) - 1;
    std::mt19937 gen(20240601);
    auto uniform = [&] { return (gen() + 0.5) / 4294967296.0; };
    std::vector<std::vector<int>> strata(slots.size());
    for (auto& column : strata) {
        for (int k = 0; k < extra; ++k) {
            column.push_back(k);
        }
        // Fisher-Yates on the generator's own words, the same on every standard library.
        for (int k = extra - 1; k > 0; --k) {
            std::swap(column[static_cast<std::size_t>(k)],
                      column[static_cast<std::size_t>(gen() % static_cast<unsigned>(k + 1))]);
        }
    }
    for (int k = 0; k < extra && !cancelled; ++k) {
        ModelParameters p = start.p;
        for (std::size_t j = 0; j < slots.size(); ++j) {
            const Slot& s = slots[j];
            const double x = parameterValue(start.p, s.name);
            double lo = 0, hi = 0;
            if (s.transform == Transform::Skin) {
                lo = toSearch(s, std::max(x - 3, kSkinLow + 0.1));
                hi = toSearch(s, std::min(x + 3, kSkinHigh - 0.1));
            } else {
                lo = std::max(toSearch(s, x) - std::log(3.0), toSearch(s, s.low));
                hi = std::min(toSearch(s, x) + std::log(3.0), toSearch(s, s.high));
            }
            const double at = (strata[j][static_cast<std::size_t>(k)] + uniform()) / extra;
            setParameter(p, s.name, fromSearch(s, lo + at * (hi - lo)));
        }
        const auto model = makeModel(start.kind, p);
        if (!model) {
            continue;
        }
        auto fit = staged(model.value());
        if (!fit) {
            continue;
        }
        ++run;
        evaluations += fit.value().evaluations;
        const FitResult& f = fit.value();
        // The same points on either side: the lower RMS is the lower cost.
        if (f.converged && (!best.converged || f.rms < best.rms)) {
            best = std::move(fit).value();
        }
    }
    if (cancelled) {
        best.converged = false;
        best.stop = FitStop::Cancelled;
        best.correlation.clear();
        best.freeNames.clear();
        for (FittedParameter& q : best.parameters) {
            if (q.free) {
                q.low.reset();
                q.high.reset();
            }
        }
    }
    best.starts = run;
    best.evaluations = evaluations;
    best.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - clock0).count();
    return Result<FitResult>::success(std::move(best));
}
