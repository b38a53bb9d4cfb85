#include "case/case_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <istream>
#include <limits>
#include <optional>

#include "case/fluid_rules.h"
#include "case/numbers.h"
#include "case/record_counts.h"
#include "case/units.h"

namespace {

constexpr const char* kEol = "\r\n";

// The general number text without its leading blank; the record never holds inf or nan, but a
// file must not either. A magnitude beyond kLargestNumber (only a calculation makes one) is
// written as the largest, so that the file still opens.
std::string fileNumber(double v) {
    if (!std::isfinite(v)) {
        v = 0;
    }
    v = std::clamp(v, -kLargestNumber, kLargestNumber);
    std::string s = numberText(v);
    s.erase(0, s.find_first_not_of(' '));
    return s;
}

// A record is one line, so a line break inside the text is written as a blank.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        out += c == '\r' || c == '\n' ? ' ' : c;
        if (c == '"') {
            out += '"';
        }
    }
    return out + '"';
}

void record(std::string& out, std::initializer_list<std::string> items) {
    bool first = true;
    for (const auto& item : items) {
        if (!first) {
            out += ',';
        }
        out += item;
        first = false;
    }
    out += kEol;
}

std::string flag(int v) {
    return std::to_string(v);
}

double acresFromRadius(double re) {
    return re * re * units::kAreaPi / units::kSquareFeetPerAcre;
}

}  // namespace

bool parseListNumber(std::string_view item, double& value) {
    if (!item.empty() && item.front() == '+') {
        item.remove_prefix(1);
        if (!item.empty() && item.front() == '-') {
            return false;
        }
    }
    if (item.empty()) {
        return false;
    }
    double v = 0;
    auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), v);
    // Beyond what a typed number may hold: refused, so no product overflows and no unit
    // conversion makes a subnormal. The slack lets a largest entry back in after its unit
    // conversions there and back; the smallest needs none, as its text is written rounded up to
    // 1E-30 (numberText).
    constexpr double kLargestItem = kLargestNumber * (1 + 1e-12);
    if (ec != std::errc() || end != item.data() + item.size() || !(std::abs(v) <= kLargestItem) ||
        (v != 0 && std::abs(v) < kSmallestNumber)) {
        return false;
    }
    value = v;
    return true;
}

namespace {

// The fluid code as the file keeps it, and back.
int fileFluidCode(FluidCode code) {
    return static_cast<int>(code);
}
FluidCode fluidCodeOfFile(int code) {
    return static_cast<FluidCode>(code);
}

}  // namespace

std::string caseFileText(const CaseRecord& r) {
    std::string out;
    const bool multiphase = isMultiphase(r.fluidCode);
    record(out,
           {quoted(r.title), flag(r.injection), flag(r.shutIn), flag(fileFluidCode(r.fluidCode)),
            "0", flag(r.testMinutes), flag(r.rateDays), "0", "0"});
    if (isGasPseudopressure(r.fluidCode)) {
        record(out, {fileNumber(r.gasGravity), fileNumber(r.Tres)});
    }
    const int nRate = rateCount(r);
    std::string props[] = {flag(nRate),
                           fileNumber(r.muo),
                           fileNumber(r.Bo),
                           fileNumber(r.h),
                           fileNumber(r.rw * units::kInchesPerFoot),
                           fileNumber(r.phi),
                           fileNumber(r.ct / units::kPerPsiPerMicrosip),
                           fileNumber(r.pInit),
                           fileNumber(acresFromRadius(r.re))};
    for (std::size_t i = 0; i < std::size(props); ++i) {
        out += (i ? "," : "") + props[i];
    }
    if (multiphase) {
        for (double v : {r.Bw, r.muw, r.Bg, r.mug, r.Rs}) {
            out += ',' + fileNumber(v);
        }
    }
    out += kEol;
    for (int j = 1; j <= nRate; ++j) {
        double duration = r.rateDays == 1 ? r.tRate[j] / units::kHoursPerDay : r.tRate[j];
        if (multiphase) {
            record(out, {fileNumber(r.qOil[j]), fileNumber(duration), fileNumber(r.qWater[j]),
                         fileNumber(r.qGas[j])});
        } else {
            record(out, {fileNumber(r.qOil[j]), fileNumber(duration)});
        }
    }
    const int nTest = testPointCount(r);
    for (int i = 1; i <= nTest; ++i) {
        double t = r.testMinutes == 1 ? r.tTest[i] * units::kMinutesPerHour : r.tTest[i];
        record(out, {fileNumber(t), fileNumber(r.pTest[i])});
    }
    return out;
}

