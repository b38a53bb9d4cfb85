#include "case/interpretation.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

const std::string kFixtures = "tests/case/fixtures/interpretation/";

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(InterpretationFile, GoodFileReadsEveryField) {
    const auto read = readInterpretationFile(kFixtures + "good.interpretation.json");
    ASSERT_TRUE(read.has_value());
    ASSERT_TRUE(read->ok()) << read->error();
    const Interpretation& in = read->value();
    EXPECT_EQ(in.program, "0.1");
    EXPECT_EQ(in.caseHash, "fnv1a64:0123456789abcdef");
    EXPECT_EQ(in.derivativeSpacing, 0.3);
    ASSERT_TRUE(in.semilog);
    EXPECT_EQ(*in.semilog, (SemilogPick{false, 1.25, 2875.5, 3.5, 2990, std::nullopt}));
    ASSERT_TRUE(in.typeCurve);
    EXPECT_EQ(*in.typeCurve, (TypeCurvePick{1, 12.5, -3, 4, 40.0, 20.0}));
    EXPECT_FALSE(in.model);
}

TEST(InterpretationFile, VersionTwoSectionsReadEveryField) {
    const auto read = readInterpretationFile(kFixtures + "good_model.interpretation.json");
    ASSERT_TRUE(read.has_value());
    ASSERT_TRUE(read->ok()) << read->error();
    const Interpretation& in = read->value();
    EXPECT_FALSE(in.semilog);
    ASSERT_TRUE(in.storage);
    EXPECT_EQ(in.storage->endOfStorage, (DataPoint{0.002, 12.5}));
    EXPECT_EQ(in.storage->halfSlope, (DataLine{{0.001, 3}, {0.2, 40}}));
    EXPECT_EQ(in.storage->storagePoint, (DataPoint{0.003, 7}));
    EXPECT_FALSE(in.storage->quarterSlope);
    EXPECT_EQ(in.linearFlow, (DataLine{{0.07, 4995.8}, {0.39, 4976.4}}));
    EXPECT_FALSE(in.bilinearFlow);
    ASSERT_TRUE(in.model);
    const ModelPick& m = *in.model;
    EXPECT_EQ(m.well, "vertical");
    EXPECT_EQ(m.reservoir, "homogeneous");
    EXPECT_EQ(m.boundary, "fault");
    EXPECT_EQ(m.parameters, (std::map<std::string, double>{
                                {"C", 0.0125}, {"L", 250}, {"k", 12.5}, {"skin", 2.5}}));
    EXPECT_EQ(m.free, (std::vector<std::string>{"k", "skin", "C"}));
    EXPECT_EQ(m.target, "history");
    EXPECT_EQ(m.window, std::make_pair(0.01, 48.0));
    EXPECT_EQ(m.excluded, (std::vector<int>{3, 17}));
    ASSERT_TRUE(m.fit);
    EXPECT_EQ(m.fit->intervals.at("k"), std::make_pair(12.25, 12.75));
    EXPECT_EQ(m.fit->intervals.size(), 3U);
    EXPECT_EQ(m.fit->rms, 0.75);
    EXPECT_EQ(m.fit->points, 61);
    EXPECT_TRUE(m.fit->converged);
    EXPECT_EQ(m.fit->stop, "converged");
}

