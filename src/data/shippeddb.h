#pragma once
#include <QString>
#include <QStringList>

// The databases that ship with the program are templates, kept in
// data/template/ of the program folder: the built-in account set jxc.db
// (every table with its seed rows, upgraded) and the account-set list
// codeinfo.db. The account sets in data/ of the user's data folder
// (userfolder.h) are the user's: a set is made from its template only
// where there is none, never over one, and never by a build.
inline constexpr const char *kShippedTemplateFolder = "data/template/";

// Builds the templates in <folder>/data/template (replacing older
// templates); no account set.
void buildShippedDatabases(const QString &programFolder);

// Makes data/jxc.db and data/codeinfo.db of the user's data folder from their
// templates where they are missing (a copy renamed into place once
// complete, which never replaces a file that appeared meanwhile). Nothing
// when data/server.ini moves the sets to a server. Returns the files made.
QStringList createMissingAccountSets();

// The same on the database server named by <folder>/data/server.ini: the
// list database and the built-in set's database are created and built when
// they are missing; existing ones are left as they are. Returns the names of
// the databases it built.
QStringList buildServerDatabases(const QString &programFolder);

// Creates an empty database file and builds a complete account set in it on
// the given connection name (tests and the account-set screen use it too).
void buildAccountSetFile(const QString &filePath, const QString &connectionName);

// A new account set under the file name that the account-set list keeps for
// it (zt_dbname): a file in data/ of the user's data folder, or a database
// on the server when server.ini names one. The set is built complete and upgraded, and
// left open on the given connection.
void buildAccountSet(const QString &dbName, const QString &connectionName);
// The file name that the list keeps for a new set's database, given its
// code (zt_sn).
QString accountSetDbName(const QString &sn);

// Deletes an account set's file or server database. The set must not be
// open on any connection of this program.
void dropAccountSet(const QString &dbName);
