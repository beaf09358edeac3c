// Backups of the logged-in set and their restore while the set is open, the
// refusal of files that are no good backups, and the pruning of old files.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <iostream>
#include <sys/resource.h>
#include <sys/stat.h>

#include "backup.h"
#include "operationbackup.h"
#include "datamodule.h"
#include "programfolder.h"
#include "runtime.h"
#include "schema_build.h"
#include "server.h"
#include "shippeddb.h"
#include "smallfolder.h"
#include "testfolder.h"
#include "userfolder.h"
#include "wholefile.h"
#include "loggedinset.h"

namespace {

class BackupTest : public LoggedInSetTest {
protected:
    void SetUp() override
    {
        LoggedInSetTest::SetUp();
        ASSERT_TRUE(target.isValid());
    }
    QStringList datFiles() const
    {
        return QDir(target.path()).entryList({QStringLiteral("*.DAT")}, QDir::Files, QDir::Name);
    }
    // As the backup screen restores the logged-in set: its connection is
    // closed while the content is replaced, and opened again after.
    static Outcome restoreAsTheScreenDoes(const QString &file, QString *safety)
    {
        db::closeConnection(db::kMainConnection);
        Outcome result = restoreAccountSet(QStringLiteral("jxc.db"), file, safety);
        connectDatabase(QStringLiteral("jxc.db"));
        return result;
    }
    // A backup of the set marked "before", then the set marked "after".
    QString backupBetween(const QString &before, const QString &after)
    {
        mark(before);
        EXPECT_TRUE(succeeded(backupAccountSet(target.path())));
        mark(after);
        return target.filePath(datFiles().value(0));
    }
    // A restore on the server leaves no database of its own beside the set.
    void expectNothingStagedOnTheServer()
    {
        if (const auto server = folder()->server()) {
            EXPECT_FALSE(ServerAdmin(*server).exists(accountSetDatabase(*server, QStringLiteral("jxc_restoring"))));
        }
    }
    // The user reads a sentence of ours first; a tool's own words may
    // follow it.
    static void expectOurSentenceFirst(const QString &text)
    {
        const QString first = text.section(QStringLiteral("\r\n"), 0, 0);
        EXPECT_TRUE(first.startsWith(QStringLiteral("恢复失败"))) << text.toStdString();
        for (const char *raw : {"pg_restore", "pg_dump", "error", "ERROR", "SQLite"})
            EXPECT_FALSE(first.contains(QLatin1String(raw))) << text.toStdString();
    }

    QTemporaryDir target;
};

TEST_F(BackupTest, FileNameIsTheSetNameAndTheTimeStamp)
{
    const QDateTime when(QDate(2019, 3, 9), QTime(14, 5, 30));
    EXPECT_EQ(backupFileName(QStringLiteral("总店"), when), QStringLiteral("总店19_03_09_14_05_30.DAT"));
    EXPECT_EQ(backupFileName(QStringLiteral("总店"), when, QStringLiteral("(数据结算)")),
              QStringLiteral("总店(数据结算)19_03_09_14_05_30.DAT"));
}

TEST_F(BackupTest, RoundTripWhileTheSetIsOpen)
{
    mark(QStringLiteral("备份时的名称"));
    ASSERT_TRUE(succeeded(backupAccountSet(target.path())));
    const QStringList files = datFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.first().startsWith(QStringLiteral("演示帐套")));
    EXPECT_FALSE(QFileInfo::exists(target.filePath(files.first() + QStringLiteral(".part"))));
    const QString backup = target.filePath(files.first());
    EXPECT_TRUE(succeeded(checkBackupFile(backup)));

    // Work goes on after the backup; the restore brings the backed-up state.
    mark(QStringLiteral("备份后的名称"));
    execSql(QStringLiteral("insert into jxc_log (log_time,a_name,log_note) values ('2026-01-02 00:00:00','x',?)"),
            {QStringLiteral("备份后写的日志")});
    QString safety;
    ASSERT_TRUE(succeeded(restoreAsTheScreenDoes(backup, &safety)));
    EXPECT_EQ(marked(), QStringLiteral("备份时的名称"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_log where log_note=?"),
                          {QStringLiteral("备份后写的日志")}),
              QStringLiteral("0"));

