#pragma once
// Backups of the logged-in account set.

#include <QString>

// Writes a complete copy of the logged-in account set into the folder, as a
// new file named after the set and the time ("<curZtName>yy_MM_dd_hh_mm_ss.DAT";
// an older file of that name is replaced): SQLite's online backup of the
// open database, or the server's own dump of the set's database. Returns ""
// once the copy is complete, or else the text that tells why it failed (no
// half-written file is left behind). The settlement and the clean-up call it
// before they delete anything and stop when it fails.
QString backupAccountSet(const QString &folder);