namespace {

// True, with errno set as a full disk sets it, where a test makes this step fail.
bool failsHere(const SaveOptions& options, SaveStep step) {
    if (options.failAt != step) {
        return false;
    }
    errno = ENOSPC;
    return true;
}

}  // namespace

namespace {

constexpr std::string_view kSavingMark = ".saving-";

// The process id in the name of a save's temporary of `target`: NAME.saving-<pid>, or
// NAME.saving-<pid>-<n>; nothing for any other name.
std::optional<pid_t> savingProcess(const std::string& name, const std::string& target) {
    const std::string prefix = target + std::string(kSavingMark);
    if (!name.starts_with(prefix)) {
        return std::nullopt;
    }
    std::string_view rest = std::string_view(name).substr(prefix.size());
    const auto digits = [](std::string_view s) {
        return !s.empty() &&
               std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const std::size_t dash = rest.find('-');
    if (dash != std::string_view::npos && !digits(rest.substr(dash + 1))) {
        return std::nullopt;
    }
    rest = rest.substr(0, dash);
    long long pid = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
    // Ids 0 and below name process groups or every process, never one save.
    if (!digits(rest) || ec != std::errc() || end != rest.data() + rest.size() || pid <= 0 ||
        pid > std::numeric_limits<pid_t>::max()) {
        return std::nullopt;
    }
    return static_cast<pid_t>(pid);
}

// Temporaries of `target` whose process is gone: what a save killed between writing and
// renaming left behind. A live process may still be saving, so its file stays.
void removeStaleTemporaries(const std::filesystem::path& target) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string name = target.filename().string();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const auto pid = savingProcess(it->path().filename().string(), name);
        std::error_code statEc;
        if (!pid || !fs::is_regular_file(fs::symlink_status(it->path(), statEc))) {
            continue;
        }
        if (::kill(*pid, 0) == -1 && errno == ESRCH) {
            std::error_code removeEc;
            fs::remove(it->path(), removeEc);
        }
    }
}

// Flushes the folder of `target` to the disk; whether it could.
bool syncFolder(const std::filesystem::path& target, const SaveOptions& options) {
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    const int fd = failsHere(options, SaveStep::SyncFolder)
                       ? -1
                       : ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

}  // namespace

namespace {

// Every refusal of a save: the reason first, the path last.
Status saveRefusal(const std::string& path, const std::string& reason) {
    return statusError(fileRefusal(path, "Could not save the file: " + reason));
}

// The file a save replaces: `path` itself, or where its chain of symbolic links ends, so that the
// link stays and the file it names gets the new contents. A link to nothing, or links that lead
// round in a loop, are refused: creating a file somewhere the user never named would surprise.
Result<std::filesystem::path> saveTarget(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path given(path);
    if (!fs::is_symlink(fs::symlink_status(given, ec))) {
        return Result<fs::path>::success(given);
    }
    fs::path resolved = fs::canonical(given, ec);
    if (ec == std::errc::too_many_symbolic_link_levels) {
        return Result<fs::path>::failure(
            fileRefusal(path, "Could not save the file: its links lead round in a loop"));
    }
    if (ec) {
        return Result<fs::path>::failure(fileRefusal(
            path, "Could not save the file: it is a link to a file that does not exist"));
    }
    return Result<fs::path>::success(std::move(resolved));
}

}  // namespace

