// The stock card of a long history. Each figure beside its floor in the
// same run:
// - the first page as the screen reads it, against one full scan of the
//   ledger table (count and sum of the quantities), on the large set's
//   best seller;
// - opening the card of a 120,000-row goods item and warehouse (first page
//   and footer) against that first page plus one count and sum over the
//   item's ledger rows: again with nothing changed (the footer kept), and
//   first after a change (the footer summed);
// - the export of that card to .xlsx (first page shown, the rest streamed
//   through the grid's writer) against one read of its rows plus writing
//   them with the same writer from a grid that holds them already, and the
//   export's peak resident memory;
// - on that card: Ctrl+End to the last row painted against the bare read
//   of the last page (the pair's index backwards) plus the same Ctrl+End
//   once the grid holds that page (painting those rows), a next page late
//   in the card against the same page read bare, and the first page shown
//   by the screen (its footer summed afterwards) against its bare read,
//   each page read once untimed first and the two timings taking turns
//   (beside each, the bare read through the statement the screen keeps
//   compiled between pages: the floor compiles its own). On the server the
//   bare read is held to the pair's index (every other way of reading
//   switched off beforehand, its plan checked) and takes one round trip
//   (db::pgSelect, where the driver takes two), and the set's statistics
//   are those from before the card's rows came, as after an import or a
//   restore: the server gathers none meanwhile, so the screen's reads are
//   planned on them;
//   and, with no floor, the first page of the card's last sixty days over
//   every warehouse;
// - Ctrl+End on the screen's card after another account set committed a
//   row, and on the card opened from the menu (its code typed with
//   "精确查询") after another workstation committed a row of another goods
//   item in the same set, each against Ctrl+End with nothing changed;
// - the deep item's card of this month over every warehouse, and of the
//   last month of its history (a busy one), first opened (first page and
//   footer), against the same read bare on an index by date; on the server
//   without and with the item's statistics;
// - the peak resident memory of the long card's print up to the question
//   that a print of that many pages asks first.
//
// usage: stockcard_bench [--pg "<libpq connection string>"] [ledger rows per goods item and warehouse]
// STOCK_CARD_ROWS: the rows of the long card (default 120,000).
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QComboBox>
#include <QTableView>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <malloc.h>

#include "benchset.h"
#include "changemark.h"
#include "combos.h"
#include "indexorder.h"
#include "datagrid.h"
#include "datamodule.h"
#include "dberror.h"
#include "keyedpage.h"
#include "jxcmx.h"
#include "largeset.h"
#include "messages.h"
#include "pagedgrid.h"
#include "pgselect.h"
#include "processmemory.h"
#include "runtime.h"
#include "stockcard.h"
#include "stockquery.h"
#include "transaction.h"

