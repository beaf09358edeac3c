// The shipped databases are templates: a build or a start makes the
// account sets of data/ from them only where there are none, so that what
// the user wrote survives every rebuild.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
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

// The templates ship as single files: no journal lies beside them, also
// while a tool reads one as the build's import-template writer does, and
// none in the build's program folder, whose data/template is installed.
TEST(ShippedDatabases, TemplatesHaveNoJournalFilesBesideThem)
{
    const auto journals = [](const QString &folder) {
        return QDir(folder).entryList({"*-wal", "*-shm", "*-journal"}, QDir::Files | QDir::Hidden);
    };
    QTemporaryDir dir;
    const QString previous = ProgramFolder::path();
    buildShippedDatabases(dir.path());
    ProgramFolder::set(previous);
    const QString templates = dir.filePath("data/template");
    EXPECT_EQ(journals(templates), QStringList());
    for (const char *name : {"jxc.db", "codeinfo.db"}) {
        SCOPED_TRACE(name);
        {
            QSqlDatabase reader = QSqlDatabase::addDatabase("QSQLITE", "template-reader");
            reader.setDatabaseName(templates + '/' + name);
            reader.setConnectOptions("QSQLITE_OPEN_READONLY");
            ASSERT_TRUE(reader.open());
            QSqlQuery q(reader);
            ASSERT_TRUE(q.exec("select count(*) from sqlite_master"));
            ASSERT_TRUE(q.next());
            EXPECT_GT(q.value(0).toInt(), 0);
            EXPECT_EQ(journals(templates), QStringList());
            q.finish();
        }
        QSqlDatabase::removeDatabase("template-reader");
    }
    EXPECT_EQ(journals(QStringLiteral(JXC_PROGRAM_DIR "/data/template")), QStringList());
    // A set made from a template still works with a journal of its own.
    QTemporaryDir user;
    QFile::copy(templates + "/jxc.db", user.filePath("jxc.db"));
    db::openSqliteConnection("made-set", user.filePath("jxc.db"));
    {
        db::UseConnection use("made-set");
        EXPECT_EQ(getSqlValue("pragma journal_mode"), "wal");
    }
    db::closeConnection("made-set");
    QSqlDatabase::removeDatabase("made-set");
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
    // No list beside the sets: each file goes on its own (a list and the
    // sets it names go together, see migration_test.cpp).
    for (const QString f : {"jxc.db", "jxc.db-wal", "jxc_0002.db", "jxc_0002.db-wal", "template/jxc.db"})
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
    for (const QString f : {"jxc.db", "jxc.db-wal"}) {
        QFile moved(mine(f));
        ASSERT_TRUE(moved.open(QIODevice::ReadOnly)) << f.toStdString();
        EXPECT_EQ(moved.readAll(), "old " + f.toUtf8());
        EXPECT_FALSE(QFileInfo::exists(old(f))) << f.toStdString();
    }
    // A name taken in the user's folder: both files stay as they are.
    QFile kept(mine("jxc_0002.db"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "the user's own");
    for (const QString f : {"jxc_0002.db", "jxc_0002.db-wal", "template/jxc.db"})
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
    EXPECT_EQ(message, "以下文件已从程序文件夹“" + QDir::toNativeSeparators(QDir::cleanPath(program.path())) +
                           "”移到用户数据文件夹“" + QDir::toNativeSeparators(QDir::cleanPath(user.path())) +
                           "”：\ndata/jxc.db、data/jxc.db-wal、Layout/kccx.ini、picture/1001.jpg\n"
                           "以下文件在用户数据文件夹中已有同名文件，没有移动，仍在原处，以后也不会再移动：\n"
                           "data/jxc_0002.db、data/jxc_0002.db-wal、Layout/spxx.ini\n"
                           "两处的文件都没有改动；如需要其中的数据，请在程序退出后自行比较、移动。");

    // Once: a second start moves nothing more, writes over nothing and
    // has nothing to say.
    writeTestFile(mine("jxc.db"), "worked on");
    EXPECT_EQ(moveOldUserFiles(), QString());
    QFile again(mine("jxc.db"));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), "worked on");
    ProgramFolder::set(previous);
}

