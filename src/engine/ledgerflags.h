#pragma once
#include <QString>
#include <QStringList>

// What a ledger flag does to the running stock of its goods item in its
// warehouse.
struct LedgerFlagRule {
    int sign = 0;              // +1: quantity + gl_sl, -1: quantity - gl_sl, 0: unchanged
    bool recomputes = false;   // the moving average follows the row's amount
    bool zeroFallback = false; // at zero stock the average becomes gl_dj
    bool setsCost = false;     // as the flag of a replay, it sets kc_cbj
    bool onlyInbound = false;  // recomputes only for a positive quantity (db)
};

LedgerFlagRule ledgerFlagRule(const QString &flag);

// The flags whose rows set an average (and, as the flag of a replay, the
// warehouse cost).
QStringList costSettingFlags();

// The change of the warehouse stock (and of the goods' total) that a
// posted row of the flag makes is sign * gl_sl.
inline int stockSign(const QString &flag) { return ledgerFlagRule(flag).sign; }
