#include "rowwalk.h"

#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <QtEndian>
#include <libpq-fe.h>
#include <memory>
#include <optional>
#include <sqlite3.h>

#include "datamodule.h"
#include "dberror.h"
#include "dberrortext.h"
#include "dialect.h"
#include "indexorder.h"
#include "pgdirect.h"

namespace db {

namespace {
using namespace pgtype;

class SqliteCursor : public RowCursor {
public:
    explicit SqliteCursor(sqlite3_stmt *statement) : m_statement(statement) {}
    bool isNull(int column) const override { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
    qint64 integer(int column) const override { return sqlite3_column_int64(m_statement, column); }
    Decimal number(int column) const override
    {
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_INTEGER:
            return Decimal::fromUnits(__int128(sqlite3_column_int64(m_statement, column)) * Decimal::kUnit);
        case SQLITE_FLOAT:
            return Decimal::fromDouble(sqlite3_column_double(m_statement, column)).value_or(Decimal());
        case SQLITE_NULL:
            return Decimal();
        default:
            return Decimal::fromString(QString::fromUtf8(text(column).toByteArray()));
        }
    }
    QByteArrayView text(int column) const override
    {
        const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        return QByteArrayView(bytes, sqlite3_column_bytes(m_statement, column));
    }

private:
    sqlite3_stmt *m_statement;
};

// A row of a server result in binary form: integers, numbers and texts.
class ServerCursor : public RowCursor {
public:
    explicit ServerCursor(const PGresult *result) : m_result(result)
    {
        for (int c = 0; c < PQnfields(result); ++c)
            m_types.push_back(PQftype(result, c));
    }
    void moveTo(int row) { m_row = row; }
    bool isNull(int column) const override { return PQgetisnull(m_result, m_row, column); }
    qint64 integer(int column) const override
    {
        if (isNull(column))
            return 0;
        const auto *p = reinterpret_cast<const uchar *>(PQgetvalue(m_result, m_row, column));
        switch (m_types.at(column)) {
        case kInt2:
            return qFromBigEndian<qint16>(p);
        case kInt4:
            return qFromBigEndian<qint32>(p);
        case kInt8:
            return qFromBigEndian<qint64>(p);
        default:
            return qint64(number(column).units() / Decimal::kUnit);
        }
    }
    Decimal number(int column) const override
    {
        if (isNull(column))
            return Decimal();
        const char *p = PQgetvalue(m_result, m_row, column);
        switch (m_types.at(column)) {
        case kNumeric:
            return pgNumeric(p, PQgetlength(m_result, m_row, column));
        case kInt2:
        case kInt4:
        case kInt8:
            return Decimal::fromUnits(__int128(integer(column)) * Decimal::kUnit);
        case kFloat8: {
            const quint64 bits = qFromBigEndian<quint64>(p);
            double d;
            memcpy(&d, &bits, sizeof d);
            return Decimal::fromDouble(d).value_or(Decimal());
        }
        default:
            return Decimal::fromString(QString::fromUtf8(text(column).toByteArray()));
        }
    }
    QByteArrayView text(int column) const override
    {
        switch (m_types.at(column)) {
        case kInt2:
        case kInt4:
        case kInt8:
            m_text = QByteArray::number(integer(column));
            return m_text;
        case kNumeric:
            m_text = number(column).toString().toUtf8();
            return m_text;
        default:
            // Texts travel as their bytes in either form.
            return QByteArrayView(PQgetvalue(m_result, m_row, column), PQgetlength(m_result, m_row, column));
        }
    }

private:
    const PGresult *m_result;
    std::vector<Oid> m_types;
    int m_row = 0;
    mutable QByteArray m_text;
};

}  // namespace

void throwSqliteError(void *handle, const QString &sql)
{
    auto *connection = static_cast<sqlite3 *>(handle);
    throw DbError(describeDbError(QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(connection)),
                                            QSqlError::StatementError, QString::number(sqlite3_errcode(connection))),
                                  sql));
}

void *sqliteHandle(const QSqlDatabase &database)
{
    if (dialectOf(database) != Dialect::Sqlite || !database.isOpen())
        return nullptr;
    const QVariant h = database.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(h.constData());
}

