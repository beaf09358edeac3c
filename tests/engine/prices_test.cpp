/*
 * Checks the lookups of sale price, cost price and partner balance against rows written straight
 * into the tables. The fixture gives one goods a retail price, a level price and an empty level
 * price, with customers on different levels. Each test then changes parameters or stored columns
 * and asks again, so its statements build on the ones before. Results are compared as text, which
 * fixes the decimals shown as well as the value.
 */
#include "balances.h"
#include "datamodule.h"
#include "enginefixture.h"
#include "prices.h"
#include "runtime.h"
#include "testdb.h"

class Prices : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so without this check
        // the inserts below would still run.
        if (IsSkipped())
            return;
        addGoods("A", "甲");
        // Customers of type 1001 get g_sj1 (11). Type 1003 meets the null g_sj3 and falls back to
        // g_sj (12).
        execSql("update jxc_goods set g_sj=12,g_sj3=null,g_sj1=11 where g_sn='A'");
        addCustomer("100002", "一级客户");
        execSql("update jxc_khxx set kt_sn='1001' where kh_sn='100002'");
        addCustomer("100003", "三级客户");
        execSql("update jxc_khxx set kt_sn='1003' where kh_sn='100003'");
        execSql("insert into jxc_khbj (g_sn,kh_sn,kb_dj) values ('A','100001',9.5)");
    }
};

TEST_F(Prices, SalePriceFollowsSourceAndLevel)
{
    const struct {
        int source;
        int levels;
        const char *customer;
        const char *price;
    } cases[] = {
        {1, 1, "100001", "9.50"},                              // retail customer: his quote
        {1, 1, "100002", "11.00"},                             // level price
        {1, 1, "100003", "12.00"},                             // empty level price: retail
        {0, 1, "100001", "12.00"},                             // no quotes with source 0
        {0, 1, "100002", "11.00"}, {1, 0, "100002", "12.00"},  // levels off: everybody retail... with his quote if any
        {2, 1, "100002", "12.00"},                             // any other source: retail
    };
    for (const auto &c : cases) {
        setParam("cs_xsdj", c.source);
        setParam("cs_cs013", c.levels);
        EXPECT_EQ(getSalePrice(c.customer, "A").toString(runtime().amountDecimals), c.price)
            << c.source << c.levels << c.customer;
    }
    // The last case left levels on, so with source 1 and the quote gone, 100001 falls to retail.
    execSql("delete from jxc_khbj");
    setParam("cs_xsdj", 1);
    EXPECT_EQ(getSalePrice("100001", "A").toString(runtime().amountDecimals), "12.00");
}

TEST_F(Prices, CostPriceFromLedgerWarehouseOrGoods)
{
    openingStock("A", "100001", "10", "4", "2026-03-05");
    EXPECT_EQ(getCostPrice("A", "100001", "2026-03-10").toString(), "4");
    EXPECT_EQ(getCostPrice("A", "100001", "2026-03-01").toString(), "4");  // the first later row
    // A ledger average of zero counts as no cost, which hands the lookup on to the warehouse's
    // 3.5.
    execSql("update jxc_goodslist set gl_pjjj=0");
    execSql("update jxc_kcsp set kc_cbj=3.5");
    EXPECT_EQ(getCostPrice("A", "100001", "2026-03-10").toString(), "3.5");
    setParam("cs_cs009", 1);
    EXPECT_EQ(getCostPrice("A", "100001", "2026-03-10").toString(), "3.5");
    EXPECT_EQ(getCostPrice("A", "100009", "2026-03-10").toString(), "4");  // the goods' average
    EXPECT_EQ(getStockQty("100001", "A").toString(), "10");
    EXPECT_EQ(getStockQty("100009", "A").toString(), "0");
}

TEST_F(Prices, PartnerBalancesReplayByDateAndId)
{
    EXPECT_EQ(getBalanceBefore("100001", "kh", "0", "9999-12-31").toString(), "0");
    EXPECT_EQ(getLastBalance("100001", "kh").toString(), "0");
    recalcBalances("100001", "kh", "2026-01-01");
    EXPECT_EQ(value("select kh_lwje from jxc_khxx where kh_sn='100001'"), "0");

    auto row = [&](const char *date, const char *opening, const char *due, const char *paid) {
        execSql("insert into jxc_ysyfk (k_ghskh,k_type,k_rq,k_qcje,k_yfje,k_sfje,k_ljje) values ('100001','kh',?,?,?,?,0)",
                {date, opening, due, paid});
    };
    row("2026-03-01", "200", "0", "0");
    row("2026-03-05", "0", "0", "50");
    row("2026-03-03", "0", "120.333", "0");  // appended with an earlier date
    // Replay starts from the balance stored in the row before the date, still 0 here: 0 + 120.333,
    // then - 50 = 70.333. The opening 200 enters only when the replay below starts early enough to
    // include its row.
    recalcBalances("100001", "kh", "2026-03-03");
    EXPECT_EQ(testdb::column("select k_ljje from jxc_ysyfk order by k_rq,id"), (QStringList{"0", "120.333", "70.333"}));
    recalcBalances("100001", "kh", "2026-01-01");
    EXPECT_EQ(testdb::column("select k_ljje from jxc_ysyfk order by k_rq,id"),
              (QStringList{"200", "320.333", "270.333"}));
    EXPECT_EQ(value("select kh_lwje from jxc_khxx where kh_sn='100001'"), "270.333");
    // The stored total keeps three decimals, while this getter rounds to cents.
    EXPECT_EQ(getLastBalance("100001", "kh").toString(), "270.33");
    EXPECT_EQ(getBalanceBefore("100001", "kh", "0", "2026-03-04").toString(), "320.333");
}
