#pragma once
// The backup that the settlement and the clean-up make before they clear
// anything, with its messages: the success and where the file lies, or the
// failure and that nothing was changed.

#include <QString>

#include "operationbackup.h"

// successText is followed by the file's full path; operation names what
// is called off ("数据结算"). Returns the path, or "" after a failure.
QString backUpAndTell(const BackupRoutine &backup, const QString &fileName, const QString &successText,
                      const QString &operation);
