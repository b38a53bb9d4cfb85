#include "case/box_reading.h"

#include <gtest/gtest.h>

#include "case/numbers.h"

namespace {

using namespace box_ranges;

TEST(BoxReading, MarksTextsThatAreNotWhollyANumberAndValuesOutsideTheRange) {
    const struct {
        const char* text;
        BoxRange range;
        const char* note;  // "" when the box is not marked
    } rows[] = {
        // Numbers as typed or as the program writes them are fine.
        {"3.5", kPositive, ""},
        {" .25", kPositive, ""},
        {"12.", kPositive, ""},
        {"-1.5e-3", kAny, ""},
        {"+4", kNonNegative, ""},
        {"  7  ", kPositive, ""},
        // A picture's zero.
        {".", kNonNegative, ""},
        {".", kPositive, "Must be above 0: read as 0"},
        // An empty box is one not filled in yet, whatever its range.
        {"", kPositive, ""},
        {"   ", kPositive, ""},
        // Only the leading number counts: say what was taken.
        {"3,5", kPositive, "Not a number: read as 3"},
        {"12abc", kAny, "Not a number: read as 12"},
        {"1 000", kPositive, "Not a number: read as 1000"},
        {"2e", kPositive, "Not a number: read as 2"},
        {"-", kAny, "Not a number: read as 0"},
        {"abc", kAny, "Not a number: read as 0"},
        {"nan", kAny, "Not a number: read as 0"},
        {"inf", kAny, "Not a number: read as 0"},
        // A number beyond what is kept reads as 0, and says why.
        {"1e400", kAny, "Too large to keep (beyond 1E+30): read as 0"},
        {"-1.1e30", kAny, "Too large to keep (beyond 1E+30): read as 0"},
        {"1e-35", kAny, "Too small to keep (below 1E-30): read as 0"},
        {"-2.5e-400", kAny, "Too small to keep (below 1E-30): read as 0"},
        {"1e-35", kPositive, "Too small to keep (below 1E-30): read as 0; must be above 0"},
        // Outside the physical range, each bound on its side.
        {"-15", kPositive, "Must be above 0: read as -15"},
        {"0", kPositive, "Must be above 0: read as 0"},
        {"0", kNonNegative, ""},
        {"-0.5", kNonNegative, "Must be at least 0: read as -.5"},
        {"100", kPorosityPercent, ""},
        {"100.5", kPorosityPercent, "Must be above 0 and at most 100: read as 100.5"},
        {"0", kPorosityPercent, "Must be above 0 and at most 100: read as 0"},
        {"0", kSaturationPercent, ""},
        {"89.9", kDeviationDegrees, ""},
        {"90", kDeviationDegrees, "Must be at least 0 and below 90: read as 90"},
        // Both at once.
        {"-5x", kPositive, "Not a number: read as -5; must be above 0"},
        {"x", kPositive, "Not a number: read as 0; must be above 0"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const BoxReading r = readBoxText(row.text, row.range);
        EXPECT_EQ(r.marked, row.note[0] != '\0');
        EXPECT_EQ(r.note, row.note);
    }
}

}  // namespace
