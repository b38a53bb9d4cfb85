#include <QApplication>

#include "case/case_record.h"
#include "ui/screens.h"
#include "ui/services.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Where the settings (the recent case files) are kept.
    QApplication::setOrganizationName(QStringLiteral("KORVANIX"));
    QApplication::setApplicationName(QStringLiteral("KORVANIX"));
    CaseRecord record;
    QtServices services;
    Screens screens(record, services);
    screens.start();
    return app.exec();
}
