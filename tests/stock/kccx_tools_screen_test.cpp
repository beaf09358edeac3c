// The stock ledger tools driven offscreen: the check list and which tool it
// opens, each writing tool behind its question (No changes nothing, Yes
// runs, reports and lets the list follow), and the average-cost change
// with its refusals.

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "combos.h"
#include "datagrid.h"
#include "displayformats_widgets.h"
#include "kccx.h"
#include "kccx_tools.h"
#include "messages.h"
#include "runtime.h"
#include "screens.h"
#include "screenshot.h"
#include "stockrows.h"
#include "whenshown.h"

namespace {
using messages::Answer;

// Puts a row into one string of code, warehouse, stock quantity and ledger balance, for example
// "A|主仓库|10.00|8.00", so one comparison covers the values and the number of rows.
QStringList gridRows(const DataGrid *g)
{
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r)
        out << g->displayText(r, "g_sn") + '|' + g->displayText(r, "ck_name") + '|' + g->displayText(r, "kc_sl") + '|' +
                   g->displayText(r, "gl_kc");
    return out;
}
}  // namespace

// Fixture with one goods item whose stock and ledger disagree and one where they agree, so the
// check lists exactly one row. The screen is activated after the role and the operator are set,
// and its tools are reached through its buttons as an operator would.
class KccxTools : public StockRowsTest {
protected:
    void SetUp() override
    {
        StockRowsTest::SetUp();
        if (IsSkipped())
            return;
        goods("A", QStringLiteral("可乐"), "1001", "0", "10", "2");
        goods("B", QStringLiteral("雪碧"), "1001", "0", "8", "1");
        stock("A", kMain, "10", "2");  // the ledger says 8
        stock("B", kMain, "3", "1");   // agrees
        ledger("A", kMain, "2026-03-01", "cj", "8", "2");
        ledger("B", kMain, "2026-03-01", "cj", "3", "1");
        // This role is the one allowed to change the average cost. The operator's name matters
        // too: the synchronisation writes it into its adjusting row.
        runtime().curRoleSn = "100001";
        runtime().curOperatorName = "admin";
        screen = std::make_unique<TF_kccx_Hd>();
        screen->activate();
    }
    void TearDown() override
    {
        screen.reset();
        StockRowsTest::TearDown();
    }
    // Writes a goods item's first movement: nothing before it, so quantity and price are also the
    // balance and the average cost. For 8 at a price of 2 both amounts become 16.
    void ledger(const QString &goods, const QString &warehouse, const QString &date, const QString &flag,
                const QString &qty, const QString &price)
    {
        const Decimal amount = Decimal::fromString(qty) * Decimal::fromString(price);
        execSql("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,ck_name,gl_sl,gl_dj,gl_zje,gl_sqsl,gl_sqje,"
                "gl_kc,gl_pjjj,gl_kczje) values (?,'',?,?,?,?,?,?,?,0,0,?,?,?)",
                {flag, date, goods, warehouse, QStringLiteral("主仓库"), qty, price, amount.toVariant(), qty, price,
                 amount.toVariant()});
    }
    std::unique_ptr<TF_kccx_Hd> screen;
};

TEST_F(KccxTools, TheCheckListsTheDifferencesAndOpensTheSynchronisationOnlyWithRows)
{
    EXPECT_EQ(screen->windowTitle(), QStringLiteral("库存核对"));
    EXPECT_EQ(screen->comCk->currentText(), QStringLiteral("所有仓库"));
    // A shows 10 in stock against 8 in the ledger. B has 3 in both and must not appear.
    EXPECT_EQ(gridRows(screen->grid), QStringList({QStringLiteral("A|主仓库|10.00|8.00")}));
    EXPECT_EQ(screen->grid->footerText("g_sn"), QStringLiteral("记录数：1"));
    EXPECT_EQ(screen->grid->footerText("kc_sl"), QStringLiteral("10.00"));
    EXPECT_EQ(screen->grid->footerText("gl_kc"), QStringLiteral("8.00"));
    shoot(screen.get(), "kccx-hd", QSize(1000, 560));

    // The key narrows the list; with no row the synchronisation stays shut.
    screen->tkey->setText(QStringLiteral("雪碧"));
    screen->btnSearch->click();
    EXPECT_TRUE(screen->grid->isEmpty());
    screen->btnSync->click();
    // The dialog is created when it is first opened, so a null pointer proves that the click never
    // got that far.
    EXPECT_EQ(screen->synchronisation(), nullptr);

    // A new showing forgets the key.
    screen->activate();
    EXPECT_TRUE(screen->tkey->text().isEmpty());
    EXPECT_EQ(screen->grid->rowCount(), 1);
}

