// The stocktaking screen, driven offscreen with scripted answers: what is
// its own on the frame (the entry tab emptied at opening, the picker and
// line dialog counting against the book quantity, the two totals, the
// query tab without summary and with the cancel of later documents).

#include <QAction>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "datagrid.h"
#include "datamodule.h"
#include "displayformats_widgets.h"
#include "enginefixture.h"
#include "entrytab.h"
#include "kcpd.h"
#include "messages.h"
#include "pendingtab.h"
#include "querytab.h"
#include "runtime.h"
#include "screens.h"
#include "screenshot.h"
#include "shippedtemplate.h"
#include "testdb.h"
#include "whenshown.h"

namespace {
// Ends with all rows selected, like an operator's multiple selection. Select without Clear adds a
// row to those already selected, so the current row is set first and the loop builds on it.
void selectAllRows(DataGrid *grid)
{
    grid->setCurrentRow(0);
    QItemSelectionModel *sel = grid->view()->selectionModel();
    for (int r = 0; r < grid->rowCount(); ++r)
        sel->select(grid->view()->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}
}  // namespace

// Each test starts from A with 10 in stock at 2.5 and B with 4 at 3, and from a screen already
// activated once. Goods, stock and settings are written before the screen is built, so that first
// opening finds them. Draft lines that a test writes straight into the table show on the entry tab
// after reloadLines().
class KcpdScreen : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        addGoods("A", QStringLiteral("甲商品"), "2.5");
        addGoods("B", QStringLiteral("乙商品"), "3");
        openingStock("A", "100001", "10", "2.5");
        openingStock("B", "100001", "4", "3");
        // The handler list is filtered by these flags (u_kc<>0 and u_jy=0), so all users present
        // now qualify; a test that needs one who does not adds its own.
        execSql("update jxc_user set u_kc=1,u_jy=0");
        execSql("update jxc_goods set g_jy=0");
        setParam("cs_shdj", 0);
        setParam("cs_zjews", 0);
        runtime().costPriceRight = true;
        screen = std::make_unique<TF_Kcpd>();
        screen->activate();
        entry = screen->entryTab();
    }
    // The operator's draft line counting 9 of A's 10.
    void countA(const QString &number)
    {
        // The difference is 9 - 10 = -1, valued at 2.5 as -2.5. The row goes past the screen, so
        // the caller has to reload the entry tab to see it.
        execSql("insert into jxc_kcpdsp (gl_djh,g_sn,pd_sl,kc_sl,pd_dj,pd_zje,a_name) values (?,'A',9,10,2.5,-2.5,"
                "'admin')",
                {number});
    }
    // Reads the lines of all operators under the number, one string a line such as A|9|10|-2.5, so
    // a test can also see drafts that the grid leaves out.
    QStringList lines(const QString &number)
    {
        return testdb::rows("select g_sn,pd_sl,kc_sl,pd_zje from jxc_kcpdsp where gl_djh=? order by g_sn", {number});
    }
    std::unique_ptr<TF_Kcpd> screen;
    // Owned by screen, hence valid as long as that lives; stays null when the set-up is skipped.
    EntryTab *entry = nullptr;
};

TEST_F(KcpdScreen, IsRegisteredAndOpensEmptyOnTodaysNumber)
{
    registerStocktakingScreen();
    EXPECT_TRUE(screens::isRegistered("TF_Kcpd"));
    const QString number = entry->shownNumber();
    EXPECT_TRUE(number.startsWith("PD" + QDate::currentDate().toString("yyMMdd")));
    QStringList captions;
    for (const QLabel *label : entry->findChildren<QLabel *>())
        captions << label->text();
    for (const char *caption : {"开单日期：", "单号：", "盘点仓库：", "库存数量：", "盘点数量：", "经办人："})
        EXPECT_TRUE(captions.contains(QString::fromUtf8(caption))) << caption;
    // Drafts of this operator under the number are gone at the next
    // opening; another operator's stay.
    countA(number);
    // B is counted as 4 of 4, so its value is 0. Were it included, the totals below would be 13
    // and 14 rather than 9 and 10.
    execSql("insert into jxc_kcpdsp (gl_djh,g_sn,pd_sl,kc_sl,pd_dj,pd_zje,a_name) values (?,'B',4,4,3,0,'other')",
            {number});
    entry->reloadLines();
    EXPECT_TRUE(entry->hasLines());
    // The totals are of the lines shown: the other operator's are not.
    EXPECT_EQ(screen->countedTotal()->value(), Decimal(9));
    EXPECT_EQ(screen->bookTotal()->value(), Decimal(10));
    {
        messages::Script script;
        // Cancel leaves the drafts in place, so it is the next activate() that has to remove the
        // operator's own.
        script.answer(messages::Answer::Cancel);
        screen->reject();  // asked, stays
    }
    screen->activate();
    EXPECT_FALSE(entry->hasLines());
    EXPECT_EQ(lines(number), QStringList{"B|4|4|0"});
    // An empty grid shows no totals from another operator's drafts.
    EXPECT_EQ(screen->countedTotal()->value(), Decimal());
    EXPECT_EQ(screen->bookTotal()->value(), Decimal());
    shoot(screen.get(), "kcpd");
}

