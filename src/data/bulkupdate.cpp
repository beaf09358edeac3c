#include "bulkupdate.h"

#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

#include "datamodule.h"
#include "dberror.h"
#include "dberrortext.h"
#include "dialect.h"
#include "numberrange.h"
#include "pgdirect.h"
#include "rowwalk.h"

namespace db {

struct NumericColumnsUpdate::Impl {
    QSqlDatabase database;
    QString sql;
    int columns = 0;
    int chunk = 0;
    bool server = false;
    std::shared_ptr<QSqlQuery> query;
    // SQLite: the statement of the database library itself, which binds a
    // row several times faster than the driver.
    sqlite3 *handle = nullptr;
    sqlite3_stmt *statement = nullptr;

    [[noreturn]] void fail()
    {
        throw DbError(describeDbError(QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(handle)),
                                                QSqlError::StatementError, QString::number(sqlite3_errcode(handle))),
                                      sql));
    }
    // The server's chunk: one array per column, ids first, and the values
    // of the scope's condition.
    std::vector<PgBinaryArray> arrays;
    QVariantList scopeParams;
    int rows = 0;

    [[noreturn]] void failCount(qint64 changed, qint64 expected) const
    {
        throw DbError(dbFailureText(QStringLiteral("%1 changed %2 of %3 rows").arg(sql).arg(changed).arg(expected)));
    }
};

NumericColumnsUpdate::NumericColumnsUpdate(const QSqlDatabase &database, const QString &table, const QStringList &columns,
                                           int serverChunk, const RowScope &scope)
    : d(new Impl)
{
    d->database = database;
    d->chunk = qMax(1, serverChunk);
    d->columns = int(columns.size());
    d->server = dialectOf(database) == Dialect::Postgres;
    QStringList sets;
    if (d->server) {
        // The arrays are unnested side by side in a select list, which
        // hands the rows on one by one: unnest() in the from clause first
        // stores them all, and a large chunk then goes to a temporary file
        // (measured: a fifth of the statement's time).
        QStringList rows{QStringLiteral("unnest(cast(? as bigint[])) as id")};
        for (int i = 0; i < d->columns; ++i) {
            rows << QStringLiteral("unnest(cast(? as numeric[])) as c%1").arg(i);
            sets << QStringLiteral("%1=v.c%2").arg(columns.at(i)).arg(i);
        }
        d->sql = QStringLiteral("update %1 set %2 from (select %3) as v where %1.id=v.id")
                     .arg(table, sets.join(','), rows.join(','));
        if (!scope.condition.isEmpty())
            d->sql += QStringLiteral(" and (%1)").arg(scope.condition);
        d->scopeParams = scope.params;
        d->arrays.emplace_back(PgBinaryArray::BigInt);
        for (int i = 0; i < d->columns; ++i)
            d->arrays.emplace_back(PgBinaryArray::Numeric);
    } else {
        for (const QString &c : columns)
            sets << c + QStringLiteral("=?");
        // The key alone finds a row here: a condition more would cost
        // every row its test.
        d->sql = QStringLiteral("update %1 set %2 where id=?").arg(table, sets.join(','));
        // Prepared once per connection: most replays write a row or two.
        d->query = cachedStatement(database, d->sql);
        d->handle = static_cast<sqlite3 *>(sqliteHandle(database));
        d->statement = static_cast<sqlite3_stmt *>(sqliteStatement(*d->query));
        if (!d->statement)
            d->handle = nullptr;
    }
}

NumericColumnsUpdate::~NumericColumnsUpdate()
{
    if (d->statement) {
        sqlite3_reset(d->statement);
        sqlite3_clear_bindings(d->statement);
    }
    delete d;
}

void NumericColumnsUpdate::add(qint64 id, const Decimal *values)
{
    if (d->handle) {
        // Bound as the statement helpers bind a Decimal (decimalBound).
        for (int i = 0; i < d->columns; ++i) {
            const Decimal &v = values[i];
            if (!holdsExactly(v, Dialect::Sqlite))
                throw DbError(numberRangeRefusal(QString(), v, Dialect::Sqlite));
            if (const std::optional<qint64> whole = v.wholeNumber())
                sqlite3_bind_int64(d->statement, i + 1, *whole);
            else
                sqlite3_bind_double(d->statement, i + 1, v.toDouble());
        }
        sqlite3_bind_int64(d->statement, d->columns + 1, id);
        const int rc = sqlite3_step(d->statement);
        sqlite3_reset(d->statement);
        if (rc != SQLITE_DONE)
            d->fail();
        if (sqlite3_changes(d->handle) != 1)
            d->failCount(sqlite3_changes(d->handle), 1);
        return;
    }
    if (!d->server) {
        for (int i = 0; i < d->columns; ++i)
            d->query->bindValue(i, decimalBound(values[i], Dialect::Sqlite));
        d->query->bindValue(d->columns, id);
        if (!d->query->exec())
            throw DbError(describeDbError(d->query->lastError(), d->sql));
        if (d->query->numRowsAffected() != 1)
            d->failCount(d->query->numRowsAffected(), 1);
        return;
    }
    d->arrays[0].append(id);
    for (int i = 0; i < d->columns; ++i)
        d->arrays[i + 1].append(values[i]);
    if (++d->rows == d->chunk)
        flush();
}

void NumericColumnsUpdate::flush()
{
    if (!d->server || d->rows == 0)
        return;
    std::vector<PgParam> params;
    for (PgBinaryArray &a : d->arrays)
        params.push_back(a.take());
    for (const QVariant &v : d->scopeParams)
        params.push_back(PgParam::text(v));
    const qint64 expected = d->rows;
    d->rows = 0;
    const PgResultPtr result = pgExec(d->database, d->sql, params);
    if (pgChangedRows(result.get()) != expected)
        d->failCount(pgChangedRows(result.get()), expected);
}

}  // namespace db
