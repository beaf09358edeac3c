// Benchmarks of the stock query and the ledger tools on a large account set
// (ten thousand goods in five warehouses, a million ledger rows). Prints one
// "<database>.<name>: <value>" line per figure; each query time is set
// against a floor measured in the same run:
//   stock_query_ms     the current stock of all warehouses: its first page
//                      of 100 rows and the footer; stock_query_ratio over one
//                      bare sum of the stock rows grouped by goods
//   stock_at_date_ms   the stock of the first warehouse at the end of a day
//                      in the middle of the ledger: its first page of 100
//                      rows and the footer; stock_at_date_ratio over one
//                      full scan of the ledger
//   stock_at_date_all_ms  the same over all warehouses;
//                      stock_at_date_all_ratio over the same scan
//   recalc_rows_per_s  the whole recalculation over every pair, after every
//                      row's running value was spoilt so that it rewrites
//                      them all
//   recalc_rss_mb      the process's peak resident memory during it
//
// usage: stock_bench [--pg "<libpq connection string>"] [ledger rows per goods item and warehouse, default 20]
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>

#include "benchset.h"
#include "datamodule.h"
#include "dberror.h"
#include "largeset.h"
#include "processmemory.h"
#include "stockledger.h"
#include "stockquery.h"
#include "stocktools.h"

namespace {
const int kRuns = qEnvironmentVariableIntValue("BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("BENCH_RUNS") : 5;

// Reads every row of the statement (at most limit of them) and returns the
// time it took.
double readMs(const SqlStatement &statement, int limit = -1)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q = openStatement(statement);
    int rows = 0;
    while ((limit < 0 || rows < limit) && q.next())
        ++rows;
    q.finish();
    return t.nsecsElapsed() / 1e6;
}

// The median of the work over the runs.
template <class Work>
double medianMs(Work work)
{
    QList<double> times;
    for (int run = 0; run < kRuns; ++run)
        times << work();
    return median(times);
}

QString middleOfLedger()
{
    const QString first = getSqlValue(QStringLiteral("select min(gl_kdrq) from jxc_goodslist"));
    const QString last = getSqlValue(QStringLiteral("select max(gl_kdrq) from jxc_goodslist"));
    const QDate from = QDate::fromString(first.left(10), QStringLiteral("yyyy-MM-dd"));
    const QDate to = QDate::fromString(last.left(10), QStringLiteral("yyyy-MM-dd"));
    return from.addDays(from.daysTo(to) / 2).toString(QStringLiteral("yyyy-MM-dd"));
}

int measure(const QStringList &args, bool onServer)
{
    LargeSetSize size;
    size.goods = 10000;
    size.rowsPerPair = args.isEmpty() ? 20 : args.first().toInt();
    size.hotGoods = 0;
    QElapsedTimer gen;
    gen.start();
    const QString first = generateLargeSet(size);
    // Goods in a category of their own, as the lists show them.
    if (getSqlValue(QStringLiteral("select count(*) from jxc_goodsclass where gc_sn='1000'")) == QLatin1String("0"))
        execSql(QStringLiteral("insert into jxc_goodsclass (gc_sn,gc_name) values ('1000','商品')"));
    printFigure("stock_generate_s", gen.elapsed() / 1000.0);
    // After a load like this one the server gathers the statistics it
    // plans by and marks the new pages all-visible on its own; here at
    // once, so that none of that background work runs during a measurement.
    if (onServer)
        execSql(QStringLiteral("vacuum analyze"));
    printFigure("stock_ledger_rows", getSqlValue(QStringLiteral("select count(*) from jxc_goodslist")).toDouble());

    // The current stock of all warehouses, as the screen opens it.
    const CurrentStockFilter all;
    // In turns with its floor, which reads the same small table: a change
    // in the machine's load then meets both alike. (The stock at a date is
    // measured apart from its floor: the full scan would push out of the
    // cache what the lookups read.)
    QList<double> queryTimes, floorTimes;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        readMs(pageOf(currentStockStatement(all), 0, 100));
        currentStockTotals(all);
        queryTimes << t.nsecsElapsed() / 1e6;
        floorTimes << readMs({QStringLiteral("select g_sn,sum(kc_sl) from jxc_kcsp group by g_sn"), {}});
    }
    const double query = median(queryTimes);
    const double groupFloor = median(floorTimes);
    printAgainstFloor(QStringLiteral("stock_query"), query, groupFloor);

    // The stock at a date in the middle of the ledger, as the tab opens it:
    // its first page and its footer (and the rows it lists).
    const auto atDateMs = [](const StockAtDateFilter &filter, int *rows) {
        return medianMs([&] {
            QElapsedTimer t;
            t.start();
            readMs(pageOf(stockAtDateStatement(filter), 0, 100));
            *rows = stockAtDateTotals(filter).rows;
            return t.nsecsElapsed() / 1e6;
        });
    };
    StockAtDateFilter atDate;
    atDate.warehouse = QStringLiteral("100001");
    atDate.date = QDate::fromString(middleOfLedger(), QStringLiteral("yyyy-MM-dd"));
    int atDateRows = 0;
    const double oneMs = atDateMs(atDate, &atDateRows);
    printFigure("stock_at_date_rows", atDateRows);
    // Over all warehouses: every pair's last row, summed per goods item.
    StockAtDateFilter allAtDate = atDate;
    allAtDate.warehouse = kAllWarehouses;
    int allAtDateRows = 0;
    const double allMs = atDateMs(allAtDate, &allAtDateRows);
    printFigure("stock_at_date_all_rows", allAtDateRows);
    const double scanFloor = medianMs([] {
        return readMs({QStringLiteral("select count(*),sum(gl_sl) from jxc_goodslist"), {}});
    });
    printFigure("stock_at_date_ms", oneMs);
    printFigure("ledger_scan_ms", scanFloor);
    printFigure("stock_at_date_ratio", oneMs / scanFloor);
    printFigure("stock_at_date_all_ms", allMs);
    printFigure("stock_at_date_all_ratio", allMs / scanFloor);

    // The whole recalculation, once: every pair from the first day, over a
    // ledger whose every running value must be rewritten.
    execSql(QStringLiteral("update jxc_goodslist set gl_kczje=-1"));
    resetPeakMemory();
    const qint64 before = replayedRowCount();
    QElapsedTimer t;
    t.start();
    recalculateStock(kAllWarehouses, QDate::fromString(first, QStringLiteral("yyyy-MM-dd")));
    const double seconds = t.nsecsElapsed() / 1e9;
    const qint64 rows = replayedRowCount() - before;
    printFigure("recalc_rows", double(rows));
    printFigure("recalc_s", seconds);
    printFigure("recalc_rows_per_s", rows / seconds);
    printFigure("recalc_rss_mb", processStatusMb("VmHWM:"));
    return 0;
}
}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    try {
        BenchSet set(args);
        return measure(args, set.onServer());
    } catch (const DbError &e) {
        std::fprintf(stderr, "stock_bench: %s\n", qPrintable(e.message()));
        return 1;
    }
}
