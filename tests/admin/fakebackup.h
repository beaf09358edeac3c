#pragma once
// A backup for the screens' tests: a small file written into the folder it
// is handed, or the failure the test sets.

#include <QFile>
#include <QString>

#include "operationbackup.h"

struct FakeBackup {
    int calls = 0;
    QString failure;

    BackupRoutine routine()
    {
        return [this](const QString &folder) {
            ++calls;
            if (!failure.isEmpty())
                return Outcome::refused(failure);
            QFile f(folder + "/copy.DAT");
            if (!f.open(QIODevice::WriteOnly))
                return Outcome::refused(QStringLiteral("cannot write"));
            f.write("copy");
            return Outcome::success();
        };
    }
};
