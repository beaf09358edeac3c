// The cost of a sale, a requisition, a loss, an overflow, a customer and a
// department return is read at their approval: a line entered while the
// warehouse's average was one figure and approved after a receipt moved it
// books the value that leaves
// stock (or, returned, comes back into it), in its line, its ledger row
// and, for a sale, the cost of goods and the gross profit; a cancelled
// document approved again reads it once more.

#include "costedkinds.h"

class ApprovalCost : public CostedKindsTest {};

// 10 at 10; the document is saved; a receipt of 10 at 4 dated before it
// makes 20 at 7: the 2 leave (or come back) at 7, 14 of the 140.
TEST_F(ApprovalCost, BooksTheValueThatLeavesStockAfterAReceiptBetweenSavingAndApproval)
{
    int n = 0;
    for (const CostedKind &k : kinds()) {
        SCOPED_TRACE(k.name);
        const QString goods = goodsOf(k);
        k.write(k.number, goods);
        receipt(QString("CJ2603011000%1").arg(++n), "2026-03-01", goods, "10", "4");
        ASSERT_TRUE(succeeded(approve(k.number)));
        expectBooked(k, "7", "14", k.met);
    }
    // The sale's cost of goods and gross profit: 60 sold at a cost of 14.
    expectSaleFigures("7", "14", "46");
    // The requisition's total follows its line.
    EXPECT_EQ(number("select ly_zje from jxc_bmlyd where gl_djh='LY26030510001'", {}), Decimal(14));
}

// Approved at 7; a back-dated receipt of 10 at 1 re-values it (30 at 5,
// the 2 leave at 5); cancelled and approved again, the document reads the
// average of now, the same 5.
TEST_F(ApprovalCost, CancelAndApproveAgainReadTheAverageAgain)
{
    int n = 0;
    for (const CostedKind &k : kinds()) {
        SCOPED_TRACE(k.name);
        const QString goods = goodsOf(k);
        k.write(k.number, goods);
        receipt(QString("CJ2603011000%1").arg(++n), "2026-03-01", goods, "10", "4");
        ASSERT_TRUE(succeeded(approve(k.number)));
        receipt(QString("CJ2603021000%1").arg(n), "2026-03-02", goods, "10", "1");
        EXPECT_EQ(number(k.lineCost, {k.number}), Decimal(5));

        ASSERT_TRUE(succeeded(cancelApproval(k.number)));
        ASSERT_TRUE(succeeded(approve(k.number)));
        expectBooked(k, "5", "10", k.met == "140" ? "150" : "130");
    }
    expectSaleFigures("5", "10", "50");
}
