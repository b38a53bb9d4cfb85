#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <string>

#include "case/case_file.h"
#include "case/case_open.h"
#include "case/numbers.h"
#include "case/rate_history.h"
#include "case/units.h"

namespace fs = std::filesystem;

namespace {

fs::path fixture(const std::string& name) {
    return fs::path(__FILE__).parent_path() / "fixtures" / name;
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A scratch folder removed at the end of each test.
class TempDir {
  public:
    TempDir() {
        path_ = fs::temp_directory_path() /
                ("kx_case_file_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const fs::path& path() const { return path_; }

  private:
    static inline int counter_ = 0;
    fs::path path_;
};

// The oil buildup as the input screen puts it into the record: one period of 500 STB/day for
// 72 h; 3 in, 18 %, 15 microsips, 40 acres.
CaseRecord oilBuildup() {
    CaseRecord r;
    r.title = "Oil buildup";
    r.shutIn = 1;
    r.fluidCode = FluidCode::Oil;
    r.muo = 1.2;
    r.Bo = 1.25;
    r.h = 30;
    r.rw = 3 / units::kInchesPerFoot;
    r.phi = 18 / units::kPercent;
    r.ct = 15 * units::kPerPsiPerMicrosip;
    r.area = 40 * units::kSquareFeetPerAcre;
    r.re = std::sqrt(r.area / units::kAreaPi);
    r.pInit = 3200;
    r.nRate = 1;
    r.qOil[1] = 500;
    r.tRate[1] = 72;
    r.nTest = 3;
    r.tTest[1] = 0.5;
    r.pTest[1] = 2875.3;
    r.tTest[2] = 1;
    r.pTest[2] = 2901.25;
    r.tTest[3] = 2;
    r.pTest[3] = 2923.8;
    return r;
}

Result<CaseFileContents> parse(const std::string& text) {
    std::istringstream in(text);
    return readCaseFile(in, "memory.case");
}

}  // namespace

TEST(CaseFileWrite, OilBuildupIsByteExact) {
    EXPECT_EQ(caseFileText(oilBuildup()), slurp(fixture("oil_buildup.case")));
}

// Reading a file the program wrote and writing it again gives the same bytes: quoted titles with
// quotes, gas pseudopressure (record 2), minutes and days, multiphase (14 items, four-item rates).
TEST(CaseFileRoundTrip, FixturesReadAndWriteBackIdentically) {
    for (const char* name :
         {"oil_buildup.case", "gas_minutes_days.case", "multiphase.case", "digits.case"}) {
        SCOPED_TRACE(name);
        auto file = readCaseFile(fixture(name).string());
        ASSERT_TRUE(file.ok()) << file.error();
        EXPECT_EQ(caseFileText(file.value().record), slurp(fixture(name)));
    }
}

// A value at either end of what the record keeps is saved so that Open takes it again, in the
// file's units (inches, microsips, acres, minutes, days) as in the record's own; a calculation's
// value beyond them is saved as the nearest kept one.
TEST(CaseFileRoundTrip, ValuesAtTheEndsOfTheRangeReopen) {
    const double smallest = kSmallestNumber;
    const struct {
        double value;  // in file units
        double reopensAs;
    } rows[] = {
        {smallest, smallest},
        {-smallest, -smallest},
        {std::nextafter(smallest, 0.0), smallest},
        {1.23456789012345e-30, 1.23456789012345e-30},
        {kLargestNumber, kLargestNumber},
        {-kLargestNumber, -kLargestNumber},
        {2.2250738585072014e-308, 0},
        {1e-35, 0},
        {2e30, kLargestNumber},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        CaseRecord r = oilBuildup();
        r.testMinutes = 1;
        r.rateDays = 1;
        r.pTest[1] = row.value;
        r.tTest[2] = row.value / units::kMinutesPerHour;
        r.tRate[1] = row.value * units::kHoursPerDay;
        r.ct = row.value * units::kPerPsiPerMicrosip;
        r.rw = row.value / units::kInchesPerFoot;
        r.pInit = row.value;
        auto file = parse(caseFileText(r));
        ASSERT_TRUE(file.ok()) << file.error();
        const CaseFileContents& c = file.value();
        const double tolerance = std::abs(row.reopensAs) * 1e-14;
        for (double v : {c.record.pTest[1], c.record.tTest[2] * units::kMinutesPerHour,
                         c.record.tRate[1] / units::kHoursPerDay, c.ctMicrosips, c.radiusInches,
                         c.record.pInit}) {
            EXPECT_NEAR(v, row.reopensAs, tolerance);
        }
    }
}

TEST(CaseFileWrite, RecordLayoutFollowsFluidAndUnits) {
    struct Row {
        const char* what;
        int fluidCode;
        int testMinutes;
        int rateDays;
        const char* line2;  // second line of the file
        const char* rateLine;
        const char* pointLine;
    };
    const Row rows[] = {
        {"oil: record 3 is line 2", 1, 0, 0, "1,1.2,1.25,30,3,.18,15,3200,40", "500,72",
         ".5,2875.3"},
        {"gas in pressure: no record 2", 2, 0, 0, "1,1.2,1.25,30,3,.18,15,3200,40", "500,72",
         ".5,2875.3"},
        {"gas in pseudopressure: record 2", 0, 0, 0, ".7,200", "500,72", ".5,2875.3"},
        {"minutes and days", 1, 1, 1, "1,1.2,1.25,30,3,.18,15,3200,40", "500,3", "30,2875.3"},
        {"multiphase: 14 items, oil, duration, water, gas", 4, 0, 0,
         "1,1.2,1.25,30,3,.18,15,3200,40,1.01,.5,.85,.02,.4", "500,72,20,350", ".5,2875.3"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CaseRecord r = oilBuildup();
        r.fluidCode = static_cast<FluidCode>(row.fluidCode);
        r.testMinutes = static_cast<std::int16_t>(row.testMinutes);
        r.rateDays = static_cast<std::int16_t>(row.rateDays);
        r.gasGravity = 0.7;
        r.Tres = 200;
        r.Bw = 1.01;
        r.muw = 0.5;
        r.Bg = 0.85;
        r.mug = 0.02;
        r.Rs = 0.4;
        r.qWater[1] = 20;
        r.qGas[1] = 350;
        std::istringstream text(caseFileText(r));
        std::string line;
        std::vector<std::string> lines;
        while (std::getline(text, line)) {
            ASSERT_FALSE(line.empty());
            ASSERT_EQ(line.back(), '\r');
            lines.push_back(line.substr(0, line.size() - 1));
        }
        const std::size_t props = row.fluidCode == 0 ? 2 : 1;
        ASSERT_EQ(lines.size(), props + 1 + 1 + 3);
        EXPECT_EQ(lines[1], row.line2);
        EXPECT_EQ(lines[props + 1], row.rateLine);
        EXPECT_EQ(lines[props + 2], row.pointLine);
    }
}

TEST(CaseFileWrite, DoubledQuoteInTitleReadsBack) {
    CaseRecord r = oilBuildup();
    r.title = "Well \"B\", zone 2";
    std::string text = caseFileText(r);
    EXPECT_EQ(text.substr(0, text.find(',', 20)), "\"Well \"\"B\"\", zone 2\"");
    auto back = parse(text);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back.value().record.title, r.title);
}

TEST(CaseFileWrite, LineBreakInTitleIsWrittenAsABlank) {
    CaseRecord r = oilBuildup();
    r.title = "Well B\r\nzone\n2";
    auto back = parse(caseFileText(r));
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back.value().record.title, "Well B  zone 2");
    EXPECT_EQ(back.value().record.nTest, r.nTest);
}

TEST(CaseFileRead, MinutesAndDaysComeBackInHours) {
    auto file = readCaseFile(fixture("gas_minutes_days.case").string());
    ASSERT_TRUE(file.ok()) << file.error();
    const CaseRecord& r = file.value().record;
    EXPECT_EQ(r.title, "Gas \"A-1\" drawdown");
    EXPECT_EQ(r.fluidCode, FluidCode::GasPseudopressure);
    EXPECT_DOUBLE_EQ(r.gasGravity, 0.65);
    EXPECT_DOUBLE_EQ(r.Tres, 210);
    EXPECT_DOUBLE_EQ(r.tRate[1], 24);
    EXPECT_DOUBLE_EQ(r.tRate[2], 60);
    ASSERT_EQ(r.nTest, 2);
    EXPECT_DOUBLE_EQ(r.tTest[1], 0.5);
    EXPECT_DOUBLE_EQ(r.tTest[2], 1.5);
    EXPECT_DOUBLE_EQ(r.pTest[2], 4420.75);
}

// Worked by hand: 40 acres = 1742400 ft^2, re = sqrt(1742400 / 3.1416) = 744.7293795 ft; the exact
// pi would give 744.7302503.
TEST(CaseFileRead, DrainageRadiusFromTheArea) {
    auto file = readCaseFile(fixture("oil_buildup.case").string());
    ASSERT_TRUE(file.ok()) << file.error();
    EXPECT_EQ(file.value().areaAcres, 40);
    EXPECT_NEAR(file.value().record.re, 744.72937953292523, 1e-9);
}

TEST(CaseFileRead, MultiphaseItemsLandInTheirFields) {
    auto file = readCaseFile(fixture("multiphase.case").string());
    ASSERT_TRUE(file.ok()) << file.error();
    const CaseRecord& r = file.value().record;
    EXPECT_DOUBLE_EQ(r.Bw, 1.02);
    EXPECT_DOUBLE_EQ(r.muw, 0.45);
    EXPECT_DOUBLE_EQ(r.Bg, 0.9);
    EXPECT_DOUBLE_EQ(r.mug, 0.02);
    EXPECT_DOUBLE_EQ(r.Rs, 0.55);
    EXPECT_DOUBLE_EQ(r.qOil[2], 200);
    EXPECT_DOUBLE_EQ(r.tRate[2], 24);
    EXPECT_DOUBLE_EQ(r.qWater[2], 50);
    EXPECT_DOUBLE_EQ(r.qGas[2], 150);
    EXPECT_EQ(r.nTest, 1);
}

// Commas and line ends alike, LF alone, exponents, a missing leading zero, an empty item read as
// 0 and blank lines at the end; and a last point without a final line end.
TEST(CaseFileRead, ToleratesTheListFormat) {
    auto file = readCaseFile(fixture("tolerant.case").string());
    ASSERT_TRUE(file.ok()) << file.error();
    const CaseFileContents& f = file.value();
    EXPECT_EQ(f.record.title, "Tolerant");
    EXPECT_EQ(f.record.shutIn, 1);
    EXPECT_DOUBLE_EQ(f.ctMicrosips, 15);
    EXPECT_DOUBLE_EQ(f.areaAcres, 40);
    EXPECT_DOUBLE_EQ(f.record.tRate[1], 72);
    ASSERT_EQ(f.record.nTest, 2);
    EXPECT_DOUBLE_EQ(f.record.tTest[1], 0.5);
    EXPECT_DOUBLE_EQ(f.record.pTest[2], 0);

    auto noEol = readCaseFile(fixture("no_final_eol.case").string());
    ASSERT_TRUE(noEol.ok()) << noEol.error();
    ASSERT_EQ(noEol.value().record.nTest, 2);
    EXPECT_DOUBLE_EQ(noEol.value().record.pTest[2], 2901.25);
}

// A copy that stopped early reads as a valid case with a cut last number (2901.25 as 29): it
// opens, but with a word naming the item to check.
TEST(CaseFileRead, AFileCutInsideItsLastLineIsNamed) {
    auto cut = readCaseFile(fixture("no_final_eol.case").string());
    ASSERT_TRUE(cut.ok()) << cut.error();
    EXPECT_EQ(cut.value().warning,
              "The file does not end with a line end, so it may have been cut: check its last "
              "item, the pressure of test point 2 (\"2901.25\" on line 5).\n" +
                  fixture("no_final_eol.case").string());

    std::string whole = caseFileText(cut.value().record);
    auto closed = parse(whole);
    ASSERT_TRUE(closed.ok());
    EXPECT_EQ(closed.value().warning, "");
    // Only blanks after the last line end: nothing was cut.
    auto trailing = parse(whole + "   ");
    ASSERT_TRUE(trailing.ok());
    EXPECT_EQ(trailing.value().warning, "");
}

// As Windows editors save it: the byte order mark is no part of the title.
TEST(CaseFileRead, SkipsAByteOrderMark) {
    const std::string text = caseFileText(oilBuildup());
    auto plain = parse(text);
    auto marked = parse("\xEF\xBB\xBF" + text);
    ASSERT_TRUE(plain.ok()) << plain.error();
    ASSERT_TRUE(marked.ok()) << marked.error();
    EXPECT_EQ(marked.value().record.title, "Oil buildup");
    EXPECT_EQ(caseFileText(marked.value().record), text);
}

TEST(CaseFileRead, ReadsAtMost500TestPoints) {
    std::string text = caseFileText(oilBuildup());
    text = text.substr(0, text.find(".5,2875.3"));
    for (int i = 1; i <= 520; ++i) {
        text += std::to_string(i) + ",3000\r\n";
    }
    text += "not,a point\r\n";  // beyond the 500th: counted, never read
    text += "\"open\r\n";       // nor refused
    auto file = parse(text);
    ASSERT_TRUE(file.ok()) << file.error();
    EXPECT_EQ(file.value().record.nTest, 500);
    EXPECT_DOUBLE_EQ(file.value().record.tTest[500], 500);
    EXPECT_EQ(file.value().pointsInFile, 521);
    EXPECT_EQ(keptPointsNote(file.value(), "/cases/long.case"),
              "The file holds 521 test points and a case keeps at most 500, so only the first 500 "
              "were read; saving the case onto this file would drop the other 21.\n"
              "/cases/long.case");

    // Exactly 500, and an odd item after them (half a point) counted as one.
    for (const auto& [tail, held] : {std::pair{"", 500}, {"7\r\n", 501}, {"7,8,9\r\n", 502}}) {
        SCOPED_TRACE(tail);
        auto exact = parse(text.substr(0, text.find("501,3000")) + tail);
        ASSERT_TRUE(exact.ok()) << exact.error();
        EXPECT_EQ(exact.value().pointsInFile, held);
        EXPECT_EQ(keptPointsNote(exact.value(), "x").empty(), held == 500);
    }
}

TEST(CaseFileRead, RefusesFilesThatDoNotFollowTheFormat) {
    struct Row {
        const char* file;
        const char* message;  // the error before the file name
    };
    const Row rows[] = {
        {"bad_number.case", "Line 2: expected the well radius (a number), found \"three\""},
        {"too_few_items.case",
         "Line 2: expected the total compressibility (a number), found the end of the file"},
        {"bad_fluid_code.case",
         "Line 1: expected the fluid code (a whole number from 0 to 7), found \"9\""},
        {"bad_rate_count.case",
         "Line 2: expected the number of rate periods (a whole number from 0 to 25), found "
         "\"26\""},
        {"lone_time.case",
         "Line 5: expected the pressure of test point 2 (a number), found the end of the file"},
        {"open_quote.case", "Line 1: expected a closing double quote"},
        {"empty.case", "Line 1: expected the title, found the end of the file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        const std::string path = fixture(row.file).string();
        auto file = readCaseFile(path);
        ASSERT_FALSE(file.ok());
        EXPECT_EQ(file.error(), std::string(row.message) + "\n" + path);
    }
    auto missing = readCaseFile(fixture("no_such_file.case").string());
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find("no_such_file.case"), std::string::npos);
}

TEST(CaseFileSave, WritesAndReplacesWithoutLeftovers) {
    TempDir dir;
    const std::string path = dir.file("case.case");
    {
        std::ofstream old(path, std::ios::binary);
        old << "old contents";
    }
    ASSERT_TRUE(writeCaseFile(path, oilBuildup()).ok());
    EXPECT_EQ(slurp(path), slurp(fixture("oil_buildup.case")));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(CaseFileSave, FailureReportsAndKeepsThePreviousFile) {
    TempDir dir;
    const std::string path = dir.file("case.case");
    {
        std::ofstream old(path, std::ios::binary);
        old << "previous case";
    }
    // Writing stops at 10 bytes, as on a full disk.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 10;
    setrlimit(RLIMIT_FSIZE, &small);
    Status st = writeCaseFile(path, oilBuildup());
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error(), "Could not save the file: File too large\n" + path);
    EXPECT_EQ(slurp(path), "previous case");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

    // Every refusal gives the reason first and the path last.
    const std::string noFolder = dir.file("missing/case.case");
    const std::string folder = dir.file("sub");
    fs::create_directory(folder);
    const struct {
        std::string path;
        std::string reason;
    } refusals[] = {{noFolder, "No such file or directory"},
                    {folder, "it is a folder"},
                    {dir.file("sub") + "/", "no file name"}};
    for (const auto& row : refusals) {
        SCOPED_TRACE(row.path);
        const Status refused = writeCaseFile(row.path, oilBuildup());
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error(), "Could not save the file: " + row.reason + "\n" + row.path);
    }
}

// A save that fails at any step (creating the temporary file, writing any of its bytes, flushing
// it to the disk, closing it, renaming it over the old one) leaves the old file byte for byte and
// nothing beside it.
TEST(CaseFileSave, AFailureAtAnyStepKeepsThePreviousFileAndLeavesNothing) {
    TempDir dir;
    const std::string path = dir.file("case.case");
    const std::string previous = slurp(fixture("multiphase.case"));
    {
        std::ofstream old(path, std::ios::binary);
        old << previous;
    }
    auto expectUntouched = [&](const Status& st) {
        ASSERT_FALSE(st.ok());
        EXPECT_TRUE(st.error().starts_with("Could not save the file: ")) << st.error();
        EXPECT_TRUE(st.error().ends_with("\n" + path)) << st.error();
        EXPECT_EQ(slurp(path), previous);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    };
    for (SaveStep step : {SaveStep::Open, SaveStep::Mode, SaveStep::Write, SaveStep::Sync,
                          SaveStep::Close, SaveStep::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        const Status st =
            writeCaseFile(path, oilBuildup(), {.failAt = step, .folderSynced = nullptr});
        expectUntouched(st);
        EXPECT_EQ(st.error(), "Could not save the file: No space left on device\n" + path);
    }
    // The disk full after each number of bytes.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    const std::size_t size = caseFileText(oilBuildup()).size();
    for (std::size_t bytes = 0; bytes < size; ++bytes) {
        SCOPED_TRACE(bytes);
        rlimit small = saved;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
        const Status st = writeCaseFile(path, oilBuildup());
        setrlimit(RLIMIT_FSIZE, &saved);
        expectUntouched(st);
    }
    std::signal(SIGXFSZ, oldHandler);
    ASSERT_TRUE(writeCaseFile(path, oilBuildup()).ok());
    EXPECT_EQ(slurp(path), slurp(fixture("oil_buildup.case")));
}

// A save killed between writing and renaming leaves NAME.saving-<pid>. The next save of NAME
// removes those of processes that are gone, keeps one of a live process (it may be saving now;
// here the test's own id, so the save must pick another name) and anything of another name.
TEST(CaseFileSave, RemovesTemporariesOfGoneProcessesOnly) {
    TempDir dir;
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) {
        ::_exit(0);
    }
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string path = dir.file("well.case");
    const std::string dead = std::to_string(gone);
    const std::string live = std::to_string(::getpid());
    const std::string removed[] = {"well.case.saving-" + dead, "well.case.saving-" + dead + "-3"};
    const std::string kept[] = {"well.case.saving-" + live,
                                "well.case.saving-" + live + "-1",
                                "other.case.saving-" + dead,
                                "well.case.saving-" + dead + "x",
                                "well.case.saving-" + dead + "-",
                                "well.case.saving--" + dead,
                                "well.case.saving-0",
                                "well.case.saving-99999999999999999999",
                                "well.case.saving-",
                                "well.cases.saving-" + dead};
    for (std::span<const std::string> names :
         {std::span<const std::string>(removed), std::span<const std::string>(kept)}) {
        for (const std::string& name : names) {
            std::ofstream(dir.file(name), std::ios::binary) << "half a case";
        }
    }
    ASSERT_TRUE(writeCaseFile(path, oilBuildup()).ok());
    EXPECT_EQ(slurp(path), slurp(fixture("oil_buildup.case")));
    for (const std::string& name : removed) {
        EXPECT_FALSE(fs::exists(dir.file(name))) << name;
    }
    for (const std::string& name : kept) {
        EXPECT_EQ(slurp(dir.file(name)), "half a case") << name;
    }
    // The save's own temporary is gone too.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()),
              1 + std::ssize(kept));
}