namespace {
const int kRuns = qEnvironmentVariableIntValue("BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("BENCH_RUNS") : 5;
constexpr int kDefaultCardRows = 120000;
const int kCardRows = qEnvironmentVariableIntValue("STOCK_CARD_ROWS") > 0
                          ? qEnvironmentVariableIntValue("STOCK_CARD_ROWS")
                          : kDefaultCardRows;
const QString kCardGoods = QStringLiteral("K000001");

// Reads every value of every row, as the grid does.
int readAll(QSqlQuery &q)
{
    int rows = 0;
    const int columns = q.record().count();
    while (q.next()) {
        for (int i = 0; i < columns; ++i)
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

// One goods item with kCardRows ledger rows in the first warehouse over four
// years, about eighty a day (so pages end inside a day), receipts, sales and
// purchase returns, with the running stock before and after each row.
void addCardPair()
{
    const QString warehouse = getSqlValue(QStringLiteral("select ck_sn from jxc_ckxx order by id limit 1"));
    const QString warehouseName = getSqlValue(QStringLiteral("select ck_name from jxc_ckxx where ck_sn=?"), {warehouse});
    Transaction tx;
    execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,g_kc,g_pjjj,gc_sn,dw_name,g_jy,g_zdkc) "
                           "values (?,?,'mxk',0,5,'1000','个',0,0)"),
            {kCardGoods, QStringLiteral("明细卡商品")});
    const QDate start(2022, 1, 1);
    const int chunk = 1000;
    const QString row = QStringLiteral("(?,?,?,?,?,?,?,?,?,?,?,?)");
    qint64 stock = 0;
    for (int first = 0; first < kCardRows; first += chunk) {
        QStringList rows;
        QVariantList params;
        for (int i = first; i < qMin(kCardRows, first + chunk); ++i) {
            QString flag = i == 0       ? QStringLiteral("qc")
                           : i % 5 == 0 ? QStringLiteral("xs")
                           : i % 7 == 0 ? QStringLiteral("ct")
                                        : QStringLiteral("cj");
            const qint64 qty = flag == QLatin1String("xs") ? 3 : flag == QLatin1String("ct") ? -1 : 2;
            const qint64 change = flag == QLatin1String("xs") ? -qty : qty;
            const QDate day = start.addDays(qint64(i) * 1460 / kCardRows);
            rows << row;
            params << flag
                   << (i == 0 ? QString() : flag.toUpper() + day.toString(QStringLiteral("yyMMdd")) + QString::number(i))
                   << day.toString(QStringLiteral("yyyy-MM-dd")) << kCardGoods << QStringLiteral("明细卡商品")
                   << warehouse << warehouseName << qty << 5 << qty * 5 << stock << stock + change;
            stock += change;
        }
        execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,ck_sn,ck_name,gl_sl,gl_dj,"
                               "gl_zje,gl_sqsl,gl_kc) values ") +
                    rows.join(QLatin1Char(',')),
                params);
    }
    tx.commit();
}

// A statement with its values written in, for the server's explain.
QString inlined(const SqlStatement &s)
{
    QString sql = s.sql;
    qsizetype at = 0;
    for (const QVariant &v : s.params) {
        at = sql.indexOf(QLatin1Char('?'), at);
        const QString value = v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong
                                  ? v.toString()
                                  : QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QStringLiteral("''")) +
                                        QLatin1Char('\'');
        sql.replace(at, 1, value);
        at += value.size();
    }
    return sql;
}

QString planOf(const QString &explained, bool indexOrdered)
{
    const QString sql = QStringLiteral("explain (costs off) ") + explained;
    QSqlQuery q = indexOrdered ? openIndexOrderedSelect(sql) : openSelectQuery(sql);
    QStringList lines;
    while (q.next())
        lines << q.value(0).toString();
    return lines.join(QLatin1Char('\n'));
}

// On the server: reads of a page held to the pair's index, every other way
// of reading it switched off for the while.
class OnPairsIndex {
public:
    explicit OnPairsIndex(bool onServer) : m_on(onServer)
    {
        if (m_on)
            execSql(QStringLiteral("set enable_seqscan=off;set enable_bitmapscan=off;set enable_sort=off;"
                                   "set enable_incremental_sort=off"));
    }
    ~OnPairsIndex()
    {
        if (m_on)
            execSql(QStringLiteral("reset enable_seqscan;reset enable_bitmapscan;reset enable_sort;"
                                   "reset enable_incremental_sort"));
    }

private:
    bool m_on;
};

const QString kPairsIndex = QStringLiteral("ix_jxc_goodslist_g_sn_ck_sn_gl_kdrq_id");

// On the server: a read held to the date's index, every other way of
// reading switched off for the while.
class OnDatesIndex {
public:
    explicit OnDatesIndex(bool onServer) : m_on(onServer)
    {
        if (m_on)
            execSql(QStringLiteral("set enable_seqscan=off;set enable_bitmapscan=off"));
    }
    ~OnDatesIndex()
    {
        if (m_on)
            execSql(QStringLiteral("reset enable_seqscan;reset enable_bitmapscan"));
    }

private:
    bool m_on;
};