Status writeCaseFile(const std::string& path, const CaseRecord& r, const SaveOptions& options) {
    namespace fs = std::filesystem;
    const std::string text = caseFileText(r);
    if (fs::path(path).filename().empty()) {
        return saveRefusal(path, "no file name");
    }
    const auto resolved = saveTarget(path);
    if (!resolved.ok()) {
        return Status::failure(resolved.error());
    }
    const fs::path& target = resolved.value();
    std::error_code ec;
    if (fs::is_directory(target, ec)) {
        return saveRefusal(path, "it is a folder");
    }
    // The new file gets the mode and group of the one it replaces; a new name gets the usual
    // mode of new files (0666 less the umask).
    struct stat previous {};
    const bool replaces = ::stat(target.c_str(), &previous) == 0;
    removeStaleTemporaries(target);
    // A name of our own in the same folder, so the rename stays on one file system. It carries
    // the process id, so that a later save can tell a leftover of a killed save from the
    // temporary of a save still running; a name already taken (a leftover of an earlier process
    // with our id) gets a counter. It is created readable by us alone, so that the contents of a
    // private file are never open to others on the way.
    const std::string stem =
        target.string() + std::string(kSavingMark) + std::to_string(::getpid());
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        tmp = attempt == 0 ? stem : stem + "-" + std::to_string(attempt);
        fd = failsHere(options, SaveStep::Open)
                 ? -1
                 : ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                          replaces ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        return saveRefusal(path, std::strerror(errno));
    }
    int error = 0;
    if (replaces) {
        // Only root or a member of the group may give the file its group; otherwise the new file
        // keeps ours, as any new file would.
        [[maybe_unused]] const int grouped = ::fchown(fd, static_cast<uid_t>(-1), previous.st_gid);
        if (failsHere(options, SaveStep::Mode) || ::fchmod(fd, previous.st_mode & 07777) != 0) {
            error = errno;
        }
    }
    const char* p = text.data();
    std::size_t left = text.size();
    while (error == 0 && left > 0) {
        ssize_t n = failsHere(options, SaveStep::Write) ? -1 : ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = errno;
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (error == 0 && (failsHere(options, SaveStep::Sync) || ::fsync(fd) != 0)) {
        error = errno;
    }
    if ((::close(fd) != 0 || failsHere(options, SaveStep::Close)) && error == 0) {
        error = errno;
    }
    if (error == 0) {
        if (failsHere(options, SaveStep::Rename)) {
            ec = std::make_error_code(std::errc::no_space_on_device);
        } else {
            fs::rename(tmp, target, ec);
        }
        if (ec) {
            error = ec.value();
        }
    }
    if (error != 0) {
        fs::remove(tmp, ec);
        return saveRefusal(path, std::strerror(error));
    }
    // The rename lives in the folder, not in the file: until the folder is flushed too, a power
    // loss right after the save may bring back the old file (or none). The new file is in place
    // whatever this gives, so a failure here (a file system that cannot flush folders) does not
    // turn the save into a refusal.
    const bool synced = syncFolder(target, options);
    if (options.folderSynced != nullptr) {
        *options.folderSynced = synced;
    }
    return statusOk();
}

namespace {

struct Item {
    std::string text;
    bool quoted = false;
    int line = 0;
};

// Items of the list format, one line at a time; commas and line ends separate alike.
class ItemReader {
  public:
    ItemReader(std::istream& in, const std::string& name) : in_(in), name_(name) {}

    // The next item, or nothing at the end of the file; a malformed quote sets error().
    std::optional<Item> next() {
        while (pos_ >= items_.size()) {
            if (!readLine()) {
                return std::nullopt;
            }
        }
        return items_[pos_++];
    }
    // Where the end of the file was met: the last line read, line 1 of an empty file.
    int line() const { return std::max(line_, 1); }
    const std::string& error() const { return error_; }
    const std::string& name() const { return name_; }
    // True when the last line read had no line end: the file may have been cut inside it.
    bool lastLineOpen() const { return lastLineOpen_; }

