// The stock card's statements: the kinds in words and their in and out
// columns, the order, the filters, paging, the footer, the warehouse
// binding, and which documents the card may cancel.

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QThread>

#include "changemark.h"
#include "datamodule.h"
#include "indexorder.h"
#include "ledgermark.h"
#include "queryplan.h"
#include "runtime.h"
#include "stockcard.h"
#include "stockquery.h"
#include "stockrows.h"
#include "testdb.h"
#include "transaction.h"
#include "warehouseaccess.h"

namespace {
const QDate kFrom(2026, 1, 1);
const QDate kTo(2026, 12, 31);
}  // namespace

class StockCard : public StockRowsTest {
protected:
    void SetUp() override
    {
        StockRowsTest::SetUp();
        if (IsSkipped())
            return;
        execSql("insert into jxc_goodsclass (gc_sn,gc_name) values ('10','饮料'),('1001','碳酸饮料')");
        goods("A", QStringLiteral("可乐"), "1001", "0", "3");
        goods("B", QStringLiteral("雪碧"), "10", "0", "3");
        // A goods item whose name is the other one's code.
        goods("C", QStringLiteral("A"), "10", "0", "3");
        execSql("update jxc_goods set g_jm='kl',gg_name='330ml' where g_sn='A'");
    }
    void ledger(const QString &goods, const QString &warehouse, const QString &date, const QString &flag,
                const QString &qty, const QString &amount, const QString &number = QString())
    {
        const QString name = value_("select g_name from jxc_goods where g_sn=?", {goods});
        const QString whName = warehouse == kMain ? QStringLiteral("A仓") : QStringLiteral("B仓");
        execSql("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,ck_sn,ck_name,gl_sl,gl_dj,gl_zje,gl_kc,"
                "gl_sqsl) values (?,?,?,?,?,?,?,?,2,?,0,0)",
                {flag, number, date, goods, name, warehouse, whName, qty, amount});
    }
    QString value_(const QString &sql, const QVariantList &params = {}) { return getSqlValue(sql, params); }
    static StockCardFilter all()
    {
        StockCardFilter f;
        f.from = kFrom;
        f.to = kTo;
        return f;
    }
    static QStringList listed(const SqlStatement &s, const QStringList &columns)
    {
        QStringList out;
        QSqlQuery q = openStatement(s);
        while (q.next()) {
            QStringList fields;
            for (const QString &c : columns)
                fields << db::valueText(db::columnValue(q, c));
            out << fields.join('|');
        }
        return out;
    }
    static QStringList codes(const StockCardFilter &f) { return listed(stockCardStatement(f), {"g_sn", "gl_kdrq"}); }
    // The statement's plan as the database tells it.
    static QString plan(const SqlStatement &s)
    {
        if (!testdb::serverRun())
            return queryPlan(s);
        QString sql = s.sql;
        for (const QVariant &v : s.params)
            sql.replace(sql.indexOf('?'), 1, v.typeId() == QMetaType::Int ? v.toString() : "'" + v.toString() + "'");
        QStringList lines;
        QSqlQuery q = openSelectQuery("explain (costs off) " + sql);
        while (q.next())
            lines << q.value(0).toString();
        return lines.join('\n');
    }
    // The footer worked out from the rows the card lists.
    static StockCardTotals sumsOfListed(const StockCardFilter &f)
    {
        StockCardTotals t;
        QSqlQuery q = openStatement(stockCardStatement(f));
        while (q.next()) {
            ++t.rows;
            t.inQty += Decimal::fromVariant(db::columnValue(q, "rksl"));
            t.inAmount += Decimal::fromVariant(db::columnValue(q, "rkje"));
            t.outQty += Decimal::fromVariant(db::columnValue(q, "cksl"));
            t.outAmount += Decimal::fromVariant(db::columnValue(q, "ckje"));
            t.rowsWithoutWarehouseName += db::columnValue(q, "ck_name").isNull() ? 1 : 0;
        }
        return t;
    }
};

TEST_F(StockCard, EveryKindIsNamedAndFillsItsSideWithTheStoredSignsTurnedWhereStoredNegative)
{
    struct Case {
        const char *flag;
        const char *qty;
        const char *amount;
        const char *expected;  // dnote|rksl|rkje|cksl|ckje; empty: not listed
    };
    const Case cases[] = {
        {"qc", "5", "10", "期初数|5|10|0|0"},
        {"qc", "0", "0", ""},
        {"cj", "4", "8", "采购入库单|4|8|0|0"},
        {"ct", "-2", "-4", "采购退货单|0|0|2|4"},
        {"xs", "3", "6", "商品销售单|0|0|3|6"},
        {"xs", "0", "0", "商品销售单|0|0|0|0"},
        {"xs", "-1", "-2", "顾客退货单|1|2|0|0"},
        {"xt", "-2", "-4", "顾客退货单|2|4|0|0"},
        {"pd", "-1", "-2", "库存盘点单|-1|-2|0|0"},
        {"db", "6", "12", "库存调拨入库|6|12|0|0"},
        {"db", "-6", "-12", "库存调拨出库|0|0|6|12"},
        {"db", "0", "0", ""},
        {"bs", "-1", "-2", "商品报损|0|0|1|2"},
        {"by", "1", "2", "商品报溢|1|2|0|0"},
        {"sc", "7", "14", "生产入库单|7|14|0|0"},
        {"st", "-3", "-6", "次品返工单|0|0|3|6"},
        {"ly", "2", "4", "部门领用单|0|0|2|4"},
        {"lt", "-1", "-2", "部门退回单|1|2|0|0"},
        {"jg", "1", "2", "加工入库|1|2|0|0"},
        {"pl", "-1", "-2", "配料出库|0|0|1|2"},
        {"zz", "1", "2", ""},
    };
    QStringList expected;
    int day = 1;
    for (const Case &c : cases) {
        ledger("A", kMain, QStringLiteral("2026-03-%1").arg(day++, 2, 10, QLatin1Char('0')), c.flag, c.qty, c.amount);
        if (*c.expected)
            expected << QString::fromUtf8(c.expected);
    }
    EXPECT_EQ(listed(stockCardStatement(all()), {"dnote", "rksl", "rkje", "cksl", "ckje"}), expected);
    const QStringList prices = listed(stockCardStatement(all()), {"rkdj", "ckdj"});
    EXPECT_EQ(prices.first(), "2|0");
    EXPECT_EQ(prices.at(2), "0|2");
}

