// The goods' average over its warehouses (g_pjjj): the value of the stock
// held over its quantity, the last sound average while there is none; a
// warehouse below zero does not drag it away; every posting and every
// cancellation, a transfer's too, leaves it as the warehouses give it.

#include <optional>

#include "approval.h"
#include "kcdb_rules.h"
#include "outcomecheck.h"
#include "posting.h"
#include "transferdocs.h"

class GoodsAverage : public TransferTest {
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        if (IsSkipped())
            return;
        addWarehouse("100003", QStringLiteral("三仓库"));
        addGoods("G", QStringLiteral("商品"), "0");
    }
    Decimal number(const QString &sql, const QVariantList &params = {})
    {
        return Decimal::fromString(value(sql, params));
    }
    Decimal goodsAverage() { return number("select g_pjjj from jxc_goods where g_sn='G'"); }
    // What the stock rows of G give now.
    std::optional<Decimal> fromStockRows()
    {
        GoodsAverageSum sum;
        for (const QString &r : rows("select kc_sl,kc_cbj from jxc_kcsp where g_sn='G'", {}, {"kc_sl", "kc_cbj"})) {
            const QStringList f = r.split('|');
            sum.add(Decimal::fromString(f[0]), Decimal::fromString(f[1]));
        }
        return sum.average();
    }
    void approve(const QString &number)
    {
        if (number.startsWith("DB")) {
            ASSERT_TRUE(rules.checkApproval(number).outcome.ok());
            ASSERT_TRUE(succeeded(::approveDocument(rules.kind(), rules, number, "admin", "2026-03-20")));
        } else {
            ASSERT_TRUE(succeeded(::approveDocument(number)));
        }
    }
    KcdbRules rules;
};

// The warehouses' stock and cost, and the average they give (none: the
// last sound one stays).
TEST_F(GoodsAverage, MixedSignTable)
{
    struct Stock {
        const char *qty, *cost;
    };
    const struct {
        const char *name;
        QList<Stock> stock;
        const char *average;  // nullptr: none
    } cases[] = {
        {"two warehouses in stock", {{"30", "2.4"}, {"20", "3"}}, "2.64"},
        {"one below zero by 18", {{"20", "3"}, {"-18", "1"}}, "3"},
        {"one below zero by 19", {{"20", "3"}, {"-19", "1"}}, "3"},
        {"one empty", {{"10", "2"}, {"0", "5"}}, "2"},
        {"all below zero", {{"-5", "2"}, {"-1", "3"}}, nullptr},
        {"nothing", {}, nullptr},
        {"a negative value", {{"10", "-1"}}, nullptr},
        {"a free stock", {{"10", "0"}}, "0"},
    };
    for (const auto &c : cases) {
        GoodsAverageSum sum;
        for (const Stock &s : c.stock)
            sum.add(Decimal::fromString(s.qty), Decimal::fromString(s.cost));
        const std::optional<Decimal> got = sum.average();
        if (c.average)
            EXPECT_EQ(got, std::optional<Decimal>(Decimal::fromString(c.average))) << c.name;
        else
            EXPECT_FALSE(got) << c.name;
    }
}

// W2 holds 20 at 3; W1 sells 19 it does not hold and buys 1 at 1, standing
// at -18 at 1: the average stays 3, and a first sale in W3 starts there.
TEST_F(GoodsAverage, AWarehouseBelowZeroLeavesTheAverageOfTheStockHeld)
{
    purchase("CJ26030110001", "2026-03-01", {{"G", "20", "3"}}, "", 1, "100001", "100002");
    approve("CJ26030110001");
    sale("XS26030210001", "2026-03-02", {{"G", "19", "5"}});
    approve("XS26030210001");
    purchase("CJ26030310001", "2026-03-03", {{"G", "1", "1"}});
    approve("CJ26030310001");
    EXPECT_EQ(number("select kc_sl from jxc_kcsp where g_sn='G' and ck_sn='100001'"), Decimal(-18));
    EXPECT_EQ(number("select kc_cbj from jxc_kcsp where g_sn='G' and ck_sn='100001'"), Decimal(1));
    EXPECT_EQ(goodsAverage(), Decimal(3));

    sale("XS26030410001", "2026-03-04", {{"G", "5", "5"}}, "100001", "100003");
    approve("XS26030410001");
    EXPECT_EQ(number("select gl_pjjj from jxc_goodslist where gl_djh='XS26030410001'"), Decimal(3));
    EXPECT_EQ(number("select gl_kczje from jxc_goodslist where gl_djh='XS26030410001'"), Decimal(-15));
    EXPECT_EQ(goodsAverage(), Decimal(3));
}

