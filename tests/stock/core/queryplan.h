#pragma once
// The plan SQLite makes of a statement, a line per step.

#include <QSqlQuery>
#include <QStringList>

#include "datamodule.h"
#include "stockquery.h"

inline QString queryPlan(const SqlStatement &s)
{
    QStringList plan;
    QSqlQuery q = openSelectQuery(QStringLiteral("explain query plan ") + s.sql, s.params);
    while (q.next())
        plan << q.value(3).toString();
    return plan.join('\n');
}
