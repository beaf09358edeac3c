// The shipped databases are templates: a build or a start makes the
// account sets of data/ from them only where there are none, so that what
// the user wrote survives every rebuild.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "datamodule.h"
#include "programfolder.h"
#include "server.h"
#include "shippeddb.h"
#include "testfolder.h"

namespace {
const QString kUserRow = QStringLiteral("用户录入的单据");

QString logRows(const QString &setPath)
{
    const QString c = QStringLiteral("user-set");
    db::openSqliteConnection(c, setPath);
    QString n;
    {
        db::UseConnection use(c);
        n = getSqlValue(QStringLiteral("select count(*) from jxc_log where log_note=?"), {kUserRow});
    }
    db::closeConnection(c);
    return n;
}

void writeLogRow(const QString &setPath)
{
    const QString c = QStringLiteral("user-set");
    db::openSqliteConnection(c, setPath);
    {
        db::UseConnection use(c);
        execSql(QStringLiteral("insert into jxc_log (log_time,a_name,log_note) values ('2026-12-12 08:00:00','admin',?)"),
                {kUserRow});
    }
    db::closeConnection(c);
}
}  // namespace

TEST(ShippedDatabases, AreTemplatesThatNeverReplaceTheUsersSets)
{
    QTemporaryDir dir;
    const QString previous = ProgramFolder::path();
    auto at = [&](const char *relative) { return dir.filePath(QLatin1String(relative)); };

    // The first build lays out the templates and the sets made from them.
    buildShippedDatabases(dir.path());
    for (const char *f : {"data/template/jxc.db", "data/template/codeinfo.db", "data/jxc.db", "data/codeinfo.db"})
        EXPECT_TRUE(QFileInfo(at(f)).isFile()) << f;

    // The user works in the set; a later build (the schema code changed)
    // makes new templates and leaves the set as it is.
    writeLogRow(at("data/jxc.db"));
    QFile::remove(at("data/template/jxc.db"));
    buildShippedDatabases(dir.path());
    EXPECT_TRUE(QFileInfo(at("data/template/jxc.db")).isFile());
    EXPECT_EQ(logRows(at("data/jxc.db")), QStringLiteral("1"));
    EXPECT_EQ(logRows(at("data/template/jxc.db")), QStringLiteral("0"));

    // A removed set is made again from its template at the next start; the
    // journal its file left behind is not played into the new file.
    ProgramFolder::set(dir.path());
    QFile::remove(at("data/jxc.db"));
    writeTestFile(at("data/jxc.db-wal"), QByteArray("journal of the removed set"));
    EXPECT_EQ(createMissingAccountSets(), QStringList{ProgramFolder::file(QStringLiteral("data/jxc.db"))});
    EXPECT_FALSE(QFileInfo::exists(at("data/jxc.db-wal")));
    EXPECT_FALSE(QFileInfo::exists(at("data/jxc.db.part")));
    EXPECT_EQ(logRows(at("data/jxc.db")), QStringLiteral("0"));
    EXPECT_TRUE(createMissingAccountSets().isEmpty());

    // With the sets on a server nothing is made in data/.
    QFile::remove(at("data/codeinfo.db"));
    writeServerSettings(at("data/server.ini"), ServerSettings{});
    EXPECT_TRUE(createMissingAccountSets().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(at("data/codeinfo.db")));
    ProgramFolder::set(previous);
}
