#include "ui/start_line.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <ostream>

namespace {

constexpr int kExitUsage = 2;

const char* const kUsage =
    "usage: korvanix [CASE-FILE]\n"
    "Starts the well-test analysis program; with a case file (.case), opens it.\n"
    "  --version  prints the version and ends\n"
    "  --help     prints this text and ends\n";

}  // namespace

void nameProgram() {
    QApplication::setOrganizationName(QStringLiteral("KORVANIX"));
    QApplication::setApplicationName(QStringLiteral("KORVANIX"));
    QApplication::setApplicationVersion(QStringLiteral(KORVANIX_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("korvanix"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/korvanix.svg")));
}

QString versionText(const QString& program) {
    return program + QStringLiteral(" " KORVANIX_VERSION);
}

std::optional<int> answerInfoOption(const QStringList& args, std::ostream& out) {
    for (qsizetype i = 1; i < args.size() && args[i] != QLatin1String("--"); ++i) {
        if (args[i] == QLatin1String("--version")) {
            out << versionText(QStringLiteral("korvanix")).toStdString() << "\n";
            return 0;
        }
        if (args[i] == QLatin1String("--help") || args[i] == QLatin1String("-h")) {
            out << kUsage;
            return 0;
        }
    }
    return std::nullopt;
}

StartLine readStartLine(const QStringList& args, std::ostream& err) {
    StartLine line;
    QStringList files;
    bool options = true;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (options && a == QLatin1String("--")) {
            options = false;
        } else if (options && a.startsWith(u'-') && a.size() > 1) {
            err << "korvanix: unknown option " << a.toStdString() << "\n" << kUsage;
            line.exitStatus = kExitUsage;
            return line;
        } else {
            files << a;
        }
    }
    if (files.size() > 1) {
        err << "korvanix: give at most one case file\n" << kUsage;
        line.exitStatus = kExitUsage;
        return line;
    }
    if (!files.isEmpty() && !files.front().isEmpty()) {
        line.caseFile = QFileInfo(files.front()).absoluteFilePath();
    }
    return line;
}
