#pragma once
// Connections and statement helpers. Every read and write of the program goes
// through these; values always travel as bound parameters ('?' placeholders).

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

#include "dberror.h"

struct pg_result;

namespace db {

inline const QString kMainConnection = QStringLiteral("ADOConn");  // current account set
inline const QString kZtConnection = QStringLiteral("ADOConnZT");  // account-set list

// The connection the statement helpers use. It is the main connection,
// except inside a UseConnection scope (a second workstation in tests, a
// separate connection while a login is checked).
QString currentConnectionName();
QSqlDatabase currentConnection();

class UseConnection {
public:
    explicit UseConnection(const QString &connectionName);
    ~UseConnection();
    UseConnection(const UseConnection &) = delete;
    UseConnection &operator=(const UseConnection &) = delete;

private:
    QString m_previous;
};

// A second connection to the account set of a connection (the current one
// by default), opened for the thread that makes it and current there while
// it lives. Nothing but its owner runs statements on it, so reads on it
// come forward only on either database, a row at a time from the server
// (readQuery): a long result is walked at the memory of one row, and
// nothing the rest of the program reads meanwhile can cut the walk short.
// It sees what has been committed, not a running transaction of the
// other connection (available() says when that matters). Throws DbError
// when it cannot be opened.
class ConnectionCopy {
public:
    explicit ConnectionCopy(const QString &of = currentConnectionName());
    ~ConnectionCopy();
    ConnectionCopy(const ConnectionCopy &) = delete;
    ConnectionCopy &operator=(const ConnectionCopy &) = delete;
    const QString &name() const { return m_name; }
    // Statements go to the connection that was current before again; a
    // query opened on the copy reads on.
    void leave() { m_use.reset(); }
    // Whether a copy reads what the current connection reads: not while a
    // transaction of its own runs on it.
    static bool available();
    // Whether the connection is such a copy.
    static bool isCopy(const QSqlDatabase &database);

private:
    QString m_name;
    std::unique_ptr<UseConnection> m_use;
};

// A select opened by open on a copy of the current connection, where one
// is available, which copy then holds for as long as the rows are read;
// else on the current connection. Statements go to the current connection
// again meanwhile.
QSqlQuery openOnCopy(std::optional<ConnectionCopy> &copy, const std::function<QSqlQuery()> &open);

// Opens (or reopens) the named connection on a SQLite file with WAL
// journaling and a busy timeout. Throws DbOpenError when the file is missing
// or is not a database; the connection is then left closed.
void openSqliteConnection(const QString &connectionName, const QString &filePath);
void closeConnection(const QString &connectionName);
// The named connection for the driver (QSQLITE, QPSQL), made anew when the
// name was used with the other driver or by another thread.
QSqlDatabase connectionWithDriver(const QString &connectionName, const QString &driver);

bool isPostgres(const QSqlDatabase &database);

// Before a statement outside a transaction: a server connection that broke
// since its last statement (the server restarted) is opened again, so that
// one lost connection fails one operation, never every later one. Throws
// ServerConnectError when the server cannot be reached yet.
void reconnectIfLost(const QString &connectionName);

// The statement prepared once per connection for sql, from the cache that
// the statement helpers keep, not yet run: for routines that run it through
// the database library itself (rowwalk.h). The driver finalizes it when the
// connection closes; the caller holds it while it runs it. Throws DbError
// when it cannot be prepared.
std::shared_ptr<QSqlQuery> cachedStatement(const QSqlDatabase &database, const QString &sql);

// Prepares and executes a statement on the given query; throws DbError, or
// ConnectionLostError when the connection to the server broke.
void exec(QSqlQuery &query, const QString &sql, const QVariantList &params = {});

// Reads a value of a result column as the program's text: NULL is empty,
// whole numbers carry no fraction, bits read "0"/"1".
QString valueText(const QVariant &value);

// A column of the query's current row as the program reads it. The server
// sends numbers exactly, as decimal text (never through a double: see
// openServerConnection), and a numeric column with all its six places
// ("4.500000"); here it reads as the shortest text of that number ("4.5"),
// as SQLite's numbers read. A null reads as SQLite's driver reads one,
// a null text whatever the column's type (nullValue): the server's driver
// gives a null of the column's type, and a null number turns into "0"
// wherever it is taken as text. Every other value as the driver gives it.
QVariant columnValue(const QSqlQuery &query, int column);
QVariant columnValue(const QSqlQuery &query, const QString &name);

// A null as the program reads one on either database.
inline QVariant nullValue() { return QVariant(QMetaType::fromType<QString>()); }

// columnValue over the rows of one result: which columns the server sent
// as numeric is asked of the driver once per column, not once per cell (a
// page of a long list reads thousands of cells). Made after the statement
// ran; only for that statement's rows.
class ColumnReader {
public:
    explicit ColumnReader(const QSqlQuery &query);
    // A reader that also moves through the rows (next).
    explicit ColumnReader(QSqlQuery &query);
    // The next row, as query.next() gives it. SQLite's rows of a
    // forward-only select come straight from the library's statement,
    // without the driver's copy of every cell: each value is made once, and
    // a text the row before held is handed on shared. Once a reader has moved the query,
    // its rows come through that reader alone: the query's own position
    // no longer follows, and only finish() is left to it. A row the
    // library could not read throws DbError instead of ending the rows.
    bool next();
    QVariant value(int column);

private:
    QVariant sqliteValue(int column);

