#include "datamodule.h"
#include "streamedreads.h"

#include <QFileInfo>
#include <QHash>
#include <QAtomicInt>
#include <QMutex>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>
#include <atomic>
#include <cstring>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "decimal.h"

#include "connectioncheck.h"
#include "dberrortext.h"
#include "dialect.h"
#include "pgselect.h"
#include "rowwalk.h"
#include "server.h"
#include "transaction.h"
#include "userfolder.h"

namespace {
// A statement failed because the connection to the server broke: the
// driver no longer holds a working connection, or the server said it ended
// the session (shut down, crashed, terminated by its administrator).
bool connectionBroke(const QSqlQuery &q)
{
    const QSqlDriver *driver = q.driver();
    if (!driver || driver->dbmsType() != QSqlDriver::PostgreSQL)
        return false;
    if (!driver->isOpen())
        return true;
    const QString code = q.lastError().nativeErrorCode();
    return code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01") || code == QLatin1String("57P02") ||
           code == QLatin1String("57P03");
}

[[noreturn]] void throwStatementError(QSqlQuery &q, const QString &sql)
{
    if (connectionBroke(q)) {
        const bool inside = Transaction::activeOn(q.driver());
        q.finish();
        throw ConnectionLostError(connectionLostText(inside));
    }
    const QString text = describeDbError(q.lastError(), sql);
    q.finish();
    throw DbError(text);
}

// Per thread: a connection belongs to the thread that opened it.
QString &currentName()
{
    thread_local QString name = db::kMainConnection;
    return name;
}

ExcelConnection &excel()
{
    static ExcelConnection c;
    return c;
}

// Prepared statements are kept per connection and reused: preparing costs
// more than running for the short statements of the postings. Shared, so
// that a routine that runs one keeps it while the cache lets it go.
QHash<QString, QHash<QString, std::shared_ptr<QSqlQuery>>> &statementCache()
{
    thread_local QHash<QString, QHash<QString, std::shared_ptr<QSqlQuery>>> cache;
    return cache;
}

// The statements of list pages kept compiled between reads, by connection
// and text, and those lent to a reader now, by their result, until they
// come back: two readers never share one statement.
struct KeptSelects {
    std::map<std::pair<QString, QString>, QSqlQuery> idle;
    QHash<const QSqlResult *, std::pair<QString, QString>> lent;
};

KeptSelects &keptSelects()
{
    thread_local KeptSelects kept;
    return kept;
}

// A connection closed or its tables changed: its statements go.
void forgetStatements(const QString &connection)
{
    statementCache().remove(connection);
    KeptSelects &kept = keptSelects();
    std::erase_if(kept.idle, [&](const auto &entry) { return entry.first.first == connection; });
    kept.lent.removeIf([&](const auto &entry) { return entry.value().first == connection; });
}

// A statement prepared for reading on the connection.
QSqlQuery preparedRead(const QString &connection, const QString &sql)
{
    QSqlQuery q = db::readQuery(QSqlDatabase::database(connection, false));
    if (!q.prepare(sql))
        throwStatementError(q, sql);
    return q;
}

std::shared_ptr<QSqlQuery> sharedStatement(const QString &connection, const QString &sql)
{
    QHash<QString, std::shared_ptr<QSqlQuery>> &perConnection = statementCache()[connection];
    auto it = perConnection.find(sql);
    if (it == perConnection.end()) {
        if (perConnection.size() > 1000)
            perConnection.clear();
        it = perConnection.insert(sql, std::make_shared<QSqlQuery>(preparedRead(connection, sql)));
    }
    return it.value();
}

QSqlQuery &preparedStatement(const QString &connection, const QString &sql)
{
    return *sharedStatement(connection, sql);
}

void runPrepared(QSqlQuery &q, const QString &sql, const QVariantList &params)
{
    const db::Dialect dialect = db::dialectOf(q);
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, db::boundValue(params.at(i), dialect));
    if (!q.exec())
        throwStatementError(q, sql);
}