TEST_F(KcpdScreen, EveryOpeningAndEverySaveStartFromTheFirstStockHandler)
{
    // 200001 has the stock flag u_kc, 200002 has it at 0 and must not appear. The set-up has
    // already opened the screen, so it takes another activate() to get the new users into the
    // list.
    execSql("insert into jxc_user (u_sn,u_name,u_jm,u_cg,u_xs,u_kc,u_jy,u_tc) values "
            "('200001','盘点乙','',0,0,1,0,0),('200002','采购丙','',1,0,0,0,0)");
    screen->activate();
    auto *handler = screen->findChild<QComboBox *>("comUser");
    ASSERT_NE(handler, nullptr);
    // The expected first entry is read with the filter and order by id, so the test does not rest
    // on which users the database brings along.
    const QString first = getSqlValue("select u_name from jxc_user where u_jy=0 and u_kc<>0 order by id limit 1");
    EXPECT_EQ(handler->currentText(), first);
    EXPECT_EQ(handler->findText("采购丙"), -1);

    // The handler chosen for one document is not kept for the next opening.
    handler->setCurrentIndex(handler->findText("盘点乙"));
    // Were this handler the first entry, the reset to index 0 below would prove nothing.
    ASSERT_NE(handler->currentIndex(), 0);
    screen->activate();
    EXPECT_EQ(handler->currentIndex(), 0);

    // Nor after a save: the saved document keeps its own.
    handler->setCurrentIndex(handler->findText("盘点乙"));
    const QString number = entry->shownNumber();
    countA(number);
    entry->reloadLines();
    messages::Script script;
    script.answer(messages::Answer::Yes);
    ASSERT_TRUE(entry->save()) << script.texts().join('/').toStdString();
    // The combo goes back to the first handler without touching the document: the stored header
    // has 200001, the one chosen before the save.
    EXPECT_EQ(testdb::rows("select u_sn from jxc_kcpd where gl_djh=?", {number}), QStringList{"200001"});
    EXPECT_EQ(handler->currentIndex(), 0);
    EXPECT_EQ(handler->currentText(), first);
}

TEST_F(KcpdScreen, PendingTabExplainsThatOnlyApprovalChangesTheStockAndSearchesByNumber)
{
    QStringList texts;
    for (const QLabel *label : screen->pendingTab()->findChildren<QLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("说明：\n"
                                              "“待审核”的盘点单只有变成“已审核”状态后，\n"
                                              "才会使库存量发生变化。“已审核”状态的单\n"
                                              "据不允许再修改，“待审核”的单据允许修改")))
        << texts.join('/').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("单据编号："))) << texts.join('/').toStdString();
    QStringList menu;
    for (const QAction *a : screen->pendingTab()->findChild<DataGrid *>("pendingList")->contextMenu()->actions())
        menu << a->text();
    for (const char *item : {"审核单据(&Z)", "查看单据(&X)", "删除单据(&Y)"})
        EXPECT_TRUE(menu.contains(QString::fromUtf8(item))) << item;
    EXPECT_FALSE(menu.contains(QStringLiteral("打印(&Z)")));
    EXPECT_FALSE(menu.contains(QStringLiteral("导出Excel表(&E)")));
    // The book quantity and the difference are read again at the approval.
    const QAbstractItemModel *list = screen->pendingTab()->findChild<DataGrid *>("pendingList")->model();
    QStringList tips;
    // Header and tooltip are joined as header:tooltip, so a tip that sits on the wrong column does
    // not pass.
    for (int c = 0; c < list->columnCount(); ++c)
        tips << list->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() + ":" +
                    list->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString();
    EXPECT_TRUE(tips.contains(QStringLiteral("库存数量:审核时按盘点日期的库存重新读取"))) << tips.join('/').toStdString();
    EXPECT_TRUE(tips.contains(QStringLiteral("差异数量:审核时按盘点日期的库存重新读取"))) << tips.join('/').toStdString();
    screen->tabs()->setCurrentWidget(screen->pendingTab());
    shoot(screen.get(), "kcpd_pending");
}

