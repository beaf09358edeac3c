/*
 * Builds the SQL for a full ordered list or for one page of it. A page continues from the last
 * row's order values when these are usable, and otherwise falls back to counting rows with an
 * offset. The order entries must be plain column names, since they also serve in the comparison
 * and take " desc" when paging backward.
 */
#include "keyedpage.h"

#include <algorithm>

namespace {
QString orderClause(const KeyedStatement &s, bool backward)
{
    if (!backward)
        return QStringLiteral(" order by ") + s.order.join(QLatin1Char(','));
    QStringList columns;
    for (const QString &c : s.order)
        columns << c + QStringLiteral(" desc");
    return QStringLiteral(" order by ") + columns.join(QLatin1Char(','));
}
}  // namespace

SqlStatement keyedList(const KeyedStatement &statement)
{
    SqlStatement s = statement.rows;
    s.sql += orderClause(statement, false);
    return s;
}

SqlStatement keyedPage(const KeyedStatement &statement, const QVariantList &after, int offset, int limit)
{
    PageStart start;
    start.from = after;
    start.offset = offset;
    return keyedPageAt(statement, start, limit);
}

SqlStatement keyedPageAt(const KeyedStatement &statement, const PageStart &start, int limit)
{
    SqlStatement s = statement.rows;
    const QVariantList &from = start.from;
    // A null would make the comparison unknown and could lose rows, so one null value switches to
    // the offset.
    const bool keyed = !statement.byOffset && from.size() == statement.order.size() &&
                       std::none_of(from.begin(), from.end(), [](const QVariant &v) { return v.isNull(); });
    if (keyed) {
        // At least one column stays compared. With order a,b,c and heldColumns 1, the clause is
        // "(b,c)>(?,?)", bound to the last two values; the base statement must already end in a
        // condition.
        const int held = qBound(0, statement.heldColumns, int(from.size()) - 1);
        // A row comparison, which both databases seek in an index whose
        // columns (after those bound by equality) are the order's.
        const QStringList compared = statement.order.mid(held);
        s.sql += QStringLiteral(" and (%1)%2(%3)")
                     .arg(compared.join(QLatin1Char(',')), start.backward ? QStringLiteral("<") : QStringLiteral(">"),
                          QStringList(compared.size(), QStringLiteral("?")).join(QLatin1Char(',')));
        s.params += from.mid(held);
    }
    // Backward pages come out in reversed order.
    s.sql += orderClause(statement, start.backward) + QStringLiteral(" limit ?");
    s.params << limit;
    const int skip = keyed ? start.skip : start.offset;
    if (skip > 0) {
        s.sql += QStringLiteral(" offset ?");
        s.params << skip;
    }
    return s;
}
