/*
 * Reads the transfer rows of many documents in batches and groups them by document number. The
 * given numbers are first reduced to distinct, non-empty ones; each batch then runs one ordered
 * query, and its rows are appended to their document as they arrive.
 */
#include "transferdocuments.h"

#include <QSet>

#include "boundrows.h"
#include "datamodule.h"
#include "rowwalk.h"

TransferDocuments readTransferDocuments(const QList<QByteArray> &given, bool withLines)
{
    // A number repeated in two batches would have its rows appended twice, so repeats must go
    // before the split.
    QList<QByteArray> numbers;
    QSet<QByteArray> listed;
    for (const QByteArray &n : given)
        if (!n.isEmpty() && !listed.contains(n)) {
            listed.insert(n);
            numbers << n;
        }
    // So many numbers a statement: one array however long is one round
    // trip, but the recalculation of a whole set may meet every transfer.
    constexpr qsizetype kNumbersAtOnce = 20000;
    TransferDocuments found;
    // 45000 numbers make batches of 20000, 20000 and 5000; with none, no statement runs.
    for (qsizetype first = 0; first < numbers.size(); first += kNumbersAtOnce) {
        db::BoundList listed;
        for (qsizetype i = first; i < qMin(numbers.size(), first + kNumbersAtOnce); ++i)
            listed.add(QString::fromUtf8(numbers.at(i)));
        QVariantList params;
        const QString in = listed.condition(QStringLiteral("x.gl_djh"), params);
        // The left join keeps a transfer row whose document line is gone, with a null l.id.
        const QString sql = withLines ? QStringLiteral("select %1,x.gl_sqje,x.gl_kczje,l.id from jxc_goodslist x left join "
                                                       "jxc_dbsp l on l.id=x.id2 and l.gl_djh=x.gl_djh where "
                                                       "x.gl_flag='db' and %2 order by x.gl_djh,x.id")
                                      : QStringLiteral("select %1,x.gl_sqje,x.gl_kczje from jxc_goodslist x where "
                                                       "x.gl_flag='db' and %2 order by x.gl_djh,x.id");
        // After the columns readTransferRow takes.
        const int valueBeforeAt = 9, valueAt = 10, lineAt = 11;
        db::walkRows(db::currentConnection(), sql.arg(transferRowColumns(QStringLiteral("x.")), in), params,
                     [&](const db::RowCursor &row) {
                         const QString number = QString::fromUtf8(row.text(1));
                         auto it = found.rows.find(number);
                         // The order is by number within a batch only; batches follow each other
                         // as given.
                         if (it == found.rows.end()) {
                             it = found.rows.insert(number, {});
                             found.order << number;
                         }
                         DocumentTransferRow r;
                         static_cast<ReadTransferRow &>(r) = readTransferRow(row);
                         // withLines is tested first because the shorter select has no such
                         // column.
                         r.dbLine = withLines && !row.isNull(lineAt) ? row.integer(lineAt) : 0;
                         // Signed: a stock value going from 130 to 100 gives -30.
                         r.moved = row.number(valueAt) - row.number(valueBeforeAt);
                         it->append(r);
                     });
    }
    return found;
}
