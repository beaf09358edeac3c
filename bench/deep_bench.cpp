// The replay of one deep pair: a goods item with a very long history in
// one warehouse (1.2 million ledger rows by default) on the benchmark's
// set. A one-line receipt dated on the pair's first day is approved, which
// replays the whole history, and cancelled, in turns with the floor of the
// same work: the bare updates of the running columns of the same rows. A
// receipt dated in the middle of the history shows whether the time grows
// with the rows alone. The replays report their progress as they do under
// a screen.
//
// usage: deep_bench [--pg "<libpq connection string>"] [ledger rows of the deep pair]
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <cstdio>

#include "benchset.h"
#include "datamodule.h"
#include "largeset.h"
#include "receipts.h"
#include "stockledger.h"

namespace {
const int kRuns = qEnvironmentVariableIntValue("BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("BENCH_RUNS") : 5;

struct ReplayTimes {
    double approveMs = 0;
    double cancelMs = 0;
    double floorMs = 0;
    qint64 rows = 0;
    int progressReports = 0;  // of the last approval
};

// The receipt approved and cancelled kRuns times, each beside the floor of
// the rows it replays; medians.
bool measureReplay(const QString &number, const QString &date, ReplayTimes &out)
{
    const QString goods = largeSetDeepGoods();
    pendingReceipt(number, date, goods);
    QList<double> approve, cancel, floor;
    // The progress a screen shows, heard as the screen hears it.
    int reports = 0;
    const ReplayProgress progress([&](int, int) {
        ++reports;
        return true;
    });
    for (int run = 0; run < kRuns; ++run) {
        const qint64 before = replayedRowCount();
        reports = 0;
        QElapsedTimer t;
        t.start();
        if (const Outcome done = approveReceipt(number); !done.ok()) {
            std::fprintf(stderr, "deep_bench: %s\n", qPrintable(done.message()));
            return false;
        }
        approve << t.nsecsElapsed() / 1e6;
        out.rows = replayedRowCount() - before;
        out.progressReports = reports;
        floor << pairUpdateFloorMs(goods, date);
        t.restart();
        if (const Outcome done = cancelReceipt(number); !done.ok()) {
            std::fprintf(stderr, "deep_bench: %s\n", qPrintable(done.message()));
            return false;
        }
        cancel << t.nsecsElapsed() / 1e6;
    }
    out.approveMs = median(approve);
    out.cancelMs = median(cancel);
    out.floorMs = median(floor);
    return true;
}
}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    BenchSet set(args);
    LargeSetSize size;
    size.deepRows = args.isEmpty() ? 1200000 : args.first().toInt();
    QElapsedTimer gen;
    gen.start();
    const QString first = generateLargeSet(size);
    // The server would gather its statistics and mark the new pages
    // all-visible on its own after a load like this: at once here, so that
    // none of that runs during a measurement.
    if (set.onServer())
        execSql(QStringLiteral("vacuum analyze"));
    printFigure("deep_generate_s", gen.elapsed() / 1000.0);

    const QDate start = QDate::fromString(first, QStringLiteral("yyyy-MM-dd"));
    const QString last = getSqlValue(QStringLiteral("select max(gl_kdrq) from jxc_goodslist where g_sn=?"),
                                     {largeSetDeepGoods()});
    const QString middle = start
                               .addDays(start.daysTo(QDate::fromString(last.left(10), QStringLiteral("yyyy-MM-dd"))) / 2)
                               .toString("yyyy-MM-dd");

    ReplayTimes whole, half;
    if (!measureReplay(QStringLiteral("CJ%1%2").arg(start.toString("yyMMdd")).arg(40001), first, whole) ||
        !measureReplay(QStringLiteral("CJ%1%2").arg(start.toString("yyMMdd")).arg(40002), middle, half))
        return 1;
    printFigure("deep_replay_rows", double(whole.rows));
    printFigure("deep_replay_ms", whole.approveMs);
    printFigure("deep_replay_floor_ms", whole.floorMs);
    printFigure("deep_replay_ratio", whole.approveMs / whole.floorMs);
    printFigure("deep_cancel_ms", whole.cancelMs);
    printFigure("deep_cancel_ratio", whole.cancelMs / whole.floorMs);
    printFigure("deep_replay_progress_reports", whole.progressReports);
    printFigure("deep_replay_rows_per_s", whole.rows / (whole.approveMs / 1000.0));
    // The time per row of the half history against that of the whole: 1
    // when the replay is linear in its rows.
    printFigure("deep_half_replay_rows", double(half.rows));
    printFigure("deep_half_replay_ms", half.approveMs);
    printFigure("deep_half_replay_floor_ms", half.floorMs);
    printFigure("deep_replay_linearity", (whole.approveMs / whole.rows) / (half.approveMs / half.rows));
    printFigure("deep_floor_linearity", (whole.floorMs / whole.rows) / (half.floorMs / half.rows));
    return 0;
}
