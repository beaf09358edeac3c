#include "userfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "programfolder.h"

namespace {
QString &folder()
{
    static QString f;
    return f;
}

// Whether the folder was found or made since it was set.
bool &made()
{
    static bool m = false;
    return m;
}

QString defaultFolder()
{
    const QString chosen = qEnvironmentVariable("JXC_DATA_DIR");
    if (!chosen.isEmpty())
        return chosen;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/jxc");
}

// An account set's file and the journal files beside it.
bool isJournalOf(const QString &name, QString *set)
{
    for (const QLatin1String suffix : {QLatin1String("-wal"), QLatin1String("-shm"), QLatin1String("-journal")})
        if (name.endsWith(suffix)) {
            *set = name.chopped(suffix.size());
            return true;
        }
    return false;
}

// A move within one file system is a rename; across file systems the copy
// is complete before the original goes.
bool moveFile(const QString &from, const QString &to)
{
    if (QFile::rename(from, to))
        return true;
    const QString part = to + QStringLiteral(".part");
    QFile::remove(part);
    if (!QFile::copy(from, part))
        return false;
    if (QFileInfo::exists(to) || !QFile::rename(part, to)) {
        QFile::remove(part);
        return false;
    }
    QFile::remove(from);
    return true;
}
}  // namespace

void UserFolder::set(const QString &f)
{
    folder() = f.isEmpty() ? QString() : folderPathWithSlash(f);
    made() = false;
}

QString UserFolder::path()
{
    if (folder().isEmpty())
        set(defaultFolder());
    if (!made())
        made() = makePrivateFolder(folder());
    return folder();
}

QString UserFolder::file(const QString &relative) { return path() + relative; }

QString userOrShippedFile(const QString &relative)
{
    const QString own = UserFolder::file(relative);
    return QFileInfo::exists(own) ? own : ProgramFolder::file(relative);
}

bool makePrivateFolder(const QString &f)
{
    const QString target = QDir::cleanPath(QDir(f).absolutePath());
    if (QFileInfo(target).isDir())
        return true;
    // Each folder this makes is the owner's alone; folders that exist
    // (the user's home) keep theirs.
    QStringList missing;
    for (QString p = target; !QFileInfo::exists(p) && !p.isEmpty() && p != QLatin1String("/"); p = QFileInfo(p).path())
        missing.prepend(p);
    for (const QString &p : missing) {
        if (!QDir().mkdir(p) && !QFileInfo(p).isDir())
            return false;
        QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return QFileInfo(target).isDir();
}

namespace {
// Moves the files of one folder of the program folder into the same folder
// of the user's; the names of the files left behind, with the folder.
QStringList moveFolderFiles(const QString &folder)
{
    const QString from = ProgramFolder::file(folder);
    const QString to = UserFolder::file(folder);
    if (!QFileInfo(from).isDir() || QDir(from) == QDir(to))
        return {};
    const QDir old(from);
    const QStringList files = old.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    if (files.isEmpty())
        return {};
    makePrivateFolder(to);

    // A set whose name is taken keeps its journal files beside it.
    QStringList kept;
    for (const QString &name : files) {
        QString set;
        if (!isJournalOf(name, &set) && QFileInfo::exists(to + QLatin1Char('/') + name))
            kept << name;
    }
    QStringList left;
    for (const QString &name : files) {
        QString set;
        const QString owner = isJournalOf(name, &set) ? set : name;
        if (name == QLatin1String("server.ini"))
            continue;  // read where it is (userOrShippedFile)
        if (name.endsWith(QLatin1String(".lock"))) {
            QFile::remove(old.filePath(name));  // a login lock: nothing to move
            continue;
        }
        if (kept.contains(owner) || !moveFile(old.filePath(name), to + QLatin1Char('/') + name))
            left << folder + QLatin1Char('/') + name;
    }
    return left;
}
}  // namespace

QString moveOldUserFiles()
{
    // The notepad and edited report templates need no move: they are read
    // from the program folder until the user saves them again.
    QStringList left;
    for (const char *folder : {"data", "Layout", "picture"})
        left << moveFolderFiles(QLatin1String(folder));
    if (left.isEmpty())
        return QString();
    return QStringLiteral("帐套数据已移到用户数据文件夹“%1”，但以下文件在那里已有同名文件，没有移动，仍在原处“%2”：\n%3\n"
                          "两处的文件都没有改动；如需要其中的数据，请在程序退出后自行比较、移动。")
        .arg(QDir::toNativeSeparators(QDir::cleanPath(UserFolder::path())),
             QDir::toNativeSeparators(QDir::cleanPath(ProgramFolder::path())), left.join(QStringLiteral("、")));
}
