/*
 * Runs the stock ledger replay against a test database and compares the running quantity, value
 * and average written to each ledger row, the cost of the stock row and the average of the goods.
 * Most tests insert plain ledger rows, call a replay and read the columns back as text. The
 * back-dated test goes through stock movement and pair replay as a posting would, and the last
 * three use the ledger-wide recalculation, which must reach the same figures. Decimal settings
 * live in the parameter table, so a test that depends on them sets them before it replays.
 */
#include <QSqlQuery>

#include "datamodule.h"
#include "enginefixture.h"
#include "ledgerflags.h"
#include "posting.h"
#include "stockledger.h"
#include "testdb.h"

namespace {
// One ledger row as text, in the order the scenarios list it. Flag, quantity, amount and price go
// unchanged into gl_flag, gl_sl, gl_zje and gl_dj, so a row can hold an amount that disagrees with
// quantity times price.
struct Row {
    const char *date;
    const char *flag;
    // The sign does not tell the direction by itself; the flag decides. An xs row of 3 takes 3 out
    // of stock, and so does a db row of -3, while a cj row of 10 adds 10.
    const char *qty;
    const char *amount;
    const char *price;
};

// gl_sqsl|gl_sqje|gl_kc|gl_pjjj|gl_kczje after the replay
QStringList running(const QString &goods)
{
    // Rows come back in id order, which is insertion order, not date order. Expected lists must
    // follow the order in which a test inserted its rows.
    QStringList out;
    QSqlQuery q = openSelectQuery(
        "select gl_sqsl,gl_sqje,gl_kc,gl_pjjj,gl_kczje from jxc_goodslist where g_sn=? order by id", {goods});
    while (q.next()) {
        QStringList f;
        for (int i = 0; i < 5; ++i)
            f << db::columnText(q, i);
        out << f.join('|');
    }
    return out;
}
}  // namespace

using StockLedger = EngineTest;

