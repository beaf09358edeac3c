// The purchase receipt's goods picker and line dialog, driven offscreen with
// scripted answers: what lands in the basket and on the document, the
// questions and refusals, the close question.

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>

#include "approval.h"
#include "basket.h"
#include "cgjh.h"
#include "cgjh_add.h"
#include "cgjh_config.h"
#include "cgjh_rules.h"
#include "cgjh_sele.h"
#include "categorytree.h"
#include "codes.h"
#include "datagrid.h"
#include "datamodule.h"
#include "displayformats_widgets.h"
#include "drafts.h"
#include "enginefixture.h"
#include "entrytab.h"
#include "messages.h"
#include "runtime.h"
#include "transaction.h"
#include "whenshown.h"

namespace {
using messages::Answer;

// Types the quantity (and note) into the line dialog and confirms with F5.
void confirmLine(const QString &qty, const QString &note = "")
{
    // Arm this before the call that opens the line dialog: that call returns after the dialog has
    // closed, so a handler registered later would come too late.
    whenShown<TF_Cgjh_Sele>([qty, note](TF_Cgjh_Sele *d) {
        d->tsl->setValue(Decimal::fromString(qty));
        d->tnote->setText(note);
        QTest::keyClick(d, Qt::Key_F5);
        // A refused F5 leaves the dialog open. Rejecting it ends its modal loop, so the test goes
        // on to its expectations instead of hanging.
        if (d->isVisible())
            d->reject();
    });
}

// A picker whose "添加新商品" hands back a goods item made beforehand, as the
// goods dialog does after its save.
class PickerWithNewGoods : public TF_Cgjh_Add {
public:
    using TF_Cgjh_Add::TF_Cgjh_Add;
    QString created;

protected:
    // Returns the code of a goods item that is already in the database, so addNewGoods() can go on
    // to the line dialog without a goods dialog to drive. A test sets created before it runs the
    // picker.
    QString createGoods() override { return created; }
};
}  // namespace

