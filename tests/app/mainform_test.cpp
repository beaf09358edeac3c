#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QTemporaryDir>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include "appfixture.h"
#include "backup.h"
#include "desktopopen.h"
#include "datagrid.h"
#include "datamodule.h"
#include "kcbj.h"
#include "login.h"
#include "mainform.h"
#include "screenshot.h"
#include "mainformlogic.h"
#include "messages.h"
#include "params.h"
#include "runtime.h"
#include "programscreens.h"
#include "screens.h"
#include "shellhooks.h"
#include "xtsd.h"

// The main window with its modal screens scripted: every showing lands in
// the trace, the login window runs the script the test sets.
class MainFormTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        form = std::make_unique<TF_MainForm>();
        form->setScreenRunner([this](QDialog *d) {
            trace << QStringLiteral("show ") + d->objectName();
            if (auto *l = qobject_cast<TF_Login *>(d); l && loginScript)
                loginScript(l);
            return 0;
        });
    }
    void TearDown() override
    {
        form.reset();
        AppTest::TearDown();
    }

    // The first showing with the administrator's empty password.
    void firstLogin()
    {
        loginScript = [](TF_Login *l) { l->login(); };
        ASSERT_TRUE(form->firstShow());
        trace.clear();
    }

    std::unique_ptr<TF_MainForm> form;
    std::function<void(TF_Login *)> loginScript;
};

TEST_F(MainFormTest, FirstLoginFillsTheStatusBarAndStartsTheStartUpTimer)
{
    EXPECT_EQ(form->statusPaneRj()->text(), "简易软件");
    EXPECT_EQ(form->statusPaneBtns()->text(), "按F2键锁定屏幕");
    firstLogin();
    EXPECT_EQ(form->statusPaneRj()->text(), "当前帐套:默认帐套");
    EXPECT_EQ(form->statusPaneAdmin()->text(), "操作员：admin");
    EXPECT_EQ(form->statusPaneHelp()->text(), "按F1键查看帮助文档");
    EXPECT_EQ(form->windowTitle(), "简易仓库管理系统 [本地商贸软件工作室] V1.0");
    EXPECT_TRUE(form->startupTimer()->isActive());
    EXPECT_EQ(form->startupTimer()->interval(), 200);
    EXPECT_FALSE(form->endRequested());
}

TEST_F(MainFormTest, ActivationShowsTheOperatorsNameAfterHeRenamedHimself)
{
    firstLogin();
    runtime().curOperatorName = "boss";  // as the operators screen leaves it
    form->activation();
    EXPECT_EQ(form->statusPaneAdmin()->text(), "操作员：boss");
}

TEST_F(MainFormTest, AnActivationUnderAModalScreenLeavesTheRightsTheScreenSet)
{
    firstLogin();
    ASSERT_TRUE(runtime().costPriceRight);  // the administrator may see costs
    QDialog screen;
    screen.setModal(true);
    screen.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &screen);
    runtime().costPriceRight = false;  // as a document screen's reset leaves it
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(form.get(), &activate);
    EXPECT_FALSE(runtime().costPriceRight);
    screen.hide();
    QCoreApplication::sendEvent(form.get(), &activate);
    EXPECT_TRUE(runtime().costPriceRight);
}

TEST_F(MainFormTest, AFirstLoginNotCompletedEndsTheProgram)
{
    loginScript = [](TF_Login *l) { l->cancel(); };
    EXPECT_FALSE(form->firstShow());
    EXPECT_TRUE(form->endRequested());
    EXPECT_EQ(logLines("登录系统"), 0);
    EXPECT_FALSE(form->startupTimer()->isActive());
}