// Each scenario builds the history of its own goods, replays it from the first row and, where the
// scenario asks for it, replays again from a later row or in another mode. Only the state after
// the last replay is compared.
TEST_F(StockLedger, ReplaysRunningQuantityAverageAndValue)
{
    const struct Scenario {
        const char *name;
        // Matters where an issue opens the history and no receipt has set an average yet: with 3
        // here, a first sale of 5 that nothing covers later is booked at -5 × 3 = -15. Once stock
        // has been received, the ledger's own average takes over.
        const char *startAverage;  // g_pjjj of the goods
        std::vector<Row> rows;
        // With index 0 and mode "0" the replay of the whole history is already the one under test,
        // and no second one runs.
        int given;  // index of the row handed to recalcStockLedger
        // In the mode 1 scenario the rows end at an average of 7, yet the warehouse cost becomes
        // 4, the average of the row before the given one. In the mode "0" scenarios the cost
        // equals the average of the last row.
        const char *mode;
        // The first two fields of a row repeat the balance and value of the row before it. In the
        // sale of 11 from a stock of 1, the sale costs 1 × 3 from stock, 4 × 5 from the later
        // receipt and 6 × 3 for the rest, 41 in all. That leaves 3 - 41 = -38 at -10, an average
        // of 3.8; the receipt of 20 then brings it to -18 at -6, which is 3 again.
        QStringList expected;
        const char *warehouseCost;  // kc_cbj afterwards
    } scenarios[] = {
        {"receipt onto empty stock", "0", {{"2026-03-01", "cj", "10", "50", "5"}}, 0, "0", {"0|0|10|5|50"}, "5"},
        {"receipt moves the average by its amount",
         "0",
         {{"2026-03-01", "cj", "10", "40", "4"}, {"2026-03-02", "cj", "10", "50", "5"}},
         0,
         "0",
         {"0|0|10|4|40", "10|40|20|4.5|90"},
         "4.5"},
        {"receipt brings negative stock to zero: the sale costs its price",
         "3",
         {{"2026-03-01", "xs", "5", "40", "8"}, {"2026-03-02", "cj", "5", "30", "6"}},
         0,
         "0",
         {"0|0|-5|6|-30", "-5|-30|0|6|0"},
         "6"},
        {"opening stock to zero keeps the average before it",
         "3",
         {{"2026-03-01", "xs", "5", "40", "8"}, {"2026-03-02", "qc", "5", "30", "6"}},
         0,
         "0",
         {"0|0|-5|6|-30", "-5|-30|0|6|0"},
         "6"},
        {"receipt leaving stock negative after nothing was held: the rest costs its price until more comes",
         "3",
         {{"2026-03-01", "xs", "10", "80", "8"}, {"2026-03-02", "cj", "4", "20", "5"}},
         0,
         "0",
         {"0|0|-10|5|-50", "-10|-50|-6|5|-30"},
         "5"},
        {"receipt leaving stock negative: what it covers at its price, the rest at the average before the sale",
         "3",
         {{"2026-02-01", "cj", "1", "3", "3"}, {"2026-03-01", "xs", "11", "80", "8"}, {"2026-03-02", "cj", "4", "20", "5"}},
         0,
         "0",
         {"0|0|1|3|3", "1|3|-10|3.8|-38", "-10|-38|-6|3|-18"},
         "3"},
        {"zero quantity onto zero stock changes nothing", "3", {{"2026-03-01", "cj", "0", "0", "7"}}, 0, "0", {"0|0|0|3|0"}, "3"},
        {"two rows of one date replay in id order",
         "0",
         {{"2026-03-01", "cj", "10", "20", "2"}, {"2026-03-01", "xs", "4", "40", "10"}},
         1,
         "0",
         {"0|0|10|2|20", "10|20|6|2|12"},
         "2"},
        {"issues alone set the warehouse cost to the ledger's average",
         "3",
         {{"2026-03-01", "xs", "5", "40", "8"}, {"2026-03-02", "ly", "2", "0", "0"}},
         1,
         "0",
         {"0|0|-5|3|-15", "-5|-15|-7|3|-21"},
         "3"},
        {"mode 1 on the only row from its date",
         "0",
         {{"2026-03-01", "cj", "5", "20", "4"}, {"2026-03-05", "cj", "5", "50", "10"}},
         1,
         "1",
         {"0|0|5|4|20", "5|20|10|7|70"},
         "4"},
        {"transfer out keeps the average and sets the cost",
         "0",
         {{"2026-03-01", "cj", "10", "40", "4"}, {"2026-03-02", "db", "-3", "-30", "10"}},
         1,
         "0",
         {"0|0|10|4|40", "10|40|7|4|28"},
         "4"},
        {"unknown flag passes quantity and average through",
         "0",
         {{"2026-03-01", "cj", "10", "40", "4"}, {"2026-03-02", "zz", "5", "99", "9"}},
         0,
         "0",
         {"0|0|10|4|40", "10|40|10|4|40"},
         "4"},
        {"sale issues at the average",
         "0",
         {{"2026-03-01", "cj", "10", "45", "4.5"},
          {"2026-03-02", "xs", "3", "30", "10"},
          {"2026-03-03", "bs", "-2", "-9", "4.5"}},
         0,
         "0",
         {"0|0|10|4.5|45", "10|45|7|4.5|31.5", "7|31.5|5|4.5|22.5"},
         "4.5"},
        {"purchase return removes its own amount",
         "0",
         {{"2026-03-01", "cj", "10", "40", "4"},
          {"2026-03-01", "cj", "10", "60", "6"},
          {"2026-03-02", "ct", "-5", "-40", "8"}},
         0,
         "0",
         {"0|0|10|4|40", "10|40|20|5|100", "20|100|15|4|60"},
         "4"},
    };
    int n = 0;
    for (const Scenario &s : scenarios) {
        // A separate goods key for each scenario keeps the histories apart, since all of them
        // share one warehouse and one ledger table.
        const QString goods = QStringLiteral("G%1").arg(++n);
        addGoods(goods, goods, s.startAverage);
        execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj) values (?,'100001',0,0)", {goods});
        QList<qint64> ids;
        for (const Row &r : s.rows) {
            execSql("insert into jxc_goodslist (gl_flag,gl_kdrq,g_sn,ck_sn,gl_sl,gl_zje,gl_dj) values (?,?,?,'100001',?,?,?)",
                    {r.flag, r.date, goods, r.qty, r.amount, r.price});
            // The ids are collected in the order of the rows, so the scenario's index can pick the
            // ledger row to replay from.
            ids << value("select max(id) from jxc_goodslist").toLongLong();
        }
        // The whole history first, then the replay under test; the warehouse
        // cost follows the ledger when it holds a row that sets an average.
        execSql("update jxc_kcsp set kc_cbj=? where g_sn=?",
                {QStringLiteral("(unchanged)") == s.warehouseCost ? "99" : "0", goods});
        recalcStockLedger(QString::number(ids[0]), "0");
        // The cost is cleared again before the second replay. Otherwise the figure written by the
        // first would remain and hide a second replay that wrote none.
        if (s.given != 0 || QString(s.mode) != "0") {
            execSql("update jxc_kcsp set kc_cbj=? where g_sn=?",
                    {QStringLiteral("(unchanged)") == s.warehouseCost ? "99" : "0", goods});
            recalcStockLedger(QString::number(ids[s.given]), s.mode);
        }
        // A failed expectation does not end the loop, so the name in the message is what tells
        // which scenario went wrong.
        EXPECT_EQ(running(goods), s.expected) << s.name;
        const QString cost = value("select kc_cbj from jxc_kcsp where g_sn=?", {goods});
        EXPECT_EQ(cost, QString(s.warehouseCost) == "(unchanged)" ? "99" : QString(s.warehouseCost)) << s.name;
    }
}