QString firstValue(const QString &connection, const QString &sql, const QVariantList &params)
{
    db::reconnectIfLost(connection);
    // Prepared once, with parameters or without: the defaults and totals
    // asked for every row of an import are the same statements.
    QSqlQuery &q = preparedStatement(connection, sql);
    runPrepared(q, sql, params);
    const QString result = q.next() ? db::columnText(q, 0) : QString();
    q.finish();
    return result;
}

// A statement that changes tables: the prepared statements of the
// connection may name what it changed, and the server refuses to run a
// prepared statement whose result columns changed.
bool changesTables(const QString &sql)
{
    const QString head = sql.left(8).trimmed().toLower();
    return head.startsWith(QLatin1String("create")) || head.startsWith(QLatin1String("drop")) ||
           head.startsWith(QLatin1String("alter"));
}

int execOn(const QString &connection, const QString &sql, const QVariantList &params)
{
    db::reconnectIfLost(connection);
    if (changesTables(sql))
        forgetStatements(connection);
    if (params.isEmpty()) {
        QSqlQuery q(QSqlDatabase::database(connection, false));
        db::exec(q, sql, params);
        const int n = q.numRowsAffected();
        q.finish();
        return n;
    }
    QSqlQuery &q = preparedStatement(connection, sql);
    runPrepared(q, sql, params);
    const int n = q.numRowsAffected();
    q.finish();
    return n;
}
}  // namespace

