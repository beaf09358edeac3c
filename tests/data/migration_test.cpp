// The account sets an older release kept in its program folder moving to
// the user's data folder: each with the list that names it, and, where the
// program folder cannot be written, copied and said once.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>

#include "datamodule.h"
#include "filemove.h"
#include "programfolder.h"
#include "schema_build.h"
#include "smallfolder.h"
#include "testfolder.h"
#include "userfolder.h"

namespace {

struct ListedSet {
    QString sn, name, dbName;
    bool isDefault = false;
    bool operator==(const ListedSet &) const = default;
};

std::ostream &operator<<(std::ostream &os, const ListedSet &s)
{
    return os << s.sn.toStdString() << ' ' << s.name.toStdString() << ' ' << s.dbName.toStdString()
              << (s.isDefault ? " default" : "");
}

// An account-set list file naming the sets.
void writeSetList(const QString &path, const QList<ListedSet> &sets)
{
    const QString c = QStringLiteral("test-set-list");
    writeTestFile(path, QByteArray());
    db::openSqliteConnection(c, path);
    {
        db::UseConnection use(c);
        schema::createTable(QStringLiteral("jxc_xtzt"));
        execSql(QStringLiteral("delete from jxc_xtzt"));
        for (const ListedSet &s : sets)
            execSql(QStringLiteral("insert into jxc_xtzt (zt_sn,zt_name,zt_default,zt_forbid,zt_note,zt_dbname,zt_dbpwd) "
                                   "values (?,?,?,0,'',?,'')"),
                    {s.sn, s.name, s.isDefault ? 1 : 0, s.dbName});
    }
    db::closeConnection(c);
    QSqlDatabase::removeDatabase(c);
}

QList<ListedSet> readSetList(const QString &path)
{
    const QString c = QStringLiteral("test-set-list");
    QList<ListedSet> sets;
    db::openSqliteConnection(c, path);
    {
        db::UseConnection use(c);
        QSqlQuery q = openSelectQuery(QStringLiteral("select zt_sn,zt_name,zt_dbname,zt_default from jxc_xtzt order by id"));
        while (q.next())
            sets.append(ListedSet{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt() != 0});
    }
    db::closeConnection(c);
    QSqlDatabase::removeDatabase(c);
    return sets;
}

QString textOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("(none)");
}

// The program folder of an older release: its list names the built-in set
// and 第二帐套, both beside it, with a grid layout.
struct OldRelease {
    QString previous = ProgramFolder::path();
    QString program, user;
    OldRelease(const QString &programFolder, const QString &userFolder) : program(programFolder), user(userFolder)
    {
        ProgramFolder::set(program);
        UserFolder::set(user);
        QDir().mkpath(program + "/data");
        QDir().mkpath(program + "/Layout");
        writeSetList(program + "/data/codeinfo.db",
                     {{"100001", "默认帐套", "jxc.db", true}, {"1001", "第二帐套", "jxc_1001.db", false}});
        writeTestFile(program + "/data/jxc.db", "old built-in set");
        writeTestFile(program + "/data/jxc.db-wal", "old built-in journal");
        writeTestFile(program + "/data/jxc_1001.db", "second set");
        writeTestFile(program + "/Layout/kccx.ini", "old layout");
    }
    ~OldRelease() { ProgramFolder::set(previous); }
    QString mine(const QString &f) const { return user + "/data/" + f; }
    QString old(const QString &f) const { return program + "/data/" + f; }
};

}  // namespace

