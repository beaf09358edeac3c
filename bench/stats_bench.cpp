// Benchmarks of the statistics on a large account set. Prints one
// "name: value" line per figure, the name after the database it ran on
// ("sqlite." or "postgresql."). Each time is set against a floor measured
// in the same run: one "group by g_sn" pass over the ledger rows of the
// whole span, every result row read; the cold figures against one full
// scan of the ledger, cold as well. Cold means a connection opened afresh
// for each run: SQLite's page cache and the server's backend (its plans and
// local caches) start empty; the operating system's file cache and the
// server's shared buffers stay warm, which no unprivileged run can empty.
//
// usage: stats_bench [--pg "<libpq connection string>"] [ledger rows per goods item and warehouse]
// The memory of the screens is measured in a process of its own, started as
// stats_bench --screens <folder> [--suffix _2x] on the set this run made,
// and again on a set twice as large (rows per pair and a hot item's rows
// doubled), its figures' names ending in "_2x".
// With STATS_BENCH_KEEP_PG set the server's account set is kept (its name
// is printed) to look at the statements' plans.
#include <QApplication>
#include <QProcess>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <optional>
#include <utility>

#include "benchset.h"
#include "datamodule.h"
#include "dberror.h"
#include "dialect.h"
#include "inoutsummary.h"
#include "largeset.h"
#include "movementstats.h"
#include "params.h"
#include "programfolder.h"
#include "runtime.h"
#include "server.h"
#include "shippeddb.h"
#include "stats_screens_rss.h"
#include "stockquery.h"
#include "userfolder.h"