TEST_F(KccxTools, SynchronisationAsksAndOnYesMakesTheStockAgreeAndRefreshesTheList)
{
    // Taken before the tool is opened, so that after a No the comparison covers whatever the
    // dialog may have written.
    const auto before = snapshot();
    {
        // No: the dialog closes and nothing changes.
        messages::Script script;
        script.answer(Answer::No);
        // Arranged before the click, because the click opens the dialog and comes back only when
        // it is closed; set up afterwards it would never run.
        whenShown<TF_Kccx_Tb>([](TF_Kccx_Tb *d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("库存同步"));
            EXPECT_EQ(d->comMode->currentText(), QStringLiteral("用结存数量替换当前库存数量"));
            shoot(d, "kccx-tb", QSize(540, 340));
            d->btnOk->click();
        });
        screen->btnSync->click();
        EXPECT_EQ(script.texts(),
                  QStringList({QStringLiteral("库存数据同步将修改商品的库存，\r\n\r\n并且不可恢复。现在是否同步？")}));
        EXPECT_EQ(script.shown().first().title, QStringLiteral("信息提醒"));
        // The dialog object stays with the screen after a No and is merely hidden, which is why it
        // can still be asked here.
        EXPECT_FALSE(screen->synchronisation()->isVisible());
    }
    EXPECT_EQ(snapshot(), before);

    // Yes in mode 1: one adjusting row, the stock left as it is; the list
    // follows before the notice.
    messages::Script script;
    script.answer(Answer::Yes);
    // Starts at a value no row count can have, so a handler that never ran is not mistaken for an
    // empty list.
    int listedAtNotice = -1;
    whenShown<TF_Kccx_Tb>([&](TF_Kccx_Tb *d) {
        // The mode chosen last time is reset on every showing.
        d->comMode->setCurrentIndex(1);
        d->btnOk->click();
        listedAtNotice = screen->grid->rowCount();
    });
    screen->btnSync->click();
    EXPECT_EQ(listedAtNotice, 0);
    EXPECT_EQ(script.lastText(), QStringLiteral("同步完成！"));
    EXPECT_EQ(script.shown().last().title, QStringLiteral("系统提示"));
    // The adjusting row carries the difference, 10-8=2, and lifts the ledger's balance to 10. The
    // stock quantity stays at 10, so the check finds nothing more to list.
    EXPECT_EQ(row("select gl_flag,gl_sl,gl_kc,ghs_name,a_name from jxc_goodslist where gl_note=?",
                  {QStringLiteral("库存同步")}),
              QStringLiteral("qc|2|10|同步|admin"));
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn='A'"), "10");
    EXPECT_TRUE(screen->grid->isEmpty());
}

TEST_F(KccxTools, RecalculationAsksAndOnYesReplaysAndRebuildsTheWholeList)
{
    // A difference in the branch that the recalculation settles, hidden by
    // the key the list was filtered with.
    stock("B", kBranch, "5", "1");
    ledger("B", kBranch, "2026-03-01", "cj", "5", "1");
    // Spoils only the balance and leaves the movement at 5. That is the kind of difference a
    // replay of the movements can settle.
    execSql("update jxc_goodslist set gl_kc=4 where g_sn='B' and ck_sn=?", {kBranch});
    screen->tkey->setText(QStringLiteral("可乐"));
    screen->btnSearch->click();
    ASSERT_EQ(screen->grid->rowCount(), 1);

    const auto before = snapshot();
    {
        messages::Script script;
        script.answer(Answer::No);
        whenShown<TF_Kccx_Js>([](TF_Kccx_Js *d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("重新计算结存数据"));
            const QDate today = QDate::currentDate();
            // The default start is the first day of the previous month: on any day in March it is
            // 1 February, and in January addMonths steps back to 1 December.
            EXPECT_EQ(d->dateFrom->date(), QDate(today.year(), today.month(), 1).addMonths(-1));
            EXPECT_EQ(d->comCk->currentText(), QStringLiteral("所有仓库"));
            shoot(d, "kccx-js", QSize(540, 380));
            // F5 takes the same way as the OK button, including the question.
            QTest::keyClick(d, Qt::Key_F5);
        });
        screen->btnRecalc->click();
        EXPECT_EQ(script.texts(), QStringList({QStringLiteral(
                                      "重新计算会修改期末结存及其他数据，\r\n\r\n并且不可恢复。现在是否重新计算？")}));
        EXPECT_FALSE(screen->recalculation()->ran());
    }
    EXPECT_EQ(snapshot(), before);

    messages::Script script;
    script.answer(Answer::Yes);
    whenShown<TF_Kccx_Js>([](TF_Kccx_Js *d) {
        // The seeded rows are from March 2026 and the default start moves with today's date, so a
        // fixed earlier day is needed for them to be replayed.
        d->dateFrom->setDate(QDate(2026, 1, 1));
        d->btnOk->click();
    });
    screen->btnRecalc->click();
    EXPECT_EQ(script.lastText(), QStringLiteral("重新计算完成！"));
    // The balance is built up again from the movement of 5 and no longer shows the 4.
    EXPECT_EQ(value("select gl_kc from jxc_goodslist where g_sn='B' and ck_sn=?", {kBranch}), "5");
    // The list is read again in full: A still differs from its ledger.
    EXPECT_EQ(gridRows(screen->grid), QStringList({QStringLiteral("A|主仓库|10.00|8.00")}));
}

