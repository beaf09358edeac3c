// The opening-stock screen and its dialogs as the user meets them: the two
// lists of the chosen warehouse, booking and changing through the dialog,
// the refusals it shows.

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "datagrid.h"
#include "displayformats_widgets.h"
#include "masterdata_screens.h"
#include "masterdatafixture.h"
#include "messages.h"
#include "openingstockops.h"
#include "qcjz.h"
#include "screens.h"

namespace {

// Works the opening-stock screen through its keys, buttons and grids and checks the lists, the
// message texts and the stock tables. gridGoods1 lists the goods and gridKc the stock held in the
// warehouse chosen in cbCk; F2 books the current goods row and F3 changes the current stock row.
// Both keys open TF_Qcjz_Add as a modal dialog, so confirmQuantity must be queued before the key
// is sent. Where the refusal comes before the dialog opens, nothing is queued.
class QcjzScreen : public MasterdataTest {
protected:
    void SetUp() override
    {
        MasterdataTest::SetUp();
        owner = std::make_unique<QWidget>();
        addWarehouse("100002", "二号库");
        addItem("A1", "扳手", "1000", "5", "3");
        addItem("A2", "钳子", "1000", "0", "2");
        // A price of 4 differs from the 2 given to addItem, so the cost of a booking shows where
        // it came from. With its stock rows deleted below, A2 counts as not yet booked, while A1
        // stays held with 5.
        execSql("update jxc_goods set g_jj=4 where g_sn='A2'");
        execSql("delete from jxc_kcsp where g_sn='A2'");
        execSql("delete from jxc_goodslist where g_sn='A2'");
    }
    void TearDown() override
    {
        owner.reset();
        MasterdataTest::TearDown();
    }
    // Types the quantity into the book/change dialog as soon as it shows
    // and confirms it with F5.
    static void confirmQuantity(const QString &qty)
    {
        QTimer::singleShot(0, [qty] {
            auto *d = qobject_cast<TF_Qcjz_Add *>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            if (qty.isEmpty())
                d->tsl->clear();
            else
                d->tsl->setValue(Decimal::fromString(qty));
            QTest::keyClick(d, Qt::Key_F5);
            // A refused quantity leaves the dialog open. Rejecting it ends the modal loop;
            // otherwise the key press in the test would not return.
            if (d->isVisible())
                d->reject();
        });
    }
    // Gives the codes in displayed order, so the comparisons check the order of the rows as well
    // as their presence.
    static QStringList codes(const DataGrid *grid)
    {
        QStringList list;
        for (int r = 0; r < grid->rowCount(); ++r)
            list << grid->displayText(r, "g_sn");
        return list;
    }
    std::unique_ptr<QWidget> owner;
};

}  // namespace

TEST_F(QcjzScreen, MainWindowCommandIsEnabledByTheRegisteredScreen)
{
    registerMasterdataScreens();
    EXPECT_TRUE(screens::isRegistered("TF_Qcjz"));
}

TEST_F(QcjzScreen, BookingFromTheGoodsListFillsTheStockList)
{
    TF_Qcjz *s = openingStockScreen(owner.get());
    s->activate();
    ASSERT_EQ(s->warehouseSn(), "100001");
    EXPECT_EQ(codes(s->gridKc), QStringList({"A1"}));
    EXPECT_EQ(codes(s->gridGoods1), QStringList({"A1", "A2"}));
    EXPECT_EQ(s->gridGoods1->footerText("g_sn"), "商品合计：");

    messages::Script script;
    // The item already held is refused before the dialog opens.
    ASSERT_TRUE(s->gridGoods1->locate("g_sn", "A1"));
    QTest::keyClick(s, Qt::Key_F2);
    EXPECT_EQ(script.lastText(), kAlreadyBookedText);

    ASSERT_TRUE(s->gridGoods1->locate("g_sn", "A2"));
    // An empty field and a negative number are refused with different texts, and neither puts A2
    // into the stock list.
    confirmQuantity("");
    QTest::keyClick(s, Qt::Key_F2);
    EXPECT_EQ(script.lastText(), kOpeningQtyNotNumberText);
    confirmQuantity("-1");
    QTest::keyClick(s, Qt::Key_F2);
    EXPECT_EQ(script.lastText(), kNegativeOpeningStockText);
    EXPECT_EQ(codes(s->gridKc), QStringList({"A1"}));

    ASSERT_TRUE(s->gridGoods1->locate("g_sn", "A2"));
    confirmQuantity("7");
    QTest::keyClick(s, Qt::Key_F2);
    EXPECT_EQ(codes(s->gridKc), QStringList({"A1", "A2"}));
    // 7 is the quantity typed and 4 the g_jj set in SetUp, not the 2 passed to addItem.
    EXPECT_EQ(row("select kc_sl,kc_cbj from jxc_kcsp where g_sn='A2'"), "7|4");
    // The goods list now marks the item as held.
    ASSERT_TRUE(s->gridGoods1->locate("g_sn", "A2"));
    EXPECT_FALSE(s->gridGoods1->currentValue("gsn").toString().isEmpty());

    // Another warehouse shows its own stock.
    s->cbCk->setCurrentIndex(1);
    EXPECT_EQ(s->warehouseSn(), "100002");
    EXPECT_TRUE(codes(s->gridKc).isEmpty());
}

