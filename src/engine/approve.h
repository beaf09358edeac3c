#pragma once
// Approval posting of the documents that carry a partner account: purchase
// receipts (CJ), purchase returns (CT), sales (XS) and customer returns (XT).
// The approval itself is approveDocument (document/approval.h), the one
// routine every screen approves through; these are what the kinds' rules
// post from it.

#include <QString>

#include "actor.h"

// The postings proper. The header must already be approved; each posts
// the partner-ledger row and the balances, one movement-ledger row per line,
// the stock rows, the goods and the replays, and logs the approval in the
// actor's name. Runs in one transaction (joining the caller's); throws
// DbError, naming what is missing, when the warehouse, handler, partner or a
// line's goods item does not exist.
void approvePurchase(const QString &number, const Actor &actor);
void approvePurchaseReturn(const QString &number, const Actor &actor);
void approveSale(const QString &number, const Actor &actor);
void approveSaleReturn(const QString &number, const Actor &actor);
