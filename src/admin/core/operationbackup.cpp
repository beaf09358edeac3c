#include "operationbackup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <system_error>

#include "userfolder.h"

namespace {
QString stamp(const QDateTime &now) { return now.toString(QStringLiteral("yy_MM_dd_hh_mm_ss")); }
}  // namespace

QString settlementBackupName(const QString &ztName, const QDateTime &now)
{
    return ztName + QStringLiteral("(数据结算)") + stamp(now) + QStringLiteral(".DAT");
}

QString cleanupBackupName(const QString &ztName, const QDateTime &now)
{
    return ztName + stamp(now) + QStringLiteral(".DAT");
}

Outcome backupBeforeClearing(const BackupRoutine &backup, const QString &fileName, QString *path)
{
    // The routine names its file itself: it writes into a folder of its own
    // beside the target, and the one file it wrote is moved into place.
    QTemporaryDir scratch(UserFolder::file(QStringLiteral("backup-XXXXXX")));
    if (!scratch.isValid())
        return Outcome::refused(
            QStringLiteral("备份失败：无法在用户数据文件夹中建立临时文件夹（%1）。").arg(scratch.errorString()));
    if (Outcome backedUp = backup(scratch.path()); !backedUp.ok())
        return backedUp;
    const QStringList written = QDir(scratch.path()).entryList(QDir::Files);
    if (written.size() != 1)
        return Outcome::refused(QStringLiteral("备份失败：没有得到备份文件。"));
    const QString target = UserFolder::file(fileName);
    // One rename puts the new file in place of a file of that name, so an
    // older backup is never gone before the new one stands there.
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(scratch.filePath(written.first())).toStdString(),
                            QFile::encodeName(target).toStdString(), error);
    if (error)
        return Outcome::refused(QStringLiteral("备份失败：无法写入文件 %1。").arg(QDir::toNativeSeparators(target)));
    if (path)
        *path = QDir::toNativeSeparators(target);
    return Outcome::success();
}
