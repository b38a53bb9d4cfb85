#include <cctype>
#include <optional>
#include <ostream>
#include <string_view>
#include <utility>

#include "case/case_record.h"
#include "cli/cli.h"
#include "cli/cli_command.h"

namespace cli {

int plotCommand(const Parsed& p, std::ostream& /*out*/, std::ostream& err) {
    atMostOne(p, {"--loglog", "--semilog", "--cartesian"});
    const PlotKind kind = p.has("--loglog")      ? PlotKind::LogLog
                          : p.has("--semilog")   ? PlotKind::Semilog
                          : p.has("--cartesian") ? PlotKind::Cartesian
                                                 : throw UsageError{
                                                       "choose a plot: --loglog, "
                                                       "--semilog or --cartesian"};
    const std::string& image = p.files[1];
    const std::string lower = [&] {
        std::string s = image;
        for (char& c : s) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return s;
    }();
    const auto endsWith = [&](std::string_view suffix) {
        return lower.size() >= suffix.size() &&
               lower.compare(lower.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    if (!endsWith(".png") && !endsWith(".svg")) {
        throw UsageError{"the image must be a .png or .svg file: " + image};
    }
    std::optional<std::pair<double, double>> window;
    if (p.has("--window")) {
        if (kind != PlotKind::Semilog) {
            throw UsageError{"--window is a window of the semilog plot: add --semilog"};
        }
        window = {number("--window", p.values("--window")[0]),
                  number("--window", p.values("--window")[1])};
    }
    CaseRecord r = openCase(p.files.front(), err);
    prepare(r, p);
    return writePlotImage(r, kind, image, err, window);
}

}  // namespace cli
