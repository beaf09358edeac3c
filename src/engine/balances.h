#pragma once
// Running balances of the partner ledger (receivables of customers "kh",
// payables of suppliers "ghs").

#include <QString>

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