  private:
    bool readLine() {
        std::string text;
        if (!error_.empty() || !std::getline(in_, text)) {
            return false;
        }
        lastLineOpen_ = in_.eof();
        ++line_;
        items_.clear();
        pos_ = 0;
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
        }
        if (line_ == 1 && text.starts_with(kByteOrderMark)) {
            text.erase(0, kByteOrderMark.size());  // as Windows editors save UTF-8
        }
        if (text.find_first_not_of(" \t") == std::string::npos) {
            return true;  // a blank line holds no items
        }
        std::size_t i = 0;
        while (true) {
            Item item;
            item.line = line_;
            while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
                ++i;
            }
            if (i < text.size() && text[i] == '"') {
                item.quoted = true;
                ++i;
                bool closed = false;
                while (i < text.size()) {
                    if (text[i] == '"') {
                        if (i + 1 < text.size() && text[i + 1] == '"') {
                            item.text += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    item.text += text[i++];
                }
                if (!closed) {
                    error_ = lineRefusal(name_, line_, "expected a closing double quote");
                    return false;
                }
                while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
                    ++i;
                }
                if (i < text.size() && text[i] != ',') {
                    error_ = lineRefusal(name_, line_, "expected a comma after the quoted text");
                    return false;
                }
            } else {
                std::size_t comma = text.find(',', i);
                std::size_t end = comma == std::string::npos ? text.size() : comma;
                item.text = text.substr(i, end - i);
                while (!item.text.empty() &&
                       (item.text.back() == ' ' || item.text.back() == '\t')) {
                    item.text.pop_back();
                }
                i = end;
            }
            items_.push_back(std::move(item));
            if (i >= text.size()) {
                break;
            }
            ++i;  // the comma; a comma at the end of the line gives one more, empty item
            if (i >= text.size()) {
                items_.push_back(Item{"", false, line_});
                break;
            }
        }
        return true;
    }

    std::istream& in_;
    std::string name_;
    std::vector<Item> items_;
    std::size_t pos_ = 0;
    int line_ = 0;
    std::string error_;
    bool lastLineOpen_ = false;
};

// Reads the items of one case in order; the first failure is kept and later reads do nothing.
class CaseParser {
  public:
    explicit CaseParser(ItemReader& items) : items_(items) {}

    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

    std::optional<Item> item(const std::string& what) {
        if (failed()) {
            return std::nullopt;
        }
        auto it = items_.next();
        if (!items_.error().empty()) {
            error_ = items_.error();
            return std::nullopt;
        }
        if (!it) {
            fail(items_.line(), what, "the end of the file");
        } else {
            remember(*it, what);
        }
        return it;
    }

    // What the last item read was, for the warning about a file cut inside its last line.
    void remember(const Item& it, const std::string& what) {
        lastItem_ = it;
        lastWhat_ = what;
    }
    // Empty unless the file ends inside a line that holds the last item read.
    std::string cutWarning() const {
        if (!items_.lastLineOpen() || lastItem_.line != items_.line() || lastItem_.line == 0) {
            return {};
        }
        std::string what = lastWhat_;
        if (const auto paren = what.find(" ("); paren != std::string::npos) {
            what.erase(paren);
        }
        return "The file does not end with a line end, so it may have been cut: check its last "
               "item, " +
               what + " (\"" + lastItem_.text + "\" on line " + std::to_string(lastItem_.line) +
               ").\n" + items_.name();
    }

    double number(const std::string& what) {
        auto it = item(what + " (a number)");
        if (!it) {
            return 0;
        }
        double v = 0;
        if (it->quoted || (!it->text.empty() && !parseListNumber(it->text, v))) {
            fail(it->line, what + " (a number)", "\"" + it->text + "\"");
            return 0;
        }
        return v;  // an empty item reads as 0
    }

