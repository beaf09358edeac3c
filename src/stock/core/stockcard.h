#pragma once
// The stock card: for a date range, every movement-ledger row of the chosen
// goods and warehouse with its kind in words, the quantity and amount that
// went in or out, the stock before the row and after it. Rows run warehouse
// by warehouse, goods by goods, in the order the ledger replays them, so a
// card of one goods item is read through the ledger's index a page at a
// time, each page after the last row read; the footer comes from one
// aggregate over the same rows.

#include <QDate>
#include <QString>
#include <QThread>
#include <memory>
#include <optional>

#include "decimal.h"
#include "docqueries.h"
#include "keyedpage.h"
#include "rights.h"

inline const QString kNoWarehouseLeft = QStringLiteral("您没有可用的仓库！");

struct StockCardFilter {
    QDate from;
    QDate to;            // up to the end of this day
    QString warehouse;   // a code; empty or "-1": every warehouse the operator may see
    QString category;    // gc_sn of the goods, exactly (sub-categories not included); empty: all
    QString key;         // as typed; matched in g_sn, g_jm, g_name, gg_name
    bool exact = false;  // the key equals one of those fields instead of being contained
    // One goods item by its code alone (the card opened from the stock
    // query); key and exact are not used then.
    QString goodsSn;
    // The operator's price rights: a figure they withhold
    // (stockCardRights) never leaves the database, nor its footer's sum.
    bool costRight = true;
    bool saleRight = true;
    // The rows of one goods item are sought through its index by date, not
    // its history warehouse by warehouse: the dates hold few of its rows
    // (chooseStockCardIndex).
    bool datesBound = false;
};

// The card's figures that show only by right: the in and out sides mix
// purchase, sale and cost prices; the balance is at cost.
const ColumnRights &stockCardRights();

// A key typed with "精确查询" that one goods item alone answers (within the
// category chosen) makes the card that item's, as if it had been handed
// over: read through the item's indexes and kept under the mark of its own
// rows (stockCardMark), which commits of other goods items leave alone.
// Nothing where a goods item is set already or the key is not exact.
void pinStockCardGoods(StockCardFilter &filter);

// Chooses the index that bounds the card of one goods item over every
// warehouse, for its first page, its later ones and its footer alike: the
// item's by warehouse name, whose order is the card's but which holds the
// item's whole history ahead of its dates, or the item's by date, whose
// rows of the dates a page sorts: where the dates hold few of its rows
// (this month of an item with a long history, however busy the month is
// for other goods items), or where its rows outside the dates, which the
// name index reads past entry by entry, are at least as many as theirs (a
// busy month of such an item). The rows are counted in the index by date,
// up to what tells. One warehouse's index bounds the goods item, the
// warehouse and the dates at once.
void chooseStockCardIndex(StockCardFilter &filter);

// The card's caption: "进销存明细表", or for one goods item
// "商品库存明细表(" + its name + ")".
QString stockCardCaption(const QString &goodsSn);

// Why the card cannot be listed for the logged-in operator: an operator
// bound to his warehouses who has none. Empty when it can.
QString stockCardRefusal();

// Result columns: id, gl_flag, gl_djh, gl_kdrq, g_sn, g_name, gl_kc,
// gl_pjjj, gl_kczje, gl_checker, gl_chkrq, gl_sqsl, gl_sqje, a_name,
// ghs_name, ck_name, ck_sn, t_ph of the ledger row; gc_name, dw_name, gg_name,
// color_name of the goods; dnote (the kind in words), rkdj, rksl, rkje
// (in) and ckdj, cksl, ckje (out), one side 0. Ordered by ck_name, g_sn,
// gl_kdrq, id. Rows of kinds the card does not know, opening rows of
// quantity 0 and rows without a goods name are left out. A bound operator
// sees only his warehouses. A column the filter holds to one value is left
// out of the order (on the server, for one goods item, the order is the
// pair index's own, its leading columns included).
SqlStatement stockCardStatement(const StockCardFilter &filter);
// The same list for reading a page after the last row read; by offset
// where the totals found rows without a warehouse name and the order has it.
struct StockCardTotals;
KeyedStatement stockCardList(const StockCardFilter &filter, const StockCardTotals &totals);
KeyedStatement stockCardList(const StockCardFilter &filter);
// The list as the screen pages it before its footer is in: whether it is
// read by offset is told by looking for one row without a warehouse name
// (stockCardPagesByOffset).
KeyedStatement stockCardPagedList(const StockCardFilter &filter);
// Whether pages after the first are read by offset: the list's order has
// the warehouse's name and a row of the card has none.
bool stockCardPagesByOffset(const StockCardFilter &filter);
// The same told by the card's totals, for its list.
bool stockCardPagesByOffset(const KeyedStatement &list, const StockCardTotals &totals);

