// The transfer screen, driven offscreen with scripted answers: what is its
// own on the frame (the receiving warehouse, the lock of the issuing one,
// hidden prices, the import of lines from workbooks, the advanced query and
// the cancel's refusal outside the document view).

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "approval.h"
#include "displayformats_widgets.h"
#include "barcodepanel.h"
#include "combos.h"
#include "datagrid.h"
#include "datamodule.h"
#include "entrytab.h"
#include "importwizard.h"
#include "kcdb.h"
#include "kcdb_cx.h"
#include "kcdb_import.h"
#include "kcdb_rules.h"
#include "messages.h"
#include "partnerfield.h"
#include "querytab.h"
#include "runtime.h"
#include "screenshot.h"
#include "transferdocs.h"
#include "whenshown.h"

namespace {
const QString &kOut = kTransferOut;
const QString &kIn = kTransferIn;
}  // namespace

// Fixture that opens the transfer screen on the goods and the two warehouses of the base class.
// Its helpers reach the entry tab's widgets by object name and can put an approved transfer
// straight into the tables for the query tests.
class KcdbScreen : public TransferTest {
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        if (IsSkipped())
            return;
        // Gives each goods item a barcode made of 690 and its code, so that scanning "690A" finds
        // A.
        execSql("update jxc_goods set g_sptm='690'||g_sn");
        execSql("update jxc_user set u_kc=1,u_jy=0");
        setParam("cs_shdj", 0);
        setParam("cs_kc", 0);
        // The right to see cost prices is granted on purpose: hidden price columns are then the
        // screen's own doing and not a missing right.
        runtime().costPriceRight = true;
        screen = std::make_unique<TF_Kcdb>();
        screen->activate();
    }
    void TearDown() override
    {
        screen.reset();
        TransferTest::TearDown();
    }
    // The lookup goes by object name and gives null when no widget has it, so renaming one of
    // these three in the screen breaks the tests here.
    QComboBox *outWarehouse() const { return screen->entryTab()->findChild<QComboBox *>("comCk"); }
    QComboBox *inWarehouse() const { return screen->entryTab()->findChild<QComboBox *>("comCkIn"); }
    DataGrid *entryGrid() const { return screen->entryTab()->findChild<DataGrid *>("gridJhsp"); }
    // An approved transfer of one A.
    void approved(const QString &number, const QString &in)
    {
        header(number, kOut, in, QDate::currentDate().toString("yyyy-MM-dd"));
        line(number, "A", "1", "4");
        const KcdbRules rules;
        ASSERT_TRUE(succeeded(approveDocument(rules.kind(), rules, number, "admin", "2026-03-07")));
    }

    std::unique_ptr<TF_Kcdb> screen;
};

TEST_F(KcdbScreen, TheIssuingWarehouseIsLockedWhileTheDraftHasLinesWhicheverWayTheyCame)
{
    EXPECT_TRUE(outWarehouse()->isEnabled());
    ASSERT_NE(inWarehouse(), nullptr);
    EXPECT_EQ(currentComboKey(outWarehouse()), kOut);
    EXPECT_EQ(currentComboKey(inWarehouse()), kIn);
    // Prices never show, whatever the operator may see.
    EXPECT_FALSE(entryGrid()->isColumnVisible("db_dj"));
    EXPECT_FALSE(entryGrid()->isColumnVisible("db_zje"));

    // Scanned.
    screen->entryTab()->scan("690A");
    ASSERT_TRUE(screen->entryTab()->hasLines());
    EXPECT_FALSE(outWarehouse()->isEnabled());
    EXPECT_TRUE(inWarehouse()->isEnabled());
    {
        messages::Script script;
        // Deleting a line asks first. With the Yes the only line goes, and the lock goes with it.
        script.answer(messages::Answer::Yes);
        screen->entryTab()->deleteLine();
    }
    EXPECT_TRUE(outWarehouse()->isEnabled());

    // Imported.
    ImportSheet sheet(transferImportCaptions(), {{"B", QStringLiteral("乙商品"), QStringLiteral("个"), "", "", "2"}});
    TransferImport import("admin");
    EXPECT_TRUE(succeeded(import.setSheet(sheet, screen->entryTab()->target())));
    // The import writes to the tables without the entry tab. Showing the number it returns makes
    // the tab load the lines and set the lock.
    screen->entryTab()->showNumber(import.run(screen->entryTab()->target()).number);
    EXPECT_FALSE(outWarehouse()->isEnabled());

    // Drafts left from before are found locked by the next showing.
    screen->activate();
    EXPECT_TRUE(screen->entryTab()->hasLines());
    EXPECT_FALSE(outWarehouse()->isEnabled());
    shoot(screen.get(), "kcdb");
}

