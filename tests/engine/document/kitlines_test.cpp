// Kits turned into draft lines: one line per component of the product's bill
// of materials, under the operator's claimed number, for requisitions and
// sales; the chooser's refusals and the components' stock question.

#include "datamodule.h"
#include "drafts.h"
#include "enginefixture.h"
#include "kitlines.h"
#include "testdb.h"
#include "transaction.h"

namespace {

class Kits : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        addGoods("K", "工具套装", "0");
        execSql("update jxc_goods set g_tssp=1,g_kc=5 where g_sn='K'");
        addGoods("A", "扳手", "3.333");
        addGoods("B", "螺丝", "0.125");
        addGoods("C", "钳子", "7");
        execSql("update jxc_goods set g_sj=5,g_kc=10 where g_sn='A'");
        execSql("update jxc_goods set g_sj=0.5,g_kc=100 where g_sn='B'");
        execSql("update jxc_goods set g_sj=12,g_kc=1 where g_sn='C'");
        // Entered in the order C, A, B: the lines follow the bill's order.
        execSql("insert into jxc_plxx (g_sn,pl_gsn,pl_sl) values ('K','C',1),('K','A',2),('K','B',12.5)");
    }
    const DocumentKind &ly() const { return documentKind("LY"); }
    const DocumentKind &xs() const { return documentKind("XS"); }
    static Decimal d(const char *text) { return Decimal::fromString(QString::fromLatin1(text)); }
    DocTarget target(const QString &number) const { return {number, "2026-03-01", "100001", "1001"}; }
    // g_sn|qty|price|amount of the operator's lines of the number, by id.
    QStringList lyLines(const QString &number, const QString &op = "admin")
    {
        QStringList list;
        QSqlQuery q = openSelectQuery("select id from jxc_bmlysp where gl_djh=? and a_name=? order by id", {number, op});
        while (q.next())
            list << row("select g_sn,ly_sl,ly_dj,ly_zje,ly_flag from jxc_bmlysp where id=?", {q.value(0)});
        return list;
    }
};

}  // namespace

TEST_F(Kits, OneKitOfThreeComponentsGivesThreeRequisitionLines)
{
    // The operator's earlier drafts under the number give way to the kit.
    execSql("insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_dj,ly_zje,a_name,ly_flag) "
            "values ('LY26030110001','A',9,1,9,'admin',1)");
    const KitLines k = writeKitLines(ly(), "admin", target("LY26030110001"), "K", d("2"));
    EXPECT_EQ(k.number, "LY26030110001");
    EXPECT_EQ(k.lines, 3);
    EXPECT_EQ(k.note, "工具套装：【数量：2】  配料领用出库。");
    // Quantity per set times the sets, at the component's average cost;
    // amounts at the amount decimals.
    EXPECT_EQ(lyLines(k.number), (QStringList{"C|2|7|14|1", "A|4|3.333|13.33|1", "B|25|0.125|3.13|1"}));
    EXPECT_EQ(value("select count(*) from jxc_bmlysp"), "3");
}

TEST_F(Kits, FractionalSetsAndTheTotalDecimalsRule)
{
    setParam("cs_zjews", 1);
    setParam("cs_jews", 1);
    const KitLines k = writeKitLines(ly(), "admin", target("LY26030110001"), "K", d("1.5"));
    EXPECT_EQ(k.note, "工具套装：【数量：1.5】  配料领用出库。");
    EXPECT_EQ(lyLines(k.number), (QStringList{"C|1.5|7|10.5|1", "A|3|3.333|10|1", "B|18.75|0.125|2.3|1"}));
}

TEST_F(Kits, TheKitClaimsTheNumberAndLeavesOtherOperatorsAlone)
{
    // Another operator drafts under the shown number: the kit goes under a
    // fresh one and his line stays.
    execSql("insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_dj,ly_zje,a_name,ly_flag) "
            "values ('LY26030110001','A',1,1,1,'other',1)");
    const KitLines k = writeKitLines(ly(), "admin", target("LY26030110001"), "K", d("1"));
    EXPECT_EQ(k.number, "LY26030110002");
    EXPECT_EQ(lyLines(k.number).size(), 3);
    EXPECT_EQ(lyLines("LY26030110001", "other"), QStringList{"A|1|1|1|1"});
}

