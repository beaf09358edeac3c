#include "backupnotice.h"

#include "messages.h"

QString backUpAndTell(const BackupRoutine &backup, const QString &fileName, const QString &successText,
                      const QString &operation)
{
    QString path;
    const QString why = backupBeforeClearing(backup, fileName, &path);
    if (!why.isEmpty()) {
        messages::warning(why + QStringLiteral("\r\n\r\n") + operation + QStringLiteral("已取消，数据未作任何修改。"));
        return QString();
    }
    messages::notice(successText + path);
    return path;
}
