/*
 * Supplies what receipts and returns have in common, so that both price a goods item alike and
 * fill the same report variables. One function turns a parameter into a choice of price column,
 * the other merges firm and supplier data into a map the caller has begun.
 */
#include "purchasecommon.h"

#include <QSqlQuery>

#include "datamodule.h"
#include "runtime.h"

StagedLine purchaseStage(const QString &goods)
{
    const QString source = runtime().param(QStringLiteral("cs_cgdj"));
    // Any value other than "1" or "2" falls back to the average cost. A column name cannot be
    // bound as a parameter, so one of three fixed names is put into the text.
    const QString column = source == QLatin1String("1")   ? QStringLiteral("g_scjj")
                           : source == QLatin1String("2") ? QStringLiteral("g_jj")
                                                          : QStringLiteral("g_pjjj");
    const Decimal price = Decimal::fromString(
        getSqlValue(QStringLiteral("select %1 from jxc_goods where g_sn=?").arg(column), {goods}));
    return {goods, price.rounded(runtime().amountDecimals)};
}

void addSupplierVariables(QMap<QString, QString> &v, const HeaderValues &h)
{
    const Runtime &rt = runtime();
    v.insert(QStringLiteral("comName"), rt.companyName);
    v.insert(QStringLiteral("comTele"), rt.companyTele);
    v.insert(QStringLiteral("comAddress"), rt.companyAddress);
    v.insert(QStringLiteral("ghsName"), h.partnerText.trimmed());
    QSqlQuery q = openSelectQuery(QStringLiteral("select ghs_lxr,ghs_tele,ghs_address from jxc_ghsxx where ghs_sn=?"),
                                  {h.partner});
    const bool found = q.next();
    // Without a supplier row the keys are still inserted, with empty text, and no value is read
    // from the query.
    v.insert(QStringLiteral("ghsLxr"), found ? q.value(0).toString() : QString());
    v.insert(QStringLiteral("ghsTele"), found ? q.value(1).toString() : QString());
    v.insert(QStringLiteral("ghsAddress"), found ? q.value(2).toString() : QString());
    q.finish();
}
