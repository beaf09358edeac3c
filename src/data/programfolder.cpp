/*
 * Holds one folder path for the whole process, stored absolute and with its trailing slash so that
 * a relative name can simply be appended.
 */
#include "programfolder.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString &folder()
{
    static QString f;
    return f;
}
}  // namespace

QString folderPathWithSlash(const QString &f)
{
    QString p = QDir::cleanPath(QDir(f).absolutePath());
    if (!p.endsWith('/'))
        p += '/';
    return p;
}

void ProgramFolder::set(const QString &f) { folder() = folderPathWithSlash(f); }

QString ProgramFolder::path()
{
    // Without an application object the path stays empty, and a later call tries again.
    if (folder().isEmpty() && QCoreApplication::instance())
        set(QCoreApplication::applicationDirPath());
    return folder();
}

QString ProgramFolder::file(const QString &relative) { return path() + relative; }