// Both parameters act together: cs_zjews at 1 turns on a first rounding to cs_jews decimals before
// the usual one. The value 3 × 2.5 = 7.5 becomes 8 with 0 decimals and survives as 7.5 with 4.
TEST_F(StockLedger, ValueRoundingFollowsTheLineAmountDecimals)
{
    setParam("cs_zjews", 1);
    setParam("cs_jews", 0);
    addGoods("G", "G");
    execSql(
        "insert into jxc_goodslist (gl_flag,gl_kdrq,g_sn,ck_sn,gl_sl,gl_zje,gl_dj) values ('cj','2026-03-01','G','100001',3,7.5,2.5)");
    recalcStockLedger(value("select max(id) from jxc_goodslist"), "0");
    EXPECT_EQ(value("select gl_kczje from jxc_goodslist"), "8");  // 7.5 to 0 decimals, then to 2

    setParam("cs_jews", 4);
    recalcStockLedger(value("select max(id) from jxc_goodslist"), "0");
    EXPECT_EQ(value("select gl_kczje from jxc_goodslist"), "7.5");
}

// The stored value is quantity times the rounded average, and the product must keep all its digits
// until the one rounding. 0.65015 × 3.33 is 2.1649995, which gives 2.16 at two decimals; a product
// cut to four decimals on the way would be 2.1650 and give 2.17. The third case turns on that
// extra step and therefore expects 2.17.
TEST_F(StockLedger, ValueIsTheExactProductRoundedOnce)
{
    const struct {
        // These go in this order to cs_cbjs, cs_xsws, cs_zjews and cs_jews. The second sets the
        // decimals of the value: 0.0004995 becomes 0 with three of them.
        int qtyDecimals, amountDecimals, toJews, jews;
        const char *qty, *amount, *price;
        const char *expected;  // gl_pjjj|gl_kczje
    } cases[] = {
        {5, 2, 0, 0, "0.65015", "2.165", "3.33", "3.33|2.16"},  // 2.1649995
        {4, 3, 0, 0, "0.0015", "0.0005", "0.333", "0.333|0"},   // 0.0004995
        {5, 2, 1, 4, "0.65015", "2.165", "3.33", "3.33|2.17"},  // to 4 decimals first: 2.165
        {2, 2, 0, 0, "3", "9.99", "3.33", "3.33|9.99"},
        {6, 2, 0, 0, "0.333335", "0.5", "1.5", "1.5|0.5"},  // 0.5000025
    };
    addGoods("G", "G");
    for (const auto &c : cases) {
        const QString name =
            QStringLiteral("%1 @ %2, %3/%4 decimals").arg(c.qty, c.price).arg(c.qtyDecimals).arg(c.amountDecimals);
        execSql("update jxc_xtcs set cs_cbjs=?,cs_xsws=?,cs_zjews=?,cs_jews=?",
                {c.qtyDecimals, c.amountDecimals, c.toJews, c.jews});
        // The parameter row was changed by plain SQL, so the parameters have to be read again
        // before the replay uses them.
        reloadParams();
        // With one ledger row per case, the queries below need no filter and no average carries
        // over from the case before.
        execSql("delete from jxc_goodslist");
        execSql("insert into jxc_goodslist (gl_flag,gl_kdrq,g_sn,ck_sn,gl_sl,gl_zje,gl_dj) values ('cj','2026-03-01','G','100001',?,?,?)",
                {c.qty, c.amount, c.price});
        recalcStockLedger(value("select max(id) from jxc_goodslist"), "0");
        EXPECT_EQ(row("select gl_pjjj,gl_kczje from jxc_goodslist"), c.expected) << qPrintable(name);
    }
}

