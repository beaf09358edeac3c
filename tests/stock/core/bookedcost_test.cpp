// A row valued at the average books the value it moves, also after it was
// posted: a back-dated receipt, its cancel and the recalculation re-value
// the row, and its booked cost (the ledger row's, the line's, the header's
// total and a sale's gross profit) follows in the same transaction.

#include <QDate>

#include "costedkinds.h"
#include "ledgercheck.h"
#include "stockledger.h"
#include "stocktools.h"

class BookedCost : public CostedKindsTest {
protected:
    // Each kind approved at 10 (10 at 10): it books 20 for its 2.
    QList<CostedKind> approvedAtTen()
    {
        QList<CostedKind> all = kinds();
        for (const CostedKind &k : all) {
            k.write(k.number, goodsOf(k));
            EXPECT_TRUE(succeeded(approve(k.number))) << k.name;
        }
        return all;
    }
    void expectAll(const QList<CostedKind> &all, const QString &unit, const QString &total)
    {
        for (const CostedKind &k : all) {
            SCOPED_TRACE(k.name);
            expectBooked(k, unit, total);
        }
        EXPECT_TRUE(bookedCostDifferences().isEmpty()) << bookedCostDifferences().join('\n').toStdString();
        EXPECT_TRUE(replayDifferences().isEmpty()) << replayDifferences().join('\n').toStdString();
    }
    void backDatedReceipts(const QList<CostedKind> &all, const QString &date)
    {
        int n = 0;
        for (const CostedKind &k : all)
            receipt(QString("CJ%1%2").arg(QDate::fromString(date, "yyyy-MM-dd").toString("yyMMdd")).arg(10001 + n++),
                    date, value("select g_sn from jxc_goodslist where gl_djh=?", {k.number}), "10", "4");
    }
};

// A receipt of 10 at 4 entered later but dated before them: each row now
// moves its 2 at 7, and books 14; the sale's profit is 60 - 14; the
// requisition's header total is 14. Cancelled, the receipt leaves them at
// 10 again.
TEST_F(BookedCost, ABackDatedReceiptAndItsCancelRevalueTheBookedCost)
{
    const QList<CostedKind> all = approvedAtTen();
    expectAll(all, "10", "20");
    expectSaleFigures("10", "20", "40");

    backDatedReceipts(all, "2026-03-01");
    expectAll(all, "7", "14");
    expectSaleFigures("7", "14", "46");
    EXPECT_EQ(number("select ly_zje from jxc_bmlyd where gl_djh='LY26030510001'", {}), Decimal(14));
    EXPECT_EQ(number("select ly_zje from jxc_bmlyd where gl_djh='LT26030510001'", {}), Decimal(-14));

    for (int n = 0; n < all.size(); ++n)
        ASSERT_TRUE(succeeded(::cancelApproval(QString("CJ260301%1").arg(10001 + n))));
    expectAll(all, "10", "20");
    expectSaleFigures("10", "20", "40");
    EXPECT_EQ(number("select ly_zje from jxc_bmlyd where gl_djh='LY26030510001'", {}), Decimal(20));
}

// The everyday case: a new item sold before its purchase is entered (at
// the goods' average of 0, negative stock allowed), the purchase dated
// before the sale: the sale's cost follows the purchase.
TEST_F(BookedCost, ASaleBeforeItsBackDatedPurchaseTakesThePurchaseCost)
{
    addGoods("NEW", "新商品", "0");
    sale("XS26030510002", kDocDate, {{"NEW", "3", "30"}});
    ASSERT_TRUE(succeeded(approve("XS26030510002")));
    EXPECT_EQ(row("select gl_cbj,gl_zcb,gl_lr from jxc_goodslist where gl_djh='XS26030510002'"), "0|0|90");

    receipt("CJ26030110009", "2026-03-01", "NEW", "5", "6");
    EXPECT_EQ(row("select gl_cbj,gl_zcb,gl_lr from jxc_goodslist where gl_djh='XS26030510002'"), "6|18|72");
    EXPECT_EQ(row("select ls_cbj,ls_zcb from jxc_lsxssp where gl_djh='XS26030510002'"), "6|18");
    EXPECT_TRUE(bookedCostDifferences().isEmpty()) << bookedCostDifferences().join('\n').toStdString();
}

// The recalculation books what each row moves where a booked cost was
// left behind (a set of the previous release), and then writes nothing.
TEST_F(BookedCost, TheRecalculationRepairsTheBookedCostAndThenWritesNothing)
{
    const QList<CostedKind> all = approvedAtTen();
    // As the previous release left them: costs the ledger no longer moves.
    execSql("update jxc_goodslist set gl_cbj=9,gl_zcb=18,gl_lr=0 where gl_flag in ('xs','xt','ly','lt','bs','by')");
    execSql("update jxc_lsxssp set ls_cbj=9,ls_zcb=18");
    execSql("update jxc_bmlysp set ly_dj=9,ly_zje=18");
    execSql("update jxc_goodslist set gl_cbj=null,gl_zcb=null where gl_flag='bs'");
    EXPECT_FALSE(bookedCostDifferences().isEmpty());

    ASSERT_TRUE(recalculateStock(kAllWarehouses, QDate(2000, 1, 1)));
    expectAll(all, "10", "20");
    expectSaleFigures("10", "20", "40");
    EXPECT_EQ(number("select ly_zje from jxc_bmlyd where gl_djh='LT26030510001'", {}), Decimal(-20));

    const auto before = snapshot();
    ASSERT_TRUE(recalculateStock(kAllWarehouses, QDate(2000, 1, 1)));
    EXPECT_EQ(snapshot(), before);
}
