// Backups of the logged-in set and their restore while the set is open, the
// refusal of files that are no good backups, and the pruning of old files.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "backup.h"
#include "datamodule.h"
#include "programfolder.h"
#include "runtime.h"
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
    ASSERT_EQ(backupAccountSet(target.path()), QString());
    const QStringList files = datFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.first().startsWith(QStringLiteral("演示帐套")));
    EXPECT_FALSE(QFileInfo::exists(target.filePath(files.first() + QStringLiteral(".part"))));
    const QString backup = target.filePath(files.first());
    EXPECT_EQ(checkBackupFile(backup), QString());

    // Work goes on after the backup; the restore brings the backed-up state.
    mark(QStringLiteral("备份后的名称"));
    execSql(QStringLiteral("insert into jxc_log (log_time,a_name,log_note) values ('2026-01-02 00:00:00','x',?)"),
            {QStringLiteral("备份后写的日志")});
    QString safety;
    ASSERT_EQ(restoreAccountSet(QStringLiteral("jxc.db"), backup, &safety), QString());
    connectDatabase(QStringLiteral("jxc.db"));
    EXPECT_EQ(marked(), QStringLiteral("备份时的名称"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_log where log_note=?"),
                          {QStringLiteral("备份后写的日志")}),
              QStringLiteral("0"));

    // The safety copy holds the set as it was before the restore.
    ASSERT_TRUE(QFileInfo(safety).isFile());
    EXPECT_TRUE(QFileInfo(safety).fileName().startsWith(QStringLiteral("演示帐套(恢复前)")));
    EXPECT_EQ(checkBackupFile(safety), QString());
    ASSERT_EQ(restoreAccountSet(QStringLiteral("jxc.db"), safety), QString());
    connectDatabase(QStringLiteral("jxc.db"));
    EXPECT_EQ(marked(), QStringLiteral("备份后的名称"));
}

TEST_F(BackupTest, FilesThatAreNoGoodBackupsAreRefusedAndTheSetStays)
{
    mark(QStringLiteral("原有数据"));
    ASSERT_EQ(backupAccountSet(target.path()), QString());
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
    ASSERT_EQ(backupSetToFile(QStringLiteral("codeinfo.db"), listBackup), QString());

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
        EXPECT_NE(checkBackupFile(c.file), QString());
        QString safety;
        EXPECT_TRUE(restoreAccountSet(QStringLiteral("jxc.db"), c.file, &safety).startsWith(QStringLiteral("恢复失败")));
        EXPECT_TRUE(safety.isEmpty());
        connectDatabase(QStringLiteral("jxc.db"));
        EXPECT_EQ(marked(), QStringLiteral("恢复前的数据"));
    }
}

TEST_F(BackupTest, FailuresAreReportedAndLeaveNoFile)
{
    EXPECT_EQ(backupAccountSet(target.filePath(QStringLiteral("no-such-folder"))),
              QStringLiteral("备份失败，文件夹不存在！"));
    EXPECT_EQ(backupAccountSet(QStringLiteral("  ")), QStringLiteral("备份路径必须填写！"));
    EXPECT_NE(backupSetToFile(QStringLiteral("jxc_999999.db"), target.filePath(QStringLiteral("x.DAT"))), QString());
    EXPECT_NE(backupSetToFile(QStringLiteral("jxc.db"), target.filePath(QStringLiteral("no-such/x.DAT"))), QString());
    EXPECT_TRUE(QDir(target.path()).entryList(QDir::Files).isEmpty());
    runtime().curZtDbName.clear();
    EXPECT_NE(backupAccountSet(target.path()), QString());
}

TEST_F(BackupTest, SettingsRoundTripAndTheAutomaticBackup)
{
    EXPECT_EQ(automaticBackup(), QString());  // no folder set: nothing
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
    EXPECT_EQ(automaticBackup(), QString());
    const QStringList files = datFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.first().startsWith(QStringLiteral("演示帐套")));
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
        for (const QString &n : QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System,
                                                            QDir::Name))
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
