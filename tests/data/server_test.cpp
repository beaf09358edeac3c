// The database server going away and coming back, and workstations waiting
// on each other's writes. A test that stops or restarts a server runs its
// own throwaway cluster (scripts/pg-test-server.sh), so that the test
// server shared by the other test programs keeps running.

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <memory>

#include "datamodule.h"
#include "dberrortext.h"
#include "ownserver.h"
#include "programfolder.h"
#include "server.h"
#include "testdb.h"
#include "testfolder.h"
#include "transaction.h"
#include "userfolder.h"

namespace {

// Both fixtures ask this before they make anything, since the tests here need PostgreSQL: the run
// must be one on a server, and a test server must be configured.
bool skipWithoutServer() { return !testdb::serverRun() || !testdb::testServer(); }

QString count() { return getSqlValue(QStringLiteral("select count(*) from t")); }

}  // namespace

// A workstation connected to a server that restarts under it.
class ServerGoesAway : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (skipWithoutServer())
            GTEST_SKIP() << "no PostgreSQL server for the tests: JXC_TEST_PG is not set";
        m_server = std::make_unique<OwnServer>();
        {
            ServerAdmin admin(m_server->settings());
            admin.create(QStringLiteral("jxct_loss"));
        }
        openServerConnection(db::kMainConnection, m_server->settings(), QStringLiteral("jxct_loss"));
        execSql(QStringLiteral("create table t (a integer)"));
    }
    // Google Test calls this even when SetUp skipped, so m_server may still be null; reset() then
    // does nothing. Otherwise the connection is closed before the server behind it goes away.
    void TearDown() override
    {
        db::closeConnection(db::kMainConnection);
        m_server.reset();
    }
    OwnServer &server() { return *m_server; }

private:
    std::unique_ptr<OwnServer> m_server;
};

// The id of the server process behind the current connection: an equal value means the connection
// was kept, a new one that it was opened again.
QString session() { return getSqlValue(QStringLiteral("select pg_backend_pid()")); }

TEST_F(ServerGoesAway, EveryKindOfStatementAfterARestartReconnects)
{
    // A connection that works is kept: one session from statement to
    // statement, inside transactions and between them.
    const QString first = session();
    execSql(QStringLiteral("insert into t values (1)"));
    {
        Transaction tx;
        EXPECT_EQ(session(), first);
        tx.commit();
    }
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from t where a=?"), {1}), "1");
    EXPECT_EQ(session(), first);

    // The order counts, as the cases share table t: it holds one row until the write adds 2, then
    // the transaction adds 3, which makes the three rows checked after the loop.
    const struct {
        const char *what;
        std::function<void()> statement;
    } cases[] = {
        {"a read", [] { EXPECT_EQ(count(), "1"); }},
        {"a read with values (a prepared statement)",
         [] { EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from t where a>=?"), {1}), "1"); }},
        {"a write", [] { EXPECT_EQ(execSql(QStringLiteral("insert into t values (?)"), {2}), 1); }},
        {"a walk of rows", [] { EXPECT_EQ(getSqlColumn(QStringLiteral("select a from t order by a")).value(0), "1"); }},
        {"a catalogue probe", [] { EXPECT_TRUE(tableExists(QStringLiteral("t"))); }},
        {"a transaction",
         [] {
             Transaction tx;
             execSql(QStringLiteral("insert into t values (3)"));
             tx.commit();
         }},
    };
    for (const auto &c : cases) {
        // One restart per case, so that each kind of statement is the first to meet the dead
        // connection; after a single restart the first case would reconnect for the rest.
        server().restart();
        try {
            c.statement();
        } catch (const DbError &e) {
            ADD_FAILURE() << c.what << " after the restart: " << e.message().toStdString();
        }
    }
    EXPECT_EQ(count(), "3");
    EXPECT_NE(session(), first);
}

TEST_F(ServerGoesAway, LossInsideAnOperationFailsItWholeAndTheNextOneWorks)
{
    try {
        Transaction tx;
        execSql(QStringLiteral("insert into t values (1)"));
        server().restart();
        // Here a silent reconnect would do harm: on a new session this insert could be kept
        // without the first one, which went down with the old session. So the statement has to
        // throw, and the commit is not reached.
        execSql(QStringLiteral("insert into t values (2)"));
        tx.commit();
        FAIL() << "the operation went on after the connection was lost";
    } catch (const ConnectionLostError &e) {
        EXPECT_EQ(e.message(), connectionLostText(true));
    }
    // Unwinding has destroyed tx, which must leave no operation open, or the statements that
    // follow would count as part of the lost one.
    EXPECT_FALSE(Transaction::active());
    EXPECT_EQ(count(), "0");

    // Lost at the commit: whether the server kept it is not known here.
    try {
        Transaction tx;
        execSql(QStringLiteral("insert into t values (3)"));
        server().restart();
        // Nothing runs between the restart and this call, so the commit itself is the first to
        // find the connection gone, and it has a text of its own.
        tx.commit();
        FAIL() << "a commit on a lost connection was reported as done";
    } catch (const ConnectionLostError &e) {
        EXPECT_EQ(e.message(), connectionLostAtCommitText());
    }
    EXPECT_FALSE(Transaction::active());

    {
        Transaction tx;
        execSql(QStringLiteral("insert into t values (4)"));
        tx.commit();
    }
    // Only 4 is there: 1 and 3 belonged to operations whose server went down before their commit,
    // and 2 was refused.
    EXPECT_EQ(getSqlColumn(QStringLiteral("select a from t")), QStringList{"4"});
}

TEST_F(ServerGoesAway, WhileItIsDownEachCommandSaysSoAndTheFirstAfterItWorks)
{
    server().halt();
    const QString unreachable = serverUnreachableText(server().settings().host, server().settings().port);
    // The second attempt shows that a failed reconnect can be tried again and gives the same
    // message.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            count();
            ADD_FAILURE() << "a read succeeded while the server was down";
        } catch (const ServerConnectError &e) {
            EXPECT_EQ(e.message(), unreachable);
        }
    }
    try {
        // The constructor itself has to throw. No destructor runs for tx then, so the constructor
        // must also leave active() false.
        Transaction tx;
        ADD_FAILURE() << "a transaction began while the server was down";
    } catch (const ServerConnectError &e) {
        EXPECT_EQ(e.message(), unreachable);
    }
    EXPECT_FALSE(Transaction::active());
    server().restart();
    EXPECT_EQ(count(), "0");
}

