#pragma once
// The moving-average stock ledger: the running quantity, average cost and
// value of one goods item in one warehouse, replayed over its movement rows
// in date and insertion order.

#include <QString>

#include "decimal.h"
#include "ledgerflags.h"
#include "workprogress.h"

// The running values after the last replayed row.
struct LedgerState {
    Decimal qty;
    Decimal average;
    Decimal value;
};

// The rounding of the running columns and whether costs come from the
// ledger, from the loaded parameters.
struct LedgerRounding {
    int amount;
    int qty;
    bool valueToJews;
    int jews;
    bool costFromLedger;
};
LedgerRounding currentLedgerRounding();

// The running values after one row (flag rule, gl_sl, gl_zje, gl_dj) that
// follows the state before it, by the postings' rules: the average over the
// row's stored amount and the value before, the quantity rounded on every
// row, the value rounded to the value decimals and then to the amount
// decimals.
LedgerState nextLedgerState(const LedgerState &before, const LedgerFlagRule &rule, const Decimal &qty,
                            const Decimal &amount, const Decimal &price, const LedgerRounding &rd);

// The same by the recalculation's rules (gl_sl, gl_dj): a receipt against
// stock of the other sign is taken with both sides as absolute values, its
// amount is gl_sl × gl_dj, the average is the value over the quantity so
// taken, the quantity is rounded only where an average is taken and the
// value once, to the value decimals.
LedgerState recalculatedLedgerState(const LedgerState &before, const LedgerFlagRule &rule, const Decimal &qty,
                                    const Decimal &price, const LedgerRounding &rd);

// The text that marks the carry-forward rows a settlement leaves in both
// ledgers (ghs_name and gl_note of a qc row here, k_djtxt and k_note of
// the partner ledger).
inline const QString kCarryForwardText = QStringLiteral("数据结算结转");

// The running values after a carry-forward row. Its gl_sl, gl_zje and gl_dj
// hold the quantity, value and average of its pair at the settlement date,
// in place of the history before it. After nothing it restates them
// exactly, whatever the rounding would make of them; after rows dated
// before the settlement and posted since, it adds to them as a receipt of
// its value, and its price is the average of a stock that comes to nothing.
LedgerState carriedLedgerState(const LedgerState &before, const Decimal &qty, const Decimal &amount,
                               const Decimal &price, const LedgerRounding &rd);

// Replays the rows of the goods item in the warehouse dated on or after the
// date (leaving the row excludeId out when it is not -1), starting from the
// last row strictly before the date (with none, from nothing at the average
// of the pair's carry-forward row, or else the goods' g_pjjj), and writes
// each row's running columns. When costs come from the ledger, kc_cbj of
// the stock row becomes the final average if costFlag sets the warehouse
// cost, or else if the
// pair's ledger holds a row that sets an average (then g_pjjj follows the
// warehouses). An empty costFlag leaves the costs alone.
LedgerState replayStockLedger(const QString &goods, const QString &warehouse, const QString &fromDate,
                              const QString &costFlag, qint64 excludeId = -1);

// The recalculation's replay, from the date, of every pair that has a stock
// row (in the warehouse, or in all when it is empty), the discount item
// left out, in one walk over the ledger: each pair from its last row
// before the date (with none, from nothing), every row's running columns
// by the recalculation's rules, the warehouse cost of every pair from its
// final average, and the goods' average of every goods item replayed from
// its warehouses (left alone while its stock is 0 in total). Carry-forward
// rows restate their values as in the postings' replay. progress hears of
// each pair done; when it answers false the replay stops and returns
// false, and the caller undoes what it wrote.
bool recalculateLedger(const QString &warehouse, const QString &fromDate, const WorkProgress &progress = {});

// The replay named by one ledger row: mode "0" replays from the row's date
// with the row, mode "1" without it (the row is about to be deleted).
void recalcStockLedger(const QString &rowId, const QString &mode);

// How many rows the replays of this process have walked (benchmarks).
qint64 replayedRowCount();