// Binds a value to a parameter (from 1) as the statement helpers bind it.
static void sqliteBind(sqlite3_stmt *statement, int position, const QVariant &value, const QString &sql)
{
    const QVariant v = boundValue(value, Dialect::Sqlite);
    int rc;
    if (!v.isValid() || v.isNull()) {
        rc = sqlite3_bind_null(statement, position);
    } else {
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::Long:
            rc = sqlite3_bind_int64(statement, position, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(statement, position, v.toDouble());
            break;
        default: {
            const QByteArray utf8 = v.toString().toUtf8();
            rc = sqlite3_bind_text(statement, position, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
        }
    }
    if (rc != SQLITE_OK)
        throwSqliteError(sqlite3_db_handle(statement), sql);
}

void *sqliteStatement(const QSqlQuery &query)
{
    if (!query.result())
        return nullptr;
    const QVariant h = query.result()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt *const *>(h.constData());
}

namespace {
enum class WalkOrder { Statement, Any, Index };

// Undoes the server's settings of an index-ordered walk on every way out.
// Where the walk failed in the server, its transaction can only be rolled
// back, and the rollback takes the settings with it.
class WithoutSort {
public:
    // The index-ordered select's settings, set and reset around the walk as
    // pgExecWithSettings does inside a transaction.
    explicit WithoutSort(const QSqlDatabase &database) : m_database(database)
    {
        for (const QString &s : indexOrderSettings())
            pgExec(database, pgSetStatement(s), {});
    }
    ~WithoutSort()
    {
        try {
            for (const QString &s : indexOrderSettings())
                pgExec(m_database, pgResetStatement(s), {});
        } catch (const DbError &) {
        }
    }
    WithoutSort(const WithoutSort &) = delete;
    WithoutSort &operator=(const WithoutSort &) = delete;

private:
    QSqlDatabase m_database;
};

void walk(const QSqlDatabase &database, const QString &sql, const QVariantList &params,
          const std::function<void(const RowCursor &)> &visit, WalkOrder order)
{
    const bool anyOrder = order == WalkOrder::Any;
    if (auto *handle = static_cast<sqlite3 *>(sqliteHandle(database))) {
        // Prepared once per connection: a replay of a few rows costs less
        // than preparing its statement.
        const std::shared_ptr<QSqlQuery> prepared = cachedStatement(database, sql);
        auto *statement = static_cast<sqlite3_stmt *>(sqliteStatement(*prepared));
        if (!statement)
            throw DbError(QStringLiteral("no prepared statement for: ") + sql);
        // Reset on every way out, also when visit throws, so that the
        // statement holds no read of the database.
        const std::unique_ptr<sqlite3_stmt, void (*)(sqlite3_stmt *)> reset(statement, [](sqlite3_stmt *st) {
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
        });
        sqlite3_reset(statement);
        for (int i = 0; i < params.size(); ++i)
            sqliteBind(statement, i + 1, params.at(i), sql);
        const SqliteCursor cursor(statement);
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
            visit(cursor);
        if (rc != SQLITE_DONE)
            throwSqliteError(handle, sql);
        return;
    }
    std::vector<PgParam> bound;
    for (const QVariant &p : params)
        bound.push_back(PgParam::text(p));
    std::optional<WithoutSort> withoutSort;
    if (order == WalkOrder::Index)
        withoutSort.emplace(database);
    // While the rows of one result are visited the next may be on its way:
    // what the server sends meanwhile is taken in every so many rows.
    bool pending = false;
    const auto visitAll = [&](const PgResultPtr &result) {
        ServerCursor cursor(result.get());
        const int rows = PQntuples(result.get());
        for (int r = 0; r < rows; ++r) {
            if (pending && r % 1024 == 1023)
                pgTakeIn(database);
            cursor.moveTo(r);
            visit(cursor);
        }
        return rows;
    };
    if (PQtransactionStatus(pgConnection(database)) != PQTRANS_INTRANS) {
        visitAll(pgExec(database, sql, bound));
        return;
    }
    // Inside a transaction the first rows of an ordered walk come in one
    // statement: most walks end there. The server plans a small limit for
    // its first rows, as it plans a cursor.
    constexpr int kFirst = 1000;
    PgResultPtr first;
    if (!anyOrder) {
        first = pgExec(database, sql + QStringLiteral(" limit %1").arg(kFirst), bound);
        if (PQntuples(first.get()) < kFirst) {
            visitAll(first);
            return;
        }
    }
    // The rest of a long walk comes through a cursor, in chunks. A cursor
    // too is planned for its first rows: in an ordered walk that is the
    // index in the order asked for, where a plain select of a long history
    // may be read unordered and sorted, at twice the time. Each chunk is
    // asked for before the rows of the one before are visited, so that the
    // server reads it meanwhile. A walk in any order has the cursor alone,
    // which reads every row once in whatever order it finds them.
    thread_local int serial = 0;
    const QString name = QStringLiteral("jxc_walk_%1").arg(++serial);
    pgExec(database,
           QStringLiteral("declare %1 no scroll cursor for %2").arg(name, sql) +
               (first ? QStringLiteral(" offset %1").arg(kFirst) : QString()),
           bound);
    constexpr int kChunk = 50000;
    const QString fetch = QStringLiteral("fetch forward %1 from %2").arg(kChunk).arg(name);
    // A visit that throws leaves no result behind on the connection.
    const auto discard = qScopeGuard([&] {
        if (pending)
            pgDiscard(database);
    });
    pgSend(database, fetch, {});
    pending = true;
    if (first)
        visitAll(first);
    for (;;) {
        const PgResultPtr chunk = pgReceive(database, fetch);
        pending = PQntuples(chunk.get()) == kChunk;
        if (pending)
            pgSend(database, fetch, {});
        visitAll(chunk);
        if (!pending)
            break;
    }
    pgExec(database, QStringLiteral("close ") + name, {});
}
}  // namespace

void walkRows(const QSqlDatabase &database, const QString &sql, const QVariantList &params,
              const std::function<void(const RowCursor &)> &visit)
{
    walk(database, sql, params, visit, WalkOrder::Statement);
}

void walkRowsInIndexOrder(const QSqlDatabase &database, const QString &sql, const QVariantList &params,
                          const std::function<void(const RowCursor &)> &visit)
{
    walk(database, sql, params, visit, WalkOrder::Index);
}

bool walkMayWriteVisited(const QSqlDatabase &database) { return sqliteHandle(database) != nullptr; }

void walkRowsInAnyOrder(const QSqlDatabase &database, const QString &sql, const QVariantList &params,
                        const std::function<void(const RowCursor &)> &visit)
{
    walk(database, sql, params, visit, WalkOrder::Any);
}

}  // namespace db
