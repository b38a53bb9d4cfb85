#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "typecurve/typecurve_file.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(__FILE__).parent_path() / "fixtures";

struct Seen {
    int curve, index;
    double x, y;
    double prevX, prevY;
    int groupSize;
};

std::vector<Seen> passAll(const fs::path& path, TypeCurveFile kind, Result<CurvePassSummary>* out) {
    std::vector<Seen> seen;
    *out = passTypeCurveFile(path, kind, [&](const CurvePassPoint& p) {
        seen.push_back(
            {p.curve, p.index, p.point.x, p.point.y, p.previous.x, p.previous.y, p.groupSize});
    });
    return seen;
}

TEST(TypeCurvePass, HandsOverEveryPointWithItsCurveAndPredecessor) {
    // Blanks, commas, CR LF line ends, a leading plus and an exponent; the second block has
    // one point, which adds no segment but still takes curve number 2.
    Result<CurvePassSummary> r = Result<CurvePassSummary>::failure("");
    const std::vector<Seen> seen =
        passAll(kFixtures / "good" / "ONETYPE", TypeCurveFile::OneType, &r);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.value().groupSize, 1);
    EXPECT_EQ(r.value().curves, 2);
    ASSERT_EQ(seen.size(), 4u);
    const Seen expected[] = {{1, 1, -1, -1, 0, 0, 1},
                             {1, 2, 0, 0.5, -1, -1, 1},
                             {1, 3, 1.5, 2, 0, 0.5, 1},
                             {2, 1, 0.25, -0.75, 0, 0, 1}};
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].curve, expected[i].curve) << i;
        EXPECT_EQ(seen[i].index, expected[i].index) << i;
        EXPECT_EQ(seen[i].x, expected[i].x) << i;
        EXPECT_EQ(seen[i].y, expected[i].y) << i;
        EXPECT_EQ(seen[i].groupSize, 1);
        if (seen[i].index > 1) {
            EXPECT_EQ(seen[i].prevX, expected[i].prevX) << i;
            EXPECT_EQ(seen[i].prevY, expected[i].prevY) << i;
        }
    }
}

TEST(TypeCurvePass, EdgeCasesThatAreNotErrors) {
    struct Row {
        const char* what;
        fs::path file;
        TypeCurveFile kind;
        int curves;
        int points;
    };
    const Row rows[] = {
        {"N = 0: no curves", kFixtures / "empty_group", TypeCurveFile::OneType, 0, 0},
        {"TWOTYPE reads N blocks, not 2N, and ignores the rest", kFixtures / "good" / "TWOTYPE",
         TypeCurveFile::TwoType, 2, 3},
        {"the same file as ONETYPE would need 4 blocks", kFixtures / "good" / "TWOTYPE",
         TypeCurveFile::OneType, -1, 4},
        {"x not increasing is handed over as it is", kFixtures / "non_increasing_x",
         TypeCurveFile::FrcType, 2, 5},
    };
    for (const Row& row : rows) {
        Result<CurvePassSummary> r = Result<CurvePassSummary>::failure("");
        const std::vector<Seen> seen = passAll(row.file, row.kind, &r);
        EXPECT_EQ(int(seen.size()), row.points) << row.what;
        if (row.curves < 0) {
            EXPECT_FALSE(r.ok()) << row.what;
        } else {
            ASSERT_TRUE(r.ok()) << row.what << ": " << r.error();
            EXPECT_EQ(r.value().curves, row.curves) << row.what;
        }
    }
}

TEST(TypeCurvePass, MalformedFilesEndThePassWithAMessage) {
    struct Row {
        const char* file;
        int pointsBefore;  // handed over before the fault
        const char* says;
    };
    const Row rows[] = {
        {"empty_file", 0, "line 1: expected the number of curves"},
        {"ends_early", 2, "line 5: expected the x value of point 3 of curve 1, found the end"},
        {"bad_token", 1, "line 4: expected the y value of point 2 of curve 1, found \"abc\""},
        {"two_points_in_number", 1, "line 4: expected the x value of point 2 of curve 1"},
        {"overflowing_number", 0, "line 3: expected the x value of point 1 of curve 1"},
        {"too_many_points", 0,
         "line 2: expected the point count of curve 1 (a whole number from "
         "0 to 60), found \"61\""},
        {"group_too_large", 0,
         "line 1: expected the number of curves (a whole number from 0 to "
         "32767), found \"40000\""},
        {"negative_count", 0, "line 2: expected the point count of curve 1"},
        {"fractional_count", 0, "found \"2.5\""},
        {"two_signs", 1, "line 4: expected the y value of point 2 of curve 1, found \"+-2\""},
    };
    for (const Row& row : rows) {
        Result<CurvePassSummary> r = Result<CurvePassSummary>::success({});
        const fs::path path = kFixtures / row.file;
        const std::vector<Seen> seen = passAll(path, TypeCurveFile::OneType, &r);
        ASSERT_FALSE(r.ok()) << row.file;
        EXPECT_NE(r.error().find(path.string()), std::string::npos) << r.error();
        EXPECT_NE(r.error().find(row.says), std::string::npos) << r.error();
        EXPECT_EQ(int(seen.size()), row.pointsBefore) << row.file;
    }
}

