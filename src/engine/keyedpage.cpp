#include "keyedpage.h"

#include <algorithm>

namespace {
QString orderClause(const KeyedStatement &s) { return QStringLiteral(" order by ") + s.order.join(QLatin1Char(',')); }
}  // namespace

SqlStatement keyedList(const KeyedStatement &statement)
{
    SqlStatement s = statement.rows;
    s.sql += orderClause(statement);
    return s;
}

SqlStatement keyedPage(const KeyedStatement &statement, const QVariantList &after, int offset, int limit)
{
    SqlStatement s = statement.rows;
    const bool keyed = !statement.byOffset && after.size() == statement.order.size() &&
                       std::none_of(after.begin(), after.end(), [](const QVariant &v) { return v.isNull(); });
    if (keyed) {
        // A row comparison, which both databases seek in an index whose
        // columns (after those bound by equality) are the order's.
        s.sql += QStringLiteral(" and (%1)>(%2)")
                     .arg(statement.order.join(QLatin1Char(',')),
                          QStringList(after.size(), QStringLiteral("?")).join(QLatin1Char(',')));
        s.params += after;
    }
    s.sql += orderClause(statement) + QStringLiteral(" limit ?");
    s.params << limit;
    if (!keyed && offset > 0) {
        s.sql += QStringLiteral(" offset ?");
        s.params << offset;
    }
    return s;
}