// A set never goes apart from the list that names it: every set of the old
// list joins the user's list, under free names where its own are taken
// there (a journal left behind of a set that is gone takes its set's name
// too: SQLite would read it into a set moved in beside it), and the login
// finds each one under what its row names.
TEST(Migration, SetListGoesWithItsSetsIntoTheUsersList)
{
    struct Case {
        const char *what;
        bool userHasSets;
        QList<ListedSet> expected;
        bool strayJournal = false;
    };
    const Case cases[] = {
        {"a fresh data folder", false,
         {{"100001", "默认帐套", "jxc.db", true}, {"1001", "第二帐套", "jxc_1001.db", false}}},
        {"a data folder with its own sets", true,
         {{"100001", "默认帐套", "jxc.db", true},
          {"100002", "默认帐套(原)", "jxc_100002.db", false},
          {"1001", "第二帐套", "jxc_1001.db", false}}},
        {"a data folder with a journal left of a set that is gone", false,
         {{"100001", "默认帐套", "jxc.db", true}, {"1001", "第二帐套", "jxc_1001_2.db", false}}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir program, user;
        OldRelease old(program.path(), user.path());
        if (c.userHasSets) {
            QDir().mkpath(old.mine(""));
            writeSetList(old.mine("codeinfo.db"), {{"100001", "默认帐套", "jxc.db", true}});
            writeTestFile(old.mine("jxc.db"), "the user's own");
        }
        if (c.strayJournal) {
            QDir().mkpath(old.mine(""));
            writeTestFile(old.mine("jxc_1001.db-wal"), "a stray journal");
        }
        const QString said = moveOldUserFiles();

        const QList<ListedSet> listed = readSetList(old.mine("codeinfo.db"));
        EXPECT_EQ(listed, c.expected);
        // Each row names the set it named before, with its journal.
        const QString builtIn = c.userHasSets ? "jxc_100002.db" : "jxc.db";
        EXPECT_EQ(textOf(old.mine(builtIn)), "old built-in set");
        EXPECT_EQ(textOf(old.mine(builtIn + "-wal")), "old built-in journal");
        EXPECT_EQ(textOf(old.mine(c.strayJournal ? "jxc_1001_2.db" : "jxc_1001.db")), "second set");
        if (c.strayJournal) {
            EXPECT_EQ(textOf(old.mine("jxc_1001.db-wal")), "a stray journal");
            EXPECT_FALSE(QFileInfo::exists(old.mine("jxc_1001.db")));
        }
        if (c.userHasSets) {
            EXPECT_EQ(textOf(old.mine("jxc.db")), "the user's own");
        }
        // Nothing of the sets or their list is left behind.
        for (const char *f : {"codeinfo.db", "jxc.db", "jxc.db-wal", "jxc_1001.db"})
            EXPECT_FALSE(QFileInfo::exists(old.old(f))) << f;
        // The user is told which set joined under which name.
        EXPECT_TRUE(said.contains("以下帐套已加入用户数据文件夹的帐套列表，登录时可以选择：")) << said.toStdString();
        EXPECT_TRUE(said.contains("“第二帐套”")) << said.toStdString();
        if (c.userHasSets) {
            EXPECT_TRUE(said.contains("“默认帐套(原)”（原为“默认帐套”，文件jxc.db；用户数据文件夹中已有同名的帐套，"
                                      "改为文件jxc_100002.db）"))
                << said.toStdString();
        }
        EXPECT_FALSE(said.contains("没有移动")) << said.toStdString();
        EXPECT_EQ(moveOldUserFiles(), QString());
    }
}

// A list that cannot be read tells no set from another: the sets stay with
// it, and the user is told; the layouts go on their own.
TEST(Migration, SetListThatCannotBeReadKeepsItsSets)
{
    QTemporaryDir program, user;
    OldRelease old(program.path(), user.path());
    writeTestFile(old.old("codeinfo.db"), "not a database");
    const QString said = moveOldUserFiles();
    for (const char *f : {"codeinfo.db", "jxc.db", "jxc.db-wal", "jxc_1001.db"}) {
        EXPECT_TRUE(QFileInfo::exists(old.old(f))) << f;
        EXPECT_FALSE(QFileInfo::exists(old.mine(f))) << f;
    }
    EXPECT_EQ(textOf(user.filePath("Layout/kccx.ini")), "old layout");
    EXPECT_TRUE(said.contains("data/codeinfo.db、data/jxc.db、data/jxc.db-wal、data/jxc_1001.db\n")) << said.toStdString();
}

// An installed program folder cannot be written: its files are copied, the
// message says so and that they stay where they are, and no later start
// says anything again. Where no read-only file system can be had (the
// superuser without the right to mount), the folder's refusal is stood in
// for.
TEST(Migration, ReadOnlyProgramFolderIsCopiedAndSaidOnce)
{
    for (const bool real : {true, false}) {
        SCOPED_TRACE(real ? "a read-only folder" : "a folder standing in for one");
        SmallFolder mounted(4096);
        QTemporaryDir plain, user;
        const bool byPermissions = real && permissionsBindUs();
        if (real && !byPermissions && !mounted.available()) {
            std::cout << "[ NOTE ] no read-only folder can be made here (" << mounted.why().toStdString()
                      << "): only the stand-in runs\n";
            continue;
        }
        const QString program = real && !byPermissions ? mounted.path() : plain.path();
        OldRelease old(program, user.path());
        const auto previous = originalsMayGo();
        if (byPermissions) {
            for (const char *f : {"/data", "/Layout"})
                QFile::setPermissions(program + f, QFile::ReadOwner | QFile::ExeOwner);
        } else if (real) {
            ASSERT_TRUE(mounted.makeReadOnly());
        } else {
            originalsMayGo() = [&](const QString &folder) { return !folder.startsWith(program); };
        }

        const QString said = moveOldUserFiles();
        EXPECT_TRUE(said.startsWith("以下文件已从程序文件夹“" + QDir::toNativeSeparators(QDir::cleanPath(program)) +
                                    "”复制到用户数据文件夹“" + QDir::toNativeSeparators(QDir::cleanPath(user.path())) +
                                    "”：\ndata/jxc.db、data/jxc.db-wal、data/jxc_1001.db、data/codeinfo.db、"
                                    "Layout/kccx.ini\n程序文件夹不能写入，原来的文件仍在原处；"
                                    "程序只使用用户数据文件夹中的文件，以后也不会再复制。"))
            << said.toStdString();
        EXPECT_FALSE(said.contains("移到")) << said.toStdString();
        // The copies are the user's to write; the originals are untouched.
        EXPECT_EQ(readSetList(old.mine("codeinfo.db")).size(), 2);
        for (const char *f : {"jxc.db", "jxc_1001.db"}) {
            EXPECT_EQ(textOf(old.mine(f)), textOf(old.old(f))) << f;
            EXPECT_TRUE(QFileInfo(old.mine(f)).permissions() & QFileDevice::WriteOwner) << f;
        }
        EXPECT_EQ(textOf(user.filePath("Layout/kccx.ini")), "old layout");
        EXPECT_EQ(textOf(old.old("jxc.db")), "old built-in set");

        // Once: later starts have nothing to say and copy nothing again.
        writeTestFile(old.mine("jxc.db"), "worked on");
        EXPECT_EQ(moveOldUserFiles(), QString());
        EXPECT_EQ(moveOldUserFiles(), QString());
        EXPECT_EQ(textOf(old.mine("jxc.db")), "worked on");
        EXPECT_EQ(readSetList(old.mine("codeinfo.db")).size(), 2);

        originalsMayGo() = previous;
        if (byPermissions)
            for (const char *f : {"/data", "/Layout"})
                QFile::setPermissions(program + f, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}
