#pragma once
// Running balances of the partner ledger (receivables of customers "kh",
// payables of suppliers "ghs"). A partner's rows run by date (as text),
// then id; each row's k_ljje is the previous one's plus k_qcje and k_yfje
// less k_sfje (k_yhje does not count), and the partner's master row holds
// the last one (kh_lwje, ghs_lwje).

#include <QString>
#include <functional>

#include "decimal.h"

// The partner's balance at the date: the running balance of his latest row
// dated on or before it (0 without one). A row other than "0" (or empty)
// limits the search to rows older than that row.
Decimal getBalanceBefore(const QString &partner, const QString &type, const QString &row, const QString &date);

// The latest running balance rounded to 2 decimals (0 without a row).
Decimal getLastBalance(const QString &partner, const QString &type);

// Replays the running balances of the partner from the date on and stores
// the final balance in the partner's master row.
void recalcBalances(const QString &partner, const QString &type, const QString &date);

// The same for every partner of the type in his table (disabled ones too):
// one walk over their ledger. A partner without rows gets the balance 0,
// one whose rows all lie before the date his last stored balance. Reports
// the partners walked so far and the number of partners; returns that
// number. Call it inside a transaction: it writes many statements.
qint64 recalcAllBalances(const QString &type, const QString &date,
                         const std::function<void(qint64 done, qint64 total)> &progress = {});