// The page's plan on the pair's index without a sort: as the floor reads
// it, and as the screen reads it (its own way, whatever the statistics).
void checkOnPairsIndex(const SqlStatement &page, bool onServer)
{
    if (!onServer)
        return;
    QString floor;
    {
        OnPairsIndex pinned(true);
        floor = planOf(inlined(page), false);
    }
    const QString screen = planOf(inlined(page), true);
    for (const QString &plan : {floor, screen}) {
        if (!plan.contains(kPairsIndex) || plan.contains(QStringLiteral("Sort")))
            throw DbError(QStringLiteral("a page of the card is not read on the pair's index:\n") + plan);
    }
}

// The card's columns as the screen shows them.
QList<GridColumn> cardColumns()
{
    QList<GridColumn> columns;
    for (const char *f :
         {"gl_djh", "gl_kdrq", "ghs_name", "g_sn", "g_name", "gc_name", "dw_name", "gg_name", "dnote", "ck_name"})
        columns << textColumn(QLatin1String(f), QLatin1String(f), 80);
    for (const char *f : {"gl_sqsl", "rksl", "cksl", "gl_kc"})
        columns << typedColumn(QLatin1String(f), QLatin1String(f), GridColumnType::Quantity, 70);
    for (const char *f : {"a_name", "gl_checker", "gl_chkrq", "t_ph"})
        columns << textColumn(QLatin1String(f), QLatin1String(f), 80);
    return columns;
}

// Ctrl+End on the screen's card of one goods item, its last page read
// already: with nothing changed, and after commit() (on a connection of its
// own, as by another workstation). Prints "<name>_ms",
// "<name>_unchanged_ms" and their "<name>_ratio".
void measureEndAfter(TF_Jxcmx &screen, const QString &name, const std::function<void()> &commit)
{
    screen.resize(1180, 680);
    screen.show();
    QCoreApplication::processEvents();
    screen.waitForTotals();
    QTableView *view = screen.grid->view();
    const auto press = [&](Qt::Key key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::ControlModifier);
        QCoreApplication::sendEvent(view, &event);
        screen.grid->repaint();
    };
    press(Qt::Key_End);
    const int last = screen.grid->rowCount() - 1;
    QList<double> sameMs, otherMs;
    for (int run = 0; run < kRuns; ++run) {
        press(Qt::Key_Home);
        sameMs << timed([&] { press(Qt::Key_End); });
        press(Qt::Key_Home);
        commit();
        otherMs << timed([&] { press(Qt::Key_End); });
        if (view->currentIndex().row() != last || screen.grid->rowCount() != last + 1)
            throw DbError(QStringLiteral("Ctrl+End did not show the card's last row"));
    }
    printFigure(qPrintable(name + QStringLiteral("_ms")), median(otherMs));
    printFigure(qPrintable(name + QStringLiteral("_unchanged_ms")), median(sameMs));
    printFigure(qPrintable(name + QStringLiteral("_ratio")), median(otherMs) / median(sameMs));
    screen.hide();
}

// A ledger row of goods item X committed on the connection given.
void commitOtherRow(const QString &connection)
{
    db::UseConnection use(connection);
    execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,ck_sn,ck_name,gl_sl,"
                           "gl_dj,gl_zje,gl_kc,gl_sqsl) values ('cj','CJ1',?,'X','x','01','x',1,1,1,1,0)"),
            {QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))});
}

