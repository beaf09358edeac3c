#pragma once
// Walks the rows of a select quickly, for routines that read many rows in
// one go (the ledger replay). The rows come straight from the database
// library, without a QVariant per value: SQLite's own statement, the
// server's result in binary form (pgdirect.h). Columns are integers,
// numbers or texts.

#include <QByteArray>
#include <QByteArrayView>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <functional>

#include "decimal.h"

namespace db {

// The current row of a walk, its columns by position.
class RowCursor {
public:
    virtual ~RowCursor() = default;
    virtual bool isNull(int column) const = 0;
    virtual qint64 integer(int column) const = 0;
    // As Decimal::fromVariant reads a stored number: NULL and no number are 0.
    virtual Decimal number(int column) const = 0;
    // The text of the column, valid until the walk moves on.
    virtual QByteArrayView text(int column) const = 0;
};

// Runs the select with the bound values on the connection and hands each
// row to visit, in the order of the statement. SQLite runs the statement
// prepared once per connection (never nest two walks of one statement).
// Inside a transaction the server reads the first thousand rows with one
// statement and the rest through a cursor, each planned for its first rows
// (the index in the order asked for, where a long result would otherwise
// be read unordered and sorted): the statement has no limit or offset of
// its own, orders its rows completely (ending with the key, say), since
// the cursor skips the first thousand of that order, and the two read the
// same rows only where nothing else writes meanwhile, as under the write
// lock of the postings.
void walkRows(const QSqlDatabase &database, const QString &sql, const QVariantList &params,
              const std::function<void(const RowCursor &)> &visit);

// walkRows of a select whose order one index of its conditions gives
// exactly (a long history of one goods item in one warehouse), read in that
// index's order whatever the server's statistics say: the server plans its
// statements with sorting switched off for the walk alone, since with
// statistics it may take another index and sort what it finds, at several
// times the time (indexorder.h says more). SQLite plans it as walkRows does.
void walkRowsInIndexOrder(const QSqlDatabase &database, const QString &sql, const QVariantList &params,
                          const std::function<void(const RowCursor &)> &visit);

// The same for a select without an order, whose rows come as the database
// reads them (a whole table in storage order, say): on the server inside a
// transaction through one cursor, with neither a sort nor a second
// statement. A select whose order only a sort of all its rows gives (no
// index has it) comes the same way, in its order, sorted once.
void walkRowsInAnyOrder(const QSqlDatabase &database, const QString &sql, const QVariantList &params,
                        const std::function<void(const RowCursor &)> &visit);

// Whether the visit of a walk on the connection may write to the rows it
// has already visited, changing no column of the statement's condition or
// order: SQLite steps the statement a row at a time, and such writes leave
// the rest of its walk as it was, while the server sends further rows
// while they are visited.
bool walkMayWriteVisited(const QSqlDatabase &database);

// The database library's handle of an open SQLite connection (sqlite3 *),
// or null for any other connection.
void *sqliteHandle(const QSqlDatabase &database);

// The database library's statement (sqlite3_stmt *) of a prepared SQLite
// query, or null for any other query.
void *sqliteStatement(const QSqlQuery &query);

// Throws the SQLite connection's (sqlite3 *) last error as DbError, in the
// program's words, for the statement that met it.
[[noreturn]] void throwSqliteError(void *handle, const QString &sql);

}  // namespace db