    const QSqlQuery &m_query;
    QSqlQuery *m_movable = nullptr;
    // SQLite's statement (sqlite3_stmt *) once the rows come from it.
    void *m_statement = nullptr;
    bool m_moved = false;
    QVector<QByteArray> m_lastText;
    // Per column: 0 not asked yet, 1 numeric on the server, -1 not.
    QVector<signed char> m_numeric;
    bool m_notServer;  // SQLite's results name no server type at all
    // The rows of a result pgSelect read, read in place.
    const ::pg_result *m_selected;
    // Per column of such rows, the row read last and its value: a value
    // the next row repeats (a name, a date, a warehouse down a list) is
    // handed on again, shared, without a text made for it.
    QVector<int> m_lastRow;
    QVector<QVariant> m_lastValue;
};
// valueText of columnValue.
QString columnText(const QSqlQuery &query, int column);
QString columnText(const QSqlQuery &query, const QString &name);

}  // namespace db

// The data module's routines, working on the current connection.
void openQuery(QSqlQuery &query, const QString &sql, const QVariantList &params = {});
QString getSqlValue(const QString &sql, const QVariantList &params = {});
QString getSqlValueZt(const QString &sql, const QVariantList &params = {});
// The first column of every row, as texts.
QStringList getSqlColumn(const QString &sql, const QVariantList &params = {});
// Executes a statement; returns the number of rows it changed.
int execSql(const QString &sql, const QVariantList &params = {});
int execSqlZt(const QString &sql, const QVariantList &params = {});
QSqlQuery openSelectQuery(const QString &sql, const QVariantList &params = {});
// The same on a statement prepared once per connection, for the hot loops
// of the postings. The query stays valid until the same statement is run
// again: never nest two walks of one statement; finish() it when done.
QSqlQuery &openCachedSelect(const QString &sql, const QVariantList &params = {});
// A select read again and again with new values, as a list's pages are:
// on SQLite its statement is kept compiled per connection (compiling a
// long list's statement costs about as much as reading its page) and lent
// to one reader at a time, a fresh one prepared while it is out. Give it
// back with finishReusedSelect once its rows are read, which also ends the
// read on the database. On the server each statement is planned for its
// values, as a kept one would not be.
QSqlQuery openReusedSelect(const QString &sql, const QVariantList &params = {});
// Finishes a query; one openReusedSelect lent is kept for its next run.
void finishReusedSelect(QSqlQuery &query);
bool recordExists(const QString &sql, const QVariantList &params = {});
// Drops the table when it exists; never fails.
void dropTableIfExists(const QString &tableName);
bool tableExists(const QString &tableName);
bool columnExists(const QString &tableName, const QString &columnName);

// Opens the named connection on an account set's database, given by the
// file name that the account-set list keeps for it (zt_dbname). Used for the
// main connection and for side connections (a login being checked).
void openAccountSet(const QString &connectionName, const QString &dbName);
// The SQLite file of an account set, given its zt_dbname.
QString accountSetFile(const QString &dbName);

// The current account set's database file in data/ ("jxc.db" at start).
void connectDatabase(const QString &fileName);
// The account-set list data/codeinfo.db.
void connectZtDatabase();
void closeZtDatabase();

// The workbook of a running Excel import. The connection is only described
// here; the reader opens the file at first use.
struct ExcelConnection {
    QString path;
    bool legacyXls = false;  // .xls (binary workbook) rather than .xlsx
    bool open = false;
};
void connectExcelFile(const QString &path);
void closeExcelFile();
const ExcelConnection &excelConnection();
