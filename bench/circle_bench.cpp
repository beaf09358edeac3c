// Transfers between two warehouses below zero that cover each other's
// shortfalls: two shops each hold 1 unit, lose 5, and then move 3 or 4
// units to each other every day for 200 days. A receipt back-dated into the
// circle (its first day) is approved and cancelled, each against the floor
// of replaying every row of both pairs once: a replay of both from the first
// date that writes every row. Prints transfer_circle_ms, its
// approve and cancel times, the floor and transfer_circle_ratio (the
// slower of approve and cancel over the floor).
//
// usage: circle_bench [--pg "<libpq connection string>"] [days, default 200]
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>

#include "approval.h"
#include "benchset.h"
#include "bsby_rules.h"
#include "datamodule.h"
#include "dberror.h"
#include "documentkind.h"
#include "kcdb_rules.h"
#include "params.h"
#include "posting.h"
#include "receipts.h"
#include "stockledger.h"
#include "transaction.h"

namespace {
const QString kGoods = QStringLiteral("CIRCLE");
const QString kFirst = QStringLiteral("100001");
const QString kSecond = QStringLiteral("CIRCL2");
// An unset, non-numeric or non-positive BENCH_RUNS falls back to 5.
const int kRuns = qEnvironmentVariableIntValue("BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("BENCH_RUNS") : 5;

// Dates count from the opening: day(0) is 2026-01-05, day(1) the losses, day(2) the first
// transfers.
QString day(int offset) { return QDate(2026, 1, 5).addDays(offset).toString(QStringLiteral("yyyy-MM-dd")); }

// Approves a document as the session's operator. A refusal becomes a DbError, so a half-built
// circle is never measured: main catches it and exits with 1.
void approve(const KindRules &rules, const QString &number)
{
    const Actor actor = sessionActor();
    const Outcome done = approveDocument(rules.kind(), rules, number, actor.name, actor.date);
    if (!done.ok())
        throw DbError(QStringLiteral("circle_bench: %1 refused: %2").arg(number, done.message()));
}

// The shops, their opening unit, their losses and the circle, approved.
void buildCircle(int days)
{
    {
        // The opening is written in one transaction of its own, committed before the parameters
        // are read again and the first document is approved.
        Transaction tx;
        execSql(QStringLiteral("update jxc_xtcs set cs_kc=1"));
        // The new set may already hold warehouse 100001, so it is added only when absent; a second
        // row would double the shop.
        execSql(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name) select ?,'一号店' where not exists "
                               "(select 1 from jxc_ckxx where ck_sn=?)"),
                {kFirst, kFirst});
        execSql(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name) values (?,'二号店')"), {kSecond});
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,g_kc,g_pjjj,g_cgpl,g_xspl,g_sj,gc_sn,dw_name) "
                               "values (?,'共享商品','',0,4,0,0,0,'1000','个')"),
                {kGoods});
        QList<LedgerRow> opening;
        for (const auto &[warehouse, price] : {std::pair{kFirst, "4"}, std::pair{kSecond, "4.35"}}) {
            // With a quantity of 1 the amount equals the price, so the same text is bound to both
            // columns. The running columns are not set here.
            execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl,gl_dj,gl_zje) "
                                   "values ('qc','',?,?,?,1,?,?)"),
                    {day(0), kGoods, warehouse, QString::fromLatin1(price), QString::fromLatin1(price)});
            LedgerRow r;
            r.goods = kGoods;
            r.warehouse = warehouse;
            r.date = day(0);
            r.flag = QStringLiteral("qc");
            r.qty = Decimal(1);
            r.price = Decimal::fromString(QString::fromLatin1(price));
            opening << r;
        }
        // The rows above were inserted by plain SQL, so the stock movement and the replay of both
        // pairs are called by hand, in the same transaction as the rows they belong to.
        moveStock(opening, +1);
        replayPairs(opening, QStringLiteral("qc"));
        tx.commit();
    }
    // BenchSet loaded the parameters before cs_kc was changed above, so they are loaded again
    // before anything is approved.
    loadSystemParams();
    const BsbyRules loss(QStringLiteral("BS"));
    const DocumentKind &k = loss.kind();
    for (const QString &shop : {kFirst, kSecond}) {
        const QString number = QStringLiteral("BS260105%1").arg(shop);
        // Table and column names cannot be bound as SQL parameters, so they are put into the text
        // from the kind's storage description; the values are bound. The document starts with
        // status 0 and is approved below.
        execSql(QStringLiteral("insert into %1 (gl_djh,ck_sn,%2,%3,u_sn,a_name,%4,%5,%6) values "
                               "(?,?,?,'','100001','admin',0,'','')")
                    .arg(k.storage.header, k.storage.date, k.storage.note, k.storage.status, k.storage.checker,
                         k.storage.checkDate),
                {number, shop, day(1)});
        // Five units at 4, amount 20. Each shop goes from 1 to -4.
        execSql(QStringLiteral("insert into %1 (gl_djh,g_sn,%2,%3,%4,%5,a_name) values (?,?,5,4,20,'','admin')")
                    .arg(k.storage.lines, k.storage.lineQty, k.storage.linePrice, k.storage.lineAmount,
                         loss.lineNoteColumn()),
                {number, kGoods});
        approve(loss, number);
    }
    const KcdbRules transfers;
    // Transfers are approved one by one in date order, so the history grows at its end while the
    // circle is built.
    for (int d = 1; d <= days; ++d) {
        for (const bool back : {false, true}) {
            const QString number = QStringLiteral("DB%1%2").arg(d, 6, 10, QLatin1Char('0')).arg(back ? 2 : 1);
            // Odd days move 3 out and 4 back, even days 4 out and 3 back. From -4 each, day 1
            // leaves the first shop at -4-3+4 = -3 and the second at -5; day 2 returns both to -4.
            // The two together stay at -8, and neither rises above -1 between transfers, so the
            // shortfall lasts however many days are run.
            const QString qty = (d % 2 != 0) != back ? QStringLiteral("3") : QStringLiteral("4");
            execSql(QStringLiteral("insert into jxc_kcdbd (gl_djh,ck_out,ck_in,db_dbrq,u_sn,db_note,a_name,db_status,"
                                   "db_checker,db_chkrq) values (?,?,?,?,'100001','','admin',0,'','')"),
                    {number, back ? kSecond : kFirst, back ? kFirst : kSecond, day(d + 1)});
            // The amount is the quantity times 4, worked out in Decimal: 12 for 3 units, 16 for 4.
            execSql(QStringLiteral("insert into jxc_dbsp (gl_djh,g_sn,db_sl,db_dj,db_sj,db_zje,a_name) values "
                                   "(?,?,?,4,0,?,'admin')"),
                    {number, kGoods, qty, (Decimal::fromString(qty) * Decimal(4)).toVariant()});
            approve(transfers, number);
        }
    }
}

