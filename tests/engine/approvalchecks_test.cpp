#include "approvalchecks.h"
#include "datamodule.h"
#include "documentkind.h"
#include "kindrules.h"
#include "enginefixture.h"
#include "runtime.h"
#include "stockshortage.h"

class Checks : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        addGoods("A", "甲");
        addGoods("B", "乙");
        openingStock("A", "100001", "6", "4");
    }
    void stocktaking(const QString &number, const QString &date, int status, const QString &goods)
    {
        execSql("insert into jxc_kcpd (gl_djh,ck_sn,pd_rq,pd_status) values (?,'100001',?,?)", {number, date, status});
        execSql("insert into jxc_kcpdsp (gl_djh,g_sn) values (?,?)", {number, goods});
    }
};

TEST_F(Checks, StocktakingLocksApproval)
{
    const QString pending = QStringLiteral(
        "还有未审核的库存盘点单，请先审核库存盘点单，\r\n\r\n在库存盘点单未审核之前不能审核任何单据！");
    const QString later = QStringLiteral("在单据‘CJ26030510001’之后已做过盘点，\r\n\r\n在盘点日期之前不能审核任何单据！");
    purchase("CJ26030510001", "2026-03-05", {{"A", "1", "5"}});
    const struct {
        const char *date;
        int status;
        const char *goods;
        QString expected;
    } cases[] = {
        {"2026-03-05", 0, "A", pending}, {"2026-03-06", 0, "A", ""}, {"2026-03-04", 0, "B", ""},
        {"2026-03-06", 1, "A", later},   {"2026-03-05", 1, "A", ""}, {"2026-03-06", 1, "B", ""},
    };
    for (const auto &c : cases) {
        execSql("delete from jxc_kcpd");
        execSql("delete from jxc_kcpdsp");
        stocktaking("PD1", c.date, c.status, c.goods);
        const Outcome lock = checkBeforeApprove("CJ26030510001", "2026-03-05", "100001", "");
        EXPECT_EQ(lock.ok(), c.expected.isEmpty()) << c.date << c.status << c.goods;
        EXPECT_EQ(lock.message(), c.expected) << c.date << c.status << c.goods;
    }
    // Without a warehouse any pending stocktaking on or before the date locks.
    execSql("delete from jxc_kcpdsp");
    execSql("update jxc_kcpd set pd_status=0,pd_rq='2026-03-01'");
    EXPECT_EQ(checkBeforeApprove("CJ26030510001", "2026-03-05", "", "").message(), pending);
}

// A kind's check as the shared rules make it, without a posting of its own.
class CheckedKind : public KindRules {
public:
    explicit CheckedKind(const char *prefix) : KindRules(documentKind(QLatin1String(prefix))) {}
    void post(const QString &, const Actor &) const override {}
};

// The approval's check takes the warehouses from the pending header: a
// transfer is locked by a stocktaking of either of its warehouses, a
// document without a warehouse by any stocktaking.
TEST_F(Checks, AnApprovalIsLockedByTheStocktakingsOfTheWarehousesItsHeaderNames)
{
    const QString pending = QStringLiteral(
        "还有未审核的库存盘点单，请先审核库存盘点单，\r\n\r\n在库存盘点单未审核之前不能审核任何单据！");
    addWarehouse("100002", "二号库");
    addWarehouse("100003", "三号库");
    execSql("insert into jxc_kcdbd (gl_djh,ck_out,ck_in,db_dbrq,u_sn,db_status) values "
            "('DB26030510001','100001','100002','2026-03-05','100001',0)");
    execSql("insert into jxc_dbsp (gl_djh,g_sn,db_sl,db_dj,db_zje) values ('DB26030510001','A',1,4,4)");
    const CheckedKind transfer("DB");
    for (const auto &[warehouse, refused] : {std::pair{"100001", true}, {"100002", true}, {"100003", false}}) {
        execSql("delete from jxc_kcpd");
        execSql("delete from jxc_kcpdsp");
        execSql("insert into jxc_kcpd (gl_djh,ck_sn,pd_rq,pd_status) values ('PD1',?,'2026-03-05',0)", {warehouse});
        execSql("insert into jxc_kcpdsp (gl_djh,g_sn) values ('PD1','A')");
        EXPECT_EQ(transfer.checkApproval("DB26030510001").outcome.message(), refused ? pending : QString()) << warehouse;
    }
    purchase("CJ26030510001", "2026-03-05", {{"B", "1", "5"}});
    const CheckedKind receipt("CJ");
    EXPECT_TRUE(receipt.checkApproval("CJ26030510001").outcome.ok());
    execSql("update jxc_jhd set ck_sn=''");
    EXPECT_EQ(receipt.checkApproval("CJ26030510001").outcome.message(), pending);
}