TEST(TypeCurvePass, FileNotThereOrNotAFile) {
    Result<CurvePassSummary> r =
        passTypeCurveFile(kFixtures / "no_such_file", TypeCurveFile::OneType, {});
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find("cannot be opened.\n"), std::string::npos) << r.error();

    r = passTypeCurveFile(kFixtures / "good", TypeCurveFile::OneType, {});
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find("is a folder"), std::string::npos) << r.error();

    // The message names every folder searched, the installed data folder last.
    const fs::path program = kFixtures / "empty";
    const std::string share = (kFixtures / "share" / "korvanix").string();
    r = passTypeCurves(TypeCurveFile::FrcType, kFixtures / "good", program, {});
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find("FRCTYPE was not found in " + (kFixtures / "good").string() + ", " +
                             program.string() + " or " + share + "."),
              std::string::npos)
        << r.error();

    // Without a start-up folder, or with the start-up folder being the program's, no folder
    // is named twice.
    for (const fs::path& start : {fs::path(), program}) {
        r = passTypeCurves(TypeCurveFile::FrcType, start, program, {});
        ASSERT_FALSE(r.ok());
        EXPECT_NE(
            r.error().find("FRCTYPE was not found in " + program.string() + " or " + share + "."),
            std::string::npos)
            << r.error();
    }
}

TEST(TypeCurvePass, LooksInTheStartFolderThenBesideTheProgramThenItsShareFolder) {
    const fs::path good = kFixtures / "good";
    const fs::path program = kFixtures / "program";
    // A start-up folder ending in a separator joins the same way.
    const std::string withSeparator = good.string() + "/";
    EXPECT_EQ(findTypeCurveFile(TypeCurveFile::OneType, withSeparator, program), good / "ONETYPE");
    EXPECT_EQ(findTypeCurveFile(TypeCurveFile::FrcType, withSeparator, program),
              program / "FRCTYPE");
    EXPECT_EQ(findTypeCurveFile(TypeCurveFile::FrcType, good, ""), std::nullopt);
    // The start folder's own folder named like a file does not count.
    EXPECT_EQ(findTypeCurveFile(TypeCurveFile::OneType, kFixtures, ""), std::nullopt);

    // An installed program: beside the executable first, else <prefix>/share/korvanix.
    const fs::path bin = kFixtures / "installed" / "bin";
    const fs::path share = kFixtures / "installed" / "share" / "korvanix";
    EXPECT_EQ(findTypeCurveFile(TypeCurveFile::OneType, "", bin), bin / "ONETYPE");
    EXPECT_EQ(findTypeCurveFile(TypeCurveFile::FrcType, "", bin), share / "FRCTYPE");
    EXPECT_EQ(findTypeCurveFile(TypeCurveFile::TwoType, "", bin), std::nullopt);
    EXPECT_EQ(findTypeCurveFile(TypeCurveFile::OneType, good, bin), good / "ONETYPE");

    int points = 0;
    const Result<CurvePassSummary> r = passTypeCurves(
        TypeCurveFile::FrcType, withSeparator, program, [&](const CurvePassPoint&) { ++points; });
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.value().curves, 2);
    EXPECT_EQ(points, 4);
}

TEST(TypeCurvePass, LoadKeepsEmptyBlocksInTheNumbering) {
    const Result<TypeCurveSet> set =
        loadTypeCurveFile(kFixtures / "zero_point_block", TypeCurveFile::OneType);
    ASSERT_TRUE(set.ok()) << set.error();
    ASSERT_EQ(set.value().curves.size(), 2u);
    EXPECT_EQ(set.value().curves[0].number, 1);
    EXPECT_TRUE(set.value().curves[0].points.empty());
    EXPECT_EQ(set.value().curves[1].number, 2);
    EXPECT_EQ(set.value().curves[1].points.size(), 2u);
}

}  // namespace