TEST_F(KcpdScreen, ApproveAllReportsTheRefusedStocktakingsTogetherAtTheEnd)
{
    const QDate today = QDate::currentDate();
    const QString day = today.toString("yyyy-MM-dd");
    QStringList numbers;
    for (const char *goods : {"A", "B", "A"}) {
        // The counter comes from the list length before the append: 20001, 20002 and 20003. The
        // document of B thus lies between the two of A.
        const QString number = QString("PD%1%2").arg(today.toString("yyMMdd")).arg(20001 + numbers.size());
        execSql("insert into jxc_kcpd (gl_djh,pd_rq,pd_sl,kc_sl,pd_status,pd_note,pd_checker,pd_chkrq,ck_sn,u_sn,"
                "a_name) values (?,?,5,10,0,'','','','100001','100001','admin')",
                {number, day});
        // The difference 5 - 10 = -5 at 2.5 is -12.5. Header and line are stored directly, since
        // the approval starts from documents already saved.
        execSql("insert into jxc_kcpdsp (gl_djh,g_sn,pd_sl,kc_sl,pd_dj,pd_zje,a_name) values (?,?,5,10,2.5,-12.5,'admin')",
                {number, goods});
        numbers << number;
    }
    // A requisition of A dated tomorrow locks both counts of A.
    execSql("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl) values "
            "('ly','LY99123110001',?,'A','100001',-1)",
            {today.addDays(1).toString("yyyy-MM-dd")});
    screen->tabs()->setCurrentWidget(screen->pendingTab());
    QPushButton *approveAll = nullptr;
    for (QPushButton *b : screen->pendingTab()->findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("审核全部"))
            approveAll = b;
    ASSERT_NE(approveAll, nullptr);
    messages::Script script;
    script.answer(messages::Answer::Yes);
    approveAll->click();
    const QString refused = QStringLiteral("在【%1】日期之后盘点的商品已发生业务，\r\n\r\n不能盘点，该盘点单 %2 已作废！");
    // Two messages in all: the question, asked once for the whole run, then the refusals of the
    // first and third document joined in one text in document order.
    EXPECT_EQ(script.texts(), QStringList({screen->config().pending.approveAllQuestion,
                                           refused.arg(day, numbers[0]) + refused.arg(day, numbers[2])}));
    // The refusal of the first does not end the run, nor does that of the third undo the second: B
    // reaches status 1, both counts of A stay at 0.
    EXPECT_EQ(testdb::rows("select gl_djh,pd_status from jxc_kcpd order by gl_djh"),
              QStringList({numbers[0] + "|0", numbers[1] + "|1", numbers[2] + "|0"}));
}

TEST_F(KcpdScreen, OnTheListTabsF2EntersTheTabAgainAndF5AndEscDoNothing)
{
    // The draft gives F5 and Esc something to act on. If either key reached the entry tab from a
    // list tab, a document would be saved or the question about unsaved lines would come up.
    countA(entry->shownNumber());
    entry->reloadLines();
    screen->show();
    messages::Script script;
    // This answer is meant for the Esc on the entry tab at the end; until then texts() has to stay
    // empty.
    script.answer(messages::Answer::Cancel);

    screen->tabs()->setCurrentWidget(screen->pendingTab());
    auto *key = screen->pendingTab()->findChild<QLineEdit *>("pendingKey");
    ASSERT_NE(key, nullptr);
    // The typed text shows whether F2 enters the tab anew, since that empties the field.
    key->setText("PD");
    QTest::keyClick(screen.get(), Qt::Key_F5);
    QTest::keyClick(screen.get(), Qt::Key_Escape);
    EXPECT_EQ(script.texts(), QStringList());
    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(testdb::rows("select count(*) from jxc_kcpd"), QStringList{"0"});
    QTest::keyClick(screen.get(), Qt::Key_F2);
    EXPECT_EQ(key->text(), QString());

    QueryTab *query = screen->queryTab();
    screen->tabs()->setCurrentWidget(query);
    const QList<QRadioButton *> views = query->findChildren<QRadioButton *>();
    // Moves off the first view, so that F2 can be seen to bring it back.
    views[2]->click();
    QTest::keyClick(screen.get(), Qt::Key_F5);
    QTest::keyClick(screen.get(), Qt::Key_Escape);
    EXPECT_EQ(script.texts(), QStringList());
    QTest::keyClick(screen.get(), Qt::Key_F2);
    EXPECT_TRUE(views[0]->isChecked());

    // On the entry tab Esc closes, asking about the unsaved count first.
    screen->tabs()->setCurrentWidget(entry);
    QTest::keyClick(screen.get(), Qt::Key_Escape);
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("当前单据还未保存，是否保存？")});
    EXPECT_TRUE(screen->isVisible());
    // hide() sends no close event, so the draft does not bring the question up a second time.
    screen->hide();
}

