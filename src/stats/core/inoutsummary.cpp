#include "inoutsummary.h"

#include <QStringList>

#include "dialect.h"
#include "ledgerflags.h"
#include "stockquery.h"

namespace {
// Every flag the ledger knows, to state its sign in the statement.
const char *const kFlags[] = {"cj", "ct", "sc", "st", "pd", "jg", "qc", "db", "xs", "xt", "ly", "lt",
                              "dh", "bs", "by", "cf", "kb", "pl", "bf", "wp", "ws", "wt"};

// A column of a row with the sign of its flag's stock change, as a short
// chain of equalities: the issuing flags negate it, every other flag keeps
// it. A plain chain and a negation cost the databases far less per row than
// a list test or a product.
QString signedColumn(const QString &column)
{
    QString sql = QStringLiteral("(case a.gl_flag");
    for (const char *f : kFlags)
        if (stockSign(QLatin1String(f)) < 0)
            sql += QStringLiteral(" when '%1' then -a.%2").arg(QLatin1String(f), column);
    return sql + QStringLiteral(" else a.%1 end)").arg(column);
}

// The size of a row's change, except that stocktaking and opening rows keep
// their sign: with net the sum of the signed changes, (size + net) / 2 is
// what came in and (size - net) / 2 what went out, and a negative
// stocktaking or opening row lands among the receipts, signed.
QString sizeColumn(const QString &column)
{
    return QStringLiteral("(case a.gl_flag when 'pd' then a.%1 when 'qc' then a.%1 else abs(a.%1) end)").arg(column);
}

// The balance row of each pair before (or up to) the bound: its last ledger
// row there (latest date, highest id on it), one index descent per pair.
QString balanceJoin(const QString &alias, const QString &comparison, QVariantList *params, const QString &bound)
{
    params->append(bound);
    return QLatin1Char(' ') +
           db::firstRowJoin(QStringLiteral("jxc_goodslist"), alias,
                            QStringLiteral("x.g_sn=m.g_sn and x.ck_sn=m.ck_sn and x.gl_kdrq%1?").arg(comparison),
                            QStringLiteral("x.gl_kdrq desc,x.id desc"), QStringLiteral("x.id,x.gl_kc,x.gl_kczje"));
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
    // One pass over the ledger up to the end, per goods item and warehouse:
    // every pair with a balance up to the end, and the movements of its rows
    // in the period. Rows before the period only name their pair.
    const QString period = QStringLiteral(" filter (where a.gl_kdrq>=?)");
    QStringList sums{QStringLiteral("sum(%1)%2 as net").arg(signedColumn(QStringLiteral("gl_sl")), period),
                     QStringLiteral("sum(%1)%2 as ab").arg(sizeColumn(QStringLiteral("gl_sl")), period),
                     QStringLiteral("sum(%1)%2 as netz").arg(signedColumn(QStringLiteral("gl_zje")), period),
                     QStringLiteral("sum(%1)%2 as abz").arg(sizeColumn(QStringLiteral("gl_zje")), period)};
    s.params << from << from << from << from;
    // With the period ticked, the goods with a row in the period.
    if (f.periodOnly) {
        sums << QStringLiteral("count(*)%1 as moved").arg(period);
        s.params << from;
    }
    const QString moves = QStringLiteral("select a.g_sn,a.ck_sn,%1 from jxc_goodslist a where a.gl_kdrq<=? and a.g_sn<>?%2 "
                                         "group by a.g_sn,a.ck_sn")
                              .arg(sums.join(QLatin1Char(',')), warehouse);
    s.params << to << kDiscountGoods;
    if (f.hasWarehouse())
        s.params << f.warehouse;
    // A row without a warehouse has no balance to move: it counts nowhere,
    // so that every line reconciles.
    const auto movement = [](const QString &half) {
        return QStringLiteral("sum(case when m.ck_sn is null then 0 else coalesce(%1*0.5,0) end)").arg(half);
    };
    QString lines = QStringLiteral("select m.g_sn,sum(coalesce(o.gl_kc,0)) as gl_kc,sum(coalesce(o.gl_kczje,0)) as gl_kczje,"
                                   "%1 as rksl,%2 as rkzje,%3 as cksl,%4 as ckzje,"
                                   "sum(coalesce(e.gl_kc,0)) as glkc,sum(coalesce(e.gl_kczje,0)) as glkczje from moves m")
                        .arg(movement(QStringLiteral("(m.ab+m.net)")), movement(QStringLiteral("(m.abz+m.netz)")),
                             movement(QStringLiteral("(m.ab-m.net)")), movement(QStringLiteral("(m.abz-m.netz)")));
    lines += balanceJoin(QStringLiteral("o"), QStringLiteral("<"), &s.params, from);
    lines += balanceJoin(QStringLiteral("e"), QStringLiteral("<="), &s.params, to);
    if (f.periodOnly)
        lines += QStringLiteral(" where m.g_sn in (select g_sn from moves where moved>0)");
    lines += QStringLiteral(" group by m.g_sn");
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
