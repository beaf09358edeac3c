#include "stockquery.h"

#include <stdexcept>

#include "datamodule.h"
#include "dialect.h"
#include "params.h"
#include "runtime.h"
#include "textsafety.h"

namespace {
const QStringList kSortable = {
    QStringLiteral("g_sn"),    QStringLiteral("g_name"),     QStringLiteral("gc_name"), QStringLiteral("kcsl"),
    QStringLiteral("xssl"),    QStringLiteral("cbjj"),       QStringLiteral("kczje"),   QStringLiteral("xszje"),
    QStringLiteral("g_scjj"),  QStringLiteral("g_sj"),       QStringLiteral("g_sccs"),  QStringLiteral("dw_name"),
    QStringLiteral("gg_name"), QStringLiteral("color_name"), QStringLiteral("hj_name"), QStringLiteral("g_jy"),
    QStringLiteral("g_bz"),    QStringLiteral("g_zdkc"),     QStringLiteral("g_pjjj"),  QStringLiteral("below_min"),
};

// The system rounding (half toward positive infinity on exact decimals) of
// an expression, as the statements round.
QString rounded(const QString &expression, int decimals)
{
    return QStringLiteral("round(%1+0.000000001,%2)").arg(expression).arg(decimals);
}

// Codes of the category and of its subcategories begin with its code.
QString categoryPattern(const QString &category) { return likePattern(category.trimmed()).mid(1); }

int valueDecimals()
{
    const Runtime &r = runtime();
    return isTrue(r.param(QStringLiteral("cs_zjews"))) ? r.param(QStringLiteral("cs_jews")).toInt() : r.amountDecimals;
}

// The result columns of the list over the goods (alias a), with the
// expressions of a goods item's stock quantity, sold quantity, cost price
// and stock value (unrounded). The category only names the row (empty where
// its row is missing): looked up, not joined, so that a goods item is one
// row whatever the categories hold.
QString stockColumns(const CurrentStockFilter &f, const QString &qty, const QString &sold, const QString &cost,
                     const QString &value)
{
    const auto figure = [&f](const QString &expression, const QString &alias) {
        return figureColumn(currentStockRights(), f.costRight, f.saleRight, expression, alias);
    };
    QStringList columns{QStringLiteral("a.g_sn as g_sn,a.g_name as g_name,"
                                       "(select max(c.gc_name) from jxc_goodsclass c where c.gc_sn=a.gc_sn) as gc_name"),
                        qty + QStringLiteral(" as kcsl"), sold + QStringLiteral(" as xssl"),
                        figure(cost, QStringLiteral("cbjj")),
                        figure(QStringLiteral("a.g_sj*%1").arg(qty), QStringLiteral("xszje"))};
    for (const char *c :
         {"g_scjj", "g_sj", "g_sccs", "dw_name", "gg_name", "color_name", "hj_name", "g_jy", "g_bz", "g_zdkc", "g_pjjj"})
        columns << figure(QStringLiteral("a.%1").arg(QLatin1String(c)), QLatin1String(c));
    columns << QStringLiteral("case when %1<a.g_zdkc then 1 else 0 end as below_min").arg(qty)
            << figure(rounded(value, valueDecimals()), QStringLiteral("kczje"));
    return columns.join(QLatin1Char(','));
}

// Over all warehouses a goods item's cost price is its average by the
// postings' rule (g_pjjj) and its value the sum of its warehouses' values:
// a quotient of the summed value by the summed quantity goes wrong where
// warehouses hold stock of opposite signs (it may even turn the value's
// sign), and the value shown must be the one the warehouses hold.
QString goodsAverageCost() { return rounded(QStringLiteral("a.g_pjjj"), runtime().amountDecimals); }

// The goods filters of the list (the alias a), with their values.
QString goodsConditions(const CurrentStockFilter &f, QVariantList *params)
{
    QString where = QStringLiteral("a.g_sn<>? and ") + db::likeMatch(QStringLiteral("a.gc_sn"));
    *params << kDiscountGoods << categoryPattern(f.category);
    const QString key = keyCondition({QStringLiteral("a.g_sn"), QStringLiteral("a.g_jm"), QStringLiteral("a.g_name"),
                                      QStringLiteral("a.gg_name"), QStringLiteral("a.g_sptm"),
                                      QStringLiteral("a.color_name")},
                                     f.key, params);
    if (!key.isEmpty())
        where += QStringLiteral(" and ") + key;
    if (!f.showDisabled)
        where += QStringLiteral(" and a.g_jy=0");
    return where;
}

// The result columns a footer sums; a list without one leaves it null.
struct FooterColumns {
    const char *qty;
    const char *sold;
    const char *stockValue;
    const char *saleValue;
};

// The footer of a list: the count of the rows of its statement and the
// sums of their columns, over exactly those rows.
StockTotals totalsOf(const SqlStatement &rows, const FooterColumns &c)
{
    const auto sum = [](const char *column) {
        return column ? QStringLiteral("sum(%1)").arg(QLatin1String(column)) : QStringLiteral("0");
    };
    QSqlQuery q = openSelectQuery(QStringLiteral("select count(*),%1,%2,%3,%4 from (%5) q")
                                      .arg(sum(c.qty), sum(c.sold), sum(c.stockValue), sum(c.saleValue), rows.sql),
                                  rows.params);
    StockTotals t;
    if (q.next()) {
        t.rows = q.value(0).toInt();
        t.qty = Decimal::fromVariant(q.value(1));
        t.sold = Decimal::fromVariant(q.value(2));
        t.stockValue = Decimal::fromVariant(q.value(3));
        t.saleValue = Decimal::fromVariant(q.value(4));
    }
    return t;
}

// The rows of the list without an order: the current stock with its
// filters, one row per goods item, the stock of the warehouses summed
// first. Over all warehouses the server sums the stock rows in the order of
// the goods code: a page in code order then stops after its own goods, and
// each goods item's rows are summed as they come along the code's index,
// where it would otherwise keep ten thousand running numeric sums in a hash
// at once (twice as slow; so too when asked for the descending order, which
// the server then sorts from the ascending sums). SQLite sums along that
// index by itself; a subquery's order would make it copy the rows first.
SqlStatement currentStockRows(const CurrentStockFilter &f)
{
    SqlStatement s;
    QString stock;
    QString cost;
    QString value;
    if (f.warehouse == kAllWarehouses) {
        const QString rows = db::currentDialect() == db::Dialect::Postgres
                                 ? QStringLiteral(
                                       "(select g_sn,kc_sl,kc_xssl,kc_cbj from jxc_kcsp where g_sn<>? order by g_sn) k")
                                 : QStringLiteral("jxc_kcsp where g_sn<>?");
        stock = QStringLiteral("select g_sn,sum(kc_sl) as kcsl,sum(kc_xssl) as xssl,sum(kc_sl*kc_cbj) as zje from %1 "
                               "group by g_sn")
                    .arg(rows);
        s.params << kDiscountGoods;
        cost = goodsAverageCost();
        value = QStringLiteral("b.zje");
    } else {
        stock = QStringLiteral("select g_sn,kc_sl as kcsl,kc_xssl as xssl,kc_cbj as zje from jxc_kcsp where ck_sn=?");
        s.params << f.warehouse;
        cost = rounded(QStringLiteral("b.zje"), runtime().amountDecimals);
        value = QStringLiteral("(%1)*b.kcsl").arg(cost);
    }
    QString where = goodsConditions(f, &s.params);
    if (f.hideZeroStock)
        where += QStringLiteral(" and b.kcsl<>0");
    s.sql = QStringLiteral("select %1 from jxc_goods a join (%2) b on a.g_sn=b.g_sn where %3")
                .arg(stockColumns(f, QStringLiteral("b.kcsl"), QStringLiteral("b.xssl"), cost, value), stock, where);
    return s;
}

// SQLite's list over all warehouses in the order of the goods code: summed
// goods item by goods item along the two code indexes, so that a page stops
// after its own goods (the stock summed first is copied whole before the
// join). A goods column outside the sums is the goods row's own: every row
// of a group joins the one goods row of its code.
SqlStatement goodsLedStockOfAllWarehouses(const CurrentStockFilter &f, bool descending)
{
    SqlStatement s;
    const QString qty = QStringLiteral("sum(k.kc_sl)");
    s.params << kDiscountGoods;
    const QString where = goodsConditions(f, &s.params);
    s.sql = QStringLiteral("select %1 from jxc_goods a join jxc_kcsp k on k.g_sn=a.g_sn where k.g_sn<>? and %2 "
                           "group by a.g_sn%3 order by g_sn%4")
                .arg(stockColumns(f, qty, QStringLiteral("sum(k.kc_xssl)"), goodsAverageCost(),
                                  QStringLiteral("sum(k.kc_sl*k.kc_cbj)")),
                     where,
                     f.hideZeroStock ? QStringLiteral(" having %1<>0").arg(qty) : QString(),
                     descending ? QStringLiteral(" desc") : QString());
    return s;
}
}  // namespace

