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
#include "posting.h"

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
    GoodsAverageSum held;
    void add(const QVariant &q, const QVariant &v, const QVariant &k, const QVariant &cost, const QVariant &average)
    {
        qty += Decimal::fromVariant(q);
        value += Decimal::fromVariant(v);
        stock += Decimal::fromVariant(k);
        held.add(Decimal::fromVariant(q), Decimal::fromVariant(cost));
        goodsAverage = Decimal::fromVariant(average);
    }
};

// Per goods item the sums as listedRows prints a row: the warehouses'
// values summed, the cost the goods' average at the date by the postings'
// rule (the average of now where no warehouse held stock).
QStringList printedSums(const QMap<QString, Summed> &sums)
{
    QStringList out;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        const Summed &s = it.value();
        const Decimal cost = s.held.average().value_or(s.goodsAverage);
        out << QStringList{it.key(), s.qty.toString(), cost.toString(), s.value.toString(), s.stock.toString()}
                   .join('|');
    }
    return out;
}

// The footer counts and sums the rows expected; a page is a slice of them.
void expectFooterAndPage(const StockAtDateFilter &filter, const QStringList &expected)
{
    const StockTotals t = stockAtDateTotals(filter);
    Decimal qty, value;
    for (const QString &r : expected) {
        qty += Decimal::fromString(r.section('|', 1, 1));
        value += Decimal::fromString(r.section('|', 3, 3));
    }
    EXPECT_EQ(t.rows, expected.size());
    EXPECT_EQ(t.qty, qty);
    EXPECT_EQ(t.stockValue, value);
    EXPECT_EQ(listedRows(pageOf(stockAtDateStatement(filter), 1, 2)), expected.mid(1, 2));
}

}  // namespace

class StockAtDate : public TransferTest {
protected:
    // The list over all warehouses as the lists of each warehouse make it.
    QStringList summedOverWarehouses(const QDate &date)
    {
        QMap<QString, Summed> sums;
        for (const QString &w : {kTransferOut, kTransferIn}) {
            QSqlQuery q = openStatement(stockAtDateStatement({w, date, "", ""}));
            const QSqlRecord r = q.record();
            while (q.next())
                sums[q.value(r.indexOf("g_sn")).toString()].add(q.value(r.indexOf("gl_kc")),
                                                                q.value(r.indexOf("gl_kczje")),
                                                                q.value(r.indexOf("kc_sl")),
                                                                q.value(r.indexOf("gl_pjjj")),
                                                                q.value(r.indexOf("g_pjjj")));
        }
        return printedSums(sums);
    }
    // A transfer on 03-05 of part of A and all of B, then receipts dated
    // before it: A into the issuing warehouse, B into the receiving one.
    void transferThenBackDatedReceipts()
    {
        header("DB26030510001");
        line("DB26030510001", "A", "3", "4");
        line("DB26030510001", "B", "5", "2");
        KcdbRules transfer;
        ASSERT_TRUE(succeeded(approveDocument(transfer.kind(), transfer, "DB26030510001", "admin", "2026-03-07")));
        purchase("CJ26030210001", "2026-03-02", {{"A", "10", "8"}, {"C", "1", "5"}});
        ASSERT_TRUE(succeeded(approveDocument("CJ26030210001")));
        purchase("CJ26030410001", "2026-03-04", {{"B", "2", "3.3"}}, "", 1, "100001", kTransferIn);
        ASSERT_TRUE(succeeded(approveDocument("CJ26030410001")));
    }
};