    int whole(const std::string& what, int lo, int hi) {
        const std::string expected = what + " (a whole number from " + std::to_string(lo) + " to " +
                                     std::to_string(hi) + ")";
        auto it = item(expected);
        if (!it) {
            return 0;
        }
        double v = 0;
        if (it->quoted || (!it->text.empty() && !parseListNumber(it->text, v)) ||
            v != std::floor(v) || v < lo || v > hi) {
            fail(it->line, expected, "\"" + it->text + "\"");
            return 0;
        }
        return static_cast<int>(v);
    }

    void fail(int line, const std::string& what, const std::string& found) {
        if (!failed()) {
            error_ = lineRefusal(items_.name(), line, "expected " + what + ", found " + found);
        }
    }

    std::optional<Item> peekEnd() {
        // True end of data: no further item. Used between test points.
        auto it = items_.next();
        if (!items_.error().empty()) {
            error_ = items_.error();
        }
        return it;
    }

  private:
    ItemReader& items_;
    std::string error_;
    Item lastItem_;
    std::string lastWhat_;
};

}  // namespace

Result<CaseFileContents> readCaseFile(std::istream& in, const std::string& name) {
    ItemReader reader(in, name);
    CaseParser p(reader);
    CaseFileContents out;
    CaseRecord& r = out.record;

    auto title = p.item("the title");
    if (title) {
        r.title = title->text;
    }
    r.injection = static_cast<std::int16_t>(p.whole("the injection flag", 0, 1));
    r.shutIn = static_cast<std::int16_t>(p.whole("the shut-in flag", 0, 1));
    r.fluidCode = fluidCodeOfFile(p.whole("the fluid code", 0, 7));
    p.item("a reserved item");
    r.testMinutes = static_cast<std::int16_t>(p.whole("the test-time unit flag", 0, 1));
    r.rateDays = static_cast<std::int16_t>(p.whole("the flow-time unit flag", 0, 1));
    p.item("a reserved item");
    p.item("a reserved item");
    if (isGasPseudopressure(r.fluidCode)) {
        r.gasGravity = p.number("the gas gravity");
        r.Tres = p.number("the reservoir temperature");
    }
    r.nRate = static_cast<std::int16_t>(p.whole("the number of rate periods", 0, kMaxRates));
    r.muo = p.number("the viscosity");
    r.Bo = p.number("the formation volume factor");
    r.h = p.number("the net pay");
    out.radiusInches = p.number("the well radius");
    r.rw = out.radiusInches / units::kInchesPerFoot;
    r.phi = p.number("the porosity");
    out.ctMicrosips = p.number("the total compressibility");
    r.ct = out.ctMicrosips * units::kPerPsiPerMicrosip;
    r.pInit = p.number("the pressure at the start");
    out.areaAcres = p.number("the drainage area");
    r.area = out.areaAcres * units::kSquareFeetPerAcre;
    r.re = r.area > 0 ? std::sqrt(r.area / units::kAreaPi) : 0;
    const bool multiphase = isMultiphase(r.fluidCode);
    if (multiphase) {
        r.Bw = p.number("the water formation volume factor");
        r.muw = p.number("the water viscosity");
        r.Bg = p.number("the gas formation volume factor");
        r.mug = p.number("the gas viscosity");
        r.Rs = p.number("the solution gas-oil ratio");
    }
    for (int j = 1; j <= r.nRate && !p.failed(); ++j) {
        const std::string period = " of rate period " + std::to_string(j);
        r.qOil[j] = p.number("the rate" + period);
        double duration = p.number("the duration" + period);
        r.tRate[j] = r.rateDays == 1 ? duration * units::kHoursPerDay : duration;
        if (multiphase) {
            r.qWater[j] = p.number("the water rate" + period);
            r.qGas[j] = p.number("the gas rate" + period);
        }
    }
    int nTest = 0;
    while (!p.failed() && nTest < kMaxTestPoints) {
        auto t = p.peekEnd();
        if (!t || p.failed()) {
            break;
        }
        ++nTest;
        const std::string point = " of test point " + std::to_string(nTest);
        double time = 0;
        if (t->quoted || (!t->text.empty() && !parseListNumber(t->text, time))) {
            p.fail(t->line, "the time" + point + " (a number)", "\"" + t->text + "\"");
            break;
        }
        p.remember(*t, "the time" + point);
        r.tTest[nTest] = r.testMinutes == 1 ? time / units::kMinutesPerHour : time;
        r.pTest[nTest] = p.number("the pressure" + point);
    }
    r.nTest = static_cast<std::int16_t>(nTest);
    if (p.failed()) {
        return Result<CaseFileContents>::failure(p.error());
    }
    out.warning = p.cutWarning();
    out.pointsInFile = nTest;
    if (nTest == kMaxTestPoints) {
        // Points beyond what a case keeps are counted, so that Open can say so and Save can ask
        // before it drops them; what they hold is no reason to refuse the points read.
        long long items = 0;
        while (reader.next()) {
            ++items;
        }
        out.pointsInFile = static_cast<int>(
            std::min<long long>(nTest + (items + 1) / 2, std::numeric_limits<int>::max()));
    }
    return Result<CaseFileContents>::success(std::move(out));
}