TEST_F(MainFormTest, ACancelledReloginKeepsTheSetItWasOn)
{
    addAccountSet("100002", "第二帐套", "second.db");
    onSet("second.db", [] { execSql("update jxc_company set c_jc='第二公司'"); });
    firstLogin();

    loginScript = [](TF_Login *l) {
        l->comZt->setCurrentIndex(1);  // lists the second set's operators
        l->cancel();
    };
    form->relogin();
    EXPECT_EQ(trace, QStringList{"show F_Login"});
    EXPECT_FALSE(form->endRequested());
    EXPECT_TRUE(runtime().lineDialogMode.isEmpty());
    EXPECT_EQ(runtime().curZtDbName, "jxc.db");
    EXPECT_EQ(form->statusPaneRj()->text(), "当前帐套:默认帐套");
    // The main connection never left the first set.
    EXPECT_EQ(runtime().companyShortName, "本地商贸软件工作室");
    EXPECT_EQ(getSqlValue("select c_jc from jxc_company"), "本地商贸软件工作室");
    EXPECT_EQ(logLines("登录系统"), 1);
}

TEST_F(MainFormTest, ASuccessfulReloginLogsOnceAndReloadsTheParameters)
{
    addAccountSet("100002", "第二帐套", "second.db");
    onSet("second.db", [this] {
        execSql("update jxc_xtcs set cs_xsws=3");
        addRole("200001", {{"cggl", "1"}});
        addOperator("100002", "li", "200001", "pw");
    });
    firstLogin();
    EXPECT_EQ(runtime().amountDecimals, 2);
    form->startupTimer()->stop();

    loginScript = [](TF_Login *l) {
        l->comZt->setCurrentIndex(1);
        l->comAdmin->setCurrentIndex(1);
        l->tpwd->setText("pw");
        l->login();
    };
    form->relogin();
    EXPECT_EQ(runtime().curZtDbName, "second.db");
    EXPECT_EQ(runtime().curOperatorName, "li");
    EXPECT_EQ(runtime().amountDecimals, 3);
    EXPECT_EQ(logLines("登录系统"), 1);  // on the second set, the one now connected
    EXPECT_EQ(form->statusPaneRj()->text(), "当前帐套:第二帐套");
    EXPECT_EQ(form->statusPaneAdmin()->text(), "操作员：li");
    EXPECT_TRUE(form->startupTimer()->isActive());
}

TEST_F(MainFormTest, ClosingTheLoginWindowDuringAReloginEndsTheProgram)
{
    firstLogin();
    loginScript = [](TF_Login *l) { l->close(); };
    form->relogin();
    EXPECT_TRUE(form->endRequested());
}

TEST_F(MainFormTest, ARefusedCommandShowsTheRefusalAndCreatesNothing)
{
    registerFake("TF_Rktj");
    form->updateCommandAvailability();
    firstLogin();
    addRole("200001", {{"cggl", "11111111"}});
    runtime().curRoleSn = "200001";

    messages::Script script;
    form->button("btn_Menu1_Btn3")->click();
    EXPECT_EQ(script.texts(), QStringList{"您没有权限进行入库统计！"});
    EXPECT_EQ(script.shown().front().title, "系统提示");
    EXPECT_TRUE(trace.isEmpty());
    EXPECT_EQ(form->keptScreen("TF_Rktj"), nullptr);
}

TEST_F(MainFormTest, ScreensAreCreatedOnceKeptAndActivatedBeforeEveryShowing)
{
    registerFake("TF_Kccx");
    form->updateCommandAvailability();
    firstLogin();
    form->runCommand("img_Menu3_Cangku");
    form->runCommand("img_Menu1_Cangku");
    EXPECT_EQ(trace,
              (QStringList{"create TF_Kccx", "activate TF_Kccx", "show TF_Kccx", "activate TF_Kccx", "show TF_Kccx"}));
    ASSERT_NE(form->keptScreen("TF_Kccx"), nullptr);
    EXPECT_EQ(form->keptScreen("TF_Kccx")->parent(), form.get());
}

TEST_F(MainFormTest, RequisitionAndReceiptScreensOpenWithDocFormOpened)
{
    registerFake("TF_Bmly");
    registerFake("TF_Bmth");
    form->updateCommandAvailability();
    firstLogin();
    form->runCommand("btn_Menu2_Btn5");
    form->runCommand("btn_Menu2_Btn2");
    EXPECT_EQ(trace, (QStringList{"create TF_Bmly", "activate TF_Bmly docFormOpened=0", "show TF_Bmly",
                                  "create TF_Bmth", "activate TF_Bmth", "show TF_Bmth"}));
    EXPECT_TRUE(runtime().docFormOpened.isEmpty());
}

