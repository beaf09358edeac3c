// Operators: the checks of the add and modify dialogs, passwords kept as
// hashes, renames carried into the warehouse access lists, the delete rules
// and copy and paste; the operators screen for what is its own.

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <QtTest/QTest>

#include "datagrid.h"
#include "datamodule.h"
#include "displayformats_widgets.h"
#include "enginefixture.h"
#include "messages.h"
#include "operatorops.h"
#include "operators.h"
#include "passwords.h"
#include "runtime.h"

namespace {

// Operators are added through addOperator, so their codes and password hashes arise as in the
// program, while roles and warehouse lists are written by plain SQL. Most tests call the operation
// functions and read the tables back. The last three drive the screen and its dialogs.
class Operators : public EngineTest {
protected:
    QString add(const QString &name, const QString &pwd = "", const QString &role = "100001")
    {
        // The password is also passed as its repetition, so the check for differing passwords
        // cannot refuse here.
        const OperatorSaveResult r = addOperator({name, pwd, pwd, role, Decimal()});
        EXPECT_TRUE(succeeded(r.outcome));
        return r.sn;
    }
    // modifyOperator takes the row id, while the tests keep the operator's code.
    qint64 idOf(const QString &sn) { return value("select id from jxc_admin where a_sn=?", {sn}).toLongLong(); }
    QString storedPwd(const QString &sn) { return value("select a_pwd from jxc_admin where a_sn=?", {sn}); }
    void addRole(const QString &sn, const QString &name)
    {
        execSql("insert into jxc_role (r_sn,r_name,cggl,xsgl,kcgl,wlzk,tjgl,rcgl,qtcz) values (?,?,'','','','','','','')",
                {sn, name});
    }
    // The two lists run in parallel, with a comma after every entry: "admin,bob," goes with
    // "100001,100002,". A rename touches the names only, a delete takes the entry out of both.
    void setLists(const QString &warehouse, const QString &names, const QString &codes)
    {
        execSql("update jxc_ckxx set ck_aname=?,ck_asn=? where ck_sn=?", {names, codes, warehouse});
    }
    QString lists(const QString &warehouse)
    {
        // The two columns come back joined by a bar, as in "admin,rob,|100001,100002,".
        return row("select ck_aname,ck_asn from jxc_ckxx where ck_sn=?", {warehouse});
    }
};

TEST_F(Operators, AddingChecksNamePasswordsAndDuplicates)
{
    // Admin holds 100001, so bob gets 100002 and O'Neil 100003, the code the last check looks up.
    add("bob");
    add("O'Neil");
    struct Case {
        const char *name, *pwd, *repeated, *message;
    } cases[] = {
        {"   ", "", "", "用户名称必须填写！"},
        {"amy", "abc", "abd", "两次密码输入不一致！"},
        {"amy", "abc", "", "两次密码输入不一致！"},
        {" bob ", "", "", "用户名称不能重复！"},
        {"BOB", "", "", "用户名称不能重复！"},
        // the apostrophe is stored as U+2018, so both spellings are one name
        {"O‘Neil", "", "", "用户名称不能重复！"},
        {"O'Neil", "", "", "用户名称不能重复！"},
    };
    // Counted after the two successful adds, so an equal count at the end means that no refused
    // case left a row.
    const int before = value("select count(*) from jxc_admin").toInt();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(addOperator({c.name, c.pwd, c.repeated, "100001", Decimal()}).outcome.message(), c.message);
    }
    EXPECT_EQ(value("select count(*) from jxc_admin").toInt(), before);
    EXPECT_EQ(value("select a_name from jxc_admin where a_sn='100003'"), "O‘Neil");
}