// W1 40 at 2.40, W2 10 at 4; 10 go from W1 to W2 (20 at 3.20), W2 sells 10:
// 2.60 over both. Cancelling the transfer leaves W1 40 at 2.40 and W2
// nothing: the average follows, 2.40.
TEST_F(GoodsAverage, CancellingATransferRefreshesIt)
{
    purchase("CJ26030110001", "2026-03-01", {{"G", "40", "2.4"}});
    approve("CJ26030110001");
    purchase("CJ26030110002", "2026-03-01", {{"G", "10", "4"}}, "", 1, "100001", "100002");
    approve("CJ26030110002");
    header("DB26030310001", kTransferOut, kTransferIn, "2026-03-03");
    line("DB26030310001", "G", "10", "2.4");
    approve("DB26030310001");
    sale("XS26030410001", "2026-03-04", {{"G", "10", "5"}}, "100001", "100002");
    approve("XS26030410001");
    EXPECT_EQ(goodsAverage(), Decimal::fromString("2.6"));

    ASSERT_TRUE(succeeded(cancelApproval("DB26030310001")));
    EXPECT_EQ(goodsAverage(), Decimal::fromString("2.4"));
    EXPECT_EQ(std::optional<Decimal>(goodsAverage()), fromStockRows());
}

// After the only receipt that covered a sale into empty stock is
// cancelled, no warehouse holds stock: the average is what the ledger that
// stands gives, not the cancelled price, and a return into an empty
// warehouse opens at it. New goods had their preset purchase price (0);
// goods sold out at 6 elsewhere keep 6.
class GoodsAverageAfterCancel : public GoodsAverage {
protected:
    void coverAndCancel(const QString &expected)
    {
        sale("XS26030510001", "2026-03-05", {{"G", "5", "30"}});
        approve("XS26030510001");
        purchase("CJ26030510001", "2026-03-05", {{"G", "5", "4"}});
        approve("CJ26030510001");
        ASSERT_EQ(goodsAverage(), Decimal(4));

        ASSERT_TRUE(succeeded(cancelApproval("CJ26030510001")));
        EXPECT_EQ(goodsAverage(), Decimal::fromString(expected));
        EXPECT_EQ(number("select gl_pjjj from jxc_goodslist where gl_djh='XS26030510001'"),
                  Decimal::fromString(expected));
        saleReturn("XT26030610001", "2026-03-06", {{"G", "1", "30"}}, "100001", "100003");
        approve("XT26030610001");
        EXPECT_EQ(number("select gl_pjjj from jxc_goodslist where gl_djh='XT26030610001'"),
                  Decimal::fromString(expected));
        EXPECT_EQ(goodsAverage(), Decimal::fromString(expected));
    }
};

TEST_F(GoodsAverageAfterCancel, NewGoodsReturnToTheirPresetPrice) { coverAndCancel("0"); }

TEST_F(GoodsAverageAfterCancel, GoodsSoldOutElsewhereKeepTheirLastAverage)
{
    purchase("CJ26030110001", "2026-03-01", {{"G", "10", "6"}}, "", 1, "100001", "100002");
    approve("CJ26030110001");
    sale("XS26030210001", "2026-03-02", {{"G", "10", "30"}}, "100001", "100002");
    approve("XS26030210001");
    coverAndCancel("6");
}
