#include "inoutsummary.h"

#include <QStringList>

#include "ledgerflags.h"
#include "stockquery.h"

namespace {
// Every flag the ledger knows, to state its sign in the statement.
const char *const kFlags[] = {"cj", "ct", "sc", "st", "pd", "jg", "qc", "db", "xs", "xt", "ly", "lt",
                              "dh", "bs", "by", "cf", "kb", "pl", "bf", "wp", "ws", "wt"};

// A column of a row with the sign of its flag's stock change, as a short
// chain of equalities: the issuing flags negate it, every other flag keeps
// it. A plain chain and a negation cost the databases far less per row than
// a list test or a product. Stocktaking and opening rows keep their sign
// here and are set right below.
QString signedColumn(const QString &column)
{
    QString sql = QStringLiteral("(case a.gl_flag");
    for (const char *f : kFlags)
        if (stockSign(QLatin1String(f)) < 0)
            sql += QStringLiteral(" when '%1' then -a.%2").arg(QLatin1String(f), column);
    return sql + QStringLiteral(" else a.%1 end)").arg(column);
}

// A balance column (quantity or value) of the last ledger row of the pair
// before (or up to) the bound: latest date, highest id on it, found
// through the ledger's index. One lookup per pair and column keeps both
// databases on that index.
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

SqlStatement inOutSummaryStatement(const StatsFilter &f)
{
    SqlStatement s;
    const QString from = f.fromText();
    const QString to = f.toText();
    QString warehouse;
    if (f.hasWarehouse())
        warehouse = QStringLiteral(" and a.ck_sn=?");
    // The movements of the period per goods item and warehouse. With net
    // the sum of the rows' stock changes and ab the sum of their sizes,
    // receipts are (ab + net) / 2 and issues (ab - net) / 2; stocktaking
    // and opening rows count signed among the receipts, so their negative
    // part (qn) moves from the issues to the receipts. Likewise the values.
    const QString moves =
        QStringLiteral("select a.g_sn,a.ck_sn,"
                       "sum(case when a.gl_sl<0 and (a.gl_flag='pd' or a.gl_flag='qc') then a.gl_sl else 0 end) as qn,"
                       "sum(case when a.gl_zje<0 and (a.gl_flag='pd' or a.gl_flag='qc') then a.gl_zje else 0 end) as qzn,"
                       "sum(%1) as net,sum(abs(a.gl_sl)) as ab,sum(%2) as netz,sum(abs(a.gl_zje)) as abz "
                       "from jxc_goodslist a where a.gl_kdrq>=? and a.gl_kdrq<=? and a.g_sn<>?%3 group by a.g_sn,a.ck_sn")
            .arg(signedColumn(QStringLiteral("gl_sl")), signedColumn(QStringLiteral("gl_zje")), warehouse);
    s.params << from << to << kDiscountGoods;
    if (f.hasWarehouse())
        s.params << f.warehouse;
    // The pairs with a balance up to the end (the ledger's index alone), or
    // with the period ticked those of the goods that moved.
    QString pairs = QStringLiteral("select a.g_sn,a.ck_sn from jxc_goodslist a where a.gl_kdrq<=? and a.g_sn<>?%1")
                        .arg(warehouse);
    QVariantList pairParams{to, kDiscountGoods};
    if (f.hasWarehouse())
        pairParams << f.warehouse;
    if (f.periodOnly)
        pairs += QStringLiteral(" and a.g_sn in (select g_sn from moves)");
    pairs += QStringLiteral(" group by a.g_sn,a.ck_sn");
    QVariantList balanceParams;
    const QString opening = lastRow(QStringLiteral("gl_kc"), QStringLiteral("<"), &balanceParams, from);
    const QString openingValue = lastRow(QStringLiteral("gl_kczje"), QStringLiteral("<"), &balanceParams, from);
    const QString closing = lastRow(QStringLiteral("gl_kc"), QStringLiteral("<="), &balanceParams, to);
    const QString closingValue = lastRow(QStringLiteral("gl_kczje"), QStringLiteral("<="), &balanceParams, to);
    const QString balances =
        QStringLiteral("select p.g_sn,coalesce(%1,0) as gl_kc,coalesce(%2,0) as gl_kczje,"
                       "coalesce((m.ab+m.net)*0.5+m.qn,0) as rksl,coalesce((m.abz+m.netz)*0.5+m.qzn,0) as rkzje,"
                       "coalesce((m.ab-m.net)*0.5+m.qn,0) as cksl,coalesce((m.abz-m.netz)*0.5+m.qzn,0) as ckzje,"
                       "coalesce(%3,0) as glkc,coalesce(%4,0) as glkczje "
                       "from (%5) p left join moves m on m.g_sn=p.g_sn and m.ck_sn=p.ck_sn")
            .arg(opening, openingValue, closing, closingValue, pairs);
    // The balances stand before the pairs in the statement.
    s.params += balanceParams + pairParams;
    QString lines = QStringLiteral(
        "select g_sn,sum(gl_kc) as gl_kc,sum(gl_kczje) as gl_kczje,sum(rksl) as rksl,sum(rkzje) as rkzje,"
        "sum(cksl) as cksl,sum(ckzje) as ckzje,sum(glkc) as glkc,sum(glkczje) as glkczje from (%1) b group by g_sn")
                        .arg(balances);
    // The discount item: its purchase and sale amounts of the period.
    if (f.category.isEmpty()) {
        lines += QStringLiteral(
                     " union all select a.g_sn,0,0,0,sum(case when a.gl_flag='cj' then a.gl_zje else 0 end),0,"
                     "sum(case when a.gl_flag='xs' then a.gl_zje else 0 end),0,"
                     "sum(case when a.gl_flag='xs' then a.gl_zje else -a.gl_zje end) from jxc_goodslist a "
                     "where a.g_sn=? and a.gl_kdrq>=? and a.gl_kdrq<=? and a.gl_flag in ('cj','xs')%1 group by a.g_sn")
                     .arg(warehouse);
        s.params << kDiscountGoods << from << to;
        if (f.hasWarehouse())
            s.params << f.warehouse;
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
    s.sql = QStringLiteral("with moves as (%1) select t.g_sn,g.g_name,g.dw_name,g.gg_name,g.color_name,c.gc_name,"
                           "t.gl_kc,%2,t.rksl,%3,t.cksl,%4,t.glkc,%5 from (%6) t join jxc_goods g on g.g_sn=t.g_sn "
                           "left join jxc_goodsclass c on c.gc_sn=g.gc_sn where %7 order by t.g_sn")
                .arg(moves, money(f.costRight, QStringLiteral("t.gl_kczje"), QStringLiteral("gl_kczje")),
                     money(f.costRight, QStringLiteral("t.rkzje"), QStringLiteral("rkzje")),
                     money(f.costRight, QStringLiteral("t.ckzje"), QStringLiteral("ckzje")),
                     money(f.costRight, QStringLiteral("t.glkczje"), QStringLiteral("glkczje")), lines, where);
    return s;
}