TEST_F(StockCard, RunsWarehouseByWarehouseGoodsByGoodsInReplayOrderWithinTheDates)
{
    ledger("B", kMain, "2026-02-01", "cj", "1", "2");
    ledger("A", kBranch, "2026-02-03", "db", "3", "6", "DB001");
    ledger("A", kMain, "2026-02-03", "db", "-3", "-6", "DB001");
    ledger("A", kMain, "2026-02-01", "cj", "5", "10");
    ledger("A", kMain, "2026-02-01", "xs", "1", "2");           // same date: by id
    ledger("A", kMain, "2025-12-31 23:59:59", "cj", "1", "2");  // before the range
    ledger("A", kMain, "2026-12-31", "xs", "1", "2");           // on the last day
    ledger("A", kMain, "2027-01-01", "xs", "1", "2");           // after it
    EXPECT_EQ(listed(stockCardStatement(all()), {"ck_name", "g_sn", "gl_kdrq", "dnote"}),
              QStringList({QStringLiteral("A仓|A|2026-02-01|采购入库单"), QStringLiteral("A仓|A|2026-02-01|商品销售单"),
                           QStringLiteral("A仓|A|2026-02-03|库存调拨出库"),
                           QStringLiteral("A仓|A|2026-12-31|商品销售单"), QStringLiteral("A仓|B|2026-02-01|采购入库单"),
                           QStringLiteral("B仓|A|2026-02-03|库存调拨入库")}));

    StockCardFilter branch = all();
    branch.warehouse = kBranch;
    EXPECT_EQ(codes(branch), QStringList({"A|2026-02-03"}));
    StockCardFilter everyWarehouse = all();
    everyWarehouse.warehouse = kAllWarehouses;
    EXPECT_EQ(codes(everyWarehouse).size(), 6);
}

TEST_F(StockCard, GoodsFiltersByKeyCategoryOrOneGoodsCode)
{
    ledger("A", kMain, "2026-02-01", "cj", "1", "2");
    ledger("B", kMain, "2026-02-02", "cj", "1", "2");
    ledger("C", kMain, "2026-02-03", "cj", "1", "2");
    // A ledger row whose goods item has no name on the row is left out.
    execSql("insert into jxc_goodslist (gl_flag,gl_kdrq,g_sn,ck_sn,ck_name,gl_sl,gl_zje) "
            "values ('cj','2026-02-04','A',?,'A仓',1,2)",
            {kMain});
    struct Case {
        const char *key;
        bool exact;
        const char *category;
        const char *goodsSn;
        QStringList expected;
    };
    const Case cases[] = {
        {"", false, "", "", {"A", "B", "C"}},
        {"A", true, "", "", {"A", "C"}},  // the code of A, the name of C
        {"a", true, "", "", {"A", "C"}},  // whatever the case
        {"KL", true, "", "", {"A"}},      // the short code
        {"k", true, "", "", {}},          // not a whole field
        {"k", false, "", "", {"A"}},      // contained
        {"330", false, "", "", {"A"}},    // in the size
        {"雪", false, "", "", {"B"}},
        {"", false, "10", "", {"B", "C"}},  // the category itself, not its sub-category
        {"", false, "1001", "", {"A"}},
        {"", false, "", "A", {"A"}},  // one goods item: its code only
        {"B", true, "", "A", {"A"}},  // the code wins over the key
        {"A", true, "1001", "", {"A"}},  // one goods item left by the category
    };
    for (const Case &c : cases) {
        StockCardFilter f = all();
        f.key = QString::fromUtf8(c.key);
        f.exact = c.exact;
        f.category = QLatin1String(c.category);
        f.goodsSn = QLatin1String(c.goodsSn);
        QStringList goods = listed(stockCardStatement(f), {"g_sn"});
        EXPECT_EQ(goods, c.expected) << c.key << " " << c.category << " " << c.goodsSn;
        // A key typed exactly that one goods item answers makes the card
        // that item's, listing the same rows.
        StockCardFilter pinned = f;
        pinStockCardGoods(pinned);
        EXPECT_EQ(listed(stockCardStatement(pinned), {"g_sn"}), c.expected) << c.key << " " << c.category;
        const bool one = c.exact && *c.key && c.expected.size() == 1;
        EXPECT_EQ(pinned.goodsSn, one ? c.expected.first() : f.goodsSn) << c.key << " " << c.category;
    }
}

TEST_F(StockCard, PagesCoverTheRowsOnceAndTheFooterSumsTheSameRows)
{
    for (int i = 0; i < 23; ++i) {
        ledger("A", i % 2 ? kMain : kBranch, QStringLiteral("2026-04-%1").arg(i + 1, 2, 10, QLatin1Char('0')),
               i % 3 ? "cj" : "xs", QString::number(i + 1), QString::number(2 * (i + 1)));
    }
    ledger("B", kMain, "2026-04-01", "ct", "-2", "-4");
    StockCardFilter f = all();
    f.goodsSn = "A";
    const SqlStatement s = stockCardStatement(f);
    const QStringList whole = listed(s, {"id"});
    QStringList paged;
    for (int offset = 0; offset < 30; offset += 10)
        paged += listed(pageOf(s, offset, 10), {"id"});
    EXPECT_EQ(paged, whole);
    EXPECT_EQ(whole.size(), 23);

    for (const StockCardFilter &filter : {f, all()}) {
        const StockCardTotals listedSums = sumsOfListed(filter);
        const StockCardTotals t = stockCardTotals(filter);
        EXPECT_EQ(t.rows, listedSums.rows);
        EXPECT_EQ(t.inQty, listedSums.inQty);
        EXPECT_EQ(t.inAmount, listedSums.inAmount);
        EXPECT_EQ(t.outQty, listedSums.outQty);
        EXPECT_EQ(t.outAmount, listedSums.outAmount);
        EXPECT_FALSE(t.outQty.isZero());
    }
}