// Receipts of 10 @ 5 on 03-01 and 10 @ 7 on 03-10 (average 6), then one
// back-dated row of 03-05 posted as the postings do: stock moved, pair
// replayed with the row's flag.
TEST_F(StockLedger, BackDatedRowsMoveTheWarehouseCostAndGoodsAverage)
{
    const struct {
        // The flags fall into two groups. xs, ly and bs leave 15 in stock and lt, by and xt leave
        // 25, whatever the sign of the posted quantity.
        const char *flag;
        const char *qty;                  // gl_sl as posted
        const char *otherWarehouseStock;  // kc_sl at cost 9 in a second warehouse
        const char *expected;             // kc_cbj|g_pjjj|last gl_pjjj
    } cases[] = {
        {"xs", "5", "0", "6.33|6.33|6.33"},  // (25 + 70) / 15
        {"ly", "5", "0", "6.33|6.33|6.33"}, {"bs", "-5", "0", "6.33|6.33|6.33"},
        {"lt", "-5", "0", "5.8|5.8|5.8"},  // (75 + 70) / 25
        {"by", "5", "0", "5.8|5.8|5.8"},    {"xt", "-5", "0", "5.8|5.8|5.8"},
        {"xs", "5", "5", "6.33|7|6.33"},  // (15 * 6.33 + 5 * 9) / 20 = 6.9975
    };
    addWarehouse("100002", "二号仓");
    int n = 0;
    for (const auto &c : cases) {
        const QString goods = QStringLiteral("G%1").arg(++n);
        addGoods(goods, goods, "6");
        execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values (?,'100001',20,6,0)", {goods});
        execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values (?,'100002',?,9,0)",
                {goods, c.otherWarehouseStock});
        // g_kc has to be the sum of both warehouses, 20 plus the stock in the second one, as it
        // would be after real postings.
        execSql("update jxc_goods set g_kc=20+? where g_sn=?", {c.otherWarehouseStock, goods});
        execSql("insert into jxc_goodslist (gl_flag,gl_kdrq,g_sn,ck_sn,gl_sl,gl_zje,gl_dj) values ('cj','2026-03-01',?,'100001',10,50,5)",
                {goods});
        execSql("insert into jxc_goodslist (gl_flag,gl_kdrq,g_sn,ck_sn,gl_sl,gl_zje,gl_dj) values ('cj','2026-03-10',?,'100001',10,70,7)",
                {goods});
        // Gives both receipts their running columns first, so that the pair stands at (50 + 70) /
        // 20 = 6 before the back-dated row arrives. The check below stops the test if that start
        // is wrong.
        replayStockLedger(goods, "100001", "2026-03-01", "cj");
        ASSERT_EQ(value("select kc_cbj from jxc_kcsp where g_sn=? and ck_sn='100001'", {goods}), "6");

        LedgerRow r;
        r.goods = goods;
        r.warehouse = "100001";
        r.date = "2026-03-05";
        r.flag = c.flag;
        r.qty = Decimal::fromString(c.qty);
        // The price differs from the average of 5 on that day on purpose. These flags move stock
        // at the average, so an lt row adds 5 × 5 = 25 and the result is 145 / 25 = 5.8; booked at
        // its own price it would add 50 and give 6.8.
        r.price = Decimal(10);
        execSql("insert into jxc_goodslist (gl_flag,gl_kdrq,g_sn,ck_sn,gl_sl,gl_zje,gl_dj) values (?,?,?,'100001',?,?,10)",
                {r.flag, r.date, goods, r.qty.toVariant(), (r.qty * r.price).toVariant()});
        // Stock moves before the replay because the goods' average weighs each warehouse's cost by
        // its stock. In the last case 15 at 6.33 and 5 at 9 give 7; with the old stock of 20 it
        // would be 6.86.
        moveStock({r}, +1);
        replayPairs({r}, r.flag);
        // The last average is picked by date and then id. The back-dated row has the highest id
        // but is not the last in time, so ordering by id alone would read the wrong row.
        EXPECT_EQ(row("select k.kc_cbj,g.g_pjjj from jxc_kcsp k,jxc_goods g where k.g_sn=g.g_sn and k.ck_sn='100001' and "
                      "g.g_sn=?",
                      {goods}) +
                      "|" +
                      value("select gl_pjjj from jxc_goodslist where g_sn=? order by gl_kdrq desc,id desc limit 1",
                            {goods}),
                  c.expected)
            << c.flag << " with " << c.otherWarehouseStock << " elsewhere";
    }
}

