#pragma once

// Header only: the libraries that solve with Ceres link it; the rest of numerics does not.
#include <ceres/ceres.h>

#include <algorithm>
#include <functional>

// The tolerances of a solve; each problem knows the scale of its own residuals.
struct LeastSquaresTolerances {
    double function = 0;
    double gradient = 0;
    double parameter = 0;
    // A cost below which a successful step ends the solve as converged: where the residuals are
    // down to the rounding of the model, the cost only wanders (0: none).
    double floorCost = 0;
};

// How a solve ended: Ceres' summary and whether the caller's progress callback stopped it.
struct LeastSquaresRun {
    ceres::Solver::Summary summary;
    bool cancelled = false;
    bool atFloor = false;  // ended by the floor cost

    // The end as the caller's own stop kind, which names Converged, IterationLimit, Cancelled
    // and Failed.
    template <class Stop>
    Stop stop() const {
        if (cancelled) {
            return Stop::Cancelled;
        }
        if (summary.termination_type == ceres::CONVERGENCE || atFloor) {
            return Stop::Converged;
        }
        if (summary.termination_type == ceres::NO_CONVERGENCE) {
            return Stop::IterationLimit;
        }
        return Stop::Failed;
    }
};

// Solves with the settings the regressions share: dense QR, silent, one thread (the screens run
// it on their worker), at least one iteration. progress (may be empty) is told each iteration
// and its cost; false cancels the run, with the parameters of the last successful step in place.
inline LeastSquaresRun solveLeastSquares(ceres::Problem& problem, int maxIterations,
                                         const LeastSquaresTolerances& tolerances,
                                         const std::function<bool(int, double)>& progress) {
    class Progress : public ceres::IterationCallback {
      public:
        Progress(const std::function<bool(int, double)>& f, LeastSquaresRun& run, double floor)
            : f_(f), run_(run), floor_(floor) {}
        ceres::CallbackReturnType operator()(const ceres::IterationSummary& s) override {
            if (f_ && !f_(s.iteration, s.cost)) {
                run_.cancelled = true;
                return ceres::SOLVER_TERMINATE_SUCCESSFULLY;
            }
            if (s.iteration > 0 && s.step_is_successful && s.cost < floor_) {
                run_.atFloor = true;
                return ceres::SOLVER_TERMINATE_SUCCESSFULLY;
            }
            return ceres::SOLVER_CONTINUE;
        }

      private:
        const std::function<bool(int, double)>& f_;
        LeastSquaresRun& run_;
        double floor_;
    };

    LeastSquaresRun run;
    Progress callback(progress, run, tolerances.floorCost);
    ceres::Solver::Options so;
    so.linear_solver_type = ceres::DENSE_QR;
    so.max_num_iterations = std::max(1, maxIterations);
    so.function_tolerance = tolerances.function;
    so.gradient_tolerance = tolerances.gradient;
    so.parameter_tolerance = tolerances.parameter;
    so.logging_type = ceres::SILENT;
    so.minimizer_progress_to_stdout = false;
    so.num_threads = 1;
    so.callbacks.push_back(&callback);
    ceres::Solve(so, &problem, &run.summary);
    return run;
}
