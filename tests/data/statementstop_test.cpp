// Stopping what a worker thread's connection runs, from another thread: a
// statement that would run for a long time ends at once on either
// database; on SQLite so does a long one the connection starts after the
// stop. On the server the stop sends a request over the network, which
// neither the thread that stops nor the worker waits for.

#include <QDeadlineTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <atomic>
#include <memory>
#include <sqlite3.h>

#include "datamodule.h"
#include "holdingrelay.h"
#include "rowwalk.h"
#include "statementstop.h"
#include "testdb.h"
#include "testfolder.h"

namespace {

// A statement that runs for a long time unless stopped, and the moment it
// runs, as the test's thread learns it: on SQLite from a function of the
// statement's first row, on the server from its backend's state.
class LongStatement {
public:
    explicit LongStatement(bool server) : m_server(server) {}

    QString sql() const
    {
        // Half a minute on the server, far longer on SQLite.
        return m_server ? QStringLiteral("select pg_sleep(30)")
                        : QStringLiteral("with recursive n(i) as (select statement_runs() union all select i+1 from n "
                                         "where i<3000000000) select count(*) from n");
    }

    // In the worker, on the connection that runs it, before it does.
    void prepare(const QSqlDatabase &database)
    {
        if (m_server) {
            QSqlQuery q(database);
            if (q.exec(QStringLiteral("select pg_backend_pid()")) && q.next())
                m_backend = q.value(0).toInt();
            return;
        }
        sqlite3_create_function_v2(static_cast<sqlite3 *>(db::sqliteHandle(database)), "statement_runs", 0,
                                   SQLITE_UTF8, this, &LongStatement::runs, nullptr, nullptr, nullptr);
    }

    // In the test's thread, on its own connection.
    bool waitUntilRunning()
    {
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            if (m_server && m_backend.load() != 0 &&
                getSqlValue(QStringLiteral("select count(*) from pg_stat_activity where pid=? and wait_event=?"),
                            {m_backend.load(), QStringLiteral("PgSleep")}) == QStringLiteral("1"))
                return true;
            if (!m_server && m_running.load())
                return true;
            QThread::msleep(2);
        }
        return false;
    }

    int backend() const { return m_backend.load(); }

private:
    static void runs(sqlite3_context *context, int, sqlite3_value **)
    {
        static_cast<LongStatement *>(sqlite3_user_data(context))->m_running = true;
        sqlite3_result_int(context, 1);
    }

    bool m_server;
    std::atomic<int> m_backend{0};
    std::atomic<bool> m_running{false};
};

void finish(QThread &worker)
{
    if (!worker.wait(QDeadlineTimer(20000))) {
        ADD_FAILURE() << "the statement ran on after the stop";
        worker.wait();
    }
}

}  // namespace

using StatementStop = DbTest;

TEST_F(StatementStop, EndsTheStatementAWorkerRunsAtOnce)
{
    LongStatement endless(onServer());
    db::StatementStop stop;
    QString outcome;
    QString later;
    const QString of = db::currentConnectionName();
    std::unique_ptr<QThread> worker(QThread::create([&] {
        db::ConnectionCopy copy(of);
        stop.watch(db::currentConnection());
        endless.prepare(db::currentConnection());
        try {
            getSqlValue(endless.sql());
            outcome = QStringLiteral("ran to its end");
        } catch (const DbError &e) {
            outcome = e.message();
        }
        // On SQLite the statement started after the stop is stopped as
        // well. The server cancels only the one it runs (though its signal
        // may still reach the one that starts right after), and the
        // connection serves on.
        for (int attempt = 0; attempt < (onServer() ? 3 : 1) && later != QStringLiteral("2"); ++attempt) {
            try {
                later = getSqlValue(onServer() ? QStringLiteral("select count(*) from jxc_dw") : endless.sql());
            } catch (const DbError &) {
                later = QStringLiteral("stopped");
            }
        }
        stop.unwatch();
    }));
    worker->start();
    ASSERT_TRUE(endless.waitUntilRunning()) << "the statement never started";
    EXPECT_FALSE(stop.stopped());
    stop.stop();
    EXPECT_TRUE(stop.stopped());
    finish(*worker);
    EXPECT_FALSE(outcome.isEmpty());
    EXPECT_NE(outcome, QStringLiteral("ran to its end"));
    EXPECT_EQ(later, onServer() ? QStringLiteral("2") : QStringLiteral("stopped"));
    // What the thread that stopped it reads is not touched.
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_dw")), QStringLiteral("2"));
}

// A server that takes the cancel request in and never answers (one that is
// unreachable holds it as long): the stop returns at once, and the worker,
// whose statement ends otherwise, unwatches and ends without waiting for
// the request; once the server answers, the request has gone on its way.
TEST_F(StatementStop, WaitsForNoServerThatDoesNotAnswer)
{
    if (!onServer())
        GTEST_SKIP() << "SQLite stops a statement without a network";
    const ServerSettings server = *folder()->server();
    HoldingRelay relay(server);
    ASSERT_NE(relay.port(), 0);
    const QString database = db::currentConnection().databaseName();
    LongStatement endless(true);
    db::StatementStop stop;
    QString outcome;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        {
            QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("relayed"));
            d.setHostName(QStringLiteral("127.0.0.1"));
            d.setPort(relay.port());
            d.setUserName(server.user);
            d.setPassword(server.password);
            d.setDatabaseName(database);
            if (!d.open()) {
                outcome = d.lastError().text();
                return;
            }
            stop.watch(d);
            endless.prepare(d);
            QSqlQuery q(d);
            outcome = q.exec(endless.sql()) ? QStringLiteral("ran to its end") : q.lastError().text();
            q.finish();
            stop.unwatch();
            d.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("relayed"));
    }));
    worker->start();
    ASSERT_TRUE(endless.waitUntilRunning()) << outcome.toStdString();
    stop.stop();
    EXPECT_FALSE(relay.releasedByItself()) << "the stop waited for the server's answer";
    ASSERT_TRUE(relay.waitForHeld(20000)) << "no cancel request was sent";
    getSqlValue(QStringLiteral("select pg_cancel_backend(?)"), {endless.backend()});
    finish(*worker);
    EXPECT_FALSE(relay.releasedByItself()) << "the worker waited for the server's answer";
    EXPECT_NE(outcome, QStringLiteral("ran to its end"));
    relay.release();
}
