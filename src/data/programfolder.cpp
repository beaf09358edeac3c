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

void ProgramFolder::set(const QString &f)
{
    QString p = QDir::cleanPath(QDir(f).absolutePath());
    if (!p.endsWith('/'))
        p += '/';
    folder() = p;
}

QString ProgramFolder::path()
{
    if (folder().isEmpty() && QCoreApplication::instance())
        set(QCoreApplication::applicationDirPath());
    return folder();
}

QString ProgramFolder::file(const QString &relative)
{
    return path() + relative;
}
