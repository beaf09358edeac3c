// A settlement while stock stands below zero: the settled period's figures
// stay, and the shortfall carried into the next period is covered by the
// goods that come in later like any other. The stock they leave takes
// their own unit value, and what the settled period booked for the
// shortfall differently from what covered it is booked on the receipt
// that closes it (gl_lr), where a statement shows it.

#include <QDate>

#include "datamodule.h"
#include "enginefixture.h"
#include "ledgercheck.h"
#include "outcomecheck.h"
#include "settlement.h"
#include "stocktools.h"
#include "testdb.h"

namespace {
const QString kGoods = QStringLiteral("N");
const QString kSettled = QStringLiteral("2026-01-31");
}  // namespace

class SettlementWithAShortfall : public EngineTest {
protected:
    void buy(const QString &number, const QString &date, const QString &qty, const QString &price)
    {
        purchase(number, date, {{kGoods, qty, price}});
        ASSERT_TRUE(succeeded(approveDocument(number))) << number.toStdString();
    }
    void sell(const QString &number, const QString &date, const QString &qty)
    {
        sale(number, date, {{kGoods, qty, "30"}});
        ASSERT_TRUE(succeeded(approveDocument(number))) << number.toStdString();
    }
    // Numbers as the program reads them, alike on both databases.
    QString figures(const QString &sql, const QVariantList &params = {})
    {
        QStringList out;
        for (const QString &f : row(sql, params).split('|'))
            out << (f.isEmpty() ? QStringLiteral("null") : Decimal::fromString(f).toString());
        return out.join('|');
    }
    // What the warehouse holds (quantity, value) and what came in less
    // what was booked out.
    QString held()
    {
        return figures("select k.kc_sl,k.kc_sl*k.kc_cbj,(select sum(case when gl_flag in ('xs','xt','ly','lt','bs',"
                       "'by') then -coalesce(gl_zcb,0) else gl_zje+coalesce(gl_lr,0) end) from jxc_goodslist where "
                       "g_sn=k.g_sn and ck_sn=k.ck_sn) from jxc_kcsp k where k.g_sn=?",
                       {kGoods});
    }
    void expectSound()
    {
        EXPECT_EQ(replayDifferences(), QStringList());
        EXPECT_EQ(ledgerCheckDifferences(), QStringList());
        EXPECT_EQ(recalculationWrites([] { return recalculateStock(kAllWarehouses, QDate(2026, 1, 1)); }),
                  QStringList());
    }
};

