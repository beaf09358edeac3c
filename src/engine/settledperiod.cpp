/*
 * Compares a document's day with the latest nj_year in jxc_nj and words the refusal for the
 * attempted action. Both sides are cut to ten characters and compared as text, which follows date
 * order only for yyyy-MM-dd. The two-argument form reads the settlement date, then defers to the
 * other.
 */
#include "settledperiod.h"

#include "datamodule.h"

QString lastSettlementColumn() { return QStringLiteral("(select max(nj_year) from jxc_nj)"); }

QString lastSettlementDate() { return getSqlValue(QStringLiteral("select ") + lastSettlementColumn()).left(10); }

QString settledPeriodRefusal(const QString &date, SettledAction action)
{
    return settledPeriodRefusal(date, lastSettlementDate(), action);
}

QString settledPeriodRefusal(const QString &date, const QString &settledRead, SettledAction action)
{
    const QString settled = settledRead.left(10);
    // With 2024-12-31 settled, that day is refused and 2025-01-01 passes; an empty date is refused
    // as well.
    if (settled.isEmpty() || date.left(10) > settled)
        return QString();
    switch (action) {
    case SettledAction::Save:
        return QStringLiteral("数据已结算到%1，不能保存该日期及以前的单据！").arg(settled);
    case SettledAction::Approve:
        return QStringLiteral("数据已结算到%1，不能审核该日期及以前的单据！").arg(settled);
    case SettledAction::Cancel:
        return QStringLiteral("数据已结算到%1，不能取消审核该日期及以前的单据！").arg(settled);
    case SettledAction::Redate:
        return QStringLiteral("数据已结算到%1，单据日期不能改为该日期及以前的日期！").arg(settled);
    case SettledAction::OpeningStock:
        return QStringLiteral("数据已结算到%1，不能在该日期及以前期初建账！").arg(settled);
    }
    return QString();
}
