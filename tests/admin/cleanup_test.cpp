/*
 * Drives the clean-up screen over a filled account set and judges it by comparing snapshots of the
 * tables. The fixture takes one snapshot of the newly created tables before filling them, and that
 * is the yardstick for whatever has to be emptied. Most tests go through runSecondPanel(), which
 * queues the answers to the backup and clearing questions, walks both panels and returns the
 * messages shown. A fake backup takes the place of the real routine and can be made to fail. After
 * a run, the set has to be filled and the screen activated again before the next one.
 */
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QRegularExpression>
#include <QtTest/QTest>
#include <memory>

#include "datamodule.h"
#include "enginefixture.h"
#include "fakebackup.h"
#include "messages.h"
#include "runtime.h"
#include "schema_build.h"
#include "screens.h"
#include "settlement.h"
#include "sjql.h"
#include "tablesets.h"

// The clean-up screen over an account set with a little of everything.
class Cleanup : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        // The backup's file name begins with this name, which a test below matches.
        runtime().curZtName = "默认帐套";
        // The set as a clean-up that deletes everything leaves it.
        createAllTables();
        // Has to come before fill(). The columns passed are left out of the snapshot, since they
        // change even in tables that are kept.
        fresh = snapshot(resetColumns);
        fill();
        screen = std::make_unique<TF_Sjql>();
        screen->setBackupRoutine(backup.routine());
        screen->activate();
    }

    void fill()
    {
        addGoods("A", "甲商品", "4");
        addSupplier("100002", "乙供货商");
        addCustomer("100002", "乙顾客");
        addWarehouse("100002", "二号库");
        execSql("insert into jxc_admin (a_sn,a_name,r_sn) values ('100002','张三','100001')");
        execSql("update jxc_xtcs set cs_xsws=3");
        // 10 pieces at 4 here and 10 at 5 in the approved purchase below give an average cost of
        // (40 + 50) / 20 = 4.5, which a clean-up that keeps the goods must preserve.
        openingStock("A", "100001", "10", "4");
        purchase("CJ26030110001", "2026-03-01", {{"A", "10", "5"}}, "0", 1, "100002");
        ASSERT_TRUE(succeeded(approveDocument("CJ26030110001")));
        // This purchase and the sale below are not approved; they are the two pending documents
        // the clearing question counts.
        purchase("CJ26030210001", "2026-03-02", {{"A", "1", "5"}});
        sale("XS26030310001", "2026-03-03", {{"A", "1", "9"}});
        execSql("insert into jxc_log (log_time,a_name,log_note) values ('2026-03-03 08:00:00','admin','x')");
    }

    // Runs the second panel with the choice and the answers to the backup
    // and the clearing questions.
    messages::Script &runSecondPanel(bool deleteAll, messages::Answer backup, messages::Answer clear)
    {
        // Assigning alone would construct the new script while the old one is still alive, so the
        // old one goes first. A reference returned by an earlier call is invalid from here on.
        script.reset();
        script = std::make_unique<messages::Script>();
        script->answer(backup).answer(clear);
        // The first panel starts on rSele12, which leads to the wizard, so the clean-up has to be
        // chosen explicitly.
        screen->rSele11->setChecked(true);
        // Opens the second panel, where rSele23 deletes everything and rSele21 keeps the basic
        // information.
        screen->confirmFirst();
        (deleteAll ? screen->rSele23 : screen->rSele21)->setChecked(true);
        screen->confirmSecond();
        return *script;
    }

    QStringList backupFiles() { return QDir(folder()->path()).entryList({"*.DAT"}, QDir::Files); }

    // Columns that the clearing of business data resets in kept tables.
    const QStringList resetColumns = {"jxc_goods.g_kc", "jxc_goods.ghs_sn", "jxc_ghsxx.ghs_lwje", "jxc_khxx.kh_lwje"};
    QMap<QString, QStringList> fresh;
    std::unique_ptr<TF_Sjql> screen;
    std::unique_ptr<messages::Script> script;
    FakeBackup backup;
};