TEST_F(Operators, PasswordsAreStoredAsHashesAndAnEmptyModifyKeepsThem)
{
    // The password has outer blanks and its repetition has none, yet they are accepted as equal
    // and "secret" matches afterwards: both are trimmed before use.
    const QString sn = addOperator({" amy ", " secret ", "secret", "100001", Decimal::fromString("1.5")}).sn;
    ASSERT_EQ(sn, "100002");
    EXPECT_NE(storedPwd(sn), "secret");
    EXPECT_TRUE(passwords::matches(storedPwd(sn), "secret"));
    EXPECT_EQ(value("select a_name from jxc_admin where a_sn=?", {sn}), "amy");
    EXPECT_EQ(row("select a_zreoje from jxc_admin where a_sn=?", {sn}), "1.5");

    // Two empty password fields mean that the password is kept. Comparing the stored text itself
    // shows that the column was left alone.
    const QString hash = storedPwd(sn);
    ASSERT_TRUE(succeeded(modifyOperator(idOf(sn), {"amy", "", "", "100001", Decimal()}).outcome));
    EXPECT_EQ(storedPwd(sn), hash);
    // a new password typed in only one field is refused, nothing changes
    EXPECT_EQ(modifyOperator(idOf(sn), {"amy2", "new", "", "100001", Decimal()}).outcome.message(),
              "两次密码输入不一致！");
    // The refused call also carried the name amy2. The old name shows that the check comes before
    // any write.
    EXPECT_EQ(value("select a_name from jxc_admin where a_sn=?", {sn}), "amy");
    ASSERT_TRUE(succeeded(modifyOperator(idOf(sn), {"amy", "new", "new", "100001", Decimal()}).outcome));
    EXPECT_TRUE(passwords::matches(storedPwd(sn), "new"));
    EXPECT_FALSE(passwords::matches(storedPwd(sn), "secret"));
}

TEST_F(Operators, ModifyExcludesItsOwnRowFromTheNameCheckAndKeepsTheBuiltInRole)
{
    addRole("100002", "仓管");
    const QString bob = add("bob");
    add("tom");
    // The name check ignores case, so "Bob" would collide with this operator's own row "bob" if
    // that row were counted.
    EXPECT_TRUE(succeeded(modifyOperator(idOf(bob), {"Bob", "", "", "100002", Decimal()}).outcome));
    EXPECT_EQ(modifyOperator(idOf(bob), {"tom", "", "", "100002", Decimal()}).outcome.message(), "用户名称不能重复！");
    EXPECT_EQ(value("select r_sn from jxc_admin where a_sn=?", {bob}), "100002");

    // Asking for another role for the built-in operator is not refused. The call succeeds and the
    // role stays 100001.
    EXPECT_TRUE(succeeded(modifyOperator(idOf("100001"), {"admin", "", "", "100002", Decimal()}).outcome));
    EXPECT_EQ(value("select r_sn from jxc_admin where a_sn='100001'"), "100001");
}

TEST_F(Operators, ARenameReplacesWholeEntriesOfTheWarehouseLists)
{
    addWarehouse("100002", "二库");
    addWarehouse("100003", "三库");
    const QString bob = add("bob");
    // This name begins with the one being renamed, so a plain text replacement would turn bobby
    // into robby.
    add("bobby");
    // The three lists hold the exact name, only the longer name, and the name in capitals next to
    // the longer one.
    setLists("100001", "admin,bob,", "100001,100002,");
    setLists("100002", "bobby,", "100003,");
    setLists("100003", "BOB,bobby,", "100002,100003,");

    ASSERT_TRUE(succeeded(modifyOperator(idOf(bob), {"rob", "", "", "100001", Decimal()}).outcome));
    EXPECT_EQ(lists("100001"), "admin,rob,|100001,100002,");
    EXPECT_EQ(lists("100002"), "bobby,|100003,");
    // BOB was matched without regard to case and takes the new spelling. The codes stay, since a
    // rename does not change them.
    EXPECT_EQ(lists("100003"), "rob,bobby,|100002,100003,");

    // The entry is compared without its trailing blank, and the blank goes with it: "bob " becomes
    // "x".
    EXPECT_EQ(renameListEntries("a,bob ,bobby,", "bob", "x"), "a,x,bobby,");
    EXPECT_EQ(renameListEntries("", "bob", "x"), "");
    // 1000021 begins with the removed code but is a different entry, so it stays.
    EXPECT_EQ(removeListEntries("100001,100002,1000021,", "100002"), "100001,1000021,");
}

TEST_F(Operators, ASelfRenameRefreshesTheLoggedInValues)
{
    addRole("100002", "仓管");
    const QString bob = add("bob");
    // The runtime is filled as if bob had logged in, with the name and role he has before the
    // change.
    runtime().curOperatorSn = bob;
    runtime().curOperatorName = "bob";
    runtime().curRoleSn = "100001";
    ASSERT_TRUE(succeeded(modifyOperator(idOf(bob), {"robert", "", "", "100002", Decimal()}).outcome));
    refreshLoggedInOperator();
    EXPECT_EQ(runtime().curOperatorName, "robert");
    EXPECT_EQ(runtime().curRoleSn, "100002");
    // The code is what identifies the operator, so it stays while name and role follow the table.
    EXPECT_EQ(runtime().curOperatorSn, bob);
}