namespace db {

QString currentConnectionName() { return currentName(); }

std::shared_ptr<QSqlQuery> cachedStatement(const QSqlDatabase &database, const QString &sql)
{
    return sharedStatement(database.connectionName(), sql);
}

QSqlDatabase currentConnection() { return QSqlDatabase::database(currentName(), false); }

UseConnection::UseConnection(const QString &connectionName) : m_previous(currentName())
{
    currentName() = connectionName;
}

UseConnection::~UseConnection() { currentName() = m_previous; }

namespace {
// The copies open now, by name, over every thread.
QSet<QString> &copies()
{
    static QSet<QString> names;
    return names;
}
QMutex &copiesLock()
{
    static QMutex lock;
    return lock;
}
}  // namespace

ConnectionCopy::ConnectionCopy(const QString &of)
{
    static QAtomicInt serial;
    m_name = QStringLiteral("%1-copy-%2").arg(of).arg(serial.fetchAndAddRelaxed(1) + 1);
    // The overload by name clones from any thread.
    QSqlDatabase d = QSqlDatabase::cloneDatabase(of, m_name);
    if (!d.open()) {
        const QString why = d.lastError().text();
        d = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw DbError(QStringLiteral("不能打开数据库连接：%1").arg(why));
    }
    if (isPostgres(d)) {
        // As the first connection is set: the program's statements run
        // interpreted (see openServerConnection).
        QSqlQuery q(d);
        q.exec(QStringLiteral("set client_min_messages=warning"));
        q.exec(QStringLiteral("set jit=off"));
        q.finish();
    }
    {
        QMutexLocker locker(&copiesLock());
        copies().insert(m_name);
    }
    m_use = std::make_unique<UseConnection>(m_name);
}

ConnectionCopy::~ConnectionCopy()
{
    m_use.reset();
    forgetStatements(m_name);
    {
        QSqlDatabase d = QSqlDatabase::database(m_name, false);
        if (d.isOpen())
            d.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    QMutexLocker locker(&copiesLock());
    copies().remove(m_name);
}

bool ConnectionCopy::available() { return currentConnection().isOpen() && !Transaction::active(); }

QSqlQuery openOnCopy(std::optional<ConnectionCopy> &copy, const std::function<QSqlQuery()> &open)
{
    if (ConnectionCopy::available())
        copy.emplace();
    QSqlQuery query = open();
    if (copy)
        copy->leave();
    return query;
}

bool ConnectionCopy::isCopy(const QSqlDatabase &database)
{
    QMutexLocker locker(&copiesLock());
    return copies().contains(database.connectionName());
}

void openSqliteConnection(const QString &connectionName, const QString &filePath)
{
    closeConnection(connectionName);
    const QFileInfo info(filePath);
    if (!info.exists() || !info.isFile())
        throw DbOpenError(QStringLiteral("找不到数据库文件“%1”。").arg(filePath));

    QSqlDatabase d = connectionWithDriver(connectionName, QStringLiteral("QSQLITE"));
    d.setDatabaseName(filePath);
    d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"));
    if (!d.open())
        throw DbOpenError(
            QStringLiteral("数据库文件“%1”无法打开。驱动程序返回的信息：%2").arg(filePath, d.lastError().text()));

    // A file that is not a SQLite database opens fine and fails at first read.
    QSqlQuery probe(d);
    if (!probe.exec(QStringLiteral("select count(*) from sqlite_master")) ||
        !probe.exec(QStringLiteral("pragma journal_mode=wal"))) {
        const QString why = probe.lastError().text();
        probe.finish();
        d.close();
        throw DbOpenError(QStringLiteral("文件“%1”不是可以识别的数据库。驱动程序返回的信息：%2").arg(filePath, why));
    }
    // A page cache that holds the long history of a best-selling item (the
    // ledger replay reads the rows and then writes them, and with the
    // default two megabytes every page would be read twice), and the index
    // pages and last rows that the stock at a date looks up for every goods
    // item of a warehouse: some 80 MB on a ledger of a million rows, read
    // again from the operating system on every query with a smaller cache.
    probe.exec(QStringLiteral("pragma cache_size=-131072"));
    probe.finish();
}

QSqlDatabase connectionWithDriver(const QString &connectionName, const QString &driver)
{
    if (QSqlDatabase::contains(connectionName)) {
        QSqlDatabase d = QSqlDatabase::database(connectionName, false);
        // Reused as it is unless it was made for the other database, or by a
        // thread that has ended (a connection belongs to its thread).
        if (d.isValid() && d.driverName() == driver)
            return d;
        d = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
    }
    return QSqlDatabase::addDatabase(driver, connectionName);
}

void reconnectIfLost(const QString &connectionName)
{
    if (Transaction::active(connectionName))
        return;
    const bool lost = serverConnectionLost(connectionName);
    if (lost)
        reopenServerConnection(connectionName);
    runConnectionChecks(lost);
}

namespace {
struct ConnectionCheck {
    int id;
    std::thread::id thread;
    std::function<void(bool)> run;
};

std::mutex &checksMutex()
{
    static std::mutex m;
    return m;
}

std::vector<ConnectionCheck> &connectionChecks()
{
    static std::vector<ConnectionCheck> checks;
    return checks;
}

// Without checks (every SQLite set) a statement pays one load for them.
std::atomic<int> &checkCount()
{
    static std::atomic<int> n{0};
    return n;
}
}  // namespace

int addConnectionCheck(std::function<void(bool reconnected)> check)
{
    static std::atomic<int> serial{0};
    const int id = ++serial;
    const std::lock_guard<std::mutex> lock(checksMutex());
    connectionChecks().push_back({id, std::this_thread::get_id(), std::move(check)});
    checkCount() = int(connectionChecks().size());
    return id;
}

void removeConnectionCheck(int id)
{
    const std::lock_guard<std::mutex> lock(checksMutex());
    std::erase_if(connectionChecks(), [id](const ConnectionCheck &c) { return c.id == id; });
    checkCount() = int(connectionChecks().size());
}

void runConnectionChecks(bool reconnected)
{
    if (checkCount().load(std::memory_order_relaxed) == 0)
        return;
    // A check runs statements of its own, which come back here.
    thread_local bool running = false;
    if (running)
        return;
    std::vector<std::function<void(bool)>> mine;
    {
        const std::lock_guard<std::mutex> lock(checksMutex());
        for (const ConnectionCheck &c : connectionChecks())
            if (c.thread == std::this_thread::get_id())
                mine.push_back(c.run);
    }
    running = true;
    struct Done {
        ~Done() { running = false; }
    } done;
    for (const auto &check : mine)
        check(reconnected);
}

void closeConnection(const QString &connectionName)
{
    forgetServerConnection(connectionName);
    forgetStatements(connectionName);
    if (QSqlDatabase::contains(connectionName)) {
        QSqlDatabase d = QSqlDatabase::database(connectionName, false);
        if (d.isOpen())
            d.close();
    }
}

bool isPostgres(const QSqlDatabase &database) { return database.driverName() == QLatin1String("QPSQL"); }

void exec(QSqlQuery &query, const QString &sql, const QVariantList &params)
{
    bool ok;
    if (params.isEmpty()) {
        ok = query.exec(sql);
    } else {
        ok = query.prepare(sql);
        if (ok) {
            const Dialect dialect = dialectOf(query);
            for (const QVariant &p : params)
                query.addBindValue(boundValue(p, dialect));
            ok = query.exec();
        }
    }
    if (!ok)
        throwStatementError(query, sql);
}

QString valueText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        // Stored amounts have at most six decimals; print them without the
        // binary noise of the double and without trailing zeros.
        if (const std::optional<Decimal> d = Decimal::fromDouble(value.toDouble()))
            return d->toString();
        return QString::number(value.toDouble(), 'g', 15);
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return value.toString();
    }
}

