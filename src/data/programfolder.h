#pragma once
#include <QString>

// The folder of the running program: data/, report/, Layout/, ... lie in it.
// Found once from the executable; tests hand in a temporary folder instead.
namespace ProgramFolder {
void set(const QString &folder);
// The folder with a trailing slash.
QString path();
// A path below the folder, e.g. file("data/jxc.db").
QString file(const QString &relative);
}  // namespace ProgramFolder

// A folder's absolute, clean path with a trailing slash, as both folders
// keep theirs.
QString folderPathWithSlash(const QString &folder);
