/*
 * Rewrites the cost columns of a document's lines at the moving average the stock ledger holds for
 * the document's warehouse and date. costLinesAtAverage() reads the header and describes the job
 * as a LineValuation; valueLinesAtAverage() carries it out in three passes: collect the lines,
 * fetch the averages of their goods together, write the lines that differ. Both must run before
 * the document's own ledger rows are written.
 */
#include "approvalcost.h"

#include <QSqlQuery>

#include "bulkupdate.h"
#include "datamodule.h"
#include "rowwalk.h"
#include "runtime.h"
#include "stockledger.h"

void valueLinesAtAverage(const LineValuation &v)
{
    struct Line {
        qint64 id;
        QString goods;
        std::vector<Decimal> read;
        std::vector<Decimal> stored;
        bool someNull = false;
    };
    std::vector<Line> lines;
    QStringList goods;
    // Read columns come first, then written ones; the indexes in the walk below depend on this
    // order.
    const QStringList columns = v.read + v.written;
    db::walkRows(db::currentConnection(),
                 QStringLiteral("select id,g_sn,%1 from %2 where gl_djh=? and g_sn<>? order by id")
                     .arg(columns.join(','), v.lines),
                 {v.number, QStringLiteral("00000000")}, [&](const db::RowCursor &row) {
                     Line l{row.integer(0), QString::fromUtf8(row.text(1)), {}, {}, false};
                     for (int i = 0; i < v.read.size(); ++i)
                         l.read.push_back(row.number(2 + i));
                     for (int i = 0; i < v.written.size(); ++i) {
                         // Positions 0 and 1 are id and g_sn. With one read column, the written
                         // ones start at position 3.
                         const int column = 2 + int(v.read.size()) + i;
                         // A null is noted separately, so that a line with an unset column is
                         // written even if its numbers compare equal.
                         l.someNull = l.someNull || row.isNull(column);
                         l.stored.push_back(row.number(column));
                     }
                     if (!goods.contains(l.goods))
                         goods << l.goods;
                     lines.push_back(std::move(l));
                 });
    if (lines.empty())
        return;
    const QHash<QString, LedgerState> states = ledgerStatesAt(goods, v.warehouse, v.date);
    const int decimals = runtime().amountDecimals;
    db::NumericColumnsUpdate writer(db::currentConnection(), v.lines, v.written);
    for (const Line &l : lines) {
        // Goods without a ledger state get a default LedgerState, and its average is used. The
        // function must return one value per written column, in the same order, because the writer
        // below receives just a pointer.
        const std::vector<Decimal> values = v.value(l.read, states.value(l.goods).average.rounded(decimals));
        if (l.someNull || values != l.stored)
            writer.add(l.id, values.data());
    }
    writer.flush();
}

void costLinesAtAverage(const KindRules &rules, const QString &number)
{
    const DocumentKind &k = rules.kind();
    QSqlQuery h = openSelectQuery(QStringLiteral("select %1,%2 from %3 where gl_djh=?")
                                      .arg(QLatin1String(k.storage.warehouse), QLatin1String(k.storage.date),
                                           QLatin1String(k.storage.header)),
                                  {number});
    if (!h.next())
        return;
    const LineCostColumns columns = bookedCostColumns(k);
    LineValuation v{QLatin1String(k.storage.lines),
                    number,
                    h.value(0).toString(),
                    h.value(1).toString(),
                    {QLatin1String(k.storage.lineQty)},
                    {columns.unit, columns.total},
                    [&rules](const std::vector<Decimal> &read, const Decimal &average) {
                        // A line of quantity 3 at average 2.50 gets unit cost 2.50 and the kind's
                        // lineAmount(3, 2.50) as total, in the order of the two written columns.
                        return std::vector<Decimal>{average, rules.lineAmount(read.at(0), average)};
                    }};
    h.finish();
    valueLinesAtAverage(v);
}