// Ctrl+End on the screen's card: after another account set (on the
// server, another database of the same cluster) committed a ledger row;
// and on the card opened from the menu (its goods item's code typed with
// "精确查询") after another workstation committed a row of another goods
// item in the same set.
void measureEndAfterOtherCommit(BenchSet &set, TF_Jxcmx &screen, const QDate &from, const QDate &to,
                                const QString &warehouse)
{
    const QString other = QStringLiteral("bench-other-set");
    set.openOtherSet(other);
    measureEndAfter(screen, QStringLiteral("stock_card_end_after_other_commit"), [&] { commitOtherRow(other); });

    const QString second = QStringLiteral("bench-second");
    {
        QSqlDatabase d = QSqlDatabase::cloneDatabase(db::currentConnection(), second);
        if (!d.open())
            throw DbError(QStringLiteral("no second connection to the set"));
    }
    screen.activate();
    screen.dateFrom->setDate(from);
    screen.dateTo->setDate(to);
    if (!selectComboKey(screen.comCk, warehouse))
        throw DbError(QStringLiteral("the screen does not offer the card's warehouse"));
    screen.editKey->setText(kCardGoods);
    screen.chkExact->setChecked(true);
    screen.search();
    measureEndAfter(screen, QStringLiteral("stock_card_end_after_other_goods_commit"),
                    [&] { commitOtherRow(second); });
    db::closeConnection(second);
    QSqlDatabase::removeDatabase(second);
}