TEST_F(KcdbScreen, SaveStoresBothWarehousesAndRefusesTheSameOne)
{
    screen->entryTab()->scan("690A");
    // Makes both warehouses the same. The refusal comes before the question about saving, so the
    // script needs no answer and holds a single text.
    selectComboKey(inWarehouse(), kOut);
    {
        messages::Script script;
        EXPECT_FALSE(screen->entryTab()->save());
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("调出仓库与调入仓库不能相同！")});
    }
    {
        // Nothing prints either.
        messages::Script script;
        screen->entryTab()->previewEntry();
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("调出仓库与调入仓库不能相同！")});
    }
    selectComboKey(inWarehouse(), kIn);
    // Kept before saving, because afterwards the tab already shows the next number.
    const QString number = screen->entryTab()->shownNumber();
    messages::Script script;
    script.answer(messages::Answer::Yes);
    ASSERT_TRUE(screen->entryTab()->save());
    // Both warehouses are read as one string, so a swap of the two would be noticed as well.
    EXPECT_EQ(getSqlValue("select ck_out||'>'||ck_in from jxc_kcdbd where gl_djh=?", {number}), kOut + ">" + kIn);
    EXPECT_EQ(getSqlValue("select count(*) from jxc_log where log_note=?",
                          {"增加未审核库存调拨单" + number + "，共1种商品"}),
              "1");
    // A new showing starts on today's number with the issuing warehouse free.
    EXPECT_NE(screen->entryTab()->shownNumber(), number);
    EXPECT_TRUE(outWarehouse()->isEnabled());
}

// The transfer's picker names what is left unsaved: the chosen goods. No
// empties the basket and writes nothing.
TEST_F(KcdbScreen, ClosingThePickerWithChosenGoodsAsksAboutThem)
{
    execSql("update jxc_goods set g_jy=0");
    messages::Script script;
    script.answer(messages::Answer::No);
    // Set up before openPicker(), which returns only after the picker is closed. Closing it with a
    // filled basket is what brings up the question.
    whenShown<TF_Kcdb_Add>([](TF_Kcdb_Add *p) {
        EXPECT_EQ(p->gridGoods1->rowCount(), 3);
        p->gridGoods1->setCurrentRow(0);
        p->addFocused();
        EXPECT_FALSE(p->gridBasket->isEmpty());
        p->reject();
    });
    screen->openPicker(screen->entryTab()->target(), false);
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("所选商品还未保存，是否保存？")});
    EXPECT_FALSE(screen->entryTab()->hasLines());
}

TEST_F(KcdbScreen, TheLineDialogShowsQuantitiesOnlyAndCountsTheEditedLineOnce)
{
    const DocTarget t = screen->entryTab()->target();
    line(t.number, "B", "4", "2");
    // The line was written straight to the table, so the tab has to read it before it can be
    // edited. Being the newest, it has the highest id.
    screen->entryTab()->reloadLines();
    const qint64 id = getSqlValue("select max(id) from jxc_dbsp").toLongLong();
    struct Case {
        const char *qty;
        QStringList texts;
        const char *stored;
    };
    // 5 in stock: the line's own 4 are not counted again.
    for (const Case &c : {Case{"6", {QStringLiteral("调拨数量不能大于库存数量，重新输入！")}, "4"}, Case{"5", {}, "5"}}) {
        SCOPED_TRACE(c.qty);
        messages::Script script;
        whenShown<TF_Kcdb_Sele>([&c](TF_Kcdb_Sele *d) {
            EXPECT_FALSE(d->tgpjjj->isVisible());
            EXPECT_FALSE(d->tzje->isVisible());
            EXPECT_FALSE(d->tnote->isVisible());
            d->tsl->setText(c.qty);
            d->confirm();
            // A refused quantity leaves the dialog open, and it must be closed here or
            // openLineDialog() would not return.
            if (d->isVisible())
                d->reject();
        });
        screen->openLineDialog(LineDialogMode::EntryEdit, t, "B", id);
        EXPECT_EQ(script.texts(), c.texts);
        EXPECT_EQ(getSqlValue("select db_sl from jxc_dbsp where id=?", {id}), c.stored);
    }
}

// The parameter is the file extension, so the same expectations run for both workbook formats,
// each with freshly seeded rows.
class KcdbImportWorkbook : public KcdbScreen, public ::testing::WithParamInterface<const char *> {};

TEST_P(KcdbImportWorkbook, EveryRowGetsItsStatusAndTheGoodOnesBecomeLines)
{
    TF_Kcdb_Import wizard;
    wizard.activate(screen->entryTab()->target());
    {
        messages::Script script;
        ASSERT_TRUE(wizard.openWorkbook(QStringLiteral(JXC_STOCK_FILES "/import_transfer.") + GetParam()))
            << script.texts().join('/').toStdString();
    }
    wizard.showRows();
    QStringList rows;
    // Column 1 holds the goods code and column 7 the status given by the check. The order is that
    // of the workbook, so the repeated codes A, B and C can be told apart.
    for (int r = 0; r < wizard.grid()->rowCount(); ++r)
        rows << wizard.grid()->item(r, 1)->text() + "|" + wizard.grid()->item(r, 7)->text();
    EXPECT_EQ(rows, QStringList({"A|可顺利导入", "X99|商品不存在", "B|单位不一致", "C|数量必须是数字",
                                 "A|数量不能为零或负数", "B|规格型号位不一致", "C|商品名称和编号不一致"}));
    messages::Script script;
    ASSERT_TRUE(wizard.runImport());
    ASSERT_EQ(script.texts().size(), 1);
    // Of seven rows only one was marked as free of problems, yet four are imported: some of the
    // remarks are warnings and do not keep a row out.
    EXPECT_TRUE(script.texts().first().contains("成功导入4条")) << script.texts().first().toStdString();
    EXPECT_TRUE(script.texts().first().contains("失败3条"));
    // Each of the four lines must also have a price, although the screen never shows it.
    EXPECT_EQ(getSqlValue("select count(*) from jxc_dbsp where gl_djh=? and db_dj is not null", {wizard.importedNumber()}),
              "4");
}

