// The in-out summary: every line reconciles, transfers count once each way,
// returns and negative sales are receipts, the discount item carries only
// amounts.

#include <QRandomGenerator>

#include "inoutsummary.h"
#include "statsrows.h"
#include "testdb.h"

namespace {
const QStringList kFigures = {"g_sn", "gl_kc", "rksl", "cksl", "glkc"};
}

class InOutSummary : public StatsRowsTest {
protected:
    QStringList summary(const StatsFilter &f) { return listed(inOutSummaryStatement(f), kFigures); }
    // Every listed line: opening + in - out = closing.
    void expectReconciled(const StatsFilter &f)
    {
        for (const QString &line : summary(f)) {
            const QStringList v = line.split('|');
            const Decimal opening = Decimal::fromString(v[1]);
            EXPECT_EQ(opening + Decimal::fromString(v[2]) - Decimal::fromString(v[3]), Decimal::fromString(v[4]))
                << line.toStdString();
        }
    }
    static StatsFilter march(bool periodOnly)
    {
        StatsFilter f = period("2026-03-01", "2026-03-31");
        f.periodOnly = periodOnly;
        return f;
    }
};

TEST_F(InOutSummary, AGoodsItemMovedInOneWarehouseCountsTheIdleOnesOnBothSides)
{
    ledger("qc", "", "2026-01-01", "A", kMain, "10", "30", "");
    ledger("qc", "", "2026-01-01", "A", kBranch, "4", "12", "");
    ledger("qc", "", "2026-01-01", "B", kMain, "6", "18", "");
    ledger("cj", "CJ01", "2026-03-05", "A", kMain, "5", "15", "200001");
    ledger("xs", "XS01", "2026-03-06", "A", kMain, "3", "15", "300001");
    // Ticked: B did not move and is left out; A lists its idle branch stock
    // in the opening and in the closing.
    EXPECT_EQ(summary(march(true)), QStringList{"A|14|5|3|16"});
    // Unticked: B with opening equal to closing.
    EXPECT_EQ(summary(march(false)), (QStringList{"A|14|5|3|16", "B|6|0|0|6"}));
    expectReconciled(march(true));
    // A chosen warehouse counts only its own balance and movements.
    StatsFilter branch = march(false);
    branch.warehouse = kBranch;
    EXPECT_EQ(summary(branch), QStringList{"A|4|0|0|4"});
    branch.periodOnly = true;
    EXPECT_TRUE(summary(branch).isEmpty());
}

// The summary reads the ledger up to the end once: rows after the period
// count nowhere (a goods item with nothing before the end is not listed),
// rows before it only open, and the balances are the last rows on each side.
// A row without a warehouse has no balance and counts nowhere.
TEST_F(InOutSummary, RowsAfterThePeriodCountNowhereAndRowsBeforeItOnlyOpen)
{
    ledger("qc", "", "2026-01-01", "A", kMain, "10", "30", "");
    ledger("cj", "CJ01", "2026-02-28", "A", kMain, "2", "6", "200001");
    ledger("cj", "CJ02", "2026-03-05", "A", kMain, "5", "15", "200001");
    ledger("xs", "XS01", "2026-04-01", "A", kMain, "4", "12", "300001");
    ledger("qc", "", "2026-01-01", "B", kBranch, "6", "18", "");
    ledger("cj", "CJ03", "2026-04-02", "C", kMain, "1", "3", "200001");
    // A row without a warehouse has no balance to move.
    execSql(
        "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,gl_sl,gl_zje) values ('cj','CJ04','2026-03-06','A',9,27)");
    const QStringList figures = {"g_sn", "gl_kc", "gl_kczje", "rksl", "rkzje", "cksl", "ckzje", "glkc", "glkczje"};
    EXPECT_EQ(listed(inOutSummaryStatement(march(false)), figures),
              (QStringList{"A|12|36|5|15|0|0|17|51", "B|6|18|0|0|0|0|6|18"}));
    EXPECT_EQ(listed(inOutSummaryStatement(march(true)), figures), QStringList{"A|12|36|5|15|0|0|17|51"});
}

TEST_F(InOutSummary, ATransferCountsOnceEachWayAndAWarehouseSeesOnlyItsSide)
{
    ledger("qc", "", "2026-01-01", "A", kMain, "10", "30", "");
    ledger("db", "DB01", "2026-03-05", "A", kMain, "-4", "-12", "");
    ledger("db", "DB01", "2026-03-05", "A", kBranch, "4", "12", "");
    EXPECT_EQ(summary(march(true)), QStringList{"A|10|4|4|10"});
    for (const auto &[warehouse, expected] :
         {std::pair{kMain, QString("A|10|0|4|6")}, std::pair{kBranch, QString("A|0|4|0|4")}}) {
        StatsFilter f = march(true);
        f.warehouse = warehouse;
        EXPECT_EQ(summary(f), QStringList{expected});
    }
}