// Each case: the carry row (gl_sl|gl_zje|gl_dj|gl_lr|gl_zcb), the covering
// receipts' rows (gl_sqje|gl_kczje|gl_zje|gl_lr), what is held, and the
// cost of selling all of it (gl_zcb|gl_lr of the sale at 30 a piece).
TEST_F(SettlementWithAShortfall, ItIsCoveredInTheNextPeriodAtTheCostOfWhatCoversIt)
{
    const struct Case {
        const char *name;
        const char *average;  // g_pjjj of the new goods item
        std::function<void()> before;
        const char *carried;
        QList<std::pair<const char *, const char *>> receipts;  // quantity, price
        QStringList rows;
        const char *held;
        const char *sold;
    } cases[] = {
        // 3 short at 10 in the settled period, covered at 4: 7 left at 4
        // (not 7 worth 10.01), the 18 the period booked beyond on the receipt.
        {"2 held at 10, 5 sold", "10",
         [&] {
             openingStock(kGoods, "100001", "2", "10");
             sell("XS26011010001", "2026-01-10", "5");
         },
         "-3|-30|10|0|0", {{"10", "4"}}, {"-30|28|40|18"}, "7|28|28", "28|182"},
        // Sold into empty stock at no cost: the goods bought later cost 4,
        // and the next sale books 20 (not 40, 8 a piece).
        {"a new item sold into empty stock", "0", [&] { sell("XS26011010001", "2026-01-10", "5"); }, "-5|0|0|0|0",
         {{"10", "4"}}, {"0|20|40|-20"}, "5|20|20", "20|130"},
        // The first leaves the 1 still short at what is left of the 30
        // the period booked; the one that closes it books the rest.
        {"covered in two receipts", "10",
         [&] {
             openingStock(kGoods, "100001", "2", "10");
             sell("XS26011010001", "2026-01-10", "5");
         },
         "-3|-30|10|0|0", {{"2", "4"}, {"5", "4"}}, {"-30|-22|8|0", "-22|16|20|18"}, "4|16|16", "16|104"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        addGoods(kGoods, kGoods, c.average);
        c.before();
        ASSERT_NO_THROW(settleData(kSettled, "2026-12-12"));
        EXPECT_EQ(figures("select gl_sl,gl_zje,gl_dj,gl_lr,coalesce(gl_zcb,0) from jxc_goodslist where gl_flag='qc' and g_sn=?",
                          {kGoods}),
                  c.carried);
        int n = 0;
        QStringList rows;
        for (const auto &[qty, price] : c.receipts) {
            const QString number = QStringLiteral("CJ2602%1").arg(10001 + n++);
            buy(number, "2026-02-05", qty, price);
            rows << figures("select gl_sqje,gl_kczje,gl_zje,gl_lr from jxc_goodslist where gl_djh=?", {number});
        }
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(held(), c.held);
        expectSound();
        const QString stock = Decimal::fromString(value("select kc_sl from jxc_kcsp where g_sn=?", {kGoods})).toString();
        sell("XS26021010001", "2026-02-10", stock);
        EXPECT_EQ(figures("select gl_zcb,gl_lr from jxc_goodslist where gl_djh='XS26021010001'"), c.sold);
        expectSound();
        for (const char *t : {"jxc_goodslist", "jxc_kcsp", "jxc_goods", "jxc_lsxsd", "jxc_lsxssp", "jxc_jhd",
                              "jxc_jhsp", "jxc_ysyfk", "jxc_nj"})
            execSql(QString("delete from %1").arg(t));
    }
}

// A carry row holds its own figures only. Sets settled before kept the
// booked cost and profit of the row it was made from (150 of a sale into
// empty stock), which made value on that row; the recalculation clears it.
TEST_F(SettlementWithAShortfall, TheCarryRowHoldsNoneOfTheFiguresOfTheRowItWasMadeFrom)
{
    addGoods(kGoods, kGoods, "0");
    sell("XS26011010001", "2026-01-10", "5");
    ASSERT_EQ(figures("select gl_zcb,gl_lr from jxc_goodslist where gl_djh='XS26011010001'"), "0|150");
    settleData(kSettled, "2026-12-12");
    EXPECT_EQ(ledgerCheckDifferences(), QStringList());
    execSql("update jxc_goodslist set gl_lr=150,gl_zcb=0 where gl_flag='qc'");
    EXPECT_EQ(ledgerCheckDifferences({"conservation"}).size(), 3);
    ASSERT_TRUE(recalculateStock(kAllWarehouses, QDate(2026, 1, 1)));
    EXPECT_EQ(figures("select gl_lr from jxc_goodslist where gl_flag='qc'"), "0");
    EXPECT_EQ(ledgerCheckDifferences(), QStringList());
}

// Before it settles, the settlement names the goods and warehouses below
// zero at its date: not those back at or above zero by then, nor those
// that go below zero only after it.
TEST_F(SettlementWithAShortfall, TheQuestionNamesTheGoodsBelowZeroAtItsDate)
{
    addWarehouse("100002", QStringLiteral("二号库"));
    addGoods(kGoods, QStringLiteral("甲商品"), "10");
    addGoods("M", QStringLiteral("乙商品"), "10");
    addGoods("P", QStringLiteral("丙商品"), "10");
    EXPECT_EQ(settlementShortfallQuestion(kSettled), QString());
    sale("XS26011010001", "2026-01-10", {{kGoods, "3", "30"}, {"M", "1", "30"}}, "100001", "100002");
    ASSERT_TRUE(succeeded(approveDocument("XS26011010001")));
    sale("XS26011010002", "2026-01-10", {{"M", "2", "30"}});
    ASSERT_TRUE(succeeded(approveDocument("XS26011010002")));
    purchase("CJ26012010001", "2026-01-20", {{"M", "2", "4"}});
    ASSERT_TRUE(succeeded(approveDocument("CJ26012010001")));
    sale("XS26020110001", "2026-02-01", {{"P", "2", "30"}});
    ASSERT_TRUE(succeeded(approveDocument("XS26020110001")));
    const QString warehouse = value("select ck_name from jxc_ckxx where ck_sn='100001'");
    EXPECT_EQ(settlementShortfallQuestion(kSettled),
              QStringLiteral("结算日期【2026-01-31】以下商品的库存为负数：\r\n"
                             "M 乙商品【二号库】：-1\r\nN 甲商品【二号库】：-3\r\n\r\n"
                             "负库存将按目前的成本结转，以后入库补足时，其成本差额记在该入库单上。\r\n\r\n"
                             "是否继续结算？"));
    EXPECT_TRUE(settlementShortfallQuestion("2026-02-28").contains(QStringLiteral("P 丙商品【") + warehouse +
                                                                   QStringLiteral("】：-2")));
}