INSTANTIATE_TEST_SUITE_P(Files, KcdbImportWorkbook, ::testing::Values("xlsx", "xls"));

TEST_F(KcdbScreen, TheAdvancedQueryNarrowsTheViewsUntilAnotherViewIsChosen)
{
    execSql("insert into jxc_ckxx (ck_sn,ck_name,ck_asn) values ('100003','三号库','')");
    // The two transfers differ in number and receiving warehouse, so filtering by the third
    // warehouse must leave just the second.
    approved("DB26030710001", kIn);
    approved("DB26030710002", "100003");
    QueryTab *query = screen->queryTab();
    screen->tabs()->setCurrentWidget(query);
    auto *documents = query->findChild<DataGrid *>("queryDocuments");
    EXPECT_EQ(documents->rowCount(), 2);

    auto *button = query->findChild<QPushButton *>("btnCx");
    ASSERT_NE(button, nullptr);
    bool shown = false;
    // Runs inside the dialog's own event loop and looks the dialog up there, since before the
    // first click it does not exist. If it is not found, the flag stays false and the test fails
    // after the click.
    const auto choose = [&](const QString &in) {
        auto *d = screen->findChild<TF_Kcdb_Cx *>();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->comIn->itemText(0), QStringLiteral("所有仓库"));
        EXPECT_EQ(d->comUser->itemText(0), QStringLiteral("所有经办人"));
        selectComboKey(d->comIn, in);
        shown = true;
        d->confirm();
    };
    // The dialog is made on first use; a timer answers it once shown.
    QTimer::singleShot(0, [&] { choose("100003"); });
    button->click();
    EXPECT_TRUE(shown);
    EXPECT_EQ(documents->rowCount(), 1);
    EXPECT_EQ(documents->currentValue("djh").toString(), "DB26030710002");
    // The choice is kept as the tab's filter, with the receiving warehouse as the second one.
    EXPECT_EQ(query->filter().secondWarehouse, "100003");

    // Left with Esc: the lists stay as they were.
    QTimer::singleShot(0, [&] { screen->findChild<TF_Kcdb_Cx *>()->reject(); });
    button->click();
    EXPECT_EQ(documents->rowCount(), 1);

    // Another view clears the filter; cancelling there is refused.
    for (QRadioButton *r : query->findChildren<QRadioButton *>())
        if (r->text() == QStringLiteral("汇总表"))
            r->click();
    EXPECT_TRUE(query->filter().secondWarehouse.isEmpty());
    messages::Script script;
    for (QPushButton *b : query->findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("取消审核"))
            b->click();
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("取消审核操作只能在“单据表”进行。")});
}

TEST_F(KcdbScreen, AnOperatorBoundToHisWarehousesIsOfferedEveryWarehouseToo)
{
    setParam("cs_cgyh", 1);
    runtime().curRoleSn = "200001";
    // Only the issuing warehouse lists this operator, so he is offered two entries: the one for
    // all warehouses and his own.
    execSql("update jxc_ckxx set ck_asn=case when ck_sn=? then '100001,' else '' end", {kOut});
    TF_Kcdb_Cx dialog;
    dialog.activate();
    ASSERT_EQ(dialog.comOut->count(), 2);
    EXPECT_EQ(dialog.comOut->itemText(0), QStringLiteral("所有仓库"));
    EXPECT_EQ(getComboKey(dialog.comOut, 1), kOut);
    dialog.confirm();
    // A confirmed dialog reports itself through this runtime value. With the first entry left
    // chosen the warehouse stays empty, which means no restriction by warehouse.
    EXPECT_EQ(runtime().subDialogMode, "1");
    EXPECT_TRUE(AdvancedQueryDialog::lastChoice().warehouse.isEmpty());

    // The loss screen's dialog is the same one in its words.
    AdvancedQueryDialog::setOverflow(true);
    TF_Bsby_Cx bsby;
    bsby.activate();
    EXPECT_EQ(bsby.windowTitle(), QStringLiteral("库存报溢查询"));
    EXPECT_EQ(bsby.chkPd->text(), QStringLiteral("只查询盘点报溢商品"));
    AdvancedQueryDialog::setOverflow(false);
}
