#include "rowspool.h"

#include <QDir>

#include "datamodule.h"
#include "reportnumber.h"

namespace report {

RowSpool::RowSpool(const QStringList &columns)
    : m_columns(columns), m_file(QDir::temp().filePath(QStringLiteral("jxc-print-XXXXXX")))
{
    m_failed = !m_file.open();
    m_stream.setDevice(&m_file);
}

bool RowSpool::append(const QVariantList &row)
{
    if (m_failed)
        return false;
    if (m_rows % kMarkRows == 0)
        m_marks.append(m_file.pos());
    QVariantList kept = row;
    for (int c = 0; c < kept.size(); ++c) {
        QVariant &v = kept[c];
        // A value of the program's own types travels as the text it prints.
        if (v.typeId() >= QMetaType::User)
            v = db::valueText(v);
        if (const std::optional<Decimal> n = numberOf(db::valueText(v)); n && c < m_columns.size())
            m_sums[m_columns[c].toLower()] += *n;
    }
    m_stream << kept;
    ++m_rows;
    m_failed = m_stream.status() != QDataStream::Ok;
    return !m_failed;
}

bool RowSpool::finish()
{
    m_failed = m_failed || !m_file.flush();
    return !m_failed;
}

QList<QVariantList> RowSpool::rows(qint64 first, qint64 count)
{
    QList<QVariantList> out;
    if (m_failed || first < 0 || first >= m_rows)
        return out;
    m_stream.resetStatus();
    m_file.seek(m_marks.at(first / kMarkRows));
    QVariantList row;
    for (qint64 r = first - first % kMarkRows; r < first; ++r)
        m_stream >> row;
    const qint64 last = std::min(m_rows, first + count);
    out.reserve(last - first);
    for (qint64 r = first; r < last && m_stream.status() == QDataStream::Ok; ++r) {
        m_stream >> row;
        out.append(row);
    }
    return out;
}

}  // namespace report
