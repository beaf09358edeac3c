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

namespace {
QString native(const QString &path) { return QDir::toNativeSeparators(QDir::cleanPath(path)); }

// What the user can do where the cause lies with the folder.
const QString kCheckTheFolder = QStringLiteral(
    "请确认该文件夹可以写入、所在磁盘还有足够的空间，然后重新操作；也可以先用“备份/恢复数据库”把帐套备份到其他文件夹。");

QString systemReport(const QString &report)
{
    return report.isEmpty() ? QString() : QStringLiteral("\r\n\r\n系统报告：") + report;
}
}  // namespace

Outcome backupBeforeClearing(const BackupRoutine &backup, const QString &fileName, QString *path)
{
    const QString folder = native(UserFolder::path());
    // The routine names its file itself: it writes into a folder of its own
    // beside the target, and the one file it wrote is moved into place.
    QTemporaryDir scratch(UserFolder::file(QStringLiteral("backup-XXXXXX")));
    if (!scratch.isValid())
        return Outcome::refused(QStringLiteral("备份失败，不能在文件夹“%1”中建立备份用的临时文件夹，备份文件没有写成！")
                                    .arg(folder) +
                                kCheckTheFolder + systemReport(scratch.errorString()));
    if (Outcome backedUp = backup(scratch.path()); !backedUp.ok()) {
        // The routine tells the folder it wrote into; the user knows the
        // folder that holds it, on the same disk, not its temporary name.
        QString text = backedUp.message();
        text.replace(native(scratch.path()), folder);
        return Outcome::refused(text);
    }
    const QStringList written = QDir(scratch.path()).entryList(QDir::Files);
    if (written.isEmpty())
        return Outcome::refused(
            QStringLiteral("备份失败，备份程序报告已经完成，却没有在文件夹“%1”中写出备份文件，帐套没有备份！").arg(folder) +
            kCheckTheFolder);
    if (written.size() > 1)
        return Outcome::refused(QStringLiteral("备份失败，备份程序在文件夹“%1”中写出了%2个文件，无法确定哪一个是备份文件，"
                                               "帐套没有备份！")
                                    .arg(folder)
                                    .arg(written.size()) +
                                kCheckTheFolder);
    const QString target = UserFolder::file(fileName);
    // One rename puts the new file in place of a file of that name, so an
    // older backup is never gone before the new one stands there.
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(scratch.filePath(written.first())).toStdString(),
                            QFile::encodeName(target).toStdString(), error);
    if (error)
        return Outcome::refused(
            QStringLiteral("备份失败，备份文件不能以“%1”为名放入文件夹“%2”，帐套没有备份！"
                           "请确认该文件夹可以写入、其中没有同名的文件夹或被其他程序占用的同名文件，然后重新操作。")
                .arg(fileName, folder) +
            systemReport(QString::fromLocal8Bit(error.message())));
    if (path)
        *path = QDir::toNativeSeparators(target);
    return Outcome::success();
}
