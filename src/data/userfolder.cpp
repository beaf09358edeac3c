#include "userfolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "filemove.h"
#include "oldsets.h"
#include "programfolder.h"
#include "server.h"
#include "setclaim.h"
#include "wholefile.h"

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
// Kept in the user's data folder: the folders of program folders whose
// files were taken, one a line. It is what says "once" where the note
// cannot be written (a program folder installed read-only).
const QString kTakenFolders = QStringLiteral("已从程序文件夹取来的文件夹.txt");

QString nativeClean(const QString &path) { return QDir::toNativeSeparators(QDir::cleanPath(path)); }

QStringList takenFolders()
{
    QFile f(UserFolder::file(kTakenFolders));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// Written whole, as any file: empty when it was, else why not.
QString writeWhole(const QString &path, const QByteArray &bytes)
{
    WholeFile f(path);
    if (f.open() && f.device()->write(bytes) == bytes.size() && f.commit())
        return QString();
    return f.errorText();
}

QString rememberTaken(const QString &folder)
{
    const QString path = UserFolder::file(kTakenFolders);
    QByteArray list;
    QFile f(path);
    if (f.exists()) {
        // A list that cannot be read is not written over with less.
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("不能读取文件：%1").arg(nativeClean(path));
        list = f.readAll();
        if (!list.isEmpty() && !list.endsWith('\n'))
            list += '\n';
    }
    return writeWhole(path, list + (QDir::cleanPath(folder) + QStringLiteral("\n")).toUtf8());
}

QString moveText(const OldFilesReport &r)
{
    if (r.moved.isEmpty() && r.copied.isEmpty() && r.merged.isEmpty() && r.mergedKept.isEmpty() && !r.anyLeft() &&
        r.notRemembered.isEmpty())
        return QString();
    const QString from = nativeClean(ProgramFolder::path());
    const QString to = nativeClean(UserFolder::path());
    const QString sep = QStringLiteral("、");
    QStringList parts;
    if (!r.moved.isEmpty())
        parts << QStringLiteral("以下文件已从程序文件夹“%1”移到用户数据文件夹“%2”：\n%3").arg(from, to, r.moved.join(sep));
    if (!r.copied.isEmpty())
        parts << QStringLiteral("以下文件已从程序文件夹“%1”复制到用户数据文件夹“%2”：\n%3\n"
                                "程序文件夹不能写入，原来的文件仍在原处；程序只使用用户数据文件夹中的文件，以后也不会再复制。")
                     .arg(from, to, r.copied.join(sep));
    if (r.moved.isEmpty() && r.copied.isEmpty())
        parts << QStringLiteral("程序文件夹“%1”中的文件没有移到用户数据文件夹“%2”。").arg(from, to);
    if (!r.merged.isEmpty())
        parts << QStringLiteral("程序文件夹中的帐套列表%1已并入用户数据文件夹的帐套列表，原来的列表已删除。")
                     .arg(r.merged.join(sep));
    if (!r.mergedKept.isEmpty())
        parts << QStringLiteral("程序文件夹中的帐套列表%1已并入用户数据文件夹的帐套列表；程序文件夹不能写入，原来的列表仍在原处。")
                     .arg(r.mergedKept.join(sep));
    if (!r.joined.isEmpty())
        parts << QStringLiteral("以下帐套已加入用户数据文件夹的帐套列表，登录时可以选择：\n%1").arg(r.joined.join(sep));
    if (!r.inUse.isEmpty())
        parts << QStringLiteral("以下帐套正在被其他程序使用，没有移动，与列出它的帐套列表一起仍在原处：\n%1\n"
                                "请退出使用它的程序后重新启动本程序，届时再移动。")
                     .arg(r.inUse.join(sep));
    if (!r.stayedWithList.isEmpty())
        parts << QStringLiteral("以下帐套不能移到用户数据文件夹（复制或移动失败），与列出它的帐套列表一起仍在原处：\n%1")
                     .arg(r.stayedWithList.join(sep));
    if (!r.oldListUnreadable.isEmpty())
        parts << QStringLiteral("程序文件夹中的帐套列表不能读取（可能已损坏），以下文件没有移动，仍在原处：\n%1")
                     .arg(r.oldListUnreadable.join(sep));
    if (!r.userListUnreadable.isEmpty())
        parts << QStringLiteral("用户数据文件夹中的帐套列表“%1”不能读取（可能已损坏），以下帐套没有加入，仍在原处：\n%2")
                     .arg(nativeClean(UserFolder::file(QStringLiteral("data/codeinfo.db"))), r.userListUnreadable.join(sep));
    QStringList notRemembered = r.notRemembered;  // the same for every folder
    notRemembered.removeDuplicates();
    for (const QString &why : std::as_const(notRemembered))
        parts << QStringLiteral("不能记下文件已经取来，下次启动时会再次检查程序文件夹：\n%1").arg(why);
    if (!r.left.isEmpty())
        parts << QStringLiteral("以下文件在用户数据文件夹中已有同名文件，没有移动，仍在原处，以后也不会再移动：\n%1\n"
                                "两处的文件都没有改动；如需要其中的数据，请在程序退出后自行比较、移动。")
                     .arg(r.left.join(sep));
    return parts.join(u'\n');
}

// Moves the files of one folder of the program folder into the same folder
// of the user's, once: afterwards the note beside what was left (or, where
// it cannot be written, the list in the user's folder) says where the rest
// went, and nothing more moves from there.
OldFilesReport moveFolderFiles(const QString &folder)
{
    const QString from = ProgramFolder::file(folder);
    const QString to = UserFolder::file(folder);
    if (!QFileInfo(from).isDir() || QDir(from) == QDir(to))
        return {};
    const QDir old(from);
    if (old.exists(kMovedNote) || takenFolders().contains(QDir::cleanPath(from)))
        return {};
    QStringList files = old.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    files.removeAll(QStringLiteral("server.ini"));  // read where it is (userOrShippedFile)
    // A login lock is nothing to move; one a running program holds is its
    // own (the set is in use), and one left of a program that ended goes.
    for (const QString &name : std::as_const(files))
        if (name.endsWith(QLatin1String(".lock")) && !loginLockHeld(old.filePath(name)))
            QFile::remove(old.filePath(name));
    files.removeIf([](const QString &name) { return name.endsWith(QLatin1String(".lock")); });
    if (files.isEmpty())
        return {};
    makePrivateFolder(to);

    OldFilesReport result;
    if (folder == QLatin1String("data"))
        result = moveOldSets(from, to, folder, files);
    else
        moveEachFile(from, to, folder, files, result);
    // Sets in use move at a later start, with what else is left.
    if (!result.inUse.isEmpty())
        return result;
    // Either of the two says "once"; where neither could be written the
    // user is told.
    const QString notListed = rememberTaken(from);
    const bool noted =
        originalsMayGo()(from) &&
        writeWhole(old.filePath(kMovedNote),
                   (QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QStringLiteral("\n") +
                    moveText(result) + QStringLiteral("\n"))
                       .toUtf8())
            .isEmpty();
    if (!noted && !notListed.isEmpty())
        result.notRemembered << notListed;
    return result;
}
}  // namespace

QString moveOldUserFiles(bool *anyLeft)
{
    // The notepad and edited report templates need no move: they are read
    // from the program folder until the user saves them again. The sets
    // move only into a data folder whose sets are SQLite files: one that a
    // server.ini sends to a server would never show them.
    QStringList folders{QStringLiteral("Layout"), QStringLiteral("picture")};
    if (!QFileInfo::exists(serverSettingsPath()))
        folders.prepend(QStringLiteral("data"));
    OldFilesReport report;
    for (const QString &folder : folders)
        report.add(moveFolderFiles(folder));
    if (anyLeft)
        *anyLeft = report.anyLeft();
    return moveText(report);
}