// The warehouse's cost is its pair's last average whichever way the cost
// lookup reads costs (cs_cs009): a stock row left at another cost would show
// a value the ledger never booked.
TEST_F(StockLedger, TheWarehouseCostFollowsTheLedgerWhereverCostsAreLookedUp)
{
    addGoods("G", "G");
    execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj) values ('G','100001',0,9)");
    execSql(
        "insert into jxc_goodslist (gl_flag,gl_kdrq,g_sn,ck_sn,gl_sl,gl_zje,gl_dj) values ('cj','2026-03-01','G','100001',2,8,4)");
    for (const int fromWarehouse : {1, 0}) {
        setParam("cs_cs009", fromWarehouse);
        // Puts the cost back to 9 in each round, so the second setting cannot pass on the 4
        // written under the first.
        execSql("update jxc_kcsp set kc_cbj=9");
        recalcStockLedger(value("select max(id) from jxc_goodslist"), "0");
        EXPECT_EQ(value("select gl_pjjj from jxc_goodslist"), "4") << fromWarehouse;
        EXPECT_EQ(value("select kc_cbj from jxc_kcsp"), "4") << fromWarehouse;
    }
}

// Each receipt of 3 for 10 leaves a rounding remainder: 10 / 3 gives 3.33 and a value of 9.99,
// then 19.99 / 6 gives 3.33 and 19.98, then 29.98 / 9 gives 3.33 and 29.97. Replaying from the
// last row and again from the first must start from the stored figures without letting these
// remainders add up.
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
        execSql(
            "insert into jxc_goodslist (gl_flag,gl_kdrq,g_sn,ck_sn,gl_sl,gl_zje,gl_dj) values ('cj','2026-03-01','G','100001',1,2,2)");
    recalcStockLedger(value("select min(id) from jxc_goodslist"), "0");
    // Checks each row on its own, while the next line checks that the chain reached the end: 230
    // pieces at 2 make 460. A batch left out would show up in the count.
    EXPECT_EQ(value("select count(*) from jxc_goodslist where gl_kc=gl_sqsl+1 and gl_pjjj=2"), "230");
    EXPECT_EQ(row("select max(gl_kc),max(gl_kczje) from jxc_goodslist"), "230|460");
}

