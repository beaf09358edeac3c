#include "rowwalk.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <memory>
#include <sqlite3.h>

#include "datamodule.h"
#include "dberror.h"
#include "dberrortext.h"
#include "dialect.h"

namespace db {

namespace {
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

class QueryCursor : public RowCursor {
public:
    explicit QueryCursor(const QSqlQuery &query) : m_query(query) {}
    bool isNull(int column) const override { return m_query.isNull(column); }
    qint64 integer(int column) const override { return m_query.value(column).toLongLong(); }
    Decimal number(int column) const override { return Decimal::fromVariant(m_query.value(column)); }
    QByteArrayView text(int column) const override
    {
        m_text = m_query.value(column).toString().toUtf8();
        return m_text;
    }

private:
    const QSqlQuery &m_query;
    mutable QByteArray m_text;
};

[[noreturn]] void fail(sqlite3 *handle, const QString &sql)
{
    throw DbError(describeDbError(QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(handle)),
                                            QSqlError::StatementError, QString::number(sqlite3_errcode(handle))),
                                  sql));
}

void bind(sqlite3 *handle, sqlite3_stmt *statement, int position, const QVariant &value, const QString &sql)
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
        fail(handle, sql);
}
}  // namespace

void *sqliteHandle(const QSqlDatabase &database)
{
    if (dialectOf(database) != Dialect::Sqlite || !database.isOpen())
        return nullptr;
    const QVariant h = database.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(h.constData());
}

void walkRows(const QSqlDatabase &database, const QString &sql, const QVariantList &params,
              const std::function<void(const RowCursor &)> &visit)
{
    if (auto *handle = static_cast<sqlite3 *>(sqliteHandle(database))) {
        sqlite3_stmt *statement = nullptr;
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v2(handle, utf8.constData(), int(utf8.size()), &statement, nullptr) != SQLITE_OK)
            fail(handle, sql);
        // The statement goes on every way out, also when visit throws.
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> owner(statement, sqlite3_finalize);
        for (int i = 0; i < params.size(); ++i)
            bind(handle, statement, i + 1, params.at(i), sql);
        const SqliteCursor cursor(statement);
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
            visit(cursor);
        if (rc != SQLITE_DONE)
            fail(handle, sql);
        return;
    }
    QSqlQuery q = readQuery(database);
    exec(q, sql, params);
    const QueryCursor cursor(q);
    while (q.next())
        visit(cursor);
}

}  // namespace db
