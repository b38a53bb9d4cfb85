#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "case/numbers.h"

namespace {

struct PictureCase {
    double value;
    const char* picture;
    const char* expected;
};

TEST(Numbers, FormatPicture) {
    const PictureCase cases[] = {
        {1234.6, "####.", "1235."},
        {12, "###.##", "12."},
        {12.345, "###.##", "12.35"},
        {0.25, "###.##", ".25"},
        {1000, "#.0E-00", "1.0E03"},
        {0.3, "#.0E-00", "3.0E-01"},
        {2, "#0.##", "2."},
        {0.2, "0.##", "0.2"},
        {0.25, "0.##", "0.25"},
        {1, "0.##", "1."},
        {-1.5, "0.##", "-1.5"},
        {-1.5, "#.##", "-1.5"},
        {1.005, "#.##", "1.01"},
        {9.96, "#.0E-00", "1.0E01"},
        {3200.46, "#####.#", "3200.5"},
        {0.5, "###.###", ".5"},
        {200, "###.", "200."},
        // integer part never cut
        {123456.7, "##.##", "123456.7"},
        // whole-number pictures; no digit for a value that rounds to zero with "#"
        {2.5, "#####", "3"},
        {-2.5, "#####", "-3"},
        {0.3, "#####", ""},
        {0.3, "0", "0"},
        {7.49, "#", "7"},
        // half away from zero, also on negatives and with carries through the point
        {-0.125, "#.##", "-.13"},
        {0.995, "#.##", "1."},
        {99.95, "##.#", "100."},
        {0.0004, "#.###", "."},
        {0.0005, "#.###", ".001"},
        // negatives that round to zero carry no sign
        {-0.001, "#.##", "."},
        {-0.001, "0.##", "0."},
        {-0.4, "#####", ""},
        {-0.00001, "#.0E-00", "-1.0E-05"},
        {0, "#.##", "."},
        {0, "#.0E-00", ".0E00"},
        {-1234.5, "#.0E-00", "-1.2E03"},
        {1.25e-12, "#.0E-00", "1.3E-12"},
        {6.02e123, "#.0E-00", "6.0E123"},
        {1000, "#.0E+00", "1.0E+03"},
        {1e20, "####.", "100000000000000000000."},
        // an integer part beyond 21 digits is no use to anyone: general form
        {1e21, "####.", "1E+21"},
        {-1.7976931348623157e308, "#.##", "-1.79769313486232E+308"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatPicture(c.value, c.picture), c.expected)
            << c.value << " in \"" << c.picture << "\"";
    }
}

TEST(Numbers, NumberText) {
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {1000, " 1000"},
        {0.01, " .01"},
        {-3, "-3"},
        {0, " 0"},
        {-0.0, " 0"},
        {-0.5, "-.5"},
        {12.5, " 12.5"},
        {0.1 + 0.2, " .3"},  // 15 digits hide the binary error
        {1.0 / 3, " .333333333333333"},
        {123456789012345, " 123456789012345"},
        {1e15, " 1E+15"},
        {1e20, " 1E+20"},
        {-2.5e-7, "-2.5E-07"},
        {0.00001, " .00001"},
        {1.5e300, " 1.5E+300"},
        {999999999999999.9, " 1E+15"},
        // below kSmallestNumber after rounding to 15 digits: 0, as numericValue reads it
        {1e-30, " 1E-30"},
        {9.999999999999999e-31, " 1E-30"},
        {9.99999999999999e-31, " 0"},
        {-2.2250738585072014e-308, " 0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(numberText(c.value), c.expected) << c.value;
    }
}

TEST(Numbers, NumericValue) {
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {".", 0},
        {"e5", 0},
        {"12.5", 12.5},
        {".5", 0.5},
        {"-.5", -0.5},
        {"+3", 3},
        {"  42 ", 42},
        {"1 2", 12},
        {"- 1 . 5", -1.5},
        {"1e", 1},
        {"1e+", 1},
        {"2.5E-3", 0.0025},
        {"2.5 e 2", 250},
        {"1E+20", 1e20},
        {"12abc", 12},
        {"1,5", 1},
        {"3.2.1", 3.2},
        {"1e400", 0},
        {"-1e400", 0},
        {"1e-400", 0},
        // beyond kLargestNumber or below kSmallestNumber: 0, so no product of entries
        // overflows or loses its digits
        {"1e30", 1e30},
        {"1.1e30", 0},
        {"-1e308", 0},
        {"5e-324", 0},
        {"2.3e-308", 0},
        {"-1e-30", -1e-30},
        {"9.9e-31", 0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(numericValue(c.text), c.expected) << '"' << c.text << '"';
    }
}

TEST(Numbers, NumberTextReadsBack) {
    // values of at most 15 significant digits come back exactly
    const double values[] = {1000, 0.01, -3, 1e20, -2.5e-7, 1e-30, 12.5, 3200.46, -123456789012345};
    for (double v : values) {
        EXPECT_EQ(numericValue(numberText(v)), v) << numberText(v);
    }
    // Whatever a box takes in, its number text gives back to 15 digits, at both ends of the range.
    const char* typed[] = {"2.2250738585072014e-308", "1e-30", "-1.0000000000000001e-30",
                           "1.23456789012345678e-30", "1e30",  "-9.99999999999999999e29"};
    for (const char* text : typed) {
        const double v = numericValue(text);
        EXPECT_NEAR(numericValue(numberText(v)), v, std::abs(v) * 1e-14) << text;
    }
}

TEST(Numbers, NonFiniteValuesShowAsZero) {
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
    for (double v : bad) {
        EXPECT_EQ(numberText(v), " 0");
        EXPECT_EQ(formatPicture(v, "0.##"), "0.");
        EXPECT_EQ(formatPicture(v, "#.0E-00"), ".0E00");
    }
}

}  // namespace