class CgjhPicker : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so this one has to
        // stop by itself. The two dialogs then stay null, which the resets in TearDown accept.
        if (IsSkipped())
            return;
        addGoods("A", QStringLiteral("甲商品"), "10");
        addGoods("B", QStringLiteral("乙商品"), "20");
        addGoods("C", QStringLiteral("丙商品"), "30");
        execSql("update jxc_goods set g_jy=0");
        // The falling g_cgpl values 3, 2, 1 go with the listing order A, B, C that the tests rely
        // on when they pick goods by row: 0 is A, 1 is B, 2 is C. The g_jm of A holds ABC in its
        // middle for the search tests.
        execSql("update jxc_goods set g_cgpl=3,g_jm='XABCY' where g_sn='A'");
        execSql("update jxc_goods set g_cgpl=2 where g_sn='B'");
        execSql("update jxc_goods set g_cgpl=1 where g_sn='C'");
        runtime().costPriceRight = false;
        shown = getNextDjh("jxc_jhd", "gl_djh", "CJ", "2026-03-01");
        config = cgjhScreenConfig();
        sele = std::make_unique<TF_Cgjh_Sele>(rules, config);
        // The picker gets a plain pointer to the line dialog and does not own it, so sele has to
        // exist first and outlive the picker. Both are built from rules and config, so config is
        // filled before either.
        picker = std::make_unique<PickerWithNewGoods>(rules, config, sele.get());
    }
    void TearDown() override
    {
        // Reverse order of creation: the picker goes before the line dialog it points to, and both
        // go before the base fixture is taken down.
        picker.reset();
        sele.reset();
        EngineTest::TearDown();
    }
    DocTarget entry() const { return {shown, "2026-03-01", "100001", "100001"}; }
    // Makes the first listed row current and selects all the listed rows. Rows must not be empty,
    // since first() needs an element. The current row matters as well as the selection, because
    // addFocused() works without a selection of several rows.
    static void select(DataGrid *grid, const QList<int> &rows)
    {
        grid->setCurrentRow(rows.first());
        QItemSelectionModel *sel = grid->view()->selectionModel();
        // Making a row current can select it, and an earlier call may have left rows selected. The
        // loop only adds rows, so it has to start from an empty selection.
        sel->clearSelection();
        for (int r : rows)
            sel->select(grid->view()->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    static QStringList codes(const DataGrid *grid)
    {
        QStringList list;
        for (int r = 0; r < grid->rowCount(); ++r)
            list << grid->displayText(r, "g_sn");
        return list;
    }
    QStringList linesOf(const QString &number)
    {
        // Each line comes back as code and operator joined by a colon, in the order of insertion,
        // so one comparison covers the goods, their owner and their sequence.
        return getSqlColumn("select g_sn || ':' || a_name from jxc_jhsp where gl_djh=? order by id", {number});
    }

    CgjhRules rules;
    DocumentScreenConfig config;
    std::unique_ptr<TF_Cgjh_Sele> sele;
    std::unique_ptr<PickerWithNewGoods> picker;
    QString shown;
};

// Three goods are picked with a default quantity of 2 while A is already drafted. The single No
// leaves A out, so B and C are staged and the footer shows 2 + 2 = 4.00. The basket lists the
// newest first (C, B), yet the copy writes B before C. C is stored as 2 x 30 = 60, and the staging
// table ends up empty.
TEST_F(CgjhPicker, SeveralGoodsAskTheRepeatQuestionOnceAndTheCopyGoesOnTheDocument)
{
    // A is on the receipt already.
    {
        Transaction tx;
        // The line is inserted under the number claim() returns, and both happen in one
        // transaction, so number and line are committed together before the picker looks for
        // repeats.
        const QString n = DraftLines(rules.kind(), runtime().curOperatorName).claim(shown, "2026-03-01");
        execSql("insert into jxc_jhsp (gl_djh,g_sn,jh_dj,jh_sl,jh_zje,a_name,t_ph) values (?,'A',1,1,1,?,'')",
                {n, runtime().curOperatorName});
        tx.commit();
    }
    messages::Script script;
    script.answer(Answer::No);
    whenShown<TF_Cgjh_Add>([this](TF_Cgjh_Add *p) {
        EXPECT_EQ(codes(p->gridGoods1), QStringList({"A", "B", "C"}));
        p->tsl->setValue(Decimal(2));
        select(p->gridGoods1, {0, 1, 2});
        QTest::keyClick(p, Qt::Key_F8);
        EXPECT_EQ(codes(p->gridBasket), QStringList({"C", "B"}));
        EXPECT_EQ(p->gridBasket->footerText("ts_sl"), "4.00");
        QTest::keyClick(p, Qt::Key_F5);
    });
    const QString number = picker->run(entry(), false);
    EXPECT_EQ(number, shown);
    EXPECT_EQ(script.texts(), QStringList({kRepeatQuestion}));
    const QString op = runtime().curOperatorName;
    EXPECT_EQ(linesOf(shown), QStringList({"A:" + op, "B:" + op, "C:" + op}));
    EXPECT_EQ(row("select jh_sl,jh_dj,jh_zje from jxc_jhsp where g_sn='C'"), "2|30|60");
    EXPECT_EQ(value("select count(*) from jxc_tempspxf"), "0");
}

// The zero is refused before anything is staged. With an empty basket reject() asks no close
// question, which is why the refusal is the one recorded text, and run() returns an empty number.
TEST_F(CgjhPicker, ADefaultQuantityOfZeroIsRefusedForSeveralGoods)
{
    messages::Script script;
    whenShown<TF_Cgjh_Add>([](TF_Cgjh_Add *p) {
        p->tsl->setValue(Decimal(0));
        select(p->gridGoods1, {0, 1});
        p->addSelected();
        EXPECT_TRUE(p->gridBasket->isEmpty());
        p->reject();
    });
    EXPECT_EQ(picker->run(entry(), false), "");
    EXPECT_EQ(script.texts(), QStringList({kDefaultQtyText}));
}

TEST_F(CgjhPicker, OneGoodsItemGoesThroughTheLineDialogWhichKeepsItsQuantity)
{
    messages::Script script;
    whenShown<TF_Cgjh_Add>([this](TF_Cgjh_Add *p) {
        select(p->gridGoods1, {1});
        // Armed ahead of addSelected(), which for a single selected row opens the line dialog and
        // returns when it is closed.
        confirmLine("5", "it's");
        p->addSelected();
        // The next new line proposes the quantity typed last.
        whenShown<TF_Cgjh_Sele>([](TF_Cgjh_Sele *d) {
            EXPECT_EQ(d->tsl->value(), Decimal(5));
            EXPECT_EQ(d->lblCode->text(), "C");
            EXPECT_FALSE(d->tgpjjj->isVisibleTo(d));  // no cost right
            // Rejecting the dialog stages nothing, so C is missing from the basket checked below.
            d->reject();
        });
        select(p->gridGoods1, {2});
        p->addSelected();
        EXPECT_EQ(codes(p->gridBasket), QStringList({"B"}));
        // Modify the basket row: quantity 0 is refused, the dialog stays.
        whenShown<TF_Cgjh_Sele>([](TF_Cgjh_Sele *d) {
            // The ASCII apostrophe typed in the first dialog has become a typographic one by the
            // time the row is reopened, and the same form is found on the stored line.
            EXPECT_EQ(d->tnote->text(), QStringLiteral("it‘s"));
            d->tsl->setValue(Decimal(0));
            d->confirm();
            EXPECT_TRUE(d->isVisible());
            d->tsl->setValue(Decimal(7));
            d->confirm();
        });
        // F9 reopens the line dialog for the basket row. The accepted 7 replaces the 5, so the
        // stored amount is 7 x 20 = 140.
        QTest::keyClick(p, Qt::Key_F9);
        QTest::keyClick(p, Qt::Key_F5);
        Q_UNUSED(this);
    });
    picker->run(entry(), false);
    EXPECT_EQ(script.texts(), QStringList({kZeroQtyText}));
    EXPECT_EQ(row("select jh_sl,jh_dj,jh_zje,t_ph from jxc_jhsp where gl_djh=?", {shown}),
              QStringLiteral("7|20|140|it‘s"));
}

TEST_F(CgjhPicker, ClosingWithABasketAsksYesNoCancel)
{
    struct Case {
        Answer answer;
        bool staysOpen;
        // Receipt lines expected in the table once the picker has closed.
        int lines;
    };
    for (const Case &c : {Case{Answer::Cancel, true, 0}, Case{Answer::No, false, 0}, Case{Answer::Yes, false, 1}}) {
        SCOPED_TRACE(int(c.answer));
        // The count below covers the whole table, so each case has to start without receipt lines.
        execSql("delete from jxc_jhsp");
        messages::Script script;
        // The second answer is needed in the Cancel case alone: the picker stays open, and the
        // second Escape asks again and is told No, which lets it close. The other two cases close
        // on their first answer.
        script.answer(c.answer).answer(Answer::No);
        whenShown<TF_Cgjh_Add>([c](TF_Cgjh_Add *p) {
            select(p->gridGoods1, {0});
            p->addFocused();
            QTest::keyClick(p, Qt::Key_Escape);
            EXPECT_EQ(p->isVisible(), c.staysOpen);
            if (p->isVisible())
                QTest::keyClick(p, Qt::Key_Escape);
        });
        const QString number = picker->run(entry(), false);
        // run() returns the document number when the basket was saved and an empty string when it
        // was dropped. The staging table is empty either way.
        EXPECT_EQ(number, c.lines ? shown : QString());
        EXPECT_EQ(value("select count(*) from jxc_jhsp").toInt(), c.lines);
        EXPECT_EQ(value("select count(*) from jxc_tempspxf"), "0");
        // Just the first text is compared, because the Cancel case records the question twice.
        EXPECT_EQ(script.texts().first(), QStringLiteral("当前单据还未保存，是否保存？"));
    }
}

TEST_F(CgjhPicker, SearchSupplierFilterAndCategoryTab)
{
    execSql("update jxc_goods set gc_sn='2000' where g_sn='B'");
    whenShown<TF_Cgjh_Add>([this](TF_Cgjh_Add *p) {
        EXPECT_TRUE(p->chkPartner->isVisibleTo(p));
        // A lower-case key finds the pinyin code in capitals.
        p->tkey->setText("abc");
        // The key matches inside the code: abc is found in XABCY.
        EXPECT_EQ(codes(p->gridGoods1), QStringList({"A"}));
        p->tkey->clear();
        EXPECT_EQ(p->gridGoods1->rowCount(), 3);
        // No approved receipt of the supplier: nothing to list.
        p->chkPartner->setChecked(true);
        EXPECT_TRUE(p->gridGoods1->isEmpty());
        // The counts on the category tab assume all three goods, so the supplier filter has to be
        // off again.
        p->chkPartner->setChecked(false);
        p->tabs->setCurrentIndex(1);
        // The category tab lists the goods of exactly the chosen category.
        ASSERT_TRUE(p->tree->hasCurrent());
        const QString category = p->tree->current().sn;
        // The expected count follows whichever category the tree has current: A and C are in 1000,
        // B was moved to 2000, and any other category is empty.
        EXPECT_EQ(p->gridGoods2->rowCount(), category == "1000" ? 2 : category == "2000" ? 1 : 0);
        for (int r = 0; r < p->gridGoods2->rowCount(); ++r)
            EXPECT_EQ(p->gridGoods2->value(r, "gc_sn").toString(), category);
        p->reject();
        Q_UNUSED(this);
    });
    picker->run(entry(), false);
}

TEST_F(CgjhPicker, NewGoodsFromThePickerGoThroughTheLineDialogIntoTheBasket)
{
    addGoods("N", QStringLiteral("新商品"), "4");
    // Set before the picker runs, because createGoods() hands this code back during addNewGoods().
    // The item has to exist by then: the line dialog takes it up, and its price of 4 ends up on
    // the receipt line.
    picker->created = "N";
    whenShown<TF_Cgjh_Add>([](TF_Cgjh_Add *p) {
        EXPECT_TRUE(p->btnNewGoods->isVisibleTo(p));
        confirmLine("3");
        p->addNewGoods();
        EXPECT_EQ(codes(p->gridBasket), QStringList({"N"}));
        p->confirm();
    });
    picker->run(entry(), false);
    EXPECT_EQ(row("select g_sn,jh_sl,jh_dj from jxc_jhsp where gl_djh=?", {shown}), "N|3|4");
}

// The pending receipt starts at 1 x 10. Adding one B at 20 brings the header's j_yfje to 30. After
// approval the same steps for C are refused: the number comes back empty, the lines stay at two,
// and the staged C is cleared.
TEST_F(CgjhPicker, PendingCopyUpdatesTheHeaderAndIsRefusedOnceApproved)
{
    purchase("CJ26030110001", "2026-03-01", {{"A", "1", "10"}});
    const DocTarget pending{"CJ26030110001", "2026-03-01", "100001", "100001"};
    whenShown<TF_Cgjh_Add>([](TF_Cgjh_Add *p) {
        select(p->gridGoods1, {1});
        // Stages the current row directly, without the line dialog, so no handler for that dialog
        // is armed.
        p->addFocused();
        p->confirm();
    });
    EXPECT_EQ(picker->run(pending, true), "CJ26030110001");
    EXPECT_EQ(row("select j_yfje from jxc_jhd"), "30");

    EXPECT_TRUE(succeeded(approveDocument(rules.kind(), rules, "CJ26030110001", "admin", "2026-03-02")));
    messages::Script script;
    whenShown<TF_Cgjh_Add>([](TF_Cgjh_Add *p) {
        select(p->gridGoods1, {2});
        p->addFocused();
        p->confirm();
    });
    EXPECT_EQ(picker->run(pending, true), "");
    EXPECT_EQ(script.texts(), QStringList({"单据CJ26030110001已经审核或不存在，不能修改！"}));
    EXPECT_EQ(value("select count(*) from jxc_jhsp"), "2");
    EXPECT_EQ(value("select count(*) from jxc_tempspxf"), "0");
}

TEST_F(CgjhPicker, LineDialogEditsOnlyTheOperatorsDraftAndPendingLinesWithTotals)
{
    // Another operator's draft line under the shown number.
    execSql("insert into jxc_jhsp (gl_djh,g_sn,jh_dj,jh_sl,jh_zje,a_name,t_ph) values (?,'A',10,1,10,'Y','')", {shown});
    // No condition is needed here: the line just inserted is the only one in the table.
    const qint64 theirs = value("select id from jxc_jhsp").toLongLong();
    messages::Script script;
    confirmLine("9");
    // The id exists, but its a_name is not the current operator, so the edit is answered with the
    // line-gone text and the quantity stays 1.
    EXPECT_FALSE(sele->open(LineDialogMode::EntryEdit, entry(), "A", theirs));
    EXPECT_EQ(row("select jh_sl from jxc_jhsp where id=?", {theirs}), "1");
    EXPECT_EQ(script.texts(), QStringList({kLineGoneText}));

    purchase("CJ26030110009", "2026-03-01", {{"A", "1", "10"}, {"B", "1", "5"}});
    const qint64 line = value("select id from jxc_jhsp where gl_djh='CJ26030110009' and g_sn='B'").toLongLong();
    whenShown<TF_Cgjh_Sele>([](TF_Cgjh_Sele *d) {
        EXPECT_EQ(runtime().lineDialogMode, "cgjh_modish");
        EXPECT_EQ(runtime().curGoodsSn, "B");
        d->tsl->setValue(Decimal(3));
        QTest::keyClick(d, Qt::Key_F5);
    });
    // The goods code is passed empty: for a pending line the dialog finds B through the line id.
    // Raising B from 1 to 3 at price 5 gives 15, and with A's 10 the header total becomes 25.
    EXPECT_TRUE(sele->open(LineDialogMode::PendingEdit, {"CJ26030110009", "2026-03-01", "100001", "100001"}, "", line));
    EXPECT_EQ(row("select j_yfje from jxc_jhd where gl_djh='CJ26030110009'"), "25");
    // The mode is set while the dialog is open and has to be cleared again on closing.
    EXPECT_EQ(runtime().lineDialogMode, "");
}

TEST_F(CgjhPicker, TheScreenOpensItsPickerInTheContextOfTheTab)
{
    TF_Cgjh screen;
    whenShown<TF_Cgjh_Add>([](TF_Cgjh_Add *p) {
        EXPECT_EQ(runtime().docContext, "cgjh_wsh");
        EXPECT_EQ(p->windowTitle(), QStringLiteral("增加商品(采购进货)"));
        p->reject();
    });
    // True selects the pending context, cgjh_wsh; the entry tab's own picker runs under cgjh. The
    // context is empty again once the picker has closed.
    screen.openPicker(entry(), true);
    EXPECT_EQ(runtime().docContext, "");
}

TEST_F(CgjhPicker, LineDialogRecomputesAStoredAmountAndShowsTheGoodsWithItsHistory)
{
    setParam("cs_employ", 1);
    addSupplier("100002", QStringLiteral("乙供货商"));
    purchase("CJ26020110001", "2026-02-01", {{"A", "4", "8"}});
    purchase("CJ26020110002", "2026-02-01", {{"A", "6", "8"}}, "", 1, "100002");
    openingStock("A", "100001", "12", "8");
    // The amount of 999 deliberately disagrees with 2 x 10. The dialog must show 20 on opening,
    // and F5 must write that 20 back although quantity and price are unchanged.
    execSql("insert into jxc_jhsp (gl_djh,g_sn,jh_dj,jh_sl,jh_zje,a_name,t_ph) values (?,'A',10,2,999,?,'')",
            {shown, runtime().curOperatorName});
    const qint64 id = value("select id from jxc_jhsp where gl_djh=?", {shown}).toLongLong();
    whenShown<TF_Cgjh_Sele>([](TF_Cgjh_Sele *d) {
        EXPECT_EQ(d->lblName->text(), QStringLiteral("甲商品"));
        EXPECT_EQ(d->lblStock->text(), "12.00");
        EXPECT_EQ(d->tzje->value(), Decimal(20));
        // The minus key does not reach the quantity.
        d->tsl->setFocus();
        d->tsl->selectAll();
        QTest::keyClicks(d->tsl, "-3");
        EXPECT_EQ(d->tsl->text(), "3");
        // Puts the stored quantity back after the key test, so the saved amount is again 2 x 10.
        d->tsl->setValue(Decimal(2));
        // Only the lines of the supplier (and the draft under the number).
        EXPECT_EQ(d->historyGrid->rowCount(), 1);
        EXPECT_EQ(d->historyGrid->value(0, "gl_djh").toString(), "CJ26020110001");
        QTest::keyClick(d, Qt::Key_F5);
    });
    EXPECT_TRUE(sele->open(LineDialogMode::EntryEdit, entry(), "A", id));
    EXPECT_EQ(row("select jh_sl,jh_dj,jh_zje from jxc_jhsp where id=?", {id}), "2|10|20");
}

TEST_F(CgjhPicker, TheEntryTabsPickerAndLineDialogWriteUnderTheNumberItShows)
{
    TF_Cgjh screen;
    screen.activate();
    EntryTab *tab = screen.entryTab();
    // Kept before the picker runs, because the tab's number changes once the first line is
    // written: the other operator's draft already occupies this one.
    const QString first = tab->shownNumber();
    // Another operator drafts under the number shown here.
    execSql("insert into jxc_jhsp (gl_djh,g_sn,jh_dj,jh_sl,jh_zje,a_name,t_ph) values (?,'C',1,1,1,'Y','')", {first});
    whenShown<TF_Cgjh_Add>([](TF_Cgjh_Add *p) {
        EXPECT_EQ(runtime().docContext, "cgjh");
        select(p->gridGoods1, {0});
        p->addFocused();
        QTest::keyClick(p, Qt::Key_F5);
    });
    QTest::keyClick(&screen, Qt::Key_F2);
    const QString claimed = tab->shownNumber();
    EXPECT_NE(claimed, first);
    EXPECT_TRUE(tab->hasLines());
    EXPECT_EQ(linesOf(claimed), QStringList({"A:" + runtime().curOperatorName}));

    whenShown<TF_Cgjh_Sele>([](TF_Cgjh_Sele *d) {
        EXPECT_EQ(runtime().lineDialogMode, "cgjh");
        d->tsl->setValue(Decimal(4));
        QTest::keyClick(d, Qt::Key_F5);
    });
    tab->modifyLine();
    EXPECT_EQ(row("select jh_sl from jxc_jhsp where gl_djh=?", {claimed}), "4");
    // The other operator's line under the first number keeps its quantity, so the edit went to the
    // claimed number alone.
    EXPECT_EQ(row("select jh_sl from jxc_jhsp where gl_djh=?", {first}), "1");
}

TEST_F(CgjhPicker, WithSearchOnEnterTypingWaitsAndALeftBasketIsDiscarded)
{
    // SetUp has already built the picker, so the label and the search have to follow the
    // parameter's value at opening, not at construction.
    setParam("cs_hcj", 1);
    // Leaves a staged row for this operator, as if an earlier picker had not cleared it. The
    // picker must open with an empty basket all the same.
    Basket(rules, runtime().curOperatorName).add("B", {Decimal(1), Decimal(1), Decimal(1), ""});
    whenShown<TF_Cgjh_Add>([](TF_Cgjh_Add *p) {
        EXPECT_TRUE(p->gridBasket->isEmpty());
        EXPECT_EQ(p->lblSearch->text(), QStringLiteral("输入商品编号或名称,回车查询："));
        p->tkey->setText("abc");
        // The typed key alone leaves all three goods listed; Return applies it.
        EXPECT_EQ(p->gridGoods1->rowCount(), 3);
        QTest::keyClick(p->tkey, Qt::Key_Return);
        EXPECT_EQ(codes(p->gridGoods1), QStringList({"A"}));
        p->reject();
    });
    EXPECT_EQ(picker->run(entry(), false), "");
    EXPECT_EQ(value("select count(*) from jxc_tempspxf"), "0");
}
