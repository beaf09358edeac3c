#include "balances.h"

#include <QSqlQuery>

#include "datamodule.h"
#include "decimal.h"

Decimal getBalanceBefore(const QString &partner, const QString &type, const QString &row, const QString &date)
{
    const bool limited = !row.isEmpty() && row != QLatin1String("0");
    const QString sql = QStringLiteral("select k_ljje from jxc_ysyfk where k_type=? and k_ghskh=? and k_rq<=?") +
                        (limited ? QStringLiteral(" and id<?") : QString()) +
                        QStringLiteral(" order by k_rq desc,id desc limit 1");
    QVariantList params{type, partner, date};
    if (limited)
        params << row.toLongLong();
    return Decimal::fromString(getSqlValue(sql, params));
}

Decimal getLastBalance(const QString &partner, const QString &type)
{
    const QString v = getSqlValue(
        QStringLiteral("select k_ljje from jxc_ysyfk where k_type=? and k_ghskh=? order by k_rq desc,id desc limit 1"),
        {type, partner});
    return Decimal::fromString(v).rounded(2);
}

void recalcBalances(const QString &partner, const QString &type, const QString &date)
{
    Decimal balance = Decimal::fromString(getSqlValue(
        QStringLiteral("select k_ljje from jxc_ysyfk where k_type=? and k_ghskh=? and k_rq<? "
                       "order by k_rq desc,id desc limit 1"),
        {type, partner, date}));
    QSqlQuery rows = openSelectQuery(QStringLiteral("select id,k_qcje,k_yfje,k_sfje from jxc_ysyfk "
                                                    "where k_type=? and k_ghskh=? and k_rq>=? order by k_rq,id"),
                                     {type, partner, date});
    QList<QPair<qint64, Decimal>> updates;
    while (rows.next()) {
        balance += Decimal::fromVariant(rows.value(1)) + Decimal::fromVariant(rows.value(2)) -
                   Decimal::fromVariant(rows.value(3));
        updates.append({rows.value(0).toLongLong(), balance});
    }
    rows.finish();
    for (const auto &u : updates)
        execSql(QStringLiteral("update jxc_ysyfk set k_ljje=? where id=?"), {u.second.toVariant(), u.first});
    if (type == QLatin1String("kh"))
        execSql(QStringLiteral("update jxc_khxx set kh_lwje=? where kh_sn=?"), {balance.toVariant(), partner});
    else if (type == QLatin1String("ghs"))
        execSql(QStringLiteral("update jxc_ghsxx set ghs_lwje=? where ghs_sn=?"), {balance.toVariant(), partner});
}