TEST_F(Checks, NegativeStockSumsLinesPerGoods)
{
    sale("XS26030510001", "2026-03-05", {{"A", "3", "9"}, {"A", "4", "9"}});
    EXPECT_EQ(checkNegativeStock("XS26030510001", "100001", "XS"),
              QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n“A”：销售将会出现负库存，是否继续？"));
    setParam("cs_kc", 0);
    EXPECT_EQ(checkNegativeStock("XS26030510001", "100001", "XS"),
              QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n“A 甲”：不能销售！"));
    execSql("update jxc_lsxssp set ls_sl=3");
    EXPECT_EQ(checkNegativeStock("XS26030510001", "100001", "XS"), "");
    // Goods never stocked in the warehouse have none to give.
    sale("XS26030510002", "2026-03-05", {{"B", "1", "9"}});
    EXPECT_EQ(checkNegativeStock("XS26030510002", "100001", "XS"),
              QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n“B 乙”：不能销售！"));
}

// The one rule for goods short in a warehouse: nothing when the stock
// covers the quantity, asked while negative stock is allowed, refused
// otherwise; the document check names the first short goods item with the
// kind's texts.
TEST_F(Checks, AShortageIsAskedWhileNegativeStockIsAllowedElseRefused)
{
    using A = ShortageAction;
    struct Case {
        int allowed;  // cs_kc
        const char *goods;
        const char *wanted;
        A action;
    };
    const QList<Case> cases = {
        {0, "A", "6", A::None},  {0, "A", "6.01", A::Refuse}, {1, "A", "6.01", A::Ask},
        {1, "A", "-3", A::None}, {0, "B", "0.5", A::Refuse},  {1, "B", "0", A::None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("%1 %2 %3").arg(c.allowed).arg(c.goods, c.wanted).toStdString());
        setParam("cs_kc", c.allowed);
        EXPECT_EQ(negativeStockAllowed(), c.allowed == 1);
        const StockShortage s = goodsShortage("100001", c.goods, Decimal::fromString(c.wanted), "问？", "不能！");
        EXPECT_EQ(s.action, c.action);
        EXPECT_EQ(s.isShort(), c.action != A::None);
        EXPECT_EQ(s.text, c.action == A::Ask ? "问？" : c.action == A::Refuse ? "不能！" : "");
    }
}

TEST_F(Checks, ADocumentShortageSpeaksInTheKindsWords)
{
    purchaseReturn("CT26030510001", "2026-03-05", {{"A", "3", "4"}, {"A", "4", "4"}});
    const DocumentKind &ct = documentKind("CT");
    const QString head = QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n“A");
    setParam("cs_kc", 0);
    const StockShortage refused = documentShortage(ct, "CT26030510001", "100001");
    EXPECT_EQ(refused.action, ShortageAction::Refuse);
    // The refusal that ends the approval names the goods by code and name.
    EXPECT_EQ(refused.text, head + QStringLiteral(" 甲”：不能退货！"));
    setParam("cs_kc", 1);
    const StockShortage asked = documentShortage(ct, "CT26030510001", "100001");
    EXPECT_EQ(asked.action, ShortageAction::Ask);
    EXPECT_EQ(asked.text, head + QStringLiteral("”：退货将会出现负库存，是否继续？"));
    // A kind without shortage texts (a stocktaking) has no shortage.
    EXPECT_FALSE(documentShortage(documentKind("PD"), "CT26030510001", "100001").isShort());
}

TEST_F(Checks, SpreadingMakesTheLinesAddUpToThePaidAmount)
{
    setParam("cs_xsjgts", 0);
    purchase("CJ26030510001", "2026-03-05", {{"A", "1", "50"}, {"A", "1", "45"}, {"B", "1", "3"}}, "90", 0);
    balancePurchaseLines("CJ26030510001", Decimal(90), Decimal(100));
    EXPECT_EQ(value("select sum(jh_zje) from jxc_jhsp"), "90");
    EXPECT_EQ(row("select j_yfje,j_sfje from jxc_jhd"), "90|90");
    EXPECT_EQ(value("select min(jh_zje) from jxc_jhsp"), "0.33");
    EXPECT_EQ(value("select jh_dj from jxc_jhsp where jh_zje=(select max(jh_zje) from jxc_jhsp)"), "47.34");

    // Sales: gifts keep their amount.
    sale("XS26030510001", "2026-03-05", {{"A", "2", "10"}, {"B", "1", "7"}});
    execSql("update jxc_lsxssp set t_zp='(赠品)' where g_sn='B'");
    balanceSaleLines("XS26030510001", Decimal::fromString("15.5"), Decimal(27));
    EXPECT_EQ(row("select ls_zje,ls_dj from jxc_lsxssp where g_sn='A'"), "8.5|4.25");
    EXPECT_EQ(value("select ls_zje from jxc_lsxssp where g_sn='B'"), "7");
}

TEST_F(Checks, DiscountLineCarriesTheDifference)
{
    setParam("cs_xsjgts", 1);
    purchase("CJ26030510001", "2026-03-05", {{"A", "10", "10"}}, "90", 0);
    balancePurchaseLines("CJ26030510001", Decimal(90), Decimal(100));
    EXPECT_EQ(value("select jh_zje from jxc_jhsp where g_sn='00000000'"), "-10");
    balancePurchaseLines("CJ26030510001", Decimal(95), Decimal(100));
    EXPECT_EQ(row("select count(*),sum(jh_zje) from jxc_jhsp where g_sn='00000000'"), "1|-5");
    EXPECT_EQ(value("select sum(jh_zje) from jxc_jhsp"), "95");
}

// Spreading, purchase and sale alike: the lines add up exactly to the paid
// amount, none goes below 0, and the header keeps the paid amount as
// entered, also when the cut is larger than the largest line.
TEST_F(Checks, SpreadingKeepsThePaidAmountInEveryCase)
{
    setParam("cs_xsjgts", 0);
    const struct {
        QStringList amounts;  // one line of quantity 1 each
        const char *paid;
        const char *expected;  // the line amounts after balancing, in line order
    } cases[] = {
        {{"20", "100"}, "10", "10|0"},
        {{"20", "100"}, "0", "0|0"},
        {{"100", "20"}, "0", "0|0"},
        {{"30", "40", "50"}, "50", "6.67|16.66|26.67"},  // the cut of 70 exceeds the largest line
        {{"5", "5", "10"}, "2", "2|0|0"},
        {{"1", "1", "100"}, "1", "1|0|0"},
        {{"50", "45", "3"}, "90", "47.34|42.33|0.33"},
        {{"10", "10", "10"}, "20", "6.67|6.66|6.67"},
        {{"10", "20"}, "40", "15|25"},  // paid more than due: the lines grow
        {{"100"}, "0", "0"},
        {{"10", "10"}, "19.995", "10|9.995"},  // paid more precise than the amount decimals
    };
    int n = 0;
    for (const auto &c : cases) {
        for (const bool isSale : {false, true}) {
            const QString number = QString::fromLatin1(isSale ? "XS" : "CJ") + QStringLiteral("260305") +
                                   QString::number(10000 + ++n);
            QList<Line> lines;
            for (const QString &a : c.amounts)
                lines.append({"A", "1", a});
            if (isSale)
                sale(number, "2026-03-05", lines);
            else
                purchase(number, "2026-03-05", lines, c.paid, 0);
            const Decimal paid = Decimal::fromString(c.paid);
            if (isSale)
                balanceSaleLines(number, paid, Decimal());
            else
                balancePurchaseLines(number, paid, Decimal());
            const QString table = isSale ? "jxc_lsxssp" : "jxc_jhsp";
            const QString column = isSale ? "ls_zje" : "jh_zje";
            QStringList amounts;
            for (int i = 0; i < c.amounts.size(); ++i)
                amounts << value(QStringLiteral("select %1 from %2 where gl_djh=? order by id limit 1 offset %3")
                                     .arg(column, table)
                                     .arg(i),
                                 {number});
            const QString context = number + " " + c.amounts.join(',') + " paid " + c.paid;
            for (QString &a : amounts)
                a = Decimal::fromString(a).toString();
            EXPECT_EQ(amounts.join('|'), c.expected) << context.toStdString();
            const QString header = isSale ? "select ls_yfje,ls_sfje from jxc_lsxsd where gl_djh=?"
                                          : "select j_yfje,j_sfje from jxc_jhd where gl_djh=?";
            const QString paidText = paid.toString();
            EXPECT_EQ(row(header, {number}), paidText + "|" + paidText) << context.toStdString();
        }
    }
}

// Lines that take no share (a gift) cannot be cut: when they alone exceed
// the paid amount, the others go to 0, due is what the lines add up to and
// paid stays as entered.
TEST_F(Checks, SpreadingCannotCutGifts)
{
    setParam("cs_xsjgts", 0);
    sale("XS26030510001", "2026-03-05", {{"A", "2", "10"}, {"B", "1", "7"}});
    execSql("update jxc_lsxssp set t_zp='(赠品)' where g_sn='B'");
    balanceSaleLines("XS26030510001", Decimal(0), Decimal(27));
    EXPECT_EQ(row("select ls_zje from jxc_lsxssp where g_sn='A'"), "0");
    EXPECT_EQ(row("select ls_yfje,ls_sfje from jxc_lsxsd"), "7|0");
}