TEST_F(KccxTools, TheStockQueryEnablesItsCheckOnceTheCheckIsRegistered)
{
    // The registration is shared by the whole program, and an earlier test may have made it, so it
    // is removed first.
    screens::unregisterScreen("TF_kccx_Hd");
    TF_Kccx query;
    query.activate();
    EXPECT_FALSE(query.btnCheck->isEnabled());
    registerStockToolScreens();
    // A second activation is needed, as the button's state is set there and not at registration.
    query.activate();
    EXPECT_TRUE(query.btnCheck->isEnabled());
}

// "修改均价" opens the average cost change of the focused row for the
// built-in role, as the stock check; for any other role it opens nothing.
TEST_F(KccxTools, TheStockQueryOpensTheAverageCostChangeOnlyForTheBuiltInRole)
{
    // Both roles see the button, but only 100001 can use it. The fixture logs in as 100001, so the
    // role is set afresh for each pass, before the query is activated.
    for (const char *role : {"100001", "100002"}) {
        SCOPED_TRACE(role);
        runtime().curRoleSn = QString::fromLatin1(role);
        TF_Kccx query;
        query.activate();
        ASSERT_FALSE(query.grid->isEmpty());
        EXPECT_TRUE(query.btnAverage->isVisibleTo(&query));
        const bool allowed = runtime().curRoleSn == "100001";
        EXPECT_EQ(query.btnAverage->isEnabled(), allowed);
        // The command works on the focused row, so A is looked up by its code instead of relying
        // on its position.
        query.grid->locate("g_sn", "A");
        if (allowed) {
            // The expectations sit inside the handler; without this flag the test would pass even
            // if the dialog never opened.
            bool shown = false;
            whenShown<TF_Kccx_Jj>([&](TF_Kccx_Jj *d) {
                shown = true;
                EXPECT_EQ(d->labCost->text(), QStringLiteral("2.00(元)"));
                shoot(&query, "kccx-average-command");
                d->reject();
            });
            query.btnAverage->click();
            EXPECT_TRUE(shown);
        } else {
            // A disabled button takes no click: the command itself refuses too.
            emit query.btnAverage->clicked();
            EXPECT_EQ(query.findChild<TF_Kccx_Jj *>(), nullptr);
        }
    }
}

TEST_F(KccxTools, AverageCostChangeRefusesWhatIsNoPriceAndSetsTheCost)
{
    TF_Kccx_Jj dialog;
    // The dialog is given goods, warehouse and present cost by its caller, so it can be tested
    // without the stock query.
    dialog.activate("A", QStringLiteral("可乐"), kMain, QStringLiteral("主仓库"), Decimal::fromString("2"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("修改当前库存均价"));
    EXPECT_EQ(dialog.labCost->text(), QStringLiteral("2.00(元)"));
    EXPECT_EQ(dialog.labWarehouse->font().pointSize(), 12);
    shoot(&dialog, "kccx-jj", QSize(540, 320));
    const auto before = snapshot();
    {
        messages::Script script;
        // First no value, then a negative one. Each is refused with its own message and the dialog
        // can go on being used, so both texts come from one showing.
        dialog.editPrice->clear();
        dialog.btnOk->click();
        dialog.editPrice->setValue(Decimal::fromString("-1"));
        dialog.btnOk->click();
        EXPECT_EQ(script.texts(),
                  QStringList({QStringLiteral("新均价必须是数字！"), QStringLiteral("商品均价不能为负数！")}));
    }
    EXPECT_EQ(snapshot(), before);

    messages::Script script;
    dialog.editPrice->setValue(Decimal::fromString("3"));
    // A valid price is saved at once, without a question and without a notice, so the script stays
    // empty.
    QTest::keyClick(&dialog, Qt::Key_F5);
    EXPECT_TRUE(script.texts().isEmpty());
    EXPECT_EQ(value("select kc_cbj from jxc_kcsp where g_sn='A'"), "3");
    // The latest ledger row follows the stock's cost: its average becomes 3 and its amount 8×3=24.
    EXPECT_EQ(row("select gl_pjjj,gl_kczje from jxc_goodslist where g_sn='A'"), "3|24");
}
