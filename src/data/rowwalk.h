#pragma once
// Walks the rows of a select quickly, for routines that read many rows in
// one go (the ledger replay). On SQLite the rows come straight from the
// database library, without a QVariant per value; on the server from the
// driver's result.

#include <QByteArray>
#include <QByteArrayView>
#include <QSqlDatabase>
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
// row to visit, in the order of the statement.
void walkRows(const QSqlDatabase &database, const QString &sql, const QVariantList &params,
              const std::function<void(const RowCursor &)> &visit);

// The database library's handle of an open SQLite connection (sqlite3 *),
// or null for any other connection.
void *sqliteHandle(const QSqlDatabase &database);

}  // namespace db