namespace {
// The server's type number (pg_type.oid) of numeric.
constexpr Oid kServerNumeric = 1700;

bool isServerNumeric(const QSqlQuery &query, int column)
{
    const QSqlResult *result = query.result();
    if (!result || column < 0)
        return false;
    const QVariant h = result->handle();
    if (!h.isValid() || (qstrcmp(h.typeName(), "PGresult*") != 0 && qstrcmp(h.typeName(), "pg_result*") != 0))
        return false;
    const PGresult *r = *static_cast<PGresult *const *>(h.constData());
    return r && column < PQnfields(r) && PQftype(r, column) == kServerNumeric;
}

// The server's text of a numeric of at most six decimals ("2.500000",
// "-0.000000", "120") as Decimal writes it ("2.5", "0", "120"): the
// characters from *start to the end returned, a part of the text, where
// "-0" is the "0" after its minus. A page of a long list holds about a
// thousand such cells, and a round through Decimal costs more than reading
// them. -1 for any other text, which Decimal reads.
template <class Char>
qsizetype trimmedServerNumeric(const Char *c, qsizetype n, qsizetype *start)
{
    const auto isDigit = [](Char ch) { return ch >= Char('0') && ch <= Char('9'); };
    const qsizetype first = n > 0 && c[0] == Char('-') ? 1 : 0;
    qsizetype i = first;
    while (i < n && isDigit(c[i]))
        ++i;
    const qsizetype integerDigits = i - first;
    if (integerDigits == 0 || integerDigits > Decimal::kMaxIntegerDigits || (integerDigits > 1 && c[first] == Char('0')))
        return -1;
    qsizetype end = n;
    if (i < n) {
        if (c[i] != Char('.'))
            return -1;
        const qsizetype point = i++;
        while (i < n && isDigit(c[i]))
            ++i;
        if (i != n || i == point + 1 || i - point - 1 > Decimal::kScale)
            return -1;
        while (end > point + 1 && c[end - 1] == Char('0'))
            --end;
        if (end == point + 1)
            end = point;
    }
    *start = first == 1 && end == 2 && c[1] == Char('0') ? 1 : 0;
    return end;
}

// The same for a text in place; false for any other text.
bool trimServerNumericText(QString &text)
{
    qsizetype start = 0;
    const qsizetype end = trimmedServerNumeric(text.utf16(), text.size(), &start);
    if (end < 0)
        return false;
    text.truncate(end);
    text.remove(0, start);
    return true;
}

// A number the server sent as numeric text, as the program reads it.
QString serverNumericText(QString text)
{
    if (!trimServerNumericText(text)) {
        if (const std::optional<Decimal> d = Decimal::parse(text))
            text = d->toString();
    }
    return text;
}
}  // namespace

