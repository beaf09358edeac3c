#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QtTest/QTest>

#include "appfixture.h"
#include "combos.h"
#include "datamodule.h"
#include "login.h"
#include "loginlogic.h"
#include "messages.h"
#include "operatorsession.h"
#include "passwords.h"
#include "runtime.h"
#include "shellhooks.h"

namespace {
QStringList items(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}
}  // namespace

class LoginTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        login = std::make_unique<TF_Login>();
    }
    void TearDown() override
    {
        login.reset();
        AppTest::TearDown();
    }
    std::unique_ptr<TF_Login> login;
};

TEST_F(LoginTest, AFreshSetOffersAdminWithTheHintAndAnEmptyPasswordLogsIn)
{
    login->activate();
    EXPECT_EQ(login->windowTitle(), "简易仓库管理系统 ---- 操作员登录");
    EXPECT_EQ(items(login->comZt), QStringList{"默认帐套"});
    EXPECT_EQ(items(login->comAdmin), QStringList{"admin"});
    EXPECT_EQ(login->lMsg->text(), "初始密码为空");
    EXPECT_TRUE(login->btnOK->isEnabled());

    int skins = 0;
    shell::applyOperatorSkin() = [&] { ++skins; };
    messages::Script script;
    login->show();
    QTest::keyClick(login->tpwd, Qt::Key_Return);  // the window sees Enter first
    EXPECT_TRUE(script.texts().isEmpty());
    EXPECT_TRUE(login->loggedIn());
    EXPECT_EQ(login->acceptedFlag(), "1");
    EXPECT_FALSE(login->isVisible());
    EXPECT_FALSE(login->btnOK->isEnabled());

    const Runtime &r = runtime();
    EXPECT_EQ(r.curOperatorName, "admin");
    EXPECT_EQ(r.curOperatorSn, "100001");
    EXPECT_EQ(r.curRoleSn, "100001");
    EXPECT_EQ(r.curZtDbName, "jxc.db");
    EXPECT_EQ(r.curZtName, "默认帐套");
    EXPECT_FALSE(r.param("cs_xsdj").isEmpty());  // parameters loaded
    EXPECT_EQ(logLines("登录系统"), 1);
    EXPECT_EQ(getSqlValue("select a_name from jxc_log"), "admin");
    EXPECT_EQ(skins, 1);
}

TEST_F(LoginTest, PasswordCases)
{
    struct Case {
        const char *stored;
        const char *typed;
        bool logsIn;
    };
    const Case cases[] = {
        {"", "", true},
        {"", "   ", true},
        {"", "x", false},
        {" pass word ", "pass word", true},
        {"pass word", "  pass word   ", true},
        {"pass word", "password", false},
        {"a.b(c)+d-e/f", "a.b(c)+d-e/f", true},
        {"a$b", "a$b", true},
        {"Pass", "pass", false},
    };
    addRole("200001", {{"cggl", "1"}});
    addOperator("100002", "zhang", "200001", "");
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " / " + c.typed);
        setPassword("100002", QString::fromUtf8(c.stored));
        login->activate();
        login->comAdmin->setCurrentIndex(1);
        EXPECT_EQ(login->comAdmin->currentText(), "zhang");
        EXPECT_EQ(login->lMsg->text(), QString(*c.stored ? "" : "初始密码为空"));
        login->tpwd->setText(QString::fromUtf8(c.typed));
        messages::Script script;
        login->login();
        EXPECT_EQ(login->loggedIn(), c.logsIn);
        if (c.logsIn) {
            EXPECT_TRUE(script.texts().isEmpty());
            EXPECT_EQ(runtime().curOperatorName, "zhang");
            EXPECT_EQ(runtime().curRoleSn, "200001");
        } else {
            EXPECT_EQ(script.texts(), QStringList{"用户密码不正确，请重新输入！"});
            EXPECT_EQ(script.shown().front().title, "系统提示");
            EXPECT_TRUE(login->tpwd->text().isEmpty());
            EXPECT_TRUE(login->btnOK->isEnabled());
            EXPECT_TRUE(login->acceptedFlag().isEmpty());
        }
        runtime().curOperatorName.clear();
    }
    EXPECT_EQ(logLines("登录系统"), 6);
}

TEST_F(LoginTest, ForbiddenSetsAreLeftOutAndTheDefaultComesFirst)
{
    addAccountSet("100002", "第二帐套", "second.db", true);
    addAccountSet("100003", "停用帐套", "third.db", false, true);
    addAccountSet("100004", "第四帐套", "fourth.db");
    login->activate();
    EXPECT_EQ(items(login->comZt), (QStringList{"第二帐套", "默认帐套", "第四帐套"}));
    EXPECT_EQ(login->comZt->currentIndex(), 0);

    // A forbidden default: the first remaining set by its code.
    connectZtDatabase();
    execSqlZt("update jxc_xtzt set zt_forbid=1 where zt_sn='100002'");
    closeZtDatabase();
    login->activate();
    EXPECT_EQ(items(login->comZt), (QStringList{"默认帐套", "第四帐套"}));
    EXPECT_EQ(login->comZt->currentText(), "默认帐套");
}

