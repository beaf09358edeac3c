// The start-up wizard: its five panels, the company step, the clearing step
// and the screens of the basic-data step.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "datamodule.h"
#include "guide.h"
#include "guideops.h"
#include "messages.h"
#include "productinfo.h"
#include "runtime.h"
#include "screens.h"
#include "settingsops.h"
#include "testfolder.h"

namespace {

// Each test gets a new wizard, already activated on the database DbTest prepares. The tests set
// widgets directly, call forward() and back() in place of clicks, and check the outcome both on
// the wizard and by SQL.
class Guide : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        w = std::make_unique<TF_Guide>();
        w->activate();
    }
    void TearDown() override
    {
        // The wizard is destroyed while the base fixture still stands, the reverse of the order in
        // SetUp.
        w.reset();
        DbTest::TearDown();
    }
    void toPanel3()
    {
        // The real-use choice is needed because the sample-data choice closes the wizard on the
        // first forward(). The name is needed because a blank one holds the wizard on panel 2.
        w->rUse->setChecked(true);
        w->forward();
        w->tname->setText("甲公司");
        w->forward();
        ASSERT_EQ(w->panel(), 3);
    }
    QString operators()
    {
        // In SQL, joining text with null gives null, so coalesce keeps an operator without a
        // password in the list. Admin with a null or empty password reads "admin:".
        return getSqlColumn("select a_name || ':' || coalesce(a_pwd,'') from jxc_admin order by a_sn").join(',');
    }
    std::unique_ptr<TF_Guide> w;
};

}  // namespace

TEST_F(Guide, FirstPanelClosesForTheSampleDataOrGoesOnForRealUse)
{
    const QString title = productInfo().titleWord;
    EXPECT_EQ(w->heading->text(), "欢迎使用" + title + "进销存管理系统");
    EXPECT_EQ(w->footer->text(),
              "注：本向导适用于刚接触" + title + "软件的用户。目的在于为用户展现软件的设置及使用顺序。");
    EXPECT_EQ(w->panel(), 1);
    EXPECT_TRUE(w->rData->isChecked());
    EXPECT_EQ(w->btnOK1->text(), "确定");
    EXPECT_TRUE(w->btnPrev->isHidden());
    w->rUse->setChecked(true);
    EXPECT_EQ(w->btnOK1->text(), "下一步");
    // Back on the sample-data choice, forward() accepts the dialog and leaves the panel at 1.
    w->rData->setChecked(true);
    w->forward();
    EXPECT_EQ(w->result(), int(QDialog::Accepted));
    EXPECT_EQ(w->panel(), 1);

    // Reopened after going on: back at the start.
    w->rUse->setChecked(true);
    w->forward();
    EXPECT_EQ(w->panel(), 2);
    EXPECT_FALSE(w->btnPrev->isHidden());
    w->activate();
    EXPECT_EQ(w->panel(), 1);
    EXPECT_TRUE(w->rData->isChecked());
}

TEST_F(Guide, CompanyStepNeedsANameAndWritesTheTrimmedFields)
{
    // The row changes after SetUp has activated the wizard, so seeing the old name below shows
    // that the company step reads the table when it is entered.
    execSql("update jxc_company set c_name='旧名',c_jc='旧',c_tele='1',c_address='旧址'");
    w->rUse->setChecked(true);
    w->forward();
    ASSERT_EQ(w->panel(), 2);
    EXPECT_EQ(w->tname->text(), "旧名");
    EXPECT_EQ(w->taddress->text(), "旧址");

    // The script records messages. A name of blanks holds the step without any message, and the
    // stored name stays as it was.
    messages::Script script;
    w->tname->setText("   ");
    w->forward();
    EXPECT_EQ(w->panel(), 2);
    EXPECT_TRUE(script.shown().isEmpty());
    EXPECT_EQ(getSqlValue("select c_name from jxc_company"), "旧名");

    w->tname->setText("  新公司 ");
    w->tjc->setText(" 新 ");
    w->ttele->setText("0571-1234 ");
    w->taddress->setText(" 杭州");
    w->forward();
    EXPECT_EQ(w->panel(), 3);
    EXPECT_EQ(getSqlColumn("select c_name || '|' || c_jc || '|' || c_tele || '|' || c_address from jxc_company").join(';'),
              "新公司|新|0571-1234|杭州");
    w->back();
    EXPECT_EQ(w->panel(), 2);
}

