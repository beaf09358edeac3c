#include "testfolder.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>

#include "datamodule.h"
#include "programfolder.h"
#include "shippeddb.h"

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
}  // namespace

TestFolder::TestFolder()
{
    const QString tpl = templateFolder();
    QDir().mkpath(m_dir.path() + QStringLiteral("/data"));
    for (const char *sub : {"report", "Layout", "picture", "skinfiles"})
        QDir().mkpath(m_dir.path() + '/' + QLatin1String(sub));
    for (const char *f : {"data/jxc.db", "data/codeinfo.db"})
        QFile::copy(tpl + '/' + QLatin1String(f), m_dir.path() + '/' + QLatin1String(f));
    ProgramFolder::set(m_dir.path());
}

TestFolder::~TestFolder()
{
    db::closeConnection(db::kMainConnection);
    db::closeConnection(db::kZtConnection);
}

QString TestFolder::path() const { return m_dir.path(); }

QString TestFolder::file(const QString &relative) const { return m_dir.path() + '/' + relative; }

void DbTest::SetUp()
{
    m_folder = std::make_unique<TestFolder>();
    connectDatabase(QStringLiteral("jxc.db"));
}

void DbTest::TearDown()
{
    for (const QString &c : m_extraConnections)
        db::closeConnection(c);
    m_extraConnections.clear();
    m_folder.reset();
}

QString DbTest::openSecondConnection(const QString &name)
{
    db::openSqliteConnection(name, m_folder->file(QStringLiteral("data/jxc.db")));
    m_extraConnections << name;
    return name;
}
