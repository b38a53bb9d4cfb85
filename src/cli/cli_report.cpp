#include <fstream>
#include <sstream>
#include <string>

#include "case/case_record.h"
#include "case/interpretation.h"
#include "cli/cli.h"
#include "cli/cli_command.h"

namespace cli {

// The case and its interpretation file beside it (none: the report of the case alone).
int reportCommand(const Parsed& p, std::ostream& /*out*/, std::ostream& err) {
    require(p, {"--out"});
    const std::string& path = p.files.front();
    CaseRecord r = openCase(path, err);
    Interpretation in;
    in.derivativeSpacing = r.derivSpacing;
    std::string note;
    if (const auto read = readInterpretationFile(interpretationPath(path))) {
        if (!read->ok()) {
            throw Refusal{read->error()};
        }
        in = read->value();
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        if (caseTextHash(text.str()) != in.caseHash) {
            note = kDataChangedNote;
        }
    }
    return writeCaseReport(r, in, note, p.values("--out").front(), err);
}

}  // namespace cli
