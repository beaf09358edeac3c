// The purchase receipt's import wizard driven offscreen: step one to step
// two, the rows with their status, the import into the entry tab's draft
// and the number handed back.

#include <QTableWidget>
#include <QTimer>

#include "cgjh_config.h"
#include "cgjh_import.h"
#include "cgjh_rules.h"
#include "codes.h"
#include "datamodule.h"
#include "documentscreen.h"
#include "enginefixture.h"
#include "entrytab.h"
#include "messages.h"
#include "partnerfield.h"
#include "testdb.h"

namespace {

// The purchase receipt's frame without the dialogs of other screens.
class ReceiptScreen : public DocumentScreen {
public:
    ReceiptScreen() : DocumentScreen(documentKind("CJ"), std::make_unique<CgjhRules>(), cgjhScreenConfig()) {}
    QString openPicker(const DocTarget &, bool) override { return {}; }
    bool openLineDialog(LineDialogMode, const DocTarget &, const QString &, qint64) override { return false; }
    QString openHeaderEditor(const QString &) override { return {}; }
    PartnerField *makePartnerField(QWidget *parent) override { return new SupplierField(kind(), parent, parent); }
};

class CgjhImportTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        addGoods("000123", "螺丝刀");
        addGoods("A", "甲商品");
        addGoods("B", "乙商品");
        addGoods("C", "丙商品");
    }
};

}  // namespace

TEST_F(CgjhImportTest, OpensShowsAndImportsIntoTheDraft)
{
    TF_Cgjh_Import w;
    const QString number = getNextDjh("jxc_jhd", "gl_djh", "CJ", "2026-03-01");
    w.activate({number, "2026-03-01", "100001", "100001"});
    messages::Script script;
    EXPECT_FALSE(w.btnNext->isEnabled());
    ASSERT_TRUE(w.openWorkbook(QStringLiteral(JXC_RECEIPT_FILE)));
    EXPECT_TRUE(w.btnNext->isEnabled());
    w.btnNext->click();
    ASSERT_EQ(w.grid()->rowCount(), 8);
    EXPECT_EQ(w.grid()->item(0, 2)->text(), "螺丝刀");
    EXPECT_EQ(w.grid()->item(2, 7)->text(), "商品不存在");
    EXPECT_TRUE(w.grid()->isColumnHidden(5));

    w.btnImport->click();
    EXPECT_EQ(script.lastText(),
              "导入完毕\r\n\r\n共8条记录\r\n\r\n成功导入3条\r\n\r\n失败5条\r\n\r\n重复的商品不能导入！");
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.importedNumber(), number);
    EXPECT_EQ(testdb::column("select g_sn from jxc_jhsp where gl_djh=? and a_name='admin' order by id", {number}),
              QStringList({"000123", "A", "C"}));

    // A new run starts empty; importing with nothing read says so and
    // stays open.
    w.activate({number, "2026-03-01", "100001", "100001"});
    EXPECT_TRUE(w.importedNumber().isEmpty());
    w.showRows();
    script.clear();
    w.btnImport->click();
    EXPECT_EQ(script.texts(), QStringList({kImportNoDataText}));
}

TEST_F(CgjhImportTest, TheEntryTabShowsTheNumberTheLinesWentUnder)
{
    ReceiptScreen screen;
    screen.activate();
    EntryTab *entry = screen.entryTab();
    const QString shownBefore = entry->shownNumber();
    // Another operator drafts under the shown number: the import claims a
    // fresh one, and the entry tab follows.
    execSql("insert into jxc_jhsp (gl_djh,g_sn,jh_dj,jh_sl,jh_zje,a_name,t_ph) values (?,'A',1,1,1,'other','')",
            {shownBefore});
    messages::Script script;
    QTimer::singleShot(0, &screen, [&screen] {
        auto *d = screen.findChild<TF_Cgjh_Import *>();
        ASSERT_NE(d, nullptr);
        d->openWorkbook(QStringLiteral(JXC_RECEIPT_FILE));
        d->showRows();
        d->runImport();
    });
    importIntoEntryTab(&screen, entry);
    const QString number = entry->shownNumber();
    EXPECT_NE(number, shownBefore);
    EXPECT_TRUE(entry->hasLines());
    EXPECT_EQ(testdb::column("select g_sn from jxc_jhsp where gl_djh=? and a_name='admin' order by id", {number}),
              QStringList({"000123", "A", "C"}));
}