TEST_F(Cleanup, EachChoiceClearsWhatItSaysAndNothingElse)
{
    // Kept tables keep their rows; the goods lose their stock and the
    // partners the balances of the emptied ledger. Every other table is
    // as a fresh set has it.
    const QStringList basicInfo = {"jxc_goods",  "jxc_goodsclass", "jxc_dw",   "jxc_color",   "jxc_ggxh",
                                   "jxc_ghsxx",  "jxc_ghstype",    "jxc_zone", "jxc_khxx",    "jxc_khtype",
                                   "jxc_admin",  "jxc_role",       "jxc_xtcs", "jxc_company", "jxc_skin",
                                   "jxc_backup", "jxc_nj",         "jxc_mryt", "jxc_import"};
    // Deleting everything keeps no table, the operators included, so only that choice demands a
    // new login.
    const struct {
        bool deleteAll;
        QStringList kept;
        bool newLogin;
    } cases[] = {{false, basicInfo, false}, {true, {}, true}};

    for (const auto &c : cases) {
        SCOPED_TRACE(c.deleteAll ? "删除所有数据" : "保留基本信息");
        // Cleared for each case, so that the value checked below was set by this run.
        runtime().reloginRequired.clear();
        const auto before = snapshot(resetColumns);
        runSecondPanel(c.deleteAll, messages::Answer::No, messages::Answer::Yes);
        EXPECT_EQ(script->lastText(), "删除完成！");
        EXPECT_EQ(screen->result(), QDialog::Accepted);

        const auto after = snapshot(resetColumns);
        for (const QString &t : allTableNames()) {
            // The log is kept by neither choice and is checked on its own below.
            if (t == "jxc_log")
                continue;
            if (c.kept.contains(t))
                EXPECT_EQ(after.value(t), before.value(t)) << t.toStdString() << " was to be kept";
            else
                EXPECT_EQ(after.value(t), fresh.value(t)) << t.toStdString() << " was to be emptied";
        }
        // After deleting everything there is no goods or supplier row left to read.
        if (!c.deleteAll) {
            EXPECT_EQ(row("select g_kc,g_pjjj from jxc_goods where g_sn='A'"), "0|4.5");
            EXPECT_EQ(value("select ghs_lwje from jxc_ghsxx where ghs_sn='100002'"), "0");
        }
        EXPECT_EQ(value("select count(*) from jxc_log"), "0");
        EXPECT_EQ(runtime().reloginRequired == "1", c.newLogin);
        // The first case kept the basic information, so the tables are built anew before fill()
        // inserts the same rows again.
        createAllTables();
        fill();
        screen->activate();
    }
}

TEST_F(Cleanup, TheQuestionNamesThePendingDocumentsAndANoClearsNothing)
{
    // Without left-out columns this time: after a No, even stock and balances must be unchanged.
    const auto before = snapshot();
    auto &s = runSecondPanel(false, messages::Answer::No, messages::Answer::No);
    EXPECT_EQ(s.texts(), (QStringList{"系统初始化之前建议先备份数据库，现在是否备份数据库？",
                                      "帐套中有2张未审核的单据，将一并删除。\r\n\r\n是否要删除所有营业数据？"}));
    EXPECT_EQ(s.shown().front().title, "信息提醒");
    EXPECT_EQ(backup.calls, 0);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(screen->result(), QDialog::Rejected);
    EXPECT_TRUE(runtime().reloginRequired.isEmpty());

    // Without pending documents the question is the plain one.
    execSql("delete from jxc_jhd where j_status=0");
    // The only sale is a pending one, so emptying the table removes the last pending document.
    execSql("delete from jxc_lsxsd");
    EXPECT_EQ(cleanupQuestion(pendingDocumentCount()), "是否要删除所有营业数据？");
}

