#pragma once
// The booked cost of the ledger rows valued at the warehouse's average:
// sales and customer returns (gl_cbj, gl_zcb, gl_lr and the line's ls_/th_
// cost), requisitions and department returns, losses and overflows (whose
// own price and amount are their cost). A row's booked cost is the value
// it moved: gl_cbj the average it moved the goods at, gl_zcb the value it
// took out of stock (the stock value before it less the value after it, so
// negative for the kinds that bring goods back). Every replay that
// re-values such a row writes its booked cost with it, on the row, on its
// document line and on the header's total, so that the statements of cost
// and profit always say what left stock.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <vector>

#include "bulkupdate.h"
#include "decimal.h"

struct DocumentKind;

// The line columns that hold a line's booked cost: its unit cost and its
// total (a sale's ls_cbj and ls_zcb; a requisition's or a loss's own price
// and amount).
struct LineCostColumns {
    QString unit;
    QString total;
};

// What the ledger keeps of a kind valued at the average.
struct BookedKind {
    const char *flag;
    const DocumentKind *kind;
    LineCostColumns line;
    // +1 where the line's total is the value that left stock (sale,
    // requisition, loss), -1 where it is the value that came back.
    int lineSign;
    // The ledger row's gl_dj and gl_zje are its cost (every kind but the
    // sales, whose row keeps the sale price and amount and its profit).
    bool priceIsCost;
    // The header column that holds the lines' total times the kind's
    // totalSign (empty: none).
    const char *headerTotal;
};

// The kind of a ledger flag valued at the average, or nullptr.
const BookedKind *bookedKind(QByteArrayView flag);
// The line cost columns of a document kind valued at the average (empty
// for any other).
LineCostColumns bookedCostColumns(const DocumentKind &k);

// A replayed row whose booked cost changes.
struct BookedCostRow {
    qint64 id;
    const BookedKind *kind;
    QByteArray number;  // gl_djh
    QByteArray goods;
    Decimal unit;    // gl_cbj: the average the row moved its goods at
    Decimal moved;   // gl_zcb: the value it took out of stock
    Decimal amount;  // gl_zje of a sale row, for its profit
    Decimal qty;     // gl_sl
    qint64 line = 0;  // gl_lineid: the line of its document it was posted from
    // Its ledger row's booked columns are written with its running columns,
    // in the same statement (writeBookedCosts writes only its line).
    bool rowWritten = false;
};

// The booked columns of a ledger row of a kind whose price is its cost
// (gl_cbj, gl_zcb, gl_dj, gl_zje) or of a sale's (gl_cbj, gl_zcb, gl_lr).
const QStringList &bookedRowColumns(bool priceIsCost);
// The values of the row's booked columns, in that order.
void bookedRowValues(const BookedCostRow &r, Decimal *values);

// The booked cost of a row of the kind: the average after it (which such
// a row never moves) and the stock value before less the value after.
// Whether the stored columns (null counts as different) already hold it.
bool bookedCostHolds(const BookedKind &k, bool stored, const Decimal &storedUnit, const Decimal &storedMoved,
                     const Decimal &storedProfit, const Decimal &storedPrice, const Decimal &storedAmount,
                     const Decimal &unit, const Decimal &moved, const Decimal &amount);

// Writes the booked costs: the ledger rows (gl_cbj, gl_zcb and either
// gl_lr or gl_dj and gl_zje) but those written already, the document lines they were posted from
// (the line of the row's document that its gl_lineid names; a row without
// one writes no line) and the headers' totals (but that of a document
// whose lines and rows do not all meet), in a few statements for
// all, however many. The server finds the ledger rows through the index of
// the scope, the pairs replayed (as the running columns are written).
void writeBookedCosts(const std::vector<BookedCostRow> &rows, const db::RowScope &scope = {});

// The recalculation's check of the document lines of the kinds valued at
// the average against their ledger rows, for the rows dated from the date
// (in the warehouse, or in all when it is empty): every line whose cost
// disagrees with its row's booked cost takes it, whether the row changed
// or not, and every header total (a requisition's) that disagrees with its
// lines follows them. A row that names no line of its document, a line of
// an approved document that no row names, and the header total of a
// document holding either (never recomputed from such a line) are left as
// they are and named in unjoined, one text each, by document number, date
// and goods item.
void repairBookedLines(const QString &warehouse, const QString &fromDate, QStringList *unjoined);
// What a tool that met such rows or lines adds to its closing notice.
QString unjoinedLinesNote(const QStringList &unjoined);
