/*
 * Checks how quantity, average cost and stock value move from one ledger row to the next, above
 * all when stock is below zero. The first test feeds single steps to nextLedgerState with the rule
 * of a flag and needs no database. The second stores a series of rows, lets recalcStockLedger
 * replay them and reads back the stored results. The two differ on shortages: a single step knows
 * only its own row, while the replay can cost a shortage from receipts that come later.
 */
#include <QSqlQuery>

#include "datamodule.h"
#include "enginefixture.h"
#include "ledgerflags.h"
#include "stockledger.h"

namespace {
LedgerState state(const char *qty, const char *average, const char *value)
{
    return {Decimal::fromString(qty), Decimal::fromString(average), Decimal::fromString(value)};
}

// Joins the three figures in the order the expected strings use, so one comparison covers the
// whole state.
QString text(const LedgerState &s) { return s.qty.toString() + '|' + s.average.toString() + '|' + s.value.toString(); }
}  // namespace

// The average of a row that recomputes it, through zero and negative stock:
// goods received onto a shortage take their own unit value, and the value
// of a stock above zero never turns negative.
TEST(LedgerRule, AverageThroughNegativeStock)
{
    const LedgerRounding rd{2, 2, false, 0};
    // In the rework case 455.51 - 23.40 = 432.11, and 432.11 / 6 rounds to 72.02; the value is
    // then taken again from the rounded average, 6 * 72.02 = 432.12, not 432.11.
    const struct Case {
        const char *name;
        LedgerState before;
        const char *flag;
        // The sign of the quantity depends on the flag: returns carry a negative one, while a sale
        // of 5 is written as 5 and lowers the stock from 2 to -3.
        const char *qty, *amount, *price;
        const char *after;  // quantity|average|value
    } cases[] = {
        {"receipt onto negative stock leaving it negative", state("-33", "88.92", "-2934.36"), "cj", "16", "22.08",
         "1.38", "-17|1.38|-23.46"},
        {"receipt onto negative stock making it positive", state("-5", "10", "-50"), "cj", "8", "16", "2", "3|2|6"},
        {"receipt onto negative stock making it zero", state("-5", "10", "-50"), "cj", "5", "15", "3", "0|3|0"},
        {"transfer in onto negative stock", state("-4", "3", "-12"), "db", "10", "50", "5", "6|5|30"},
        {"opening stock onto negative stock", state("-5", "3", "-15"), "qc", "10", "60", "6", "5|6|30"},
        {"opening stock bringing it to zero keeps the average", state("-5", "3", "-15"), "qc", "5", "30", "6", "0|3|0"},
        {"a return that would turn the value negative", state("10", "1", "10"), "ct", "-5", "-60", "12", "5|1|5"},
        {"purchase return with stock above zero, as ever", state("20", "5", "100"), "ct", "-5", "-40", "8", "15|4|60"},
        {"rework return below the average raises it", state("11", "41.41", "455.51"), "st", "-5", "-23.40", "4.68",
         "6|72.02|432.12"},
        {"receipt onto positive stock", state("10", "4", "40"), "cj", "10", "60", "6", "20|5|100"},
        {"receipt onto zero stock", state("0", "7", "0"), "cj", "4", "10", "2.5", "4|2.5|10"},
        {"a sale keeps the average on the way below zero", state("2", "5", "10"), "xs", "5", "40", "8", "-3|5|-15"},
        {"a return onto negative stock leaves the average", state("-3", "5", "-15"), "ct", "-2", "-30", "15", "-5|5|-25"},
    };
    for (const Case &c : cases) {
        const LedgerState after = nextLedgerState(c.before, ledgerFlagRule(QString::fromLatin1(c.flag)),
                                                  Decimal::fromString(c.qty), Decimal::fromString(c.amount),
                                                  Decimal::fromString(c.price), rd);
        EXPECT_EQ(text(after), QString::fromLatin1(c.after)) << c.name;
    }
}

using LedgerRuleReplay = EngineTest;

// A goods item bought at prices between 1 and 2 and sold into a shortage
// ends at an average among its prices, not at a hundred times them.
TEST_F(LedgerRuleReplay, NegativeStockIsCostedAtTheReceiptsThatCoverIt)
{
    addGoods("G", "G", "0");
    execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj) values ('G','100001',0,0)");
    const char *rows[][5] = {
        {"2026-03-01", "cj", "11", "455.51", "41.41"}, {"2026-03-02", "st", "-5", "-23.40", "4.68"},
        {"2026-03-03", "xs", "39", "390", "10"},       {"2026-03-04", "cj", "16", "22.08", "1.38"},
        {"2026-03-05", "cj", "56", "84", "1.5"},
    };
    for (const auto &r : rows)
        execSql("insert into jxc_goodslist (gl_kdrq,gl_flag,g_sn,ck_sn,gl_sl,gl_zje,gl_dj) values (?,?,'G','100001',?,?,?)",
                {r[0], r[1], r[2], r[3], r[4]});
    // Starts at the lowest id so that the whole series is replayed from its first row.
    recalcStockLedger(value("select min(id) from jxc_goodslist"), "0");
    QStringList got;
    QSqlQuery q = openSelectQuery("select gl_kc,gl_pjjj,gl_kczje from jxc_goodslist order by id");
    while (q.next())
        got << db::columnText(q, 0) + '|' + db::columnText(q, 1) + '|' + db::columnText(q, 2);
    // The sale leaves 33 short. The next receipts cover 16 at 1.38 and 17 at 1.5, so the average
    // is (22.08 + 25.5) / 33, rounded to 1.44, and the value -33 * 1.44 = -47.52. After the first
    // receipt 17 are still short and are costed at 1.5, the price of the receipt that covers them.
    EXPECT_EQ(got,
              QStringList({"11|41.41|455.51", "6|72.02|432.12", "-33|1.44|-47.52", "-17|1.5|-25.5", "39|1.5|58.5"}));
    EXPECT_EQ(value("select kc_cbj from jxc_kcsp where g_sn='G'"), "1.5");
}
