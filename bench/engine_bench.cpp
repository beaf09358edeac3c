// Benchmarks of the posting engine on a large account set. Prints one
// "name: value" line per figure, the name after the database it ran on
// ("sqlite." or "postgresql."); each time is set against the floor of the
// same work, the bare SQL writes of the same rows in one transaction. Last,
// the one-time repair of an upgraded set's transfers (upgradedset.h).
//
// usage: engine_bench [--pg "<libpq connection string>"] [--keep DIR] [--no-repair] [ledger rows per goods item and warehouse]
// --keep leaves the SQLite databases that were generated and posted into in DIR.
// --no-repair stops after the approvals' figures, leaving out the repair
// of an upgraded set (the longest part), when only those are wanted.
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "datamodule.h"
#include "largeset.h"
#include "params.h"
#include "programfolder.h"
#include "receipts.h"
#include "runtime.h"
#include "server.h"
#include "shippeddb.h"
#include "stockledger.h"
#include "transaction.h"
#include "upgradedset.h"
#include "userfolder.h"

namespace {
constexpr int kLines = 50;
const int kRuns = qEnvironmentVariableIntValue("BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("BENCH_RUNS") : 5;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void receipt(const QString &number, const QString &date)
{
    Transaction tx;
    execSql("insert into jxc_jhd (gl_djh,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,u_sn,j_note,a_name,j_status,j_jsfs) "
            "values (?,'100001','100001',?,500,500,'100001','','admin',0,1)",
            {number, date});
    for (int i = 0; i < kLines; ++i)
        execSql("insert into jxc_jhsp (gl_djh,jh_dj,jh_sl,jh_zje,g_sn,a_name,t_ph) values (?,5,2,10,?,'admin','')",
                {number, QStringLiteral("G%1").arg(i * 37, 6, 10, QLatin1Char('0'))});
    tx.commit();
}

// The bare writes of one approval of the receipt, committed: ledger rows,
// stock rows, goods, the running columns of the new rows, partner ledger,
// header. Undone afterwards, outside the time.
double floorMs(const QString &date)
{
    // The goods' averages the bare writes overwrite, put back afterwards.
    QStringList averages;
    for (int i = 0; i < kLines; ++i)
        averages << getSqlValue("select g_pjjj from jxc_goods where g_sn=?",
                                {QStringLiteral("G%1").arg(i * 37, 6, 10, QLatin1Char('0'))});
    QElapsedTimer t;
    t.start();
    {
        Transaction tx;
        QSqlQuery ins(db::currentConnection()), stock(db::currentConnection()), goods(db::currentConnection()),
            run(db::currentConnection());
        ins.prepare("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl,gl_dj,gl_zje) "
                    "values ('cj','FLOOR',?,?,'100001',2,5,10)");
        stock.prepare("update jxc_kcsp set kc_sl=kc_sl+2 where g_sn=? and ck_sn='100001'");
        goods.prepare("update jxc_goods set g_kc=g_kc+2,g_cgpl=g_cgpl+1,g_pjjj=5 where g_sn=?");
        run.prepare("update jxc_goodslist set gl_sqsl=1,gl_sqje=2,gl_kc=3,gl_pjjj=4,gl_kczje=5 where id=?");
        for (int i = 0; i < kLines; ++i) {
            const QString g = QStringLiteral("G%1").arg(i * 37, 6, 10, QLatin1Char('0'));
            ins.addBindValue(date);
            ins.addBindValue(g);
            ins.exec();
            run.addBindValue(ins.lastInsertId());
            run.exec();
            stock.addBindValue(g);
            stock.exec();
            goods.addBindValue(g);
            goods.exec();
        }
        execSql("insert into jxc_ysyfk (k_ghskh,k_type,k_rq,k_yfje,k_sfje,k_ljje,gl_djh) "
                "values ('100001','ghs',?,500,500,0,'FLOOR')",
                {date});
        execSql("update jxc_jhd set j_status=j_status where gl_djh='FLOOR'");
        tx.commit();
    }
    const double ms = t.nsecsElapsed() / 1e6;
    Transaction undo;
    execSql("delete from jxc_goodslist where gl_djh='FLOOR'");
    execSql("delete from jxc_ysyfk where gl_djh='FLOOR'");
    for (int i = 0; i < kLines; ++i) {
        const QString g = QStringLiteral("G%1").arg(i * 37, 6, 10, QLatin1Char('0'));
        execSql("update jxc_kcsp set kc_sl=kc_sl-2 where g_sn=? and ck_sn='100001'", {g});
        execSql("update jxc_goods set g_kc=g_kc-2,g_cgpl=g_cgpl-1,g_pjjj=? where g_sn=?",
                {averages.at(i).isEmpty() ? QVariant() : QVariant(averages.at(i)), g});
    }
    undo.commit();
    return ms;
}

QByteArray g_database = "sqlite";
bool g_repair = true;

void print(const char *name, double v)
{
    std::printf("%s.%s: %.3f\n", g_database.constData(), name, v);
    std::fflush(stdout);
}
}  // namespace

// The measurements on the connected account set.
int measure(const QStringList &args);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // --keep DIR: the SQLite databases are left in DIR afterwards.
    QString keep;
    g_repair = !args.removeAll(QLatin1String("--no-repair"));
    if (const qsizetype k = args.indexOf(QLatin1String("--keep")); k >= 0 && k + 1 < args.size()) {
        keep = args.at(k + 1);
        args.remove(k, 2);
    }
    std::optional<ServerSettings> server;
    if (args.size() >= 2 && args.first() == QLatin1String("--pg")) {
        server = serverSettingsFromConnectionString(args.at(1));
        server->prefix = QStringLiteral("jxcbench_%1_").arg(QCoreApplication::applicationPid());
        server->listDatabase = server->prefix + QStringLiteral("codeinfo");
        args = args.mid(2);
        g_database = "postgresql";
    }
    QTemporaryDir dir;
    ProgramFolder::set(dir.path());
    UserFolder::set(dir.path());
    QDir().mkpath(ProgramFolder::file("data"));
    if (server)
        writeServerSettings(ProgramFolder::file("data/server.ini"), *server);
    int result = 1;
    try {
        buildAccountSet("jxc.db", db::kMainConnection);
        result = measure(args);
    } catch (const DbError &e) {
        std::fprintf(stderr, "engine_bench: %s\n", qPrintable(e.message()));
    }
    // The benchmark's set goes with it, from the server as from the
    // temporary folder.
    if (!server && !keep.isEmpty() && result == 0) {
        // An online copy of the open account set, whole and without its
        // write-ahead log.
        QDir().mkpath(keep);
        const QString target = QDir(keep).absoluteFilePath(QStringLiteral("jxc.db"));
        QFile::remove(target);
        try {
            execSql(QStringLiteral("vacuum into ?"), {target});
            std::fprintf(stderr, "engine_bench: kept %s\n", qPrintable(target));
        } catch (const DbError &e) {
            std::fprintf(stderr, "engine_bench: cannot keep the account set in %s: %s\n", qPrintable(keep),
                         qPrintable(e.message()));
            result = 1;
        }
    }
    db::closeConnection(db::kMainConnection);
    if (server)
        ServerAdmin(*server).drop(accountSetDatabase(*server, "jxc.db"));
    return result;
}