TEST_F(ServerGoesAway, OpeningTellsAnAbsentServerFromARefusedDatabase)
{
    // As the program opens its account set: through data/server.ini.
    QTemporaryDir folder;
    QDir().mkpath(folder.path() + QStringLiteral("/data"));
    const QString previous = ProgramFolder::path();
    ProgramFolder::set(folder.path());
    UserFolder::set(folder.path());
    ServerSettings settings = server().settings();
    // This one file serves both halves of the test, so the server has to come back on the same
    // host and port after the restart; otherwise the second half would get the absent-server text.
    writeServerSettings(folder.path() + QStringLiteral("/data/server.ini"), settings);

    server().halt();
    try {
        connectZtDatabase();
        ADD_FAILURE() << "opened a database on a server that is down";
    } catch (const ServerConnectError &e) {
        EXPECT_EQ(e.message(), serverUnreachableText(settings.host, settings.port));
        EXPECT_TRUE(e.message().contains(settings.host));
        EXPECT_TRUE(e.message().contains(QStringLiteral("data/server.ini")));
    }

    server().restart();
    try {
        connectZtDatabase();  // the list's database was never made on this server
        ADD_FAILURE() << "opened a database that does not exist";
    } catch (const ServerConnectError &e) {
        // The server answered: its refusal, not an absent server.
        EXPECT_NE(e.message(), serverUnreachableText(settings.host, settings.port));
        EXPECT_TRUE(e.message().contains(settings.host));
        EXPECT_TRUE(e.message().contains(QStringLiteral("“jxc_codeinfo”"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("data/server.ini")));
    }
    closeZtDatabase();
    ProgramFolder::set(previous);
}

// Two workstations on one account set of the test server; the second
// waits only briefly for the first (lock_timeout in data/server.ini).
class Workstations : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (skipWithoutServer())
            GTEST_SKIP() << "no PostgreSQL server for the tests: JXC_TEST_PG is not set";
        m_folder = std::make_unique<TestFolder>(testdb::testServer());
        ServerSettings settings = *m_folder->server();
        settings.lockTimeoutMs = 200;
        // Rewritten before either connection is opened, so that both open with the short timeout.
        // 200 ms keeps the waits in vain brief.
        writeServerSettings(serverSettingsPath(), settings);
        connectDatabase(QStringLiteral("jxc.db"));
        openAccountSet(QStringLiteral("second"), QStringLiteral("jxc.db"));
    }
    void TearDown() override
    {
        db::closeConnection(QStringLiteral("second"));
        m_folder.reset();
    }

private:
    std::unique_ptr<TestFolder> m_folder;
};

TEST_F(Workstations, AWriterThatWaitsInVainIsToldAnotherWorkstationIsBusy)
{
    // The first case changes no row: beginning a transaction must already wait for the one open on
    // the other workstation. The second runs without a Transaction and still has to wait for the
    // holder's lock.
    const struct {
        const char *what;
        std::function<void()> write;
    } cases[] = {
        {"an operation", [] { Transaction tx; }},
        {"a single statement on a row the other holds",
         [] { execSql(QStringLiteral("update jxc_dw set dw_name=? where dw_sn='100001'"), {QStringLiteral("件")}); }},
    };
    for (const auto &c : cases) {
        Transaction holder;
        execSql(QStringLiteral("update jxc_dw set dw_name=? where dw_sn='100001'"), {QStringLiteral("箱")});
        {
            // Only this block runs as the second workstation. holder was begun on the first
            // connection and is committed after the block, when that one is current again.
            db::UseConnection use(QStringLiteral("second"));
            try {
                c.write();
                ADD_FAILURE() << c.what << " went through the other workstation's lock";
            } catch (const DbError &e) {
                EXPECT_EQ(e.message(), busyText()) << c.what;
            }
            // Asked on the second connection, so the answer is false although holder is still open
            // on the first.
            EXPECT_FALSE(Transaction::active());
        }
        holder.commit();
    }
    // Once the first has finished, the second writes.
    db::UseConnection use(QStringLiteral("second"));
    // Declared after use, so it is destroyed first, while the second connection is still the
    // current one.
    Transaction tx;
    EXPECT_EQ(execSql(QStringLiteral("update jxc_dw set dw_name=? where dw_sn='100001'"), {QStringLiteral("件")}), 1);
    tx.commit();
    EXPECT_EQ(getSqlValue(QStringLiteral("select dw_name from jxc_dw where dw_sn='100001'")), QStringLiteral("件"));
}
