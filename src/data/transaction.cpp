/*
 * Nests guards over one database transaction by counting them per connection name in thread-local
 * state. The first Transaction on a connection begins it and the same object ends it, while inner
 * ones only move the depth and may leave a doomed mark that turns the outer commit into a
 * rollback. Savepoints work inside that transaction and can take back such a mark. Guards must end
 * in the reverse order of their construction.
 */
#include "transaction.h"

#include <QHash>
#include <QSqlDriver>
#include <QSqlQuery>

#include "connectioncheck.h"
#include "dberrortext.h"
#include "dialect.h"
#include "server.h"

namespace {
struct State {
    int depth = 0;
    int savepoints = 0;
    bool doomed = false;
    const QSqlDriver *driver = nullptr;
};

QHash<QString, State> &states()
{
    thread_local QHash<QString, State> s;
    return s;
}

void run(const QString &connection, const QString &sql)
{
    // false keeps Qt from opening a closed connection here, which would have no transaction
    // running.
    QSqlQuery q(QSqlDatabase::database(connection, false));
    db::exec(q, sql);
    q.finish();
}
}  // namespace

Transaction::Transaction(const QString &connectionName) : m_connection(connectionName)
{
    State &s = states()[m_connection];
    if (s.depth == 0) {
        db::reconnectIfLost(m_connection);
        const QSqlDatabase database = QSqlDatabase::database(m_connection, false);
        const QStringList begin = db::beginWriteStatements(db::dialectOf(database));
        try {
            run(m_connection, begin.first());
        } catch (const ConnectionLostError &) {
            // Broken without a word from the server: nothing has begun, so
            // it is opened again and the transaction begins there.
            reopenServerConnection(m_connection);
            db::runConnectionChecks(true);
            run(m_connection, begin.first());
        }
        try {
            for (qsizetype i = 1; i < begin.size(); ++i)
                run(m_connection, begin.at(i));
        } catch (const DbError &) {
            // The lock was not granted in time: nothing has begun.
            try {
                run(m_connection, QStringLiteral("rollback"));
            } catch (const DbError &) {
            }
            throw;
        }
        m_outermost = true;
        s.doomed = false;
        s.savepoints = 0;
        s.driver = database.driver();
    }
    // Reached only once the begin succeeded: a constructor that throws gets no destructor call, so
    // the depth must not have been raised yet.
    ++s.depth;
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    State &s = states()[m_connection];
    --s.depth;
    if (!m_outermost) {
        s.doomed = true;
        return;
    }
    s.doomed = false;
    try {
        run(m_connection, QStringLiteral("rollback"));
    } catch (const DbError &) {
        // The connection is gone; nothing was committed.
    }
}

void Transaction::commit()
{
    if (m_done)
        return;
    // Set before anything can throw, so that the destructor neither lowers the depth a second time
    // nor rolls back again.
    m_done = true;
    State &s = states()[m_connection];
    --s.depth;
    if (!m_outermost)
        return;
    if (s.doomed) {
        s.doomed = false;
        run(m_connection, QStringLiteral("rollback"));
        throw DbError(QStringLiteral("操作未能完成，所有修改已撤销。"));
    }
    try {
        run(m_connection, QStringLiteral("commit"));
    } catch (const ConnectionLostError &) {
        // The server may have committed before the connection broke.
        throw ConnectionLostError(connectionLostAtCommitText());
    } catch (const DbError &) {
        try {
            run(m_connection, QStringLiteral("rollback"));
        } catch (const DbError &) {
        }
        throw;
    }
}

bool Transaction::active(const QString &connectionName) { return states().value(connectionName).depth > 0; }

bool Transaction::activeOn(const QSqlDriver *driver)
{
    // The driver pointer stays in the state after its transaction ends, so the depth is tested as
    // well.
    for (const State &s : std::as_const(states()))
        if (s.depth > 0 && s.driver == driver)
            return true;
    return false;
}

Savepoint::Savepoint(const QString &connectionName) : m_connection(connectionName)
{
    State &s = states()[m_connection];
    if (s.depth == 0)
        throw DbError(QStringLiteral("Savepoint outside a transaction"));
    m_doomed = s.doomed;
    // The number is the nesting level: one opened inside part_1 is part_2, and after both end the
    // next is part_1 again.
    m_name = QStringLiteral("part_%1").arg(++s.savepoints);
    try {
        run(m_connection, QStringLiteral("savepoint ") + m_name);
    } catch (...) {
        --s.savepoints;
        throw;
    }
}

Savepoint::~Savepoint()
{
    if (m_done)
        return;
    State &s = states()[m_connection];
    --s.savepoints;
    try {
        run(m_connection, QStringLiteral("rollback to savepoint ") + m_name);
        // Rolling back leaves the savepoint itself in place; the release removes it.
        run(m_connection, QStringLiteral("release savepoint ") + m_name);
        // Back to the mark from before the savepoint: guards that failed inside are undone with
        // it, but an earlier failure still dooms the transaction.
        s.doomed = m_doomed;
    } catch (const DbError &) {
        // The part could not be undone: neither can the transaction keep it.
        s.doomed = true;
    }
}

void Savepoint::release()
{
    if (m_done)
        return;
    m_done = true;
    State &s = states()[m_connection];
    --s.savepoints;
    run(m_connection, QStringLiteral("release savepoint ") + m_name);
}