TEST_F(StockCard, TheFooterCountsAndSumsExactlyTheRowsListedForEveryFilter)
{
    // Every kind with each sign it may be stored with, and the rows the card
    // leaves out: unknown kinds, a row without a flag, opening and transfer
    // rows of quantity 0, rows without a quantity, without a goods name,
    // without a warehouse name, outside the dates, of another goods item.
    struct Row {
        const char *goods;
        bool branch;
        const char *flag;  // empty: null
        const char *qty;   // empty: null
        const char *amount;
    };
    const Row rows[] = {
        {"A", false, "qc", "5", "10"},  {"A", false, "qc", "0", "3"},   {"A", false, "qc", "", "4"},
        {"A", false, "cj", "4", "8.5"}, {"A", false, "cj", "", "1"},    {"A", false, "ct", "-2", "-4"},
        {"A", false, "xs", "3", "6"},   {"A", false, "xs", "0", "7"},   {"A", false, "xs", "-1", "-2.25"},
        {"A", false, "xs", "", "9"},    {"A", true, "xt", "-2", "-4"},  {"A", true, "pd", "-1", "-2"},
        {"A", true, "pd", "2", "4"},    {"A", true, "db", "6", "12"},   {"A", false, "db", "-6", "-12"},
        {"A", false, "db", "0", "5"},   {"A", false, "db", "", "5"},    {"A", true, "bs", "-1", "-2"},
        {"A", true, "by", "1", "2"},    {"B", false, "sc", "7", "14"},  {"B", true, "st", "-3", "-6"},
        {"B", false, "ly", "2", "4"},   {"B", false, "lt", "-1", "-2"}, {"C", false, "jg", "1", "2"},
        {"C", true, "pl", "-1", "-2"},  {"A", false, "zz", "1", "2"},   {"A", false, "", "1", "2"},
        {"A", false, "XS", "1", "2"},   {"B", true, "cj", "1", ""},
    };
    int day = 1;
    for (const Row &r : rows) {
        execSql("insert into jxc_goodslist (gl_flag,gl_kdrq,g_sn,g_name,ck_sn,ck_name,gl_sl,gl_dj,gl_zje) "
                "values (?,?,?,(select g_name from jxc_goods where g_sn=?),?,?,?,2,?)",
                {*r.flag ? QVariant(QString::fromLatin1(r.flag)) : QVariant(QMetaType(QMetaType::QString)),
                 QStringLiteral("2026-05-%1").arg(day++ % 28 + 1, 2, 10, QLatin1Char('0')), r.goods, r.goods,
                 r.branch ? kBranch : kMain, r.branch ? QStringLiteral("B仓") : QStringLiteral("A仓"),
                 *r.qty ? QVariant(QString::fromLatin1(r.qty)) : QVariant(QMetaType(QMetaType::QString)),
                 *r.amount ? QVariant(QString::fromLatin1(r.amount)) : QVariant(QMetaType(QMetaType::QString))});
    }
    ledger("A", kMain, "2026-05-03", "cj", "1", "2");
    ledger("A", kMain, "2027-01-01", "cj", "1", "2");  // after the dates
    execSql("update jxc_goodslist set ck_name=null where id in (select max(id) from jxc_goodslist where gl_flag='xs' "
            "union select max(id) from jxc_goodslist where gl_flag='ly')");
    execSql("insert into jxc_goodslist (gl_flag,gl_kdrq,g_sn,ck_sn,ck_name,gl_sl,gl_zje) values "
            "('cj','2026-05-02','A',?,'A仓',1,2)",
            {kMain});  // no goods name
    // A ledger row of a goods item that is no longer in the goods list.
    execSql("insert into jxc_goodslist (gl_flag,gl_kdrq,g_sn,g_name,ck_sn,ck_name,gl_sl,gl_zje) values "
            "('cj','2026-05-02','Z','旧商品',?,'A仓',1,2)",
            {kMain});

    struct Case {
        const char *name;
        const char *goodsSn;
        const char *key;
        const char *category;
        const char *warehouse;
        bool bound;  // the operator sees only the branch
    };
    const Case cases[] = {
        {"every row", "", "", "", "", false},
        {"one goods item", "A", "", "", "", false},
        {"one goods item, one warehouse", "A", "", "", "100001", false},
        {"a key", "", "雪", "", "", false},
        {"a category", "", "", "10", "", false},
        {"every warehouse of a bound operator", "", "", "", "-1", true},
        {"one goods item of a bound operator", "A", "", "", "", true},
    };
    for (const Case &c : cases) {
        if (c.bound) {
            setParam("cs_cgyh", 1);
            runtime().curRoleSn = "200001";
            runtime().curOperatorSn = "100009";
            execSql("update jxc_ckxx set ck_asn='100009,' where ck_sn=?", {kBranch});
        }
        StockCardFilter f = all();
        f.goodsSn = QLatin1String(c.goodsSn);
        f.key = QString::fromUtf8(c.key);
        f.category = QLatin1String(c.category);
        f.warehouse = QLatin1String(c.warehouse);
        const StockCardTotals listedSums = sumsOfListed(f);
        ASSERT_GT(listedSums.rows, 0) << c.name;
        const StockCardTotals t = stockCardTotals(f);
        EXPECT_EQ(t.rows, listedSums.rows) << c.name;
        EXPECT_EQ(t.inQty.toString(6), listedSums.inQty.toString(6)) << c.name;
        EXPECT_EQ(t.inAmount.toString(6), listedSums.inAmount.toString(6)) << c.name;
        EXPECT_EQ(t.outQty.toString(6), listedSums.outQty.toString(6)) << c.name;
        EXPECT_EQ(t.outAmount.toString(6), listedSums.outAmount.toString(6)) << c.name;
        EXPECT_EQ(t.rowsWithoutWarehouseName, listedSums.rowsWithoutWarehouseName) << c.name;
    }
    // The whole card, worked out by hand; the sale without a warehouse
    // name has no quantity and is not on the card.
    runtime().curRoleSn = kBuiltInRoleSn;
    const StockCardTotals t = stockCardTotals(all());
    EXPECT_EQ(t.rows, 22);
    EXPECT_EQ(t.inQty.toString(2), "31.00");
    EXPECT_EQ(t.outQty.toString(2), "18.00");
    EXPECT_EQ(t.rowsWithoutWarehouseName, 1);
}