TEST_F(Cleanup, ABackupComesFirstAndAFailedOneStopsTheClearing)
{
    auto &s = runSecondPanel(true, messages::Answer::Yes, messages::Answer::Yes);
    ASSERT_EQ(backupFiles().size(), 1);
    // A two-digit year and five more pairs for month, day, hour, minute and second, as in
    // 默认帐套26_03_05_14_05_30.DAT.
    EXPECT_TRUE(QRegularExpression("^默认帐套\\d\\d(_\\d\\d){5}\\.DAT$").match(backupFiles().first()).hasMatch())
        << backupFiles().first().toStdString();
    // Index 0 is the question about the backup; the success message follows it, ahead of the
    // clearing question.
    EXPECT_EQ(s.texts().at(1),
              "备份成功！备份文件保存在" + QDir::toNativeSeparators(folder()->file(backupFiles().first())));
    EXPECT_EQ(s.lastText(), "删除完成！");

    // A failing backup: a warning, and nothing is cleared.
    fill();
    // Returns the screen to its first panel after the finished run.
    screen->activate();
    const auto before = snapshot();
    backup.failure = "备份失败，磁盘已满！";
    auto &failed = runSecondPanel(true, messages::Answer::Yes, messages::Answer::Yes);
    // Only two texts: although a Yes was prepared for it, the clearing question is never put. The
    // screen adds to the routine's own words that nothing was changed.
    EXPECT_EQ(failed.texts(), (QStringList{"系统初始化之前建议先备份数据库，现在是否备份数据库？",
                                           "备份失败，磁盘已满！\r\n\r\n数据清理已取消，数据未作任何修改。"}));
    EXPECT_EQ(failed.unanswered(), 0);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Cleanup, PanelsAndKeys)
{
    EXPECT_FALSE(screen->panel1->isHidden());
    EXPECT_TRUE(screen->panel2->isHidden());
    EXPECT_TRUE(screen->rSele12->isChecked());
    EXPECT_TRUE(screen->rSele21->isChecked());

    screen->rSele11->setChecked(true);
    QTest::keyClick(screen.get(), Qt::Key_F5);
    EXPECT_TRUE(screen->panel1->isHidden());
    EXPECT_FALSE(screen->panel2->isHidden());

    // F6 runs the second panel's button: No to both questions.
    messages::Script s;
    // Not the default, so the check after activate() can tell that the choice was reset.
    screen->rSele23->setChecked(true);
    QTest::keyClick(screen.get(), Qt::Key_F6);
    // Two messages show that a No to the backup still leads on to the clearing question.
    EXPECT_EQ(s.shown().size(), 2);

    // Every showing starts again on the first panel with the defaults.
    screen->activate();
    EXPECT_FALSE(screen->panel1->isHidden());
    EXPECT_TRUE(screen->panel2->isHidden());
    EXPECT_TRUE(screen->rSele12->isChecked());
    EXPECT_TRUE(screen->rSele21->isChecked());
}

TEST_F(Cleanup, TheWizardChoiceRunsTheWizardAndThenCloses)
{
    int created = 0;
    int activated = 0;
    screens::registerScreen("TF_Guide", {[&created](QWidget *owner) {
                                             ++created;
                                             auto *d = new QDialog(owner);
                                             d->setObjectName("TF_Guide");
                                             return d;
                                         },
                                         [&activated](QDialog *) { ++activated; },
                                         {}});
    QStringList shown;
    // Records the dialog in place of running it, so the test does not block.
    screen->setWizardRunner([&shown](QDialog *d) { shown << d->objectName(); });
    // No radio button is touched: the default choice is the wizard.
    screen->confirmFirst();
    screen->activate();
    screen->confirmFirst();
    // The callbacks refer to local variables of this test, so they must not stay registered after
    // it.
    screens::unregisterScreen("TF_Guide");
    // The dialog is created on first use and reused, but activated for each showing, hence one
    // creation and two activations.
    EXPECT_EQ(created, 1);
    EXPECT_EQ(activated, 2);
    EXPECT_EQ(shown, (QStringList{"TF_Guide", "TF_Guide"}));
    EXPECT_EQ(screen->result(), QDialog::Rejected);
}