// A case opened through a link is saved through it: the file at the end of the chain gets the
// new contents, its temporary lies beside it, and every link stays a link.
TEST(CaseFileSave, WritesThroughSymbolicLinks) {
    TempDir dir;
    fs::create_directories(dir.path() / "shared");
    fs::create_directories(dir.path() / "cases");
    const fs::path file = dir.path() / "shared" / "well-7.case";
    std::ofstream(file, std::ios::binary) << "old case";
    const fs::path link = dir.path() / "cases" / "well.case";
    const fs::path linkToLink = dir.path() / "latest.case";
    fs::create_symlink("../shared/well-7.case", link);
    fs::create_symlink(fs::absolute(link), linkToLink);
    // A leftover of a killed save beside the file, not beside the link, is the one removed.
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) {
        ::_exit(0);
    }
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    std::ofstream(file.string() + ".saving-" + std::to_string(gone)) << "half a case";

    for (const fs::path& through : {link, linkToLink}) {
        SCOPED_TRACE(through.string());
        CaseRecord r = oilBuildup();
        r.title = through.filename().string();
        ASSERT_TRUE(writeCaseFile(through.string(), r).ok());
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(linkToLink)));
        EXPECT_EQ(fs::read_symlink(link), "../shared/well-7.case");
        EXPECT_EQ(slurp(file), caseFileText(r));
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "shared"), {}), 1);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "cases"), {}), 1);
    }

    // A link to nothing and links in a loop are refused, and nothing is created.
    const fs::path dangling = dir.path() / "cases" / "gone.case";
    const fs::path loopA = dir.path() / "cases" / "a.case";
    const fs::path loopB = dir.path() / "cases" / "b.case";
    fs::create_symlink("../shared/removed.case", dangling);
    fs::create_symlink("b.case", loopA);
    fs::create_symlink("a.case", loopB);
    const struct {
        fs::path path;
        std::string reason;
    } refusals[] = {{dangling, "it is a link to a file that does not exist"},
                    {loopA, "its links lead round in a loop"}};
    for (const auto& row : refusals) {
        SCOPED_TRACE(row.path.string());
        const Status st = writeCaseFile(row.path.string(), oilBuildup());
        ASSERT_FALSE(st.ok());
        EXPECT_EQ(st.error(), "Could not save the file: " + row.reason + "\n" + row.path.string());
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "shared"), {}), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "cases"), {}), 4);
}