TEST_F(StockCard, PagesReadAfterTheLastRowListTheWholeCardInItsOrderAcrossTiesOfTheDate)
{
    // Many rows a day, in two warehouses, of two goods items, entered out of
    // order.
    const char *days[] = {"2026-03-02", "2026-03-01", "2026-03-02", "2026-03-03"};
    for (int i = 0; i < 36; ++i)
        ledger(i % 3 ? "A" : "B", i % 4 ? kMain : kBranch, QLatin1String(days[i % 4]), "cj", "1", "2");
    struct Case {
        const char *name;
        const char *goodsSn;
        const char *warehouse;
        bool unnamed;  // a row without a warehouse name: pages by offset
    };
    const Case cases[] = {
        {"one goods item, every warehouse", "A", "-1", false},
        {"one goods item, one warehouse", "A", "100001", false},
        {"every goods item, every warehouse", "", "", false},
        {"every goods item, one warehouse", "", "100001", false},
        {"a row without a warehouse name", "", "", true},
        {"a row without a warehouse name, one warehouse", "A", "100002", true},
    };
    for (const Case &c : cases) {
        execSql("update jxc_goodslist set ck_name=case when ck_sn=? then 'A仓' else 'B仓' end", {kMain});
        if (c.unnamed)
            execSql("update jxc_goodslist set ck_name=null where id=(select min(id) from jxc_goodslist where ck_sn=?)",
                    {kBranch});
        StockCardFilter f = all();
        f.goodsSn = QLatin1String(c.goodsSn);
        f.warehouse = QLatin1String(c.warehouse);
        const KeyedStatement list = stockCardList(f, stockCardTotals(f));
        EXPECT_EQ(list.byOffset, c.unnamed && f.warehouse.isEmpty()) << c.name;
        const QStringList whole = listed(keyedList(list), {"id"});
        ASSERT_GT(whole.size(), 5) << c.name;
        for (int pageSize : {1, 4, 7}) {
            QStringList paged;
            QVariantList after;
            for (int page = 0; page <= whole.size(); ++page) {
                const SqlStatement s = keyedPage(list, after, int(paged.size()), pageSize);
                EXPECT_EQ(s.sql.contains("offset"), list.byOffset && page > 0) << c.name;
                // The row comparison leaves out the columns the conditions
                // hold to one value.
                if (page > 0 && !list.byOffset) {
                    EXPECT_TRUE(s.sql.contains(
                        QStringLiteral("(%1)>(").arg(list.order.mid(list.heldColumns).join(QLatin1Char(',')))))
                        << c.name;
                }
                QSqlQuery q = openStatement(s);
                int read = 0;
                while (q.next()) {
                    ++read;
                    paged << db::valueText(db::columnValue(q, "id"));
                    after.clear();
                    for (const QString &field : list.keyFields)
                        after << db::columnValue(q, field);
                }
                if (read < pageSize)
                    break;
            }
            EXPECT_EQ(paged, whole) << c.name << " by " << pageSize;
        }
    }
    // The statement of the whole card is that list in its order.
    StockCardFilter f = all();
    EXPECT_EQ(stockCardStatement(f).sql, keyedList(stockCardList(f)).sql);
}

TEST_F(StockCard, AFooterKeptForTheNextOpeningFollowsEveryChangeOfTheLedger)
{
    ledger("A", kMain, "2026-03-01", "cj", "5", "10");
    StockCardFilter f = all();
    f.goodsSn = "A";
    const auto inQty = [&f] { return stockCardTotals(f).inQty.toString(0); };
    ASSERT_EQ(inQty(), "5");
    EXPECT_EQ(inQty(), "5");
    // Reading moves no mark, so the second opening takes the kept footer.
    // On the server the mark is the snapshot of the whole cluster, which the
    // other tests' databases there move as well: only SQLite can show it
    // standing still between two readings.
    const QString mark = databaseChangeMark();
    EXPECT_FALSE(mark.isEmpty());
    if (!testdb::serverRun()) {
        EXPECT_EQ(databaseChangeMark(), mark);
    }

    // Written on this connection: a row more, a quantity changed.
    ledger("A", kMain, "2026-03-02", "cj", "2", "4");
    EXPECT_EQ(inQty(), "7");
    execSql("update jxc_goodslist set gl_sl=3 where gl_sl=2");
    EXPECT_EQ(inQty(), "8");

    // Written inside a transaction that is rolled back.
    {
        Transaction tx;
        ledger("A", kMain, "2026-03-03", "cj", "1", "2");
        EXPECT_EQ(inQty(), "9");
        EXPECT_EQ(databaseChangeMark(), QString());
    }
    EXPECT_EQ(inQty(), "8");

    // Committed by another connection (another workstation).
    {
        QSqlDatabase other = QSqlDatabase::cloneDatabase(db::currentConnection(), QStringLiteral("stockcard_other"));
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec("update jxc_goodslist set gl_sl=gl_sl+10 where g_sn='A'"));
        q.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("stockcard_other"));
    EXPECT_EQ(inQty(), "28");

    // Another card is not given this one's footer.
    f.goodsSn = "B";
    EXPECT_EQ(inQty(), "0");
}

TEST_F(StockCard, TheFooterSummedInAThreadOfItsOwnIsTheFooterInPlaceAndIsKept)
{
    for (int i = 0; i < 30; ++i)
        ledger(i % 3 ? "A" : "B", i % 2 ? kMain : kBranch, "2026-05-02", i % 4 ? "cj" : "xs", QString::number(i + 1),
               QString::number(3 * (i + 1)));
    StockCardFilter f = all();
    for (const QString &goods : {QString(), QStringLiteral("A")}) {
        f.goodsSn = goods;
        const StockCardTotals listedSums = sumsOfListed(f);
        const QString mark = databaseChangeMark();
        EXPECT_FALSE(keptStockCardTotals(f).has_value());
        StockCardTotalsJob job(f);
        EXPECT_FALSE(job.kept().has_value());
        ASSERT_TRUE(job.start());
        EXPECT_EQ(job.error(), QString());
        const StockCardTotals t = job.totals();
        EXPECT_EQ(t.rows, listedSums.rows);
        EXPECT_EQ(t.inQty, listedSums.inQty);
        EXPECT_EQ(t.inAmount, listedSums.inAmount);
        EXPECT_EQ(t.outQty, listedSums.outQty);
        EXPECT_EQ(t.outAmount, listedSums.outAmount);
        // Kept for the next opening while nothing changes (only SQLite's
        // mark stands still between two readings, see above).
        if (!testdb::serverRun() && databaseChangeMark() == mark) {
            const auto kept = keptStockCardTotals(f);
            ASSERT_TRUE(kept.has_value());
            EXPECT_EQ(kept->rows, listedSums.rows);
        }
        ledger("A", kMain, "2026-05-03", "cj", "1", "1");
        EXPECT_FALSE(keptStockCardTotals(f).has_value());
    }
    // Another connection would not see a running transaction's rows: the
    // sums are read in place.
    Transaction tx;
    ledger("A", kMain, "2026-05-04", "cj", "1", "1");
    StockCardTotalsJob inPlace(f);
    EXPECT_FALSE(inPlace.start());
    EXPECT_EQ(inPlace.error(), QString());
    EXPECT_EQ(inPlace.totals().rows, sumsOfListed(f).rows);
}

