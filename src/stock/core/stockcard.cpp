#include "stockcard.h"

#include <QStringList>

#include "datamodule.h"
#include "dialect.h"
#include "stockquery.h"
#include "textsafety.h"
#include "warehouseaccess.h"

namespace {

enum class Side { In, Out };

// One kind of ledger row as the card shows it: which rows, on which side,
// and whether the stored quantity and amount change sign on the way.
struct CardKind {
    const char *words;
    const char *rows;  // condition on the ledger row b
    Side side;
    bool negate;
};

// Returns of goods that went out, losses and issues of components are
// stored with a negative quantity, sales and requisitions with a positive
// one, customer and department returns with a negative one.
const CardKind kKinds[] = {
    {"期初数", "b.gl_flag='qc' and b.gl_sl<>0", Side::In, false},
    {"采购入库单", "b.gl_flag='cj'", Side::In, false},
    {"采购退货单", "b.gl_flag='ct'", Side::Out, true},
    {"商品销售单", "b.gl_flag='xs' and b.gl_sl>=0", Side::Out, false},
    {"顾客退货单", "(b.gl_flag='xt' or (b.gl_flag='xs' and b.gl_sl<0))", Side::In, true},
    {"库存盘点单", "b.gl_flag='pd'", Side::In, false},
    {"库存调拨入库", "b.gl_flag='db' and b.gl_sl>0", Side::In, false},
    {"库存调拨出库", "b.gl_flag='db' and b.gl_sl<0", Side::Out, true},
    {"商品报损", "b.gl_flag='bs'", Side::Out, true},
    {"商品报溢", "b.gl_flag='by'", Side::In, false},
    {"生产入库单", "b.gl_flag='sc'", Side::In, false},
    {"次品返工单", "b.gl_flag='st'", Side::Out, true},
    {"部门领用单", "b.gl_flag='ly'", Side::Out, false},
    {"部门退回单", "b.gl_flag='lt'", Side::In, true},
    {"加工入库", "b.gl_flag='jg'", Side::In, false},
    {"配料出库", "b.gl_flag='pl'", Side::Out, true},
};

QString kindsCondition()
{
    QStringList any;
    for (const CardKind &k : kKinds)
        any << QLatin1Char('(') + QLatin1String(k.rows) + QLatin1Char(')');
    return QLatin1Char('(') + any.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

QString kindWords()
{
    QString sql = QStringLiteral("case");
    for (const CardKind &k : kKinds)
        sql += QStringLiteral(" when %1 then '%2'").arg(QLatin1String(k.rows), QString::fromUtf8(k.words));
    return sql + QStringLiteral(" end");
}

// The column on one side: the ledger value for the kinds of that side (with
// its sign turned where the kind says so), 0 for the others.
QString sideValue(Side side, const QString &column, bool signed_)
{
    QString sql = QStringLiteral("case");
    for (const CardKind &k : kKinds) {
        if (k.side != side)
            continue;
        const QString value = signed_ && k.negate ? QStringLiteral("-") + column : column;
        sql += QStringLiteral(" when %1 then %2").arg(QLatin1String(k.rows), value);
    }
    return sql + QStringLiteral(" else 0 end");
}

// The pattern that matches the key as a whole with "like ? escape '\'".
QString wholePattern(const QString &key) { return likePattern(key).mid(1).chopped(1); }

QString goodsCondition(const StockCardFilter &f, QVariantList *params)
{
    QStringList parts;
    if (!f.goodsSn.isEmpty()) {
        // The ledger row's own code, so the ledger is read through its index.
        parts << QStringLiteral("b.g_sn=?");
        params->append(f.goodsSn);
    } else {
        const QString key = safeText(f.key.trimmed());
        const QStringList fields{QStringLiteral("a.g_sn"), QStringLiteral("a.g_jm"), QStringLiteral("a.g_name"),
                                 QStringLiteral("a.gg_name")};
        if (f.exact && !key.isEmpty()) {
            QStringList any;
            for (const QString &field : fields) {
                any << db::likeMatch(field);
                params->append(wholePattern(key));
            }
            parts << QLatin1Char('(') + any.join(QStringLiteral(" or ")) + QLatin1Char(')');
        } else if (!key.isEmpty()) {
            parts << keyCondition(fields, key, params);
        }
    }
    if (!f.category.isEmpty()) {
        parts << QStringLiteral("a.gc_sn=?");
        params->append(f.category);
    }
    return parts.join(QStringLiteral(" and "));
}

QString warehouseCondition(const StockCardFilter &f, QVariantList *params)
{
    if (!f.warehouse.isEmpty() && f.warehouse != kAllWarehouses) {
        params->append(f.warehouse);
        return QStringLiteral("b.ck_sn=?");
    }
    if (!warehousesBoundForCurrentOperator())
        return {};
    // All warehouses of a bound operator are his own ones only.
    const QStringList codes = visibleWarehouseCodes();
    if (codes.isEmpty())
        return QStringLiteral("1=0");
    for (const QString &c : codes)
        params->append(c);
    return QStringLiteral("b.ck_sn in (%1)").arg(QStringList(codes.size(), QStringLiteral("?")).join(QLatin1Char(',')));
}

// The card's rows without their order, with the columns given.
SqlStatement cardRows(const StockCardFilter &f, const QString &columns)
{
    SqlStatement s;
    QStringList where;
    where << QStringLiteral("b.gl_kdrq>=? and b.gl_kdrq<=?");
    s.params << f.from.toString(QStringLiteral("yyyy-MM-dd")) << f.to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
    const QString warehouse = warehouseCondition(f, &s.params);
    if (!warehouse.isEmpty())
        where << warehouse;
    const QString goods = goodsCondition(f, &s.params);
    if (!goods.isEmpty())
        where << goods;
    where << QStringLiteral("b.g_name is not null") << kindsCondition();
    s.sql = QStringLiteral("select %1 from jxc_goodslist b join jxc_goods a on a.g_sn=b.g_sn where %2")
                .arg(columns, where.join(QStringLiteral(" and ")));
    return s;
}

}  // namespace

QString stockCardCaption(const QString &goodsSn)
{
    if (goodsSn.isEmpty())
        return QStringLiteral("进销存明细表");
    const QString name = getSqlValue(QStringLiteral("select g_name from jxc_goods where g_sn=?"), {goodsSn});
    return QStringLiteral("商品库存明细表(") + name + QLatin1Char(')');
}

QString stockCardRefusal()
{
    if (warehousesBoundForCurrentOperator() && visibleWarehouseCodes().isEmpty())
        return kNoWarehouseLeft;
    return {};
}

SqlStatement stockCardStatement(const StockCardFilter &filter)
{
    // The category's name through a sub-select: a goods item whose category
    // row is missing still shows, and a category code stored twice does not
    // list a row twice.
    const QString columns =
        QStringLiteral("b.id,b.gl_flag,b.gl_djh,b.gl_kdrq,b.g_sn,b.g_name,b.gl_kc,b.gl_pjjj,b.gl_kczje,b.gl_checker,"
                       "b.gl_chkrq,b.gl_sqsl,b.gl_sqje,b.a_name,b.ghs_name,b.ck_name,b.t_ph,"
                       "(select c.gc_name from jxc_goodsclass c where c.gc_sn=a.gc_sn order by c.id limit 1) as gc_name,"
                       "a.dw_name,a.gg_name,a.color_name,%1 as dnote,"
                       "%2 as rkdj,%3 as rksl,%4 as rkje,%5 as ckdj,%6 as cksl,%7 as ckje")
            .arg(kindWords(), sideValue(Side::In, QStringLiteral("b.gl_dj"), false),
                 sideValue(Side::In, QStringLiteral("b.gl_sl"), true), sideValue(Side::In, QStringLiteral("b.gl_zje"), true),
                 sideValue(Side::Out, QStringLiteral("b.gl_dj"), false), sideValue(Side::Out, QStringLiteral("b.gl_sl"), true),
                 sideValue(Side::Out, QStringLiteral("b.gl_zje"), true));
    SqlStatement s = cardRows(filter, columns);
    // In one warehouse its name is the same on every row: left out of the
    // order, the ledger's index gives the rest of it, and a page of a long
    // card is read without sorting the whole card first.
    const bool oneWarehouse = !filter.warehouse.isEmpty() && filter.warehouse != kAllWarehouses;
    s.sql += oneWarehouse ? QStringLiteral(" order by b.g_sn,b.gl_kdrq,b.id")
                          : QStringLiteral(" order by b.ck_name,b.g_sn,b.gl_kdrq,b.id");
    return s;
}

StockCardTotals stockCardTotals(const StockCardFilter &filter)
{
    const QString columns =
        QStringLiteral("count(*),sum(%1),sum(%2),sum(%3),sum(%4)")
            .arg(sideValue(Side::In, QStringLiteral("b.gl_sl"), true), sideValue(Side::In, QStringLiteral("b.gl_zje"), true),
                 sideValue(Side::Out, QStringLiteral("b.gl_sl"), true), sideValue(Side::Out, QStringLiteral("b.gl_zje"), true));
    QSqlQuery q = openStatement(cardRows(filter, columns));
    StockCardTotals t;
    if (q.next()) {
        t.rows = q.value(0).toInt();
        t.inQty = Decimal::fromVariant(q.value(1));
        t.inAmount = Decimal::fromVariant(q.value(2));
        t.outQty = Decimal::fromVariant(q.value(3));
        t.outAmount = Decimal::fromVariant(q.value(4));
    }
    return t;
}

bool cardCancelsDocument(const QString &number)
{
    static const QStringList kPrefixes{QStringLiteral("CJ"), QStringLiteral("CT"), QStringLiteral("PD"),
                                       QStringLiteral("SC"), QStringLiteral("ST"), QStringLiteral("LY"),
                                       QStringLiteral("LT"), QStringLiteral("DB")};
    return kPrefixes.contains(number.left(2));
}