TEST_F(Guide, ClearingStepAsksFirstAndRunsTheChosenClearing)
{
    execSql("insert into jxc_admin (a_sn,a_name,r_sn,a_pwd,a_zreoje) values ('100002','小王','100001','x',0)");
    // Both operators now have a password, so a clearing that removes a row or empties a password
    // changes the text kept in before.
    execSql("update jxc_admin set a_pwd='secret' where a_name='admin'");
    const QString before = operators();
    toPanel3();
    {
        // No: nothing cleared, the step stays.
        messages::Script script;
        script.answer(messages::Answer::No);
        // No clearing choice has been set yet, so this question belongs to the preselected one,
        // which does clear.
        w->forward();
        EXPECT_EQ(script.lastText(), "您确定要进行数据清理操做吗？");
        EXPECT_EQ(w->panel(), 3);
        EXPECT_EQ(operators(), before);
    }
    {
        // Skipping asks its own question and clears nothing.
        messages::Script script;
        script.answer(messages::Answer::Yes);
        w->rClear4->setChecked(true);
        w->forward();
        EXPECT_EQ(script.lastText(), "您确定不清除任何数据，准备进行下一步吗？");
        EXPECT_EQ(w->panel(), 4);
        EXPECT_EQ(operators(), before);
    }
    // Skipping led to panel 4. One step back returns to the clearing step for another choice.
    w->back();
    {
        // Everything: only admin is left, with an empty password; the
        // wizard goes on, and a new login follows when it closes.
        messages::Script script;
        script.answer(messages::Answer::Yes);
        // Still empty here, so neither the refused nor the skipped clearing asked for a new login,
        // and the "1" below comes from this run.
        EXPECT_EQ(runtime().reloginRequired, "");
        w->rClear1->setChecked(true);
        w->forward();
        EXPECT_EQ(w->panel(), 4);
        EXPECT_EQ(operators(), "admin:");
        EXPECT_EQ(runtime().reloginRequired, "1");
        // The flag lives in runtime(), not in the wizard, so it is emptied before the wizard
        // closes below.
        runtime().reloginRequired.clear();
    }
    w->forward();
    EXPECT_EQ(w->panel(), 5);
    EXPECT_EQ(w->btnOK1->text(), "完成");
    w->forward();
    EXPECT_EQ(w->result(), int(QDialog::Accepted));
}

TEST_F(Guide, BasicDataButtonsOpenTheProgramsScreensAndTheOthersStayDisabled)
{
    QStringList shown;
    screens::registerScreen("TF_Khgl", {[](QWidget *o) -> QDialog * { return new QDialog(o); }, {}, {}});
    // The replaced shower notes the screen's name instead of opening a dialog. It holds a
    // reference to shown, so it has to be taken out before shown goes out of scope.
    screens::setShower([&shown](const QString &c) { shown << c; });
    // SetUp activated the wizard before TF_Khgl was registered. Activating again lets the buttons
    // take up the registration.
    w->activate();
    QStringList enabled;
    for (const auto &[screen, button] : w->basicButtons)
        if (button->isEnabled())
            enabled << screen;
    EXPECT_EQ(enabled, QStringList({"TF_Khgl"}));
    EXPECT_FALSE(w->backupLink->isEnabled());
    for (const auto &[screen, button] : w->basicButtons)
        if (screen == "TF_Khgl")
            button->click();
    EXPECT_EQ(shown, QStringList({"TF_Khgl"}));
    EXPECT_FALSE(screens::show("TF_Admin"));  // not registered: nothing shown
    EXPECT_EQ(shown, QStringList({"TF_Khgl"}));
    // Shower and registration are shared beyond this test, so both are undone for the tests that
    // follow.
    screens::setShower({});
    screens::unregisterScreen("TF_Khgl");
}

// The wizard stores the company exactly as the settings dialog does: trimmed,
// made safe and cut, and the runtime holds what was stored.
TEST_F(Guide, CompanyStepStoresTheFieldsAsTheSettingsDialogDoes)
{
    const auto stored = [] {
        return getSqlColumn("select c_name || '|' || c_jc || '|' || c_tele || '|' || c_address from jxc_company").join(';');
    };
    // The first row mixes outer blanks with quotes and a semicolon. The second has overlong
    // values, two of them ending in quotes, where the order of replacing and cutting could show.
    // The third has other punctuation and empty fields.
    const QList<CompanyFields> typed{
        {" 甲'公司 ", " 甲\"简 ", " 0'1 ", " 杭州;路 "},
        {QString(40, QChar(u'名')) + "'", QString(20, QChar(u'简')), QString(31, QChar(u'1')) + "''",
         QString(130, QChar(u'址'))},
        {"(A+B)-C/D.", "x", "", ""},
    };
    for (const CompanyFields &c : typed) {
        ASSERT_TRUE(succeeded(saveSettings(c, readSettingValues())));
        const QString bySettings = stored();
        // The old values are put back in between, so saveCompany cannot pass merely by leaving
        // what saveSettings wrote.
        execSql("update jxc_company set c_name='旧名',c_jc='旧',c_tele='1',c_address='旧址'");
        ASSERT_TRUE(guide::saveCompany(c));
        EXPECT_EQ(stored(), bySettings) << c.name.toStdString();
        // The runtime is compared with the stored text, not with the typed text.
        const Runtime &r = runtime();
        EXPECT_EQ(QStringList({r.companyName, r.companyShortName, r.companyTele, r.companyAddress}).join('|'),
                  bySettings);
    }
    // quotes are stored in their safe form
    EXPECT_FALSE(stored().contains('\''));
}
