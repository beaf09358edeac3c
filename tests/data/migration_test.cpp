// The account sets an older release kept in its program folder moving to
// the user's data folder: each with the list that names it, and, where the
// program folder cannot be written, copied and said once.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <iostream>
#include <optional>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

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
        // A list merged into the user's is said to be, not to have moved.
        const QString moved = said.section(u'\n', 0, 1);
        EXPECT_EQ(moved.contains("codeinfo.db"), !c.userHasSets) << said.toStdString();
        EXPECT_EQ(said.contains("程序文件夹中的帐套列表data/codeinfo.db已并入用户数据文件夹的帐套列表，原来的列表已删除。"),
                  c.userHasSets)
            << said.toStdString();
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
    EXPECT_TRUE(said.contains("程序文件夹中的帐套列表不能读取（可能已损坏），以下文件没有移动，仍在原处：\n"
                              "data/codeinfo.db、data/jxc.db、data/jxc.db-wal、data/jxc_1001.db"))
        << said.toStdString();
    EXPECT_FALSE(said.contains("同名")) << said.toStdString();

    // The user's own list that cannot be read keeps the sets out of it.
    QTemporaryDir program2, user2;
    OldRelease other(program2.path(), user2.path());
    QDir().mkpath(other.mine(""));
    writeTestFile(other.mine("codeinfo.db"), "not a database");
    bool anyLeft = false;
    const QString told = moveOldUserFiles(&anyLeft);
    EXPECT_TRUE(anyLeft);
    EXPECT_TRUE(told.contains("用户数据文件夹中的帐套列表“" + QDir::toNativeSeparators(other.mine("codeinfo.db")) +
                              "”不能读取（可能已损坏），以下帐套没有加入，仍在原处：\n"
                              "data/codeinfo.db、data/jxc.db、data/jxc.db-wal、data/jxc_1001.db"))
        << told.toStdString();
    EXPECT_TRUE(QFileInfo::exists(other.old("jxc_1001.db")));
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

namespace {

// A set of its own, with one table of rows, in the write-ahead log as the
// program keeps its sets.
void makeSet(const QString &path)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "pragma journal_mode=wal; create table t (n integer)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

int rowsOf(const QString &path)
{
    sqlite3 *db = nullptr;
    int rows = -1;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, "select count(*) from t", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            rows = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return rows;
}

// Another program that has the set open and commits a row every 1 to 3 ms
// until told to stop; it says how many it committed.
class OtherProgram {
public:
    explicit OtherProgram(const QString &set)
    {
        int ready[2], stop[2];
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(stop), 0);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            ::close(stop[1]);
            sqlite3 *db = nullptr;
            sqlite3_open(QFile::encodeName(set).constData(), &db);
            sqlite3_busy_timeout(db, 5000);
            sqlite3_exec(db, "pragma journal_mode=wal", nullptr, nullptr, nullptr);
            ::fcntl(stop[0], F_SETFL, O_NONBLOCK);
            int committed = 0;
            char c;
            for (int i = 0; ::read(stop[0], &c, 1) != 1; ++i) {
                if (sqlite3_exec(db, "insert into t values (1)", nullptr, nullptr, nullptr) == SQLITE_OK)
                    ++committed;
                if (committed == 1 && i == 0)
                    (void)::write(ready[1], "r", 1);
                ::usleep(1000 + (i % 3) * 1000);
            }
            sqlite3_close(db);
            (void)::write(ready[1], &committed, sizeof committed);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(stop[0]);
        m_ready = ready[0];
        m_stop = stop[1];
        char c = 0;
        EXPECT_EQ(::read(m_ready, &c, 1), 1);
    }
    // Stops it; the rows it committed.
    int stop()
    {
        (void)::write(m_stop, "s", 1);
        int committed = -1;
        EXPECT_EQ(::read(m_ready, &committed, sizeof committed), ssize_t(sizeof committed));
        ::waitpid(m_pid, nullptr, 0);
        ::close(m_ready);
        ::close(m_stop);
        return committed;
    }

private:
    pid_t m_pid = -1;
    int m_ready = -1, m_stop = -1;
};

}  // namespace

