#pragma once
// A mark of one goods item's rows of the movement ledger (jxc_goodslist),
// of its own account set, by any workstation: it moves with every commit
// that inserts or removes a row of that goods item or changes what places
// and sums it in a list (goods, warehouse, date, kind, quantity, amount),
// and with nothing else; the balances a replay rewrites leave it. A list
// read from those rows alone (the stock card of one goods item) is kept
// while its mark stands, where the database's mark (changemark.h) moves
// with any commit at all: on SQLite any of the set, on the server any of
// any account set in the cluster.
//
// Each goods item has a row in jxc_ledgermark whose version the ledger's
// own triggers set in the writing transaction: it is seen exactly when the
// rows are. On the server once per statement, from one sequence; on SQLite,
// which has row triggers only, the item's own count, moved by a row whose
// listed columns changed (a replay's balances fire none of them).

#include <QString>
#include <QStringList>
#include <QVariantList>

#include "changemark.h"
#include "dialect.h"

// The statements that give an account set its ledger marks (table; on the
// server sequence and trigger function; triggers).
QStringList ledgerMarkStatements(db::Dialect dialect = db::Dialect::Postgres);

// Gives the connected account set its ledger marks where it lacks them.
// Workstations that log in at once make them once.
void addLedgerMarks();

// The triggers go, inside the caller's transaction, where a column they
// name changes its type (which the server refuses while they name it);
// addLedgerMarks makes them again.
void dropLedgerMarkTriggers();

// How the mark of one goods item's ledger rows is read: on a set with
// ledger marks its statement, else none (the database's mark serves).
ChangeMarkRead ledgerChangeMarkRead(const QString &goodsSn);
