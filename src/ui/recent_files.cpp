#include "ui/recent_files.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <memory>

namespace recent_files {

namespace {

const QString kKey = QStringLiteral("recentFiles");

std::unique_ptr<QSettings> settings() {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QCoreApplication::organizationName(),
                                       QCoreApplication::applicationName());
}

}  // namespace

QStringList list() {
    QStringList files;
    // The file may have been edited by hand: no blanks, no repeats, no more than the limit.
    for (const QString& f : settings()->value(kKey).toStringList()) {
        if (!f.trimmed().isEmpty() && !files.contains(f) && files.size() < kMaxFiles) {
            files << f;
        }
    }
    return files;
}

void add(const QString& path) {
    const QString file = QFileInfo(path).absoluteFilePath();
    QStringList files = list();
    files.removeAll(file);
    files.prepend(file);
    settings()->setValue(kKey, files.mid(0, kMaxFiles));
}

void remove(const QString& path) {
    QStringList files = list();
    files.removeAll(path);
    files.removeAll(QFileInfo(path).absoluteFilePath());
    settings()->setValue(kKey, files);
}

}  // namespace recent_files
