#include "bulkupdate.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <utility>
#include <vector>

#include "datamodule.h"
#include "dberror.h"
#include "dberrortext.h"
#include "dialect.h"
#include "numberrange.h"
#include "pgdirect.h"
#include "rowwalk.h"

namespace db {

namespace {
// SQLite: from so many rows on, a write is one statement over the range of
// their keys, which takes each row's values from the rows kept here, where
// a run of the prepared statement per row costs about twice as much (the
// binding and stepping of each run). Only while the keys fill most of
// their range: the statement passes every row in it.
constexpr size_t kSqliteOneStatementRows = 1000;
constexpr size_t kSqliteRangePerRow = 2;

// The rows of such a write, sorted by key: a value function of the
// statement finds a row's values here (none for a key that is not among
// them). The statement asks for one row's columns one after the other and
// passes the keys in ascending order: the row found last, then the row
// after it, are tried before a search.
struct SqliteRows {
    std::vector<qint64> ids;
    std::vector<Decimal> values;  // columns per row, row after row
    std::vector<quint64> kept;    // a kept write's: the columns each row leaves
    int columns = 0;
    mutable size_t next = 0;

    std::optional<size_t> find(qint64 id) const
    {
        if (next > 0 && ids[next - 1] == id)
            return next - 1;
        size_t at = next;
        if (at >= ids.size() || ids[at] != id)
            at = size_t(std::lower_bound(ids.begin(), ids.end(), id) - ids.begin());
        if (at == ids.size() || ids[at] != id)
            return std::nullopt;
        next = at + 1;
        return at;
    }
};

constexpr const char *kSqliteRowsType = "jxc_bulk_rows";
constexpr const char *kSqliteValueFunction = "jxc_bulk_value";

// jxc_bulk_value(rows, id, column): the value of the column for the row of
// that key, as a bound Decimal is (decimalBound); NULL for another key.
// jxc_bulk_value(rows, id, column, current): the same, or current where the
// row leaves the column as it stands.
void sqliteBulkValue(sqlite3_context *context, int count, sqlite3_value **args)
{
    const auto *rows = static_cast<const SqliteRows *>(sqlite3_value_pointer(args[0], kSqliteRowsType));
    const std::optional<size_t> at = rows ? rows->find(sqlite3_value_int64(args[1])) : std::nullopt;
    if (!at) {
        sqlite3_result_null(context);
        return;
    }
    const int column = sqlite3_value_int(args[2]);
    if (count == 4 && !rows->kept.empty() && (rows->kept[*at] >> column & 1) != 0) {
        sqlite3_result_value(context, args[3]);
        return;
    }
    const Decimal &v = rows->values[*at * size_t(rows->columns) + size_t(column)];
    if (const std::optional<qint64> whole = v.wholeNumber())
        sqlite3_result_int64(context, *whole);
    else
        sqlite3_result_double(context, v.toDouble());
}

// The value functions on the connection, made once per connection.
bool sqliteHasBulkValue(sqlite3 *handle)
{
    sqlite3_stmt *probe = nullptr;
    const int rc = sqlite3_prepare_v2(handle, "select jxc_bulk_value(null,0,0,0)", -1, &probe, nullptr);
    sqlite3_finalize(probe);
    if (rc == SQLITE_OK)
        return true;
    for (const int count : {3, 4})
        if (sqlite3_create_function_v2(handle, kSqliteValueFunction, count, SQLITE_UTF8, nullptr, sqliteBulkValue,
                                       nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
    return true;
}
}  // namespace

struct NumericColumnsUpdate::Impl {
    QSqlDatabase database;
    QString sql;
    int columns = 0;
    // The column a matched write's rows must hold their text in; empty for
    // a write by the key alone.
    QString matched;
    // A kept write's columns that a row may leave as they stand.
    quint64 keepable = 0;
    std::vector<QByteArray> keptTexts;  // SQLite: the texts of the kept rows
    int chunk = 0;
    bool server = false;
    std::shared_ptr<QSqlQuery> query;
    // SQLite: the statement of the database library itself, which binds a
    // row several times faster than the driver.
    sqlite3 *handle = nullptr;
    sqlite3_stmt *statement = nullptr;
    // The rows kept for one statement, and that statement.
    QString rangeSql;
    SqliteRows kept;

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
    qint64 lowest = 0;
    qint64 highest = 0;

    // SQLite: one row by the prepared statement; the kept rows in one
    // statement over their keys' range, false where that does not serve.
    // A matched write binds the text its matched column must hold, a kept
    // write the columns the row leaves.
    void writeRow(qint64 id, const Decimal *values, QByteArrayView matchedText, quint64 kept);
    bool writeRange();

    [[noreturn]] void failCount(qint64 changed, qint64 expected) const
    {
        throw DbError(dbFailureText(QStringLiteral("%1 changed %2 of %3 rows").arg(sql).arg(changed).arg(expected)));
    }
};

NumericColumnsUpdate::NumericColumnsUpdate(const QSqlDatabase &database, const QString &table,
                                           const QStringList &columns, int serverChunk, const RowScope &scope)
    : d(new Impl)
{
    d->database = database;
    d->chunk = qMax(1, serverChunk);
    start(table, columns, scope);
}

NumericColumnsUpdate::NumericColumnsUpdate(const QSqlDatabase &database, const QString &table,
                                           const QStringList &columns, const QString &matchedColumn,
                                           const RowScope &scope)
    : d(new Impl)
{
    d->database = database;
    d->chunk = kServerChunk;
    d->matched = matchedColumn;
    start(table, columns, scope);
}

NumericColumnsUpdate::NumericColumnsUpdate(const QSqlDatabase &database, const QString &table,
                                           const QStringList &columns, const RowScope &scope, quint64 keepable)
    : d(new Impl)
{
    Q_ASSERT(columns.size() <= 63);
    d->database = database;
    d->chunk = kServerChunk;
    d->keepable = keepable;
    start(table, columns, scope);
}

void NumericColumnsUpdate::start(const QString &table, const QStringList &columns, const RowScope &scope)
{
    const QSqlDatabase &database = d->database;
    d->columns = int(columns.size());
    d->server = dialectOf(database) == Dialect::Postgres;
    QStringList sets;
    if (d->server) {
        // The arrays are unnested side by side in a select list, which
        // hands the rows on one by one: unnest() in the from clause first
        // stores them all, and a large chunk then goes to a temporary file
        // (measured: a fifth of the statement's time).
        QStringList rows{QStringLiteral("unnest(cast(? as bigint[])) as id")};
        if (!d->matched.isEmpty())
            rows << QStringLiteral("unnest(cast(? as text[])) as m");
        // A kept write: the columns each row leaves, as bits.
        if (d->keepable)
            rows << QStringLiteral("unnest(cast(? as bigint[])) as k");
        for (int i = 0; i < d->columns; ++i) {
            rows << QStringLiteral("unnest(cast(? as numeric[])) as c%1").arg(i);
            sets << (d->keepable >> i & 1 ? QStringLiteral("%1=case when (v.k&%3)<>0 then %4.%1 else v.c%2 end")
                                                .arg(columns.at(i))
                                                .arg(i)
                                                .arg(quint64(1) << i)
                                                .arg(table)
                                          : QStringLiteral("%1=v.c%2").arg(columns.at(i)).arg(i));
        }
        // The range of the chunk's keys lets the server read only that part
        // of the table: with the whole table to join against it hashes
        // every row of it, for each chunk.
        d->sql = QStringLiteral("update %1 set %2 from (select %3) as v where %1.id=v.id and %1.id>=? and %1.id<=?")
                     .arg(table, sets.join(','), rows.join(','));
        if (!d->matched.isEmpty())
            d->sql += QStringLiteral(" and %1.%2=v.m").arg(table, d->matched);
        if (!scope.condition.isEmpty())
            d->sql += QStringLiteral(" and (%1)").arg(scope.condition);
        d->scopeParams = scope.params;
        d->arrays.emplace_back(PgBinaryArray::BigInt);
        if (!d->matched.isEmpty())
            d->arrays.emplace_back(PgBinaryArray::Text);
        if (d->keepable)
            d->arrays.emplace_back(PgBinaryArray::BigInt);
        for (int i = 0; i < d->columns; ++i)
            d->arrays.emplace_back(PgBinaryArray::Numeric);
    } else {
        // A column a row may leave takes two values: whether it leaves it,
        // then the value (bindRow).
        for (int i = 0; i < d->columns; ++i)
            sets << (d->keepable >> i & 1 ? QStringLiteral("%1=case when ?<>0 then %1 else ? end").arg(columns.at(i))
                                          : columns.at(i) + QStringLiteral("=?"));
        // The key alone finds a row here: a condition more would cost
        // every row its test.
        d->sql = QStringLiteral("update %1 set %2 where id=?").arg(table, sets.join(','));
        if (!d->matched.isEmpty())
            d->sql += QStringLiteral(" and %1=?").arg(d->matched);
        QStringList values;
        for (int i = 0; i < d->columns; ++i)
            values << (d->keepable >> i & 1 ? QStringLiteral("%1=%2(?1,id,%3,%1)") : QStringLiteral("%1=%2(?1,id,%3)"))
                          .arg(columns.at(i), QLatin1String(kSqliteValueFunction))
                          .arg(i);
        d->rangeSql = QStringLiteral("update %1 set %2 where id>=?2 and id<=?3 and %3(?1,id,0) is not null")
                          .arg(table, values.join(','), QLatin1String(kSqliteValueFunction));
        d->kept.columns = d->columns;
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

void NumericColumnsUpdate::Impl::writeRow(qint64 id, const Decimal *values, QByteArrayView matchedText, quint64 kept)
{
    // Bound as the statement helpers bind a Decimal (decimalBound), in the
    // order of the statement's parameters.
    int at = 0;
    for (int i = 0; i < columns; ++i) {
        if (keepable >> i & 1)
            sqlite3_bind_int(statement, ++at, int(kept >> i & 1));
        if (kept >> i & 1)
            sqlite3_bind_null(statement, ++at);
        else if (const std::optional<qint64> whole = values[i].wholeNumber())
            sqlite3_bind_int64(statement, ++at, *whole);
        else
            sqlite3_bind_double(statement, ++at, values[i].toDouble());
    }
    sqlite3_bind_int64(statement, ++at, id);
    if (!matched.isEmpty())
        sqlite3_bind_text(statement, ++at, matchedText.data(), int(matchedText.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    if (rc != SQLITE_DONE)
        fail();
    if (sqlite3_changes(handle) != 1 && (matched.isEmpty() || sqlite3_changes(handle) != 0))
        failCount(sqlite3_changes(handle), 1);
}

bool NumericColumnsUpdate::Impl::writeRange()
{
    SqliteRows &k = kept;
    const size_t rows = k.ids.size();
    // A matched write goes row by row: its rows are document lines, spread
    // over their table.
    if (rows < kSqliteOneStatementRows || !matched.isEmpty())
        return false;
    if (!std::is_sorted(k.ids.begin(), k.ids.end())) {
        std::vector<size_t> order(rows);
        for (size_t i = 0; i < rows; ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return k.ids[a] < k.ids[b]; });
        SqliteRows sorted;
        sorted.columns = k.columns;
        for (const size_t i : order) {
            sorted.ids.push_back(k.ids[i]);
            if (!k.kept.empty())
                sorted.kept.push_back(k.kept[i]);
            sorted.values.insert(sorted.values.end(), k.values.begin() + qsizetype(i * size_t(columns)),
                                 k.values.begin() + qsizetype((i + 1) * size_t(columns)));
        }
        k = std::move(sorted);
    }
    // A key twice is written twice, row by row, as ever.
    if (std::adjacent_find(k.ids.begin(), k.ids.end()) != k.ids.end() ||
        quint64(k.ids.back() - k.ids.front()) >= quint64(rows) * kSqliteRangePerRow || !sqliteHasBulkValue(handle))
        return false;
    sqlite3_stmt *range = nullptr;
    const QByteArray sql = rangeSql.toUtf8();
    if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &range, nullptr) != SQLITE_OK)
        fail();
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> done(range, sqlite3_finalize);
    k.next = 0;
    sqlite3_bind_pointer(range, 1, &k, kSqliteRowsType, nullptr);
    sqlite3_bind_int64(range, 2, k.ids.front());
    sqlite3_bind_int64(range, 3, k.ids.back());
    if (sqlite3_step(range) != SQLITE_DONE)
        fail();
    if (quint64(sqlite3_changes64(handle)) != rows)
        failCount(sqlite3_changes64(handle), qint64(rows));
    return true;
}

void NumericColumnsUpdate::add(qint64 id, const Decimal *values)
{
    Q_ASSERT(d->matched.isEmpty());
    addRow(id, values, QByteArrayView(), 0);
}

void NumericColumnsUpdate::add(qint64 id, const Decimal *values, QByteArrayView matched)
{
    addRow(id, values, matched, 0);
}

void NumericColumnsUpdate::addKeeping(qint64 id, const Decimal *values, quint64 kept)
{
    Q_ASSERT(d->matched.isEmpty() && (kept & ~d->keepable) == 0);
    addRow(id, values, QByteArrayView(), kept & d->keepable);
}

void NumericColumnsUpdate::addRow(qint64 id, const Decimal *values, QByteArrayView matched, quint64 kept)
{
    if (d->handle) {
        for (int i = 0; i < d->columns; ++i)
            if (!(kept >> i & 1) && !holdsExactly(values[i], Dialect::Sqlite))
                throw DbError(numberRangeRefusal(QString(), values[i], Dialect::Sqlite));
        d->kept.ids.push_back(id);
        d->kept.values.insert(d->kept.values.end(), values, values + d->columns);
        if (d->keepable)
            d->kept.kept.push_back(kept);
        if (!d->matched.isEmpty())
            d->keptTexts.push_back(matched.toByteArray());
        return;
    }
    if (!d->server) {
        int at = 0;
        for (int i = 0; i < d->columns; ++i) {
            if (d->keepable >> i & 1)
                d->query->bindValue(at++, int(kept >> i & 1));
            d->query->bindValue(at++, kept >> i & 1 ? QVariant() : decimalBound(values[i], Dialect::Sqlite));
        }
        d->query->bindValue(at++, id);
        if (!d->matched.isEmpty())
            d->query->bindValue(at, QString::fromUtf8(matched));
        if (!d->query->exec())
            throw DbError(describeDbError(d->query->lastError(), d->sql));
        if (d->query->numRowsAffected() != 1 && (d->matched.isEmpty() || d->query->numRowsAffected() != 0))
            d->failCount(d->query->numRowsAffected(), 1);
        return;
    }
    d->lowest = d->rows == 0 ? id : qMin(d->lowest, id);
    d->highest = d->rows == 0 ? id : qMax(d->highest, id);
    int at = 0;
    d->arrays[at++].append(id);
    if (!d->matched.isEmpty())
        d->arrays[at++].append(matched);
    if (d->keepable)
        d->arrays[at++].append(qint64(kept));
    for (int i = 0; i < d->columns; ++i)
        d->arrays[at++].append(kept >> i & 1 ? Decimal() : values[i]);
    if (++d->rows == d->chunk)
        flush();
}

void NumericColumnsUpdate::flush()
{
    if (d->handle) {
        const bool inOne = d->writeRange();
        const SqliteRows taken = std::exchange(d->kept, SqliteRows{});
        const std::vector<QByteArray> texts = std::exchange(d->keptTexts, {});
        d->kept.columns = d->columns;
        if (!inOne)
            for (size_t i = 0; i < taken.ids.size(); ++i)
                d->writeRow(taken.ids[i], &taken.values[i * size_t(d->columns)],
                            texts.empty() ? QByteArrayView() : QByteArrayView(texts[i]),
                            taken.kept.empty() ? 0 : taken.kept[i]);
        return;
    }
    if (!d->server || d->rows == 0)
        return;
    std::vector<PgParam> params;
    for (PgBinaryArray &a : d->arrays)
        params.push_back(a.take());
    params.push_back(PgParam::text(d->lowest));
    params.push_back(PgParam::text(d->highest));
    for (const QVariant &v : d->scopeParams)
        params.push_back(PgParam::text(v));
    const qint64 expected = d->rows;
    d->rows = 0;
    const PgResultPtr result = pgExec(d->database, d->sql, params);
    const qint64 changed = pgChangedRows(result.get());
    if (d->matched.isEmpty() ? changed != expected : changed > expected)
        d->failCount(changed, expected);
}

}  // namespace db