TEST_F(MainFormTest, AWholeReceiptReturnOpensTheReturnScreenWithItsRights)
{
    FakeScreen *&receipt = registerFake("TF_Cgjh");
    registerFake("TF_Cgth");
    form->updateCommandAvailability();
    firstLogin();

    // Closed without a return: nothing follows.
    form->runCommand("btn_Menu1_Btn1");
    EXPECT_EQ(trace, (QStringList{"create TF_Cgjh", "activate TF_Cgjh docFormOpened=0", "show TF_Cgjh"}));

    trace.clear();
    receipt->handBack = "CJ26010110001";
    form->runCommand("btn_Menu1_Btn1");
    EXPECT_EQ(trace, (QStringList{"activate TF_Cgjh docFormOpened=0", "show TF_Cgjh", "create TF_Cgth",
                                  "activate TF_Cgth returnSourceDjh=CJ26010110001", "show TF_Cgth"}));
    EXPECT_TRUE(runtime().returnSourceDjh.isEmpty());

    // An operator who may enter receipts but not returns.
    addRole("200001", {{"cggl", "1"}});
    runtime().curRoleSn = "200001";
    trace.clear();
    messages::Script script;
    form->runCommand("btn_Menu1_Btn1");
    EXPECT_EQ(trace, (QStringList{"activate TF_Cgjh docFormOpened=0", "show TF_Cgjh"}));
    EXPECT_EQ(script.texts(), QStringList{"您没有权限进行采购退货！"});
    EXPECT_TRUE(runtime().returnSourceDjh.isEmpty());
}

TEST_F(MainFormTest, CommandsWithoutTheirScreenAreDisabled)
{
    registerProgramScreens();
    form->updateCommandAvailability();
    const QStringList built = {"TF_PwdModi", "TF_Spxxgl", "TF_Dept",   "TF_User",  "TF_Ckgl",  "TF_Mryt",  "TF_About",
                               "TF_Rjbz",    "TF_Bqjl",   "TF_Admin",  "TF_Role",  "TF_Ghsgl", "TF_Xtcs",  "TF_Skin",
                               "TF_Ztgl",    "TF_Backup", "TF_Nzjs",   "TF_Sjql",  "TF_Bbsj",  "TF_Qcjz",  "TF_Cgjh",
                               "TF_Cgth",    "TF_Scrk",   "TF_Sctk",   "TF_Bmly",  "TF_Bmth",  "TF_Kcbj",  "TF_Kccx",
                               "TF_Jxcmx",   "TF_Yskdj",  "TF_Ysksk",  "TF_Yskgl", "TF_Yfkdj", "TF_Yfkfk", "TF_Yfkgl",
                               "TF_Kcdb",    "TF_Bsby",   "TF_Kcpd",   "TF_Spxs",  "TF_Khgl",  "TF_Xsth",  "TF_Rktj",
                               "TF_Rkthtj",  "TF_Cktj",   "TF_Cktktj", "TF_Shdzd", "TF_Fhdzd", "TF_Jxchz", "TF_Xsmltj",
                               "TF_Fhcb"};
    for (const MainCommand &c : mainCommands()) {
        SCOPED_TRACE(c.id.toStdString());
        QAbstractButton *b = form->button(c.id);
        ASSERT_NE(b, nullptr);
        const bool works = c.kind != CommandKind::Screen || built.contains(c.screen);
        EXPECT_EQ(b->isEnabled(), works);
    }
    form->button("menu5_btn")->click();
    shoot(form.get(), "mainform_receivables");
    // The purchase receipt and return, the stock query and the statistics
    // work.
    const auto commandOf = [](const QString &screen) -> const MainCommand * {
        for (const MainCommand &c : mainCommands())
            if (c.screen == screen)
                return &c;
        return nullptr;
    };
    for (const QString &screen : QStringList{"TF_Cgjh", "TF_Cgth", "TF_Kccx", "TF_Rktj", "TF_Rkthtj"}) {
        const MainCommand *c = commandOf(screen);
        ASSERT_NE(c, nullptr) << screen.toStdString();
        EXPECT_TRUE(form->button(c->id)->isEnabled()) << screen.toStdString();
    }
    // A screen registered later enables its command.
    const MainCommand *statistics = commandOf("TF_Rktj");
    ASSERT_NE(statistics, nullptr);
    screens::unregisterScreen("TF_Rktj");
    form->updateCommandAvailability();
    EXPECT_FALSE(form->button(statistics->id)->isEnabled());
    registerFake("TF_Rktj");
    form->updateCommandAvailability();
    EXPECT_TRUE(form->button(statistics->id)->isEnabled());
    screens::unregisterScreen("TF_Rktj");
    for (const QString &screen : built)
        screens::unregisterScreen(screen);
    screens::unregisterScreen("TF_Khgl");
}