// Replays both pairs from the first date, every row written: their running
// columns are cleared first, outside the time, and the replay writes them
// back as they were.
double floorMs()
{
    {
        // Committed before the timer starts, so that the clearing is not part of the floor.
        Transaction tx;
        execSql(QStringLiteral("update jxc_goodslist set gl_sqsl=null,gl_kczje=null where g_sn=?"), {kGoods});
        tx.commit();
    }
    QElapsedTimer t;
    t.start();
    Transaction tx;
    // Starts at day(0), the opening's date, so no row of either pair lies before the replayed
    // range. The commit below is timed too.
    replayStockLedgers({{kGoods, kFirst, day(0)}, {kGoods, kSecond, day(0)}}, QStringLiteral("db"));
    tx.commit();
    return t.nsecsElapsed() / 1e6;
}
}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    try {
        // Must come before the day count is read: it removes --pg and its value, leaving the count
        // as the first argument. Being inside the try block, the set is destroyed, and its
        // databases with it, on the early returns and on a DbError as well.
        BenchSet set(args);
        const int days = args.isEmpty() ? 200 : args.first().toInt();
        QElapsedTimer build;
        build.start();
        buildCircle(days);
        printFigure("transfer_circle_build_s", build.elapsed() / 1000.0);
        printFigure("transfer_circle_rows", getSqlValue(QStringLiteral("select count(*) from jxc_goodslist where g_sn=?"),
                                                        {kGoods})
                                                .toDouble());
        QList<double> approved, cancelled, floor;
        qint64 replayed = 0;
        for (int run = 0; run < kRuns; ++run) {
            // Each run has a receipt number of its own, from CJ26010630001 upwards, as earlier
            // receipts are cancelled but not deleted here.
            const QString number = QStringLiteral("CJ260106%1").arg(30001 + run);
            // Dated day(2), the day of the first two transfers, so the rest of the circle lies
            // after it. The receipt is made before the timer starts.
            pendingReceipt(number, day(2), kGoods);
            QElapsedTimer t;
            // The counter runs on across calls, so the rows of one approval are the difference
            // between two readings. Both readings are outside the measured time.
            const qint64 before = replayedRowCount();
            t.start();
            if (!approveReceipt(number).ok())
                return 1;
            approved << t.nsecsElapsed() / 1e6;
            replayed = replayedRowCount() - before;
            t.restart();
            // Cancelling takes the receipt back out, so the floor below and the next run meet the
            // circle without it.
            if (!cancelReceipt(number).ok())
                return 1;
            cancelled << t.nsecsElapsed() / 1e6;
            floor << floorMs();
        }
        // This is the count of the last approval, not a median.
        printFigure("transfer_circle_rows_replayed", double(replayed));
        printFigure("transfer_circle_approve_ms", median(approved));
        printFigure("transfer_circle_cancel_ms", median(cancelled));
        printFigure("transfer_circle_floor_ms", median(floor));
        // Medians are taken before the slower side is chosen: 30 ms to approve, 45 ms to cancel
        // and a floor of 15 ms give 3.
        printFigure("transfer_circle_ratio", std::max(median(approved), median(cancelled)) / median(floor));
    } catch (const DbError &e) {
        std::fprintf(stderr, "circle_bench: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