ColumnReader::ColumnReader(const QSqlQuery &query)
    : m_query(query), m_notServer(!query.driver() || query.driver()->dbmsType() != QSqlDriver::PostgreSQL),
      m_selected(m_notServer ? nullptr : pgSelectedRows(query))
{
}

ColumnReader::ColumnReader(QSqlQuery &query) : ColumnReader(std::as_const(query)) { m_movable = &query; }

bool ColumnReader::next()
{
    if (!m_movable)
        throw DbError(QStringLiteral("a reader of rows was given no query to move"));
    if (!m_moved) {
        m_moved = true;
        // SQLite's driver steps a select once when it runs it and keeps
        // that first row: where the statement stands on it, the rows are
        // read on from there.
        auto *statement = m_notServer && m_movable->isActive() && m_movable->isSelect() &&
                                  m_movable->isForwardOnly() && m_movable->at() == QSql::BeforeFirstRow
                              ? static_cast<sqlite3_stmt *>(sqliteStatement(*m_movable))
                              : nullptr;
        if (statement && sqlite3_stmt_busy(statement) && sqlite3_data_count(statement) > 0) {
            m_statement = statement;
            m_lastText.resize(sqlite3_column_count(statement));
            m_lastValue.resize(sqlite3_column_count(statement));
            return true;
        }
    }
    if (!m_statement)
        return m_movable->next();
    auto *statement = static_cast<sqlite3_stmt *>(m_statement);
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throwSqliteError(sqlite3_db_handle(statement), m_movable->lastQuery());
}

// A value as SQLite's driver gives it, but a text repeated from the row
// before is handed on shared.
QVariant ColumnReader::sqliteValue(int column)
{
    auto *statement = static_cast<sqlite3_stmt *>(m_statement);
    if (column < 0 || column >= m_lastValue.size())
        return QVariant();
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
        return nullValue();
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        switch (m_query.numericalPrecisionPolicy()) {
        case QSql::LowPrecisionInt32:
            return sqlite3_column_int(statement, column);
        case QSql::LowPrecisionInt64:
            return qlonglong(sqlite3_column_int64(statement, column));
        default:
            return sqlite3_column_double(statement, column);
        }
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, column)),
                          sqlite3_column_bytes(statement, column));
    default: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        const int length = sqlite3_column_bytes(statement, column);
        QByteArray &last = m_lastText[column];
        QVariant &value = m_lastValue[column];
        if (value.isValid() && last.size() == length && std::memcmp(last.constData(), text, size_t(length)) == 0)
            return value;
        last = QByteArray(text, length);
        value = QString::fromUtf8(text, length);
        return value;
    }
    }
}