// A set that another program has open, or that an operator is logged in to,
// stays where it is while the others move: no row that program commits is
// lost, its login lock stays, the user is told, and a later start moves the
// set once it is free. Into a data folder on the same file system (moved by
// a rename) and on another one (copied, then the original removed).
TEST(Migration, SetInUseStaysWhereItIs)
{
    struct Case {
        const char *what;
        bool otherFileSystem;
        bool loggedIn;  // held by a login lock rather than an open connection
    };
    const Case cases[] = {
        {"open in another program, same file system", false, false},
        {"open in another program, another file system", true, false},
        {"an operator logged in", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir program;
        QTemporaryDir user(c.otherFileSystem ? QStringLiteral("/dev/shm/jxc-migration-XXXXXX") : QString());
        ASSERT_TRUE(user.isValid());
        OldRelease old(program.path(), user.path());
        QFile::remove(old.old("jxc_1001.db"));
        makeSet(old.old("jxc_1001.db"));
        const QString lock = old.old("jxc_1001.db.1001.lock");
        const QString staleLock = old.old("jxc.db.100001.lock");
        writeTestFile(staleLock, "");
        writeTestFile(lock, "");
        std::optional<OtherProgram> other;
        int lockFd = -1;
        if (c.loggedIn) {
            lockFd = ::open(QFile::encodeName(lock).constData(), O_RDWR);
            ASSERT_EQ(::flock(lockFd, LOCK_EX | LOCK_NB), 0);
        } else {
            other.emplace(old.old("jxc_1001.db"));
        }

        bool anyLeft = false;
        const QString said = moveOldUserFiles(&anyLeft);
        const int committed = other ? other->stop() : 0;
        if (lockFd >= 0)
            ::close(lockFd);

        EXPECT_TRUE(anyLeft);
        EXPECT_TRUE(said.contains("以下帐套正在被其他程序使用，没有移动，与列出它的帐套列表一起仍在原处：\ndata/jxc_1001.db"))
            << said.toStdString();
        EXPECT_TRUE(said.contains("data/codeinfo.db")) << said.toStdString();
        EXPECT_FALSE(QFileInfo::exists(old.mine("jxc_1001.db")));
        EXPECT_EQ(rowsOf(old.old("jxc_1001.db")), committed);
        // A login lock a running program holds stays; one left of a
        // program that ended goes.
        EXPECT_EQ(QFileInfo::exists(lock), c.loggedIn);
        EXPECT_FALSE(QFileInfo::exists(staleLock));
        // The free set moved and joined; the one in use did not.
        EXPECT_EQ(textOf(old.mine("jxc.db")), "old built-in set");
        EXPECT_EQ(readSetList(old.mine("codeinfo.db")), (QList<ListedSet>{{"100001", "默认帐套", "jxc.db", true}}));

        // Once it is free, the next start moves it with every row.
        const QString later = moveOldUserFiles();
        EXPECT_TRUE(later.contains("“第二帐套”")) << later.toStdString();
        EXPECT_FALSE(QFileInfo::exists(old.old("jxc_1001.db")));
        EXPECT_FALSE(QFileInfo::exists(old.old("codeinfo.db")));
        EXPECT_EQ(rowsOf(old.mine("jxc_1001.db")), committed);
        EXPECT_EQ(readSetList(old.mine("codeinfo.db")).size(), 2);
        EXPECT_EQ(moveOldUserFiles(), QString());
    }
}

// What says "once" is written whole and checked: where neither the note
// beside the copied files nor the user's list of folders taken can be
// written (a list that cannot be read is not written over with less), the
// user is told once that a later start looks again; once the list can be
// written, the next start writes it and the one after is quiet.
TEST(Migration, ANoteThatCannotBeWrittenIsSaid)
{
    QTemporaryDir program, user;
    OldRelease old(program.path(), user.path());
    const auto previous = originalsMayGo();
    originalsMayGo() = [&](const QString &folder) { return !folder.startsWith(program.path()); };
    const QString list = user.filePath(QStringLiteral("已从程序文件夹取来的文件夹.txt"));
    ASSERT_TRUE(QDir().mkpath(list + QStringLiteral("/inside")));

    const QString said = moveOldUserFiles();
    const QString notListed = QStringLiteral("不能记下文件已经取来，下次启动时会再次检查程序文件夹：\n不能读取文件：") +
                              QDir::toNativeSeparators(list);
    EXPECT_EQ(said.count(notListed), 1) << said.toStdString();
    EXPECT_TRUE(said.startsWith(QStringLiteral("以下文件已从程序文件夹"))) << said.toStdString();

    ASSERT_TRUE(QDir(list).removeRecursively());
    EXPECT_FALSE(moveOldUserFiles().contains(QStringLiteral("不能记下")));
    EXPECT_EQ(moveOldUserFiles(), QString());
    EXPECT_EQ(textOf(old.mine("jxc.db")), "old built-in set");
    originalsMayGo() = previous;
}