TEST_F(KcpdScreen, PickerStagesTheBookQuantityAndRefusesAGoodsItemCountedAlready)
{
    const QString number = entry->shownNumber();
    messages::Script script;
    // The steps are handed over before addOldGoods(), because that call returns when the dialog is
    // closed and the document is checked right after it. F8 stages the selected goods in
    // jxc_tempspxf, F5 takes them over into the document.
    whenShown<TF_Kcpd_Add>([&](TF_Kcpd_Add *p) {
        EXPECT_EQ(p->windowTitle(), QStringLiteral("盘点商品添加"));
        ASSERT_EQ(p->gridGoods1->rowCount(), 2);
        selectAllRows(p->gridGoods1);
        QTest::keyClick(p, Qt::Key_F8);
        // The counted and the book quantity both start at the stock, 10 for A and 4 for B, so the
        // value of the difference is 0.
        EXPECT_EQ(testdb::rows("select g_sn,ts_sl,ts_je,ts_zje from jxc_tempspxf order by g_sn"),
                  QStringList({"A|10|10|0", "B|4|4|0"}));
        EXPECT_TRUE(script.texts().isEmpty());
        // Again: one notice for the action, nothing staged twice.
        QTest::keyClick(p, Qt::Key_F8);
        EXPECT_EQ(script.texts(),
                  QStringList{QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！")});
        QTest::keyClick(p, Qt::Key_F5);
    });
    entry->addOldGoods();
    EXPECT_EQ(lines(number), QStringList({"A|10|10|0", "B|4|4|0"}));
    EXPECT_EQ(screen->bookTotal()->value(), Decimal(14));

    // The line dialog refuses a new row of a goods item on the document.
    whenShown<TF_Kcpd_Add>([&](TF_Kcpd_Add *p) {
        p->gridGoods1->setCurrentRow(0);
        QTest::keyClick(p, Qt::Key_F8);
        EXPECT_EQ(script.texts().size(), 2);
        // The staging table is empty here, so the refusal comes from the line already on the
        // document and not from a staged row.
        EXPECT_EQ(testdb::rows("select g_sn from jxc_tempspxf"), QStringList{});
        p->reject();
    });
    entry->addOldGoods();
    EXPECT_EQ(lines(number).size(), 2);
}

TEST_F(KcpdScreen, LineDialogValuesTheDifferenceAndRefusesBelowZero)
{
    const QString number = entry->shownNumber();
    execSql("insert into jxc_kcpdsp (gl_djh,g_sn,pd_sl,kc_sl,pd_dj,pd_zje,a_name) values (?,'A',10,10,2.5,0,'admin')",
            {number});
    entry->reloadLines();
    messages::Script script;
    whenShown<TF_Kcpd_Sele>([&](TF_Kcpd_Sele *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("盘点商品设置"));
        EXPECT_EQ(runtime().lineDialogMode, "kcpd");
        EXPECT_EQ(Decimal::fromString(d->lblStock->text()), Decimal(10));
        EXPECT_EQ(d->tsl->value(), Decimal(10));
        // isVisibleTo() asks about the field within the dialog. Both fields stay hidden although
        // the set-up turns costPriceRight on.
        EXPECT_FALSE(d->tgpjjj->isVisibleTo(d));
        EXPECT_FALSE(d->tzje->isVisibleTo(d));
        shoot(d, "kcpd_sele", QSize(620, 300));
        // The refused F5 leaves the dialog open with one notice, so the same dialog can go on to
        // 13. The line is then valued at (13 - 10) x 2.5 = 7.5.
        d->tsl->setText("-1");
        QTest::keyClick(d, Qt::Key_F5);
        EXPECT_TRUE(d->isVisible());
        d->tsl->setValue(Decimal(13));
        QTest::keyClick(d, Qt::Key_F5);
    });
    entry->modifyLine();
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("数量不能为负数！")});
    EXPECT_EQ(lines(number), QStringList{"A|13|10|7.5"});
    EXPECT_EQ(screen->countedTotal()->value(), Decimal(13));

    whenShown<TF_Kcpd_Sele>([&](TF_Kcpd_Sele *d) {
        // Zero is a valid count, the bound lies below it: the line stays on the document with (0 -
        // 10) x 2.5 = -25.
        d->tsl->setValue(Decimal(0));
        QTest::keyClick(d, Qt::Key_F5);
    });
    entry->modifyLine();
    EXPECT_EQ(lines(number), QStringList{"A|0|10|-25"});
}

