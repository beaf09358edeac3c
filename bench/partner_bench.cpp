// Benchmark of the partner ledger's balance recalculation: every customer's
// running balances replayed from the first date over at least 200,000
// partner-ledger rows (rows per second), set against the floor of the bare
// writes of the same balances in one transaction.
//
// usage: partner_bench [--pg "<libpq connection string>"] [customers, default 500]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>
#include <vector>

#include "benchset.h"
#include "bulkupdate.h"
#include "datamodule.h"
#include "partnerledgerquery.h"
#include "transaction.h"

namespace {
const int kRuns = qEnvironmentVariableIntValue("BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("BENCH_RUNS") : 5;
constexpr int kDates = 20;
constexpr int kRowsPerDate = 20;

// Customers with kDates * kRowsPerDate ledger rows each: sales raise the
// balance, receipts lower it, a few rows carry an opening amount.
qint64 generate(int customers)
{
    Transaction tx;
    for (int c = 0; c < customers; ++c)
        execSql("insert into jxc_khxx (kh_sn,kh_name,kh_lwje,kt_sn,kh_forbid) values (?,?,0,'1000',0)",
                {QStringLiteral("B%1").arg(c, 6, 10, QLatin1Char('0')), QStringLiteral("客户%1").arg(c)});
    for (int d = 0; d < kDates; ++d) {
        const QString date = QStringLiteral("2025-%1-%2")
                                 .arg(1 + d / 2, 2, 10, QLatin1Char('0'))
                                 .arg(1 + (d % 2) * 14, 2, 10, QLatin1Char('0'));
        execSql("insert into jxc_ysyfk (gl_djh,k_rq,k_ghskh,k_type,k_djlx,k_djtxt,k_fkfs,k_yfje,k_sfje,k_qcje,k_yhje,"
                "k_ljje,k_flag,k_note,u_sn,a_name) "
                "with recursive n(i) as (select 1 union all select i+1 from n where i<?) "
                "select 'XS'||k.kh_sn||'-'||cast(n.i as varchar(8)),?,k.kh_sn,'kh','XS','商品销售单','',"
                "case when n.i%3=0 then 0 else n.i end,case when n.i%3=0 then 2*n.i else 0 end,"
                "case when n.i=7 then 1 else 0 end,0,0,1,'','100001','admin' from jxc_khxx k,n "
                "where k.kh_sn like 'B%'",
                {kRowsPerDate, date});
    }
    tx.commit();
    return getSqlValue("select count(*) from jxc_ysyfk where k_type='kh'").toLongLong();
}

void clearBalances()
{
    Transaction tx;
    execSql("update jxc_ysyfk set k_ljje=0");
    execSql("update jxc_khxx set kh_lwje=0");
    tx.commit();
}

// The bare writes of the same balances, one transaction.
double floorMs()
{
    std::vector<std::pair<qint64, Decimal>> rows;
    {
        QSqlQuery q = openSelectQuery("select id,k_ljje from jxc_ysyfk where k_type='kh' order by id");
        while (q.next())
            rows.emplace_back(q.value(0).toLongLong(), Decimal::fromVariant(q.value(1)) + Decimal(1));
    }
    QElapsedTimer t;
    t.start();
    Transaction tx;
    {
        db::NumericColumnsUpdate up(db::currentConnection(), "jxc_ysyfk", {"k_ljje"},
                                    db::NumericColumnsUpdate::kServerChunk, {"k_type=?", {QStringLiteral("kh")}});
        for (const auto &r : rows)
            up.add(r.first, &r.second);
        up.flush();
    }
    tx.commit();
    return t.nsecsElapsed() / 1e6;
}
}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int result = 1;
    try {
        BenchSet set(args);
        const int customers = args.isEmpty() ? 500 : args.first().toInt();
        const qint64 rows = generate(customers);
        printFigure("partner_ledger_rows", double(rows));
        const LedgerSide &side = ledgerSide(QStringLiteral("TF_Yskgl"));
        QList<double> recalc, floor;
        for (int run = 0; run < kRuns; ++run) {
            clearBalances();
            QElapsedTimer t;
            t.start();
            recalcLedger(side, QString(), QStringLiteral("2000-01-01"));
            recalc << t.nsecsElapsed() / 1e6;
            floor << floorMs();
        }
        const double ms = median(recalc);
        printFigure("partner_recalc_ms", ms);
        printFigure("partner_recalc_rows_per_s", rows / (ms / 1000.0));
        printFigure("partner_recalc_floor_ms", median(floor));
        printFigure("partner_recalc_ratio", ms / median(floor));
        result = 0;
    } catch (const DbError &e) {
        std::fprintf(stderr, "partner_bench: %s\n", qPrintable(e.message()));
    }
    return result;
}