namespace {
// An older release's program folder holding a set, and a user's data
// folder for it to move into.
struct OldProgram {
    QTemporaryDir program, user;
    QString previous = ProgramFolder::path();
    OldProgram()
    {
        ProgramFolder::set(program.path());
        UserFolder::set(user.path());
        QDir().mkpath(program.filePath("data"));
        QDir().mkpath(program.filePath("Layout"));
        writeTestFile(program.filePath("data/jxc.db"), "old set");
        writeTestFile(program.filePath("data/jxc.db-wal"), "old journal");
        writeTestFile(program.filePath("Layout/kccx.ini"), "old layout");
    }
    ~OldProgram() { ProgramFolder::set(previous); }
    QString text(const QString &path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("(none)");
    }
};
}  // namespace

// The sets go only where they are shown: a data folder whose sets are on a
// server (its own data/server.ini, or the program folder's) takes none,
// and a later start on a folder of SQLite sets moves them then.
TEST(Migration, SetsMoveOnlyIntoADataFolderWhoseSetsAreFiles)
{
    for (const char *where : {"user", "program"}) {
        SCOPED_TRACE(where);
        OldProgram old;
        const QString ini = (QString(where) == "user" ? old.user.path() : old.program.path()) + "/data/server.ini";
        QDir().mkpath(QFileInfo(ini).path());
        writeTestFile(ini, "[postgresql]\nhost=db\n");
        const QString said = moveOldUserFiles();
        EXPECT_EQ(old.text(old.program.filePath("data/jxc.db")), "old set");
        EXPECT_EQ(old.text(old.program.filePath("data/jxc.db-wal")), "old journal");
        EXPECT_FALSE(QFileInfo::exists(old.user.filePath("data/jxc.db")));
        // What does move, the layouts, is said.
        EXPECT_EQ(old.text(old.user.filePath("Layout/kccx.ini")), "old layout");
        EXPECT_TRUE(said.contains("Layout/kccx.ini")) << said.toStdString();
        EXPECT_FALSE(said.contains("jxc.db")) << said.toStdString();

        QFile::remove(ini);
        const QString later = moveOldUserFiles();
        EXPECT_EQ(old.text(old.user.filePath("data/jxc.db")), "old set");
        EXPECT_EQ(old.text(old.user.filePath("data/jxc.db-wal")), "old journal");
        EXPECT_TRUE(later.contains("data/jxc.db、data/jxc.db-wal")) << later.toStdString();
        EXPECT_TRUE(later.contains(QDir::toNativeSeparators(QDir::cleanPath(old.user.path()))));
        EXPECT_FALSE(later.contains("Layout")) << later.toStdString();
    }
}

// A set left behind on a name clash stays where it is: a later start with
// another data folder, a free name there or a server's, moves nothing and
// says nothing.
TEST(Migration, ASetLeftOnANameClashNeverMovesLater)
{
    OldProgram old;
    QDir().mkpath(old.user.filePath("data"));
    writeTestFile(old.user.filePath("data/jxc.db"), "the user's own");
    const QString first = moveOldUserFiles();
    EXPECT_TRUE(first.contains("data/jxc.db、data/jxc.db-wal\n")) << first.toStdString();
    EXPECT_TRUE(first.contains("没有移动")) << first.toStdString();

    for (const bool server : {true, false}) {
        SCOPED_TRACE(server ? "server" : "sqlite");
        QTemporaryDir other;
        UserFolder::set(other.path());
        if (server) {
            QDir().mkpath(other.filePath("data"));
            writeTestFile(other.filePath("data/server.ini"), "[postgresql]\nhost=db\n");
        }
        EXPECT_EQ(moveOldUserFiles(), QString());
        EXPECT_FALSE(QFileInfo::exists(other.filePath("data/jxc.db")));
        EXPECT_EQ(old.text(old.program.filePath("data/jxc.db")), "old set");
        EXPECT_EQ(old.text(old.program.filePath("data/jxc.db-wal")), "old journal");
    }
    EXPECT_EQ(old.text(old.user.filePath("data/jxc.db")), "the user's own");
}
