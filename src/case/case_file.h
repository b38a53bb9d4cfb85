#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "case/case_record.h"
#include "case/result.h"

// The case file: one record per line (CRLF), items separated by commas, the title in double
// quotes (a quote inside doubled), numbers in the general number text (up to 15 significant
// digits, no leading blank). Record 1 holds the title and flags, record 2 the gas gravity and
// temperature (gas in pseudopressure only), record 3 the rate count and properties (radius in
// inches, compressibility in microsips, area in acres; five more items for multiphase), then one
// record per rate period and one per test point.

// What a case file holds, read into a record of its own so that a file refused half-way never
// touches the open case. Only the persisted fields of `record` are filled.
struct CaseFileContents {
    CaseRecord record;
    // Record 3's values in file units, exactly as read; the input screen shows these.
    double radiusInches = 0;
    double ctMicrosips = 0;
    double areaAcres = 0;
    // Read, but worth a word: the file ends inside its last line (a copy that stopped early).
    std::string warning;
    // The test points the file holds; above record.nTest when it holds more than a case keeps
    // (those beyond are counted, not read).
    int pointsInFile = 0;
};

// Empty unless the file holds more test points than the case took from it: then what was read
// and what a save onto the file would drop, for the user.
std::string keptPointsNote(const CaseFileContents& file, const std::string& path);

// The test points an existing case file holds, or nothing when `path` is no readable case file.
std::optional<int> caseFilePoints(const std::string& path);

// The whole file text of the persisted fields of `r`.
std::string caseFileText(const CaseRecord& r);

// Writes the file beside `path` under a temporary name (`path`.saving-<pid>) and renames it over
// `path`, so a failed save leaves any previous file as it was and no temporary file behind. The
// new file keeps the mode (and, where the process may set it, the group) of the one it replaces,
// and the folder is flushed after the rename. A symbolic link is saved through: the file at the
// end of its chain gets the new contents, its temporary lies beside that file, and the link
// stays; a link to nothing and links in a loop are refused. Temporaries of the file left by a
// save whose process is gone (killed mid-save) are removed first; those of a live process, or of
// another name, are left alone. A refusal gives the reason first and the path last.
// The steps of that safe save. A failure to flush the folder leaves the save done.
enum class SaveStep { Open, Mode, Write, Sync, Close, Rename, SyncFolder };
struct SaveOptions {
    // The step a test makes fail as a full disk would (nothing for none).
    std::optional<SaveStep> failAt;
    // Set to whether the folder was flushed to the disk after the rename, where given.
    bool* folderSynced = nullptr;
};
Status writeCaseFile(const std::string& path, const CaseRecord& r, const SaveOptions& options = {});

// Reads and checks a whole case file. Commas and line ends separate items alike; blank lines are
// ignored; an empty item reads as 0. The error names the file, the line and what was expected.
// Test points beyond the 500th are not read, only counted (pointsInFile).
Result<CaseFileContents> readCaseFile(const std::string& path);
Result<CaseFileContents> readCaseFile(std::istream& in, const std::string& name);

// Replaces the persisted fields of `target` by those of `source`; everything else stays.
void assignPersistedFields(CaseRecord& target, const CaseRecord& source);

// One step of refilling the input screen after Open, applied in list order through the screen's
// own handlers (a text set as if typed, a combo entry selected, a check box set, a control shown
// or hidden).
struct RefillStep {
    enum Kind { SetText, Select, Check, Show, Hide };
    Kind kind;
    std::string control;
    std::string text;  // the text for SetText and Select
    bool checked = false;
};
std::vector<RefillStep> refillSteps(const CaseFileContents& file);

// The UTF-8 byte order mark some editors put at the start of a text file; the case file and the
// gauge file readers skip it.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A strict list-format number: optional sign, digits, optional point, optional exponent; a
// missing leading zero is accepted. False for anything else, including inf and nan and a
// magnitude beyond kLargestNumber or below kSmallestNumber (numbers.h), other than 0.
bool parseListNumber(std::string_view item, double& value);
