/*
 * Builds the SQL condition that limits warehouse rows to those an operator may see, and reads the
 * same comma lists in memory. The shorter overloads take role, operator code and cs_cgyh from
 * runtime() and pass them on, so the rule stands in one place. The operator's pattern is appended
 * to params for the condition's one placeholder, so a caller must append its own values in the
 * order of its placeholders.
 */
#include "warehouseaccess.h"

#include "datamodule.h"
#include "runtime.h"
#include "textsafety.h"

bool warehousesBound(const QString &roleSn, const QString &cgyhParam)
{
    // The parameter is trimmed but the role is compared exactly: " 1 " still binds, while "100001
    // " does not count as the built-in role.
    return cgyhParam.trimmed() == QLatin1String("1") && roleSn != kBuiltInRoleSn;
}

bool warehousesBoundForCurrentOperator()
{
    const Runtime &rt = runtime();
    return warehousesBound(rt.curRoleSn, rt.param(QStringLiteral("cs_cgyh")));
}

QString warehouseAccessCondition(const QString &roleSn, const QString &operatorSn, const QString &cgyhParam,
                                 QVariantList *params, const QString &listColumn)
{
    // Here and in the "1=0" case nothing is appended, as neither text has a placeholder.
    if (!warehousesBound(roleSn, cgyhParam))
        return {};
    // An operator without a code sees no warehouse rather than all of them.
    if (operatorSn.trimmed().isEmpty())
        return QStringLiteral("1=0");
    // The list gets a leading comma, so every code in it stands between
    // two commas and a code matches only as a whole.
    params->append(likePattern(QLatin1Char(',') + operatorSn.trimmed() + QLatin1Char(',')));
    // coalesce turns a null list into an empty one, leaving just "," to compare, so such a
    // warehouse stays hidden.
    return QStringLiteral("(',' || coalesce(%1,'')) like ? escape '\\'").arg(listColumn);
}

QString warehouseAccessCondition(QVariantList *params, const QString &listColumn)
{
    const Runtime &rt = runtime();
    return warehouseAccessCondition(rt.curRoleSn, rt.curOperatorSn, rt.param(QStringLiteral("cs_cgyh")), params,
                                    listColumn);
}

QString warehouseAccessWhere(QVariantList *params)
{
    const QString condition = warehouseAccessCondition(params);
    return QStringLiteral("where ") + (condition.isEmpty() ? QStringLiteral("1=1") : condition);
}

QStringList accessListCodes(const QString &ckAsn)
{
    QStringList codes;
    for (const QString &part : ckAsn.split(QLatin1Char(','))) {
        const QString code = part.trimmed();
        // The closing comma yields an empty last part: "10001,10002," splits into three parts and
        // gives two codes.
        if (!code.isEmpty())
            codes << code;
    }
    return codes;
}

bool accessListHolds(const QString &ckAsn, const QString &operatorSn)
{
    const QString code = operatorSn.trimmed();
    return !code.isEmpty() && accessListCodes(ckAsn).contains(code);
}

QStringList visibleWarehouseCodes()
{
    QVariantList params;
    const QString where = warehouseAccessWhere(&params);
    return getSqlColumn(QStringLiteral("select ck_sn from jxc_ckxx ") + where + QStringLiteral(" order by id"), params);
}