namespace {
const int kRuns = qEnvironmentVariableIntValue("BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("BENCH_RUNS") : 5;
QByteArray g_database = "sqlite";

void print(const char *name, double v) { std::printf("%s.%s: %.3f\n", g_database.constData(), name, v); }

// The time one run of work takes, in milliseconds.
double timedOnce(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e6;
}

// The median time of the runs of work in milliseconds; with cold, each run
// on a freshly opened connection (the opening itself is not timed).
double timedRuns(const std::function<void()> &work, bool cold = false)
{
    QList<double> times;
    for (int run = 0; run < kRuns; ++run) {
        if (cold) {
            db::closeConnection(db::kMainConnection);
            openAccountSet(db::kMainConnection, QStringLiteral("jxc.db"));
        }
        times << timedOnce(work);
    }
    return median(times);
}

// The median times of two pieces of work run in turns, so that a change of
// the machine's load between runs falls on both alike.
std::pair<double, double> timedInTurns(const std::function<void()> &first, const std::function<void()> &second)
{
    QList<double> a, b;
    for (int run = 0; run < kRuns; ++run) {
        a << timedOnce(first);
        b << timedOnce(second);
    }
    return {median(a), median(b)};
}

// Runs the statement and reads every row it gives; the median time of the
// runs in milliseconds.
double timed(const SqlStatement &s, qint64 *rows = nullptr)
{
    return timedRuns([&] {
        QSqlQuery q = openStatement(s);
        qint64 n = 0;
        while (q.next()) {
            q.value(0);
            ++n;
        }
        if (rows)
            *rows = n;
    });
}

void readAll(const SqlStatement &s)
{
    QSqlQuery q = openStatement(s);
    while (q.next())
        q.value(0);
}

// What a statistics screen reads when it opens a detail list: its first
// page and its footer.
void firstPageAndFooter(MovementKind kind, const StatsFilter &f)
{
    const QStringList sums{QStringLiteral("gl_sl"), QStringLiteral("gl_zje")};
    readAll(pageOf(movementStatement(kind, f), 0, 100));
    readListTotals(movementTotalsStatement(kind, f, sums), sums);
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
    generateLargeSet(size);
    print("stats_generate_s", gen.elapsed() / 1000.0);
    // After a load like this one the server gathers the statistics it
    // plans by and marks the new pages all-visible on its own; here at
    // once, so that none of that background work runs during a measurement.
    if (g_database == "postgresql")
        execSql(QStringLiteral("vacuum analyze"));
    print("stats_ledger_rows", getSqlValue("select count(*) from jxc_goodslist").toDouble());
    const QDate first = QDate::fromString(getSqlValue("select min(gl_kdrq) from jxc_goodslist"), Qt::ISODate);
    const QDate last = QDate::fromString(getSqlValue("select max(gl_kdrq) from jxc_goodslist"), Qt::ISODate);

    // A pass over the ledger's rows, not a walk of the date index.
    SqlStatement floor{QStringLiteral("select g_sn,sum(gl_sl) from jxc_goodslist where %1>=? and %1<=? group by g_sn")
                           .arg(db::withoutIndex(QStringLiteral("gl_kdrq"))),
                       {first.toString(Qt::ISODate), last.toString(Qt::ISODate) + QStringLiteral(" 23:59:59")}};
    const double floorMs = timed(floor);
    print("stats_floor_ms", floorMs);

    StatsFilter year;
    year.from = first;
    year.to = last;
    year.periodOnly = false;
    qint64 lines = 0;
    const double summary = timed(inOutSummaryStatement(year), &lines);
    print("inout_summary_lines", double(lines));
    print("inout_summary_year_ms", summary);
    print("inout_summary_ratio", summary / floorMs);

    // The outbound statistics of the last month, as the screen opens on
    // the current month: its first page.
    StatsFilter month;
    month.from = QDate(last.year(), last.month(), 1);
    month.to = last;
    const double movement = timed(pageOf(movementStatement(MovementKind::Outbound, month), 0, 200));
    print("movement_stats_ms", movement);
    print("movement_stats_ratio", movement / floorMs);

    // The receipts list opened on its default period, the current month
    // (empty on the generated set, which ends before it), against one cold
    // full scan of the ledger.
    StatsFilter current;
    current.from = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    current.to = QDate::currentDate();
    const double scanMs = timedRuns(
        [] {
            readAll({QStringLiteral("select count(*),sum(gl_sl) from jxc_goodslist"), {}});
        },
        true);
    print("ledger_scan_cold_ms", scanMs);
    const double currentMs = timedRuns([&] { firstPageAndFooter(MovementKind::Inbound, current); }, true);
    print("movement_stats_month_ms", currentMs);
    print("movement_stats_month_ratio", currentMs / scanMs);
    // The last month of the set, which has its rows.
    const double lastMonthMs = timedRuns([&] { firstPageAndFooter(MovementKind::Inbound, month); }, true);
    print("movement_stats_last_month_ms", lastMonthMs);
    print("movement_stats_last_month_ratio", lastMonthMs / scanMs);

    // All time: the first page and the footer against one grouped pass,
    // in turns.
    const auto [allMs, allFloorMs] = timedInTurns([&] { firstPageAndFooter(MovementKind::Outbound, year); },
                                                  [&] { readAll(floor); });
    print("movement_stats_all_ms", allMs);
    print("movement_stats_all_floor_ms", allFloorMs);
    print("movement_stats_all_ratio", allMs / allFloorMs);
    return 0;
}

// Builds a fresh account set in a folder of its own (on the server, under
// the settings' prefix), runs work on it and then, in a process of its own,
// the screens' memory on it, each figure's name followed by suffix. The
// server's set is dropped at the end.
int onFreshSet(const std::optional<ServerSettings> &server, const QString &suffix, const std::function<int()> &work)
{
    QTemporaryDir dir;
    ProgramFolder::set(dir.path());
    UserFolder::set(dir.path());
    QDir().mkpath(ProgramFolder::file("data"));
    if (server)
        writeServerSettings(ProgramFolder::file("data/server.ini"), *server);
    int result = 1;
    try {
        buildAccountSet("jxc.db", db::kMainConnection);
        result = work();
    } catch (const DbError &e) {
        std::fprintf(stderr, "stats_bench: %s\n", qPrintable(e.message()));
    }
    db::closeConnection(db::kMainConnection);
    if (result == 0) {
        std::fflush(stdout);
        QProcess screens;
        screens.setProcessChannelMode(QProcess::ForwardedChannels);
        QStringList arguments{QStringLiteral("--screens"), dir.path()};
        if (!suffix.isEmpty())
            arguments << QStringLiteral("--suffix") << suffix;
        screens.start(QCoreApplication::applicationFilePath(), arguments);
        screens.waitForFinished(-1);
        result = screens.exitCode();
    }
    if (server && qEnvironmentVariableIsEmpty("STATS_BENCH_KEEP_PG"))
        ServerAdmin(*server).drop(accountSetDatabase(*server, "jxc.db"));
    else if (server)
        std::fprintf(stderr, "kept %s\n", qPrintable(accountSetDatabase(*server, "jxc.db")));
    return result;
}
}  // namespace

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    QString screensFolder;
    QByteArray suffix;
    if (args.size() >= 2 && args.first() == QLatin1String("--screens")) {
        screensFolder = args.at(1);
        args = args.mid(2);
        if (args.size() >= 2 && args.first() == QLatin1String("--suffix")) {
            suffix = args.at(1).toUtf8();
            args = args.mid(2);
        }
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The screens' process needs widgets; the timings need none.
    std::unique_ptr<QCoreApplication> app = screensFolder.isEmpty() ? std::make_unique<QCoreApplication>(argc, argv)
                                                                    : std::make_unique<QApplication>(argc, argv);
    std::optional<ServerSettings> server;
    if (args.size() >= 2 && args.first() == QLatin1String("--pg")) {
        server = serverSettingsFromConnectionString(args.at(1));
        server->prefix = QStringLiteral("jxcstats_%1_").arg(QCoreApplication::applicationPid());
        server->listDatabase = server->prefix + QStringLiteral("codeinfo");
        args = args.mid(2);
        g_database = "postgresql";
    }
    if (!screensFolder.isEmpty()) {
        // The set the run made, on the database its folder names.
        ProgramFolder::set(screensFolder);
        UserFolder::set(screensFolder);
        try {
            return measureStatsScreensRss(serverSettings() ? "postgresql" : "sqlite", suffix.constData());
        } catch (const DbError &e) {
            std::fprintf(stderr, "stats_bench: %s\n", qPrintable(e.message()));
            return 1;
        }
    }
    int result = onFreshSet(server, QString(), [&] { return measure(args); });
    // The screens' memory once more on a set twice as large: it grows with
    // what a screen shows, not with the set.
    if (result == 0) {
        if (server) {
            server->prefix += QStringLiteral("2x_");
            server->listDatabase = server->prefix + QStringLiteral("codeinfo");
        }
        result = onFreshSet(server, QStringLiteral("_2x"), [&] {
            LargeSetSize twice;
            if (!args.isEmpty())
                twice.rowsPerPair = args.first().toInt();
            twice.rowsPerPair *= 2;
            twice.hotRows *= 2;
            generateLargeSet(twice);
            if (g_database == "postgresql")
                execSql(QStringLiteral("vacuum analyze"));
            print("stats_ledger_rows_2x", getSqlValue("select count(*) from jxc_goodslist").toDouble());
            return 0;
        });
    }
    return result;
}
