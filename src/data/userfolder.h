#pragma once
#include <QString>
#include <QStringList>

// The user's data folder: what the user writes lives here, below the same
// names the program folder uses for what ships (programfolder.h):
//
//   data/        the account sets (jxc.db, codeinfo.db, jxc_<编号>.db) and
//                data/server.ini
//   Layout/      the grids' saved layouts
//   report/      report templates edited in the designer
//   picture/     the goods' photos
//   note.rtf     the notepad
//   the safety copies of restores and the backups made before a clean-up
//
// It is $JXC_DATA_DIR when that is set, else the platform's folder for an
// application's user data (~/.local/share/jxc), found once and made the
// owner's only when the program makes it. Tests and benchmarks hand in a
// temporary folder instead.
namespace UserFolder {
// An empty folder: found again at the next use.
void set(const QString &folder);
// The folder with a trailing slash; made when it is missing.
QString path();
// A path below the folder, e.g. file("data/jxc.db").
QString file(const QString &relative);
}  // namespace UserFolder

// A file the user may have changed: the user's copy when there is one,
// else the one that ships beside the program.
QString userOrShippedFile(const QString &relative);

// Makes a folder, and the missing ones above it, readable by the owner
// only (the folders the program makes for the user's data and backups).
bool makePrivateFolder(const QString &folder);

// Moves what an older release kept in the program folder and the user
// wrote (the account sets in data/, the grid layouts in Layout/, the photos
// in picture/) into the same folders of the user's data folder, once per
// folder: a file whose name is taken there already is never written over
// and stays where it is (with its journal files), also at later starts
// with another data folder. The sets move only while the sets are SQLite
// files (no data/server.ini). Returns the message for the user that says
// what went where and what stayed, empty when nothing was moved or left;
// *anyLeft tells whether some file stayed behind (the message is a warning
// then). A set that another program has open stays where it is, and is
// moved at a later start.
QString moveOldUserFiles(bool *anyLeft = nullptr);
