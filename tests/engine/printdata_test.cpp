/*
 * Checks what a document hands to the printer: the query for its lines and the named values around
 * them, with amounts also written as Chinese capitals. Each test stores a document through fixture
 * helpers or plain SQL, asks for its print data by number and type word, and compares single keys.
 * Several print the same document again after changing the database, to see which figures may move
 * and which must stay.
 */
#include <QSqlQuery>

#include "approve.h"
#include "datamodule.h"
#include "decimal.h"
#include "enginefixture.h"
#include "printdata.h"

class PrintData : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        // The names sort opposite to the codes, so an order by name (B, A) can't be mistaken for
        // one by code (A, B).
        addGoods("A", "乙商品");
        addGoods("B", "丙商品");
        openingStock("A", "100001", "50", "4");
        openingStock("B", "100001", "50", "4");
    }
    // Runs the query as the printing side would and keeps the rows in the order received, so a
    // test can compare the sorting and not just the content.
    QStringList goodsOfLines(const PrintLines &p)
    {
        QStringList out;
        QSqlQuery q = openSelectQuery(p.sql, p.params);
        while (q.next())
            out << q.value("g_sn").toString();
        return out;
    }
};

TEST_F(PrintData, LineOrderFollowsThePrintOrderForSalesOnly)
{
    sale("XS26030110001", "2026-03-01", {{"A", "1", "5"}, {"B", "1", "5"}});
    saleReturn("XT26030210001", "2026-03-02", {{"A", "1", "5"}, {"B", "1", "5"}});
    setParam("cs_dysx", 2);
    EXPECT_EQ(goodsOfLines(getPrintLinesSql("XS26030110001", "XS")), (QStringList{"B", "A"}));  // by name: 丙 before 乙
    EXPECT_EQ(goodsOfLines(getPrintLinesSql("XT26030210001", "XT")), (QStringList{"A", "B"}));
    // Asking for the lines also writes a log row, so the newest row must be read before the next
    // request. The request for CF below gets no query, yet is logged too.
    EXPECT_EQ(value("select log_note from jxc_log order by id desc limit 1"), QStringLiteral("打印顾客退货单"));
    EXPECT_TRUE(getPrintLinesSql("X", "CF").sql.isEmpty());
    EXPECT_EQ(value("select log_note from jxc_log order by id desc limit 1"), QStringLiteral("打印商品拆分单"));
}

TEST_F(PrintData, ReturnsPrintTheirAmountsInPositiveCapitals)
{
    purchaseReturn("CT26030110001", "2026-03-01", {{"A", "10", "10"}});
    const PrintVariables p = setPrintVariables("CT26030110001", "cgth");
    EXPECT_TRUE(p.clearFirst);
    EXPECT_EQ(p.values.value("yf"), QStringLiteral("壹佰元整"));
    EXPECT_EQ(p.values.value("ckName"), QStringLiteral("主仓库"));
    EXPECT_EQ(p.values.value("ghsName"), QStringLiteral("普通供货商"));
    // A lookup by value() gives empty text for an absent key as well, so only contains() proves
    // the key was not set.
    EXPECT_FALSE(p.values.contains("checker"));

    // An unknown number still returns a result, with empty texts in place of a failure.
    const PrintVariables none = setPrintVariables("CT99999999999", "cgth");
    EXPECT_EQ(none.values.value("ckName"), "");
    EXPECT_EQ(none.values.value("jhDate"), "");
}

TEST_F(PrintData, SaleBalancesAreThoseOfItsDay)
{
    execSql(
        "insert into jxc_ysyfk (k_ghskh,k_type,k_rq,k_qcje,k_yfje,k_sfje,k_ljje) values ('100001','kh','2026-01-01',50,0,0,50)");
    sale("XS26030110001", "2026-03-01", {{"A", "30", "10"}});
    // The sale is 30 * 10 = 300 with 100 paid, so the customer's 50 becomes 50 + 300 - 100 = 250.
    execSql("update jxc_lsxsd set ls_sfje=100");
    PrintVariables p = setPrintVariables("XS26030110001", "spxs");
    EXPECT_EQ(p.values.value("khqk") + "|" + p.values.value("ljqkje"), "50|250");
    ASSERT_TRUE(succeeded(approveDocument("XS26030110001")));
    // Approval must leave both figures alone: counting the sale's open 200 a second time would
    // print 450.
    p = setPrintVariables("XS26030110001", "spxs");
    EXPECT_EQ(p.values.value("khqk") + "|" + p.values.value("ljqkje"), "50|250");
    // The words are for the full 300 due, without the 100 paid taken off.
    EXPECT_EQ(p.values.value("yf"), QStringLiteral("叁佰元整"));
    EXPECT_EQ(p.values.value("khName"), QStringLiteral("普通客户"));

    // A later sale moves the customer's balance, not this document's print.
    sale("XS26030510001", "2026-03-05", {{"A", "1", "10"}});
    ASSERT_TRUE(succeeded(approveDocument("XS26030510001")));
    p = setPrintVariables("XS26030110001", "spxs");
    EXPECT_EQ(p.values.value("khqk") + "|" + p.values.value("ljqkje"), "50|250");
}

