#pragma once
#include <QString>
#include <QStringList>

// The two sets of rules by which the ledger is replayed: the postings'
// replay after every approval and cancellation, and the recalculation
// tool's, which knows a few more flags, averages more receipts and starts
// a pair without history from nothing.
enum class LedgerRuleSet {
    Posting,
    Recalculation,
};

// What a ledger flag does to the running stock of its goods item in its
// warehouse.
struct LedgerFlagRule {
    int sign = 0;              // +1: quantity + gl_sl, -1: quantity - gl_sl, 0: unchanged
    bool recomputes = false;   // the moving average follows the row's amount
    bool zeroFallback = false; // at zero stock the average becomes gl_dj
    bool setsCost = false;     // as the flag of a postings' replay, it sets kc_cbj
    bool onlyInbound = false;  // recomputes only for a positive quantity (db)
};

LedgerFlagRule ledgerFlagRule(const QString &flag, LedgerRuleSet set = LedgerRuleSet::Posting);

// The flags whose rows set an average in the postings' replay (and, as the
// flag of such a replay, the warehouse cost).
QStringList costSettingFlags();

// The change of the warehouse stock (and of the goods' total) that a
// posted row of the flag makes is sign * gl_sl.
inline int stockSign(const QString &flag) { return ledgerFlagRule(flag).sign; }
