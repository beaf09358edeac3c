/*
 * Checks operator passwords at three levels: the hash text itself, the change routine, and the
 * dialog on top of it. The plain tests call hash and matches without a database. The fixture's
 * tests start from a logged-in admin whose password is "old", change it, and then read the account
 * back. A refusal therefore has to leave the stored hash matching the old password, not just
 * return a message.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "appfixture.h"
#include "datamodule.h"
#include "messages.h"
#include "passwords.h"
#include "pwdmodi.h"
#include "runtime.h"

TEST(PasswordHash, FitsTheColumnAndNeverHoldsThePassword)
{
    // The same password is hashed twice. The texts must differ through their salts, yet both must
    // match, so matches has to take the salt from the stored text.
    const QString a = passwords::hash("geheim");
    const QString b = passwords::hash("geheim");
    // The current cost, a 16-byte salt and the whole 32-byte digest.
    EXPECT_TRUE(a.startsWith("pbkdf2-sha256$600000$")) << a.toStdString();
    // Split at '$', field 2 is the salt and field 3 the digest, at six bits a character without
    // padding: 128 bits need 22 characters, 256 bits need 43. With the 21 characters in front and
    // one more '$' the text is 87 long, under the limit of 128.
    EXPECT_EQ(a.section('$', 2, 2).size(), 22);
    EXPECT_EQ(a.section('$', 3, 3).size(), 43);
    EXPECT_LE(a.size(), 128);
    EXPECT_NE(a, b);  // salted
    EXPECT_FALSE(a.contains("geheim"));
    EXPECT_TRUE(passwords::matches(a, "geheim"));
    EXPECT_TRUE(passwords::matches(b, "geheim"));
    EXPECT_FALSE(passwords::matches(a, "Geheim"));
}

TEST(PasswordHash, EmptyIsStoredEmptyAndOnlyAnEmptyPasswordMatchesIt)
{
    EXPECT_TRUE(passwords::hash("").isEmpty());
    EXPECT_FALSE(passwords::hash("").isNull());  // an empty text, not NULL
    // Spaces around a password do not count, so one made of spaces alone is the empty password.
    EXPECT_TRUE(passwords::hash("   ").isEmpty());
    EXPECT_TRUE(passwords::matches("", ""));
    EXPECT_TRUE(passwords::matches("", "  "));
    EXPECT_FALSE(passwords::matches("", "x"));
}

TEST(PasswordHash, ValuesOfAnotherShapeMatchNothing)
{
    // Plain text put into the column by hand is no password.
    for (const QString &stored : {QString("geheim"), QString(32, QChar('a')), QString(32, QChar('!'))}) {
        SCOPED_TRACE(stored.toStdString());
        // The stored text is also typed as the password, so any fallback to comparing plain text
        // would show up here.
        EXPECT_FALSE(passwords::matches(stored, stored));
        EXPECT_FALSE(passwords::matches(stored, ""));
    }
}

TEST(PasswordHash, SpacesAroundAndSignsAreReadAsTheOperatorDialogsStoreThem)
{
    struct Case {
        const char *set;
        const char *typed;
        bool matches;
    };
    const Case cases[] = {
        {" ab ", "ab", true},       {"ab", "   ab  ", true},
        {"a b", "ab", false},       {"a.b(c)+d-e/f", "a.b(c)+d-e/f", true},
        {"a.b", "a\uFF0Eb", false},                           // the full stop stays a full stop
        {"$1", "$1", true},         {"$1", "\uFFE51", true},  // made safe, the dollar sign reads as the yen sign
        {"abc", "abd", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.set) + " / " + c.typed);
        EXPECT_EQ(passwords::matches(passwords::hash(QString::fromUtf8(c.set)), QString::fromUtf8(c.typed)), c.matches);
    }
}

class PasswordChangeTest : public AppTest {
protected:
    void SetUp() override
    {
        // The base set-up runs before the login and the password, which both build on it.
        AppTest::SetUp();
        logInAsAdmin();
        setPassword("100001", "old");
    }
    // Reads the column directly, so the tests judge what was stored and not what the change
    // reported.
    QString stored() { return getSqlValue("select a_pwd from jxc_admin where a_sn='100001'"); }
};

TEST_F(PasswordChangeTest, RefusesAndChangesAsTheFieldsSay)
{
    struct Case {
        const char *current;
        const char *newPassword;
        const char *repeated;
        const char *refusal;     // "" when changed
        const char *nowMatches;  // the password that logs in afterwards
    };
    // One row for each outcome: repeat differs, current password wrong, changed with outer spaces
    // ignored, and changed to the empty password.
    const Case cases[] = {
        {"old", "abc", "abd", "两次密码输入不一致，不能修改密码！", "old"},
        {"wrong", "abc", "abc", "当前密码错误，不能修改密码！", "old"},
        {" old ", " abc", "abc ", "", "abc"},
        {"old", "", "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.refusal);
        // Each row needs "old" again. After the third row the password is "abc", and the fourth
        // would be refused as having a wrong current password.
        setPassword("100001", "old");
        const Outcome r = changeOperatorPassword("100001", c.current, c.newPassword, c.repeated);
        // An empty refusal text starts with its terminating zero, which marks the rows that must
        // succeed.
        EXPECT_EQ(r.ok(), *c.refusal == 0);
        EXPECT_EQ(r.message(), QString::fromUtf8(c.refusal));
        EXPECT_TRUE(passwords::matches(stored(), QString::fromUtf8(c.nowMatches)));
    }
}

TEST_F(PasswordChangeTest, FindsTheOperatorByCodeAfterARename)
{
    // Only the name changes; the code in a_sn stays, and the change must find the row by it.
    execSql("update jxc_admin set a_name='管理员' where a_sn='100001'");
    EXPECT_TRUE(succeeded(changeOperatorPassword(runtime().curOperatorSn, "old", "new", "new")));
    EXPECT_TRUE(operatorPasswordMatches("100001", "new"));
}

TEST_F(PasswordChangeTest, DialogRefusesSignsInTheNewFieldsAndChangesOnF5)
{
    TF_PwdModi dialog;
    dialog.activate();
    EXPECT_EQ(dialog.windowTitle(), "修改密码");
    EXPECT_EQ(dialog.aname->text(), "admin");
    dialog.show();

    QTest::keyClicks(dialog.tOldPwd, "old");
    QTest::keyClick(dialog.tOldPwd, Qt::Key_Return);  // Enter moves on
    // focusWidget gives the dialog's own focus child, which does not depend on the window being
    // active.
    EXPECT_EQ(dialog.focusWidget(), dialog.tnewpwd);
    // The comma, quote, equals sign and exclamation mark are dropped while typing, which leaves
    // "abc" in the field.
    QTest::keyClicks(dialog.tnewpwd, "a,b'c=!");
    QTest::keyClicks(dialog.tnewpwd2, "a,b'c");
    EXPECT_EQ(dialog.tnewpwd->text(), "abc");
    EXPECT_EQ(dialog.tnewpwd2->text(), "abc");

    // Has to exist before F5 is pressed, so that it holds the message the change shows.
    messages::Script script;
    QTest::keyClick(dialog.tnewpwd2, Qt::Key_F5);
    EXPECT_EQ(script.texts(), QStringList{"密码修改成功！"});
    EXPECT_EQ(script.shown().front().title, "系统提示");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(operatorPasswordMatches("100001", "abc"));

    // Shown again: the fields start empty; Esc closes without a change.
    dialog.activate();
    EXPECT_TRUE(dialog.tOldPwd->text().isEmpty() && dialog.tnewpwd->text().isEmpty());
    dialog.show();
    QTest::keyClick(dialog.tOldPwd, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    // Still the one message from the F5 change, so closing with Esc announced nothing.
    EXPECT_EQ(script.texts().size(), 1);
}
