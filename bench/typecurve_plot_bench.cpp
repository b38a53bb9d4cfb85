#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "kernels/plot_data.h"
#include "typecurve/typecurve_plot.h"

namespace {

// Counts what a plot draws; the drawing itself is the toolkit's cost, not the plot's.
class CountingCanvas : public Canvas {
  public:
    long operations = 0;

    void clear() override { ++operations; }
    void setScale(double, double, double, double) override {}
    void line(double, double, double, double) override { ++operations; }
    void line(double, double, double, double, Rgb) override { ++operations; }
    void point(double, double, Rgb) override { ++operations; }
    void setTextPosition(double x, double y) override {
        x_ = x;
        y_ = y;
    }
    double textX() const override { return x_; }
    double textY() const override { return y_; }
    void text(std::string_view) override { ++operations; }
    void printLine(std::string_view) override { ++operations; }
    void verticalText(std::string_view) override { ++operations; }
    double textWidth(std::string_view s) const override { return 1.5 * double(s.size()); }
    double textHeight() const override { return 3; }
    void setPenColour(Rgb c) override { pen_ = c; }
    Rgb penColour() const override { return pen_; }
    void setDrawWidth(int w) override { width_ = w; }
    int drawWidth() const override { return width_; }
    void setDrawStyle(LineStyle) override {}
    void keep() override {}

  private:
    double x_ = 0, y_ = 0;
    Rgb pen_;
    int width_ = 1;
};

}  // namespace

// A redraw of the dual-porosity family (one pass over ONETYPE) with 500 test points and their
// derivative, then the hit test of a curve pick (a second pass).
static void BM_DualPorosityRedrawAndHit(benchmark::State& state) {
    const std::filesystem::path dir =
        std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / "typecurves";
    CaseRecord r;
    r.fluidCode = FluidCode::Oil;
    r.pInit = 3000;
    r.nTest = kMaxTestPoints;
    for (int i = 1; i <= r.nTest; ++i) {
        const double t = std::pow(10.0, -2 + 5.0 * i / r.nTest);
        r.tTest[static_cast<std::size_t>(i)] = t;
        r.pTest[static_cast<std::size_t>(i)] = 3000 - 40 * std::log(1 + 50 * t);
    }
    r.derivSpacing = 0.2;
    r.tcFamily = 2;
    preparePlotData(r);
    TypeCurvePlot plot(folderCurveSource(dir.string(), ""));
    CountingCanvas canvas;
    plot.load(canvas, r);
    const PlotTransform& t = plot.transform();
    for (auto _ : state) {
        plot.selectAction(canvas, r, PlotAction::Redraw);
        const CurveHit hit =
            hitTest(folderCurveSource(dir.string(), ""), TypeCurveFile::OneType, t, 50, 30);
        benchmark::DoNotOptimize(hit.curve);
        if (plot.fileError()) {
            state.SkipWithError(plot.fileError()->c_str());
            break;
        }
    }
    benchmark::DoNotOptimize(canvas.operations);
}
BENCHMARK(BM_DualPorosityRedrawAndHit)->Unit(benchmark::kMillisecond);
