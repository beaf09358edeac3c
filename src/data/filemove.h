#pragma once
// Moving what an older release kept in the program folder to the user's
// data folder (userfolder.h): files that belong together (an account set
// and its journal files) go together or not at all.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

enum class FileMove {
    Moved,
    // Complete at the new place, but the originals could not be removed
    // (a program folder that cannot be written): they stay where they were.
    Copied,
    // Nothing changed: the files are where they were and nothing was made.
    Failed,
};

// What moved from the program folder, each file as "<folder>/<name>".
struct OldFilesReport {
    QStringList moved;
    QStringList copied;  // complete in the user's folder; the originals stay
    QStringList left;    // a file of the same name is in the user's folder: still where they were
    QStringList joined;  // a line per account set that joined the user's list
    // The old list merged into the user's list, and removed (or kept where
    // the program folder cannot be written).
    QStringList merged, mergedKept;
    // Sets that another program has open, with the list that names them:
    // still where they were, to move at a later start.
    QStringList inUse;
    // Sets that could not move (and the list that names them), sets whose
    // old list cannot be read, sets whose list in the user's folder cannot
    // be read: still where they were.
    QStringList stayedWithList, oldListUnreadable, userListUnreadable;
    // Why neither the note beside the moved files nor the user's list of
    // folders taken could be written: a later start looks there again.
    QStringList notRemembered;
    void add(const OldFilesReport &other);
    // Nothing was done to them: still in the program folder.
    bool anyLeft() const;
};

// Whether files may be taken away from their folder (renamed or removed).
// The file system answers that by refusing; tests that get no read-only
// file system stand in for one here.
std::function<bool(const QString &folder)> &originalsMayGo();

// Moves each (from, to) pair, never over a file. Within one file system
// every file is renamed; otherwise every copy is complete before any
// original goes.
FileMove moveFiles(const QList<QPair<QString, QString>> &pairs);

// A file and the journal files beside it that exist, named for a move to
// the target: (from, to) pairs, the file first.
QList<QPair<QString, QString>> withJournals(const QString &from, const QString &to);

// Whether the name is an SQLite journal of a file; *owner then holds the
// file's name.
bool isJournalOf(const QString &name, QString *owner);

// Moves the named files of the folder from into the folder to, each with
// its journal files, never over a file: a file whose name is taken there
// stays where it is with its journals. label names the folder in the report.
void moveEachFile(const QString &from, const QString &to, const QString &label, const QStringList &names,
                  OldFilesReport &report);