// The saved file keeps the mode and group of the one it replaces; a new file gets the mode any
// new file gets (0666 less the umask).
TEST(CaseFileSave, KeepsTheModeAndGroupOfThePreviousFile) {
    TempDir dir;
    const std::string path = dir.file("case.case");
    for (const fs::perms mode :
         {fs::perms(0600), fs::perms(0640), fs::perms(0664), fs::perms(0400), fs::perms(0755)}) {
        SCOPED_TRACE(static_cast<int>(mode));
        std::ofstream(path, std::ios::binary) << "previous case";
        fs::permissions(path, mode);
        ASSERT_TRUE(writeCaseFile(path, oilBuildup()).ok());
        EXPECT_EQ(fs::status(path).permissions(), mode);
        EXPECT_EQ(slurp(path), slurp(fixture("oil_buildup.case")));
        fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
        fs::remove(path);
    }

    const mode_t mask = ::umask(022);
    ::umask(mask);
    const std::string fresh = dir.file("new.case");
    ASSERT_TRUE(writeCaseFile(fresh, oilBuildup()).ok());
    EXPECT_EQ(static_cast<mode_t>(fs::status(fresh).permissions()), 0666 & ~mask);

    // A group the process may give: any group as root, else one of its own other groups.
    gid_t other = ::getegid();
    if (::geteuid() == 0) {
        other = ::getegid() + 4242;
    } else {
        gid_t groups[64];
        const int n = ::getgroups(64, groups);
        for (int i = 0; i < n; ++i) {
            other = groups[i] != ::getegid() ? groups[i] : other;
        }
    }
    if (other == ::getegid() || ::chown(fresh.c_str(), static_cast<uid_t>(-1), other) != 0) {
        GTEST_SKIP() << "the process has no other group to give a file";
    }
    ASSERT_TRUE(writeCaseFile(fresh, oilBuildup()).ok());
    struct stat st {};
    ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_gid, other);
}