// A sum nobody waits for any more (a new search superseded it, its screen
// closed) is stopped where it runs, without waiting for its thread, and
// nothing of it is kept. On the server it waits for a lock another
// workstation holds, which it would wait out otherwise.
TEST_F(StockCard, ASupersededSumIsStoppedWhereItRunsAndNothingOfItIsKept)
{
    for (int i = 0; i < 50; ++i)
        ledger("A", kMain, "2026-06-01", "cj", "1", "2");
    StockCardFilter f = all();
    f.goodsSn = "A";
    QSqlDatabase other = QSqlDatabase::cloneDatabase(db::currentConnection(), QStringLiteral("stockcard_locker"));
    ASSERT_TRUE(other.open());
    {
        QSqlQuery lock(other);
        if (testdb::serverRun()) {
            ASSERT_TRUE(lock.exec("begin"));
            ASSERT_TRUE(lock.exec("lock table jxc_goodslist in access exclusive mode"));
        }
        StockCardTotalsJob job(f);
        ASSERT_TRUE(job.start());
        if (testdb::serverRun()) {
            // Until the sum waits for the lock.
            for (int tries = 0; tries < 2000; ++tries) {
                if (getSqlValue("select count(*) from pg_stat_activity where datname=current_database() and "
                                "wait_event_type='Lock'") == "1")
                    break;
                QThread::msleep(5);
            }
        }
        EXPECT_FALSE(job.stopped());
        job.stop();
        EXPECT_TRUE(job.stopped());
        // Its thread ends while the lock is still held.
        EXPECT_TRUE(job.thread()->wait(QDeadlineTimer(10000)));
        EXPECT_FALSE(job.error().isEmpty());
        job.totals();
        EXPECT_FALSE(keptStockCardTotals(f).has_value());
        if (testdb::serverRun())
            lock.exec("rollback");
    }
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("stockcard_locker"));

    // A job stopped before its thread starts sums nothing, in place or not.
    StockCardTotalsJob early(f);
    early.stop();
    EXPECT_FALSE(early.error().isEmpty());
    EXPECT_EQ(early.totals().rows, 0);
    EXPECT_FALSE(keptStockCardTotals(f).has_value());
    // One that nobody stops sums the card.
    StockCardTotalsJob next(f);
    ASSERT_TRUE(next.start());
    EXPECT_EQ(next.error(), QString());
    EXPECT_EQ(next.totals().rows, 50);
}

TEST_F(StockCard, ABoundOperatorIsRefusedWithoutWarehousesAndSeesOnlyHisOwn)
{
    ledger("A", kMain, "2026-02-01", "cj", "1", "2");
    ledger("A", kBranch, "2026-02-02", "cj", "1", "2");
    EXPECT_EQ(stockCardRefusal(), QString());
    setParam("cs_cgyh", 1);
    runtime().curRoleSn = "200001";
    runtime().curOperatorSn = "100009";
    EXPECT_EQ(stockCardRefusal(), QStringLiteral("您没有可用的仓库！"));
    EXPECT_TRUE(codes(all()).isEmpty());

    execSql("update jxc_ckxx set ck_asn='100009,' where ck_sn=?", {kBranch});
    EXPECT_EQ(stockCardRefusal(), QString());
    EXPECT_EQ(codes(all()), QStringList({"A|2026-02-02"}));

    runtime().curRoleSn = kBuiltInRoleSn;
    EXPECT_EQ(codes(all()).size(), 2);
}

TEST_F(StockCard, OneGoodsItemIsReadInOrderThroughAnIndex)
{
    if (testdb::serverRun())
        GTEST_SKIP() << "the plan is SQLite's";
    StockCardFilter f = all();
    f.goodsSn = "A";
    const auto plan = [](const SqlStatement &s) {
        QSqlQuery q = openSelectQuery(QStringLiteral("explain query plan ") + s.sql, s.params);
        QStringList lines;
        while (q.next())
            lines << q.value(3).toString();
        return lines.join('\n');
    };
    const QString first = plan(pageOf(stockCardStatement(f), 0, 100));
    EXPECT_FALSE(first.contains("TEMP B-TREE")) << qPrintable(first);
    EXPECT_TRUE(first.contains("ix_jxc_goodslist_g_sn_ck_name_gl_kdrq_id")) << qPrintable(first);
    // A later page seeks its first row in the index instead of walking
    // past the rows before it.
    const QString later = plan(
        keyedPage(stockCardList(f), {QStringLiteral("A仓"), QStringLiteral("2026-04-01"), 7}, 100, 100));
    EXPECT_FALSE(later.contains("TEMP B-TREE")) << qPrintable(later);
    EXPECT_TRUE(later.contains("ix_jxc_goodslist_g_sn_ck_name_gl_kdrq_id (g_sn=? AND (ck_name,gl_kdrq)>(?,?))"))
        << qPrintable(later);
}

TEST_F(StockCard, OnTheServerALaterPageOfOneGoodsItemIsSoughtInThePairsIndex)
{
    if (!testdb::serverRun())
        GTEST_SKIP() << "the plan is the server's";
    for (int i = 0; i < 40; ++i)
        ledger(i % 2 ? "A" : "B", i % 3 ? kMain : kBranch, "2026-04-01", "cj", "1", "2");
    // The plan's shape, not the planner's guess on a few rows.
    execSql("set enable_seqscan=off");
    for (const QString &warehouse : {QStringLiteral("-1"), QString(kMain)}) {
        StockCardFilter f = all();
        f.goodsSn = "A";
        f.warehouse = warehouse;
        const KeyedStatement list = stockCardList(f);
        QVariantList after;
        for (const QString &field : list.keyFields)
            after << (field == "id"        ? QVariant(7)
                      : field == "gl_kdrq" ? QVariant("2026-04-01")
                      : field == "g_sn"    ? QVariant("A")
                      : field == "ck_sn"   ? QVariant(kMain)
                                           : QVariant("A仓"));
        const SqlStatement s = keyedPage(list, after, 100, 100);
        // The server takes no parameters for a plan: the values in place.
        QString sql = s.sql;
        for (const QVariant &v : s.params)
            sql.replace(sql.indexOf('?'), 1, v.typeId() == QMetaType::Int ? v.toString() : "'" + v.toString() + "'");
        QSqlQuery q = openSelectQuery("explain (costs off) " + sql);
        QStringList lines;
        while (q.next())
            lines << q.value(0).toString();
        const QString plan = lines.join('\n');
        // Sought from the first column after those bound by equality: a
        // comparison that begins with the goods code is checked row by row
        // from the goods item's first row.
        EXPECT_TRUE(plan.contains(warehouse == "-1" ? "ROW((ck_name)::text" : "ROW((gl_kdrq)::text")) << qPrintable(plan);
        EXPECT_FALSE(plan.contains("ROW((g_sn)")) << qPrintable(plan);
    }
    execSql("reset enable_seqscan");
}