QString keyCondition(const QStringList &fields, const QString &key, QVariantList *params)
{
    const QString k = key.trimmed();
    if (k.isEmpty())
        return {};
    QStringList any;
    for (const QString &form : searchForms(k))
        for (const QString &field : fields) {
            any << db::likeMatch(field);
            params->append(likePattern(form));
        }
    return QLatin1Char('(') + any.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

const ColumnRights &currentStockRights()
{
    static const ColumnRights rights = {
        {QStringLiteral("cbjj"), ColumnRight::Cost},   {QStringLiteral("kczje"), ColumnRight::Cost},
        {QStringLiteral("g_scjj"), ColumnRight::Cost}, {QStringLiteral("g_pjjj"), ColumnRight::Cost},
        {QStringLiteral("g_jj"), ColumnRight::Cost},   {QStringLiteral("g_cbj"), ColumnRight::Cost},
        {QStringLiteral("g_sj"), ColumnRight::Sale},   {QStringLiteral("g_sj1"), ColumnRight::Sale},
        {QStringLiteral("g_sj2"), ColumnRight::Sale},  {QStringLiteral("g_sj3"), ColumnRight::Sale},
        {QStringLiteral("g_sj4"), ColumnRight::Sale},  {QStringLiteral("g_sj5"), ColumnRight::Sale},
        {QStringLiteral("xszje"), ColumnRight::Sale}};
    return rights;
}

const ColumnRights &stockAtDateRights()
{
    static const ColumnRights rights = {{QStringLiteral("gl_pjjj"), ColumnRight::Cost},
                                        {QStringLiteral("gl_kczje"), ColumnRight::Cost},
                                        {QStringLiteral("g_pjjj"), ColumnRight::Cost}};
    return rights;
}

SqlStatement currentStockStatement(const CurrentStockFilter &filter, const StockSort &sort)
{
    if (!sort.column.isEmpty() && !kSortable.contains(sort.column))
        throw std::invalid_argument("unknown sort column");
    const bool byCode = sort.column.isEmpty() || sort.column == QLatin1String("g_sn");
    if (byCode && filter.warehouse == kAllWarehouses && db::currentDialect() == db::Dialect::Sqlite)
        return goodsLedStockOfAllWarehouses(filter, sort.descending);
    SqlStatement s = currentStockRows(filter);
    const QString dir = sort.descending ? QStringLiteral(" desc") : QString();
    if (byCode)
        s.sql = QStringLiteral("select * from (%1) q order by g_sn%2").arg(s.sql, dir);
    else
        s.sql = QStringLiteral("select * from (%1) q order by %2%3,g_sn").arg(s.sql, sort.column, dir);
    return s;
}

StockTotals currentStockTotals(const CurrentStockFilter &filter)
{
    return totalsOf(currentStockRows(filter), {"kcsl", "xssl", "kczje", "xszje"});
}

SqlStatement pageOf(const SqlStatement &statement, int offset, int limit)
{
    SqlStatement s = statement;
    s.sql += QStringLiteral(" limit ? offset ?");
    s.params << limit << offset;
    return s;
}

QSqlQuery openStatement(const SqlStatement &statement) { return openSelectQuery(statement.sql, statement.params); }

QSqlQuery openPageStatement(const SqlStatement &statement) { return openReusedSelect(statement.sql, statement.params); }

QString stockRowsWithLastLedgerRow(const QString &bound, QVariantList *params)
{
    QString condition = QStringLiteral("x.g_sn=b.g_sn and x.ck_sn=b.ck_sn");
    if (!bound.isEmpty()) {
        condition += QStringLiteral(" and x.gl_kdrq<=?");
        params->append(bound);
    }
    return QStringLiteral("jxc_kcsp b ") +
           db::firstRowJoin(QStringLiteral("jxc_goodslist"), QStringLiteral("d"), condition,
                            QStringLiteral("x.gl_kdrq desc,x.id desc"),
                            QStringLiteral("x.id,x.gl_kc,x.gl_pjjj,x.gl_kczje,x.ck_name"), QStringLiteral("b.id"));
}

QString ledgerKeyCondition(const QString &key, const QString &warehouseName, QVariantList *params)
{
    QStringList fields{QStringLiteral("a.g_sn"), QStringLiteral("a.g_name"), QStringLiteral("a.g_jm"),
                       QStringLiteral("a.gg_name"), QStringLiteral("a.color_name")};
    if (!warehouseName.isEmpty())
        fields << warehouseName;
    return keyCondition(fields, key, params);
}

namespace {
// The goods conditions of the stock at a date (alias a): enabled, not the
// discount item, the category and the key, which a warehouse's list also
// matches in the warehouse name column given.
QString atDateGoodsConditions(const StockAtDateFilter &f, const QString &warehouseName, QVariantList *params)
{
    QString where = QStringLiteral("a.g_jy=0 and a.g_sn<>?");
    *params << kDiscountGoods;
    // Unlike the current stock, a goods item without a category code is
    // listed while no category is chosen.
    if (!f.category.trimmed().isEmpty()) {
        where += QStringLiteral(" and ") + db::likeMatch(QStringLiteral("a.gc_sn"));
        *params << categoryPattern(f.category);
    }
    const QString key = ledgerKeyCondition(f.key, warehouseName, params);
    if (!key.isEmpty())
        where += QStringLiteral(" and ") + key;
    return where;
}

// A figure of the stock at a date as the operator may see it.
QString atDateFigure(const StockAtDateFilter &f, const QString &expression, const QString &alias)
{
    return figureColumn(stockAtDateRights(), f.costRight, true, expression, alias);
}

QString atDateBound(const StockAtDateFilter &f)
{
    return f.date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
}

// The stock of one warehouse at a date, without its order. Where the goods
// lead, they are walked along their code, so that a page in code order
// stops after its rows; otherwise the stock rows of the warehouse lead, in
// storage order, which reads them all fastest.
SqlStatement stockAtDateOfWarehouse(const StockAtDateFilter &f, bool goodsLead)
{
    SqlStatement s;
    const QString pairs = stockRowsWithLastLedgerRow(atDateBound(f), &s.params);
    // SQLite keeps the order of a cross join: the stock rows would
    // otherwise find their goods along the code's index, one more lookup
    // per row, to spare a sort the totals do not need.
    const QString from = goodsLead ? QStringLiteral("jxc_goods a cross join %1").arg(pairs)
                                   : QStringLiteral("%1 cross join jxc_goods a").arg(pairs);
    s.params << f.warehouse;
    const QString where = QStringLiteral("a.g_sn=b.g_sn and b.ck_sn=? and d.id is not null and ") +
                          atDateGoodsConditions(f, QStringLiteral("d.ck_name"), &s.params);
    // One name per category code: a code stored twice must not double a
    // goods row.
    s.sql = QStringLiteral("select a.g_sn,a.g_name,c.gc_name,a.dw_name,a.gg_name,a.color_name,a.hj_name,"
                           "d.gl_kc,%3,%4,%5,b.kc_sl,d.ck_name from %1 "
                           "left join (select gc_sn,max(gc_name) as gc_name from jxc_goodsclass group by gc_sn) c "
                           "on c.gc_sn=a.gc_sn where %2")
                .arg(from, where, atDateFigure(f, QStringLiteral("d.gl_pjjj"), QStringLiteral("gl_pjjj")),
                     atDateFigure(f, QStringLiteral("d.gl_kczje"), QStringLiteral("gl_kczje")),
                     atDateFigure(f, QStringLiteral("a.g_pjjj"), QStringLiteral("g_pjjj")));
    return s;
}

// The summed stock of a goods item's pairs and their summed value, which
// is what the warehouses hold whatever the signs of their stock.
QString summedStockColumns(const StockAtDateFilter &f, const QString &qty, const QString &value)
{
    return qty + QStringLiteral(" as gl_kc,") + atDateFigure(f, value, QStringLiteral("gl_kczje"));
}

// A goods item's average at a date by the postings' rule (GoodsAverageSum):
// the pairs holding stock weighted by their quantity, from the sums of
// their quantities and values given; where none holds stock (or their value
// is below 0) the goods' average of now, as the postings keep it.
QString goodsAverageAtDate(const QString &heldQty, const QString &heldValue)
{
    // Times 1.0: SQLite divides whole numbers as whole numbers.
    return QStringLiteral("case when %1>0 and %2>=0 then %3 else a.g_pjjj end")
        .arg(heldQty, heldValue,
             rounded(QStringLiteral("%1*1.0/%2").arg(heldValue, heldQty), runtime().amountDecimals));
}

// The stock over all warehouses at a date, without its order: per goods
// item the last rows of its pairs summed, the cost the goods' average at the
// date by the postings' rule (goodsAverageAtDate). The goods lead
// along their code and each one's pairs follow it along theirs, so that
// the sums come goods item by goods item: a page in code order stops after
// its own goods and the footer sums them as they come, every pair looked up
// once and nothing sorted (SQLite groups along the goods' code; the server
// sums each goods item's pairs in a lateral subquery, where a grouping
// would first sum every goods item in a hash before the first page). The
// footer takes only the columns it sums; the server's footer over all
// goods is stockAtDateTotalsOfAllGoods.
SqlStatement stockAtDateOfAllWarehouses(const StockAtDateFilter &f, bool listColumns)
{
    SqlStatement s;
    const QString pairs = stockRowsWithLastLedgerRow(atDateBound(f), &s.params);
    const bool server = db::currentDialect() == db::Dialect::Postgres;
    QString from;
    QString where;
    QString qty, value, stock, heldQty, heldValue, group;
    const QString held = QStringLiteral("sum(case when d.gl_kc>0 then d.gl_kc end)");
    const QString heldAt = QStringLiteral("sum(case when d.gl_kc>0 then d.gl_kc*d.gl_pjjj end)");
    if (server) {
        from = QStringLiteral("jxc_goods a cross join lateral (select sum(d.gl_kc) as gl_kc,sum(d.gl_kczje) as zje,"
                              "sum(b.kc_sl) as kc_sl,%2 as held,%3 as held_value,count(d.id) as pairs from %1 "
                              "where b.g_sn=a.g_sn and d.id is not null) r")
                   .arg(pairs, held, heldAt);
        where = QStringLiteral("r.pairs>0");
        qty = QStringLiteral("r.gl_kc");
        value = QStringLiteral("r.zje");
        stock = QStringLiteral("r.kc_sl");
        heldQty = QStringLiteral("r.held");
        heldValue = QStringLiteral("r.held_value");
    } else {
        from = QStringLiteral("jxc_goods a cross join ") + pairs;
        where = QStringLiteral("b.g_sn=a.g_sn and d.id is not null");
        qty = QStringLiteral("sum(d.gl_kc)");
        value = QStringLiteral("sum(d.gl_kczje)");
        stock = QStringLiteral("sum(b.kc_sl)");
        heldQty = held;
        heldValue = heldAt;
        group = QStringLiteral(" group by a.g_sn");
    }
    where += QStringLiteral(" and ") + atDateGoodsConditions(f, QString(), &s.params);
    QString columns = summedStockColumns(f, qty, value);
    if (listColumns)
        columns = QStringLiteral("a.g_sn as g_sn,a.g_name as g_name,"
                                 "(select max(c.gc_name) from jxc_goodsclass c where c.gc_sn=a.gc_sn) as gc_name,"
                                 "a.dw_name as dw_name,a.gg_name as gg_name,a.color_name as color_name,"
                                 "a.hj_name as hj_name,%1,%2,%3,%4 as kc_sl,'' as ck_name")
                      .arg(columns,
                           atDateFigure(f, goodsAverageAtDate(heldQty, heldValue), QStringLiteral("gl_pjjj")),
                           atDateFigure(f, QStringLiteral("a.g_pjjj"), QStringLiteral("g_pjjj")), stock);
    s.sql = QStringLiteral("select %1 from %2 where %3%4").arg(columns, from, where, group);
    return s;
}

// The server's footer over all warehouses and all goods: the stock rows
// lead in one walk along their code index and the sums are grouped as they
// come, each goods row met once afterwards: a lateral sum per goods item
// would descend that index anew and restart its aggregate for every goods
// item, a tenth slower. A category or a key leaves the goods leading, so
// that only the pairs of the matching goods are looked up.
SqlStatement stockAtDateTotalsOfAllGoods(const StockAtDateFilter &f)
{
    SqlStatement s;
    const QString pairs = stockRowsWithLastLedgerRow(atDateBound(f), &s.params);
    const QString where = atDateGoodsConditions(f, QString(), &s.params);
    s.sql = QStringLiteral("select %1 from (select b.g_sn,sum(d.gl_kc) as gl_kc,sum(d.gl_kczje) as zje from %2 "
                           "where d.id is not null group by b.g_sn) r join jxc_goods a on a.g_sn=r.g_sn where %3")
                .arg(summedStockColumns(f, QStringLiteral("r.gl_kc"), QStringLiteral("r.zje")), pairs, where);
    return s;
}
}  // namespace

SqlStatement stockAtDateStatement(const StockAtDateFilter &f)
{
    SqlStatement s = f.warehouse == kAllWarehouses ? stockAtDateOfAllWarehouses(f, true)
                                                   : stockAtDateOfWarehouse(f, true);
    s.sql += QStringLiteral(" order by a.g_sn");
    return s;
}

StockTotals stockAtDateTotals(const StockAtDateFilter &f)
{
    SqlStatement rows;
    if (f.warehouse != kAllWarehouses)
        rows = stockAtDateOfWarehouse(f, false);
    else if (db::currentDialect() == db::Dialect::Postgres && f.category.trimmed().isEmpty() && f.key.trimmed().isEmpty())
        rows = stockAtDateTotalsOfAllGoods(f);
    else
        rows = stockAtDateOfAllWarehouses(f, false);
    return totalsOf(rows, {"gl_kc", nullptr, "gl_kczje", nullptr});
}
