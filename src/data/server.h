#pragma once
// Account sets on a PostgreSQL server, for several workstations.
//
// SQLite is the default: each account set is a file in data/, the list of
// account sets is data/codeinfo.db. A file data/server.ini beside them
// moves both to a PostgreSQL server. It is written by hand, or by a screen
// through writeServerSettings:
//
//   [postgresql]
//   host=192.168.1.10        ; a name, an address, or a socket folder
//   port=5432
//   user=jxc
//   password=secret          ; quote a value that holds a ; ("a;b")
//   database=jxc_codeinfo    ; the database of the account-set list
//   prefix=                  ; put before every account set's database name
//   lock_timeout=15          ; seconds a writer waits for another workstation
//
// On the server an account set is one database and the list a database of
// its own. The list keeps the same file names as on SQLite (zt_dbname
// "jxc.db" for the built-in set); the set's database is that name without
// ".db", after the prefix: "jxc.db" is the database "jxc".

#include <QString>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QVariantList>
#include <optional>

struct ServerSettings {
    QString host;
    int port = 5432;
    QString user;
    QString password;
    QString listDatabase = QStringLiteral("jxc_codeinfo");
    QString prefix;
    // How long a writer waits for the write of another workstation before
    // it gives up with the busy message.
    int lockTimeoutMs = 15000;
};

// The settings file: data/server.ini of the user's data folder, else of
// the program folder.
QString serverSettingsPath();
// Its settings; none when the file is absent (the account sets are SQLite
// files). Throws DbOpenError when the file names no usable database.
std::optional<ServerSettings> serverSettings();
void writeServerSettings(const QString &path, const ServerSettings &settings);

// Settings from a libpq connection string of key=value pairs separated by
// spaces ("host=/run/pg port=5432 user=jxc password=x"), as tools and tests
// are given the server; host, port, user and password are read.
ServerSettings serverSettingsFromConnectionString(const QString &text);

// The server database of an account set, given the file name that the
// account-set list keeps for it.
QString accountSetDatabase(const ServerSettings &settings, const QString &dbName);

// Opens the named connection on a database of the server. Throws
// ServerConnectError, whose text tells an unreachable server (host and
// port) from one that refuses the database.
void openServerConnection(const QString &connectionName, const ServerSettings &settings, const QString &database);

// Whether the named connection, opened by openServerConnection and not
// closed since, has broken: a statement failed on a dead connection, the
// server hung up while the connection was idle (a restart sends the
// connection its goodbye and closes it), or opening it again failed.
bool serverConnectionLost(const QString &connectionName);
// Opens the named connection again on the server and database it was last
// opened on. Throws ServerConnectError; the connection then stays lost, and
// the next try opens it again.
void reopenServerConnection(const QString &connectionName);
// Forgets the connection: closed on purpose, it is not opened again.
void forgetServerConnection(const QString &connectionName);

// Creating and dropping whole databases, on a connection to the server's
// maintenance database "postgres" that is open while the object lives.
// Throws DbError.
class ServerAdmin {
public:
    explicit ServerAdmin(const ServerSettings &settings);
    ~ServerAdmin();
    ServerAdmin(const ServerAdmin &) = delete;
    ServerAdmin &operator=(const ServerAdmin &) = delete;

    bool exists(const QString &database);
    // A new database compares and sorts text by code point, as SQLite does.
    // With a template, a copy of that database (which nobody may be
    // connected to).
    void create(const QString &database, const QString &templateDatabase = {});
    // Ends the other sessions on the database first.
    void drop(const QString &database);
    void rename(const QString &database, const QString &newName);
    // Renames (old name, new name) in one transaction: all or none. A
    // database that others are connected to cannot be renamed.
    void renameTogether(const QList<QPair<QString, QString>> &renames);
    // Sessions of clients connected to the database (workstations, tools).
    int sessions(const QString &database);
    // Databases whose names begin with the text.
    QStringList startingWith(const QString &start);
    // Runs a statement on the maintenance connection (a session-level lock).
    void run(const QString &sql, const QVariantList &params = {});

private:
    QStringList column(const QString &sql, const QVariantList &params = {});
    QString m_name;
};

// Other sessions connected to the database of the connection (other
// workstations, or tools); the connection's own session is not counted.
int otherSessions(const QString &connectionName);