TEST_F(Operators, DeleteRules)
{
    const QString clerk = add("clerk");
    const QString seller = add("seller");
    const QString idle = add("idle");
    // The business rows refer to an operator by name, not by code. One purchase-side and one
    // retail-side table are enough to refuse clerk and seller.
    execSql("insert into jxc_jhd (gl_djh,a_name) values ('CJ26010110001','clerk')");
    execSql("insert into jxc_lsxsd (gl_djh,a_name) values ('LS26010110001','seller')");
    EXPECT_EQ(operatorDeleteRefusal(clerk, "100001"), "该操作员已发生过业务，不能删除！");
    EXPECT_EQ(operatorDeleteRefusal(seller, "100001"), "该操作员已发生过业务，不能删除！");
    // The second argument is the logged-in operator. Here it is somebody else, so only the rule
    // for the built-in operator can refuse.
    EXPECT_EQ(operatorDeleteRefusal("100001", idle), "内置系统管理员不能删除！");
    // Idle appears in no business row, so this refusal comes from being logged in. With 100001
    // logged in, the same operator may go, which the empty text below means.
    EXPECT_EQ(operatorDeleteRefusal(idle, idle), "当前登录的操作员不能删除！");
    EXPECT_EQ(operatorDeleteRefusal(idle, "100001"), "");

    // the deleted operator leaves the access lists: the next operator, who
    // is given the freed code, is bound to no warehouse
    setLists("100001", "admin,idle,", "100001," + idle + ",");
    deleteOperator(idle);
    EXPECT_EQ(value("select count(*) from jxc_admin where a_sn=?", {idle}), "0");
    // Name and code have both gone, each with its own comma, so the lists still run in parallel.
    EXPECT_EQ(lists("100001"), "admin,|100001,");
    // Idle had 100004, the highest code, and the newcomer gets it again. A code left behind in a
    // list would have bound the newcomer to that warehouse.
    EXPECT_EQ(add("newcomer"), idle);
}

TEST_F(Operators, PastingOneCopyTwiceGivesTwoOperators)
{
    const QString amy = addOperator({"amy", "pw", "pw", "100001", Decimal::fromString("2")}).sn;
    const OperatorCopy copy = copyOperator(amy);
    EXPECT_EQ(copy.name, "复制 amy");
    // The new code is appended to the copied name. With amy at 100002, the pastes become "复制
    // amy100003" and "复制 amy100004", so one copy can be pasted repeatedly without a name clash.
    const QString a = pasteOperator(copy);
    const QString b = pasteOperator(copy);
    EXPECT_NE(a, b);
    EXPECT_EQ(value("select a_name from jxc_admin where a_sn=?", {a}), "复制 amy" + a);
    EXPECT_EQ(value("select a_name from jxc_admin where a_sn=?", {b}), "复制 amy" + b);
    // The copy carries the stored password along, so the original password also fits the pasted
    // operator.
    EXPECT_TRUE(passwords::matches(storedPwd(b), "pw"));
    EXPECT_EQ(row("select a_zreoje from jxc_admin where a_sn=?", {b}), "2");
    // a copied name that fills the column still ends with the new code
    const QString long16 = add(QString(16, QChar(u'长')));
    // Sixteen characters plus the prefix and a six-digit code make 25. When that is too long, the
    // name has to give way, because the code is what keeps pasted names apart.
    const QString c = pasteOperator(copyOperator(long16));
    EXPECT_TRUE(value("select a_name from jxc_admin where a_sn=?", {c}).endsWith(c));
}

// ---- the screen -----------------------------------------------------------