// Statistics missing or out of date (after a restore or an import) make the
// server expect a handful of rows where a goods item has a million: a
// plan that sorts every row of the item, or walks the date's index, then
// looks cheapest. Here the server is told that reading an index costs a
// fortune, which makes it sort the card's rows as well: every page of a
// card of one goods item still reads the pair's index in its order.
TEST_F(StockCard, OnTheServerEveryPageOfOneGoodsItemReadsThePairsIndexWhateverTheEstimates)
{
    if (!testdb::serverRun())
        GTEST_SKIP() << "the plan is the server's";
    for (int i = 0; i < 40; ++i)
        ledger(i % 2 ? "A" : "B", i % 3 ? kMain : kBranch, "2026-04-01", "cj", "1", "2");
    const auto plan = [](const SqlStatement &s, bool indexOrdered) {
        QString sql = s.sql;
        for (const QVariant &v : s.params)
            sql.replace(sql.indexOf('?'), 1, v.typeId() == QMetaType::Int ? v.toString() : "'" + v.toString() + "'");
        sql = "explain (costs off) " + sql;
        QSqlQuery q = indexOrdered ? openIndexOrderedSelect(sql) : openSelectQuery(sql);
        QStringList lines;
        while (q.next())
            lines << q.value(0).toString();
        return lines.join('\n');
    };
    execSql("set random_page_cost=100000");
    for (const QString &warehouse : {QString(kMain), QStringLiteral("-1")}) {
        StockCardFilter f = all();
        f.goodsSn = "A";
        f.warehouse = warehouse;
        const KeyedStatement list = stockCardList(f);
        ASSERT_TRUE(list.indexOrdered);
        const QString index = warehouse == kMain ? "ix_jxc_goodslist_g_sn_ck_sn_gl_kdrq_id"
                                                 : "ix_jxc_goodslist_g_sn_ck_name_gl_kdrq_id";
        PageStart fromEnd;
        fromEnd.backward = true;
        QVariantList after;
        for (const QString &field : list.keyFields)
            after << (field == "id" ? QVariant(7) : field == "gl_kdrq" ? QVariant("2026-04-01") : QVariant("x"));
        for (const SqlStatement &page :
             {keyedPage(list, {}, 0, 100), keyedPage(list, after, 100, 100), keyedPageAt(list, fromEnd, 100)}) {
            // Left to its estimates, the server sorts.
            EXPECT_TRUE(plan(page, false).contains("Sort")) << qPrintable(plan(page, false));
            const QString read = plan(page, true);
            EXPECT_TRUE(read.contains("Index Scan Backward using " + index) ||
                        read.contains("Index Scan using " + index))
                << qPrintable(read);
            EXPECT_FALSE(read.contains("Sort")) << qPrintable(read);
        }
    }
    execSql("reset random_page_cost");
    // The server's settings are as they were for every other statement.
    EXPECT_EQ(getSqlValue("select current_setting('enable_sort')"), "on");
    EXPECT_EQ(getSqlValue("select current_setting('enable_incremental_sort')"), "on");
}

TEST(StockCardCancel, OnlyTheKindsWithACancelOfTheirOwnAreCancelledFromTheCard)
{
    for (const char *n : {"CJ001", "CT001", "PD001", "SC001", "ST001", "LY001", "LT001", "DB001"})
        EXPECT_TRUE(cardCancelsDocument(QLatin1String(n))) << n;
    for (const char *n : {"XS001", "XT001", "BS001", "BY001", "", "C"})
        EXPECT_FALSE(cardCancelsDocument(QLatin1String(n))) << n;
}

// A figure the operator's rights withhold never leaves the database: the
// card's prices, amounts and balances are null on every row and its
// footer sums no amount, while quantities are listed and summed as before.
TEST_F(StockCard, WithheldFiguresAreNullFromTheDatabase)
{
    ledger("A", kMain, "2026-04-01", "cj", "3", "6");
    ledger("A", kMain, "2026-04-02", "xs", "1", "2");
    execSql("update jxc_goodslist set gl_pjjj=2,gl_kczje=4,gl_sqje=6");
    const QStringList money{"rkdj", "rkje", "ckdj", "ckje", "gl_pjjj", "gl_kczje", "gl_sqje"};
    const struct {
        bool cost, sale;
        QStringList nulls;
    } cases[] = {
        {false, false, money},
        {true, false, {"rkdj", "rkje", "ckdj", "ckje"}},
        {false, true, money},
        {true, true, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "cost " << c.cost << " sale " << c.sale);
        StockCardFilter f = all();
        f.costRight = c.cost;
        f.saleRight = c.sale;
        QStringList nulls;
        for (const QString &column : money) {
            QSqlQuery q = openStatement(stockCardStatement(f));
            bool allNull = true;
            while (q.next())
                allNull = allNull && db::columnValue(q, column).isNull();
            if (allNull)
                nulls << column;
        }
        EXPECT_EQ(nulls, c.nulls);
        EXPECT_EQ(listed(stockCardStatement(f), {"rksl", "cksl"}), QStringList({"3|0", "0|1"}));
        const StockCardTotals t = stockCardTotals(f);
        EXPECT_EQ(t.rows, 2);
        EXPECT_EQ(t.inQty, Decimal::fromString("3"));
        EXPECT_EQ(t.inAmount.isZero(), !(c.cost && c.sale));
    }
}

