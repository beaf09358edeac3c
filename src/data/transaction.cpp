#include "transaction.h"

#include <QHash>
#include <QSqlQuery>

#include "dialect.h"

namespace {
struct State {
    int depth = 0;
    bool doomed = false;
};

QHash<QString, State> &states()
{
    thread_local QHash<QString, State> s;
    return s;
}

void run(const QString &connection, const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(connection, false));
    db::exec(q, sql);
    q.finish();
}
}  // namespace

Transaction::Transaction(const QString &connectionName) : m_connection(connectionName)
{
    State &s = states()[m_connection];
    if (s.depth == 0) {
        const QStringList begin = db::beginWriteStatements(db::dialectOf(QSqlDatabase::database(m_connection, false)));
        run(m_connection, begin.first());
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
    }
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
    } catch (const DbError &) {
        try {
            run(m_connection, QStringLiteral("rollback"));
        } catch (const DbError &) {
        }
        throw;
    }
}

bool Transaction::active(const QString &connectionName)
{
    return states().value(connectionName).depth > 0;
}