TEST_F(Operators, ScreenListsSearchesAndRefusesDeletingOneself)
{
    add("bob");
    add("tom");
    TF_Admin screen;
    screen.activate();
    EXPECT_EQ(screen.grid->rowCount(), 3);
    EXPECT_EQ(screen.grid->footerText("a_sn"), "数量：3");
    // Nothing has been copied on this screen yet, so there is nothing to paste.
    EXPECT_FALSE(screen.actPaste->isEnabled());

    // The key is trimmed and matched as part of a value: 10000 is contained in 100001, 100002 and
    // 100003.
    screen.tkey->setText(" 10000 ");
    screen.search();
    EXPECT_EQ(screen.grid->rowCount(), 3);
    screen.tkey->setText("b");
    QTest::keyClick(&screen, Qt::Key_F2);
    ASSERT_EQ(screen.grid->rowCount(), 1);
    EXPECT_EQ(screen.grid->currentValue("a_name").toString(), "bob");

    // The selected operator, bob, is made the logged-in one, so the delete meets the rule against
    // deleting oneself.
    runtime().curOperatorSn = screen.grid->currentValue("a_sn").toString();
    messages::Script script;
    screen.deleteOperator();
    // The refusal is the only message: no confirmation is asked before it.
    EXPECT_EQ(script.texts(), QStringList{"当前登录的操作员不能删除！"});
    EXPECT_EQ(value("select count(*) from jxc_admin"), "3");
}

TEST_F(Operators, ModifyDialogStartsWithEmptyPasswordsAndLocksTheBuiltInRole)
{
    TF_Admin screen;
    screen.activate();
    bool checked = false;
    // modifyOperator() blocks while its dialog is open, so the checks are queued first and run
    // inside the dialog's event loop.
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<TF_Admin_Modi *>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        EXPECT_EQ(d->windowTitle(), "修改操作员");
        EXPECT_EQ(d->tname->text(), "admin");
        EXPECT_TRUE(d->tpwd->text().isEmpty());
        EXPECT_TRUE(d->tpwd1->text().isEmpty());
        EXPECT_EQ(d->comRole->currentText(), "系统管理员");
        EXPECT_FALSE(d->comRole->isEnabled());
        d->tname->setText("boss");
        d->tpwd->setText("x");
        d->tpwd1->setText("x");
        // F5 saves and closes the dialog, which lets modifyOperator() return to the test.
        QTest::keyClick(d, Qt::Key_F5);
        checked = true;
    });
    screen.modifyOperator();
    // A failed ASSERT in the lambda leaves only the lambda. The flag, set at its end, shows that
    // all of it ran.
    EXPECT_TRUE(checked);
    // The edited operator is the logged-in one, so the new name has to reach the runtime as well
    // as the grid.
    EXPECT_EQ(runtime().curOperatorName, "boss");
    EXPECT_EQ(screen.grid->currentValue("a_name").toString(), "boss");
    EXPECT_TRUE(passwords::matches(storedPwd("100001"), "x"));
}

TEST_F(Operators, AddDialogStartsEmptyMovesOnWithEnterAndSavesWithF5)
{
    // The added role becomes the second entry of the role box, the one chosen below by index 1.
    addRole("100002", "仓管");
    TF_Admin screen;
    screen.activate();
    bool ran = false;
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<TF_Admin_Add *>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        EXPECT_TRUE(d->tname->text().isEmpty());
        EXPECT_EQ(d->comRole->currentText(), "系统管理员");
        EXPECT_EQ(d->tzreoje->value(), Decimal());
        // Focus is set explicitly so that the Enter key below starts from a known field.
        d->activateWindow();
        d->tname->setFocus();
        QTest::keyClicks(d->tname, "amy");
        QTest::keyClick(d->tname, Qt::Key_Return);
        EXPECT_EQ(d->focusWidget(), d->tpwd);
        QTest::keyClicks(d->tpwd, "pw");
        QTest::keyClick(d->tpwd, Qt::Key_Return);
        QTest::keyClicks(d->tpwd1, "pw");
        d->comRole->setCurrentIndex(1);
        d->comRole->setFocus();
        // The key goes to the role box, not to the dialog, so F5 has to work from a field that has
        // the focus.
        QTest::keyClick(d->comRole, Qt::Key_F5);
        ran = true;
    });
    screen.addOperator();
    ASSERT_TRUE(ran);
    EXPECT_EQ(screen.grid->rowCount(), 2);
    // Code 100002 follows admin's 100001, and the role is the one picked in the box, not the
    // preselected one.
    EXPECT_EQ(row("select a_name,r_sn from jxc_admin where a_sn='100002'"), "amy|100002");
    EXPECT_TRUE(passwords::matches(storedPwd("100002"), "pw"));
}

}  // namespace
