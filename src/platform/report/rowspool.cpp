#include "rowspool.h"

#include <QDir>

#include "datamodule.h"
#include "reportnumber.h"

namespace report {

RowSpool::RowSpool(const QStringList &columns)
    : m_columns(columns), m_file(QDir::temp().filePath(QStringLiteral("jxc-print-XXXXXX")))
{
    m_onDisk = m_file.open();
    m_stream.setDevice(&m_file);
}

namespace {
void addToSums(QHash<QString, Decimal> &sums, const QStringList &columns, const QVariantList &row)
{
    for (int c = 0; c < row.size() && c < columns.size(); ++c)
        if (const std::optional<Decimal> n = numberOf(db::valueText(row[c])))
            sums[columns[c].toLower()] += *n;
}
}  // namespace

QHash<QString, Decimal> RowSpool::sumsOf(const QStringList &columns, const QList<QVariantList> &rows)
{
    QHash<QString, Decimal> sums;
    for (const QVariantList &row : rows)
        addToSums(sums, columns, row);
    return sums;
}

void RowSpool::append(const QVariantList &row)
{
    QVariantList kept = row;
    // A value of the program's own types travels as the text it prints.
    for (QVariant &v : kept)
        if (v.typeId() >= QMetaType::User)
            v = db::valueText(v);
    addToSums(m_sums, m_columns, kept);
    ++m_rows;
    if (!m_onDisk) {
        m_memory.append(kept);
        return;
    }
    m_pending.append(kept);
    if (m_pending.size() == kMarkRows)
        writePending();
}

void RowSpool::finish()
{
    if (m_onDisk && !m_pending.isEmpty())
        writePending();
}

void RowSpool::writePending()
{
    // A block of rows at a time, each block starting at a kept offset; a
    // block the file does not take whole (the disk is full) stays in
    // memory with every row after it, so that no row is lost.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    for (const QVariantList &r : std::as_const(m_pending))
        out << r;
    const qint64 at = m_file.size();
    if (out.status() == QDataStream::Ok && m_file.seek(at) && m_file.write(bytes) == bytes.size() && m_file.flush()) {
        m_marks.append(at);
        m_fileRows += m_pending.size();
        m_pending.clear();
        return;
    }
    m_onDisk = false;
    m_memory = std::move(m_pending);
    m_pending.clear();
}

QList<QVariantList> RowSpool::rows(qint64 first, qint64 count)
{
    QList<QVariantList> out;
    const qint64 last = std::min(m_rows, first + count);
    if (first < 0 || first >= last)
        return out;
    out.reserve(last - first);
    qint64 r = first;
    if (r < m_fileRows) {
        m_stream.resetStatus();
        m_file.seek(m_marks.at(r / kMarkRows));
        QVariantList row;
        for (qint64 skip = r - r % kMarkRows; skip < r; ++skip)
            m_stream >> row;
        for (; r < last && r < m_fileRows && m_stream.status() == QDataStream::Ok; ++r) {
            m_stream >> row;
            out.append(row);
        }
    }
    // The rows not in the file: waiting for their block, or kept in memory.
    const QList<QVariantList> &held = m_onDisk ? m_pending : m_memory;
    for (; r < last && r - m_fileRows < held.size(); ++r)
        out.append(held.at(r - m_fileRows));
    return out;
}

}  // namespace report