TEST_F(LoginTest, PickingAnotherSetListsItsOperatorsAtOnce)
{
    addAccountSet("100002", "第二帐套", "second.db");
    onSet("second.db", [this] {
        addRole("200001", {});
        addOperator("100002", "li", "200001", "pw");
    });
    login->activate();
    EXPECT_EQ(items(login->comAdmin), QStringList{"admin"});
    login->comZt->setCurrentIndex(1);
    EXPECT_EQ(items(login->comAdmin), (QStringList{"admin", "li"}));
    login->comAdmin->setCurrentIndex(1);
    EXPECT_EQ(login->lMsg->text(), "");

    login->tpwd->setText("pw");
    login->login();
    EXPECT_TRUE(login->loggedIn());
    EXPECT_EQ(runtime().curZtDbName, "second.db");
    EXPECT_EQ(runtime().curZtName, "第二帐套");
    // The main connection is on the chosen set now.
    EXPECT_EQ(logLines("登录系统"), 1);
    EXPECT_EQ(getSqlValue("select a_name from jxc_admin where a_sn='100002'"), "li");
}

TEST_F(LoginTest, ASetThatCannotBeOpenedIsReportedInTheWindow)
{
    addAccountSet("100002", "坏帐套", "broken.db", true);
    QFile::remove(folder()->file("data/broken.db"));
    messages::Script script;
    login->activate();
    EXPECT_EQ(login->comZt->currentText(), "坏帐套");
    EXPECT_EQ(login->lMsg->text(), "帐套“坏帐套”的数据库无法打开！");
    EXPECT_FALSE(login->btnOK->isEnabled());
    EXPECT_EQ(login->comAdmin->count(), 0);
    login->login();  // Enter or F5 do nothing now
    EXPECT_FALSE(login->loggedIn());

    // Another set still logs in.
    login->comZt->setCurrentIndex(1);
    EXPECT_TRUE(login->btnOK->isEnabled());
    EXPECT_EQ(login->lMsg->text(), "初始密码为空");
    login->login();
    EXPECT_TRUE(login->loggedIn());
    EXPECT_TRUE(script.texts().isEmpty());
}

TEST_F(LoginTest, CancelAcceptsOnlyDuringAReloginAndTheCloseBoxNever)
{
    login->activate();
    login->show();
    QTest::keyClick(login->tpwd, Qt::Key_Escape);
    EXPECT_FALSE(login->isVisible());
    EXPECT_TRUE(login->acceptedFlag().isEmpty());  // the first login: the program ends

    ExchangeValue relogin(&Runtime::lineDialogMode, "hb");
    login->activate();
    login->show();
    login->btnCancel->click();
    EXPECT_EQ(login->acceptedFlag(), "1");
    EXPECT_FALSE(login->loggedIn());

    login->activate();
    login->show();
    login->close();
    EXPECT_FALSE(login->isVisible());
    EXPECT_TRUE(login->acceptedFlag().isEmpty());
    EXPECT_EQ(logLines("登录系统"), 0);
}

TEST_F(LoginTest, PasswordOfAnEarlierFormLogsInAndIsUpgradedToTheCurrentForm)
{
    // "geheim" as an earlier release stored it: 6-byte salt 01..06, the
    // first 18 bytes of 20,000 iterations.
    const QString earlier = "AQIDBAUGI2ELtpssjgj4CRZsqDkz2yTR";
    execSql("update jxc_admin set a_pwd=? where a_sn='100001'", {earlier});
    passwords::setIterations(passwords::kIterations);
    login->activate();
    login->tpwd->setText("geheim");
    messages::Script script;
    login->login();
    ASSERT_TRUE(login->loggedIn());
    EXPECT_TRUE(script.texts().isEmpty());
    const QString stored = getSqlValue("select a_pwd from jxc_admin where a_sn='100001'");
    EXPECT_TRUE(stored.startsWith("pbkdf2-sha256$600000$")) << stored.toStdString();
    EXPECT_TRUE(passwords::matches(stored, "geheim"));
    EXPECT_FALSE(passwords::matches(stored, "geheim2"));

    // A wrong password leaves an earlier hash as it is.
    execSql("update jxc_admin set a_pwd=? where a_sn='100001'", {earlier});
    login->activate();
    login->tpwd->setText("falsch");
    login->login();
    EXPECT_FALSE(login->loggedIn());
    EXPECT_EQ(getSqlValue("select a_pwd from jxc_admin where a_sn='100001'"), earlier);
}

