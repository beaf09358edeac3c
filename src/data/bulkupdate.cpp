#include "bulkupdate.h"

#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

#include "dberror.h"
#include "dberrortext.h"
#include "dialect.h"
#include "rowwalk.h"

namespace db {

namespace {
// Decimal text as an element of a server array literal.
void appendNumber(QString &out, const Decimal &d)
{
    out += d.toString();
    out += QLatin1Char(',');
}

void closeArray(QString &array)
{
    if (array.endsWith(QLatin1Char(',')))
        array.chop(1);
    array += QLatin1Char('}');
}
}  // namespace

struct NumericColumnsUpdate::Impl {
    QSqlDatabase database;
    QString sql;
    int columns = 0;
    int chunk = 0;
    bool server = false;
    QSqlQuery query;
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
    // The server's chunk: one array text per column, ids first.
    std::vector<QString> arrays;
    int rows = 0;

    void startChunk()
    {
        arrays.assign(columns + 1, QStringLiteral("{"));
        rows = 0;
    }
};

NumericColumnsUpdate::NumericColumnsUpdate(const QSqlDatabase &database, const QString &table, const QStringList &columns,
                                           int serverChunk)
    : d(new Impl)
{
    d->database = database;
    d->chunk = qMax(1, serverChunk);
    d->columns = int(columns.size());
    d->server = dialectOf(database) == Dialect::Postgres;
    d->query = QSqlQuery(database);
    QStringList sets;
    if (d->server) {
        QStringList casts{QStringLiteral("cast(? as bigint[])")};
        QStringList names{QStringLiteral("id")};
        for (int i = 0; i < d->columns; ++i) {
            casts << QStringLiteral("cast(? as numeric[])");
            names << QStringLiteral("c%1").arg(i);
            sets << QStringLiteral("%1=v.c%2").arg(columns.at(i)).arg(i);
        }
        d->sql = QStringLiteral("update %1 set %2 from unnest(%3) as v(%4) where %1.id=v.id")
                     .arg(table, sets.join(','), casts.join(','), names.join(','));
        d->startChunk();
    } else {
        for (const QString &c : columns)
            sets << c + QStringLiteral("=?");
        d->sql = QStringLiteral("update %1 set %2 where id=?").arg(table, sets.join(','));
        d->handle = static_cast<sqlite3 *>(sqliteHandle(database));
    }
    if (d->handle) {
        const QByteArray utf8 = d->sql.toUtf8();
        if (sqlite3_prepare_v2(d->handle, utf8.constData(), int(utf8.size()), &d->statement, nullptr) != SQLITE_OK)
            d->fail();
    } else if (!d->query.prepare(d->sql)) {
        throw DbError(describeDbError(d->query.lastError(), d->sql));
    }
}

NumericColumnsUpdate::~NumericColumnsUpdate()
{
    if (d->statement)
        sqlite3_finalize(d->statement);
    delete d;
}

void NumericColumnsUpdate::add(qint64 id, const Decimal *values)
{
    if (d->handle) {
        // Bound as the driver binds a Decimal: as a double.
        for (int i = 0; i < d->columns; ++i)
            sqlite3_bind_double(d->statement, i + 1, values[i].toDouble());
        sqlite3_bind_int64(d->statement, d->columns + 1, id);
        const int rc = sqlite3_step(d->statement);
        sqlite3_reset(d->statement);
        if (rc != SQLITE_DONE)
            d->fail();
        return;
    }
    if (!d->server) {
        for (int i = 0; i < d->columns; ++i)
            d->query.bindValue(i, values[i].toDouble());
        d->query.bindValue(d->columns, id);
        if (!d->query.exec())
            throw DbError(describeDbError(d->query.lastError(), d->sql));
        return;
    }
    d->arrays[0] += QString::number(id);
    d->arrays[0] += QLatin1Char(',');
    for (int i = 0; i < d->columns; ++i)
        appendNumber(d->arrays[i + 1], values[i]);
    if (++d->rows == d->chunk)
        flush();
}

void NumericColumnsUpdate::flush()
{
    if (!d->server || d->rows == 0)
        return;
    for (int i = 0; i <= d->columns; ++i) {
        closeArray(d->arrays[i]);
        d->query.bindValue(i, d->arrays[i]);
    }
    if (!d->query.exec())
        throw DbError(describeDbError(d->query.lastError(), d->sql));
    d->startChunk();
}

}  // namespace db
