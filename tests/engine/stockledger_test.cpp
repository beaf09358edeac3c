#include <QSqlQuery>

#include "datamodule.h"
#include "enginefixture.h"
#include "stockledger.h"

namespace {
struct Row {
    const char *date;
    const char *flag;
    const char *qty;
    const char *amount;
    const char *price;
};

// gl_sqsl|gl_sqje|gl_kc|gl_pjjj|gl_kczje after the replay
QStringList running(const QString &goods)
{
    QStringList out;
    QSqlQuery q = openSelectQuery("select gl_sqsl,gl_sqje,gl_kc,gl_pjjj,gl_kczje from jxc_goodslist where g_sn=? order by id",
                                  {goods});
    while (q.next()) {
        QStringList f;
        for (int i = 0; i < 5; ++i)
            f << db::valueText(q.value(i));
        out << f.join('|');
    }
    return out;
}
}  // namespace

using StockLedger = EngineTest;

TEST_F(StockLedger, ReplaysRunningQuantityAverageAndValue)
{
    const struct Scenario {
        const char *name;
        const char *startAverage;  // g_pjjj of the goods
        std::vector<Row> rows;
        int given;       // index of the row handed to recalcStockLedger
        const char *mode;
        QStringList expected;
        const char *warehouseCost;  // kc_cbj afterwards
    } scenarios[] = {
        {"receipt onto empty stock", "0", {{"2026-03-01", "cj", "10", "50", "5"}}, 0, "0", {"0|0|10|5|50"}, "5"},
        {"receipt moves the average by its amount", "0",
         {{"2026-03-01", "cj", "10", "40", "4"}, {"2026-03-02", "cj", "10", "50", "5"}}, 0, "0",
         {"0|0|10|4|40", "10|40|20|4.5|90"}, "4.5"},
        {"receipt brings negative stock to zero: its price", "3",
         {{"2026-03-01", "xs", "5", "40", "8"}, {"2026-03-02", "cj", "5", "30", "6"}}, 0, "0",
         {"0|0|-5|3|-15", "-5|-15|0|6|0"}, "0"},
        {"opening stock to zero keeps the average", "3",
         {{"2026-03-01", "xs", "5", "40", "8"}, {"2026-03-02", "qc", "5", "30", "6"}}, 0, "0",
         {"0|0|-5|3|-15", "-5|-15|0|3|0"}, "0"},
        {"receipt leaving stock negative: absolute average", "3",
         {{"2026-03-01", "xs", "10", "80", "8"}, {"2026-03-02", "cj", "4", "20", "5"}}, 0, "0",
         {"0|0|-10|3|-30", "-10|-30|-6|1.67|-10.02"}, "0"},
        {"zero quantity onto zero stock changes nothing", "3", {{"2026-03-01", "cj", "0", "0", "7"}}, 0, "0",
         {"0|0|0|3|0"}, "3"},
        {"two rows of one date replay in id order", "0",
         {{"2026-03-01", "cj", "10", "20", "2"}, {"2026-03-01", "xs", "4", "40", "10"}}, 1, "0",
         {"0|0|10|2|20", "10|20|6|2|12"}, "(unchanged)"},
        {"mode 1 on the only row from its date", "0",
         {{"2026-03-01", "cj", "5", "20", "4"}, {"2026-03-05", "cj", "5", "50", "10"}}, 1, "1",
         {"0|0|5|4|20", "5|20|10|7|70"}, "4"},
        {"transfer out keeps the average and sets the cost", "0",
         {{"2026-03-01", "cj", "10", "40", "4"}, {"2026-03-02", "db", "-3", "-30", "10"}}, 1, "0",
         {"0|0|10|4|40", "10|40|7|4|28"}, "4"},
        {"unknown flag passes quantity and average through", "0",
         {{"2026-03-01", "cj", "10", "40", "4"}, {"2026-03-02", "zz", "5", "99", "9"}}, 0, "0",
         {"0|0|10|4|40", "10|40|10|4|40"}, "4"},
        {"sale issues at the average", "0",
         {{"2026-03-01", "cj", "10", "45", "4.5"}, {"2026-03-02", "xs", "3", "30", "10"}, {"2026-03-03", "bs", "-2", "-9", "4.5"}},
         0, "0", {"0|0|10|4.5|45", "10|45|7|4.5|31.5", "7|31.5|5|4.5|22.5"}, "4.5"},
        {"purchase return removes its own amount", "0",
         {{"2026-03-01", "cj", "10", "40", "4"}, {"2026-03-01", "cj", "10", "60", "6"}, {"2026-03-02", "ct", "-5", "-40", "8"}},
         0, "0", {"0|0|10|4|40", "10|40|20|5|100", "20|100|15|4|60"}, "4"},
    };
    int n = 0;
    for (const Scenario &s : scenarios) {
        const QString goods = QStringLiteral("G%1").arg(++n);
        addGoods(goods, goods, s.startAverage);
        execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj) values (?,'100001',0,0)", {goods});
        QList<qint64> ids;
        for (const Row &r : s.rows) {
            execSql("insert into jxc_goodslist (gl_flag,gl_kdrq,g_sn,ck_sn,gl_sl,gl_zje,gl_dj) values (?,?,?,'100001',?,?,?)",
                    {r.flag, r.date, goods, r.qty, r.amount, r.price});
            ids << value("select max(id) from jxc_goodslist").toLongLong();
        }
        // The whole history first, then the replay under test; the warehouse
        // cost follows the flag of the row handed in.
        execSql("update jxc_kcsp set kc_cbj=? where g_sn=?", {QStringLiteral("(unchanged)") == s.warehouseCost ? "99" : "0", goods});
        recalcStockLedger(QString::number(ids[0]), "0");
        if (s.given != 0 || QString(s.mode) != "0") {
            execSql("update jxc_kcsp set kc_cbj=? where g_sn=?", {QStringLiteral("(unchanged)") == s.warehouseCost ? "99" : "0", goods});
            recalcStockLedger(QString::number(ids[s.given]), s.mode);
        }
        EXPECT_EQ(running(goods), s.expected) << s.name;
        const QString cost = value("select kc_cbj from jxc_kcsp where g_sn=?", {goods});
        EXPECT_EQ(cost, QString(s.warehouseCost) == "(unchanged)" ? "99" : QString(s.warehouseCost)) << s.name;
    }
}