TEST_F(QcjzScreen, ChangeIsRefusedOnceADocumentMovedTheItem)
{
    TF_Qcjz *s = openingStockScreen(owner.get());
    s->activate();
    messages::Script script;
    ASSERT_TRUE(s->gridKc->locate("g_sn", "A1"));
    // The 9 replaces the 5 held before instead of adding to it, in the warehouse stock and in the
    // item's total g_kc alike.
    confirmQuantity("9");
    QTest::keyClick(s, Qt::Key_F3);
    EXPECT_EQ(row("select kc_sl from jxc_kcsp where g_sn='A1'"), "9");
    EXPECT_EQ(value("select g_kc from jxc_goods where g_sn='A1'"), "9");

    // Approving this purchase of 2 raises the stock from 9 to the 11 checked at the end, and from
    // then on the opening stock can no longer be changed.
    purchase("CJ20260105-0001", "2026-01-05", {{"A1", "2", "3"}});
    ASSERT_TRUE(succeeded(approveDocument("CJ20260105-0001")));
    // The approval happened outside the screen, so its lists are loaded again before the row is
    // located.
    s->seleGoods();
    ASSERT_TRUE(s->gridKc->locate("g_sn", "A1"));
    QTest::keyClick(s, Qt::Key_F3);
    EXPECT_EQ(script.lastText(), kMovedByDocumentsText);

    script.answer(messages::Answer::Yes);
    s->actDelete->trigger();
    // The first text comes from F3. Deleting asks its question first and checks for documents
    // after the Yes, so the refusal follows the question.
    EXPECT_EQ(script.texts(), QStringList({kMovedByDocumentsText, kDeleteOpeningStockQuestion, kMovedByDocumentsText}));
    EXPECT_EQ(row("select kc_sl from jxc_kcsp where g_sn='A1'"), "11");
}

TEST_F(QcjzScreen, NoWarehouseSendsTheUserToTheWarehouseList)
{
    execSql("delete from jxc_ckxx");
    TF_Qcjz *s = openingStockScreen(owner.get());
    // The script must be in place before activate(), which itself reports the missing warehouse.
    messages::Script script;
    s->activate();
    EXPECT_TRUE(s->noWarehouse());
    EXPECT_EQ(script.texts(), QStringList({kNoWarehouseText}));
}

TEST_F(QcjzScreen, SearchesMatchNameShortCodeAndCodeAndTheDialogKeepsTheLastQuantity)
{
    TF_Qcjz *s = openingStockScreen(owner.get());
    s->activate();
    // The goods list filters as soon as the text changes, whereas the stock list below waits for
    // F4 or the find button.
    s->tkey->setText("qz");  // the short code of 钳子, upper-cased
    EXPECT_EQ(codes(s->gridGoods1), QStringList({"A2"}));
    s->tkey->setText("a");
    EXPECT_EQ(codes(s->gridGoods1), QStringList({"A1", "A2"}));
    s->tkey->clear();
    s->tkcKey->setText("扳");
    QTest::keyClick(s, Qt::Key_F4);
    EXPECT_EQ(codes(s->gridKc), QStringList({"A1"}));
    // 钳子 is A2, which this warehouse does not hold, so the stock search comes up empty.
    s->tkcKey->setText("钳");
    s->btnFind->click();
    EXPECT_TRUE(codes(s->gridKc).isEmpty());
    s->actShowAll->trigger();
    EXPECT_EQ(codes(s->gridKc), QStringList({"A1"}));

    s->cbCk->setCurrentIndex(1);
    ASSERT_TRUE(s->gridGoods1->locate("g_sn", "A1"));
    // A1 is already held in the first warehouse but can still be booked here: the refusal of a
    // second booking applies per warehouse.
    confirmQuantity("6");
    QTest::keyClick(s, Qt::Key_F2);
    ASSERT_TRUE(s->gridGoods1->locate("g_sn", "A2"));
    QTimer::singleShot(0, [] {
        auto *d = qobject_cast<TF_Qcjz_Add *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        // The 6 confirmed for A1 is proposed again for A2. Rejecting the dialog then leaves A2
        // unbooked.
        EXPECT_EQ(d->tsl->value(), Decimal(6));
        EXPECT_EQ(d->lblWarehouse->text(), "二号库");
        d->reject();
    });
    QTest::keyClick(s, Qt::Key_F2);
    EXPECT_EQ(codes(s->gridKc), QStringList({"A1"}));
}