TEST_F(PrintData, TransferIsValuedAtTheSalePricesOfItsGoods)
{
    addWarehouse("100002", "二号库");
    // A's sale price is set apart from its transfer price of 0.1, so the two totals differ and a
    // mix-up of their sources shows.
    execSql("update jxc_goods set g_sj=2.5 where g_sn='A'");
    execSql("update jxc_goods set g_sj=0.2 where g_sn='B'");
    execSql(
        "insert into jxc_kcdbd (gl_djh,ck_out,ck_in,db_dbrq,u_sn,db_note) values ('DB26030110001','100001','100002','2026-03-01','100001','调货')");
    execSql(
        "insert into jxc_dbsp (gl_djh,g_sn,db_sl,db_dj,db_zje) values ('DB26030110001','A',3,0.1,0.3),('DB26030110001','B',1,0.2,0.2)");
    const PrintVariables p = setPrintVariables("DB26030110001", "kcdb");
    EXPECT_FALSE(p.clearFirst);
    // 3 * 2.5 + 1 * 0.2, not the lines' own amounts (0.5), which print
    // beside words of their own.
    EXPECT_EQ(p.values.value("sjje") + "|" + p.values.value("yf"), QStringLiteral("7.70|柒元柒角"));
    EXPECT_EQ(p.values.value("dbje") + "|" + p.values.value("dbjedx"), QStringLiteral("0.50|伍角"));
    EXPECT_EQ(p.values.value("ckOut") + "|" + p.values.value("ckIn"), QStringLiteral("主仓库|二号库"));
    EXPECT_EQ(p.values.value("uName"), QStringLiteral("默认员工"));
}

// The sale value's words are cut from its exact sum: 1.000482 × 12.34405
// is 12.3499998321, 12.34 and not 12.35. The lines' amounts print to cents
// as the table's total shows them, with the words of that figure.
TEST_F(PrintData, TransferFiguresAndWordsAreTheSameAmount)
{
    addWarehouse("100002", "二号库");
    execSql("update jxc_goods set g_sj=12.34405 where g_sn='A'");
    execSql(
        "insert into jxc_kcdbd (gl_djh,ck_out,ck_in,db_dbrq,u_sn) values ('DB26030110001','100001','100002','2026-03-01','100001')");
    // One row tests two rules. The sale value must be cut, since rounding it to cents, or to six
    // places first (12.350000), ends at 12.35. The line amount 3.336607 must be rounded, since
    // cutting it would print 3.33.
    execSql("insert into jxc_dbsp (gl_djh,g_sn,db_sl,db_dj,db_zje) values ('DB26030110001','A',1.000482,3.335,3.336607)");
    const PrintVariables p = setPrintVariables("DB26030110001", "kcdb");
    EXPECT_EQ(p.values.value("sjje") + "|" + p.values.value("yf"), QStringLiteral("12.34|壹拾贰元叁角肆分"));
    EXPECT_EQ(p.values.value("dbje") + "|" + p.values.value("dbjedx"), QStringLiteral("3.34|叁元叁角肆分"));
}

// A stored document prints the words of its figure as printed: the stored
// amount rounded to cents once, as the figure beside them is.
TEST_F(PrintData, CapitalsOfStoredDocumentsReadTheirFigureRoundedToCents)
{
    // The amounts cover a leading zero without jiao, a half cent going up (0.215 to 0.22), a carry
    // into the yuan (12.999 to 13.00), a sum that rounds to nothing, and jiao without cents, which
    // takes no closing 整.
    const struct {
        const char *amount;
        const char *capital;
    } cases[] = {{"0.05", "零伍分"}, {"0.215", "贰角贰分"}, {"12.999", "壹拾叁元整"}, {"0.004", "零元整"}, {"0.5", "伍角"}};
    int n = 0;
    for (const auto &c : cases) {
        // Starting from 10001 keeps the running part at five digits and gives each case a document
        // of its own.
        const QString number = QStringLiteral("CJ260301%1").arg(10000 + ++n);
        // The amount goes in both as the price of a single piece and as the last argument, so yf
        // and sf must read the same.
        purchase(number, "2026-03-01", {{"A", "1", c.amount}}, c.amount);
        const PrintVariables p = setPrintVariables(number, "cgjh");
        EXPECT_EQ(p.values.value("yf"), QString::fromUtf8(c.capital)) << c.amount;
        EXPECT_EQ(p.values.value("sf"), QString::fromUtf8(c.capital)) << c.amount;
    }
}

// The discount prints as a figure on every document that has one: the
// stored discount, or 0 where none was stored (a sale stores none).
TEST_F(PrintData, TheDiscountIsAFigureOnPurchasesAndSalesAlike)
{
    sale("XS26030110001", "2026-03-01", {{"A", "1", "5"}});
    purchase("CJ26030110001", "2026-03-01", {{"A", "1", "5"}});
    execSql("update jxc_lsxsd set ls_yhje=null");
    // The rows run in order on the two stored documents. A null setDiscount leaves the data as it
    // is, and the last two rows reprint one purchase, first with no discount and then with 1.5.
    const struct {
        const char *number, *word, *setDiscount, *expected;
    } cases[] = {
        {"XS26030110001", "spxs", nullptr, "0"},
        {"CJ26030110001", "cgjh", "update jxc_jhd set j_yhje=null", "0"},
        {"CJ26030110001", "cgjh", "update jxc_jhd set j_yhje=1.5", "1.5"},
    };
    for (const auto &c : cases) {
        if (c.setDiscount)
            execSql(c.setDiscount);
        // Both sides are parsed first, so the comparison is between numbers and not between their
        // spellings; an empty text in place of the 0 is what the null rows are there to catch.
        EXPECT_EQ(Decimal::fromString(setPrintVariables(c.number, c.word).values.value("xxyh")),
                  Decimal::fromString(c.expected))
            << c.number;
    }
}