// The mark the card is kept under while nothing it lists changed: for one
// goods item the mark of its ledger rows (ledgermark.h), which commits of
// other goods items and other account sets leave alone; else the
// database's (changemark.h).
ChangeMarkRead stockCardMarkRead(const StockCardFilter &filter);
QString stockCardMark(const StockCardFilter &filter);

struct StockCardTotals {
    int rows = 0;
    Decimal inQty;
    Decimal inAmount;
    Decimal outQty;
    Decimal outAmount;
    int rowsWithoutWarehouseName = 0;
    // The sum of the rows' ids: a row removed and another added (a
    // document cancelled and approved again) leave the count and the sums
    // as they were, but not this.
    qint64 idSum = 0;
    bool operator==(const StockCardTotals &) const = default;
};
// The footer: the row count and the in and out sums of the same rows. It is
// kept for the next opening of the same card and summed again only once the
// card's mark moved (stockCardMark).
StockCardTotals stockCardTotals(const StockCardFilter &filter);
// The footer kept from an earlier reading, while the database is as it was
// then.
std::optional<StockCardTotals> keptStockCardTotals(const StockCardFilter &filter);
// The statement the footer is summed with on the current database.
SqlStatement stockCardTotalsStatement(const StockCardFilter &filter);

// The footer of a card: kept from the last opening while nothing changed,
// or summed in a thread of its own on a copy of the current connection, so
// that the screen shows the first page while a long card is summed. The
// sums are kept (as stockCardTotals keeps them) once taken. A job whose
// sums nobody waits for any more is stopped, never waited for: its
// statement is interrupted where it runs.
class StockCardTotalsJob {
public:
    // Reads what the footer is summed from and kept under (its statement
    // and the database's mark), here, where the operator and his
    // warehouses are.
    explicit StockCardTotalsJob(const StockCardFilter &filter);
    // The same at a mark the caller took already (with the card's first
    // page, loadMarkedKeyedStatement), before any row of the card was read.
    // The statement is built when the job is first asked or started (on
    // the thread and connection it was made on), so that making it costs
    // the first page nothing.
    StockCardTotalsJob(const StockCardFilter &filter, const QString &mark);
    // Stops the thread's statement and waits the moment it takes to end
    // (db::endStopped: not at all while an earlier stopped thread still
    // waits on its server).
    ~StockCardTotalsJob();
    StockCardTotalsJob(const StockCardTotalsJob &) = delete;
    StockCardTotalsJob &operator=(const StockCardTotalsJob &) = delete;
    // The footer kept from an earlier reading, while the database is as it
    // was then: looked up when the job is made, and then its sums, which
    // nothing sums again (start() starts no thread).
    std::optional<StockCardTotals> kept() const;
    // Starts the summing thread; false where another connection would not
    // see the rows (a transaction runs on this one): the sums are then
    // read in place when asked for; false too where the footer was kept.
    bool start();
    // The thread, for its finished signal; null until started.
    QThread *thread() const { return m_thread.get(); }
    bool isFinished() const;
    void wait();
    // The sums are not wanted any more (a new search, the screen closed):
    // the statement that sums them is interrupted (SQLite's interrupt, the
    // server's cancel), at once and without waiting for the thread. Its
    // sums then count as failed and are not kept.
    void stop();
    bool stopped() const;
    // The card's mark the sums are taken at (stockCardMark):
    // before any row is summed, so that a change committed meanwhile moves
    // the next mark.
    QString mark() const;
    // Both wait for the sums (or read them in place when no thread was
    // started); an error's text, or empty.
    StockCardTotals totals();
    QString error();

private:
    // Builds the footer's statement and looks up a kept footer, once.
    void prepare() const;
    void readInPlace();
    struct Work;
    std::shared_ptr<Work> m_work;
    std::unique_ptr<QThread> m_thread;
};

// How the card reads a ledger row of the flag with the stored quantity:
// its kind in words (empty when the card does not show such rows), whether
// it went in, and the quantity shown on that side.
struct StockCardReading {
    QString words;
    bool in = false;
    Decimal qty;
};
StockCardReading stockCardReading(const QString &flag, const Decimal &storedQty);

// The document number's prefixes whose approval the card may cancel (CJ,
// CT, PD, SC, ST, LY, LT, DB); sales, returns of customers, losses,
// overflows and rows without a number are not cancelled from here.
bool cardCancelsDocument(const QString &number);