// The rename is flushed to the disk with the folder; a folder that cannot be flushed leaves the
// save done.
TEST(CaseFileSave, FlushesTheFolderAfterTheRename) {
    TempDir dir;
    const std::string path = dir.file("case.case");
    bool synced = false;
    ASSERT_TRUE(
        writeCaseFile(path, oilBuildup(), {.failAt = std::nullopt, .folderSynced = &synced}).ok());
    EXPECT_TRUE(synced);
    synced = true;
    EXPECT_FALSE(
        writeCaseFile(path, oilBuildup(), {.failAt = SaveStep::Sync, .folderSynced = &synced})
            .ok());
    EXPECT_TRUE(synced) << "a save refused before its rename flushes no folder";
    CaseRecord r = oilBuildup();
    r.title = "Saved";
    const Status st =
        writeCaseFile(path, r, {.failAt = SaveStep::SyncFolder, .folderSynced = &synced});
    EXPECT_TRUE(st.ok());
    EXPECT_FALSE(synced);
    EXPECT_EQ(slurp(path), caseFileText(r));
}

TEST(CaseFileOpen, AssignKeepsFieldsThatAreNotInTheFile) {
    auto file = readCaseFile(fixture("oil_buildup.case").string());
    ASSERT_TRUE(file.ok());
    CaseRecord open;
    open.perm = 12.5;
    open.gasGravity = 0.6;  // not in an oil file
    open.startDir = "/cases";
    open.tTest[4] = 9;
    assignPersistedFields(open, file.value().record);
    EXPECT_EQ(open.title, "Oil buildup");
    EXPECT_EQ(open.nTest, 3);
    EXPECT_DOUBLE_EQ(open.pTest[3], 2923.8);
    EXPECT_DOUBLE_EQ(open.perm, 12.5);
    EXPECT_DOUBLE_EQ(open.gasGravity, 0.6);
    EXPECT_EQ(open.startDir, "/cases");
    EXPECT_DOUBLE_EQ(open.tTest[4], 9);
}