TEST_F(StockLedger, ValueRoundingFollowsTheLineAmountDecimals)
{
    setParam("cs_zjews", 1);
    setParam("cs_jews", 0);
    addGoods("G", "G");
    execSql("insert into jxc_goodslist (gl_flag,gl_kdrq,g_sn,ck_sn,gl_sl,gl_zje,gl_dj) values ('cj','2026-03-01','G','100001',3,7.5,2.5)");
    recalcStockLedger(value("select max(id) from jxc_goodslist"), "0");
    EXPECT_EQ(value("select gl_kczje from jxc_goodslist"), "8");  // 7.5 to 0 decimals, then to 2

    setParam("cs_jews", 4);
    recalcStockLedger(value("select max(id) from jxc_goodslist"), "0");
    EXPECT_EQ(value("select gl_kczje from jxc_goodslist"), "7.5");
}

TEST_F(StockLedger, CostsFromTheWarehouseLeaveItsCostAlone)
{
    setParam("cs_cs009", 1);
    addGoods("G", "G");
    execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj) values ('G','100001',0,9)");
    execSql("insert into jxc_goodslist (gl_flag,gl_kdrq,g_sn,ck_sn,gl_sl,gl_zje,gl_dj) values ('cj','2026-03-01','G','100001',2,8,4)");
    recalcStockLedger(value("select max(id) from jxc_goodslist"), "0");
    EXPECT_EQ(value("select gl_pjjj from jxc_goodslist"), "4");
    EXPECT_EQ(value("select kc_cbj from jxc_kcsp"), "9");
}

TEST_F(StockLedger, ReplayIsIdempotent)
{
    addGoods("G", "G");
    for (const char *d : {"2026-03-01", "2026-03-02", "2026-03-03"})
        execSql("insert into jxc_goodslist (gl_flag,gl_kdrq,g_sn,ck_sn,gl_sl,gl_zje,gl_dj) values ('cj',?,'G','100001',3,10,3.333333)",
                {d});
    recalcStockLedger(value("select min(id) from jxc_goodslist"), "0");
    const QStringList once = running("G");
    recalcStockLedger(value("select max(id) from jxc_goodslist"), "0");
    recalcStockLedger(value("select min(id) from jxc_goodslist"), "0");
    EXPECT_EQ(running("G"), once);
    EXPECT_EQ(once.last(), "6|19.98|9|3.33|29.97");
}

TEST_F(StockLedger, LongHistoriesAreWrittenWhole)
{
    // More rows than one batch of written running columns.
    addGoods("G", "G");
    for (int i = 0; i < 230; ++i)
        execSql("insert into jxc_goodslist (gl_flag,gl_kdrq,g_sn,ck_sn,gl_sl,gl_zje,gl_dj) values ('cj','2026-03-01','G','100001',1,2,2)");
    recalcStockLedger(value("select min(id) from jxc_goodslist"), "0");
    EXPECT_EQ(value("select count(*) from jxc_goodslist where gl_kc=gl_sqsl+1 and gl_pjjj=2"), "230");
    EXPECT_EQ(row("select max(gl_kc),max(gl_kczje) from jxc_goodslist"), "230|460");
}
