#include "entrylines.h"

#include "dberror.h"

SqlStatement draftLinesStatement(const DocumentKind &k, const QString &number, const QString &operatorName)
{
    return {QStringLiteral("select b.*,a.g_name,a.g_jm,a.dw_name,a.gg_name,a.color_name,a.g_sccs,a.g_kc,a.g_bz "
                           "from jxc_goods a,%1 b where a.g_sn=b.g_sn and b.gl_djh=? and b.a_name=? order by b.id")
                .arg(QLatin1String(k.lines)),
            {number, operatorName}};
}

SqlStatement partnerPanelStatement(const DocumentKind &k)
{
    const PartnerAccount *p = k.partner;
    if (!p)
        throw DbError(QStringLiteral("%1没有往来单位").arg(kindText(k.name)));
    const QString enabled =
        p->forbid ? QStringLiteral(" where coalesce(%1,0)=0").arg(QLatin1String(p->forbid)) : QString();
    return {QStringLiteral("select * from %1%2 order by id").arg(QLatin1String(p->table), enabled), {}};
}