// The card of this month over every warehouse of a goods item with a long
// history, in a month busy with other goods items: the month holds few of
// the item's rows, so they are sought in the item's index by date, bounded
// by the item and the dates at once, for every page and for the footer,
// with the statistics and without them. Walking the item's index by
// warehouse read its whole history to find them; the date's index, every
// row of the month.
TEST_F(StockCard, TheMonthOfADeepItemOverEveryWarehouseIsReadOnTheItemsIndexByDate)
{
    const auto many = [](const QString &goods, const QString &warehouse, const QString &date, int rows) {
        execSql("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,ck_sn,ck_name,gl_sl,gl_dj,gl_zje,gl_kc,"
                "gl_sqsl) with recursive n(i) as (select 1 union all select i+1 from n where i<?) "
                "select 'cj','CJ1',?,g_sn,g_name,?,?,1,2,2,0,0 from n join jxc_goods on g_sn=?",
                {rows, date, warehouse, warehouse == kMain ? QStringLiteral("A仓") : QStringLiteral("B仓"), goods});
    };
    many("A", kMain, "2025-03-01", 2500);
    many("A", kBranch, "2025-06-01", 2500);
    many("B", kMain, "2026-04-10", 4500);
    // The month a small part of the ledger, as in a firm's.
    many("C", kBranch, "2024-01-01", 20000);
    ledger("A", kMain, "2026-04-02", "cj", "5", "10");
    ledger("A", kBranch, "2026-04-03", "xs", "2", "4");
    ledger("A", kMain, "2026-04-05", "xs", "1", "2");
    StockCardFilter month;
    month.goodsSn = "A";
    month.warehouse = kAllWarehouses;
    month.from = QDate(2026, 4, 1);
    month.to = QDate(2026, 4, 30);
    const QString index = QStringLiteral("ix_jxc_goodslist_g_sn_gl_kdrq");
    for (const bool statistics : {false, true}) {
        SCOPED_TRACE(statistics ? "with statistics" : "without statistics");
        if (statistics)
            execSql("analyze");
        StockCardFilter f = month;
        chooseStockCardIndex(f);
        ASSERT_TRUE(f.datesBound);
        EXPECT_EQ(codes(f), QStringList({"A|2026-04-02", "A|2026-04-05", "A|2026-04-03"}));
        EXPECT_EQ(stockCardTotals(f).rows, 3);
        const KeyedStatement list = stockCardList(f);
        const QVariantList after{QStringLiteral("A仓"), QStringLiteral("2026-04-02"),
                                 value_("select max(id) from jxc_goodslist")};
        for (const SqlStatement &s :
             {keyedPage(list, {}, 0, 100), keyedPage(list, after, 100, 100), stockCardTotalsStatement(f)}) {
            const QString read = plan(s);
            EXPECT_TRUE(read.contains(testdb::serverRun() ? index : index + " (g_sn=? AND gl_kdrq>? AND gl_kdrq<?)"))
                << qPrintable(read);
            EXPECT_FALSE(read.contains(QRegularExpression("ix_jxc_goodslist_(gl_kdrq|g_sn_ck)|Seq Scan on jxc_goodslist")))
                << qPrintable(read);
        }
    }
    // Dates that hold many of its rows: its index by warehouse name gives
    // the card's order; one warehouse's index bounds all three at once.
    StockCardFilter longer = month;
    longer.from = QDate(2025, 1, 1);
    chooseStockCardIndex(longer);
    EXPECT_FALSE(longer.datesBound);
    StockCardFilter one = month;
    one.warehouse = kMain;
    chooseStockCardIndex(one);
    EXPECT_FALSE(one.datesBound);
}

// A busy month of an item with a long history, over every warehouse: the
// month holds many of its rows, but its history outside the month, which
// the index by warehouse name reads past entry by entry, many times more;
// the month is read on the item's index by date, its rows sorted, and
// lists what the card by name lists. On the server the goods item is not
// joined to the month's rows, which without statistics looked it up again
// for each of them. A range that holds most of the item's rows keeps the
// name index, which gives the card's order.
TEST_F(StockCard, ABusyMonthOfADeepItemIsReadOnTheItemsIndexByDate)
{
    // perDay rows of the goods item a day for that many days from the
    // first.
    const auto many = [](const QString &goods, const QString &warehouse, const QDate &first, int days, int perDay) {
        Transaction tx;
        for (int day = 0; day < days; ++day)
            execSql("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,ck_sn,ck_name,gl_sl,gl_dj,gl_zje,"
                    "gl_kc,gl_sqsl) with recursive n(i) as (select 0 union all select i+1 from n where i<?-1) "
                    "select case when i%3=0 then 'xs' else 'cj' end,'D1',?,g_sn,g_name,?,?,1+i%5,2,2*(1+i%5),0,0 "
                    "from n join jxc_goods on g_sn=?",
                    {perDay, first.addDays(day).toString("yyyy-MM-dd"), warehouse,
                     warehouse == kMain ? QStringLiteral("A仓") : QStringLiteral("B仓"), goods});
        tx.commit();
    };
    // Two years of history in both warehouses, then a busy April, busier
    // still for another goods item.
    many("A", kMain, QDate(2024, 1, 1), 600, 40);
    many("A", kBranch, QDate(2024, 3, 1), 600, 20);
    many("A", kMain, QDate(2026, 4, 1), 30, 100);
    many("A", kBranch, QDate(2026, 4, 1), 20, 100);
    many("A", kMain, QDate(2026, 5, 1), 5, 20);
    many("B", kMain, QDate(2026, 4, 1), 30, 600);
    StockCardFilter busy;
    busy.goodsSn = "A";
    busy.warehouse = kAllWarehouses;
    busy.from = QDate(2026, 4, 1);
    busy.to = QDate(2026, 4, 30);
    StockCardFilter history = busy;
    history.from = QDate(2024, 1, 1);
    for (const bool statistics : {false, true}) {
        SCOPED_TRACE(statistics ? "with statistics" : "without statistics");
        if (statistics)
            execSql("analyze");
        StockCardFilter f = busy;
        chooseStockCardIndex(f);
        ASSERT_TRUE(f.datesBound);
        StockCardFilter byName = busy;
        ASSERT_FALSE(byName.datesBound);
        const QStringList fields{"ck_name", "gl_kdrq", "id", "gc_name", "dw_name", "gg_name"};
        const QStringList rows = listed(stockCardStatement(f), fields);
        ASSERT_EQ(rows.size(), 5000);
        EXPECT_EQ(rows, listed(stockCardStatement(byName), fields));
        EXPECT_TRUE(rows.first().endsWith(QStringLiteral("|碳酸饮料|个|330ml"))) << qPrintable(rows.first());
        EXPECT_EQ(stockCardTotals(f), stockCardTotals(byName));
        const QString index = QStringLiteral("ix_jxc_goodslist_g_sn_gl_kdrq");
        for (const SqlStatement &s : {keyedPage(stockCardList(f), {}, 0, 100), stockCardTotalsStatement(f)}) {
            const QString read = plan(s);
            EXPECT_TRUE(read.contains(index)) << qPrintable(read);
            EXPECT_FALSE(read.contains(QRegularExpression("ix_jxc_goodslist_(gl_kdrq|g_sn_ck)|Seq Scan on jxc_goodslist")))
                << qPrintable(read);
            if (testdb::serverRun())
                EXPECT_FALSE(read.contains(QRegularExpression("Nested Loop|Hash Join|Merge Join"))) << qPrintable(read);
        }
        StockCardFilter whole = history;
        chooseStockCardIndex(whole);
        EXPECT_FALSE(whole.datesBound);
    }
}