TEST_F(MainFormTest, PanelButtonsSetTheSideBar)
{
    const auto shown = [this] {
        QStringList out;
        for (const char *id : {"btn_Menu1_Right1", "btn_Menu1_Right2", "btn_Menu1_Right4", "btn_Menu1_Right5",
                               "btn_Menu1_Right6", "btn_Menu1_Right7", "btn_Menu1_Right8", "btn_Menu1_RightA"})
            if (!form->button(id)->isHidden())
                out << QString(id).mid(15);
        return out.join(',');
    };
    EXPECT_EQ(form->currentPanel(), form->panel(CommandPlace::Inbound));
    EXPECT_EQ(shown(), "1,2,4,5,6");
    form->button("menu2_btn")->click();
    EXPECT_EQ(form->currentPanel(), form->panel(CommandPlace::Outbound));
    EXPECT_EQ(shown(), "1,4,5,6");
    form->button("menu6_btn")->click();
    EXPECT_EQ(shown(), "6,7,8,A");
    form->button("menu4_btn")->click();
    EXPECT_EQ(form->currentPanel(), form->panel(CommandPlace::Statistics));
    EXPECT_EQ(shown(), "1,2,4,5,6");
    form->button("menu5_btn")->click();
    EXPECT_EQ(form->currentPanel(), form->panel(CommandPlace::Receivables));
    EXPECT_EQ(shown(), "1,2,4,5,6");
}

TEST_F(MainFormTest, TheStartUpTimerShowsTheTipAndTheAlarmAsTheParametersSay)
{
    registerFake("TF_Mryt");
    registerFake("TF_Kcbj");
    firstLogin();
    struct Case {
        int mryt;
        int tx;
        QStringList shown;
    };
    const Case cases[] = {
        {0, 1, {"show TF_Kcbj"}},
        {1, 0, {"show TF_Mryt"}},
        {1, 1, {"show TF_Mryt", "show TF_Kcbj"}},
        {0, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.mryt) + " " + std::to_string(c.tx));
        execSql("update jxc_xtcs set cs_mryt=?,cs_tx=?", {c.mryt, c.tx});
        form->activation();
        trace.clear();
        form->startupTimer()->start(200);
        QMetaObject::invokeMethod(form->startupTimer(), "timeout", Qt::DirectConnection);
        EXPECT_FALSE(form->startupTimer()->isActive());
        EXPECT_EQ(trace.filter("show"), c.shown);
    }
}