// Written, read, written again: the same text, and every digit of every number kept.
TEST(InterpretationFile, RoundTripKeepsEveryDigit) {
    Interpretation in;
    in.program = programVersion();
    in.caseHash = caseTextHash("a case");
    in.derivativeSpacing = 0.1 + 0.2;
    in.semilog = SemilogPick{true, 1.0 / 3.0, 2875.123456789012, -0.7, 1e-7, std::pair{2.5, 72.0}};
    in.typeCurve = TypeCurvePick{3, -12.000000000000002, 7.5, 0, std::nullopt, std::nullopt};
    ModelPick m;
    m.boundary = "closed-rectangle";
    m.parameters = {{"k", 1.0 / 7.0}, {"skin", -3.25}, {"xe", 2000}, {"ye", 1e4}};
    m.free = {"skin", "k"};
    m.target = "loglog";
    m.excluded = {9, 2};
    m.fit = ModelFitSummary{{{"k", {0.1, 0.2}}}, 0.3, 12, false, "at a bound: skin"};
    in.model = m;
    in.storage = StoragePick{DataPoint{0.002, 12.5}, std::nullopt,
                             DataLine{{1e-3, 3}, {0.2, 40.000000000000007}}, std::nullopt,
                             DataPoint{0.003, 7}};
    in.bilinearFlow = DataLine{{0.1, -2}, {1.5, 1e-9}};
    in.cartesian =
        CartesianPick{DataPoint{40, 4700.25}, std::nullopt, DataLine{{100, 4650}, {240, 4600}}};
    const std::string text = interpretationText(in);
    const auto back = parseInterpretation(text, "round.json");
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back.value(), in);
    EXPECT_EQ(interpretationText(back.value()), text);

    const fs::path dir = fs::temp_directory_path() / ("kx_interp_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "x.interpretation.json").string();
    ASSERT_TRUE(writeInterpretationFile(path, in).ok());
    EXPECT_EQ(slurp(path), text);
    EXPECT_EQ(fs::directory_iterator(dir)->path().filename(), "x.interpretation.json");
    fs::remove_all(dir);
}

// Each broken file is refused with what is wrong and the file's name.
TEST(InterpretationFile, BrokenFilesAreRefusedSayingWhy) {
    const struct {
        const char* file;
        const char* why;
    } rows[] = {
        {"newer_version", "written by a newer program (version 3; this program reads 2)"},
        {"model_in_version_1", "unknown key \"model\" (version 1)"},
        {"bad_excluded", "\"excluded\" in \"model\" holds what is no test point number"},
        {"bad_storage",
         "\"storagePoint\" in \"storage\" is not a time and a pressure change above 0"},
        {"bad_interval", "the interval of \"k\" in the model's \"fit\" ends below its start"},
        {"cut_short", "not valid JSON"},
        {"unknown_key", "unknown key \"colour\""},
        {"huge_number", "\"start\" in the semilog \"line\" is out of range"},
        {"bad_family", "\"family\" in \"typeCurve\" is out of range"},
        {"string_number", "\"derivativeSpacing\" is not a number"},
        {"bad_hash", "\"caseHash\" is not"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        const std::string path = kFixtures + row.file + ".interpretation.json";
        const auto read = readInterpretationFile(path);
        ASSERT_TRUE(read.has_value());
        ASSERT_FALSE(read->ok());
        EXPECT_NE(read->error().find(row.why), std::string::npos) << read->error();
        EXPECT_NE(read->error().find(path), std::string::npos);
    }
    EXPECT_FALSE(readInterpretationFile(kFixtures + "none.interpretation.json").has_value());
    // Not an object, a number where a pair goes, a pair of three.
    for (const char* text :
         {"[]", "", "{\"format\": \"korvanix-interpretation\", \"version\": 1.5}",
          "{\"format\": \"korvanix-interpretation\", \"version\": 1, \"program\": \"\", "
          "\"caseHash\": \"fnv1a64:0000000000000000\", \"derivativeSpacing\": 0.2, \"typeCurve\": "
          "{\"family\": 1, \"shift\": [1, 2, 3]}}",
          "{\"format\": \"korvanix-interpretation\", \"version\": 1, \"program\": \"\", "
          "\"caseHash\": \"fnv1a64:0000000000000000\", \"derivativeSpacing\": 0}"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parseInterpretation(text, "t.json").ok());
    }
}

TEST(InterpretationFile, HashAndPathAreTheDocumentedOnes) {
    // FNV-1a 64 of "" is its offset basis; of "a" the published value.
    EXPECT_EQ(caseTextHash(""), "fnv1a64:cbf29ce484222325");
    EXPECT_EQ(caseTextHash("a"), "fnv1a64:af63dc4c8601ec8c");
    EXPECT_EQ(interpretationPath("/d/oil.case"), "/d/oil.interpretation.json");
    EXPECT_EQ(interpretationPath("/d/oil.txt"), "/d/oil.txt.interpretation.json");
}

}  // namespace
