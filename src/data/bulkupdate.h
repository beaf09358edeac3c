#pragma once
// Many rows of one table written at once, keyed by id: the numbers of a few
// columns per row. On SQLite a few rows are each one run of one prepared
// statement (the embedded database has no round trips to save), many rows
// whose keys fill most of their range one statement over that range; the
// server takes the rows in chunks, one update from unnest() of arrays per
// chunk, because there every statement is a round trip (and, measured, a
// few large statements beat many small ones by far). The arrays travel in
// the server's binary form (pgdirect.h). Every row must exist: a row that
// the database did not change fails the write (but see the matched write).
// A write may let each row leave some of its columns as they stand (the
// kept write), so that rows that change different columns go in one
// statement.

#include <QByteArrayView>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

#include "decimal.h"

namespace db {

// The rows that every written row belongs to, as a condition on the table's
// columns with its bound values ("g_sn=? and ck_sn=?"). The server then
// finds the rows through the condition's index, where a large chunk would
// otherwise make it read the whole table to match the keys; there a row
// outside the condition is not written and fails the write. SQLite finds
// each row by its key alone and leaves the condition aside.
struct RowScope {
    QString condition;
    QVariantList params;
};

class NumericColumnsUpdate {
public:
    static constexpr int kServerChunk = 250000;
    // Writes columns of table where id matches, on the connection; the
    // server gets serverChunk rows per statement.
    NumericColumnsUpdate(const QSqlDatabase &database, const QString &table, const QStringList &columns,
                         int serverChunk = kServerChunk, const RowScope &scope = {});
    // A kept write: each row may leave the columns of keepable (bit i for
    // column i) as they stand, by addKeeping. What a row leaves is never
    // written, so that a stored null stays null and a stored figure stays
    // exactly as it is.
    NumericColumnsUpdate(const QSqlDatabase &database, const QString &table, const QStringList &columns,
                         const RowScope &scope, quint64 keepable);
    ~NumericColumnsUpdate();
    NumericColumnsUpdate(const NumericColumnsUpdate &) = delete;
    NumericColumnsUpdate &operator=(const NumericColumnsUpdate &) = delete;

    // A write whose rows are matched by their key and by the text of one
    // more column (a document line by its id and its document's number): a
    // row whose key is gone, or that holds another text there, is left as
    // it is, and the write does not fail for it.
    NumericColumnsUpdate(const QSqlDatabase &database, const QString &table, const QStringList &columns,
                         const QString &matchedColumn, const RowScope &scope = {});

    // One row: values in the order of the columns. It may be written at
    // once or with the next chunk; flush() writes what is left.
    void add(qint64 id, const Decimal *values);
    // One row of a matched write, with the text its matched column must hold.
    void add(qint64 id, const Decimal *values, QByteArrayView matched);
    // One row of a kept write that leaves the columns of kept (bit i for
    // column i, among the keepable ones) as they stand; their values are
    // not read.
    void addKeeping(qint64 id, const Decimal *values, quint64 kept);
    void flush();

private:
    void start(const QString &table, const QStringList &columns, const RowScope &scope);
    void addRow(qint64 id, const Decimal *values, QByteArrayView matched, quint64 kept);
    struct Impl;
    Impl *d;
};

}  // namespace db
