// Opening stock booked per warehouse, singly or in batch, changed and
// deleted: the stock row, the item's totals and average cost, and the rows
// marked "期初建账" of the ledger.

#include "masterdatafixture.h"
#include "numberrange.h"
#include "openingstockops.h"
#include "testdb.h"

namespace {

class OpeningStock : public MasterdataTest {
protected:
    void SetUp() override
    {
        MasterdataTest::SetUp();
        addWarehouse("100002", "二号库");
    }
    static Decimal d(const char *text) { return Decimal::fromString(QString::fromUtf8(text)); }
    void setPurchasePrice(const QString &goods, const QString &price)
    {
        execSql("update jxc_goods set g_jj=? where g_sn=?", {price, goods});
    }
};

}  // namespace

TEST_F(OpeningStock, BookingWritesStockRowTotalsAndOpeningRowAtThePurchasePrice)
{
    addItem("A1", "扳手");
    setPurchasePrice("A1", "5");
    ASSERT_TRUE(succeeded(bookOpeningStock("A1", "100002", "二号库", d("10"))));
    EXPECT_EQ(row("select kc_sl,kc_cbj,kc_xssl from jxc_kcsp where g_sn='A1' and ck_sn='100002'"), "10|5|0");
    EXPECT_EQ(row("select g_kc,g_jj,g_scjj,g_pjjj from jxc_goods where g_sn='A1'"), "10|5|5|5");
    EXPECT_EQ(row("select gl_flag,gl_djh,gl_sl,gl_dj,gl_zje,gl_kc,gl_pjjj,gl_kczje,ghs_name,ck_name,g_name,dw_name "
                  "from jxc_goodslist where g_sn='A1' and ck_sn='100002'"),
              "qc||10|5|50|10|5|50|期初建账|二号库|扳手|个");
    // A second booking in the same warehouse is refused and writes nothing.
    const auto before = snapshot();
    EXPECT_EQ(bookOpeningStock("A1", "100002", "二号库", d("3")).message(), kAlreadyBookedText);
    EXPECT_EQ(snapshot(), before);
}

// A purchase price with more decimals than the amounts (two here) is booked
// at the cost the ledger keeps: the stock row, the ledger row and the
// item's prices agree from the start, not only after the next receipt.
TEST_F(OpeningStock, CostWithMoreDecimalsThanTheAmountsIsBookedAsTheLedgerKeepsIt)
{
    addItem("A1", "扳手");
    addItem("A2", "钳子");
    setPurchasePrice("A1", "3.333");
    setPurchasePrice("A2", "2.675");
    ASSERT_TRUE(succeeded(bookOpeningStock("A1", "100002", "二号库", d("7"))));
    ASSERT_TRUE(succeeded(bookOpeningStockBatch("100002", "二号库", "", d("2")).outcome));
    const char *ledger = "select k.kc_cbj,l.gl_dj,l.gl_zje,l.gl_pjjj,l.gl_kczje,g.g_jj,g.g_pjjj from jxc_kcsp k,"
                         "jxc_goodslist l,jxc_goods g where k.g_sn=? and k.ck_sn='100002' and l.g_sn=k.g_sn and "
                         "l.ck_sn=k.ck_sn and g.g_sn=k.g_sn";
    EXPECT_EQ(row(ledger, {"A1"}), "3.33|3.33|23.31|3.33|23.31|3.33|3.33");
    EXPECT_EQ(row(ledger, {"A2"}), "2.68|2.68|5.36|2.68|5.36|2.68|2.68");

    // A booking that still holds the longer cost is brought together by
    // its change.
    execSql("update jxc_kcsp set kc_cbj=3.333 where g_sn='A1' and ck_sn='100002'");
    ASSERT_TRUE(succeeded(changeOpeningStock("A1", "100002", d("8"))));
    EXPECT_EQ(row(ledger, {"A1"}), "3.33|3.33|26.64|3.33|26.64|3.33|3.33");
}

