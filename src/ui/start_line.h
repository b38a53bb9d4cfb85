#pragma once

#include <QString>
#include <QStringList>
#include <iosfwd>
#include <optional>

// The program's command line: korvanix [--version | --help | CASE-FILE].

// The names the desktop knows the program by: organisation and application (where the settings
// are kept), the desktop entry, and the window icon built into the program.
void nameProgram();

// The version both programs print.
QString versionText(const QString& program);

// --version or --help anywhere on the line (the program's name first): prints the answer to out
// and gives the exit status; nullopt when neither is asked. Read before the toolkit starts, so
// they need no display.
std::optional<int> answerInfoOption(const QStringList& args, std::ostream& out);

struct StartLine {
    QString caseFile;               // absolute; empty when none was named
    std::optional<int> exitStatus;  // set when the line is refused (said on err)
};
// The line after the toolkit took its own options (-platform, -style, ...), the program's name
// first: at most one case file, "--" ending the options.
StartLine readStartLine(const QStringList& args, std::ostream& err);
