#include "testfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <atomic>

#include "datamodule.h"
#include "passwords.h"
#include "programfolder.h"
#include "shippeddb.h"
#include "testdb.h"
#include "userfolder.h"

namespace {
// The shipped databases are built once per test program and copied for
// every test: building 65 tables takes far longer than a file copy.
const QString &templateFolder()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.path();
        const QString previous = ProgramFolder::path();
        buildShippedDatabases(p);
        ProgramFolder::set(previous);
        return p;
    }();
    return path;
}

// Databases of one folder on the server share a name prefix that no other
// test, running at the same time in another process, uses.
QString uniquePrefix()
{
    static std::atomic<int> serial{0};
    return QStringLiteral("jxct_%1_%2_").arg(QCoreApplication::applicationPid()).arg(++serial);
}
}  // namespace

TestFolder::TestFolder(const std::optional<ServerSettings> &server)
{
    QDir().mkpath(m_dir.path() + QStringLiteral("/data"));
    for (const char *sub : {"report", "Layout", "picture", "skinfiles"})
        QDir().mkpath(m_dir.path() + '/' + QLatin1String(sub));
    if (server) {
        const auto templates = testdb::serverTemplates(*server);
        ServerSettings s = *server;
        s.prefix = uniquePrefix();
        s.listDatabase = s.prefix + QStringLiteral("codeinfo");
        writeServerSettings(file(QStringLiteral("data/server.ini")), s);
        ServerAdmin admin(s);
        try {
            admin.create(accountSetDatabase(s, QStringLiteral("jxc.db")), templates.first);
            admin.create(s.listDatabase, templates.second);
        } catch (const DbError &) {
            admin.drop(accountSetDatabase(s, QStringLiteral("jxc.db")));
            throw;
        }
        m_server = s;
    } else {
        const QString tpl = templateFolder();
        for (const char *f : {"jxc.db", "codeinfo.db"})
            QFile::copy(tpl + QStringLiteral("/data/template/") + QLatin1String(f),
                        m_dir.path() + QStringLiteral("/data/") + QLatin1String(f));
    }
    // The folder is the program's and the user's data folder at once.
    ProgramFolder::set(m_dir.path());
    UserFolder::set(m_dir.path());
}

TestFolder::~TestFolder()
{
    db::closeConnection(db::kMainConnection);
    db::closeConnection(db::kZtConnection);
    if (m_server) {
        // With the sets the test built besides (their names share the prefix).
        try {
            ServerAdmin admin(*m_server);
            for (const QString &name : admin.startingWith(m_server->prefix))
                admin.drop(name);
        } catch (const DbError &e) {
            ADD_FAILURE() << "test databases left on the server: " << e.message().toStdString();
        }
    }
}

QString TestFolder::path() const { return m_dir.path(); }

QString TestFolder::file(const QString &relative) const { return m_dir.path() + '/' + relative; }

void writeTestFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

void DbTest::SetUp()
{
    std::optional<ServerSettings> server;
    if (testdb::serverRun()) {
        server = testdb::testServer();
        if (!server)
            GTEST_SKIP() << "no PostgreSQL server for the tests: JXC_TEST_PG is not set";
    }
    m_folder = std::make_unique<TestFolder>(server);
    connectDatabase(QStringLiteral("jxc.db"));
    // The operators the tests make need no real cost; a test of the cost
    // sets it back.
    passwords::setIterations(1000);
}

void DbTest::TearDown()
{
    for (const QString &c : m_extraConnections)
        db::closeConnection(c);
    m_extraConnections.clear();
    m_folder.reset();
    passwords::setIterations(passwords::kIterations);
}

QString DbTest::openSecondConnection(const QString &name)
{
    openAccountSet(name, QStringLiteral("jxc.db"));
    m_extraConnections << name;
    return name;
}