namespace {

std::string refillText(const std::vector<RefillStep>& steps, const std::string& control) {
    for (const auto& s : steps) {
        if (s.control == control &&
            (s.kind == RefillStep::SetText || s.kind == RefillStep::Select)) {
            return s.text;
        }
    }
    return "<none>";
}

std::size_t position(const std::vector<RefillStep>& steps, const std::string& control) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].control == control && steps[i].kind != RefillStep::Show &&
            steps[i].kind != RefillStep::Hide) {
            return i;
        }
    }
    return steps.size();
}

}  // namespace

TEST(CaseFileOpen, RefillShowsDisplayPicturesInOrder) {
    auto file = readCaseFile(fixture("no_final_eol.case").string());
    ASSERT_TRUE(file.ok());
    auto steps = refillSteps(file.value());
    EXPECT_EQ(refillText(steps, "titl"), "No end of line");
    EXPECT_EQ(refillText(steps, "test"), "Buildup");
    EXPECT_EQ(refillText(steps, "ttime"), "Test Times: hrs.");
    EXPECT_EQ(refillText(steps, "rtime"), "Flow Times: hrs.");
    EXPECT_EQ(refillText(steps, "psin"), "3200.5");  // 3200.46 in the file
    EXPECT_EQ(refillText(steps, "phin"), "18.");
    EXPECT_EQ(refillText(steps, "rwin"), "3.");
    EXPECT_EQ(refillText(steps, "ctin"), "15.");
    EXPECT_EQ(refillText(steps, "rein"), "40.");
    EXPECT_EQ(refillText(steps, "muin"), "1.2");
    EXPECT_EQ(refillText(steps, "rsin"), "<none>");  // only with oil and gas
    const char* order[] = {"titl", "test", "ttime", "rtime", "Check1", "Check2", "Check3",
                           "muin", "boin", "bwin",  "mwin",  "bgin",   "mgin",   "hin",
                           "rwin", "phin", "ctin",  "rein",  "psin"};
    for (std::size_t i = 1; i < std::size(order); ++i) {
        EXPECT_LT(position(steps, order[i - 1]), position(steps, order[i])) << order[i];
    }
}

