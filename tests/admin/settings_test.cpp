// The settings dialog: company data cut to their fields, the parameters row
// updated in place (columns the dialog does not own keep their values), the
// check box stored as 0/1, and the restore of the defaults keeping the
// schema version in one transaction.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest/QTest>

#include "datamodule.h"
#include "enginefixture.h"
#include "messages.h"
#include "runtime.h"
#include "settingsops.h"
#include "tablesets.h"
#include "xtcs.h"

namespace {

// Exercises the stored settings first through direct calls and then through the dialog, reading
// the results back with SQL from jxc_company and jxc_xtcs. A save takes the company fields and a
// map of parameters together, so the direct tests start from readSettingValues() and change just
// the entries they are about. That map and the dialog's control() both use the column names as
// keys. The dialog tests also look at runtime(), which must show the new values after a save or a
// restore.
class Settings : public EngineTest {
protected:
    // Holds a valid name and short name, so that tests about parameters are not stopped by the
    // company check.
    CompanyFields company{"公司", "简名", "123", "地址"};
};

TEST_F(Settings, CompanyFieldsAreRequiredTrimmedMadeSafeAndCut)
{
    const QString before = row("select c_name,c_jc,c_tele,c_address from jxc_company");
    for (const CompanyFields &missing : {CompanyFields{"  ", "简名", "", ""}, CompanyFields{"公司", " ", "", ""}}) {
        EXPECT_EQ(saveSettings(missing, readSettingValues()).message(), "公司信息必须填写！");
        EXPECT_EQ(row("select c_name,c_jc,c_tele,c_address from jxc_company"), before);
    }
    const QString forty = QString(40, QChar(u'名'));
    // Trimming has to come before cutting: the leading space would otherwise use up one of the 32
    // places and leave 31 characters of the name.
    ASSERT_TRUE(succeeded(saveSettings(
        {" " + forty + " ", QString(20, QChar(u'简')), " 0'1 ", QString(130, QChar(u'址'))}, readSettingValues())));
    EXPECT_EQ(value("select c_name from jxc_company"), forty.left(32));
    EXPECT_EQ(value("select c_jc from jxc_company"), QString(16, QChar(u'简')));
    EXPECT_EQ(value("select c_tele from jxc_company"), "0‘1");
    EXPECT_EQ(value("select c_address from jxc_company"), QString(100, QChar(u'址')));
    EXPECT_EQ(value("select count(*) from jxc_company"), "1");
    // a set whose company row is gone gets it back
    execSql("delete from jxc_company");
    ASSERT_TRUE(succeeded(saveSettings(company, readSettingValues())));
    EXPECT_EQ(row("select c_name,c_jc,c_tele,c_address from jxc_company"), "公司|简名|123|地址");
}

TEST_F(Settings, SavingUpdatesTheRowInPlaceAndKeepsWhatTheDialogDoesNotOwn)
{
    execSql("update jxc_xtcs set cs_employdate='2026-01-01',cs_cs013=0,cs_jews=3,cs_xgdj=0,cs_posfkws=5");
    const QString id = value("select id from jxc_xtcs");
    SettingValues v = readSettingValues();
    EXPECT_EQ(v.value("cs_xgdj"), 0);
    v["cs_cbjs"] = 3;
    v["cs_ys"] = 1;
    v["cs_dysx"] = 2;
    v["cs_cgyh"] = 1;
    ASSERT_TRUE(succeeded(saveSettings(company, v)));
    EXPECT_EQ(value("select count(*) from jxc_xtcs"), "1");
    // The same id shows that the row was updated, not deleted and inserted again.
    EXPECT_EQ(value("select id from jxc_xtcs"), id);
    // cs_jews keeps its 3 through the save, while cs_posfkws goes from 5 to 0 although the test
    // does not touch it in v.
    EXPECT_EQ(row("select cs_employdate,cs_cs013,cs_jews,cs_xgdj,cs_posfkws from jxc_xtcs"), "2026-01-01|0|3|0|0");
    EXPECT_EQ(row("select cs_cbjs,cs_ys,cs_dysx,cs_cgyh from jxc_xtcs"), "3|1|2|1");
    EXPECT_EQ(readSettingValues(), v);

    v["cs_cgyh"] = 0;
    ASSERT_TRUE(succeeded(saveSettings(company, v)));
    EXPECT_EQ(value("select cs_cgyh from jxc_xtcs"), "0");
    // only a stored "1" shows the binding checked
    execSql("update jxc_xtcs set cs_cgyh=2");
    EXPECT_EQ(readSettingValues().value("cs_cgyh"), 0);
}

TEST_F(Settings, RestoringTheDefaultsKeepsTheSchemaVersionAndTheCompany)
{
    execSql("update jxc_xtcs set cs_employdate='2026-01-01',cs_cbjs=4,cs_tx=0");
    // This save puts the fixture's company name in place, so the last check can tell that the
    // restore left it alone.
    ASSERT_TRUE(succeeded(saveSettings(company, readSettingValues())));
    restoreDefaultSystemParams();
    EXPECT_EQ(row("select cs_employdate,cs_cbjs,cs_tx from jxc_xtcs"), "2026-01-01|2|1");
    EXPECT_EQ(value("select count(*) from jxc_xtcs"), "1");
    EXPECT_EQ(value("select c_name from jxc_company"), "公司");
}

// ---- the dialog -------------------------------------------------------------

TEST_F(Settings, TheDialogShowsAndSavesHiddenAndShownControls)
{
    execSql("update jxc_xtcs set cs_xgdj=0,cs_kc=0,cs_cgyh=1,cs_cbjs=3,cs_djrq=1,cs_spbh=0,cs_pyjm=0");
    TF_Xtcs d;
    d.activate();
    EXPECT_EQ(d.tabs->currentIndex(), 0);
    EXPECT_EQ(d.tabs->tabText(1), "系统参数");
    EXPECT_TRUE(d.chkCgyh->isChecked());
    EXPECT_EQ(d.tCbjs->value(), 3);
    EXPECT_EQ(d.comDjrq->currentIndex(), 1);
    EXPECT_FALSE(qobject_cast<QCheckBox *>(d.control("cs_xgdj"))->isChecked());
    EXPECT_FALSE(d.chkSpbh->isChecked());
    EXPECT_FALSE(d.chkPyjm->isChecked());

    d.tname->setText("新公司");
    d.tjc->setText("新");
    d.chkCgyh->setChecked(false);
    d.comDysx->setCurrentIndex(1);
    QTest::keyClick(&d, Qt::Key_F5);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // cs_xgdj, cs_kc, cs_cbjs and cs_djrq were not edited, so they must come back as loaded; a
    // control that failed to take up its value would overwrite the column here.
    EXPECT_EQ(row("select cs_xgdj,cs_kc,cs_cgyh,cs_cbjs,cs_djrq,cs_dysx from jxc_xtcs"), "0|0|0|3|1|1");
    EXPECT_EQ(value("select c_name from jxc_company"), "新公司");
    EXPECT_EQ(runtime().companyName, "新公司");
    EXPECT_EQ(runtime().param("cs_dysx"), "1");

    messages::Script script;
    d.activate();
    d.tjc->clear();
    d.save();
    EXPECT_EQ(script.texts(), QStringList{"公司信息必须填写！"});
    EXPECT_EQ(value("select c_jc from jxc_company"), "新");
}

TEST_F(Settings, TheDialogRestoresTheDefaultsOnlyWhenConfirmed)
{
    execSql("update jxc_xtcs set cs_employdate='2026-01-01',cs_ys=1");
    TF_Xtcs d;
    d.activate();
    {
        // The inner block ends this script before the next one starts, so the texts checked later
        // belong to the confirmed run alone.
        messages::Script script;
        script.answer(messages::Answer::No);
        d.restoreDefaults();
        EXPECT_EQ(value("select cs_ys from jxc_xtcs"), "1");
    }
    messages::Script script;
    script.answer(messages::Answer::Yes);
    d.restoreDefaults();
    EXPECT_EQ(script.texts(), (QStringList{"您的操作要恢复系统默认设置，确认吗？", "默认系统设置已恢复！"}));
    EXPECT_EQ(row("select cs_ys,cs_employdate from jxc_xtcs"), "0|2026-01-01");
    // The open dialog must reload its controls after the restore, or the next save would write the
    // old values back.
    EXPECT_FALSE(qobject_cast<QCheckBox *>(d.control("cs_ys"))->isChecked());
    EXPECT_TRUE(d.chkSpbh->isChecked());
    EXPECT_EQ(d.tabs->currentIndex(), 1);
    // Parameters are compared as text, and this one reads False rather than 0, while cs_dysx reads
    // as a number after a save.
    EXPECT_EQ(runtime().param("cs_ys"), "False");
}

}  // namespace
