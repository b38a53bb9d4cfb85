#include <gtest/gtest.h>

#include "support/line_source.h"

namespace {

// The physics checks lean on E1; tabulated values (Abramowitz and Stegun, table 5.1) on both
// sides of the switch from the series to the continued fraction.
TEST(LineSource, ExponentialIntegralMatchesTables) {
    const struct {
        double x, e1;
    } table[] = {{1e-4, 8.63322470}, {0.1, 1.82292395},    {1.0, 0.219383934},
                 {1.5, 0.100019582}, {5.0, 0.00114829559}, {10.0, 4.15696893e-6}};
    for (const auto& row : table) {
        EXPECT_NEAR(exponentialIntegralE1(row.x), row.e1, 1e-8 * row.e1) << row.x;
    }
}

}  // namespace
