#include "userfolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "programfolder.h"
#include "server.h"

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
// Left in a folder of the program folder whose files were moved: it says
// where they went, and that the files still there stay.
const QString kMovedNote = QStringLiteral("已移到用户数据文件夹.txt");

struct FolderMove {
    QStringList moved;  // "<folder>/<name>"
    QStringList left;
};

QString nativeClean(const QString &path) { return QDir::toNativeSeparators(QDir::cleanPath(path)); }

QString moveText(const QStringList &moved, const QStringList &left)
{
    if (moved.isEmpty() && left.isEmpty())
        return QString();
    const QString from = nativeClean(ProgramFolder::path());
    const QString to = nativeClean(UserFolder::path());
    const QString sep = QStringLiteral("、");
    QString text =
        moved.isEmpty()
            ? QStringLiteral("程序文件夹“%1”中的文件没有移到用户数据文件夹“%2”。").arg(from, to)
            : QStringLiteral("以下文件已从程序文件夹“%1”移到用户数据文件夹“%2”：\n%3").arg(from, to, moved.join(sep));
    if (!left.isEmpty())
        text += QStringLiteral("\n以下文件在用户数据文件夹中已有同名文件，没有移动，仍在原处，以后也不会再移动：\n%1\n"
                               "两处的文件都没有改动；如需要其中的数据，请在程序退出后自行比较、移动。")
                    .arg(left.join(sep));
    return text;
}

// Moves the files of one folder of the program folder into the same folder
// of the user's, once: afterwards the note beside what was left says where
// the rest went, and nothing more moves from there, whatever data folder
// a later start uses.
FolderMove moveFolderFiles(const QString &folder)
{
    const QString from = ProgramFolder::file(folder);
    const QString to = UserFolder::file(folder);
    if (!QFileInfo(from).isDir() || QDir(from) == QDir(to))
        return {};
    const QDir old(from);
    if (old.exists(kMovedNote))
        return {};
    QStringList files = old.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    files.removeAll(QStringLiteral("server.ini"));  // read where it is (userOrShippedFile)
    for (const QString &name : std::as_const(files))
        if (name.endsWith(QLatin1String(".lock")))
            QFile::remove(old.filePath(name));  // a login lock: nothing to move
    files.removeIf([](const QString &name) { return name.endsWith(QLatin1String(".lock")); });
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
    FolderMove result;
    for (const QString &name : files) {
        QString set;
        const QString owner = isJournalOf(name, &set) ? set : name;
        if (kept.contains(owner) || !moveFile(old.filePath(name), to + QLatin1Char('/') + name))
            result.left << folder + QLatin1Char('/') + name;
        else
            result.moved << folder + QLatin1Char('/') + name;
    }
    QFile note(old.filePath(kMovedNote));
    if (note.open(QIODevice::WriteOnly))
        note.write((QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) +
                    QStringLiteral("\n") + moveText(result.moved, result.left) + QStringLiteral("\n"))
                       .toUtf8());
    return result;
}
}  // namespace

QString moveOldUserFiles()
{
    // The notepad and edited report templates need no move: they are read
    // from the program folder until the user saves them again. The sets
    // move only into a data folder whose sets are SQLite files: one that a
    // server.ini sends to a server would never show them.
    QStringList folders{QStringLiteral("Layout"), QStringLiteral("picture")};
    if (!QFileInfo::exists(serverSettingsPath()))
        folders.prepend(QStringLiteral("data"));
    QStringList moved, left;
    for (const QString &folder : folders) {
        const FolderMove m = moveFolderFiles(folder);
        moved << m.moved;
        left << m.left;
    }
    return moveText(moved, left);
}
