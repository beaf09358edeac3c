#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include "decimal.h"

// What a ledger flag does to the running stock of its goods item in its
// warehouse. Every replay of the ledger (after an approval or a
// cancellation, a back-dated document, the recalculation tool) follows
// this one table and the average rule below.
struct LedgerFlagRule {
    int sign = 0;               // +1: quantity + gl_sl, -1: quantity - gl_sl, 0: unchanged
    bool recomputes = false;    // the moving average follows the row's amount
    bool zeroFallback = false;  // at zero stock the average becomes gl_dj
    bool setsCost = false;      // as the flag of a postings' replay, it sets kc_cbj
    bool onlyInbound = false;   // recomputes only for a positive quantity (db)
};

// Every flag the ledger knows, with all that its rows mean to the readers
// of the ledger: the replay, the postings' stock, the in-out summary. The
// stock card shows the rows by the same signs (stockcard.h); a test holds
// the kinds' flags, the card and this table together.
struct LedgerFlag {
    const char *flag;
    LedgerFlagRule rule;
    // Its rows of either sign count among the receipts of the in-out
    // summary (stocktaking, opening stock), not by the direction they move.
    bool signedReceipt = false;
};
const QList<LedgerFlag> &ledgerFlags();
bool isLedgerFlag(const QString &flag);

// The rule of a known flag; any other passes quantity and average through
// unchanged (rows an older program wrote under flags of its own).
LedgerFlagRule ledgerFlagRule(const QString &flag);

// The average after a row that recomputes it and leaves stock (the rounded
// quantity after it is not 0); the caller handles zero stock by the flag's
// zeroFallback.
// - Stock before and after the row and a value that stays at or above 0:
//   the value before plus the row's amount over the quantity after.
// - Otherwise a row that brings goods in (onto zero stock, or one whose
//   value would turn negative): the row's own unit value, its amount over
//   its quantity. Rows that meet or leave stock below zero are valued by
//   the cover of their shortfalls instead (coverwalk.h).
// - Otherwise (goods go out, or the value would turn negative) the average
//   stays as it was.
Decimal recomputedAverage(const Decimal &qtyBefore, const Decimal &qtyAfter, const Decimal &valueBefore,
                          const Decimal &rowQty, const Decimal &rowAmount, const Decimal &average, int decimals);

// The flags whose rows set an average in the postings' replay (and, as the
// flag of such a replay, the warehouse cost).
QStringList costSettingFlags();

// The change of the warehouse stock (and of the goods' total) that a
// posted row of the flag makes is sign * gl_sl. Throws DbError for a flag
// the table does not know: a posting must not move stock by rows that
// nothing reads.
int stockSign(const QString &flag);
