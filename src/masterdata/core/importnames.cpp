/*
 * Adds the names that imported rows mention but a small list lacks, either row by row (ensure,
 * then keepRow once the row is kept) or queued and written later in bulk (add, then write). Both
 * ways check against one set of names per table, read on first use and then kept up to date in
 * memory. A new name's values must follow the column order that rowShape fixes: code, name,
 * further columns.
 */
#include "importnames.h"

#include "codes.h"
#include "datamodule.h"

db::RowShape NameList::rowShape() const
{
    QStringList columns{codeColumn, nameColumn};
    columns += extraColumns;
    return {table, columns, {}, {}};
}

QSet<QString> &StoredNames::of(const NameList &list)
{
    auto it = m_names.find(list.table);
    if (it == m_names.end()) {
        const QStringList stored = getSqlColumn(QStringLiteral("select %1 from %2").arg(list.nameColumn, list.table));
        it = m_names.insert(list.table, QSet<QString>(stored.begin(), stored.end()));
    }
    return it.value();
}

void MasterImport::NameLists::ensure(const NameList &list, const QString &name)
{
    if (name.isEmpty())
        return;
    if (m_stored.of(list).contains(name) || m_rowAdded.contains({list.table, name}))
        return;
    QVariantList values{getNextSn(list.table, list.codeColumn), name};
    values += list.extraValues;
    execSql(list.rowShape().insertStatement(), values);
    m_rowAdded.insert({list.table, name});
}

void MasterImport::NameLists::keepRow()
{
    // ensure has already loaded the set of this table, so the empty column names given here never
    // reach a query.
    for (const auto &[table, name] : std::as_const(m_rowAdded))
        m_stored.of(NameList{table, {}, {}}).insert(name);
    m_rowAdded.clear();
}

bool QueuedNames::lacks(const NameList &list, const QString &name)
{
    return !name.isEmpty() && !m_stored.of(list).contains(name);
}

void QueuedNames::add(const NameList &list, const QString &name)
{
    if (!lacks(list, name))
        return;
    // Queued rows are not in the table yet, so getNextSn is asked once per table and later codes
    // are counted on in memory: 100005 is followed by 100006.
    auto next = m_nextCode.find(list.table);
    if (next == m_nextCode.end())
        next = m_nextCode.insert(list.table, getNextSn(list.table, list.codeColumn).toLongLong());
    QVariantList values{QString::number(next.value()++), name};
    values += list.extraValues;
    auto queue = std::find_if(m_queues.begin(), m_queues.end(),
                              [&](const Queue &q) { return q.list.table == list.table; });
    if (queue == m_queues.end())
        queue = m_queues.insert(m_queues.end(), Queue{list, {}});
    queue->rows << values;
    m_stored.of(list).insert(name);
}

void QueuedNames::write(int rowsPerStatement)
{
    for (const Queue &q : std::as_const(m_queues)) {
        db::MultiRowInsert insert(q.list.rowShape(), rowsPerStatement);
        for (const QVariantList &row : q.rows)
            insert.add(row);
        insert.flush();
    }
    m_queues.clear();
}

void QueuedNames::forget()
{
    m_stored.forget();
    m_nextCode.clear();
    m_queues.clear();
}
