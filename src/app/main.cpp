#include <QApplication>
#include <iostream>

#include "case/case_record.h"
#include "ui/screens.h"
#include "ui/services.h"
#include "ui/start_line.h"

int main(int argc, char** argv) {
    // --version and --help answer before the toolkit starts: they need no display.
    if (const auto status = answerInfoOption(QStringList(argv, argv + argc), std::cout)) {
        return *status;
    }
    QApplication app(argc, argv);
    nameProgram();
    const StartLine line = readStartLine(QApplication::arguments(), std::cerr);
    if (line.exitStatus) {
        return *line.exitStatus;
    }
    CaseRecord record;
    QtServices services;
    Screens screens(record, services);
    screens.start(line.caseFile);
    return app.exec();
}
