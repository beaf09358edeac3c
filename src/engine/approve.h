#pragma once
// Approval posting of the documents that carry a partner account: purchase
// receipts (CJ), purchase returns (CT), sales (XS) and customer returns (XT).

#include <QString>

// The postings proper. The header must already be approved; each posts
// the partner-ledger row and the balances, one movement-ledger row per line,
// the stock rows, the goods and the replays, and logs the approval. Runs in
// one transaction (joining the caller's); throws DbError, naming what is
// missing, when the warehouse, handler, partner or a line's goods item does
// not exist.
void approvePurchase(const QString &number);
void approvePurchaseReturn(const QString &number);
void approveSale(const QString &number);
void approveSaleReturn(const QString &number);

// Approves a pending document of those four kinds as one operation: repairs
// a shared number, marks the header approved by the logged-in operator today
// (only when it is still pending: a document approved meanwhile by another
// workstation is not posted twice), removes pending copies of the number and
// posts. Returns an empty text or the reason it did not happen; nothing is
// written then.
QString approveDocument(const QString &number);
