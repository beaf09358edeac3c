#pragma once
// The rows of a list too long to hold in memory for its print: read once
// from where they come (a query, a list read a page at a time) into a
// temporary file, and read back from it a range at a time as the print
// lays out and paints its pages, in any order (a preview goes back and
// forth). The count and the exact sums of the whole list are taken on the
// way in.

#include <QDataStream>
#include <QHash>
#include <QList>
#include <QString>
#include <QTemporaryFile>
#include <QVariant>
#include <functional>

#include "decimal.h"

namespace report {

using RowVisitor = std::function<void(const QVariantList &row)>;
// Gives every row of a list once, in order, to the visitor.
using RowSource = std::function<void(const RowVisitor &visit)>;

class RowSpool {
public:
    explicit RowSpool(const QStringList &columns);

    // Rows the temporary file cannot take (it cannot be made, the disk is
    // full) are kept in memory instead: every row is read back.
    void append(const QVariantList &row);
    // The rows are all in; reading may start.
    void finish();

    qint64 rowCount() const { return m_rows; }
    // The exact sums of rows held elsewhere, as they are taken here.
    static QHash<QString, Decimal> sumsOf(const QStringList &columns, const QList<QVariantList> &rows);
    // Exact sums of the columns that hold figures, by lower-case name.
    const QHash<QString, Decimal> &sums() const { return m_sums; }
    // count rows from first on (fewer at the end).
    QList<QVariantList> rows(qint64 first, qint64 count);

private:
    // Every this many rows the file's offset is kept, so that a range is
    // found reading at most that many rows more.
    static constexpr qint64 kMarkRows = 256;

    QStringList m_columns;
    QTemporaryFile m_file;
    QDataStream m_stream;
    void writePending();

    QList<qint64> m_marks;
    qint64 m_rows = 0;
    qint64 m_fileRows = 0;          // the first rows, in the file
    QList<QVariantList> m_pending;  // the rows after them, until a block is full
    QList<QVariantList> m_memory;   // every row after them, once the file failed
    bool m_onDisk = false;
    QHash<QString, Decimal> m_sums;
};

}  // namespace report
