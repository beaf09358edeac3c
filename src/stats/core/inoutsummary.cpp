#include "inoutsummary.h"

#include <QStringList>

#include "dialect.h"
#include "ledgerflags.h"
#include "stockquery.h"

namespace {
// How a row enters the sums, by its flag: its quantity and amount by their
// size, except that the signed receipts keep their sign, and its amount
// signed (negated for the issuing flags). With net what the pair's stock
// changed by, (size + net) / 2 is what came in and (size - net) / 2 what
// went out.
struct FlagClasses {
    QString join;  // joined to the ledger rows as a, or empty
    QString signedAmount;
    QString size;  // of the column %1 of a
};

// The server classifies each row once, by a hashed join of its flag on a
// short list: chains of text comparisons in every sum cost it more per row.
// SQLite would look the list up row by row; the chains cost it less.
FlagClasses flagClasses()
{
    // Every flag the ledger knows states its class here.
    QStringList issuing, signedReceipts;
    for (const LedgerFlag &f : ledgerFlags()) {
        if (f.rule.sign < 0)
            issuing << QLatin1String(f.flag);
        if (f.signedReceipt)
            signedReceipts << QLatin1String(f.flag);
    }
    if (db::currentDialect() == db::Dialect::Postgres) {
        QStringList classes;
        for (const QString &f : issuing)
            classes << QStringLiteral("('%1',-1)").arg(f);
        for (const QString &f : signedReceipts)
            classes << QStringLiteral("('%1',0)").arg(f);
        return {QStringLiteral(" left join (values %1) f(flag,k) on f.flag=a.gl_flag").arg(classes.join(QLatin1Char(','))),
                QStringLiteral("(case when f.k<0 then -a.gl_zje else a.gl_zje end)"),
                QStringLiteral("(case when f.k=0 then a.%1 else abs(a.%1) end)")};
    }
    QString negated = QStringLiteral("(case a.gl_flag");
    for (const QString &f : issuing)
        negated += QStringLiteral(" when '%1' then -a.gl_zje").arg(f);
    QString size = QStringLiteral("(case a.gl_flag");
    for (const QString &f : signedReceipts)
        size += QStringLiteral(" when '%1' then a.%2").arg(f, QStringLiteral("%1"));
    return {QString(), negated + QStringLiteral(" else a.gl_zje end)"), size + QStringLiteral(" else abs(a.%1) end)")};
}

// The balance row of each stock row's pair before (or up to) the bound: its
// last ledger row there (latest date, highest id on it), one index descent
// per pair.
QString balanceJoin(const QString &alias, const QString &comparison, QVariantList *params, const QString &bound)
{
    params->append(bound);
    return QLatin1Char(' ') +
           db::firstRowJoin(QStringLiteral("jxc_goodslist"), alias,
                            QStringLiteral("x.g_sn=p.g_sn and x.ck_sn=p.ck_sn and x.gl_kdrq%1?").arg(comparison),
                            QStringLiteral("x.gl_kdrq desc,x.id desc"), QStringLiteral("x.id,x.gl_kc,x.gl_kczje"),
                            QStringLiteral("p.id"));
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
    // One pass over the period's rows per goods item: the sizes of its
    // quantities and amounts and its net amount. A row without a warehouse
    // has no balance to move: it counts nowhere.
    const FlagClasses classes = flagClasses();
    const QString moves = QStringLiteral("select a.g_sn,sum(%1) as ab,sum(%2) as netz,sum(%3) as abz "
                                         "from jxc_goodslist a%4 where %5 and a.ck_sn is not null%6 group by a.g_sn")
                              .arg(classes.size.arg(QStringLiteral("gl_sl")), classes.signedAmount,
                                   classes.size.arg(QStringLiteral("gl_zje")), classes.join,
                                   periodCondition(f, QStringLiteral("a.gl_kdrq"), &s.params), warehouse);
    if (f.hasWarehouse())
        s.params << f.warehouse;
    // The balances of every goods item with a ledger row up to the end, over
    // its stock rows (one per goods item and warehouse, kept by the
    // postings). They are looked up before the pass reads the ledger: after
    // it, SQLite's page cache no longer holds the index they descend.
    QString balances = QStringLiteral(
        "select p.g_sn,sum(coalesce(o.gl_kc,0)) as ok,sum(coalesce(o.gl_kczje,0)) as okz,"
        "sum(coalesce(e.gl_kc,0)) as ek,sum(coalesce(e.gl_kczje,0)) as ekz from jxc_kcsp p");
    balances += balanceJoin(QStringLiteral("o"), QStringLiteral("<"), &s.params, from);
    balances += balanceJoin(QStringLiteral("e"), QStringLiteral("<="), &s.params, to);
    balances += QStringLiteral(" where e.id is not null and p.g_sn<>?");
    s.params << kDiscountGoods;
    if (f.hasWarehouse()) {
        balances += QStringLiteral(" and p.ck_sn=?");
        s.params << f.warehouse;
    }
    balances += QStringLiteral(" group by p.g_sn");
    // The net quantity of the period is the change of the balance, so that
    // every line reconciles.
    const QString net = QStringLiteral("(b.ek-b.ok)");
    QString lines = QStringLiteral("select b.g_sn,b.ok as gl_kc,b.okz as gl_kczje,(coalesce(m.ab,0)+%1)*0.5 as rksl,"
                                   "coalesce((m.abz+m.netz)*0.5,0) as rkzje,(coalesce(m.ab,0)-%1)*0.5 as cksl,"
                                   "coalesce((m.abz-m.netz)*0.5,0) as ckzje,b.ek as glkc,b.ekz as glkczje "
                                   "from balances b left join moves m on m.g_sn=b.g_sn")
                        .arg(net);
    // With the period ticked, the goods with a row in the period.
    if (f.periodOnly)
        lines += QStringLiteral(" where m.g_sn is not null");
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
    s.sql = QStringLiteral("with moves as (%1),balances as materialized (%2) select t.g_sn,g.g_name,g.dw_name,"
                           "g.gg_name,g.color_name,c.gc_name,t.gl_kc,%3,t.rksl,%4,t.cksl,%5,t.glkc,%6 from (%7) t "
                           "join jxc_goods g on g.g_sn=t.g_sn left join jxc_goodsclass c on c.gc_sn=g.gc_sn where %8 "
                           "order by t.g_sn")
                .arg(moves, balances, figureColumn(f.costRight, QStringLiteral("t.gl_kczje"), QStringLiteral("gl_kczje")),
                     figureColumn(f.costRight, QStringLiteral("t.rkzje"), QStringLiteral("rkzje")),
                     figureColumn(f.costRight, QStringLiteral("t.ckzje"), QStringLiteral("ckzje")),
                     figureColumn(f.costRight, QStringLiteral("t.glkczje"), QStringLiteral("glkczje")), lines, where);
    return s;
}
