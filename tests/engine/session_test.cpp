#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QSysInfo>
#include <QThread>

#include "datamodule.h"
#include "operatorsession.h"
#include "testfolder.h"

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

TEST(SessionRefusal, SaysWhoWhereAndSince)
{
    EXPECT_EQ(sameOperatorRefusal("admin", "默认帐套", {"ws-02", "2026-03-01 08:15:00"}),
              "操作员“admin”已在计算机“ws-02”上登录帐套“默认帐套”（2026-03-01 08:15:00 登录），"
              "同一操作员不能同时在两处登录同一帐套！\n请先在那里退出，或以其他操作员登录。");
    EXPECT_EQ(sameOperatorRefusal("admin", "默认帐套", {}),
              "操作员“admin”已在另一处登录帐套“默认帐套”，同一操作员不能同时在两处登录同一帐套！\n"
              "请先在那里退出，或以其他操作员登录。");
}
