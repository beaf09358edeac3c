#include "upgradedset.h"

#include <QDate>
#include <QElapsedTimer>
#include <QList>
#include <algorithm>
#include <cstdio>

#include "datamodule.h"
#include "rowwalk.h"
#include "stockledger.h"
#include "stockquery.h"
#include "stocktools.h"
#include "transaction.h"
#include "transferpairs.h"
#include "transferrepair.h"

namespace {
double medianOf(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

// The set as the upgrade leaves one written by an older release.
void markAsUpgraded() { execSql(QStringLiteral("update jxc_upgradework set uw_pending=1 where uw_name='transfers'")); }

// Every transfer row read once, as the repair reads them, in the order the
// database gives them: the floor of the repair of a set that agrees.
double readTransferRowsMs(qint64 *rows)
{
    QElapsedTimer t;
    t.start();
    Transaction tx;
    qint64 n = 0;
    db::walkRowsInAnyOrder(db::currentConnection(),
                           QStringLiteral("select %1 from jxc_goodslist where gl_flag='db'").arg(transferRowColumns()),
                           {}, [&](const db::RowCursor &row) {
                               readTransferRow(row);
                               ++n;
                           });
    tx.commit();
    *rows = n;
    return t.nsecsElapsed() / 1e6;
}

// The receiving rows (by the line both rows name) that bring in another
// price or value than their issuing row takes out, as the repair judges
// them.
qint64 disagreeingReceivingRows()
{
    Transaction tx;
    qint64 n = 0;
    db::walkRowsInAnyOrder(db::currentConnection(),
                           QStringLiteral("select i.gl_sl,i.gl_dj,i.gl_zje,o.gl_dj from jxc_goodslist i "
                                          "join jxc_goodslist o on o.gl_djh=i.gl_djh and o.id2=i.id2 and "
                                          "o.gl_flag='db' and o.gl_sl<0 where i.gl_flag='db' and i.gl_sl>0"),
                           {}, [&](const db::RowCursor &row) {
                               const Decimal price = row.number(3);
                               if (row.number(1) != price || row.number(2) != price * row.number(0))
                                   ++n;
                           });
    tx.commit();
    return n;
}

// Every hundredth receiving row (by id) brings in one more a piece than its
// issuing row took out, as the previous release left such rows after a
// back-dated change; how many.
qint64 damageReceivingRows()
{
    QList<qint64> ids;
    {
        Transaction tx;
        db::walkRows(db::currentConnection(),
                     QStringLiteral("select id from jxc_goodslist where gl_flag='db' and gl_sl>0 order by id"), {},
                     [&](const db::RowCursor &row) { ids.append(row.integer(0)); });
        tx.commit();
    }
    Transaction tx;
    qint64 n = 0;
    for (qsizetype i = 99; i < ids.size(); i += 100, ++n)
        execSql(QStringLiteral("update jxc_goodslist set gl_zje=gl_zje+gl_sl where id=?"), {ids.at(i)});
    tx.commit();
    return n;
}

// The progress a screen shows, heard as the dialog hears it: how often,
// and the longest time it heard nothing (from the start to the end).
struct HeardProgress {
    int steps = 0;
    qint64 longestSilenceMs = 0;
    QElapsedTimer sinceLast;
    WorkProgress callback()
    {
        sinceLast.start();
        return [this](int, int) {
            ++steps;
            longestSilenceMs = qMax(longestSilenceMs, sinceLast.restart());
            return true;
        };
    }
    void finish() { longestSilenceMs = qMax(longestSilenceMs, sinceLast.elapsed()); }
};

bool repair(const WorkProgress &progress)
{
    QStringList unpaired;
    if (!repairUpgradedTransfers(progress, &unpaired)) {
        std::fprintf(stderr, "engine_bench: the transfer repair stopped\n");
        return false;
    }
    if (!unpaired.isEmpty())
        std::fprintf(stderr, "engine_bench: %lld transfer rows without a counterpart\n", qint64(unpaired.size()));
    return true;
}
}  // namespace

bool measureUpgradedSetRepair(const QString &first, int runs, const PrintFigure &print)
{
    // The set as it is: every transfer agrees, the repair finds nothing to
    // do. In turns with its floor, so that a change in the machine's load
    // meets both alike.
    QList<double> repairTimes, floorTimes;
    qint64 rows = 0;
    for (int run = 0; run < runs; ++run) {
        markAsUpgraded();
        QElapsedTimer t;
        t.start();
        if (!repair({}))
            return false;
        repairTimes << t.nsecsElapsed() / 1e6;
        floorTimes << readTransferRowsMs(&rows);
    }
    print("transfer_rows", double(rows));
    print("transfer_repair_ms", medianOf(repairTimes));
    print("transfer_repair_floor_ms", medianOf(floorTimes));
    print("transfer_repair_ratio", medianOf(repairTimes) / medianOf(floorTimes));

    // The damaged set, recalculated as the stock tools do it.
    const qint64 damaged = damageReceivingRows();
    print("transfer_repair_damaged_rows", double(damaged));
    QElapsedTimer t;
    t.start();
    QStringList unpaired;
    if (!recalculateStock(kAllWarehouses, QDate::fromString(first, QStringLiteral("yyyy-MM-dd")), {}, &unpaired)) {
        std::fprintf(stderr, "engine_bench: the recalculation stopped\n");
        return false;
    }
    const double recalcMs = t.nsecsElapsed() / 1e6;
    print("transfer_recalc_ms", recalcMs);
    print("transfer_recalc_disagreeing_after", double(disagreeingReceivingRows()));

    // The same damage again, repaired once after the upgrade; first
    // stopped a second and a half in (on a small set, where the repair may
    // be done by then, an eighth of the recalculation's time in), as a
    // user's 取消 during the replays: how long the stop takes to undo
    // everything once it is heard.
    damageReceivingRows();
    const qint64 before = disagreeingReceivingRows();
    markAsUpgraded();
    {
        QElapsedTimer sinceStart, sinceStop;
        sinceStart.start();
        const bool done = repairUpgradedTransfers([&](int, int) {
            if (double(sinceStart.elapsed()) < qMin(1500.0, recalcMs / 8))
                return true;
            sinceStop.start();
            return false;
        });
        if (done || !sinceStop.isValid()) {
            std::fprintf(stderr, "engine_bench: the stopped transfer repair was not stopped\n");
            return false;
        }
        print("transfer_repair_stop_undone_ms", double(sinceStop.elapsed()));
        if (disagreeingReceivingRows() != before) {
            std::fprintf(stderr, "engine_bench: the stopped transfer repair changed the set\n");
            return false;
        }
    }
    HeardProgress heard;
    const qint64 replayedBefore = replayedRowCount();
    t.restart();
    if (!repair(heard.callback()))
        return false;
    const double damagedMs = t.nsecsElapsed() / 1e6;
    heard.finish();
    const qint64 after = disagreeingReceivingRows();
    print("transfer_repair_damaged_ms", damagedMs);
    print("transfer_repair_damaged_ratio", damagedMs / recalcMs);
    print("transfer_repair_repaired_rows", double(before - after));
    print("transfer_repair_disagreeing_after", double(after));
    print("transfer_repair_replayed_rows", double(replayedRowCount() - replayedBefore));
    print("transfer_repair_progress_steps", heard.steps);
    print("transfer_repair_longest_silence_ms", double(heard.longestSilenceMs));
    return true;
}
