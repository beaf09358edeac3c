#pragma once
// Backups of account sets and their restore, the backup settings of
// jxc_backup and the pruning of old backup files.
//
// A backup of an SQLite set is made through SQLite's own online copy
// (VACUUM INTO on a connection of its own), so that a set in use by this or
// another workstation is copied in a consistent state; a set on a PostgreSQL
// server is written by the server's pg_dump in its custom format and read
// back by pg_restore. Every routine is refused with the text to show when it
// fails.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "outcome.h"

// The longest backup folder kept in the settings and accepted by the screens.
inline constexpr int kMaxBackupPathLength = 128;

// Why a typed backup folder is not taken: empty, or longer than the
// settings keep. Empty when it is.
QString backupFolderRefusal(const QString &trimmedPath);
// The refusal of a backup folder that does not exist, naming it.
QString missingBackupFolderText(const QString &folder);

// The name of a backup file: the set's display name, an optional tag
// ("(数据结算)"), the time as yy_MM_dd_hh_mm_ss and ".DAT".
QString backupFileName(const QString &setName, const QDateTime &when, const QString &tag = QString());

// Writes a complete copy of the logged-in account set (runtime's curZtDbName
// and curZtName) into the folder, as a new file named after the set, the
// tag and the time (an older file of that name is replaced only by a
// complete copy). Succeeds once the copy is complete, or else is refused with
// the text that tells why it failed; no half-written file is left behind. The
// settlement and the clean-up call it before they delete anything and stop
// when it fails.
Outcome backupAccountSet(const QString &folder, const QString &tag = QString());
// The same for any account set (zt_dbname) into the given file.
Outcome backupSetToFile(const QString &dbName, const QString &filePath);

// Whether a file is a backup that can be restored: it opens, passes the
// integrity check and holds every table of an account set with every
// column (a dump of the server: every table; its columns are checked once
// it is restored aside, before it replaces the set).
Outcome checkBackupFile(const QString &filePath);

// The tag of the safety copy that a restore keeps, in the program's
// folder, of the set as it was.
inline const QString kSafetyCopyTag = QStringLiteral("(恢复前)");

// Restores the account set (zt_dbname) from a backup file: checks the file,
// keeps a safety copy of the set as it is in the program's folder (its name
// in *safetyCopy), then replaces the set's content whole. A set on the
// server is refused while other workstations are connected to it. The
// caller closes its connections to that set before and opens them again
// after.
Outcome restoreAccountSet(const QString &dbName, const QString &filePath, QString *safetyCopy = nullptr);

// Deletes the backup files of the folder (regular files named *.DAT, of
// any account set; nothing in sub-folders, no links) whose modification
// time lies more than days days before today's midnight. 0 keeps all.
// Returns the files that could not be deleted.
QStringList pruneBackupFiles(const QString &folder, int days, const QDate &today = QDate::currentDate());

// The pruning after a backup: the backup files of the folder and, by the
// same rule, the safety copies that restores left in the program's folder;
// and what interrupted copies left in both. Returns the files that could
// not be deleted.
QStringList pruneAfterBackup(const QString &folder, int days, const QDate &today = QDate::currentDate());

// Deletes what an interrupted backup, restore or set creation left in the
// folder: unfinished copies ("<name>.DAT.<tag>.part", "<name>.db.<tag>.part",
// an older release's "<name>.DAT.part") and their journals, once unchanged
// for ten minutes and let go of by the program that wrote them (one still
// writing holds its copy's lock).
void removeInterruptedCopies(const QString &folder, const QDateTime &now = QDateTime::currentDateTime());

// The single row of jxc_backup.
struct BackupSettings {
    bool exists = false;  // the table has a row
    bool autoBackup = false;
    int hours = 1;
    int days = 7;
    QString path;
    bool onExit = false;
};
BackupSettings readBackupSettings();
// Rewrites the row whole, in one transaction.
void saveBackupSettings(const BackupSettings &settings);

// The automatic backup and the backup on exit: the logged-in set into the
// folder of the settings, then the pruning. Nothing when no folder is set.
Outcome automaticBackup();

// What a failed automatic backup or backup on exit says: which set, when,
// why, and what to do. Logged, and shown on the status bar (automatic) or
// at the next start (on exit).
QString automaticBackupFailedText(const QString &setName, const QString &why,
                                  const QDateTime &when = QDateTime::currentDateTime());
QString exitBackupFailedText(const QString &setName, const QString &why,
                             const QDateTime &when = QDateTime::currentDateTime());
// A failed backup on exit is kept in the user's data folder until the next
// start takes it to show; empty when the last exit had none.
void keepFailedExitBackup(const QString &text);
QString takeFailedExitBackup();
