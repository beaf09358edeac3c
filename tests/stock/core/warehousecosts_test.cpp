// With the cost lookup reading the warehouse's cost (cs_cs009), the stock
// query shows the cost and the value the ledger books: every replay leaves
// the stock row at its pair's last average whichever way costs are looked
// up, so a sale posted before the first receipt no longer leaves the
// warehouse at a cost of 0.

#include "datamodule.h"
#include "enginefixture.h"
#include "outcomecheck.h"
#include "stockquery.h"

class StockQueryWithWarehouseCosts : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        addGoods("G", QStringLiteral("商品"));
        execSql("update jxc_goods set g_jy=0 where g_sn='G'");
        setParam("cs_kc", 1);
        setParam("cs_cs009", 1);
    }
    QString listed(const QString &warehouse)
    {
        CurrentStockFilter f;
        f.warehouse = warehouse;
        const SqlStatement s = currentStockStatement(f);
        return rows(s.sql, s.params, {"g_sn", "kcsl", "cbjj", "kczje"}).join(';');
    }
};

TEST_F(StockQueryWithWarehouseCosts, ASaleBeforeTheFirstReceiptShowsWhatTheLedgerBooks)
{
    // 3 sold from nothing, 10 bought at 5.20, 2 sold, 4 bought at 7.
    sale("XS26030110001", "2026-03-01", {{"G", "3", "10"}});
    ASSERT_TRUE(succeeded(approveDocument("XS26030110001")));
    purchase("CJ26030210001", "2026-03-02", {{"G", "10", "5.2"}});
    ASSERT_TRUE(succeeded(approveDocument("CJ26030210001")));
    sale("XS26030310001", "2026-03-03", {{"G", "2", "10"}});
    ASSERT_TRUE(succeeded(approveDocument("XS26030310001")));
    purchase("CJ26030410001", "2026-03-04", {{"G", "4", "7"}});
    ASSERT_TRUE(succeeded(approveDocument("CJ26030410001")));

    // The sales book the ledger's average; the ledger ends at 9 worth 54.
    EXPECT_EQ(rows("select gl_cbj from jxc_goodslist where gl_flag='xs' order by gl_kdrq", {}, {"gl_cbj"}),
              QStringList({"5.2", "5.2"}));
    EXPECT_EQ(row("select gl_kc,gl_pjjj,gl_kczje from jxc_goodslist order by gl_kdrq desc,id desc limit 1"), "9|6|54");
    EXPECT_EQ(row("select k.kc_cbj,g.g_pjjj from jxc_kcsp k join jxc_goods g on g.g_sn=k.g_sn"), "6|6");
    EXPECT_EQ(listed("100001"), "G|9|6|54");
    EXPECT_EQ(listed(kAllWarehouses), "G|9|6|54");
    EXPECT_EQ(currentStockTotals(CurrentStockFilter{}).stockValue, Decimal(54));
}
