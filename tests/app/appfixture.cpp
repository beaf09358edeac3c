/*
 * Test fixture that replaces the shell's outside contacts with recorders and fills the database
 * for a test. URLs of one scheme, screen activity and login waits end up in lists the test reads.
 * The replacements are process-wide hooks whose lambdas point back into the fixture or catcher, so
 * each must be undone before its object dies. Helpers write rows through execSql on the current
 * connection, which onSet switches to another account set for the length of a callback.
 */
#include "appfixture.h"

#include <QFile>

#include "datamodule.h"
#include "desktopopen.h"
#include "login.h"
#include "loginlogic.h"
#include "params.h"
#include "passwords.h"
#include "programfolder.h"
#include "runtime.h"
#include "screens.h"
#include "shellhooks.h"

UrlCatcher::UrlCatcher(const QString &scheme) : m_scheme(scheme), m_previous(desktop::opener())
{
    // The lambda holds this, so a catcher must stay at its address while installed; nested
    // catchers must go in reverse order, as each restores the opener it found.
    desktop::opener() = [this](const QUrl &url, const desktop::Answer &answer) {
        // QUrl gives the scheme in lower case, so m_scheme has to be lower case to match.
        if (url.scheme() != m_scheme)
            return m_previous(url, answer);
        opened << url.toString();
        answer(true);
    };
}

UrlCatcher::~UrlCatcher() { desktop::opener() = m_previous; }

FakeScreen::FakeScreen(const QString &screenClass, QStringList &trace, QWidget *owner) : QDialog(owner), m_trace(trace)
{
    setObjectName(screenClass);
    m_trace << QStringLiteral("create ") + screenClass;
}

void FakeScreen::activate()
{
    // With both fields set, a screen X leaves "activate X docFormOpened=A returnSourceDjh=B"; an
    // empty field adds nothing.
    QString line = QStringLiteral("activate ") + objectName();
    if (!runtime().docFormOpened.isEmpty())
        line += QStringLiteral(" docFormOpened=") + runtime().docFormOpened;
    if (!runtime().returnSourceDjh.isEmpty())
        line += QStringLiteral(" returnSourceDjh=") + runtime().returnSourceDjh;
    m_trace << line;
}

void AppTest::SetUp()
{
    DbTest::SetUp();
    resetRuntime();
    trace.clear();
    // Wrong passwords wait for nothing here; the waits are recorded.
    passwords::loginDelays() = passwords::LoginDelays();
    loginWait() = [this](std::chrono::milliseconds ms) { loginWaits.push_back(ms); };
}

void AppTest::TearDown()
{
    // The registered entries capture this fixture, so they may not outlive the test.
    for (const QString &c : m_registered)
        screens::unregisterScreen(c);
    m_registered.clear();
    shell::applySkin() = nullptr;
    shell::applyOperatorSkin() = nullptr;
    shell::backupDatabase() = nullptr;
    closeLoginSet();
    endLoginSession();
    // Replaces the lambda from SetUp, which would otherwise write to loginWaits of a destroyed
    // fixture.
    loginWait() = [](std::chrono::milliseconds) {};
    db::closeConnection(QStringLiteral("otherSet"));
    resetRuntime();
    DbTest::TearDown();
}

void AppTest::logInAsAdmin()
{
    runtime().curOperatorName = QStringLiteral("admin");
    runtime().curOperatorSn = QStringLiteral("100001");
    runtime().curRoleSn = QStringLiteral("100001");
    runtime().curZtDbName = QStringLiteral("jxc.db");
    runtime().curZtName = QStringLiteral("默认帐套");
    loadSystemParams();
}

void AppTest::addRole(const QString &sn, const QMap<QString, QString> &rights)
{
    // A module missing from rights is bound as a null string, not refused.
    execSql(QStringLiteral("insert into jxc_role (r_sn,r_name,cggl,xsgl,kcgl,wlzk,tjgl,rcgl,qtcz) "
                           "values (?,?,?,?,?,?,?,?,?)"),
            {sn, QStringLiteral("角色") + sn, rights.value("cggl"), rights.value("xsgl"), rights.value("kcgl"),
             rights.value("wlzk"), rights.value("tjgl"), rights.value("rcgl"), rights.value("qtcz")});
}

void AppTest::addOperator(const QString &sn, const QString &name, const QString &roleSn, const QString &password)
{
    execSql(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn,a_pwd,a_zreoje) values (?,?,?,?,0)"),
            {sn, name, roleSn, passwords::hash(password)});
}

void AppTest::setPassword(const QString &operatorSn, const QString &password)
{
    execSql(QStringLiteral("update jxc_admin set a_pwd=? where a_sn=?"), {passwords::hash(password), operatorSn});
}

void AppTest::addAccountSet(const QString &sn, const QString &name, const QString &dbName, bool isDefault, bool forbidden)
{
    const QString path = folder()->file(QStringLiteral("data/") + dbName);
    // A second set with the same dbName shares the existing file and only gains its own list row.
    if (!QFile::exists(path)) {
        // A fresh copy: the file as the schema code left it, whatever the
        // test wrote into the main set so far is not in it.
        QFile::copy(folder()->file(QStringLiteral("data/jxc.db")), path);
        onSet(dbName, [] { execSql(QStringLiteral("delete from jxc_log")); });
    }
    connectZtDatabase();
    // Clears the flag on all rows first, so the new set ends up as the sole default.
    if (isDefault)
        execSqlZt(QStringLiteral("update jxc_xtzt set zt_default=0"));
    execSqlZt(QStringLiteral("insert into jxc_xtzt (zt_sn,zt_name,zt_default,zt_forbid,zt_note,zt_dbname,zt_dbpwd) "
                             "values (?,?,?,?,'',?,'')"),
              {sn, name, isDefault ? 1 : 0, forbidden ? 1 : 0, dbName});
    closeZtDatabase();
}

void AppTest::onSet(const QString &dbName, const std::function<void()> &work)
{
    openAccountSet(QStringLiteral("otherSet"), dbName);
    {
        // The inner scope ends the switch before the connection it points to is closed.
        db::UseConnection other(QStringLiteral("otherSet"));
        work();
    }
    db::closeConnection(QStringLiteral("otherSet"));
}

int AppTest::logLines(const QString &note)
{
    return getSqlValue(QStringLiteral("select count(*) from jxc_log where log_note=?"), {note}).toInt();
}

FakeScreen *&AppTest::registerFake(const QString &screenClass)
{
    m_registered << screenClass;
    // A reference into the std::map stays valid as more fakes are added, so the caller can keep
    // it: null now, the dialog once create has run.
    FakeScreen *&slot = m_fakes[screenClass];
    slot = nullptr;
    screens::Entry e;
    e.create = [this, screenClass](QWidget *owner) -> QDialog * {
        auto *s = new FakeScreen(screenClass, trace, owner);
        m_fakes[screenClass] = s;
        return s;
    };
    // The cast holds because create for this entry makes nothing but FakeScreen.
    e.activate = [](QDialog *d) { static_cast<FakeScreen *>(d)->activate(); };
    e.handBack = [](QDialog *d) { return static_cast<FakeScreen *>(d)->handBack; };
    screens::registerScreen(screenClass, e);
    return slot;
}
