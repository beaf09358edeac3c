#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>

#include "datamodule.h"
#include "operatorsession.h"
#include "ownserver.h"
#include "programfolder.h"
#include "testfolder.h"
#include "transaction.h"
#include "userfolder.h"

namespace {
// A program of another workstation holding or asking for a session.
class Holder {
public:
    Holder(const QString &folder, const QString &dbName, const QString &operatorSn)
    {
        m_process.start(QStringLiteral(JXC_SESSION_HOLDER), {folder, dbName, operatorSn});
    }
    ~Holder()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished();
    }
    // Its answer: "held" or "refused <host>|<since>".
    QString answer()
    {
        while (!m_process.canReadLine() && m_process.waitForReadyRead(10000)) {
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }
    // Ends it as a crash or a power cut would.
    void killHard()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
};

// The claim once the server has noticed that a killed holder's connection
// is gone (it ends its side at once, but not within the same instant).
std::unique_ptr<OperatorSession> claimWithin(int ms, const QString &dbName, const QString &sn)
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        auto s = OperatorSession::claim(dbName, sn);
        if (s || t.elapsed() > ms)
            return s;
        QThread::msleep(50);
    }
}
}  // namespace

using Session = DbTest;

TEST_F(Session, SameOperatorInTheSameSetIsRefusedWhileItsProcessLivesAndFreeWhenItDies)
{
    const QString other = QStringLiteral("jxc_0002.db");
    if (onServer())
        ServerAdmin(*folder()->server()).create(accountSetDatabase(*folder()->server(), other));

    Holder first(folder()->path(), "jxc.db", "100001");
    ASSERT_EQ(first.answer(), "held");

    // Another process, and this one, are refused and told where.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-60);
    {
        Holder second(folder()->path(), "jxc.db", "100001");
        const QString answer = second.answer();
        EXPECT_TRUE(answer.startsWith("refused " + QSysInfo::machineHostName() + "|")) << answer.toStdString();
    }
    SessionPlace place;
    EXPECT_EQ(OperatorSession::claim("jxc.db", "100001", &place), nullptr);
    EXPECT_EQ(place.host, QSysInfo::machineHostName());
    const QDateTime since = QDateTime::fromString(place.since, "yyyy-MM-dd hh:mm:ss");
    EXPECT_TRUE(since.isValid() && since >= before && since <= QDateTime::currentDateTime()) << place.since.toStdString();

    // Another operator in the set, and the operator in another set, go on.
    EXPECT_NE(OperatorSession::claim("jxc.db", "100002"), nullptr);
    {
        const auto elsewhere = OperatorSession::claim(other, "100001");
        EXPECT_NE(elsewhere, nullptr);
        Holder third(folder()->path(), other, "100001");
        EXPECT_TRUE(third.answer().startsWith("refused "));
    }

    // A session left by a killed program blocks nothing.
    first.killHard();
    auto after = claimWithin(5000, "jxc.db", "100001");
    ASSERT_NE(after, nullptr);
    Holder fourth(folder()->path(), "jxc.db", "100001");
    EXPECT_TRUE(fourth.answer().startsWith("refused "));
    after.reset();
    Holder fifth(folder()->path(), "jxc.db", "100001");
    EXPECT_EQ(fifth.answer(), "held");
}

// A program that carries on after the server restarted under it: before
// its first statement runs, its session claims the operator's lock again;
// when another program of the operator took it meanwhile, every statement
// is refused with who holds it since when, the program is told once to
// end, and what it had saved stays.
TEST_F(Session, AfterAServerRestartTheReconnectClaimsTheLockAgainOrEnds)
{
    if (!onServer())
        GTEST_SKIP() << "only a server's connections are lost and opened again";
    OwnServer server;
    QTemporaryDir dir;
    ServerSettings settings = server.settings();
    settings.prefix = QStringLiteral("jxct_reconnect_");
    settings.listDatabase = settings.prefix + QStringLiteral("codeinfo");
    QDir().mkpath(dir.filePath("data"));
    writeServerSettings(dir.filePath("data/server.ini"), settings);
    ProgramFolder::set(dir.path());
    UserFolder::set(dir.path());
    ServerAdmin(settings).create(accountSetDatabase(settings, "jxc.db"));
    const QString work = QStringLiteral("reconnecting");
    openAccountSet(work, "jxc.db");
    const QString host = QSysInfo::machineHostName();
    {
        db::UseConnection use(work);
        execSql("create table t (a integer)");
        execSql("insert into t values (1)");
        QStringList told;
        OperatorSession::setTakenHandler([&](const QString &text) { told << text; });
        auto mine = OperatorSession::claim("jxc.db", "100001");
        ASSERT_NE(mine, nullptr);
        mine->setNames("admin", "默认帐套");
        QString since;
        {
            Holder other(dir.path(), "jxc.db", "100001");
            const QString answer = other.answer();
            ASSERT_TRUE(answer.startsWith("refused " + host + "|")) << answer.toStdString();
            since = answer.section('|', 1);
        }

        // Nobody came meanwhile: the lock is this program's again, still
        // as held since its login, and the statement runs.
        server.restart();
        EXPECT_EQ(execSql("insert into t values (2)"), 1);
        {
            Holder other(dir.path(), "jxc.db", "100001");
            EXPECT_EQ(other.answer(), "refused " + host + "|" + since);
        }

        // Another program of the operator signs in first.
        server.restart();
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        Holder taker(dir.path(), "jxc.db", "100001");
        ASSERT_EQ(taker.answer(), "held");
        const QDateTime after = QDateTime::currentDateTime().addSecs(1);
        QString refusal;
        try {
            execSql("insert into t values (3)");
            ADD_FAILURE() << "a statement ran while another program held the operator's session";
        } catch (const SessionTakenError &e) {
            refusal = e.message();
        }
        const QString takenSince = QRegularExpression(QStringLiteral("（(\\S+ \\S+) 登录）")).match(refusal).captured(1);
        const QDateTime taken = QDateTime::fromString(takenSince, "yyyy-MM-dd hh:mm:ss");
        EXPECT_TRUE(taken.isValid() && taken >= before && taken <= after) << refusal.toStdString();
        EXPECT_EQ(refusal, sessionTakenText("admin", "默认帐套", {host, takenSince}));
        // Nothing runs any more, a transaction included; the program is
        // told to end once.
        EXPECT_THROW(getSqlValue("select count(*) from t"), SessionTakenError);
        EXPECT_THROW(Transaction tx(work), SessionTakenError);
        EXPECT_EQ(told, QStringList{refusal});

        mine.reset();
        OperatorSession::setTakenHandler(nullptr);
        EXPECT_EQ(getSqlColumn("select a from t order by a"), (QStringList{"1", "2"}));
    }
    db::closeConnection(work);
    QSqlDatabase::removeDatabase(work);
    ProgramFolder::set(folder()->path());
    UserFolder::set(folder()->path());
}

TEST(SessionRefusal, SaysWhoWhereAndSince)
{
    EXPECT_EQ(sameOperatorRefusal("admin", "默认帐套", {"ws-02", "2026-03-01 08:15:00"}),
              "操作员“admin”已在计算机“ws-02”上登录帐套“默认帐套”（2026-03-01 08:15:00 登录），"
              "同一操作员不能同时在两处登录同一帐套！\n请先在那里退出，或以其他操作员登录。");
    EXPECT_EQ(sameOperatorRefusal("admin", "默认帐套", {}),
              "操作员“admin”已在另一处登录帐套“默认帐套”，同一操作员不能同时在两处登录同一帐套！\n"
              "请先在那里退出，或以其他操作员登录。");
}