QVariant ColumnReader::value(int column)
{
    if (m_statement)
        return sqliteValue(column);
    // A result read whole through libpq is read in place, while the query
    // holds it: no call through the query and no copy of the cell on its
    // way.
    const int row = m_selected ? m_query.at() : -1;
    if (row >= 0 && m_query.isActive() && row < PQntuples(m_selected) && column >= 0 &&
        column < PQnfields(m_selected)) {
        if (PQgetisnull(m_selected, row, column))
            return nullValue();
        if (column >= m_lastRow.size()) {
            m_lastRow.resize(PQnfields(m_selected), -1);
            m_lastValue.resize(PQnfields(m_selected));
        }
        const int length = PQgetlength(m_selected, row, column);
        const char *text = PQgetvalue(m_selected, row, column);
        const int last = m_lastRow.at(column);
        m_lastRow[column] = row;
        if (last >= 0 && !PQgetisnull(m_selected, last, column) && PQgetlength(m_selected, last, column) == length &&
            std::memcmp(PQgetvalue(m_selected, last, column), text, size_t(length)) == 0)
            return m_lastValue.at(column);
        QVariant &value = m_lastValue[column];
        if (PQftype(m_selected, column) != kServerNumeric ||
            m_query.numericalPrecisionPolicy() != QSql::HighPrecision) {
            value = pgSelectedValue(m_selected, row, column, m_query.numericalPrecisionPolicy());
        } else {
            qsizetype start = 0;
            const qsizetype end = trimmedServerNumeric(text, length, &start);
            value = end >= 0 ? QString::fromLatin1(text + start, end - start)
                             : serverNumericText(QString::fromLatin1(text));
        }
        return value;
    }
    QVariant v = m_query.value(column);
    if (m_notServer || column < 0)
        return v;
    if (v.isNull())
        return nullValue();
    if (v.typeId() != QMetaType::QString)
        return v;
    if (column >= m_numeric.size())
        m_numeric.resize(column + 1, 0);
    signed char &numeric = m_numeric[column];
    if (numeric == 0)
        numeric = isServerNumeric(m_query, column) ? 1 : -1;
    if (numeric < 0)
        return v;
    // Every way out returns v itself, so that no cell is copied on its way.
    QString text = v.toString();
    v = QVariant();  // the text alone holds its characters: trimmed in place
    v = serverNumericText(std::move(text));
    return v;
}

QVariant columnValue(const QSqlQuery &query, int column) { return ColumnReader(query).value(column); }

QVariant columnValue(const QSqlQuery &query, const QString &name)
{
    return columnValue(query, query.record().indexOf(name));
}

QString columnText(const QSqlQuery &query, int column) { return valueText(columnValue(query, column)); }

QString columnText(const QSqlQuery &query, const QString &name) { return valueText(columnValue(query, name)); }

}  // namespace db

void openQuery(QSqlQuery &query, const QString &sql, const QVariantList &params)
{
    query.finish();
    db::exec(query, sql, params);
}

QString getSqlValue(const QString &sql, const QVariantList &params)
{
    return firstValue(db::currentConnectionName(), sql, params);
}

QString getSqlValueZt(const QString &sql, const QVariantList &params)
{
    return firstValue(db::kZtConnection, sql, params);
}

int execSql(const QString &sql, const QVariantList &params) { return execOn(db::currentConnectionName(), sql, params); }

int execSqlZt(const QString &sql, const QVariantList &params) { return execOn(db::kZtConnection, sql, params); }

QSqlQuery openSelectQuery(const QString &sql, const QVariantList &params)
{
    db::reconnectIfLost(db::currentConnectionName());
    QSqlQuery q = db::readQuery(db::currentConnection());
    db::exec(q, sql, params);
    return q;
}

QSqlQuery &openCachedSelect(const QString &sql, const QVariantList &params)
{
    db::reconnectIfLost(db::currentConnectionName());
    QSqlQuery &q = preparedStatement(db::currentConnectionName(), sql);
    q.finish();
    runPrepared(q, sql, params);
    return q;
}

namespace db {
namespace {
int g_streamedReads = 0;
}
StreamedReads::StreamedReads() { ++g_streamedReads; }
StreamedReads::~StreamedReads() { --g_streamedReads; }
bool StreamedReads::active() { return g_streamedReads > 0; }
}  // namespace db

QSqlQuery openReusedSelect(const QString &sql, const QVariantList &params)
{
    if (db::currentDialect() != db::Dialect::Sqlite) {
        if (!db::StreamedReads::active())
            return openSelectQuery(sql, params);
        db::reconnectIfLost(db::currentConnectionName());
        QSqlQuery q(db::currentConnection());
        q.setForwardOnly(true);
        db::exec(q, sql, params);
        return q;
    }
    const QString connection = db::currentConnectionName();
    KeptSelects &kept = keptSelects();
    QSqlQuery q = [&] {
        const auto it = kept.idle.find({connection, sql});
        if (it == kept.idle.end())
            return preparedRead(connection, sql);
        QSqlQuery idle = std::move(it->second);
        kept.idle.erase(it);
        return idle;
    }();
    runPrepared(q, sql, params);
    kept.lent.insert(q.result(), {connection, sql});
    return q;
}

