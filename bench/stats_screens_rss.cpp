#include "stats_screens_rss.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateEdit>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <vector>

#include "datagrid.h"
#include "datamodule.h"
#include "messages.h"
#include "params.h"
#include "processmemory.h"
#include "report.h"
#include "runtime.h"
#include "statsscreens.h"

namespace {
template <class Screen>
std::unique_ptr<StatsScreen> make()
{
    return std::make_unique<Screen>();
}
}  // namespace

int measureStatsScreensRss(const char *database, const char *suffix)
{
    openAccountSet(db::kMainConnection, QStringLiteral("jxc.db"));
    runtime().curOperatorName = "admin";
    runtime().curOperatorSn = "100001";
    runtime().curRoleSn = "100001";
    runtime().costPriceRight = true;
    runtime().salePriceRight = true;
    loadSystemParams();
    const auto print = [database, suffix](const char *name, double v) {
        std::printf("%s.%s%s: %.1f\n", database, name, suffix, v);
    };
    print("stats_screens_start_rss_mb", processStatusMb("VmRSS:"));
    const QDate first = QDate::fromString(getSqlValue("select min(gl_kdrq) from jxc_goodslist").left(10), Qt::ISODate);
    {
        // The print of the outgoing list over the whole set: its rows are
        // read for the print (into the print's file beyond a part), before
        // any page is laid out; the question of a long print is answered.
        messages::Script yes;
        yes.answer(messages::Answer::Yes);
        TF_Cktj s;
        s.activate();
        s.dateFrom->setDate(first);
        s.runQuery();
        resetPeakMemory();
        const double before = processStatusMb("VmRSS:");
        const std::unique_ptr<report::Report> r = s.printReport();
        print("stats_print_rows", r ? double(r->lineCount()) : 0.0);
        print("stats_print_rise_mb", processStatusMb("VmHWM:") - before);
    }
    malloc_trim(0);
    resetPeakMemory();
    // Each screen read to its end and closed, as the main window shows
    // them: one at a time, kept for the next showing.
    std::vector<std::unique_ptr<StatsScreen>> screens;
    qint64 rows = 0;
    for (const auto &open : {make<TF_Rktj>, make<TF_Rkthtj>, make<TF_Cktj>, make<TF_Cktktj>, make<TF_Shdzd>,
                             make<TF_Fhdzd>, make<TF_Jxchz>, make<TF_Xsmltj>, make<TF_Fhcb>}) {
        std::unique_ptr<StatsScreen> s = open();
        s->activate();
        s->dateFrom->setDate(first);
        s->runQuery();
        // To its end, as the grid reads the rest for an export or a sort.
        s->grid()->model()->fetchAll();
        rows += s->grid()->rowCount();
        s->reject();
        // The window's event loop, which frees what the grids let go.
        QCoreApplication::processEvents();
        screens.push_back(std::move(s));
    }
    print("stats_screens_rows", double(rows));
    print("stats_screens_rss_mb", processStatusMb("VmRSS:"));
    print("stats_screens_peak_rss_mb", processStatusMb("VmHWM:"));
    malloc_trim(0);
    print("stats_screens_trimmed_rss_mb", processStatusMb("VmRSS:"));
    db::closeConnection(db::kMainConnection);
    return 0;
}