int measure(const QStringList &args)
{
    runtime().curOperatorName = "admin";
    runtime().curOperatorSn = "100001";
    runtime().curRoleSn = "100001";
    loadSystemParams();

    LargeSetSize size;
    if (!args.isEmpty())
        size.rowsPerPair = args.first().toInt();
    QElapsedTimer gen;
    gen.start();
    const QString first = generateLargeSet(size);
    // The server would gather its statistics and mark the new pages
    // all-visible on its own after a load like this: at once here, so that
    // none of that runs during a measurement and every statement is planned
    // as on a set in use.
    if (g_database == "postgresql")
        execSql(QStringLiteral("vacuum analyze"));
    print("generate_s", gen.elapsed() / 1000.0);
    print("ledger_rows", getSqlValue("select count(*) from jxc_goodslist").toDouble());

    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    std::vector<double> approve, cancel, floor;
    for (int run = 0; run < kRuns; ++run) {
        const QString number = QStringLiteral("CJ%1%2").arg(QDate::currentDate().toString("yyMMdd")).arg(20001 + run);
        receipt(number, today);
        QElapsedTimer t;
        t.start();
        if (!approveReceipt(number).ok())
            return 1;
        approve.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        if (!cancelReceipt(number).ok())
            return 1;
        cancel.push_back(t.nsecsElapsed() / 1e6);
        floor.push_back(floorMs(today));
    }
    print("approve_today_ms", median(approve));
    print("cancel_today_ms", median(cancel));
    print("floor_today_ms", median(floor));
    print("approve_today_ratio", median(approve) / median(floor));

    const QString number =
        QStringLiteral("CJ%1%2").arg(QDate::fromString(first, "yyyy-MM-dd").toString("yyMMdd")).arg(30001);
    receipt(number, first);
    const qint64 before = replayedRowCount();
    QElapsedTimer t;
    t.start();
    if (!approveReceipt(number).ok())
        return 1;
    const double ms = t.nsecsElapsed() / 1e6;
    const qint64 rows = replayedRowCount() - before;
    print("backdated_rows_replayed", double(rows));
    print("backdated_ms", ms);
    print("replay_rows_per_s", rows / (ms / 1000.0));
    t.restart();
    if (!cancelReceipt(number).ok())
        return 1;
    print("backdated_cancel_ms", t.nsecsElapsed() / 1e6);

    // A back-dated receipt of a best-selling item: its whole later history
    // in the warehouse is replayed.
    const QString hot = largeSetHotGoods(0);
    const QString hotNumber =
        QStringLiteral("CJ%1%2").arg(QDate::fromString(first, "yyyy-MM-dd").toString("yyMMdd")).arg(30002);
    pendingReceipt(hotNumber, first, hot);
    std::vector<double> hotApprove, hotFloor, hotCancel;
    qint64 hotRows = 0;
    for (int run = 0; run < kRuns; ++run) {
        const qint64 hotBefore = replayedRowCount();
        t.restart();
        if (!approveReceipt(hotNumber).ok())
            return 1;
        hotApprove.push_back(t.nsecsElapsed() / 1e6);
        hotRows = replayedRowCount() - hotBefore;
        hotFloor.push_back(pairUpdateFloorMs(hot, first));
        t.restart();
        if (!cancelReceipt(hotNumber).ok())
            return 1;
        hotCancel.push_back(t.nsecsElapsed() / 1e6);
    }
    print("hot_backdated_rows_replayed", double(hotRows));
    print("hot_backdated_ms", median(hotApprove));
    print("hot_replay_rows_per_s", hotRows / (median(hotApprove) / 1000.0));
    print("hot_floor_ms", median(hotFloor));
    print("hot_replay_ratio", median(hotApprove) / median(hotFloor));
    print("hot_backdated_cancel_ms", median(hotCancel));
    // The set is left with the back-dated receipt posted, for a check of
    // the kept database.
    if (!approveReceipt(hotNumber).ok())
        return 1;

    // The one-time repair of an upgraded set's transfers, on the same set;
    // it is left repaired, for the check of the kept database.
    return !g_repair || measureUpgradedSetRepair(first, kRuns, print) ? 0 : 1;
}
