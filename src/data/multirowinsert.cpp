#include "multirowinsert.h"

#include <algorithm>
#include <utility>

#include "datamodule.h"

namespace db {

namespace {
// Below SQLite's limit of bound values per statement, and the server's.
constexpr int kMaxBoundValues = 30000;
}  // namespace

QString RowShape::insertStatement(int rows) const
{
    const QString row =
        QLatin1Char('(') +
        (values.isEmpty() ? QStringList(columns.size(), QStringLiteral("?")) : values).join(QLatin1Char(',')) +
        QLatin1Char(')');
    QString sql = QStringLiteral("insert into %1 (%2) values ").arg(table, columns.join(QLatin1Char(',')));
    sql.reserve(sql.size() + rows * (row.size() + 1) + suffix.size() + 1);
    for (int i = 0; i < rows; ++i) {
        if (i > 0)
            sql += QLatin1Char(',');
        sql += row;
    }
    if (!suffix.isEmpty())
        sql += QLatin1Char(' ') + suffix;
    return sql;
}

MultiRowInsert::MultiRowInsert(const RowShape &shape, int rowsPerStatement) : m_shape(shape)
{
    const qsizetype bound = shape.values.isEmpty() ? shape.columns.size() : shape.values.count(QStringLiteral("?"));
    m_boundPerRow = int(bound);
    m_rowsPerStatement = std::clamp(kMaxBoundValues / std::max(m_boundPerRow, 1), 1, std::max(rowsPerStatement, 1));
}

void MultiRowInsert::add(const QVariantList &values)
{
    m_values += values;
    if (++m_pending == m_rowsPerStatement)
        flush();
}

void MultiRowInsert::flush()
{
    if (m_pending == 0)
        return;
    // The rows leave the buffer also when the statement fails: the caller
    // undoes the part of the transaction and starts again.
    const QVariantList values = std::exchange(m_values, {});
    const int rows = std::exchange(m_pending, 0);
    if (rows < m_rowsPerStatement) {
        execSql(m_shape.insertStatement(rows), values);
        return;
    }
    if (m_full.isEmpty())
        m_full = m_shape.insertStatement(rows);
    execSql(m_full, values);
}

}  // namespace db