TEST_F(MainFormTest, TheStockAlarmOpensAfterLoginWithoutRightsCheckWhenTheParameterAsks)
{
    registerStockAlarmScreen();
    struct Unregister {
        ~Unregister() { screens::unregisterScreen("TF_Kcbj"); }
    } unregister;
    firstLogin();
    execSql("insert into jxc_goods (g_sn,g_name,g_jm,g_kc,g_zdkc,g_jy,dw_name,gg_name,color_name) "
            "values ('A','可乐','kl',1,5,0,'个','','')");
    // An operator without the alarm's right still gets it after his login.
    addRole("200001", {{"kcgl", "111"}});
    runtime().curRoleSn = "200001";
    for (const char *tx : {"0", "1"}) {
        SCOPED_TRACE(tx);
        execSql("update jxc_xtcs set cs_mryt=0,cs_tx=?", {QString::fromLatin1(tx)});
        form->activation();
        trace.clear();
        form->startupTimer()->start(200);
        QMetaObject::invokeMethod(form->startupTimer(), "timeout", Qt::DirectConnection);
        const bool shown = QByteArray(tx) == "1";
        EXPECT_EQ(trace, shown ? QStringList{"show F_Kcbj"} : QStringList{});
        EXPECT_EQ(form->keptScreen("TF_Kcbj") != nullptr, shown);
    }
    auto *alarm = qobject_cast<TF_Kcbj *>(form->keptScreen("TF_Kcbj"));
    ASSERT_NE(alarm, nullptr);
    EXPECT_EQ(alarm->grid->rowCount(), 1);
    EXPECT_EQ(alarm->grid->displayText(0, "g_name"), "可乐");

    // The menu command checks the right.
    trace.clear();
    messages::Script script;
    form->runCommand("btn_Menu3_Btn6");
    EXPECT_EQ(script.texts(), QStringList{"您没有权限进行库存报警！"});
    EXPECT_TRUE(trace.isEmpty());
}

TEST(BackupTimer, RunsEveryFewHoursWhileSwitchedOn)
{
    using S = BackupTimerStep;
    struct Case {
        const char *backupAuto;
        int hours;
        bool running;
        int runningMs;
        S::Action action;
        int interval;
    };
    const Case cases[] = {
        {"1", 2, false, 0, S::Start, 7200000},
        {"1", 2, true, 7200000, S::Keep, 7200000},  // the countdown goes on
        {"1", 3, true, 7200000, S::Start, 10800000},
        {"1", 0, false, 0, S::Keep, 0},
        {"1", 0, true, 7200000, S::Stop, 0},
        {"False", 2, true, 7200000, S::Stop, 0},
        {"", 2, false, 0, S::Keep, 0},
        {"1", 24, false, 0, S::Start, 86400000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.backupAuto) + " " + std::to_string(c.hours));
        const S step = backupTimerStep(c.backupAuto, c.hours, c.running, c.runningMs);
        EXPECT_EQ(step.action, c.action);
        if (c.action == S::Start) {
            EXPECT_EQ(step.intervalMs, c.interval);
        }
    }
}

TEST_F(MainFormTest, ActivationStartsTheBackupTimerWhichBacksUp)
{
    int backups = 0;
    shell::backupDatabase() = [&] {
        ++backups;
        return Outcome::success();
    };
    execSql("insert into jxc_backup (back_auto,back_sj,back_days,back_path,back_exit) values (1,2,7,'',0)");
    firstLogin();
    EXPECT_TRUE(form->backupTimer()->isActive());
    EXPECT_EQ(form->backupTimer()->interval(), 7200000);
    QMetaObject::invokeMethod(form->backupTimer(), "timeout", Qt::DirectConnection);
    EXPECT_EQ(backups, 1);
    EXPECT_TRUE(form->statusPaneBackup()->isHidden());

    execSql("update jxc_backup set back_sj=0");
    form->activation();
    EXPECT_FALSE(form->backupTimer()->isActive());
}

