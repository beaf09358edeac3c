/*
 * Builds plain selects over one table and copies their rows into lists of text, or hands the open
 * query to the caller. Names go into the statement as they are, and only condition values are
 * bound. Most reads use the current connection, but account sets come from a connection of their
 * own.
 */
#include "listrows.h"

#include <QSqlDatabase>

#include "datamodule.h"

namespace {

QString selectAll(const QString &table, const QString &condition, const QString &order)
{
    QString sql = QStringLiteral("select * from ") + table;
    if (!condition.isEmpty())
        sql += QLatin1Char(' ') + condition;
    return sql + QStringLiteral(" order by ") + order;
}

QList<KeyedRow> readKeyedRows(QSqlQuery &query, const QString &displayColumn, const QString &keyColumn)
{
    QList<KeyedRow> rows;
    // Starts with next(), so the query must be executed but not yet stepped; a row already fetched
    // would be lost.
    while (query.next())
        rows.append({db::valueText(query.value(displayColumn)), db::valueText(query.value(keyColumn))});
    query.finish();
    return rows;
}

}  // namespace

QStringList trimmedColumnValues(const QString &table, const QString &column, const QString &order)
{
    QSqlQuery q = openSelectQuery(selectAll(table, QString(), order));
    QStringList values;
    while (q.next())
        values.append(db::valueText(q.value(column)).trimmed());
    q.finish();
    return values;
}

QList<KeyedRow> keyedRows(const QString &table, const QString &displayColumn, const QString &keyColumn,
                          const QString &condition, const QString &order, const QVariantList &params)
{
    QSqlQuery q = openSelectQuery(selectAll(table, condition, order), params);
    return readKeyedRows(q, displayColumn, keyColumn);
}

QList<KeyedRow> accountSetRows(const QString &table, const QString &displayColumn, const QString &orderColumn,
                               const QString &keyColumn)
{
    // The false keeps Qt from opening the connection here: it must be open already.
    QSqlQuery q(QSqlDatabase::database(db::kZtConnection, false));
    // Must precede the execution, since Qt applies forward-only mode to the result the query is
    // about to make.
    q.setForwardOnly(true);
    // Bits are stored as 0 and 1 here, so the default set comes first in
    // descending order of the flag.
    db::exec(q, QStringLiteral("select * from %1 where zt_forbid=0 order by zt_default desc,%2").arg(table, orderColumn));
    return readKeyedRows(q, displayColumn, keyColumn);
}

QSqlQuery openLookupRows(const QString &table, const QString &order)
{
    // The query is returned unfinished, and its rows are still to be stepped through by the
    // caller.
    return openSelectQuery(selectAll(table, QString(), order));
}