TEST_F(StockAtDate, AllWarehousesAreEachWarehouseSummed)
{
    execSql("update jxc_goods set g_jy=0");  // enabled, as the goods dialog saves them
    ASSERT_NO_FATAL_FAILURE(transferThenBackDatedReceipts());

    for (const char *day : {"2025-12-31", "2026-01-01", "2026-03-02", "2026-03-04", "2026-03-05", "2026-03-31"}) {
        SCOPED_TRACE(day);
        const StockAtDateFilter all{kAllWarehouses, QDate::fromString(day, "yyyy-MM-dd"), "", ""};
        const QStringList expected = summedOverWarehouses(all.date);
        EXPECT_EQ(listedRows(stockAtDateStatement(all)), expected);
        expectFooterAndPage(all, expected);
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

namespace {
// The stock at a date over all warehouses by its plain definition: per
// enabled goods item, the last ledger row on or before the day (latest
// date, highest id on it) of each of its pairs with a stock row, summed; a
// goods item without any such row is not listed. Rows as listedRows prints
// them, in code order, for the goods given.
QStringList lastRowsSummed(const QDate &date, const QStringList &goods)
{
    const QString bound = date.toString("yyyy-MM-dd") + " 23:59:59";
    QMap<QString, Summed> sums;
    QSqlQuery q = openSelectQuery(
        "select b.g_sn,x.gl_kc,x.gl_kczje,b.kc_sl,x.gl_pjjj,a.g_pjjj from jxc_kcsp b join jxc_goods a on a.g_sn=b.g_sn "
        "join jxc_goodslist x on x.g_sn=b.g_sn and x.ck_sn=b.ck_sn where a.g_jy=0 and x.gl_kdrq<=? and not exists "
        "(select 1 from jxc_goodslist y where y.g_sn=x.g_sn and y.ck_sn=x.ck_sn and y.gl_kdrq<=? and "
        "(y.gl_kdrq>x.gl_kdrq or (y.gl_kdrq=x.gl_kdrq and y.id>x.id)))",
        {bound, bound});
    while (q.next()) {
        if (goods.contains(q.value(0).toString()))
            sums[q.value(0).toString()].add(q.value(1), q.value(2), q.value(3), q.value(4), q.value(5));
    }
    return printedSums(sums);
}
}  // namespace

// The list, its pages and its footer over all warehouses against the plain
// definition, for every filter, on three warehouses with back-dated rows,
// pairs whose rows all come after the day, negative stock, a transfer, a
// disabled goods item and an operator bound to one warehouse (the list over
// all warehouses is not narrowed by the binding: the screen offers it to no
// bound operator).
TEST_F(StockAtDate, AllWarehousesMatchTheLastRowsOfEveryFilter)
{
    const QString third = QStringLiteral("100003");
    addWarehouse(third, QStringLiteral("三仓库"));
    addGoods("D", QStringLiteral("丁商品"), "6");
    addGoods("E", QStringLiteral("戊商品"), "5");
    execSql("update jxc_goods set g_jy=0");
    execSql("update jxc_goods set gc_sn='2001' where g_sn in ('C','E')");
    setParam("cs_kc", 1);  // negative stock allowed
    ASSERT_NO_FATAL_FAILURE(transferThenBackDatedReceipts());
    // C sold in the third warehouse before it held any: negative there,
    // then received after the day.
    sale("XS26030310001", "2026-03-03", {{"C", "3", "9"}}, "100001", third);
    ASSERT_TRUE(succeeded(approveDocument("XS26030310001")));
    purchase("CJ26031010001", "2026-03-10", {{"C", "2", "4"}, {"A", "1", "7"}}, "", 1, "100001", third);
    ASSERT_TRUE(succeeded(approveDocument("CJ26031010001")));
    // E only after the day; D disabled with stock.
    openingStock("E", third, "4", "5", "2026-03-20");
    openingStock("D", kTransferIn, "2", "6", "2026-02-01");
    execSql("update jxc_goods set g_jy=1 where g_sn='D'");
    ASSERT_EQ(value("select count(*) from jxc_kcsp where kc_sl<0"), "1");

    const QStringList every{"A", "B", "C", "E"};
    const struct {
        const char *name;
        QString category, key;
        QStringList goods;
        bool bound;
    } filters[] = {
        {"all", "", "", every, false},
        {"category", "1", "", {"A", "B"}, false},
        {"subcategory", "2001", "", {"C", "E"}, false},
        {"key", "", QStringLiteral("甲"), {"A"}, false},
        {"code", "", "c", {"C"}, false},
        {"warehouse name", "", QStringLiteral("三仓库"), {}, false},
        {"bound operator", "", "", every, true},
    };
    for (const auto &f : filters) {
        if (f.bound) {
            setParam("cs_cgyh", 1);
            runtime().curRoleSn = "200001";
            runtime().curOperatorSn = "100009";
            execSql("update jxc_ckxx set ck_asn='100009,' where ck_sn=?", {kTransferIn});
        }
        for (const char *day : {"2025-12-31", "2026-01-01", "2026-03-02", "2026-03-03", "2026-03-04", "2026-03-05",
                                "2026-03-06", "2026-03-10", "2026-03-31"}) {
            SCOPED_TRACE(std::string(f.name) + " " + day);
            const StockAtDateFilter filter{kAllWarehouses, QDate::fromString(day, "yyyy-MM-dd"), f.category, f.key};
            const QStringList expected = lastRowsSummed(filter.date, f.goods);
            EXPECT_EQ(listedRows(stockAtDateStatement(filter)), expected);
            expectFooterAndPage(filter, expected);
        }
    }
    // The fixture shows what it is meant to: C negative in the third
    // warehouse on 03-06, E not yet there on 03-05, every goods item on 03-31.
    EXPECT_TRUE(lastRowsSummed(QDate(2026, 3, 6), {"C"}).value(0).startsWith("C|6|"));
    EXPECT_EQ(lastRowsSummed(QDate(2026, 3, 5), every).size(), 3);
    EXPECT_EQ(lastRowsSummed(QDate(2026, 3, 31), every).size(), 4);
}