Result<CaseFileContents> readCaseFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return Result<CaseFileContents>::failure(
            fileRefusal(path, std::string("Could not open the file: ") + std::strerror(errno)));
    }
    return readCaseFile(in, path);
}

std::string keptPointsNote(const CaseFileContents& file, const std::string& path) {
    const int kept = file.record.nTest;
    if (file.pointsInFile <= kept) {
        return {};
    }
    return "The file holds " + std::to_string(file.pointsInFile) +
           " test points and a case keeps at most " + std::to_string(kMaxTestPoints) +
           ", so only the first " + std::to_string(kept) +
           " were read; saving the case onto this file would drop the other " +
           std::to_string(file.pointsInFile - kept) + ".\n" + path;
}

std::optional<int> caseFilePoints(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return std::nullopt;
    }
    auto file = readCaseFile(path);
    if (!file) {
        return std::nullopt;
    }
    return file.value().pointsInFile;
}

void assignPersistedFields(CaseRecord& t, const CaseRecord& s) {
    t.title = s.title;
    t.injection = s.injection;
    t.shutIn = s.shutIn;
    t.fluidCode = s.fluidCode;
    t.testMinutes = s.testMinutes;
    t.rateDays = s.rateDays;
    if (isGasPseudopressure(s.fluidCode)) {
        t.gasGravity = s.gasGravity;
        t.Tres = s.Tres;
    }
    t.nRate = s.nRate;
    t.muo = s.muo;
    t.Bo = s.Bo;
    t.h = s.h;
    t.rw = s.rw;
    t.phi = s.phi;
    t.ct = s.ct;
    t.pInit = s.pInit;
    t.area = s.area;
    t.re = s.re;
    if (isMultiphase(s.fluidCode)) {
        t.Bw = s.Bw;
        t.muw = s.muw;
        t.Bg = s.Bg;
        t.mug = s.mug;
        t.Rs = s.Rs;
    }
    for (int j = 1; j <= s.nRate; ++j) {
        t.qOil[j] = s.qOil[j];
        t.tRate[j] = s.tRate[j];
        if (isMultiphase(s.fluidCode)) {
            t.qWater[j] = s.qWater[j];
            t.qGas[j] = s.qGas[j];
        }
    }
    t.nTest = s.nTest;
    for (int i = 1; i <= s.nTest; ++i) {
        t.tTest[i] = s.tTest[i];
        t.pTest[i] = s.pTest[i];
    }
}

