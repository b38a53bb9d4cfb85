#pragma once

#include <QString>
#include <QStringList>

// The case files last opened or saved, newest first, kept in the program's settings (an ini
// file under the user's configuration folder, named after the organisation and application
// names set at start-up), so the list survives the run.
namespace recent_files {

inline constexpr int kMaxFiles = 5;

QStringList list();
// Puts the file first (absolute path); an entry of the same file moves up, the oldest beyond
// kMaxFiles drops off.
void add(const QString& path);
void remove(const QString& path);

}  // namespace recent_files
