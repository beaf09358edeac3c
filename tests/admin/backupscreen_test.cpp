// The backup screen: its refusals and messages, the settings it keeps, the
// automatic backup switched at once, the restore of the set in use with its
// question and the login it asks for; the wizard's simpler screen.

#include <QComboBox>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "backup.h"
#include "backupscreen.h"
#include "datamodule.h"
#include "messages.h"
#include "runtime.h"
#include "loggedinset.h"

namespace {

// Drives the two backup screens through their widgets against a logged-in account set and checks
// what each run leaves behind. A test fills in the fields, calls run(), then compares the message
// texts the script collected, the stored settings, the runtime values and the .DAT files in a
// temporary folder. The restore test also marks the set before and after a backup, so the mark
// read back tells which state is in use.
class BackupScreen : public LoggedInSetTest {
protected:
    // Reads the folder afresh on each call, so a test can compare the files before and after a
    // run.
    QStringList backups() const
    {
        return QDir(dir.path()).entryList({QStringLiteral("*.DAT")}, QDir::Files, QDir::Name);
    }
    QTemporaryDir dir;
};

TEST_F(BackupScreen, BackupTabRefusesKeepsTheSettingsAndBacksUp)
{
    messages::Script script;
    TF_Backup screen;
    screen.activate();
    EXPECT_FALSE(screen.tsj->isEnabled());
    EXPECT_EQ(screen.comDays->currentText(), QStringLiteral("7"));

    screen.run();
    // One character over the limit, the shortest path that must be refused; the message gives the
    // limit as 128, so this is 129.
    screen.tPath->setText(QString(kMaxBackupPathLength + 1, u'x'));
    screen.run();
    // Neither the empty nor the overlong path may get as far as writing a row to jxc_backup.
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_backup")), QStringLiteral("0"));

    screen.tPath->setText(dir.filePath(QStringLiteral("missing")));
    screen.chkAuto->setChecked(true);
    EXPECT_TRUE(screen.tsj->isEnabled());
    screen.tsj->setValue(3);
    screen.comDays->setCurrentText(QStringLiteral("15"));
    screen.chkExit->setChecked(true);
    screen.run();
    // The settings are kept even when the folder is missing.
    BackupSettings s = readBackupSettings();
    EXPECT_TRUE(s.autoBackup && s.onExit);
    EXPECT_EQ(s.hours, 3);
    EXPECT_EQ(s.days, 15);
    // The running program must take up the new values in the same run, although the backup itself
    // failed for want of the folder.
    EXPECT_EQ(runtime().backupAuto, QStringLiteral("1"));
    EXPECT_EQ(runtime().backupHours, 3);
    EXPECT_EQ(runtime().backupOnExit, QStringLiteral("1"));
    EXPECT_TRUE(backups().isEmpty());

    screen.tPath->setText(dir.path());
    screen.chkAuto->setChecked(false);
    screen.run();
    EXPECT_EQ(runtime().backupAuto, QStringLiteral("0"));
    EXPECT_EQ(backups().size(), 1);
    EXPECT_EQ(screen.progress->value(), 100);
    // Four runs give four messages in order: empty path, overlong path, missing folder, success.
    EXPECT_EQ(script.texts(),
              QStringList({QStringLiteral("备份路径必须填写！"), QStringLiteral("备份路径太长，不能超过128个字符！"),
                           missingBackupFolderText(dir.filePath(QStringLiteral("missing"))), QStringLiteral("备份完成！")}));

    // The next showing reads what was kept.
    screen.activate();
    EXPECT_EQ(screen.tPath->text(), dir.path());
    EXPECT_FALSE(screen.chkAuto->isChecked());
    EXPECT_TRUE(screen.chkExit->isChecked());
    EXPECT_EQ(screen.comDays->currentText(), QStringLiteral("15"));
}

TEST_F(BackupScreen, RestoreTabAsksChecksAndAsksForALogin)
{
    mark(QStringLiteral("备份时"));
    ASSERT_TRUE(succeeded(backupAccountSet(dir.path())));
    const QString file = dir.filePath(backups().first());
    mark(QStringLiteral("备份后"));

    messages::Script script;
    TF_Backup screen;
    screen.activate();
    screen.tabs->setCurrentWidget(screen.cxTab2);
    screen.run();
    // A file that exists but holds no backup must fail with a message before any question is
    // asked.
    screen.tPath1->setText(dir.filePath(QStringLiteral("bad.DAT")));
    {
        QFile bad(screen.tPath1->text());
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write("no backup");
    }
    screen.run();
    screen.tPath1->setText(file);
    // The answer has to be queued before run(), which asks the question while it is working.
    script.answer(messages::Answer::No);
    screen.run();
    EXPECT_EQ(marked(), QStringLiteral("备份后"));
    EXPECT_TRUE(runtime().reloginRequired.isEmpty());

    script.answer(messages::Answer::Yes);
    screen.run();
    EXPECT_EQ(marked(), QStringLiteral("备份时"));
    EXPECT_EQ(runtime().reloginRequired, QStringLiteral("1"));
    const QStringList texts = script.texts();
    // Four runs but five texts: the empty path, the bad file, the question answered No, then the
    // question answered Yes followed by the completion message.
    ASSERT_EQ(texts.size(), 5);
    EXPECT_EQ(texts[0], QStringLiteral("恢复路径必须填写！"));
    EXPECT_TRUE(texts[1].startsWith(QStringLiteral("恢复失败")));
    EXPECT_TRUE(texts[2].contains(QStringLiteral("演示帐套")));
    EXPECT_TRUE(texts[4].startsWith(QStringLiteral("恢复完成！")));
}

TEST_F(BackupScreen, WizardScreenKeepsItsSettingsAndBacksUp)
{
    messages::Script script;
    TF_Backup2 screen;
    screen.activate();
    screen.run();
    screen.tPath->setText(dir.path());
    screen.chkExit->setChecked(true);
    screen.run();
    EXPECT_EQ(backups().size(), 1);
    const BackupSettings s = readBackupSettings();
    EXPECT_FALSE(s.autoBackup);
    // This screen stores 0 days and no automatic backup, while the path and the backup on exit
    // come from its fields.
    EXPECT_EQ(s.days, 0);
    EXPECT_TRUE(s.onExit);
    EXPECT_EQ(s.path, dir.path());
    EXPECT_EQ(script.texts(), QStringList({QStringLiteral("备份路径必须填写！"), QStringLiteral("备份完成！")}));
}

}  // namespace