TEST_F(MainFormTest, ExitAsksAndOnYesLogsAndBacksUp)
{
    int backups = 0;
    shell::backupDatabase() = [&] {
        ++backups;
        return Outcome::success();
    };
    execSql("insert into jxc_backup (back_auto,back_sj,back_days,back_path,back_exit) values (0,1,7,'',1)");
    firstLogin();
    {
        messages::Script script;
        script.answer(messages::Answer::No);
        form->button("btn_Tcxt")->click();
        ASSERT_EQ(script.shown().size(), 1);
        EXPECT_EQ(script.shown().front().text, "是否要退出系统？");
        EXPECT_EQ(script.shown().front().title, "信息提醒");
        EXPECT_TRUE(script.shown().front().isQuestion);
        EXPECT_EQ(logLines("退出系统"), 0);
        EXPECT_EQ(backups, 0);
        EXPECT_FALSE(form->endRequested());
    }
    {
        messages::Script script;
        script.answer(messages::Answer::Yes);
        form->show();
        QTest::keyClick(form.get(), Qt::Key_Escape);
        EXPECT_EQ(script.texts(), QStringList{"是否要退出系统？"});
        EXPECT_EQ(logLines("退出系统"), 1);
        EXPECT_EQ(backups, 1);
        EXPECT_TRUE(form->endRequested());
        EXPECT_FALSE(form->isVisible());
    }
}

// A backup that failed is never kept quiet: the timer's on the status bar
// until one succeeds, the exit's at the next start; both in the log.
TEST_F(MainFormTest, AFailedBackupIsSaidAndLogged)
{
    Outcome next = Outcome::refused("备份文件夹“/mnt/backup”不能写入！");
    shell::backupDatabase() = [&] { return next; };
    execSql("insert into jxc_backup (back_auto,back_sj,back_days,back_path,back_exit) values (1,1,7,'',1)");
    firstLogin();
    const auto logged = [](const QString &start) {
        return getSqlValue("select count(*) from jxc_log where log_note like ?", {start + "%"});
    };

    QMetaObject::invokeMethod(form->backupTimer(), "timeout", Qt::DirectConnection);
    const QString pane = form->statusPaneBackup()->text();
    EXPECT_FALSE(form->statusPaneBackup()->isHidden());
    EXPECT_TRUE(pane.startsWith("自动备份失败（")) << pane.toStdString();
    EXPECT_TRUE(pane.endsWith("）：备份文件夹“/mnt/backup”不能写入！")) << pane.toStdString();
    EXPECT_EQ(form->statusPaneBackup()->toolTip().section('\n', 0, 0).section("）失败：", 1),
              "备份文件夹“/mnt/backup”不能写入！");
    EXPECT_EQ(logged("自动备份帐套“默认帐套”"), "1");
    shoot(form.get(), "mainform_backup_failed");
    next = Outcome::success();
    QMetaObject::invokeMethod(form->backupTimer(), "timeout", Qt::DirectConnection);
    EXPECT_TRUE(form->statusPaneBackup()->isHidden());

    // A backup that throws is a failure as well.
    shell::backupDatabase() = []() -> Outcome { throw DbError("disk I/O error"); };
    messages::Script script;
    script.answer(messages::Answer::Yes);
    EXPECT_TRUE(form->confirmExit());
    EXPECT_EQ(logged("上次退出时备份帐套“默认帐套”"), "1");
    const QString told = takeFailedExitBackup();
    EXPECT_TRUE(told.startsWith("上次退出时备份帐套“默认帐套”（")) << told.toStdString();
    EXPECT_TRUE(told.contains("）失败：disk I/O error\n请在“备份/恢复数据库”中检查备份文件夹，并重新备份。"))
        << told.toStdString();
    EXPECT_EQ(takeFailedExitBackup(), QString());  // told once
}

TEST_F(MainFormTest, ExitGoesOnWhenTheLogCannotBeWritten)
{
    firstLogin();
    execSql("drop table jxc_log");
    messages::Script script;
    script.answer(messages::Answer::Yes);
    EXPECT_TRUE(form->confirmExit());
}