TEST_F(Kits, ASaleTakesThePresetSalePriceWithTheAverageCostBeside)
{
    const KitLines k = writeKitLines(xs(), "admin", target("XS26030110001"), "K", d("2"));
    EXPECT_EQ(k.note, "工具套装：【数量：2】 配料出库。");
    QStringList lines;
    QSqlQuery q = openSelectQuery("select id from jxc_lsxssp where gl_djh=? order by id", {k.number});
    while (q.next())
        lines << row("select g_sn,ls_sl,ls_dj,ls_zje,ls_dzl,ls_zhje,ls_cbj,ls_zcb,t_zp from jxc_lsxssp where id=?",
                     {q.value(0)});
    EXPECT_EQ(lines,
              (QStringList{"C|2|12|24|1|24|7|14|", "A|4|5|20|1|20|3.333|13.33|", "B|25|0.5|12.5|1|12.5|0.125|3.13|"}));
}

TEST_F(Kits, AFailingLineLeavesTheDraftsAsTheyWere)
{
    execSql("insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_dj,ly_zje,a_name,ly_flag) "
            "values ('LY26030110001','A',9,1,9,'admin',1)");
    const auto before = snapshot();
    {
        // The lines cannot be written: the old draft, removed first, is back.
        const testdb::FailingTrigger inject("before insert", "jxc_bmlysp", "injected failure");
        EXPECT_THROW(writeKitLines(ly(), "admin", target("LY26030110001"), "K", d("1")), DbError);
    }
    EXPECT_EQ(snapshot(), before);
    // A kind that takes no kits is refused.
    EXPECT_FALSE(kindTakesKits(documentKind("CJ")));
    EXPECT_THROW(writeKitLines(documentKind("CJ"), "admin", target("CJ26030110001"), "K", d("1")), DbError);
}

TEST_F(Kits, ChooserRefusalsAndTheComponentsStockQuestion)
{
    struct Case {
        const char *negativeAllowed;
        const char *stock;
        const char *sets;
        QString refusal;
    };
    const Case cases[] = {
        {"0", "0", "1", kKitNoStockText},
        {"0", "-1", "1", kKitNoStockText},
        {"1", "0", "1", ""},
        {"1", "-3", "1.5", ""},
        {"0", "5", "0", kKitQtyText},
        {"0", "5", "-2", kKitQtyText},
        {"0", "5", "1.5", ""},
    };
    for (const Case &c : cases) {
        setParam("cs_kc", QString::fromLatin1(c.negativeAllowed));
        EXPECT_EQ(kitChoiceRefusal(d(c.stock), d(c.sets)), c.refusal)
            << c.negativeAllowed << " " << c.stock << " " << c.sets;
    }
    // C: 1 in stock, 1 per set.
    EXPECT_TRUE(checkKitStock("K", d("1")).questions.isEmpty());
    EXPECT_EQ(checkKitStock("K", d("1.5")).questions, QStringList{kKitShortQuestion});
    EXPECT_TRUE(checkKitStock("A", d("100")).questions.isEmpty()) << "no components, no shortage";

    // The chooser's lists: enabled composite items only, most sold first.
    addGoods("K2", "套装二", "0");
    addGoods("K3", "停用套装", "0");
    execSql("update jxc_goods set g_tssp=1,g_xspl=9 where g_sn='K2'");
    execSql("update jxc_goods set g_tssp=1,g_jy=1 where g_sn='K3'");
    execSql("insert into jxc_plxx (g_sn,pl_gsn,pl_sl) values ('A','B',1)");  // components, but not composite
    QStringList products;
    QSqlQuery p = openKitProducts();
    while (p.next())
        products << p.value("g_sn").toString() + ":" + Decimal::fromVariant(p.value("kc_sl")).toString();
    EXPECT_EQ(products, (QStringList{"K2:0", "K:5"}));
    QStringList parts;
    QSqlQuery c = openKitComponents("K");
    while (c.next())
        parts << c.value("pl_gsn").toString() + ":" + c.value("g_name").toString() + ":" +
                     Decimal::fromVariant(c.value("g_kc")).toString();
    EXPECT_EQ(parts, (QStringList{"C:钳子:1", "A:扳手:10", "B:螺丝:100"}));
}
