#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include "support/test_screens.h"

// Screen tests run without a display, and never touch the user's settings: each test program
// keeps its own in a folder of its own that goes when it ends. Offscreen, the program sees the
// desks of testscreens: a full-HD screen first (where windows open), then a laptop's, a
// netbook's and a large one beside it.
int main(int argc, char** argv) {
    QTemporaryFile screens(QDir::tempPath() + QStringLiteral("/korvanix-screens-XXXXXX.json"));
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen") {
        if (screens.open() && screens.write(testscreens::offscreenConfig()) > 0 &&
            screens.flush()) {
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
        } else {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    }
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QApplication::setOrganizationName(QStringLiteral("KORVANIX"));
    QApplication::setApplicationName(QStringLiteral("KORVANIX tests"));
    QTemporaryDir settingsDir;
    if (!settingsDir.isValid()) {
        return 1;
    }
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