// The mark of one goods item's card, however the card was opened (the item
// handed over, or its short code typed with "精确查询"), moves with every
// commit of another workstation that changes the item's listed rows and
// with none of other goods items, of other tables or of the item's
// balances, on both databases.
TEST_F(StockCard, TheCardOfOneGoodsItemKeepsItsMarkThroughCommitsOfOtherGoods)
{
    ledger("A", kMain, "2026-04-01", "cj", "5", "10");
    ledger("A", kBranch, "2026-04-02", "xs", "1", "3");
    ledger("B", kMain, "2026-04-01", "cj", "5", "10");
    StockCardFilter typed = all();
    typed.key = QStringLiteral("KL");
    typed.exact = true;
    pinStockCardGoods(typed);
    ASSERT_EQ(typed.goodsSn, QStringLiteral("A"));
    const QString second = openSecondConnection();
    struct Case {
        const char *name;
        const char *sql;
        bool moves;
    };
    const Case cases[] = {
        {"another item's row added", "insert into jxc_goodslist (gl_flag,gl_kdrq,g_sn,g_name,ck_sn,ck_name,gl_sl,gl_zje) "
                                     "values ('cj','2026-04-03','B','雪碧','100001','A仓',1,2)", false},
        {"another item's quantity", "update jxc_goodslist set gl_sl=gl_sl+1,gl_zje=gl_zje+1 where g_sn='B'", false},
        {"another item's row removed", "delete from jxc_goodslist where g_sn='B' and gl_kdrq='2026-04-03'", false},
        {"another table", "update jxc_goods set g_jm='xb' where g_sn='B'", false},
        {"the item's balances", "update jxc_goodslist set gl_kc=gl_kc+1,gl_kczje=1,gl_pjjj=2,gl_sqsl=3 where g_sn='A'",
         false},
        {"the item's row added", "insert into jxc_goodslist (gl_flag,gl_kdrq,g_sn,g_name,ck_sn,ck_name,gl_sl,gl_zje) "
                                 "values ('cj','2026-04-05','A','可乐','100001','A仓',1,2)", true},
        {"the item's quantity", "update jxc_goodslist set gl_sl=7 where g_sn='A' and gl_kdrq='2026-04-05'", true},
        {"the item's amount", "update jxc_goodslist set gl_zje=9 where g_sn='A' and gl_kdrq='2026-04-05'", true},
        {"the item's date", "update jxc_goodslist set gl_kdrq='2026-04-06' where g_sn='A' and gl_kdrq='2026-04-05'",
         true},
        {"the item's warehouse name", "update jxc_goodslist set ck_name='C仓' where g_sn='A' and ck_sn='100002'", true},
        {"the item's row given to another item", "update jxc_goodslist set g_sn='B' where g_sn='A' and "
                                                 "gl_kdrq='2026-04-06'", true},
        {"the item's row removed", "delete from jxc_goodslist where g_sn='A' and gl_flag='xs'", true},
    };
    StockCardFilter handed = all();
    handed.goodsSn = QStringLiteral("A");
    for (const Case &c : cases) {
        const QString before = stockCardMark(handed);
        ASSERT_FALSE(before.isEmpty());
        ASSERT_EQ(stockCardMark(typed), before);
        {
            db::UseConnection use(second);
            execSql(QString::fromUtf8(c.sql));
        }
        const QString after = stockCardMark(handed);
        EXPECT_EQ(after != before, c.moves) << c.name;
        EXPECT_EQ(stockCardMark(typed), after) << c.name;
    }
}

// On the server an update moves the marks of the goods items whose rows it
// changed in a listed column, once for the statement however many rows it
// writes (a replay re-values tens of thousands of rows in one statement),
// and a replay's balances move none. An older set's update trigger goes
// when the marks are made again.
TEST_F(StockCard, OnTheServerAnUpdateMovesEachChangedItemsMarkOncePerStatement)
{
    if (!testdb::serverRun())
        GTEST_SKIP() << "the ledger marks are the server's";
    for (int i = 0; i < 300; ++i)
        ledger(i % 3 == 0 ? "A" : i % 3 == 1 ? "B" : "C", kMain, "2026-04-01", "cj", "1", "2");
    const auto mark = [](const char *goods) {
        return getSqlValue("select lm_version from jxc_ledgermark where g_sn=?", {QString::fromLatin1(goods)});
    };
    const auto sequence = [] { return getSqlValue("select last_value from jxc_ledgermark_seq").toLongLong(); };
    const QString a = mark("A"), b = mark("B"), c = mark("C");

    execSql("update jxc_goodslist set gl_kc=gl_kc+1,gl_kczje=gl_kczje+2,gl_pjjj=3");  // balances only
    EXPECT_EQ(mark("A"), a);
    EXPECT_EQ(mark("B"), b);
    EXPECT_EQ(mark("C"), c);

    const qint64 before = sequence();
    execSql("update jxc_goodslist set gl_zje=gl_zje+1 where g_sn in ('A','B')");
    EXPECT_NE(mark("A"), a);
    EXPECT_NE(mark("B"), b);
    EXPECT_EQ(mark("C"), c);
    EXPECT_LE(sequence() - before, 2) << "a mark moved for every row";

    // A set made with the update trigger of an older version, row by row
    // or with its join planned once per session, gets the current one
    // where it logs in.
    const char *const older[] = {
        "create trigger jxc_ledgermark_upd after update on jxc_goodslist for each row "
        "when (old.gl_sl is distinct from new.gl_sl) execute function jxc_ledgermark_touch()",
        "create trigger jxc_ledgermark_updset after update on jxc_goodslist referencing old table as old_rows "
        "new table as new_rows for each statement execute function jxc_ledgermark_touch()",
    };
    for (const char *trigger : older) {
        execSql("drop trigger jxc_ledgermark_update on jxc_goodslist");
        execSql(trigger);
        addLedgerMarks();
        EXPECT_EQ(getSqlValue("select string_agg(tgname,',' order by tgname) from pg_trigger where "
                              "tgrelid=to_regclass('jxc_goodslist') and tgname like 'jxc_ledgermark%'"),
                  "jxc_ledgermark_del,jxc_ledgermark_ins,jxc_ledgermark_trunc,jxc_ledgermark_update")
            << trigger;
        const QString c2 = mark("C");
        execSql("update jxc_goodslist set gl_sl=gl_sl+1 where g_sn='C'");
        EXPECT_NE(mark("C"), c2) << trigger;
    }
}