TEST_F(MainFormTest, KeysLockTheScreenAndOpenTheHelpFile)
{
    firstLogin();
    writeTestFile(folder()->file("readme.htm"), "<p>帮助</p>");
    {
        UrlCatcher files("file");
        QTest::keyClick(form.get(), Qt::Key_F1);
        EXPECT_EQ(files.opened, QStringList{QUrl::fromLocalFile(folder()->file("readme.htm")).toString()});
    }
    {
        // No maker's site: the help pane opens the help too.
        UrlCatcher files("file");
        UrlCatcher web("http");
        QTest::mouseClick(form->statusPaneHelp(), Qt::LeftButton);
        EXPECT_EQ(files.opened, QStringList{QUrl::fromLocalFile(folder()->file("readme.htm")).toString()});
        EXPECT_TRUE(web.opened.isEmpty());
    }

    QTest::keyClick(form.get(), Qt::Key_F2);
    QTest::keyClick(form.get(), Qt::Key_F2);
    EXPECT_EQ(trace, (QStringList{"show F_Xtsd", "show F_Xtsd"}));
    EXPECT_EQ(form->lockWindow()->lAdmin->text(), "admin");
}

TEST_F(MainFormTest, TheLockOpensOnlyForTheOperatorsPassword)
{
    firstLogin();
    setPassword("100001", "secret");
    // Renaming oneself does not lock the program for good.
    execSql("update jxc_admin set a_name='管理员' where a_sn='100001'");
    TF_Xtsd *lock = form->lockWindow();
    lock->activate();
    lock->show();

    lock->reject();
    QTest::keyClick(lock->tpwd, Qt::Key_Escape);
    QTest::keyClick(lock->tpwd, Qt::Key_Return);
    lock->close();
    EXPECT_TRUE(lock->isVisible());

    messages::Script script;
    QTest::keyClicks(lock->tpwd, "wrong");
    QTest::keyClick(lock->tpwd, Qt::Key_F5);
    EXPECT_EQ(script.texts(), QStringList{"用户密码错误，请重新输入！"});
    EXPECT_TRUE(lock->tpwd->text().isEmpty());
    EXPECT_TRUE(lock->isVisible());

    QTest::keyClicks(lock->tpwd, " secret ");
    QTest::keyClick(lock->tpwd, Qt::Key_F5);
    EXPECT_FALSE(lock->isVisible());
    EXPECT_EQ(lock->result(), QDialog::Accepted);
    EXPECT_EQ(script.texts().size(), 1);

    // Shown again: the field starts empty and the close box works no more.
    lock->activate();
    lock->show();
    EXPECT_TRUE(lock->tpwd->text().isEmpty());
    lock->close();
    EXPECT_TRUE(lock->isVisible());
    lock->btnUnlock->click();  // typed nothing: wrong
    EXPECT_TRUE(lock->isVisible());
}

TEST_F(MainFormTest, ThePasswordChangeOpensWithoutARight)
{
    registerProgramScreens();
    form->updateCommandAvailability();
    firstLogin();
    addRole("200001", {});
    runtime().curRoleSn = "200001";
    form->button("btn_ModiPwd")->click();
    EXPECT_EQ(trace, QStringList{"show F_PwdModi"});
    screens::unregisterScreen("TF_PwdModi");
}

TEST_F(MainFormTest, RefusedParametersEndTheProgramAtActivation)
{
    firstLogin();
    execSql("update jxc_xtcs set cs_posfkws=1");
    messages::Script script;
    form->activation();
    EXPECT_EQ(script.texts(), QStringList{"数据不符，系统将退出！"});
    EXPECT_TRUE(form->endRequested());
}

// A screen that opens another one (the start-up wizard) gets the main
// window's kept instance, activated and shown as a command would.
TEST_F(MainFormTest, ScreensShowOtherScreensThroughTheMainWindow)
{
    registerFake("TF_Khgl");
    EXPECT_TRUE(screens::show("TF_Khgl"));
    EXPECT_TRUE(screens::show("TF_Khgl"));
    EXPECT_EQ(trace,
              QStringList({"create TF_Khgl", "activate TF_Khgl", "show TF_Khgl", "activate TF_Khgl", "show TF_Khgl"}));
    EXPECT_FALSE(screens::show("TF_NoSuchScreen"));
    form.reset();
    EXPECT_FALSE(screens::show("TF_Khgl"));
}