// The recalculation replays by the postings' rule: over a ledger the
// postings left it writes nothing, and over a damaged one it gives what the
// postings' replay gives.
TEST_F(StockLedger, RecalculationReplaysByThePostingRule)
{
    // The second history needs the most care. After the st row 432.11 / 6 gives 72.02. The sale of
    // 39 takes the 6 held, 16 at the later receipt's 1.38 and 17 at 72.02, which leaves -1246.42
    // at -33, an average of 37.77. The receipt then brings -1246.41 to -1224.33 at -17, and the
    // average is 72.02 again.
    const std::vector<std::vector<Row>> histories = {
        {{"2026-03-01", "xs", "5", "40", "8"}},  // from the goods' average
        {{"2026-03-01", "cj", "11", "455.51", "41.41"},
         {"2026-03-02", "st", "-5", "-23.40", "4.68"},
         {"2026-03-03", "xs", "39", "390", "10"},
         {"2026-03-04", "cj", "16", "22.08", "1.38"}},
        {{"2026-03-01", "cj", "10", "40", "4"},
         {"2026-03-02", "db", "-3", "-30", "10"},
         {"2026-03-03", "db", "5", "35", "7"}},
        {{"2026-03-01", "cj", "5", "20", "4"}, {"2026-03-02", "xs", "10", "0", "9"}, {"2026-03-03", "qc", "5", "30", "6"}},
        {{"2026-03-01", "bh", "5", "10", "2"}, {"2026-03-02", "kb", "3", "27", "9"}, {"2026-03-03", "jh", "2", "0", "9"}},
        {{"2026-03-01", "cj", "10", "40", "4"}, {"2026-03-02", "xs", "1.2345", "0", "9"}},
    };
    execSql("update jxc_xtcs set cs_cbjs=3,cs_xsws=2,cs_zjews=0");
    reloadParams();
    int n = 0;
    for (const auto &rows : histories) {
        const QString goods = QStringLiteral("G%1").arg(++n);
        addGoods(goods, goods, "7");
        // The cost of 99 matches no average in these histories, so it cannot be mistaken for one
        // that the replay wrote.
        execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj) values (?,'100001',0,99)", {goods});
        for (const Row &r : rows)
            execSql("insert into jxc_goodslist (gl_flag,gl_kdrq,g_sn,ck_sn,gl_sl,gl_zje,gl_dj) values (?,?,?,'100001',?,?,?)",
                    {r.flag, r.date, goods, r.qty, r.amount, r.price});
        recalcStockLedger(value("select min(id) from jxc_goodslist where g_sn=?", {goods}), "0");
    }
    // Takes the running columns of all ledger rows together with stock and cost, so one comparison
    // also notices a change in a row or quantity that should have stayed as it was.
    const auto state = [] {
        return QStringList{
            testdb::rows("select id,gl_sqsl,gl_sqje,gl_kc,gl_pjjj,gl_kczje from jxc_goodslist order by id").join(';'),
            testdb::rows("select g_sn,kc_sl,kc_cbj from jxc_kcsp order by id").join(';')};
    };
    const QStringList posted = state();
    // The kit rows have no rule and pass through; after the sale alone the
    // stock row holds the average the ledger ends at (G2's sale beyond its
    // stock waits for goods to cover the rest, at the average before it).
    EXPECT_EQ(value("select kc_cbj from jxc_kcsp where g_sn='G1'"), "7");
    EXPECT_EQ(value("select kc_cbj from jxc_kcsp where g_sn='G2'"), "72.02");

    ASSERT_TRUE(recalculateLedger("", "2026-03-01"));
    EXPECT_EQ(state(), posted);

    // Once in one run, once in a run per goods item.
    for (const qint64 runRows : {200000, 1}) {
        setRecalculationRunRows(runRows);
        // Every running column wrong, but for the average of each pair's
        // first row: it keeps the average the postings opened the pair at.
        execSql("update jxc_goodslist set gl_sqsl=1,gl_sqje=2,gl_kc=3,gl_kczje=5");
        // Grouping by goods is enough to find the first row of each pair here, because every goods
        // item in this test has rows in one warehouse only.
        execSql("update jxc_goodslist set gl_pjjj=4 where id not in (select min(id) from jxc_goodslist group by g_sn)");
        execSql("update jxc_kcsp set kc_cbj=0");
        ASSERT_TRUE(recalculateLedger("", "2026-03-01"));
        EXPECT_EQ(state(), posted) << runRows;
    }
    // The run size is not tied to this test's objects, so it is put back for whatever runs after
    // it.
    setRecalculationRunRows(200000);
}

