// The cost of a sale, a requisition, a loss and a customer return is read
// at their approval: a line entered while the warehouse's average was one
// figure and approved after a receipt moved it books the value that leaves
// stock (or, returned, comes back into it), in its line, its ledger row
// and, for a sale, the cost of goods and the gross profit; a cancelled
// document approved again reads it once more.

#include <functional>

#include "approval.h"
#include "bmly_rules.h"
#include "bsby_rules.h"
#include "datamodule.h"
#include "departmentdocs.h"
#include "enginefixture.h"
#include "outcomecheck.h"
#include "spxs_rules.h"
#include "xsth_rules.h"

namespace {
const QString kDocDate = QStringLiteral("2026-03-05");

// One kind whose lines leave stock (or come back) at the warehouse's
// average.
struct CostedKind {
    const char *name;
    QString number;
    // A pending document of 2 of the goods item, dated kDocDate, its line
    // costed at 10 as the line dialog costed it when the average was 10.
    std::function<void(const QString &number, const QString &goods)> write;
    QString lineCost;  // select of the line's unit cost, by number
    QString booked;    // the value the ledger row books as leaving stock (coming back)
    // The stock value it moved: before less after (after less before).
    QString moved = QStringLiteral("gl_sqje-gl_kczje");
};
}  // namespace

class ApprovalCost : public EngineTest {
protected:
    QList<CostedKind> kinds()
    {
        return {
            {"sale", "XS26030510001",
             [this](const QString &number, const QString &goods) {
                 sale(number, kDocDate, {{goods, "2", "30"}});
                 execSql("update jxc_lsxssp set ls_cbj=10,ls_zcb=20 where gl_djh=?", {number});
             },
             "select ls_cbj from jxc_lsxssp where gl_djh=?", "gl_zcb"},
            {"requisition", "LY26030510001",
             [](const QString &number, const QString &goods) {
                 departmentdocs::header(number, 1, kDocDate);
                 departmentdocs::line(number, goods, "2", "10", 1);
             },
             "select ly_dj from jxc_bmlysp where gl_djh=?", "gl_zje"},
            {"loss", "BS26030510001",
             [](const QString &number, const QString &goods) {
                 execSql("insert into jxc_bsd (gl_djh,ck_sn,bs_bsrq,bs_note,u_sn,a_name,bs_status,bs_checker,bs_chkrq) "
                         "values (?,'100001',?,'','100001','admin',0,'','')",
                         {number, kDocDate});
                 execSql("insert into jxc_bssp (gl_djh,g_sn,bs_sl,bs_dj,bs_zje,bs_note,a_name) "
                         "values (?,?,2,10,20,'','admin')",
                         {number, goods});
             },
             "select bs_dj from jxc_bssp where gl_djh=?", "0-gl_zje"},
            {"customer return", "XT26030510001",
             [this](const QString &number, const QString &goods) {
                 saleReturn(number, kDocDate, {{goods, "2", "30"}});
                 execSql("update jxc_xsthsp set th_cbj=10,th_zcb=20 where gl_djh=?", {number});
             },
             "select th_cbj from jxc_xsthsp where gl_djh=?", "0-gl_zcb", "gl_kczje-gl_sqje"},
        };
    }

    Outcome approve(const QString &number)
    {
        const KindRules &r = number.startsWith("XS")   ? static_cast<const KindRules &>(sales)
                             : number.startsWith("XT") ? static_cast<const KindRules &>(saleReturn_)
                             : number.startsWith("LY") ? static_cast<const KindRules &>(requisition)
                                                       : static_cast<const KindRules &>(loss);
        if (const CheckResult c = r.checkApproval(number); !c.outcome.ok())
            return c.outcome;
        return ::approveDocument(r.kind(), r, number, "admin", "2026-03-07");
    }

    // A goods item of its own per kind: 10 at 10 in the warehouse.
    QString goodsOf(const CostedKind &k)
    {
        const QString goods = QString::fromLatin1(k.name).left(1).toUpper() + "G";
        addGoods(goods, goods, "10");
        openingStock(goods, "100001", "10", "10");
        return goods;
    }
    void receipt(const QString &number, const QString &date, const QString &goods, const QString &qty,
                 const QString &price)
    {
        purchase(number, date, {{goods, qty, price}});
        ASSERT_TRUE(succeeded(::approveDocument(number)));
    }
    Decimal number(const QString &sql, const QVariantList &params) { return Decimal::fromString(value(sql, params)); }
    // The document's line and ledger row: the unit cost, the cost booked
    // and the stock value moved, from the stock value it met.
    void expectBooked(const CostedKind &k, const QString &unit, const QString &total, const QString &met)
    {
        EXPECT_EQ(number(k.lineCost, {k.number}), Decimal::fromString(unit));
        const QString ledger = " from jxc_goodslist where gl_djh=?";
        EXPECT_EQ(number("select " + k.booked + ledger, {k.number}), Decimal::fromString(total));
        EXPECT_EQ(number("select " + k.moved + ledger, {k.number}), Decimal::fromString(total));
        EXPECT_EQ(number("select gl_sqje" + ledger, {k.number}), Decimal::fromString(met));
    }

    // The sale's ledger row: unit cost, cost of goods, gross profit.
    void expectSaleFigures(const QString &unit, const QString &cost, const QString &profit)
    {
        const std::pair<const char *, QString> figures[] = {{"gl_cbj", unit}, {"gl_zcb", cost}, {"gl_lr", profit}};
        for (const auto &[column, want] : figures)
            EXPECT_EQ(number(QString("select %1 from jxc_goodslist where gl_djh='XS26030510001'").arg(column), {}),
                      Decimal::fromString(want))
                << column;
    }

    SpxsRules sales;
    XsthRules saleReturn_;
    BmlyRules requisition;
    BsbyRules loss{QStringLiteral("BS")};
};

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
        expectBooked(k, "7", "14", "140");
    }
    // The sale's cost of goods and gross profit: 60 sold at a cost of 14.
    expectSaleFigures("7", "14", "46");
    // The requisition's total follows its line.
    EXPECT_EQ(number("select ly_zje from jxc_bmlyd where gl_djh='LY26030510001'", {}), Decimal(14));
}

// Approved at 7; a back-dated receipt of 10 at 1 leaves the posted cost as
// it is; cancelled and approved again, the document reads the average of
// now: 30 at 5, the 2 leave at 5.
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
        EXPECT_EQ(number(k.lineCost, {k.number}), Decimal(7));

        ASSERT_TRUE(succeeded(cancelApproval(k.number)));
        ASSERT_TRUE(succeeded(approve(k.number)));
        expectBooked(k, "5", "10", "150");
    }
    expectSaleFigures("5", "10", "50");
}
