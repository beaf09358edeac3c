// The stock at a date over all warehouses against the stock of each
// warehouse at that date summed, on postings that move goods between the
// warehouses and rows posted back-dated, and the way SQLite reads it.

#include <QMap>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

#include "approval.h"
#include "datamodule.h"
#include "kcdb_rules.h"
#include "queryplan.h"
#include "runtime.h"
#include "stockquery.h"
#include "testdb.h"
#include "transferdocs.h"
#include "outcomecheck.h"

namespace {

// A row of the list: its code and numbers as Decimals print them.
QStringList listedRows(const SqlStatement &s)
{
    QStringList out;
    QSqlQuery q = openStatement(s);
    const QSqlRecord r = q.record();
    while (q.next()) {
        QStringList fields{q.value(r.indexOf("g_sn")).toString()};
        for (const char *c : {"gl_kc", "gl_pjjj", "gl_kczje", "kc_sl"})
            fields << Decimal::fromVariant(q.value(r.indexOf(c))).toString();
        out << fields.join('|');
    }
    return out;
}

struct Summed {
    Decimal qty, value, stock, goodsAverage;
};

}  // namespace

class StockAtDate : public TransferTest {
protected:
    // The list over all warehouses as the lists of each warehouse make it:
    // per goods item the sums, the cost |Σ value / Σ qty| (the goods'
    // average and no value where the quantity sums to 0).
    QStringList summedOverWarehouses(const QDate &date)
    {
        QMap<QString, Summed> sums;
        for (const QString &w : {kTransferOut, kTransferIn}) {
            QSqlQuery q = openStatement(stockAtDateStatement({w, date, "", ""}));
            const QSqlRecord r = q.record();
            while (q.next()) {
                Summed &s = sums[q.value(r.indexOf("g_sn")).toString()];
                s.qty += Decimal::fromVariant(q.value(r.indexOf("gl_kc")));
                s.value += Decimal::fromVariant(q.value(r.indexOf("gl_kczje")));
                s.stock += Decimal::fromVariant(q.value(r.indexOf("kc_sl")));
                s.goodsAverage = Decimal::fromVariant(q.value(r.indexOf("g_pjjj")));
            }
        }
        QStringList out;
        for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
            const Summed &s = it.value();
            const bool none = s.qty.isZero();
            const Decimal cost = none ? s.goodsAverage : s.value.dividedBy(s.qty, runtime().amountDecimals).abs();
            out << QStringList{it.key(), s.qty.toString(), cost.toString(), (none ? Decimal() : s.value).toString(),
                               s.stock.toString()}
                       .join('|');
        }
        return out;
    }
};

TEST_F(StockAtDate, AllWarehousesAreEachWarehouseSummed)
{
    execSql("update jxc_goods set g_jy=0");  // enabled, as the goods dialog saves them
    // A transfer on 03-05 of part of A and all of B, then receipts dated
    // before it: A into the issuing warehouse, B into the receiving one.
    header("DB26030510001");
    line("DB26030510001", "A", "3", "4");
    line("DB26030510001", "B", "5", "2");
    KcdbRules transfer;
    ASSERT_TRUE(succeeded(approveDocument(transfer.kind(), transfer, "DB26030510001", "admin", "2026-03-07")));
    purchase("CJ26030210001", "2026-03-02", {{"A", "10", "8"}, {"C", "1", "5"}});
    ASSERT_TRUE(succeeded(approveDocument("CJ26030210001")));
    purchase("CJ26030410001", "2026-03-04", {{"B", "2", "3.3"}}, "", 1, "100001", kTransferIn);
    ASSERT_TRUE(succeeded(approveDocument("CJ26030410001")));

    for (const char *day : {"2025-12-31", "2026-01-01", "2026-03-02", "2026-03-04", "2026-03-05", "2026-03-31"}) {
        SCOPED_TRACE(day);
        const StockAtDateFilter all{kAllWarehouses, QDate::fromString(day, "yyyy-MM-dd"), "", ""};
        const QStringList expected = summedOverWarehouses(all.date);
        EXPECT_EQ(listedRows(stockAtDateStatement(all)), expected);
        // The footer counts and sums the same rows; a page is a slice of them.
        const StockTotals t = stockAtDateTotals(all);
        Decimal qty, value;
        for (const QString &r : expected) {
            qty += Decimal::fromString(r.section('|', 1, 1));
            value += Decimal::fromString(r.section('|', 3, 3));
        }
        EXPECT_EQ(t.rows, expected.size());
        EXPECT_EQ(t.qty, qty);
        EXPECT_EQ(t.stockValue, value);
        EXPECT_EQ(listedRows(pageOf(stockAtDateStatement(all), 1, 1)), expected.mid(1, 1));
    }
    // The days are not all alike: the transfer and the back-dated rows show.
    EXPECT_NE(summedOverWarehouses(QDate(2026, 3, 4)), summedOverWarehouses(QDate(2026, 3, 5)));
    EXPECT_NE(summedOverWarehouses(QDate(2026, 3, 2)), summedOverWarehouses(QDate(2026, 1, 1)));
}

// Over all warehouses SQLite walks the goods along their code and each
// goods item's pairs along theirs: the sums come goods item by goods item,
// in the list's order, with nothing sorted in a temporary tree.
TEST_F(StockAtDate, AllWarehousesSortNothing)
{
    if (testdb::serverRun())
        GTEST_SKIP() << "the plan is read from SQLite";
    const QString text = queryPlan(stockAtDateStatement({kAllWarehouses, QDate(2026, 3, 5), "", ""}));
    EXPECT_FALSE(text.contains("TEMP B-TREE")) << qPrintable(text);
    EXPECT_TRUE(text.contains(QRegularExpression("SEARCH x USING (COVERING )?INDEX ix_jxc_goodslist")))
        << qPrintable(text);
}
