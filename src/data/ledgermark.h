#pragma once
// A mark of one goods item's rows of the movement ledger (jxc_goodslist),
// of its own account set, by any workstation: it moves with every commit
// that inserts or removes a row of that goods item or changes what places
// and sums it in a list (goods, warehouse, date, kind, quantity, amount),
// and with nothing else; the balances a replay rewrites leave it. A list read from those rows alone (the stock card of one
// goods item) is kept while its mark stands, where the database's mark
// (changemark.h) moves with any commit at all, on the server with any
// commit of any account set in the cluster.
//
// On the server each goods item has a row in jxc_ledgermark whose version
// the ledger's own triggers set, once per statement, from one sequence, in
// the writing transaction: it is seen exactly when the rows are. SQLite's
// own mark is its file's, one account set's already; there the database's
// mark serves.

#include <QString>
#include <QStringList>
#include <QVariantList>

#include "changemark.h"

// The statements that give a server's account set its ledger marks (table,
// sequence, trigger function, triggers).
QStringList ledgerMarkStatements();

// Gives the connected account set its ledger marks where it lacks them (on
// the server; nothing on SQLite). Workstations that log in at once make
// them once.
void addLedgerMarks();

// The triggers go, inside the caller's transaction, where a column they
// name changes its type (which the server refuses while they name it);
// addLedgerMarks makes them again.
void dropLedgerMarkTriggers();

// How the mark of one goods item's ledger rows is read: on a server set
// with ledger marks its statement, else none (the database's mark serves).
ChangeMarkRead ledgerChangeMarkRead(const QString &goodsSn);
