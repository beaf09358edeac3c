#pragma once
#include <QString>

// Builds the databases that ship with the program in <folder>/data: the
// built-in account set jxc.db (every table with its seed rows, upgraded) and
// the account-set list codeinfo.db. Existing files are replaced.
void buildShippedDatabases(const QString &programFolder);

// Creates an empty database file and builds a complete account set in it on
// the given connection name (tests and the account-set screen use it too).
void buildAccountSetFile(const QString &filePath, const QString &connectionName);
