/*
 * Builds the entry screen's selects as SQL text with bound values and leaves running them to the
 * caller.
 */
#include "entrylines.h"

#include "dberror.h"

// The inner join drops a line whose goods item has no row in jxc_goods.
SqlStatement draftLinesStatement(const DocumentKind &k, const QString &number, const QString &operatorName)
{
    // The kind's extra columns bring their own comma, so nothing is left over when there are none.
    const QString extra = k.entry.extraSelect ? QStringLiteral(",") + QLatin1String(k.entry.extraSelect) : QString();
    return {QStringLiteral("select b.*,a.g_name,a.g_jm,a.dw_name,a.gg_name,a.color_name,a.g_sccs,a.g_kc,a.g_bz%2 "
                           "from jxc_goods a,%1 b where a.g_sn=b.g_sn and b.gl_djh=? and b.a_name=? order by b.id")
                .arg(QLatin1String(k.storage.lines), extra),
            {number, operatorName}};
}

SqlStatement partnerPanelStatement(const DocumentKind &k)
{
    const PartnerAccount *p = k.partner;
    if (!p)
        throw DbError(QStringLiteral("%1没有往来单位").arg(kindText(k.name)));
    // A null flag counts as enabled, and a partner table without such a column lists everyone. The
    // left join below keeps customers whose level is not found.
    const QString enabled = p->forbid ? QStringLiteral(" where coalesce(a.%1,0)=0").arg(QLatin1String(p->forbid))
                                      : QString();
    // Customers show their price level's name.
    if (QLatin1String(p->table) == QLatin1String("jxc_khxx"))
        return {QStringLiteral("select a.*,b.kt_name as ktname from jxc_khxx a left join jxc_khtype b on "
                               "a.kt_sn=b.kt_sn%1 order by a.id")
                    .arg(enabled),
                {}};
    return {QStringLiteral("select a.* from %1 a%2 order by a.id").arg(QLatin1String(p->table), enabled), {}};
}