TEST_F(LoginTest, WrongPasswordsOfAnOperatorWaitLongerEachTimeWithOneText)
{
    using std::chrono::milliseconds;
    addRole("200001", {{"cggl", "1"}});
    addOperator("100002", "zhang", "200001", "right");
    const auto attempt = [&](int operatorRow, const char *typed) {
        login->activate();
        login->comAdmin->setCurrentIndex(operatorRow);
        login->tpwd->setText(typed);
        messages::Script script;
        login->login();
        return script.texts();
    };
    const QStringList wrong{"用户密码不正确，请重新输入！"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(attempt(1, "wrong"), wrong);
    EXPECT_EQ(attempt(0, "wrong"), wrong);  // another operator counts apart
    EXPECT_TRUE(attempt(1, "right").isEmpty());
    EXPECT_EQ(attempt(1, "wrong"), wrong);  // counted anew after a login
    EXPECT_EQ(loginWaits,
              (std::vector<milliseconds>{milliseconds(500), milliseconds(1000), milliseconds(2000), milliseconds(4000),
                                         milliseconds(4000), milliseconds(500), milliseconds(500)}));
}

TEST_F(LoginTest, SameOperatorSignedInElsewhereInTheSetIsRefusedWithWhereAndAnotherSetLogsIn)
{
    addAccountSet("100002", "第二帐套", "second.db");
    SessionPlace place;
    // Another workstation's session of admin in the built-in set.
    const auto elsewhere = OperatorSession::claim("jxc.db", "100001");
    ASSERT_NE(elsewhere, nullptr);
    ASSERT_EQ(OperatorSession::claim("jxc.db", "100001", &place), nullptr);

    login->activate();
    messages::Script script;
    login->login();
    EXPECT_FALSE(login->loggedIn());
    EXPECT_EQ(script.texts(), QStringList{sameOperatorRefusal("admin", "默认帐套", place)});
    EXPECT_TRUE(script.texts().front().contains(QSysInfo::machineHostName()));
    EXPECT_TRUE(login->btnOK->isEnabled());
    EXPECT_EQ(logLines("登录系统"), 0);

    login->comZt->setCurrentIndex(1);
    login->login();
    EXPECT_TRUE(login->loggedIn());
    EXPECT_EQ(runtime().curZtDbName, "second.db");
}

// A set an older release wrote, with a transfer whose receiving row brings
// in 15 where its issuing row took 20 (and one whose receiving row is
// gone): the login brings the transfer into agreement once, names the row
// it cannot pair, and the next login finds nothing to do.
TEST_F(LoginTest, TransferRepairOfASetOfAnOlderReleaseRunsOnceAtTheLogin)
{
    execSql("insert into jxc_goods (g_sn,g_name,g_pjjj) values ('A','甲商品',4)");
    const char *rows[] = {
        "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl,gl_dj,gl_zje,gl_sqsl,gl_sqje,gl_kc,gl_pjjj,"
        "gl_kczje,id2) values ('qc','','2026-03-01','A','100001',10,4,40,0,0,10,4,40,null)",
        "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl,gl_dj,gl_zje,gl_sqsl,gl_sqje,gl_kc,gl_pjjj,"
        "gl_kczje,id2) values ('db','DB26030510001','2026-03-05','A','100002',5,3,15,0,0,5,3,15,1)",
        "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl,gl_dj,gl_zje,gl_sqsl,gl_sqje,gl_kc,gl_pjjj,"
        "gl_kczje,id2) values ('db','DB26030510001','2026-03-05','A','100001',-5,4,-20,10,40,5,4,20,1)",
        "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl,gl_dj,gl_zje,gl_sqsl,gl_sqje,gl_kc,gl_pjjj,"
        "gl_kczje,id2) values ('db','DB26030610001','2026-03-06','A','100001',-1,4,-4,5,20,4,4,16,2)",
    };
    for (const char *sql : rows)
        execSql(sql);
    if (tableExists("jxc_upgradework"))
        execSql("drop table jxc_upgradework");

    login->activate();
    messages::Script script;
    login->login();
    ASSERT_TRUE(login->loggedIn());
    EXPECT_EQ(getSqlValue("select gl_dj||'|'||gl_zje from jxc_goodslist where gl_djh='DB26030510001' and gl_sl>0")
                  .replace(".000000", ""),
              "4|20");
    EXPECT_EQ(getSqlValue("select uw_pending from jxc_upgradework"), "0");
    EXPECT_EQ(script.texts(),
              QStringList{QString("调拨流水核对完成！\r\n\r\n以下1条调拨流水找不到对应的调出或调入记录，未能核对。"
                                  "可将这些调拨单取消审核后再重新审核，使调出与调入重新对应：\r\n"
                                  "调拨单DB26030610001（2026-03-06）商品A 甲商品，仓库100001 主仓库，数量-1："
                                  "没有对应的调入记录")});

    // The next login leaves even a row damaged since alone.
    execSql("update jxc_goodslist set gl_zje=15 where gl_djh='DB26030510001' and gl_sl>0");
    login->activate();
    messages::Script second;
    login->login();
    ASSERT_TRUE(login->loggedIn());
    EXPECT_TRUE(second.texts().isEmpty());
    EXPECT_EQ(getSqlValue("select gl_zje from jxc_goodslist where gl_djh='DB26030510001' and gl_sl>0")
                  .replace(".000000", ""),
              "15");
}
