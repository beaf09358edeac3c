#pragma once
// The shared core of every posting and cancellation of goods documents:
// the stock rows per goods item and warehouse, the goods' stock totals and
// the replay of the moving-average ledger.

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

#include "decimal.h"
#include "multirowinsert.h"

// One movement-ledger row of a document.
struct LedgerRow {
    qint64 id = 0;
    QString goods;
    QString warehouse;
    QString date;
    QString flag;
    Decimal qty;            // gl_sl, signed as posted
    Decimal price;          // gl_dj
    Decimal cost;           // gl_cbj
    qint64 sourceLine = 0;  // id2
    QString giftTag;        // t_zp
};

// What every posting's insert-select adds to its columns and its select
// list over the lines b: each row names the line it was posted from.
inline const QString kLedgerLineColumn = QStringLiteral(",gl_lineid");
inline const QString kLedgerLineSelect = QStringLiteral(",b.id");

// The document's ledger rows in id order, without the discount item
// "00000000", which never moves stock.
QList<LedgerRow> documentLedgerRows(const QString &number);

enum class NewStockRowCost { Price, Cost };

struct StockMoveOptions {
    NewStockRowCost newRowCost = NewStockRowCost::Price;
    bool soldQuantity = false;  // kc_xssl follows (sales and customer returns)
};

// The stock row a movement writes (kc_sl, kc_cbj, kc_xssl, g_sn, ck_sn):
// created, or its quantities added to those of the row there.
const db::RowShape &stockMoveShape();

// Applies the rows' effect on the warehouse stock (sign of the flag times
// gl_sl) and on the goods' totals (transfers move no total). direction -1
// takes the effect back. A missing stock row is created, at the cost of the
// pair's first row. Each stock row and goods item is written once, many in
// one statement.
void moveStock(const QList<LedgerRow> &rows, int direction, const StockMoveOptions &options = {});

// Replays each (goods item, warehouse) pair of the rows once, from the
// earliest date it has among them (replayStockLedgers: the pairs together);
// flag decides the warehouse cost update.
void replayPairs(const QList<LedgerRow> &rows, const QString &flag);

// Per goods item of the rows: how many rows it has and the price of the
// last one (the goods' counts and fallback prices follow them).
struct GoodsSummary {
    int rows = 0;
    Decimal lastPrice;
};
QMap<QString, GoodsSummary> byGoods(const QList<LedgerRow> &rows);
// The goods' counters, in a statement for many goods: g_cgpl moves by
// purchaseCount and g_xspl by saleCount per row (negative counts take them
// back); with a supplier, each goods item also takes its last price as
// g_scjj and the supplier as ghs_sn.
void countGoodsRows(const QMap<QString, GoodsSummary> &goods, int purchaseCount, int saleCount,
                    const QString &supplier = QString());
// The last price of each goods item.
QMap<QString, Decimal> lastPrices(const QMap<QString, GoodsSummary> &goods);

// The goods' average over its warehouses (g_pjjj), from each warehouse's
// stock and cost: the value of the stock held (the warehouses with stock
// above 0) over its quantity, rounded to the amount decimals. None while no
// warehouse holds stock or that value would be negative: the last sound
// average then stays, as a warehouse's own average does. A warehouse below
// zero has sold goods it has not received; they have no cost of their own
// to average, and mixing them in makes the average run away.
class GoodsAverageSum {
public:
    void add(const Decimal &qty, const Decimal &cost);
    std::optional<Decimal> average() const;

private:
    Decimal m_qty;
    Decimal m_value;
};

// The goods' average from its warehouses as now (GoodsAverageSum); -1 when
// there is none.
Decimal weightedCost(const QString &goods);

// g_pjjj of the goods item from the warehouses (fallback: the price, when
// they give no average).
void updateGoodsAverage(const QString &goods, const Decimal &fallbackPrice);
// The same for each goods item of the map, with its fallback price, in a
// few statements for all.
void updateGoodsAverages(const QMap<QString, Decimal> &fallbackPrices);
// The same without a price to fall back on: g_pjjj stays as it is while the
// warehouses give no average.
void refreshGoodsAverage(const QString &goods);
void refreshGoodsAverages(const QStringList &goods);
// The goods' averages a replay brings to follow their warehouses once it
// has written their costs: refreshGoodsAverages at once, or where an
// AveragesSettledAfter lives, left to its caller.
void followWarehouseAverages(const QStringList &goods);
// Writes the averages left waiting (none without an AveragesSettledAfter):
// a replay calls it before it reads an average.
void writeWaitingAverages();

// While it lives, the averages the replays on this thread bring to follow
// their warehouses wait for its caller, which settles the same goods from
// the same stock right after (refreshGoodsAverages, updateGoodsAverages,
// settleGoodsAverages write the waiting ones with their own): a posting
// reads its goods' warehouse costs once, where the replay read them first.
// What still waits when it ends is written then.
class AveragesSettledAfter {
public:
    AveragesSettledAfter();
    ~AveragesSettledAfter() noexcept(false);
    AveragesSettledAfter(const AveragesSettledAfter &) = delete;
    AveragesSettledAfter &operator=(const AveragesSettledAfter &) = delete;

private:
    QStringList m_waiting;
    QStringList *m_previous;
};

// Before the replay of a cancellation of a kind that takes the average
// from its price: each goods item of the cancelled rows that no warehouse
// holds now takes the average the ledger that stands gives, so that
// neither it nor a replay starting from it keeps the cancelled price: the
// running average of its latest row left at or above zero that the replay
// does not walk (in another warehouse, or before the first cancelled
// row's date in its own), else its preset purchase price g_jj, the
// average it had before any goods came. Run after the rows are deleted and
// the stock moved back; refreshGoodsAverages after the replay follows the
// warehouses where they hold stock again.
void restoreStandingAverages(const QList<LedgerRow> &cancelled);
// After a posting or a cancellation that moved the rows' goods: g_pjjj
// follows the warehouses, from the rows' last prices where the kind takes
// the average from its price (fromPrice), else without a fallback.
void settleGoodsAverages(const QMap<QString, GoodsSummary> &goods, bool fromPrice);