// The deep item's card of a month over every warehouse, as the stock
// query opens it: its first opening (the index chosen, the first page, and
// the footer summed, the card's rows having changed before; each read as
// the screen reads it) against the first page read bare (on the server on
// an index, nothing else allowed) and the month's count and sums read bare
// on an index by date: the ledger's (this month, which holds few of the
// item's rows), or the item's (a busy month). Returns the ratio.
double measureMonthAll(const QString &name, bool onServer, const QDate &from, const QDate &to, bool itemsDates)
{
    StockCardFilter month;
    month.goodsSn = kCardGoods;
    month.warehouse = kAllWarehouses;
    month.from = from;
    month.to = to;
    const QVariantList range{month.from.toString(QStringLiteral("yyyy-MM-dd")),
                             month.to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59")};
    StockCardFilter dated = month;
    dated.datesBound = true;
    const SqlStatement datedPage = keyedPage(stockCardList(dated), {}, 0, 100);
    const auto floorRead = [&] {
        OnDatesIndex pinned(onServer);
        QSqlQuery page = openStatement(datedPage);
        readAll(page);
        QSqlQuery sums = openSelectQuery(QStringLiteral("select count(*),sum(gl_sl),sum(gl_zje) from jxc_goodslist "
                                                        "where gl_kdrq>=? and gl_kdrq<=? and %1=?")
                                             .arg(itemsDates ? QStringLiteral("g_sn") : QStringLiteral("g_sn||''")),
                                         range + QVariantList{kCardGoods});
        readAll(sums);
    };
    const auto open = [&] {
        StockCardFilter f = month;
        chooseStockCardIndex(f);
        const KeyedStatement list = stockCardList(f);
        const SqlStatement first = keyedPage(list, {}, 0, 100);
        // As the screen reads it: the mark with the page, the page through
        // the statement kept compiled between readings, and the footer of
        // a card read whole summed in place at that mark.
        QString mark;
        if (!list.indexOrdered)
            mark = changeMark(list.mark);
        QSqlQuery page = list.indexOrdered ? openIndexOrderedSelect(first.sql, first.params, &mark, list.mark)
                                           : openPageStatement(first);
        readAll(page);
        finishReusedSelect(page);
        StockCardTotalsJob footer(f, mark);
        if (!footer.kept())
            footer.totals();
    };
    const auto touchCard = [] {
        execSql(QStringLiteral("update jxc_goodslist set gl_note=gl_note where id=(select min(id) from jxc_goodslist "
                               "where g_sn=?)"),
                {kCardGoods});
    };
    QList<double> openMs, floorMs;
    floorRead();
    for (int run = 0; run < kRuns; ++run) {
        touchCard();
        if (run % 2)
            floorMs << timed(floorRead);
        openMs << timed(open);
        if (run % 2 == 0)
            floorMs << timed(floorRead);
    }
    printAgainstFloor(name, median(openMs), median(floorMs));
    return median(openMs) / median(floorMs);
}

int measure(BenchSet &set, const QStringList &args, bool onServer)
{
    LargeSetSize size;
    size.goods = 10000;
    size.rowsPerPair = args.isEmpty() ? 20 : args.first().toInt();
    // The server gathers no statistics on its own here: the card's rows
    // are planned on those of the set before they came.
    if (onServer) {
        for (const char *table : {"jxc_goodslist", "jxc_goods"})
            execSql(QStringLiteral("alter table %1 set (autovacuum_enabled=false)").arg(QLatin1String(table)));
    }
    generateLargeSet(size);
    if (onServer)
        execSql(QStringLiteral("vacuum analyze"));
    addCardPair();
    // Its pages marked all-visible, as the server's background work would,
    // but no statistics gathered.
    if (onServer)
        execSql(QStringLiteral("vacuum"));
    printFigure("ledger_rows", getSqlValue(QStringLiteral("select count(*) from jxc_goodslist")).toDouble());

    StockCardFilter card;
    card.from = QDate(2000, 1, 1);
    card.to = QDate(9999, 12, 31);
    card.goodsSn = largeSetHotGoods(0);
    const SqlStatement firstPage = keyedPage(stockCardList(card), {}, 0, 100);
    printFigure("stock_card_rows", stockCardTotals(card).rows);

    // The long card of one goods item in its warehouse.
    StockCardFilter longCard = card;
    longCard.goodsSn = kCardGoods;
    longCard.warehouse = getSqlValue(QStringLiteral("select ck_sn from jxc_ckxx order by id limit 1"));
    const KeyedStatement longList = stockCardList(longCard);
    const SqlStatement longFirstPage = keyedPage(longList, {}, 0, 100);
    const int longRows = stockCardTotals(longCard).rows;
    printFigure("stock_card_long_rows", longRows);
    if (longRows != kCardRows)
        throw DbError(QStringLiteral("the long card does not list every row of its pair"));
    const auto readFirstPage = [](const SqlStatement &page) {
        QSqlQuery q = openStatement(page);
        if (readAll(q) != 100)
            throw DbError(QStringLiteral("the first page of the card is not full"));
    };

    // Export: the grid as the screen loads it, and one that holds every row
    // already for the writer alone. The memory first, before anything holds
    // the rows.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("card.xlsx"));
    DataGrid shown;
    shown.setColumns(cardColumns());
    {
        loadKeyedStatement(&shown, longList);
        // Freed memory goes back first, so that the peak counts from
        // what the export starts with.
        malloc_trim(0);
        resetPeakMemory();
        const double before = processStatusMb("VmRSS:");
        const QString error = shown.exportXlsx(file);
        if (!error.isEmpty())
            throw DbError(error);
        printFigure("stock_card_export_start_rss_mb", before);
        printFigure("stock_card_export_rss_mb", processStatusMb("VmHWM:"));
    }

    // Ctrl+End on the card of known length, as the screen shows it once its
    // footer is in; the bare read of the last page beside it.
    DataGrid endGrid;
    endGrid.setColumns(cardColumns());
    endGrid.resize(1000, 600);
    endGrid.show();
    // Laid out and painted once, as on the screen, so that Ctrl+End paints
    // the rows it shows.
    QCoreApplication::processEvents();
    PageStart fromEnd;
    fromEnd.backward = true;
    const SqlStatement lastPage = keyedPageAt(longList, fromEnd, 100);
    // A next page late in the card: the card of its last sixty days.
    StockCardFilter lateCard = longCard;
    lateCard.from =
        QDate::fromString(
            getSqlValue(QStringLiteral("select max(gl_kdrq) from jxc_goodslist where g_sn=?"), {kCardGoods}).left(10),
            Qt::ISODate)
            .addDays(-60);
    const KeyedStatement lateList = stockCardList(lateCard);
    DataGrid pageGrid;
    pageGrid.setColumns(cardColumns());
    // The screen, opened on the card after a change, so that its footer is
    // summed while the first page shows.
    TF_Jxcmx screen;
    // As the stock query opens it, for the long card's goods item, then
    // set to the long card's dates and warehouse.
    const auto openHanded = [&] {
        runtime().jxcmxGoodsSn = kCardGoods;
        screen.activate();
        screen.dateFrom->setDate(card.from);
        screen.dateTo->setDate(card.to);
        if (!selectComboKey(screen.comCk, longCard.warehouse))
            throw DbError(QStringLiteral("the screen does not offer the card's warehouse"));
    };
    openHanded();
    const SqlStatement screenFirstPage = keyedPage(stockCardList(screen.filter()), {}, 0, 100);
    checkOnPairsIndex(screenFirstPage, onServer);
    checkOnPairsIndex(lastPage, onServer);
    {
        // The long card's print as the user starts it: the card shown, its
        // footer in, then 打印 up to the question a print of that many pages
        // asks (declined), which comes before any row is gathered.
        screen.search();
        QCoreApplication::processEvents();
        screen.waitForTotals();
        malloc_trim(0);
        resetPeakMemory();
        messages::Script script;
        script.answer(messages::Answer::No);
        // A card of few pages asks nothing and shows its preview at once:
        // closed as soon as it shows, and no figure of a long print taken.
        QTimer closePreview;
        QObject::connect(&closePreview, &QTimer::timeout, [] {
            if (auto *preview = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                preview->reject();
        });
        closePreview.start(100);
        screen.btnPrint->click();
        closePreview.stop();
        if (!script.shown().isEmpty() && script.shown().constLast().isQuestion)
            printFigure("print_card_rss_mb", processStatusMb("VmHWM:"));
        else if (kCardRows >= kDefaultCardRows)
            throw DbError(QStringLiteral("the long card's print did not ask before it started"));
        else
            std::fprintf(stderr, "the card's print asks nothing at %d rows: no print_card_rss_mb\n", kCardRows);
    }
    measureEndAfterOtherCommit(set, screen, card.from, card.to, longCard.warehouse);
    openHanded();
    screen.search();
    {
        // This month, and the last month of the long card's history, which
        // holds some 25,000 of its rows at the default size.
        const QDate today = QDate::currentDate();
        const QDate lastDay = QDate::fromString(
            getSqlValue(QStringLiteral("select max(gl_kdrq) from jxc_goodslist where g_sn=?"), {kCardGoods}).left(10),
            Qt::ISODate);
        const QDate busyFrom(lastDay.year(), lastDay.month(), 1);
        const QDate busyTo = busyFrom.addMonths(1).addDays(-1);
        printFigure("stock_card_busy_month_rows",
                    getSqlValue(QStringLiteral("select count(*) from jxc_goodslist where g_sn=? and gl_kdrq>=? and "
                                               "gl_kdrq<=?"),
                                {kCardGoods, busyFrom.toString(Qt::ISODate), busyTo.toString(Qt::ISODate) + " 23:59:59"})
                        .toDouble());
        struct Month {
            const char *name;
            QDate from, to;
            bool itemsDates;
            double ratio = 0;
        };
        Month months[] = {{"stock_card_month_all", QDate(today.year(), today.month(), 1), today, false},
                          {"stock_card_busy_month", busyFrom, busyTo, true}};
        // Without the server's statistics of the card's rows, then with them.
        for (const bool statistics : {false, true}) {
            if (statistics && !onServer)
                break;
            if (statistics)
                execSql(QStringLiteral("analyze jxc_goodslist"));
            for (Month &m : months)
                m.ratio = qMax(m.ratio, measureMonthAll(QLatin1String(m.name) +
                                                            (statistics ? QStringLiteral("_with_statistics")
                                                                        : QStringLiteral("_without_statistics")),
                                                        onServer, m.from, m.to, m.itemsDates));
        }
        // The worse of the two.
        for (const Month &m : months)
            printFigure(qPrintable(QLatin1String(m.name) + QStringLiteral("_ratio")), m.ratio);
    }
    QList<double> endMs, endFloorMs, endShownMs, datedFirstMs, pageMs, pageFloorMs, firstMs, firstFloorMs;
    // Beside each floor: the same read through the statement the screen
    // keeps compiled between reads, where the floor compiles its own.
    QList<double> pageKeptMs, firstKeptMs;
    const auto readKept = [](const SqlStatement &page) {
        QSqlQuery q = openIndexOrderedSelect(page.sql, page.params);
        readAll(q);
        finishReusedSelect(q);
    };
    // The bare read of a page, on the server held to the pair's index and
    // read in one round trip, as the screen reads it.
    const auto readBare = [onServer](const SqlStatement &page) {
        OnPairsIndex pinned(onServer);
        QElapsedTimer t;
        t.start();
        QSqlQuery q = onServer ? db::pgSelect(db::currentConnection(), page.sql, page.params) : openStatement(page);
        const int rows = readAll(q);
        return std::make_pair(rows, t.nsecsElapsed() / 1e6);
    };
    const auto readFullPage = [&readBare](const SqlStatement &page) {
        const auto [rows, ms] = readBare(page);
        if (rows != 100)
            throw DbError(QStringLiteral("a page of the card is not full"));
        return ms;
    };
    for (int run = 0; run < kRuns; ++run) {
        // Each page is read once beforehand, and the screen's read and the
        // floor take turns going first, so that both find the server's
        // caches alike.
        const bool floorFirst = run % 2 == 1;
        loadKeyedStatement(&endGrid, longList);
        endGrid.model()->setKnownRowCount(longRows);
        // The screen lays the card's full length out when its footer comes
        // in, well before the user presses a key.
        QCoreApplication::processEvents();
        const auto pressAndPaint = [&](Qt::Key key) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
            QCoreApplication::sendEvent(endGrid.view(), &press);
            endGrid.repaint();
        };
        readBare(lastPage);
        const double bareFirst = floorFirst ? readBare(lastPage).second : 0;
        endMs << timed([&] {
            pressAndPaint(Qt::Key_End);
            if (endGrid.view()->currentIndex().row() != longRows - 1 ||
                endGrid.displayText(longRows - 1, QStringLiteral("gl_djh")).isEmpty())
                throw DbError(QStringLiteral("Ctrl+End did not show the card's last row"));
        });
        // The floor: the bare read of that page, and the same Ctrl+End
        // again from the top once the grid holds that page, which is what
        // showing those rows costs without reading them.
        pressAndPaint(Qt::Key_Home);
        const double shown = timed([&] { pressAndPaint(Qt::Key_End); });
        endShownMs << shown;
        endFloorMs << shown + (floorFirst ? bareFirst : readBare(lastPage).second);

        // The first page of the card of the last sixty days over every
        // warehouse: its order has the warehouse's name before the date.
        datedFirstMs << timed([&] { loadKeyedStatement(&pageGrid, lateList); });
        QVariantList after;
        for (const QString &field : lateList.keyFields)
            after << pageGrid.value(99, field);
        const SqlStatement latePage = keyedPage(lateList, after, 100, 100);
        if (run == 0)
            checkOnPairsIndex(latePage, onServer);
        const auto readLatePage = [&] { return readFullPage(latePage); };
        // Whichever reads the page first after that long walk brings its
        // rows back into the caches: once beforehand, as above.
        readLatePage();
        if (floorFirst)
            pageFloorMs << readLatePage();
        pageKeptMs << timed([&] { readKept(latePage); });
        pageMs << timed([&] { pageGrid.model()->fetchMore(); });
        if (!floorFirst)
            pageFloorMs << readLatePage();

        execSql(QStringLiteral("update jxc_ckxx set ck_jm=ck_jm where id=(select min(id) from jxc_ckxx)"));
        // The same for the first page, after the change.
        const auto readScreenFirstPage = [&] { return readFullPage(screenFirstPage); };
        readScreenFirstPage();
        if (floorFirst)
            firstFloorMs << readScreenFirstPage();
        firstKeptMs << timed([&] { readKept(screenFirstPage); });
        firstMs << timed([&] { screen.search(); });
        if (!floorFirst)
            firstFloorMs << readScreenFirstPage();
        // As on the screen: once the page is drawn the footer's thread
        // starts, and the footer follows.
        QCoreApplication::processEvents();
        screen.waitForTotals();
    }
    printFigure("stock_card_end_shown_ms", median(endShownMs));
    printAgainstFloor(QStringLiteral("stock_card_end"), median(endMs), median(endFloorMs));
    printFigure("stock_card_dated_first_page_ms", median(datedFirstMs));
    printAgainstFloor(QStringLiteral("stock_card_page"), median(pageMs), median(pageFloorMs));
    printAgainstFloor(QStringLiteral("stock_card_first_page"), median(firstMs), median(firstFloorMs));
    printFigure("stock_card_page_kept_statement_floor_ms", median(pageKeptMs));
    printFigure("stock_card_page_kept_statement_ratio", median(pageMs) / median(pageKeptMs));
    printFigure("stock_card_first_page_kept_statement_floor_ms", median(firstKeptMs));
    printFigure("stock_card_first_page_kept_statement_ratio", median(firstMs) / median(firstKeptMs));

    DataGrid loaded;
    loaded.setColumns(cardColumns());
    {
        QSqlQuery all = openStatement(keyedList(longList));
        loaded.loadQuery(all);
    }

    QList<double> cardMs, footerMs, floorMs, openMs, openFirstMs, openFloorMs, exportMs, readMs, writeMs;
    for (int run = 0; run < kRuns; ++run) {
        floorMs << timed([] {
            QSqlQuery q = openSelectQuery(QStringLiteral("select count(*),sum(gl_sl) from jxc_goodslist"));
            readAll(q);
        });
        cardMs << timed([&] { readFirstPage(firstPage); });
        footerMs << timed([&] { stockCardTotals(card); });

        openFloorMs << timed([&] {
            readFirstPage(longFirstPage);
            QSqlQuery q = openSelectQuery(QStringLiteral("select count(*),sum(gl_sl) from jxc_goodslist where g_sn=?"),
                                          {kCardGoods});
            readAll(q);
        });
        // The first opening after the ledger changed sums the card's rows;
        // the next ones, with nothing changed, take the footer kept.
        execSql(QStringLiteral("update jxc_ckxx set ck_jm=ck_jm where id=(select min(id) from jxc_ckxx)"));
        openFirstMs << timed([&] {
            readFirstPage(longFirstPage);
            stockCardTotals(longCard);
        });
        openMs << timed([&] {
            readFirstPage(longFirstPage);
            stockCardTotals(longCard);
        });

        readMs << timed([&] {
            QSqlQuery q = openStatement(keyedList(longList));
            if (readAll(q) != kCardRows)
                throw DbError(QStringLiteral("the card's read missed rows"));
        });
        writeMs << timed([&] {
            const QString error = loaded.exportXlsx(file);
            if (!error.isEmpty())
                throw DbError(error);
        });
        loadKeyedStatement(&shown, longList);
        exportMs << timed([&] {
            const QString error = shown.exportXlsx(file);
            if (!error.isEmpty())
                throw DbError(error);
        });
    }
    printAgainstFloor(QStringLiteral("stock_card"), median(cardMs), median(floorMs));
    printFigure("stock_card_footer_ms", median(footerMs));
    printAgainstFloor(QStringLiteral("stock_card_open"), median(openMs), median(openFloorMs));
    printFigure("stock_card_open_first_ms", median(openFirstMs));
    printFigure("stock_card_open_first_ratio", median(openFirstMs) / median(openFloorMs));
    printFigure("stock_card_export_ms", median(exportMs));
    printFigure("stock_card_export_read_ms", median(readMs));
    printFigure("stock_card_export_write_ms", median(writeMs));
    printFigure("stock_card_export_ratio", median(exportMs) / (median(readMs) + median(writeMs)));
    return 0;
}
}  // namespace

int main(int argc, char **argv)
{
    // The export's grid needs no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    try {
        BenchSet set(args);
        return measure(set, args, set.onServer());
    } catch (const DbError &e) {
        std::fprintf(stderr, "stockcard_bench: %s\n", qPrintable(e.message()));
        return 1;
    }
}