TEST_F(InOutSummary, ReturnsNegativeSalesAndCountsLandOnTheRightSide)
{
    ledger("qc", "", "2026-01-01", "A", kMain, "10", "30", "");
    ledger("xt", "XT01", "2026-03-02", "A", kMain, "-2", "-10", "300001");  // in 2
    ledger("xs", "XS01", "2026-03-03", "A", kMain, "-1", "-5", "300001");   // in 1
    ledger("xs", "XS02", "2026-03-04", "A", kMain, "0", "0", "300001");     // nowhere
    ledger("ct", "CT01", "2026-03-05", "A", kMain, "-3", "-9", "200001");   // out 3
    ledger("pd", "PD01", "2026-03-06", "A", kMain, "-2", "-6", "");         // in -2
    ledger("lt", "LT01", "2026-03-07", "A", kMain, "-1", "-3", "300001");   // in 1
    EXPECT_EQ(summary(march(true)), QStringList{"A|10|2|3|9"});
    expectReconciled(march(true));
}

TEST_F(InOutSummary, TheDiscountItemCarriesAmountsOnlyAndOnlyWithoutACategory)
{
    ledger("cj", "CJ01", "2026-03-02", "00000000", kMain, "1", "-5", "200001");
    ledger("xs", "XS01", "2026-03-03", "00000000", kMain, "1", "-2", "300001");
    ledger("cj", "CJ01", "2026-03-02", "A", kMain, "1", "3", "200001");
    EXPECT_EQ(listed(inOutSummaryStatement(march(true)), {"g_sn", "rksl", "rkzje", "cksl", "ckzje", "glkczje"}),
              (QStringList{"00000000|0|-5|0|-2|3", "A|1|3|0|0|3"}));
    StatsFilter f = march(true);
    f.category = QStringLiteral("1001");
    EXPECT_EQ(summary(f), QStringList{"A|0|1|0|1"});
    f.costRight = false;
    EXPECT_EQ(listed(inOutSummaryStatement(f), {"gl_kczje", "rkzje", "ckzje", "glkczje"}),
              QStringList{"null|null|null|null"});
}

TEST_F(InOutSummary, TheKeyFindsTheGoodsAndASecondRunChangesNothingStored)
{
    ledger("cj", "CJ01", "2026-03-02", "A", kMain, "1", "3", "200001");
    ledger("cj", "CJ01", "2026-03-02", "C", kMain, "2", "2", "200001");
    StatsFilter f = march(true);
    f.key = QStringLiteral("铅");
    EXPECT_EQ(summary(f), QStringList{"C|0|2|0|2"});
    const QString scratch = getSqlValue("select count(*) from jxc_jxchz");
    summary(march(true));
    EXPECT_EQ(getSqlValue("select count(*) from jxc_jxchz"), scratch);
}

// Random movements over three months: every line reconciles with the
// period ticked or not, and the receipts and issues agree with the stock
// changes of the period summed here.
TEST_F(InOutSummary, EveryLineOfAGeneratedSetReconciles)
{
    QRandomGenerator rng(123);
    const QStringList flags = {"cj", "sc", "ct", "st", "xs", "ly", "xt", "lt", "pd", "db", "bs", "by"};
    for (const char *g : {"A", "B", "C"})
        for (const QString &w : {kMain, kBranch})
            ledger("qc", "", "2026-01-01", g, w, "50", "150", "");
    Decimal in;
    Decimal out;
    for (int day = 1; day <= 90; ++day) {
        const QString flag = flags.at(rng.bounded(flags.size()));
        const bool negative = QStringList{"ct", "st", "xt", "lt", "bs"}.contains(flag) ||
                              (flag == "db" && rng.bounded(2));
        const int qty = (1 + rng.bounded(5)) * (negative ? -1 : 1);
        const QString date = QDate(2026, 2, 1).addDays(day).toString(Qt::ISODate);
        ledger(flag, flag.toUpper() + QString::number(day), date, QStringList{"A", "B", "C"}.at(rng.bounded(3)),
               rng.bounded(2) ? kMain : kBranch, QString::number(qty), QString::number(qty * 3), "200001");
        if (date < "2026-03-01" || date > "2026-03-31")
            continue;
        const Decimal change = Decimal::fromString(QString::number(stockSign(flag) * qty));
        if (flag == "pd")
            in = in + change;
        else if (change > Decimal())
            in = in + change;
        else
            out = out - change;
    }
    for (bool periodOnly : {true, false})
        expectReconciled(march(periodOnly));
    Decimal listedIn;
    Decimal listedOut;
    for (const QString &line : summary(march(false))) {
        listedIn = listedIn + Decimal::fromString(line.section('|', 2, 2));
        listedOut = listedOut + Decimal::fromString(line.section('|', 3, 3));
    }
    EXPECT_EQ(listedIn, in);
    EXPECT_EQ(listedOut, out);
}
