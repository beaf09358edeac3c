/*
 * Builds, without running it, one of two selects with the same result columns: total stock from
 * jxc_goods against the minimum, or one warehouse's quantities from jxc_kcsp.
 */
#include "stockalarm.h"

#include "stockquery.h"

SqlStatement stockAlarmStatement(const QString &warehouse, const QString &key)
{
    SqlStatement s;
    const bool all = warehouse == kAllWarehouses;
    QString where;
    if (all) {
        where = QStringLiteral("a.g_kc<a.g_zdkc and a.g_jy=0 and a.g_sn<>?");
        s.params << kDiscountGoods;
    } else {
        where = QStringLiteral("b.ck_sn=? and a.g_sn<>?");
        s.params << warehouse << kDiscountGoods;
    }
    // Placeholders are filled by position, and keyCondition appends its own values to s.params. It
    // must therefore run after the branch above has added its values, and its text must follow
    // theirs in the where clause.
    const QString match = keyCondition({QStringLiteral("a.g_sn"), QStringLiteral("a.g_name"), QStringLiteral("a.g_jm")},
                                       key, &s.params);
    if (!match.isEmpty())
        where += QStringLiteral(" and ") + match;
    if (all)
        s.sql = QStringLiteral("select a.g_sn,a.g_name,a.dw_name,a.gg_name,a.color_name,a.g_zdkc,a.g_kc as kc "
                               "from jxc_goods a where %1 order by a.g_kc,a.g_sn")
                    .arg(where);
    else
        s.sql = QStringLiteral("select a.g_sn,a.g_name,a.dw_name,a.gg_name,a.color_name,a.g_zdkc,b.kc_sl as kc "
                               "from jxc_goods a join jxc_kcsp b on a.g_sn=b.g_sn where %1 order by b.kc_sl,a.g_sn")
                    .arg(where);
    return s;
}