TEST_F(MainFormTest, AScreenThatReplacedTheSetAsksForALoginAtOnce)
{
    // The backup screen's place taken by one that restores.
    screens::registerScreen("TF_Backup", {[](QWidget *owner) -> QDialog * {
                                              auto *d = new QDialog(owner);
                                              d->setObjectName("TF_Backup");
                                              return d;
                                          },
                                          [](QDialog *) { runtime().reloginRequired = "1"; },
                                          {}});
    struct Unregister {
        ~Unregister() { screens::unregisterScreen("TF_Backup"); }
    } unregister;
    form->updateCommandAvailability();
    firstLogin();

    form->runCommand("btn_Menu1_Right8");
    EXPECT_EQ(trace, (QStringList{"show TF_Backup", "show F_Login"}));
    EXPECT_TRUE(runtime().reloginRequired.isEmpty());
    EXPECT_FALSE(form->endRequested());
    EXPECT_EQ(logLines("登录系统"), 2);

    // No way back to the replaced set's earlier login: a cancel ends.
    trace.clear();
    loginScript = [](TF_Login *l) { l->cancel(); };
    form->runCommand("btn_Menu1_Right8");
    EXPECT_EQ(trace, (QStringList{"show TF_Backup", "show F_Login"}));
    EXPECT_TRUE(form->endRequested());
}

TEST_F(MainFormTest, TheBackupHookBacksUpTheSetIntoTheKeptFolder)
{
    registerProgramScreens();
    QTemporaryDir dir;
    execSql("insert into jxc_backup (back_auto,back_sj,back_days,back_path,back_exit) values (1,1,7,?,1)", {dir.path()});
    firstLogin();
    EXPECT_TRUE(succeeded(form->backupDatabase()));
    const QStringList files = QDir(dir.path()).entryList({"*.DAT"}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.first().startsWith("默认帐套"));
}

TEST_F(MainFormTest, HelpAndLinksThatCannotBeOpenedSayWhichAndWhere)
{
    firstLogin();
    QStringList tried;
    const auto realOpener = desktop::opener();
    desktop::opener() = [&](const QUrl &url, const desktop::Answer &answer) {
        tried << url.toString();
        answer(false);  // no program for it on this machine
    };
    const QString help = QDir::toNativeSeparators(folder()->file("readme.htm"));
    {
        messages::Script script;
        QTest::keyClick(form.get(), Qt::Key_F1);  // no help file yet
        EXPECT_EQ(script.texts(), QStringList{"找不到帮助文件“readme.htm”！\n它应在：" + help});
        EXPECT_TRUE(tried.isEmpty());
    }
    writeTestFile(folder()->file("readme.htm"), "<p>帮助</p>");
    {
        messages::Script script;
        QTest::keyClick(form.get(), Qt::Key_F1);
        EXPECT_EQ(script.texts(), QStringList{"无法打开帮助文件“readme.htm”：本机没有能打开它的程序（打开文件需要 "
                                              "xdg-utils 和相应的程序）。\n文件位置：" +
                                              help + "\n可以用其他程序手工打开它。"});
    }
    {
        // Without a maker's site the status bar's pane opens the help.
        messages::Script script;
        QTest::mouseClick(form->statusPaneHelp(), Qt::LeftButton);
        EXPECT_EQ(script.texts(), QStringList{"无法打开帮助文件“readme.htm”：本机没有能打开它的程序（打开文件需要 "
                                              "xdg-utils 和相应的程序）。\n文件位置：" +
                                              help + "\n可以用其他程序手工打开它。"});
    }
    {
        messages::Script script;
        desktop::openWebAddress("http://example.com/");
        EXPECT_EQ(script.texts(), QStringList{"无法打开网址：本机没有能打开它的浏览器（打开网址需要 xdg-utils 和浏览器）。"
                                              "\n网址：http://example.com/\n可以在浏览器中手工打开它。"});
    }
    const QString helpUrl = QUrl::fromLocalFile(folder()->file("readme.htm")).toString();
    EXPECT_EQ(tried, (QStringList{helpUrl, helpUrl, "http://example.com/"}));
    desktop::opener() = realOpener;
}