// Open without the screen keeps every digit of the file, in record units; the boxes would show
// the pictures.
TEST(CaseFileOpen, HeadlessOpenKeepsTheFileValues) {
    auto file = readCaseFile(fixture("digits.case").string());
    ASSERT_TRUE(file.ok()) << file.error();
    CaseRecord r;
    openCaseContents(r, file.value());
    EXPECT_EQ(r.pInit, 2363.14);
    EXPECT_EQ(r.muo, 0.87654);
    EXPECT_EQ(r.phi, 0.18346);
    EXPECT_EQ(r.Rs, 0.45678);
    EXPECT_EQ(r.rw, 3.14159 / units::kInchesPerFoot);
    EXPECT_EQ(r.area, 40.27 * units::kSquareFeetPerAcre);
    EXPECT_EQ(refillText(refillSteps(file.value()), "psin"), "2363.1");
    EXPECT_EQ(caseFileText(r), slurp(fixture("digits.case")));
}

TEST(CaseFileOpen, RefillSetsTheFluidsOfTheCode) {
    struct Row {
        const char* file;
        bool oil, gas, water;
        const char* gaspk;
        const char* test;
    };
    const Row rows[] = {
        {"oil_buildup.case", true, false, false, "<none>", "Buildup"},
        {"gas_minutes_days.case", false, true, false, "Pseudopressure", "Drawdown"},
        {"multiphase.case", true, true, true, "<none>", "Buildup"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        auto file = readCaseFile(fixture(row.file).string());
        ASSERT_TRUE(file.ok());
        auto steps = refillSteps(file.value());
        bool checked[3] = {};
        for (const auto& s : steps) {
            for (int k = 0; k < 3; ++k) {
                if (s.kind == RefillStep::Check && s.control == "Check" + std::to_string(k + 1)) {
                    checked[k] = s.checked;
                }
            }
        }
        EXPECT_EQ(checked[0], row.oil);
        EXPECT_EQ(checked[1], row.gas);
        EXPECT_EQ(checked[2], row.water);
        EXPECT_EQ(refillText(steps, "gaspk"), row.gaspk);
        EXPECT_EQ(refillText(steps, "test"), row.test);
    }
    auto gas = readCaseFile(fixture("gas_minutes_days.case").string());
    auto steps = refillSteps(gas.value());
    EXPECT_EQ(refillText(steps, "ggin"), ".65");
    EXPECT_EQ(refillText(steps, "trin"), "210.");
    EXPECT_EQ(refillText(steps, "ttime"), "Test Times: min.");
    EXPECT_EQ(refillText(steps, "rtime"), "Flow Times: days");
}

TEST(ProducingTime, FollowsTheRateHistory) {
    struct Row {
        const char* what;
        int shutIn;
        int fluidCode;
        int n;
        double qLast;
        double tp;
        bool lastRateZero;
    };
    // Periods: 500 STB/day for 48 h, then 250 for 24 h (water 100 / 50, gas 300 / 100 MCF/day);
    // Bo 1.2, Bw 1.0, Bg 0.8, Rs 0.4.
    const Row rows[] = {
        {"buildup, two rates: (500 x 48 + 250 x 24) / 250", 1, 1, 2, 250, 120, false},
        {"buildup, one rate: its duration", 1, 1, 1, 500, 48, false},
        {"drawdown: always 0", 0, 1, 2, 250, 0, false},
        {"no rates", 1, 1, 0, 0, 0, false},
        {"gas in pseudopressure has no FVF: it cancels", 1, 0, 2, 250, 120, false},
        // oil 48 x 600 + 24 x 300, free gas (300 - 200) x 0.8 x 48, water 100 x 48 + 50 x 24,
        // all / 24 h; last rate 300 + 50 + 0 (free gas 100 - 100 = 0).
        {"oil, gas and water: reservoir volumes", 1, 7, 2, 250,
         (48 * 600.0 + 24 * 300.0 + 48 * 80.0 + 48 * 100.0 + 24 * 50.0) / 350.0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CaseRecord r;
        r.shutIn = static_cast<std::int16_t>(row.shutIn);
        r.fluidCode = static_cast<FluidCode>(row.fluidCode);
        r.Bo = row.fluidCode == 0 ? 0 : 1.2;
        r.Bw = 1.0;
        r.Bg = 0.8;
        r.Rs = 0.4;
        r.qOil[1] = 500;
        r.tRate[1] = 48;
        r.qWater[1] = 100;
        r.qGas[1] = 300;
        r.qOil[2] = 250;
        r.tRate[2] = 24;
        r.qWater[2] = 50;
        r.qGas[2] = 100;
        ProducingTime pt = producingTime(r, row.n);
        EXPECT_DOUBLE_EQ(pt.qLast, row.qLast);
        EXPECT_NEAR(pt.tp, row.tp, 1e-9 * row.tp);
        EXPECT_EQ(pt.lastRateZero, row.lastRateZero);
    }
}

TEST(ProducingTime, ZeroLastRateIsFlaggedNotDivided) {
    // The last rate zero, or so small against the volume that the quotient overflows.
    for (double last : {0.0, 1e-300}) {
        CaseRecord r;
        r.shutIn = 1;
        r.fluidCode = FluidCode::Oil;
        r.Bo = 1.2;
        r.qOil[1] = 1e30;
        r.tRate[1] = 1e30;
        r.qOil[2] = last;
        r.tRate[2] = 24;
        ProducingTime pt = producingTime(r, 2);
        EXPECT_TRUE(pt.lastRateZero) << last;
        EXPECT_EQ(pt.tp, 0) << last;
    }
}

// The two-rate buildup opened from a file.
TEST(ProducingTime, TwoRateBuildupFromAFile) {
    std::string text =
        "\"Two rates\",0,1,1,0,0,0,0,0\r\n2,1,1.2,30,3,.18,15,3000,40\r\n500,48\r\n250,24\r\n";
    auto file = parse(text);
    ASSERT_TRUE(file.ok()) << file.error();
    ProducingTime pt = producingTime(file.value().record, file.value().record.nRate);
    EXPECT_DOUBLE_EQ(pt.tp, 120);
    EXPECT_DOUBLE_EQ(pt.qLast, 250);
}