TEST_F(KcpdScreen, QueryTabHasNoSummaryAndCancelsLaterDocumentsOnlyFromTheDocumentList)
{
    QueryTab *query = screen->queryTab();
    auto *summary = query->findChild<QRadioButton *>();
    QList<QRadioButton *> views = query->findChildren<QRadioButton *>();
    ASSERT_EQ(views.size(), 3);
    // The summary button is hidden, not left out, so the tab still has three buttons and the last
    // view is views[2].
    EXPECT_FALSE(views[1]->isVisibleTo(query));
    (void)summary;
    auto *cancelAll = query->findChild<QPushButton *>("btnUnChkAll");
    ASSERT_NE(cancelAll, nullptr);
    EXPECT_EQ(cancelAll->text(), QStringLiteral("取消盘点之后的全部单据"));
    execSql("insert into jxc_kcpd (gl_djh,pd_rq,pd_sl,kc_sl,pd_status,pd_note,pd_checker,pd_chkrq,ck_sn,u_sn,a_name) "
            "values ('PD990101000001',?,1,1,1,'','admin',?,'100001','100001','admin')",
            {QDate::currentDate().toString("yyyy-MM-dd"), QDate::currentDate().toString("yyyy-MM-dd")});
    screen->tabs()->setCurrentWidget(query);
    views[2]->click();
    {
        messages::Script script;
        cancelAll->click();
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("取消审核操作只能在“单据表”进行。")});
    }
    views[0]->click();
    shoot(screen.get(), "kcpd_query");
    {
        messages::Script script;
        // No stops the action at its question, which has to name the document it would cancel.
        script.answer(messages::Answer::No);
        cancelAll->click();
        ASSERT_EQ(script.texts().size(), 1);
        EXPECT_TRUE(script.texts().first().contains("PD990101000001"));
    }
}

// The stocktaking's three lists ship their templates, made from what each
// list prints without one.
TEST_F(KcpdScreen, ShippedListTemplatesPrintAsTheBuiltInLayout)
{
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    // One document pending and one approved, both with the count of A, whose 9 and 10 agree with
    // the header totals.
    for (const auto &[number, status] : {std::pair{"PD990101000001", 0}, std::pair{"PD990101000002", 1}}) {
        execSql("insert into jxc_kcpd (gl_djh,pd_rq,pd_sl,kc_sl,pd_status,pd_note,pd_checker,pd_chkrq,ck_sn,u_sn,a_name) "
                "values (?,?,9,10,?,'盘点','admin',?,'100001','100001','admin')",
                {number, today, status, today});
        countA(number);
    }
    const QString shipped = QStringLiteral(JXC_REPORT_DIR);
    PendingTab *pending = screen->pendingTab();
    screen->tabs()->setCurrentWidget(pending);
    pending->search();
    expectShippedTemplatePrintsAsBuiltIn(shipped, "kcpddsh", [&] { return pending->listReport(); });
    QueryTab *query = screen->queryTab();
    screen->tabs()->setCurrentWidget(query);
    query->search();
    expectShippedTemplatePrintsAsBuiltIn(shipped, "kcpddjb", [&] { return query->listReport(); });
    // listReport() follows the chosen view: the same call now gives another list, which has a
    // template of its own.
    query->findChildren<QRadioButton *>()[2]->click();
    expectShippedTemplatePrintsAsBuiltIn(shipped, "kcpdmxb", [&] { return query->listReport(); });
}
