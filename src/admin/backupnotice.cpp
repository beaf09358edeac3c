/*
 * Runs the backup that must precede a clearing operation and reports its outcome; an empty result
 * tells the caller to stop before it changes any data.
 */
#include "backupnotice.h"

#include "messages.h"

QString backUpAndTell(const BackupRoutine &backup, const QString &fileName, const QString &successText,
                      const QString &operation)
{
    QString path;
    if (const Outcome backedUp = backupBeforeClearing(backup, fileName, &path); !backedUp.ok()) {
        messages::warning(backedUp.message() + QStringLiteral("\r\n\r\n") + operation +
                          QStringLiteral("已取消，数据未作任何修改。"));
        return QString();
    }
    messages::notice(successText + path);
    return path;
}
