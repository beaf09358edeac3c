#include "stockquery.h"

#include <stdexcept>

#include "datamodule.h"
#include "dialect.h"
#include "params.h"
#include "runtime.h"
#include "textsafety.h"

namespace {
const QStringList kSortable = {
    QStringLiteral("g_sn"),    QStringLiteral("g_name"),   QStringLiteral("gc_name"),    QStringLiteral("kcsl"),
    QStringLiteral("xssl"),    QStringLiteral("cbjj"),     QStringLiteral("kczje"),      QStringLiteral("xszje"),
    QStringLiteral("g_scjj"),  QStringLiteral("g_sj"),     QStringLiteral("g_sccs"),     QStringLiteral("dw_name"),
    QStringLiteral("gg_name"), QStringLiteral("color_name"), QStringLiteral("hj_name"),  QStringLiteral("g_jy"),
    QStringLiteral("g_bz"),    QStringLiteral("g_zdkc"),   QStringLiteral("g_pjjj"),     QStringLiteral("below_min"),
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

// The rows of the list without an order: the current stock with its
// filters, one row per goods item.
SqlStatement currentStockRows(const CurrentStockFilter &f)
{
    const int d = runtime().amountDecimals;
    SqlStatement s;
    QString stock;
    QString cost;
    if (f.warehouse == kAllWarehouses) {
        stock = QStringLiteral("select g_sn,sum(kc_sl) as kcsl,sum(kc_xssl) as xssl,sum(kc_sl*kc_cbj) as zje "
                               "from jxc_kcsp where g_sn<>? group by g_sn");
        s.params << kDiscountGoods;
        // Times 1.0: SQLite divides whole numbers as whole numbers.
        cost = QStringLiteral("case when b.kcsl<>0 then abs(%1) else a.g_pjjj end")
                   .arg(rounded(QStringLiteral("b.zje*1.0/b.kcsl"), d));
    } else {
        stock = QStringLiteral("select g_sn,kc_sl as kcsl,kc_xssl as xssl,kc_cbj as zje from jxc_kcsp where ck_sn=?");
        s.params << f.warehouse;
        cost = rounded(QStringLiteral("b.zje"), d);
    }
    QString where = QStringLiteral("a.g_sn<>? and ") + db::likeMatch(QStringLiteral("a.gc_sn"));
    s.params << kDiscountGoods << categoryPattern(f.category);
    const QString key = keyCondition({QStringLiteral("a.g_sn"), QStringLiteral("a.g_jm"), QStringLiteral("a.g_name"),
                                      QStringLiteral("a.gg_name"), QStringLiteral("a.g_sptm"),
                                      QStringLiteral("a.color_name")},
                                     f.key, &s.params);
    if (!key.isEmpty())
        where += QStringLiteral(" and ") + key;
    if (f.hideZeroStock)
        where += QStringLiteral(" and b.kcsl<>0");
    if (!f.showDisabled)
        where += QStringLiteral(" and a.g_jy=0");
    // The category only names the row: goods whose category row is missing
    // are still stock.
    const QString inner =
        QStringLiteral("select a.g_sn,a.g_name,c.gc_name,b.kcsl,b.xssl,%1 as cbjj,a.g_sj*b.kcsl as xszje,a.g_scjj,a.g_sj,"
                       "a.g_sccs,a.dw_name,a.gg_name,a.color_name,a.hj_name,a.g_jy,a.g_bz,a.g_zdkc,a.g_pjjj,"
                       "case when b.kcsl<a.g_zdkc then 1 else 0 end as below_min "
                       "from jxc_goods a join (%2) b on a.g_sn=b.g_sn left join jxc_goodsclass c on c.gc_sn=a.gc_sn "
                       "where %3")
            .arg(cost, stock, where);
    s.sql = QStringLiteral("select t.*,%1 as kczje from (%2) t").arg(rounded(QStringLiteral("t.cbjj*t.kcsl"), valueDecimals()), inner);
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

SqlStatement currentStockStatement(const CurrentStockFilter &filter, const StockSort &sort)
{
    if (!sort.column.isEmpty() && !kSortable.contains(sort.column))
        throw std::invalid_argument("unknown sort column");
    SqlStatement s = currentStockRows(filter);
    const QString dir = sort.descending ? QStringLiteral(" desc") : QString();
    if (sort.column.isEmpty() || sort.column == QLatin1String("g_sn"))
        s.sql = QStringLiteral("select * from (%1) q order by g_sn%2").arg(s.sql, dir);
    else
        s.sql = QStringLiteral("select * from (%1) q order by %2%3,g_sn").arg(s.sql, sort.column, dir);
    return s;
}

StockTotals currentStockTotals(const CurrentStockFilter &filter)
{
    const SqlStatement rows = currentStockRows(filter);
    QSqlQuery q = openSelectQuery(
        QStringLiteral("select count(*),sum(kcsl),sum(xssl),sum(kczje),sum(xszje) from (%1) q").arg(rows.sql), rows.params);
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

SqlStatement pageOf(const SqlStatement &statement, int offset, int limit)
{
    SqlStatement s = statement;
    s.sql += QStringLiteral(" limit ? offset ?");
    s.params << limit << offset;
    return s;
}

QSqlQuery openStatement(const SqlStatement &statement) { return openSelectQuery(statement.sql, statement.params); }

QString lastLedgerRowId(const QString &goodsColumn, const QString &warehouseColumn, const QString &bound,
                        QVariantList *params)
{
    QString sql = QStringLiteral("(select x.id from jxc_goodslist x where x.g_sn=%1 and x.ck_sn=%2").arg(goodsColumn, warehouseColumn);
    if (!bound.isEmpty()) {
        sql += QStringLiteral(" and x.gl_kdrq<=?");
        params->append(bound);
    }
    return sql + QStringLiteral(" order by x.gl_kdrq desc,x.id desc limit 1)");
}

QString ledgerKeyCondition(const QString &key, const QString &warehouseName, QVariantList *params)
{
    QStringList fields{QStringLiteral("a.g_sn"), QStringLiteral("a.g_name"), QStringLiteral("a.g_jm"),
                       QStringLiteral("a.gg_name"), QStringLiteral("a.color_name")};
    if (!warehouseName.isEmpty())
        fields << warehouseName;
    return keyCondition(fields, key, params);
}

SqlStatement stockAtDateStatement(const StockAtDateFilter &f)
{
    SqlStatement s;
    const bool all = f.warehouse == kAllWarehouses;
    const QString last = lastLedgerRowId(QStringLiteral("b.g_sn"), QStringLiteral("b.ck_sn"),
                                         f.date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59"), &s.params);
    QString rows;
    if (all) {
        // Summed over the warehouses; the cost of the sum as in the current
        // stock, the goods' average where the sum is 0.
        rows = QStringLiteral("select b.g_sn,sum(d.gl_kc) as gl_kc,sum(d.gl_kczje) as zje,sum(b.kc_sl) as kc_sl "
                              "from jxc_kcsp b join jxc_goodslist d on d.id=%1 group by b.g_sn")
                   .arg(last);
    } else {
        rows = QStringLiteral("select b.g_sn,d.gl_kc,d.gl_pjjj,d.gl_kczje,b.kc_sl,d.ck_name from jxc_kcsp b "
                              "join jxc_goodslist d on d.id=%1 where b.ck_sn=?")
                   .arg(last);
        s.params << f.warehouse;
    }
    s.params << kDiscountGoods << categoryPattern(f.category);
    QString where = QStringLiteral("a.g_jy=0 and a.g_sn<>? and ") + db::likeMatch(QStringLiteral("a.gc_sn"));
    const QString key = ledgerKeyCondition(f.key, all ? QString() : QStringLiteral("r.ck_name"), &s.params);
    if (!key.isEmpty())
        where += QStringLiteral(" and ") + key;
    const QString columns =
        all ? QStringLiteral("r.gl_kc,case when r.gl_kc<>0 then abs(%1) else a.g_pjjj end as gl_pjjj,"
                             "case when r.gl_kc<>0 then r.zje else 0 end as gl_kczje,a.g_pjjj,r.kc_sl,'' as ck_name")
                  .arg(rounded(QStringLiteral("r.zje*1.0/r.gl_kc"), runtime().amountDecimals))
            : QStringLiteral("r.gl_kc,r.gl_pjjj,r.gl_kczje,a.g_pjjj,r.kc_sl,r.ck_name");
    s.sql = QStringLiteral("select a.g_sn,a.g_name,c.gc_name,a.dw_name,a.gg_name,a.color_name,a.hj_name,%1 "
                           "from (%2) r join jxc_goods a on a.g_sn=r.g_sn left join jxc_goodsclass c on c.gc_sn=a.gc_sn "
                           "where %3 order by a.g_sn")
                .arg(columns, rows, where);
    return s;
}