void finishReusedSelect(QSqlQuery &query)
{
    query.finish();
    KeptSelects &kept = keptSelects();
    const auto it = kept.lent.find(query.result());
    if (it == kept.lent.end())
        return;
    const auto [connection, sql] = it.value();
    kept.lent.erase(it);
    if (query.lastQuery() != sql || !QSqlDatabase::contains(connection) ||
        QSqlDatabase::database(connection, false).driver() != query.driver())
        return;
    // A few lists are open at a time: more kept statements mean lists no
    // longer shown.
    if (kept.idle.size() >= 64)
        kept.idle.clear();
    kept.idle.try_emplace({connection, sql}, std::move(query));
}

QStringList getSqlColumn(const QString &sql, const QVariantList &params)
{
    QStringList values;
    QSqlQuery q = openSelectQuery(sql, params);
    while (q.next())
        values << db::columnText(q, 0);
    q.finish();
    return values;
}

bool recordExists(const QString &sql, const QVariantList &params)
{
    if (params.isEmpty()) {
        QSqlQuery q = openSelectQuery(sql, params);
        const bool found = q.next();
        q.finish();
        return found;
    }
    // Asked row by row in the imports and checks: prepared once.
    QSqlQuery &q = openCachedSelect(sql, params);
    const bool found = q.next();
    q.finish();
    return found;
}

bool tableExists(const QString &tableName)
{
    db::reconnectIfLost(db::currentConnectionName());
    return db::tableExists(db::currentConnection(), tableName);
}

bool columnExists(const QString &tableName, const QString &columnName)
{
    db::reconnectIfLost(db::currentConnectionName());
    return db::columnExists(db::currentConnection(), tableName, columnName);
}

void dropTableIfExists(const QString &tableName)
{
    // Inside a transaction on the server, a refused drop would spoil the
    // whole transaction: it runs in a savepoint that is undone on failure.
    const bool guarded = Transaction::active() && db::failedStatementSpoilsTransaction(db::currentDialect());
    try {
        if (guarded)
            execSql(QStringLiteral("savepoint drop_table"));
        if (tableExists(tableName))
            execSql(QStringLiteral("drop table ") + tableName);
        if (guarded)
            execSql(QStringLiteral("release savepoint drop_table"));
    } catch (const DbError &) {
        // A refused drop leaves the database as it was, and is no error.
        if (guarded) {
            try {
                execSql(QStringLiteral("rollback to savepoint drop_table"));
                execSql(QStringLiteral("release savepoint drop_table"));
            } catch (const DbError &) {
            }
        }
    }
}

void openAccountSet(const QString &connectionName, const QString &dbName)
{
    if (const auto server = serverSettings())
        openServerConnection(connectionName, *server, accountSetDatabase(*server, dbName));
    else
        db::openSqliteConnection(connectionName, accountSetFile(dbName));
}

QString accountSetFile(const QString &dbName) { return UserFolder::file(QStringLiteral("data/") + dbName); }

void connectDatabase(const QString &fileName) { openAccountSet(db::kMainConnection, fileName); }

void connectZtDatabase()
{
    if (const auto server = serverSettings())
        openServerConnection(db::kZtConnection, *server, server->listDatabase);
    else
        db::openSqliteConnection(db::kZtConnection, UserFolder::file(QStringLiteral("data/codeinfo.db")));
}

void closeZtDatabase() { db::closeConnection(db::kZtConnection); }

void connectExcelFile(const QString &path)
{
    closeExcelFile();
    excel().path = path;
    excel().legacyXls = QFileInfo(path).suffix().toLower() == QLatin1String("xls");
}

void closeExcelFile() { excel().open = false; }

const ExcelConnection &excelConnection() { return excel(); }
