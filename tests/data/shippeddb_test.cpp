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
#include "userfolder.h"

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
    QTemporaryDir dir, user;
    const QString previous = ProgramFolder::path();
    auto at = [&](const char *relative) { return user.filePath(QLatin1String(relative)); };

    // The build lays out the templates, and no set: the sets are the
    // user's, in the user's data folder.
    buildShippedDatabases(dir.path());
    for (const char *f : {"data/template/jxc.db", "data/template/codeinfo.db"})
        EXPECT_TRUE(QFileInfo(dir.filePath(QLatin1String(f))).isFile()) << f;
    for (const char *f : {"data/jxc.db", "data/codeinfo.db"})
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QLatin1String(f)))) << f;

    // The first start makes them there from the templates.
    UserFolder::set(user.path());
    EXPECT_EQ(createMissingAccountSets(), (QStringList{at("data/jxc.db"), at("data/codeinfo.db")}));
    EXPECT_EQ(QFileInfo(at("data")).permissions() & 0x0077, 0) << "the data folder is the owner's only";

    // The user works in the set; a later build (the schema code changed)
    // makes new templates and leaves the set as it is.
    writeLogRow(at("data/jxc.db"));
    QFile::remove(dir.filePath("data/template/jxc.db"));
    buildShippedDatabases(dir.path());
    EXPECT_TRUE(QFileInfo(dir.filePath("data/template/jxc.db")).isFile());
    EXPECT_TRUE(createMissingAccountSets().isEmpty());
    EXPECT_EQ(logRows(at("data/jxc.db")), QStringLiteral("1"));
    EXPECT_EQ(logRows(dir.filePath("data/template/jxc.db")), QStringLiteral("0"));

    // A removed set is made again from its template at the next start; the
    // journal its file left behind is not played into the new file.
    QFile::remove(at("data/jxc.db"));
    writeTestFile(at("data/jxc.db-wal"), QByteArray("journal of the removed set"));
    EXPECT_EQ(createMissingAccountSets(), QStringList{at("data/jxc.db")});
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

TEST(UserDataFolder, IsTheEnvironmentsChoiceMadeTheOwnersOnly)
{
    QTemporaryDir dir;
    const QByteArray previous = qgetenv("JXC_DATA_DIR");
    qputenv("JXC_DATA_DIR", QFile::encodeName(dir.filePath("mine/jxc")));
    UserFolder::set(QString());
    EXPECT_EQ(UserFolder::path(), dir.filePath("mine/jxc") + '/');
    for (const char *f : {"mine", "mine/jxc"})
        EXPECT_EQ(QFileInfo(dir.filePath(f)).permissions() & 0x0077, 0) << f;
    qputenv("JXC_DATA_DIR", previous);
    UserFolder::set(dir.path());
}

TEST(UserDataFolder, SetsLayoutsAndPhotosOfTheProgramFolderMoveThereOnceAndNeverOverAnother)
{
    QTemporaryDir program, user;
    const QString previous = ProgramFolder::path();
    ProgramFolder::set(program.path());
    UserFolder::set(user.path());
    const auto old = [&](const QString &f) { return program.filePath("data/" + f); };
    const auto mine = [&](const QString &f) { return user.filePath("data/" + f); };
    QDir().mkpath(program.filePath("data/template"));
    for (const QString f :
         {"jxc.db", "jxc.db-wal", "codeinfo.db", "jxc_0002.db", "jxc_0002.db-wal", "template/jxc.db", "server.ini"})
        writeTestFile(old(f), "old " + f.toUtf8());
    writeTestFile(old("jxc.db.100001.lock"), "");
    QDir().mkpath(user.filePath("data"));
    writeTestFile(mine("jxc_0002.db"), "the user's own");
    for (const char *f : {"Layout", "picture"}) {
        QDir().mkpath(program.filePath(f));
        QDir().mkpath(user.filePath(f));
    }
    writeTestFile(program.filePath("Layout/kccx.ini"), "old layout");
    writeTestFile(program.filePath("Layout/spxx.ini"), "old layout");
    writeTestFile(user.filePath("Layout/spxx.ini"), "new layout");
    writeTestFile(program.filePath("picture/1001.jpg"), "photo");

    const QString message = moveOldUserFiles();
    for (const QString f : {"jxc.db", "jxc.db-wal", "codeinfo.db"}) {
        QFile moved(mine(f));
        ASSERT_TRUE(moved.open(QIODevice::ReadOnly)) << f.toStdString();
        EXPECT_EQ(moved.readAll(), "old " + f.toUtf8());
        EXPECT_FALSE(QFileInfo::exists(old(f))) << f.toStdString();
    }
    // A name taken in the user's folder: both files stay as they are.
    QFile kept(mine("jxc_0002.db"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "the user's own");
    for (const QString f : {"jxc_0002.db", "jxc_0002.db-wal", "template/jxc.db", "server.ini"})
        EXPECT_TRUE(QFileInfo::exists(old(f))) << f.toStdString();
    EXPECT_FALSE(QFileInfo::exists(mine("jxc_0002.db-wal")));
    EXPECT_FALSE(QFileInfo::exists(mine("template")));
    EXPECT_FALSE(QFileInfo::exists(old("jxc.db.100001.lock")));
    EXPECT_FALSE(QFileInfo::exists(mine("jxc.db.100001.lock")));
    // The grids' layouts and the photos go the same way.
    EXPECT_TRUE(QFileInfo::exists(user.filePath("Layout/kccx.ini")));
    EXPECT_TRUE(QFileInfo::exists(user.filePath("picture/1001.jpg")));
    EXPECT_FALSE(QFileInfo::exists(program.filePath("picture/1001.jpg")));
    QFile layout(user.filePath("Layout/spxx.ini"));
    ASSERT_TRUE(layout.open(QIODevice::ReadOnly));
    EXPECT_EQ(layout.readAll(), "new layout");
    EXPECT_EQ(message, "帐套数据已移到用户数据文件夹“" + QDir::toNativeSeparators(QDir::cleanPath(user.path())) +
                           "”，但以下文件在那里已有同名文件，没有移动，仍在原处“" +
                           QDir::toNativeSeparators(QDir::cleanPath(program.path())) +
                           "”：\ndata/jxc_0002.db、data/jxc_0002.db-wal、Layout/spxx.ini\n"
                           "两处的文件都没有改动；如需要其中的数据，请在程序退出后自行比较、移动。");

    // Once: a second start moves nothing more and writes over nothing.
    writeTestFile(mine("jxc.db"), "worked on");
    EXPECT_EQ(moveOldUserFiles(), message);
    QFile again(mine("jxc.db"));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), "worked on");
    ProgramFolder::set(previous);
}
