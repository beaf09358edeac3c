#pragma once
// Many rows of one table written at once, keyed by id: the numbers of a few
// columns per row. On SQLite each row is one run of one prepared statement
// (the embedded database has no round trips to save); the server takes the
// rows in chunks, one update from unnest() of arrays per chunk, because
// there every statement is a round trip (and, measured, a few large
// statements beat many small ones by far).

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <vector>

#include "decimal.h"

namespace db {

class NumericColumnsUpdate {
public:
    // Writes columns of table where id matches, on the connection; the
    // server gets serverChunk rows per statement.
    NumericColumnsUpdate(const QSqlDatabase &database, const QString &table, const QStringList &columns,
                         int serverChunk = 250000);
    ~NumericColumnsUpdate();
    NumericColumnsUpdate(const NumericColumnsUpdate &) = delete;
    NumericColumnsUpdate &operator=(const NumericColumnsUpdate &) = delete;

    // One row: values in the order of the columns. It may be written at
    // once or with the next chunk; flush() writes what is left.
    void add(qint64 id, const Decimal *values);
    void flush();

private:
    struct Impl;
    Impl *d;
};

}  // namespace db
