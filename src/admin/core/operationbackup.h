#pragma once
// The backup that the settlement and the clean-up make before they delete
// anything: a copy of the logged-in set in the user's data folder, under a name
// of their own.

#include <QDateTime>
#include <QString>
#include <functional>

#include "outcome.h"

// What writes a backup of the logged-in set into a folder: success once it
// is complete, or refused with the reason it failed (backupAccountSet; tests
// put in their own).
using BackupRoutine = std::function<Outcome(const QString &folder)>;

// "<set>(数据结算)yy_MM_dd_hh_mm_ss.DAT" and "<set>yy_MM_dd_hh_mm_ss.DAT".
QString settlementBackupName(const QString &ztName, const QDateTime &now);
QString cleanupBackupName(const QString &ztName, const QDateTime &now);

// Backs the set up through the routine into the user's data folder under the
// file name, replacing an older file of that name. Succeeds with the full
// path of the file, or is refused with the reason it failed; a failed backup
// leaves no file of that name behind.
Outcome backupBeforeClearing(const BackupRoutine &backup, const QString &fileName, QString *path);
