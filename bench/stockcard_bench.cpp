// The stock card of the best seller over its long history: the first page
// as the screen reads it, set against one full scan of the ledger table
// (count and sum of the quantities) in the same run. The footer's
// aggregate over the same rows is printed beside it.
//
// usage: stockcard_bench [--pg "<libpq connection string>"] [ledger rows per goods item and warehouse]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>
#include <functional>

#include "benchset.h"
#include "datamodule.h"
#include "dberror.h"
#include "largeset.h"
#include "stockcard.h"
#include "stockquery.h"

namespace {
const int kRuns = qEnvironmentVariableIntValue("BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("BENCH_RUNS") : 5;

// Reads every value of every row, as the grid does.
int readAll(QSqlQuery &q)
{
    int rows = 0;
    while (q.next()) {
        for (int i = 0; i < q.record().count(); ++i)
            q.value(i);
        ++rows;
    }
    return rows;
}

double timed(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e6;
}

int measure(const QStringList &args, bool onServer)
{
    LargeSetSize size;
    size.goods = 10000;
    size.rowsPerPair = args.isEmpty() ? 20 : args.first().toInt();
    generateLargeSet(size);
    // After a load like this one the server gathers the statistics it
    // plans by and marks the new pages all-visible on its own; here at
    // once, so that none of that background work runs during a measurement.
    if (onServer)
        execSql(QStringLiteral("vacuum analyze"));
    printFigure("ledger_rows", getSqlValue(QStringLiteral("select count(*) from jxc_goodslist")).toDouble());

    StockCardFilter card;
    card.from = QDate(2000, 1, 1);
    card.to = QDate(9999, 12, 31);
    card.goodsSn = largeSetHotGoods(0);
    const SqlStatement firstPage = pageOf(stockCardStatement(card), 0, 100);
    printFigure("stock_card_rows", stockCardTotals(card).rows);

    QList<double> cardMs, footerMs, floorMs;
    for (int run = 0; run < kRuns; ++run) {
        floorMs << timed([] {
            QSqlQuery q = openSelectQuery(QStringLiteral("select count(*),sum(gl_sl) from jxc_goodslist"));
            readAll(q);
        });
        cardMs << timed([&] {
            QSqlQuery q = openStatement(firstPage);
            if (readAll(q) != 100)
                throw DbError(QStringLiteral("the first page of the card is not full"));
        });
        footerMs << timed([&] { stockCardTotals(card); });
    }
    printFigure("stock_card_ms", median(cardMs));
    printFigure("stock_card_footer_ms", median(footerMs));
    printFigure("stock_card_floor_ms", median(floorMs));
    printFigure("stock_card_ratio", median(cardMs) / median(floorMs));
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
        std::fprintf(stderr, "stockcard_bench: %s\n", qPrintable(e.message()));
        return 1;
    }
}