TEST_F(OpeningStock, QuantityMustBeANumberOfAtLeastZero)
{
    struct Case {
        const char *text;
        const char *qty;
        QString message;
    };
    const Case cases[] = {
        {"12", "12", ""},
        {" 0 ", "0", ""},
        {"2.5", "2.5", ""},
        {"-1", "0", kNegativeOpeningStockText},
        {"-0.001", "0", kNegativeOpeningStockText},
        {"", "0", kOpeningQtyNotNumberText},
        {"1O", "0", kOpeningQtyNotNumberText},
        {"abc", "0", kOpeningQtyNotNumberText},
        {"123456789012345678901234", "0",
         "期初数量超出了数据库能准确保存的范围（" + db::exactRangeText(db::currentDialect()) + "），不能保存！"},
    };
    for (const Case &c : cases) {
        const OpeningQty q = parseOpeningQty(QString::fromUtf8(c.text));
        EXPECT_EQ(q.message, c.message) << c.text;
        if (c.message.isEmpty()) {
            EXPECT_EQ(q.qty, d(c.qty)) << c.text;
        }
    }
    addItem("A1", "扳手");
    const auto before = snapshot();
    EXPECT_EQ(bookOpeningStock("A1", "100002", "二号库", d("-1")).message(), kNegativeOpeningStockText);
    EXPECT_EQ(changeOpeningStock("A1", "100001", d("-1")).message(), kNegativeOpeningStockText);
    EXPECT_EQ(bookOpeningStockBatch("100002", "二号库", "", d("-1")).outcome.message(), kNegativeOpeningStockText);
    EXPECT_EQ(snapshot(), before);
}

// g_pjjj follows the booking only while the other warehouses hold none of
// the item; else it is the stock-weighted average.
TEST_F(OpeningStock, AverageCostRule)
{
    struct Case {
        const char *name;
        const char *mainQty;
        const char *mainPrice;
        const char *purchasePrice;  // g_jj when booking into the second warehouse
        const char *qty;
        const char *average;
    };
    const Case cases[] = {
        {"no stock anywhere else", "0", "4", "6", "10", "6"},
        {"stock elsewhere", "10", "4", "6", "10", "5"},
        {"stock elsewhere, weighted", "30", "4", "8", "10", "5"},
        {"booking 0 beside stock", "10", "4", "6", "0", "4"},
        {"nothing anywhere", "0", "4", "6", "0", "6"},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString code = QStringLiteral("AV%1").arg(++n);
        addItem(code, QStringLiteral("商品%1").arg(n), "1000", c.mainQty, c.mainPrice);
        setPurchasePrice(code, c.purchasePrice);
        ASSERT_TRUE(succeeded(bookOpeningStock(code, "100002", "二号库", d(c.qty)))) << c.name;
        EXPECT_EQ(Decimal::fromString(value("select g_pjjj from jxc_goods where g_sn=?", {code})), d(c.average))
            << c.name;
        EXPECT_EQ(Decimal::fromString(value("select g_jj from jxc_goods where g_sn=?", {code})), d(c.purchasePrice))
            << c.name;
    }
    // A change follows the same rule: 10 at 4 in the main warehouse, the
    // second booked at 6 and raised from 10 to 30.
    ASSERT_TRUE(succeeded(changeOpeningStock("AV2", "100002", d("30"))));
    EXPECT_EQ(Decimal::fromString(value("select g_pjjj from jxc_goods where g_sn='AV2'")), d("5.5"));
}

TEST_F(OpeningStock, ChangeRewritesOnlyTheOpeningRowsAndMovesTheTotal)
{
    addItem("A1", "扳手", "1000", "10", "5");
    // Rows without a document number that are not opening stock (a
    // carry-forward of the settlement, a stock sync) stay as they are.
    execSql("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl,gl_dj,gl_zje,ghs_name) "
            "values ('qc','','2026-01-01','A1','100001',7,2,14,'结转')");
    const QStringList others = column("select gl_sl || '|' || gl_dj from jxc_goodslist where ghs_name<>'期初建账'");
    ASSERT_TRUE(succeeded(changeOpeningStock("A1", "100001", d("12"))));
    EXPECT_EQ(row("select kc_sl,kc_cbj from jxc_kcsp where g_sn='A1'"), "12|5");
    EXPECT_EQ(value("select g_kc from jxc_goods where g_sn='A1'"), "12");
    EXPECT_EQ(row("select gl_sl,gl_dj,gl_zje,gl_kc,gl_kczje from jxc_goodslist where ghs_name='期初建账'"),
              "12|5|60|12|60");
    EXPECT_EQ(column("select gl_sl || '|' || gl_dj from jxc_goodslist where ghs_name<>'期初建账'"), others);

    ASSERT_TRUE(succeeded(deleteOpeningStock("A1", "100001")));
    EXPECT_EQ(count("select count(*) from jxc_kcsp where g_sn='A1'"), 0);
    EXPECT_EQ(value("select g_kc from jxc_goods where g_sn='A1'"), "0");
    EXPECT_EQ(count("select count(*) from jxc_goodslist where g_sn='A1' and ghs_name='期初建账'"), 0);
    EXPECT_EQ(column("select gl_sl || '|' || gl_dj from jxc_goodslist where ghs_name<>'期初建账'"), others);
    EXPECT_EQ(count("select count(*) from jxc_log where log_note like '删除期初建账商品数据商品编号：A1%'"), 1);
}

