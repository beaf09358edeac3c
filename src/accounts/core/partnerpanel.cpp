/*
 * Supplies the partner panel's rows and search fields, taking table and column names from the
 * PartnerTable of the kind.
 */
#include "partnerpanel.h"

#include "datamodule.h"

QSqlQuery openPartnerPanelList(PartnerKind kind)
{
    const PartnerTable &t = partnerTable(kind);
    return openSelectQuery(
        QStringLiteral("select * from %1 where coalesce(%2,0)=0 order by id").arg(t.table, t.column("forbid")));
}

QStringList partnerPanelSearchFields(PartnerKind kind)
{
    const PartnerTable &t = partnerTable(kind);
    QStringList fields{t.column("name"), t.column("jm")};
    // The code is added last, so the fields common to both kinds keep their positions.
    if (kind == PartnerKind::Supplier)
        fields << t.column("sn");
    return fields;
}
