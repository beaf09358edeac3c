#include "inoutsummary.h"

#include <QStringList>

#include "ledgerflags.h"
#include "stockquery.h"

namespace {
// Every flag the ledger knows, to state its sign in the statement.
const char *const kFlags[] = {"cj", "ct", "sc", "st", "pd", "jg", "qc", "db", "xs", "xt", "ly", "lt",
                              "dh", "bs", "by", "cf", "kb", "pl", "bf", "wp", "ws", "wt"};

// Stocktaking and opening stock are receipts with their sign.
const QString kSignedReceipts = QStringLiteral("('pd','qc')");

QString flagList(int sign)
{
    QStringList flags;
    for (const char *f : kFlags)
        if (stockSign(QLatin1String(f)) == sign)
            flags << QStringLiteral("'%1'").arg(QLatin1String(f));
    return QLatin1Char('(') + flags.join(QLatin1Char(',')) + QLatin1Char(')');
}

// The balance columns (quantity, value) of the last ledger row of the pair
// before (or up to) the bound: latest date, highest id on it.
QString lastRow(const QString &column, const QString &comparison, QVariantList *params, const QString &bound)
{
    params->append(bound);
    return QStringLiteral("(select x.%1 from jxc_goodslist x where x.g_sn=p.g_sn and x.ck_sn=p.ck_sn and x.gl_kdrq%2? "
                          "order by x.gl_kdrq desc,x.id desc limit 1)")
        .arg(column, comparison);
}

QString money(bool right, const QString &expression, const QString &alias)
{
    return (right ? expression : QStringLiteral("null")) + QStringLiteral(" as ") + alias;
}
}  // namespace

QString stockChangeExpression(const QString &alias)
{
    return QStringLiteral("(case when %1.gl_flag in %2 then %1.gl_sl when %1.gl_flag in %3 then -%1.gl_sl else 0 end)")
        .arg(alias, flagList(1), flagList(-1));
}

SqlStatement inOutSummaryStatement(const StatsFilter &f)
{
    SqlStatement s;
    const QString change = stockChangeExpression(QStringLiteral("a"));
    const QString inPeriod = QStringLiteral("a.gl_kdrq>=?");
    const QString counted = QStringLiteral("a.gl_flag in ") + kSignedReceipts;
    // One pass over the rows up to the end: the pairs of goods item and
    // warehouse that have a balance, and their movements of the period.
    QVariantList moveParams;
    const QString from = f.fromText();
    moveParams << from << from << from << from << from << from;
    QString pairsWhere = QStringLiteral("a.gl_kdrq<=? and a.g_sn<>?");
    moveParams << f.toText() << kDiscountGoods;
    if (f.hasWarehouse()) {
        pairsWhere += QStringLiteral(" and a.ck_sn=?");
        moveParams << f.warehouse;
    }
    const QString pairs =
        QStringLiteral("select a.g_sn,a.ck_sn,max(case when %1 then 1 else 0 end) as moved,"
                       "sum(case when %1 and (%2 or %3>0) then %3 else 0 end) as rksl,"
                       "sum(case when %1 and %2 then a.gl_zje when %1 and %3>0 then abs(a.gl_zje) else 0 end) as rkzje,"
                       "sum(case when %1 and not %2 and %3<0 then -(%3) else 0 end) as cksl,"
                       "sum(case when %1 and not %2 and %3<0 then abs(a.gl_zje) else 0 end) as ckzje "
                       "from jxc_goodslist a where %4 group by a.g_sn,a.ck_sn")
            .arg(inPeriod, counted, change, pairsWhere);
    // inPeriod appears six times above, in this order.
    s.params = moveParams;
    QVariantList balanceParams;
    const QString opening = lastRow(QStringLiteral("gl_kc"), QStringLiteral("<"), &balanceParams, from);
    const QString openingValue = lastRow(QStringLiteral("gl_kczje"), QStringLiteral("<"), &balanceParams, from);
    const QString closing = lastRow(QStringLiteral("gl_kc"), QStringLiteral("<="), &balanceParams, f.toText());
    const QString closingValue = lastRow(QStringLiteral("gl_kczje"), QStringLiteral("<="), &balanceParams, f.toText());
    QString balances = QStringLiteral("select p.g_sn,coalesce(%1,0) as gl_kc,coalesce(%2,0) as gl_kczje,p.rksl,p.rkzje,"
                                      "p.cksl,p.ckzje,coalesce(%3,0) as glkc,coalesce(%4,0) as glkczje from pairs p")
                           .arg(opening, openingValue, closing, closingValue);
    if (f.periodOnly)
        balances += QStringLiteral(" where p.g_sn in (select g_sn from pairs where moved=1)");
    s.params += balanceParams;
    const QString perGoods = QStringLiteral(
        "select g_sn,sum(gl_kc) as gl_kc,sum(gl_kczje) as gl_kczje,sum(rksl) as rksl,sum(rkzje) as rkzje,"
        "sum(cksl) as cksl,sum(ckzje) as ckzje,sum(glkc) as glkc,sum(glkczje) as glkczje from (%1) b group by g_sn")
                                 .arg(balances);
    QString lines = perGoods;
    // The discount item: its purchase and sale amounts of the period.
    if (f.category.isEmpty()) {
        QString discountWhere = QStringLiteral("a.g_sn=? and a.gl_kdrq>=? and a.gl_kdrq<=? and a.gl_flag in ('cj','xs')");
        s.params << kDiscountGoods << from << f.toText();
        if (f.hasWarehouse()) {
            discountWhere += QStringLiteral(" and a.ck_sn=?");
            s.params << f.warehouse;
        }
        lines += QStringLiteral(
                     " union all select a.g_sn,0,0,0,sum(case when a.gl_flag='cj' then a.gl_zje else 0 end),0,"
                     "sum(case when a.gl_flag='xs' then a.gl_zje else 0 end),0,"
                     "sum(case when a.gl_flag='xs' then a.gl_zje else -a.gl_zje end) from jxc_goodslist a where %1 "
                     "group by a.g_sn")
                     .arg(discountWhere);
    }
    QString where = QStringLiteral("1=1");
    const QString key = keyCondition({QStringLiteral("g.g_sn"), QStringLiteral("g.g_jm"), QStringLiteral("g.g_name"),
                                      QStringLiteral("g.gg_name")},
                                     f.key, &s.params);
    if (!key.isEmpty())
        where += QStringLiteral(" and ") + key;
    if (!f.category.isEmpty()) {
        where += QStringLiteral(" and g.gc_sn=?");
        s.params << f.category;
    }
    s.sql = QStringLiteral("with pairs as (%1) select t.g_sn,g.g_name,g.dw_name,g.gg_name,g.color_name,c.gc_name,"
                           "t.gl_kc,%2,t.rksl,%3,t.cksl,%4,t.glkc,%5 from (%6) t join jxc_goods g on g.g_sn=t.g_sn "
                           "left join jxc_goodsclass c on c.gc_sn=g.gc_sn where %7 order by t.g_sn")
                .arg(pairs, money(f.costRight, QStringLiteral("t.gl_kczje"), QStringLiteral("gl_kczje")),
                     money(f.costRight, QStringLiteral("t.rkzje"), QStringLiteral("rkzje")),
                     money(f.costRight, QStringLiteral("t.ckzje"), QStringLiteral("ckzje")),
                     money(f.costRight, QStringLiteral("t.glkczje"), QStringLiteral("glkczje")), lines, where);
    return s;
}
