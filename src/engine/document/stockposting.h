#pragma once
// The posting of the stock kinds (SC, ST, LY, LT, DB, PD, BS, BY): ledger
// rows from the document's lines, then the shared primitives of posting.h.

#include <QList>
#include <QString>
#include <functional>

#include "actor.h"
#include "documentkind.h"
#include "posting.h"

// One insert into jxc_goodslist: its column list and the select list over
// the lines b, the header c, the goods d, the warehouse e (joined on the
// header column `warehouse`, the kind's warehouse when nullptr) and the
// handler f. The select's ? are the approver and the approval date, in that
// order.
struct LedgerInsert {
    QString columns;
    QString select;
    const char *warehouse = nullptr;
};

struct StockPosting {
    QList<LedgerInsert> inserts;  // in order (DB: in-rows, then out-rows)
    StockMoveOptions move;
    // After the ledger rows are written and before the stock moves: what
    // a kind sets on them that an insert-select cannot (exact amounts).
    std::function<void(const QString &number)> afterInsert;
    // What differs per kind after the stock moved: goods counters, source
    // lines, averages.
    std::function<void(const QString &number, const QList<LedgerRow> &rows)> afterMove;
    QString log;  // %1 number, %2 ledger rows; empty: the kind's approval.log
};

// Inside the caller's transaction (or its own): insert the ledger rows,
// read them back (documentLedgerRows), move the stock, replay the pairs,
// afterMove, the goods' averages (settleGoodsAverages), log in the actor's
// name.
void postStockDocument(const DocumentKind &k, const StockPosting &p, const QString &number, const Actor &actor);