TEST_F(OpeningStock, ChangeAndDeleteRefusedOnceADocumentMovedTheItemThere)
{
    addItem("A1", "扳手", "1000", "10", "5");
    ASSERT_TRUE(succeeded(bookOpeningStock("A1", "100002", "二号库", d("4"))));
    purchase("CJ20260105-0001", "2026-01-05", {{"A1", "2", "5"}});
    ASSERT_TRUE(succeeded(approveDocument("CJ20260105-0001")));
    EXPECT_TRUE(movedByDocuments("A1", "100001"));
    EXPECT_FALSE(movedByDocuments("A1", "100002"));
    const auto before = snapshot();
    EXPECT_EQ(changeOpeningStock("A1", "100001", d("20")).message(), kMovedByDocumentsText);
    EXPECT_EQ(deleteOpeningStock("A1", "100001").message(), kMovedByDocumentsText);
    EXPECT_EQ(snapshot(), before);
    // The other warehouse, untouched by the document, can still be changed.
    EXPECT_TRUE(succeeded(changeOpeningStock("A1", "100002", d("6"))));
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn='A1' and ck_sn='100002'"), "6");
}

TEST_F(OpeningStock, BatchBooksTheClassOrAllGoodsNotHeldYetEachAtItsOwnPrice)
{
    addClass("五金", 20, 0, "2000");
    addItem("B1", "一", "2000");
    addItem("B2", "二", "2000");
    addItem("C1", "三");
    setPurchasePrice("B1", "3");
    execSql("update jxc_goods set g_jj=null,g_jy=1 where g_sn='B2'");  // disabled, no purchase price
    ASSERT_TRUE(succeeded(bookOpeningStock("B1", "100002", "二号库", d("1"))));

    const BatchBookingResult r = bookOpeningStockBatch("100002", "二号库", "2000", d("2"));
    EXPECT_TRUE(succeeded(r.outcome));
    EXPECT_EQ(r.booked, 1);
    EXPECT_EQ(column("select g_sn from jxc_kcsp where ck_sn='100002' order by g_sn"), QStringList({"B1", "B2"}));
    EXPECT_EQ(Decimal::fromString(value("select kc_sl from jxc_kcsp where g_sn='B1' and ck_sn='100002'")), d("1"));
    EXPECT_EQ(Decimal::fromString(value("select kc_sl from jxc_kcsp where g_sn='B2' and ck_sn='100002'")), d("2"));
    EXPECT_EQ(Decimal::fromString(value("select kc_cbj from jxc_kcsp where g_sn='B2' and ck_sn='100002'")), d("0"));

    EXPECT_EQ(bookOpeningStockBatch("100002", "二号库", "", d("2")).booked, 1);
    EXPECT_EQ(count("select count(*) from jxc_kcsp where ck_sn='100002'"), 3);
}

TEST_F(OpeningStock, FailedBatchChangesNothing)
{
    for (const char *code : {"B1", "B2", "B3"})
        addItem(code, QString::fromUtf8(code));
    const auto before = snapshot();
    {
        testdb::FailingTrigger fail("before insert", "jxc_goodslist", "ledger full");
        EXPECT_ANY_THROW(bookOpeningStockBatch("100002", "二号库", "", d("5")));
    }
    EXPECT_EQ(snapshot(), before);
}