TEST_F(StockLedger, RecalculationStartsEachPairAtItsLastEarlierRowAndSetsTheAverages)
{
    addWarehouse("100002", "二号仓");
    addGoods("A", "A", "7");
    addGoods("B", "B", "7");  // stock rows, no ledger rows at all
    addGoods("C", "C", "7");  // ledger rows, no stock row in the second warehouse
    execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj) values ('A','100001',20,0),('A','100002',10,9),"
            "('B','100001',4,8),('C','100001',0,0)");
    // Writes a row with a given balance and average, as if it had been replayed before. gl_sqsl is
    // left out and stays null until a replay fills it, which is how the end of the test recognises
    // a row that was not replayed.
    const auto ledgerRow = [&](const char *goods, const char *store, const char *date, const char *flag,
                               const char *qty, const char *price, const char *balance, const char *average) {
        execSql("insert into jxc_goodslist (gl_flag,gl_kdrq,g_sn,ck_sn,gl_sl,gl_dj,gl_zje,gl_kc,gl_pjjj,gl_kczje) "
                "values (?,?,?,?,?,?,?,?,?,?)",
                {flag, date, goods, store, qty, price, (Decimal::fromString(qty) * Decimal::fromString(price)).toVariant(),
                 balance, average, (Decimal::fromString(balance) * Decimal::fromString(average)).toVariant()});
    };
    // Before the date: a balance of 10 at 3, then two rows of one day, the
    // higher id last.
    ledgerRow("A", "100001", "2026-02-01", "cj", "10", "3", "10", "3");
    // The balance of 99 at 99 is a decoy. If the start were taken from this row and not from the
    // one with the higher id on the same day, the March row could not open at 10 and 30.
    ledgerRow("A", "100001", "2026-02-20", "cj", "5", "9", "99", "99");
    ledgerRow("A", "100001", "2026-02-20", "xs", "5", "9", "10", "3");
    // Its balance and average are stored as 0 and have to be replaced: 10 at 3 plus 10 at 5 is 80
    // for 20 pieces, an average of 4.
    ledgerRow("A", "100001", "2026-03-02", "cj", "10", "5", "0", "0");
    ledgerRow("A", "100002", "2026-01-01", "qc", "10", "9", "10", "9");
    ledgerRow("C", "100002", "2026-03-02", "cj", "10", "5", "0", "0");
    ASSERT_TRUE(recalculateLedger("", "2026-03-01"));
    EXPECT_EQ(
        row("select gl_sqsl,gl_sqje,gl_kc,gl_pjjj,gl_kczje from jxc_goodslist where g_sn='A' and gl_kdrq='2026-03-02'"),
        "10|30|20|4|80");
    // The second warehouse had nothing from the date: its cost is its last average.
    EXPECT_EQ(value("select kc_cbj from jxc_kcsp where g_sn='A' and ck_sn='100001'"), "4");
    EXPECT_EQ(value("select kc_cbj from jxc_kcsp where g_sn='A' and ck_sn='100002'"), "9");
    // (20 × 4 + 10 × 9) / 30
    EXPECT_EQ(value("select g_pjjj from jxc_goods where g_sn='A'"), "5.67");
    // Without any ledger row the replay has no average to give: the cost
    // stays, and the goods' average follows it.
    EXPECT_EQ(value("select kc_cbj from jxc_kcsp where g_sn='B'"), "8");
    EXPECT_EQ(value("select g_pjjj from jxc_goods where g_sn='B'"), "8");
    // Rows of a pair without a stock row are not replayed.
    EXPECT_EQ(value("select count(*) from jxc_goodslist where g_sn='C' and gl_sqsl is null"), "1");
}

TEST_F(StockLedger, RecalculationOfOneWarehouseAndItsStop)
{
    addWarehouse("100002", "二号仓");
    addGoods("A", "A", "7");
    execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj) values ('A','100001',10,0),('A','100002',10,0)");
    execSql("insert into jxc_goodslist (gl_flag,gl_kdrq,g_sn,ck_sn,gl_sl,gl_dj,gl_zje) values "
            "('cj','2026-03-01','A','100001',10,4,40),('cj','2026-03-01','A','100002',10,6,60)");
    const QStringList before = running("A");
    QList<int> steps;
    // Returning false from the progress callback ends the run, and the call then reports false.
    // The checks below show that neither the ledger rows nor the costs were touched by then.
    EXPECT_FALSE(recalculateLedger("", "2026-03-01", [&](int done, int total) {
        steps << done << total;
        return false;
    }));
    // Stopped at its first report: the count of A's rows, a step for each
    // of its two pairs, of three steps a pair and one for the costs.
    EXPECT_EQ(steps, QList<int>({2, 7}));
    EXPECT_EQ(running("A"), before);
    EXPECT_EQ(value("select count(*) from jxc_kcsp where kc_cbj<>0"), "0");

    ASSERT_TRUE(recalculateLedger("100002", "2026-03-01"));
    // The row of the other warehouse keeps what it had before, and its cost stays 0. The goods'
    // average still counts both warehouses, hence the 3 below.
    EXPECT_EQ(running("A"), QStringList({before[0], "0|0|10|6|60"}));
    EXPECT_EQ(value("select kc_cbj from jxc_kcsp where ck_sn='100002'"), "6");
    EXPECT_EQ(value("select g_pjjj from jxc_goods where g_sn='A'"), "3");  // (10 × 0 + 10 × 6) / 20
}
