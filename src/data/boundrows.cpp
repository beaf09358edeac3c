/*
 * Builds statement text and its bound values side by side, so that many rows or texts travel in
 * one statement. BoundRows fixes one row's marks at construction and repeats them for the rows
 * added; BoundList writes a membership test for the connection's dialect.
 */
#include "boundrows.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <vector>

#include "datamodule.h"
#include "dialect.h"
#include "pgdirect.h"

namespace db {

BoundRows::BoundRows(const QString &name, const QStringList &columns) : m_name(name)
{
    // Splits at the first space: "n integer" gives the name n and the mark cast(? as integer), a
    // plain "g" just a question mark.
    for (const QString &c : columns) {
        const QString column = c.section(QLatin1Char(' '), 0, 0);
        const QString type = c.section(QLatin1Char(' '), 1);
        m_names << column;
        m_marks << (type.isEmpty() ? QStringLiteral("?") : QStringLiteral("cast(? as %1)").arg(type));
    }
}

void BoundRows::add(const QVariantList &values)
{
    // Appended flat, row after row: a row needs one value per column, or later values fall under
    // the wrong marks.
    m_params += values;
    ++m_rows;
}

QString BoundRows::values() const
{
    // Without rows the text is empty and with() yields "(values )", so isEmpty() has to be tested
    // first.
    const QString row = QLatin1Char('(') + m_marks.join(QLatin1Char(',')) + QLatin1Char(')');
    return QStringList(m_rows, row).join(QLatin1Char(','));
}

QString BoundRows::with() const
{
    return QStringLiteral("with %1(%2) as (values %3) ").arg(m_name, m_names.join(QLatin1Char(',')), values());
}

QString BoundList::condition(const QString &column, QVariantList &params) const
{
    if (dialectOf(currentConnection()) == Dialect::Postgres) {
        // An array's text form: each element quoted, its quotes and
        // backslashes escaped.
        QStringList elements;
        elements.reserve(m_values.size());
        for (QString v : m_values) {
            // Backslashes go first; in the other order those added before quotes would be doubled
            // too.
            v.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
            elements << QLatin1Char('"') + v + QLatin1Char('"');
        }
        params << QString(QLatin1Char('{') + elements.join(QLatin1Char(',')) + QLatin1Char('}'));
        return QStringLiteral("%1=any(cast(? as text[]))").arg(column);
    }
    params << QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(m_values)).toJson(QJsonDocument::Compact));
    return QStringLiteral("%1 in (select value from json_each(?))").arg(column);
}

int execMade(const QString &sql, const QVariantList &params)
{
    // A row or two: the same text recurs (a one-line document), and a
    // statement kept prepared runs faster.
    constexpr qsizetype kKeptParams = 16;
    // With two columns, eight rows make 16 values and stay here; nine make 18 and go on below.
    if (params.size() <= kKeptParams)
        return execSql(sql, params);
    const QSqlDatabase database = currentConnection();
    if (dialectOf(database) == Dialect::Postgres) {
        std::vector<PgParam> bound;
        bound.reserve(size_t(params.size()));
        for (const QVariant &p : params)
            bound.push_back(PgParam::text(p));
        return int(pgChangedRows(pgExec(database, sql, bound).get()));
    }
    QSqlQuery q(database);
    exec(q, sql, params);
    const int n = q.numRowsAffected();
    q.finish();
    return n;
}

}  // namespace db
