// Stopping what a worker thread's connection runs, from another thread: a
// statement that would run for a long time ends at once on either
// database; on SQLite so does a long one the connection starts after the
// stop.

#include <QDeadlineTimer>
#include <QThread>
#include <atomic>
#include <memory>

#include "datamodule.h"
#include "statementstop.h"
#include "testdb.h"
#include "testfolder.h"

using StatementStop = DbTest;

TEST_F(StatementStop, EndsTheStatementAWorkerRunsAtOnce)
{
    // Half a minute on the server, far longer on SQLite, unless stopped.
    const QString endless =
        onServer() ? QStringLiteral("select pg_sleep(30)")
                   : QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<3000000000) "
                                    "select count(*) from n");
    db::StatementStop stop;
    std::atomic<bool> running{false};
    QString outcome;
    QString later;
    const QString of = db::currentConnectionName();
    std::unique_ptr<QThread> worker(QThread::create([&] {
        db::ConnectionCopy copy(of);
        stop.watch(db::currentConnection());
        running = true;
        try {
            getSqlValue(endless);
            outcome = QStringLiteral("ran to its end");
        } catch (const DbError &e) {
            outcome = e.message();
        }
        // On SQLite the statement started after the stop is stopped as
        // well; the server cancels only the one it runs.
        try {
            later = getSqlValue(onServer() ? QStringLiteral("select count(*) from jxc_dw") : endless);
        } catch (const DbError &) {
            later = QStringLiteral("stopped");
        }
        stop.unwatch();
    }));
    worker->start();
    while (!running)
        QThread::msleep(1);
    QThread::msleep(100);  // well inside the statement
    EXPECT_FALSE(stop.stopped());
    stop.stop();
    EXPECT_TRUE(stop.stopped());
    if (!worker->wait(QDeadlineTimer(20000))) {
        ADD_FAILURE() << "the statement ran on after the stop";
        worker->wait();
    }
    EXPECT_FALSE(outcome.isEmpty());
    EXPECT_NE(outcome, QStringLiteral("ran to its end"));
    EXPECT_EQ(later, onServer() ? QStringLiteral("2") : QStringLiteral("stopped"));
    // What the thread that stopped it reads is not touched.
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_dw")), QStringLiteral("2"));
}