std::vector<RefillStep> refillSteps(const CaseFileContents& file) {
    const CaseRecord& r = file.record;
    std::vector<RefillStep> steps;
    auto text = [&](const char* box, std::string s) {
        steps.push_back({RefillStep::SetText, box, std::move(s)});
    };
    auto select = [&](const char* box, const char* entry) {
        steps.push_back({RefillStep::Select, box, entry});
    };
    auto check = [&](const char* box, bool on) {
        steps.push_back({RefillStep::Check, box, {}, on});
    };
    auto show = [&](std::initializer_list<const char*> names, bool visible) {
        for (const char* n : names) {
            steps.push_back({visible ? RefillStep::Show : RefillStep::Hide, n, {}});
        }
    };

    text("titl", r.title);
    static const char* const kTests[2][2] = {{"Drawdown", "Injectivity"}, {"Buildup", "Falloff"}};
    select("test", kTests[r.shutIn == 1][r.injection == 1]);
    select("ttime", r.testMinutes == 1 ? "Test Times: min." : "Test Times: hrs.");
    select("rtime", r.rateDays == 1 ? "Flow Times: days" : "Flow Times: hrs.");
    show({"Command1", "Label5", "Label6", "boin", "muin", "Label9", "ctin"}, true);

    const FluidCode code = r.fluidCode;
    const FluidTicks fluids = fluidTicksOf(code);
    const bool oilAndGas = fluids.oil && fluids.gas;
    // All three cleared first, then the case's fluids ticked: every change runs the fluid
    // selection, and starting from none leaves no column of the previous case showing.
    for (const char* box : {"Check1", "Check2", "Check3"}) {
        check(box, false);
    }
    check("Check1", fluids.oil);
    check("Check2", fluids.gas);
    check("Check3", fluids.water);
    if (!isGasPseudopressure(code)) {
        // Shown by the gas analysis while a pseudopressure choice is left from an earlier case.
        show({"ggin", "trin", "Label2", "Label3"}, false);
    }
    if (!oilAndGas) {
        // The undersaturation check, which clears this label first, runs only with oil and gas.
        show({"Label18"}, false);
    }
    if (code == FluidCode::GasPseudopressure) {
        show({"gaspk"}, true);
        select("gaspk", "Pseudopressure");
        show({"ggin", "trin", "Label2", "Label3"}, true);
        text("ggin", formatPicture(r.gasGravity, "#.###"));
        text("trin", formatPicture(r.Tres, "###."));
        show({"Label6", "boin"}, false);
    } else if (code == FluidCode::GasPressure) {
        select("gaspk", "Pressure");
    }
    // The boxes of the case's fluids, as ticking them with its gas analysis leaves them: the
    // ticks above ran with the gas analysis of the previous case.
    for (const auto& [control, shown] : selectFluids(fluids, gasAnalysisOf(code)).shownAfter()) {
        steps.push_back({shown ? RefillStep::Show : RefillStep::Hide, control, {}});
    }

    text("muin", formatPicture(r.muo, "###.###"));
    text("boin", formatPicture(r.Bo, "##.###"));
    text("bwin", formatPicture(r.Bw, "##.###"));
    text("mwin", formatPicture(r.muw, "##.###"));
    text("bgin", formatPicture(r.Bg, "##.###"));
    text("mgin", formatPicture(r.mug, "##.###"));
    // The box's undersaturation check only means something with oil and gas; elsewhere it
    // could clear the gas box of a gas case, so Rs is then taken from the file unshown.
    if (oilAndGas) {
        text("rsin", formatPicture(r.Rs, "#.###"));
    }
    text("hin", formatPicture(r.h, "###.#"));
    text("rwin", formatPicture(file.radiusInches, "##.###"));
    text("phin", formatPicture(r.phi * units::kPercent, "##.##"));
    text("ctin", formatPicture(file.ctMicrosips, "###.##"));
    text("rein", formatPicture(file.areaAcres, "####.#"));
    text("psin", formatPicture(r.pInit, "#####.#"));
    return steps;
}