    // The safety copy holds the set as it was before the restore.
    ASSERT_TRUE(QFileInfo(safety).isFile());
    EXPECT_TRUE(QFileInfo(safety).fileName().startsWith(QStringLiteral("演示帐套(恢复前)")));
    EXPECT_TRUE(succeeded(checkBackupFile(safety)));
    ASSERT_TRUE(succeeded(restoreAsTheScreenDoes(safety, nullptr)));
    EXPECT_EQ(marked(), QStringLiteral("备份后的名称"));
}

// Backups hold all business data and the password hashes: whatever the
// user's umask, no other local user may read them.
TEST_F(BackupTest, PermissionsOfBackupsSafetyCopiesAndAutomaticBackupsAreTheOwnersOnly)
{
    const mode_t previous = ::umask(022);
    const auto mode = [](const QString &path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    ASSERT_TRUE(succeeded(backupAccountSet(target.path())));
    ASSERT_EQ(datFiles().size(), 1);
    const QString backup = target.filePath(datFiles().first());
    EXPECT_EQ(mode(backup), 0600);

    QString safety;
    ASSERT_TRUE(succeeded(restoreAsTheScreenDoes(backup, &safety)));
    EXPECT_EQ(mode(safety), 0600) << safety.toStdString();

    QTemporaryDir automatic;
    BackupSettings s;
    s.autoBackup = true;
    s.hours = 1;
    s.days = 10;
    s.path = automatic.path();
    saveBackupSettings(s);
    ASSERT_TRUE(succeeded(automaticBackup()));
    const QStringList made = QDir(automatic.path()).entryList({QStringLiteral("*.DAT")}, QDir::Files);
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(mode(automatic.filePath(made.first())), 0600);

    QString beforeClearing;
    ASSERT_TRUE(succeeded(backupBeforeClearing([](const QString &folder) { return backupAccountSet(folder); },
                                               cleanupBackupName(QStringLiteral("演示帐套"), QDateTime::currentDateTime()),
                                               &beforeClearing)));
    EXPECT_EQ(mode(beforeClearing), 0600);
    ::umask(previous);
}

TEST_F(BackupTest, FilesThatAreNoGoodBackupsAreRefusedAndTheSetStays)
{
    mark(QStringLiteral("原有数据"));
    ASSERT_TRUE(succeeded(backupAccountSet(target.path())));
    const QString good = target.filePath(datFiles().first());
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = goodFile.readAll();
    goodFile.close();

    auto write = [&](const QString &name, const QByteArray &content) {
        QFile f(target.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return f.fileName();
    };
    QByteArray damaged = bytes;
    // Scribble over the pages behind the header: the file still opens as a
    // database (SQLite) or a dump (server) but its content is broken.
    for (qsizetype i = bytes.size() / 3; i < bytes.size() * 2 / 3; i += 7)
        damaged[i] = char(damaged[i] ^ 0x5a);
    // The account-set list is a database but no account set.
    const QString listBackup = target.filePath(QStringLiteral("list.DAT"));
    ASSERT_TRUE(succeeded(backupSetToFile(QStringLiteral("codeinfo.db"), listBackup)));

    const struct {
        const char *what;
        QString file;
    } cases[] = {
        {"text file", write(QStringLiteral("text.DAT"), QByteArray("not a backup at all\n").repeated(200))},
        {"empty file", write(QStringLiteral("empty.DAT"), QByteArray())},
        {"cut in half", write(QStringLiteral("half.DAT"), bytes.left(bytes.size() / 2))},
        {"damaged pages", write(QStringLiteral("damaged.DAT"), damaged)},
        {"no parameters table", listBackup},
        {"missing file", target.filePath(QStringLiteral("missing.DAT"))},
    };
    mark(QStringLiteral("恢复前的数据"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(checkBackupFile(c.file).ok());
        QString safety;
        expectOurSentenceFirst(restoreAsTheScreenDoes(c.file, &safety).message());
        EXPECT_TRUE(safety.isEmpty());
        EXPECT_EQ(marked(), QStringLiteral("恢复前的数据"));
    }
}

// A database that lacks tables or columns of an account set would wreck the
// set it replaced (the next login finds no operators): it is refused before
// anything is replaced, naming what it lacks.
TEST_F(BackupTest, IncompleteSetsAreRefusedBeforeAnythingIsReplaced)
{
    mark(QStringLiteral("原有数据"));
    // A second set, cut down step by step and backed up after each step.
    const QString cut = QStringLiteral("jxc_100009.db");
    buildAccountSet(cut, QStringLiteral("cut"));
    const int tables = int(allTableNames().size());
    const struct {
        const char *what;
        QStringList statements;
        QString lacks;
        bool fileCheckSeesIt;  // a server's dump lists its tables, not their columns
    } cases[] = {
        {"a column",
         {QStringLiteral("alter table jxc_goods drop column g_jm")},
         QStringLiteral("缺少1个数据列（jxc_goods.g_jm）"),
         !onServer()},
        {"a table", {QStringLiteral("drop table jxc_admin")}, QStringLiteral("缺少1个数据表（jxc_admin）"), true},
        {"all but the parameters", {}, QStringLiteral("缺少%1个数据表（").arg(tables - 1), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        {
            db::UseConnection use(QStringLiteral("cut"));
            QStringList statements = c.statements;
            if (statements.isEmpty())
                for (const QString &t : allTableNames())
                    if (t != QLatin1String("jxc_xtcs") && tableExists(t))
                        statements << QStringLiteral("drop table ") + t;
            for (const QString &sql : statements)
                execSql(sql);
        }
        const QString file = target.filePath(QString::fromLatin1(c.what) + QStringLiteral(".DAT"));
        ASSERT_TRUE(succeeded(backupSetToFile(cut, file)));

        EXPECT_EQ(checkBackupFile(file).message().contains(c.lacks), c.fileCheckSeesIt)
            << checkBackupFile(file).message().toStdString();
        QString safety;
        const QString refusal = restoreAsTheScreenDoes(file, &safety).message();
        EXPECT_TRUE(refusal.startsWith(QStringLiteral("恢复失败，所选文件不是完整的帐套备份文件：")))
            << refusal.toStdString();
        EXPECT_TRUE(refusal.contains(c.lacks)) << refusal.toStdString();
        EXPECT_TRUE(refusal.endsWith(QStringLiteral("帐套数据没有改变。"))) << refusal.toStdString();
        EXPECT_TRUE(safety.isEmpty());
        EXPECT_EQ(marked(), QStringLiteral("原有数据"));
        EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_admin")), QStringLiteral("1"));
        expectNothingStagedOnTheServer();
    }
}

// When the server's tool fails, the user reads first what happened and that
// the set stayed, then the tool's own words.
TEST_F(BackupTest, AFailingServerToolIsReportedAfterOurSentence)
{
    if (!onServer())
        GTEST_SKIP() << "SQLite restores without a tool";
    const QString backup = backupBetween(QStringLiteral("备份时的数据"), QStringLiteral("原有数据"));

    // A pg_restore that lists the dump as the real one does and then fails.
    QTemporaryDir tools;
    const QString real = QStandardPaths::findExecutable(QStringLiteral("pg_restore"));
    ASSERT_FALSE(real.isEmpty());
    writeTestFile(tools.filePath(QStringLiteral("pg_restore")),
                  QStringLiteral("#!/bin/sh\n"
                                 "[ \"$1\" = --list ] && exec '%1' \"$@\"\n"
                                 "echo 'pg_restore: error: could not write to the database: disk full' >&2\n"
                                 "exit 1\n")
                      .arg(real)
                      .toUtf8());
    QFile::setPermissions(tools.filePath(QStringLiteral("pg_restore")), QFile::ReadOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", tools.path().toLocal8Bit() + ':' + path);
    QString safety;
    const QString said = restoreAsTheScreenDoes(backup, &safety).message();
    qputenv("PATH", path);

    EXPECT_EQ(said, QStringLiteral("恢复失败，数据库服务器的恢复程序没有完成恢复，帐套数据没有改变。\r\n\r\n"
                                   "pg_restore 报告：\r\n"
                                   "pg_restore: error: could not write to the database: disk full"));
    EXPECT_EQ(marked(), QStringLiteral("原有数据"));
    EXPECT_TRUE(safety.isEmpty());
    expectNothingStagedOnTheServer();
}

// On the server a restore would pull the set from under the other
// workstations' feet: it is refused while they are connected, with their
// count, and their sessions go on.
TEST_F(BackupTest, AServerSetIsNotReplacedWhileOtherWorkstationsUseIt)
{
    if (!onServer())
        GTEST_SKIP() << "SQLite keeps no list of the users of a file";
    const QString backup = backupBetween(QStringLiteral("备份时的数据"), QStringLiteral("其他工作站在用的数据"));

    const QString other = openSecondConnection();
    QString safety;
    EXPECT_EQ(restoreAsTheScreenDoes(backup, &safety).message(),
              QStringLiteral("恢复失败，其他工作站正在使用该帐套（1个连接），帐套数据没有改变。\r\n\r\n"
                             "请在其他工作站退出后再恢复！"));
    EXPECT_TRUE(safety.isEmpty());
    EXPECT_EQ(marked(), QStringLiteral("其他工作站在用的数据"));
    {
        db::UseConnection use(other);
        EXPECT_EQ(marked(), QStringLiteral("其他工作站在用的数据"));
    }

    db::closeConnection(other);
    EXPECT_TRUE(succeeded(restoreAsTheScreenDoes(backup, &safety)));
    EXPECT_EQ(marked(), QStringLiteral("备份时的数据"));
}

TEST_F(BackupTest, FailuresAreReportedAndLeaveNoFile)
{
    EXPECT_EQ(backupAccountSet(target.filePath(QStringLiteral("no-such-folder"))).message(),
              QStringLiteral("备份失败，文件夹“%1”不存在！")
                  .arg(QDir::toNativeSeparators(target.filePath(QStringLiteral("no-such-folder")))));
    EXPECT_EQ(backupAccountSet(QStringLiteral("  ")).message(), QStringLiteral("备份路径必须填写！"));
    EXPECT_FALSE(backupSetToFile(QStringLiteral("jxc_999999.db"), target.filePath(QStringLiteral("x.DAT"))).ok());
    EXPECT_FALSE(backupSetToFile(QStringLiteral("jxc.db"), target.filePath(QStringLiteral("no-such/x.DAT"))).ok());
    // A folder where the file is to go stays, and so does no part file.
    const QString taken = target.filePath(QStringLiteral("taken.DAT"));
    ASSERT_TRUE(QDir().mkpath(taken + QStringLiteral("/inside")));
    EXPECT_EQ(backupSetToFile(QStringLiteral("jxc.db"), taken).message(),
              QStringLiteral("备份失败，不能覆盖文件“%1”！").arg(QDir::toNativeSeparators(taken)));
    EXPECT_TRUE(QFileInfo(taken + QStringLiteral("/inside")).isDir());
    EXPECT_TRUE(QDir(target.path()).entryList(QDir::Files).isEmpty());
    runtime().curZtDbName.clear();
    EXPECT_FALSE(backupAccountSet(target.path()).ok());
}

TEST_F(BackupTest, SettingsRoundTripAndTheAutomaticBackup)
{
    EXPECT_TRUE(succeeded(automaticBackup()));  // no folder set: nothing
    EXPECT_TRUE(datFiles().isEmpty());

    BackupSettings s;
    s.autoBackup = true;
    s.hours = 5;
    s.days = 10;
    s.path = target.path();
    s.onExit = true;
    saveBackupSettings(s);
    saveBackupSettings(s);
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_backup")), QStringLiteral("1"));
    const BackupSettings r = readBackupSettings();
    EXPECT_TRUE(r.exists);
    EXPECT_TRUE(r.autoBackup);
    EXPECT_EQ(r.hours, 5);
    EXPECT_EQ(r.days, 10);
    EXPECT_EQ(r.path, target.path());
    EXPECT_TRUE(r.onExit);

    // An old backup of any set is pruned after the automatic backup.
    QFile old(target.filePath(QStringLiteral("其他帐套20_01_01_00_00_00.DAT")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.setFileTime(QDateTime::currentDateTime().addDays(-30), QFileDevice::FileModificationTime);
    old.close();
    EXPECT_TRUE(succeeded(automaticBackup()));
    const QStringList files = datFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.first().startsWith(QStringLiteral("演示帐套")));
}

// The safety copies that restores leave in the program's folder go by the
// backups' rule; other files there stay.
TEST_F(BackupTest, OldSafetyCopiesArePrunedWithTheBackups)
{
    const QDateTime now = QDateTime::currentDateTime();
    const struct {
        QString name;
        int daysOld;
        bool kept;
    } files[] = {
        {QStringLiteral("其他帐套(恢复前)20_01_01_00_00_00.DAT"), 30, false},
        {QStringLiteral("演示帐套(恢复前)20_01_01_00_00_00_2.DAT"), 30, false},
        {QStringLiteral("演示帐套(恢复前)26_12_12_00_00_00.DAT"), 0, true},
        {QStringLiteral("用户放的20_01_01_00_00_00.DAT"), 30, true},
    };
    for (const auto &f : files) {
        QFile file(ProgramFolder::file(f.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.setFileTime(now.addDays(-f.daysOld), QFileDevice::FileModificationTime);
    }
    BackupSettings s;
    s.days = 7;
    s.path = target.path();
    saveBackupSettings(s);
    EXPECT_TRUE(succeeded(automaticBackup()));
    for (const auto &f : files)
        EXPECT_EQ(QFileInfo::exists(ProgramFolder::file(f.name)), f.kept) << f.name.toStdString();
}

// What a backup or restore ended in the middle of left behind: the
// unfinished copy and its journal, once nothing writes them any more. A
// set's own journal and other files are never touched.
TEST(InterruptedCopies, AreRemovedOnceNothingWritesThem)
{
    QTemporaryDir dir;
    const QDateTime now = QDateTime::currentDateTime();
    const struct {
        const char *name;
        int minutesOld;
        bool kept;
    } files[] = {
        {"a(恢复前)26_12_12_10_00_00.DAT.part", 11, false},
        {"a(恢复前)26_12_12_10_00_00.DAT.part-journal", 30, false},
        {"b26_12_12_10_00_00.DAT.part", 1, true},           // still being written
        {"b26_12_12_10_00_00.DAT.part-journal", 30, true},  // its copy is
        {"c26_12_12_10_00_00.dat.part-journal", 30, false},
        {"jxc.db.part", 20, false},
        {"jxc.db", 60, true},
        {"jxc.db-journal", 60, true},
        {"download.part", 60, true},
        {"d26_12_12_10_00_00.DAT", 60, true},
    };
    for (const auto &f : files) {
        QFile file(dir.filePath(QString::fromUtf8(f.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.setFileTime(now.addSecs(-60 * f.minutesOld), QFileDevice::FileModificationTime);
    }
    removeInterruptedCopies(dir.path(), now);
    for (const auto &f : files)
        EXPECT_EQ(QFileInfo::exists(dir.filePath(QString::fromUtf8(f.name))), f.kept) << f.name;
}

// Pruning deletes regular *.DAT files of the folder older than the kept days
// before today's midnight, and nothing else.
TEST(BackupPruning, DeletesOnlyOldRegularDatFilesOfTheFolder)
{
    QTemporaryDir dir;
    QTemporaryDir outside;
    const QDate today(2026, 12, 12);
    const QDateTime midnight(today, QTime(0, 0));
    auto make = [&](const QString &name, const QDateTime &modified) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
        f.write("x");
        f.flush();
        f.setFileTime(modified, QFileDevice::FileModificationTime);
    };
    const QDateTime old = midnight.addDays(-7).addSecs(-1);
    const QDateTime kept = midnight.addDays(-7).addSecs(1);
    make(QStringLiteral("a_old.DAT"), old);
    make(QStringLiteral("b_old.dat"), old);
    make(QStringLiteral("c_kept.DAT"), kept);
    make(QStringLiteral("d_old.txt"), old);
    make(QStringLiteral("e_old.DAT.bak"), old);
    make(QStringLiteral("f_oldDAT"), old);
    QDir(dir.path()).mkpath(QStringLiteral("g_folder.DAT"));
    QDir(dir.path()).mkpath(QStringLiteral("sub"));
    make(QStringLiteral("sub/h_old.DAT"), old);
    // A link named like a backup, to a file elsewhere: neither goes.
    QFile target(outside.filePath(QStringLiteral("precious.DAT")));
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.close();
    ASSERT_TRUE(QFile::link(target.fileName(), dir.filePath(QStringLiteral("i_link.DAT"))));

    auto present = [&] {
        QStringList names;
        for (const QString &n :
             QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name))
            names << n;
        if (QFileInfo::exists(dir.filePath(QStringLiteral("sub/h_old.DAT"))))
            names << QStringLiteral("sub/h_old.DAT");
        return names;
    };
    const QStringList all = present();

    EXPECT_TRUE(pruneBackupFiles(dir.path(), 0, today).isEmpty());
    EXPECT_EQ(present(), all);

    EXPECT_TRUE(pruneBackupFiles(dir.path(), 7, today).isEmpty());
    QStringList expected = all;
    expected.removeAll(QStringLiteral("a_old.DAT"));
    expected.removeAll(QStringLiteral("b_old.dat"));
    EXPECT_EQ(present(), expected);
    EXPECT_TRUE(QFileInfo::exists(target.fileName()));
}

}  // namespace

// A backup that cannot be written is told by the folder the user chose,
// with a reason in the user's words, and leaves no file there; the note
// kept for the next start has one kind of line end.
TEST_F(BackupTest, AFolderThatCannotBeWrittenOrIsFullIsToldByItsName)
{
    const auto said = [](const QString &folder, const QString &reason) {
        return reason.arg(QDir::toNativeSeparators(QFileInfo(folder).absoluteFilePath()));
    };
    const QString unwritable = QStringLiteral(
        "备份失败，文件夹“%1”不能写入（没有写入的权限，或是只读的），备份文件没有写成！"
        "请选择其他文件夹后重新备份。");
    const QString full = QStringLiteral(
        "备份失败，文件夹“%1”所在的磁盘已满，备份文件没有写成！请腾出磁盘空间或选择其他文件夹后重新备份。");
    const QString tooLarge = QStringLiteral(
        "备份失败，备份文件超过了文件夹“%1”所在磁盘允许的文件大小，没有写成！请选择其他文件夹后重新备份。");
    const auto check = [&](const QString &folder, const QString &expected, const std::function<Outcome()> &backup) {
        const Outcome result = backup();
        EXPECT_EQ(result.message(), expected);
        EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty()) << folder.toStdString();
        const QString note = exitBackupFailedText(QStringLiteral("演示帐套"), result.message());
        EXPECT_FALSE(note.contains(u'\r')) << note.toStdString();
        EXPECT_EQ(note.count(u'\n'), 1) << note.toStdString();
    };

    {
        SCOPED_TRACE("a folder without the right to write");
        SmallFolder mounted(256);
        QString folder = target.filePath(QStringLiteral("只读"));
        if (permissionsBindUs()) {
            ASSERT_TRUE(QDir().mkpath(folder));
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        } else if (mounted.makeReadOnly()) {
            folder = mounted.path();
        } else {
            folder.clear();
            std::cout << "[ NOTE ] the superuser writes any folder and no read-only file system can be made ("
                      << mounted.why().toStdString() << "): the unwritable folder is left out\n";
        }
        if (!folder.isEmpty())
            check(folder, said(folder, unwritable), [&] { return backupAccountSet(folder); });
        QFile::setPermissions(target.filePath(QStringLiteral("只读")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    {
        SCOPED_TRACE("a full disk");
        SmallFolder tiny(8);
        if (tiny.available())
            check(tiny.path(), said(tiny.path(), full), [&] { return backupAccountSet(tiny.path()); });
        else
            std::cout << "[ NOTE ] no small file system (" << tiny.why().toStdString()
                      << "): the full disk is left out, the file-size limit below stands in\n";
    }
    {
        // A disk that takes no file beyond a size (FAT's 4 GB): the
        // process's own file-size limit refuses the write as that does.
        SCOPED_TRACE("a file beyond the disk's largest");
        const QString folder = target.filePath(QStringLiteral("限额"));
        ASSERT_TRUE(QDir().mkpath(folder));
        check(folder, said(folder, tooLarge), [&] {
            struct rlimit previous {};
            getrlimit(RLIMIT_FSIZE, &previous);
            const auto handler = std::signal(SIGXFSZ, SIG_IGN);
            struct rlimit small = previous;
            // Room for the set's own shared-memory index, not for the copy
            // of its hundred tables.
            small.rlim_cur = 64 * 1024;
            setrlimit(RLIMIT_FSIZE, &small);
            Outcome result = backupAccountSet(folder);
            setrlimit(RLIMIT_FSIZE, &previous);
            std::signal(SIGXFSZ, handler);
            return result;
        });
    }
    // The set itself is as it was, and a folder that takes it takes it.
    EXPECT_TRUE(succeeded(backupAccountSet(target.path())));
}

// The backup made before clearing data takes the place of a file of its
// name in one step; where the backup fails, that file stays as it was.
TEST_F(BackupTest, TheBackupBeforeClearingReplacesAFileOfItsNameOnlyWhenItStands)
{
    const QString name = QStringLiteral("演示帐套26_12_15_09_00_00.DAT");
    const QString target = UserFolder::file(name);
    const auto content = [&] {
        QFile f(target);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("older backup");
    }
    const auto writing = [](const QByteArray &bytes) {
        return [bytes](const QString &folder) {
            QFile f(folder + QStringLiteral("/made.DAT"));
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
            return Outcome::success();
        };
    };
    EXPECT_FALSE(backupBeforeClearing([](const QString &) { return Outcome::refused(QStringLiteral("磁盘已满")); },
                                      name, nullptr)
                     .ok());
    EXPECT_EQ(content(), QByteArray("older backup"));
    QString path;
    ASSERT_TRUE(succeeded(backupBeforeClearing(writing("new backup"), name, &path)));
    EXPECT_EQ(path, QDir::toNativeSeparators(target));
    EXPECT_EQ(content(), QByteArray("new backup"));
    // No scratch folder is left beside it.
    EXPECT_TRUE(QDir(QFileInfo(target).path()).entryList({QStringLiteral("backup-*")}, QDir::Dirs).isEmpty());
    QFile::remove(target);
}

// A backup takes the place of a file of its name whole, in one rename: a
// full disk leaves the older backup as it was, and one written replaces it
// readable by its owner only. Another writer of the same name (a second
// workstation backing up into a shared folder) keeps its part and puts its
// own file later; what a killed backup of that name left goes.
TEST_F(BackupTest, ReplacesAnOlderBackupWholeBesideAnotherWriter)
{
    const QByteArray older = QByteArrayLiteral("older backup");
    const auto bytesOf = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    {
        SmallFolder tiny(64);
        if (tiny.available()) {
            const QString file = tiny.filePath(QStringLiteral("演示帐套.DAT"));
            writeTestFile(file, older);
            EXPECT_FALSE(backupSetToFile(QStringLiteral("jxc.db"), file).ok());
            EXPECT_EQ(bytesOf(file), older);
            EXPECT_EQ(QDir(tiny.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("演示帐套.DAT")});
        } else {
            std::cout << "[ NOTE ] no small file system (" << tiny.why().toStdString()
                      << "): the full disk is left out\n";
        }
    }

    const QString file = target.filePath(QStringLiteral("演示帐套.DAT"));
    writeTestFile(file, older);
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    writeTestFile(file + QStringLiteral(".part"), "left by a killed backup");
    WholeFile other(file);
    ASSERT_TRUE(other.open());
    other.device()->write("the other workstation's backup");
    ASSERT_TRUE(succeeded(backupSetToFile(QStringLiteral("jxc.db"), file)));
    EXPECT_TRUE(succeeded(checkBackupFile(file)));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);  // not the older file's 0644
    const QStringList parts = QDir(target.path()).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden);
    EXPECT_EQ(parts, QStringList{QFileInfo(other.partPath()).fileName()});
    ASSERT_TRUE(other.commit());
    EXPECT_EQ(bytesOf(file), QByteArray("the other workstation's backup"));
}

// The backup before clearing that fails says what failed, in which folder
// (the user's data folder, never the temporary folder the routine wrote
// into), the system's own words after "系统报告：", and what the user can
// do; no file of the backup's name and no temporary folder stays.
TEST_F(BackupTest, TheBackupBeforeClearingSaysWhatFailedWhereAndWhatToDo)
{
    const QString name = QStringLiteral("演示帐套26_12_15_09_00_00.DAT");
    const QString folder = QDir::toNativeSeparators(QDir::cleanPath(UserFolder::path()));
    const QString checkTheFolder = QStringLiteral(
        "请确认该文件夹可以写入、所在磁盘还有足够的空间，然后重新操作；也可以先用“备份/恢复数据库”把帐套备份到其他文件夹。");
    const auto writingFiles = [](int files) {
        return [files](const QString &into) {
            for (int i = 0; i < files; ++i) {
                QFile f(into + QStringLiteral("/part%1.DAT").arg(i));
                f.open(QIODevice::WriteOnly);
                f.write("backup");
            }
            return Outcome::success();
        };
    };
    const struct {
        const char *name;
        BackupRoutine backup;
        QString expected;
        bool nameTakenByAFolder = false;
    } cases[] = {
        {"the routine writes nothing", writingFiles(0),
         QStringLiteral("备份失败，备份程序报告已经完成，却没有在文件夹“%1”中写出备份文件，帐套没有备份！").arg(folder) +
             checkTheFolder},
        {"the routine writes two files", writingFiles(2),
         QStringLiteral("备份失败，备份程序在文件夹“%1”中写出了2个文件，无法确定哪一个是备份文件，帐套没有备份！").arg(folder) +
             checkTheFolder},
        {"the routine is refused in the folder it was given",
         [](const QString &into) {
             return Outcome::refused(QStringLiteral("备份失败，文件夹“%1”所在的磁盘已满，备份文件没有写成！")
                                         .arg(QDir::toNativeSeparators(into)));
         },
         QStringLiteral("备份失败，文件夹“%1”所在的磁盘已满，备份文件没有写成！").arg(folder)},
        {"a folder holds the backup's name", writingFiles(1),
         QStringLiteral("备份失败，备份文件不能以“%1”为名放入文件夹“%2”，帐套没有备份！"
                        "请确认该文件夹可以写入、其中没有同名的文件夹或被其他程序占用的同名文件，然后重新操作。"
                        "\r\n\r\n系统报告：")
                 .arg(name, folder) +
             QString::fromLocal8Bit(std::strerror(EISDIR)),
         true},
    };
    const QString target = UserFolder::file(name);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.nameTakenByAFolder) {
            ASSERT_TRUE(QDir().mkpath(target + QStringLiteral("/kept")));
        }
        const Outcome result = backupBeforeClearing(c.backup, name, nullptr);
        EXPECT_EQ(result.message(), c.expected);
        EXPECT_EQ(QFileInfo(target).isDir(), c.nameTakenByAFolder);
        EXPECT_FALSE(QFileInfo(target).isFile());
        EXPECT_TRUE(QDir(UserFolder::path()).entryList({QStringLiteral("backup-*")}, QDir::Dirs).isEmpty());
        QDir(target).removeRecursively();
    }
    // No temporary folder can be made: the system's words come last.
    if (permissionsBindUs()) {
        const QString user = UserFolder::path();
        const QFile::Permissions before = QFile::permissions(user);
        QFile::setPermissions(user, QFile::ReadOwner | QFile::ExeOwner);
        const Outcome result = backupBeforeClearing(writingFiles(1), name, nullptr);
        QFile::setPermissions(user, before);
        const QString sentence =
            QStringLiteral("备份失败，不能在文件夹“%1”中建立备份用的临时文件夹，备份文件没有写成！").arg(folder) +
            checkTheFolder + QStringLiteral("\r\n\r\n系统报告：");
        EXPECT_TRUE(result.message().startsWith(sentence)) << result.message().toStdString();
        EXPECT_GT(result.message().size(), sentence.size()) << result.message().toStdString();
        EXPECT_FALSE(QFileInfo::exists(target));
    }
}
