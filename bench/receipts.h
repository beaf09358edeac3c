#pragma once
// The purchase receipts the benchmarks approve and cancel, through their
// rules and the one approval routine as the screen does it, and the floor
// of a replay: the bare updates of the rows it writes.

#include <QString>

#include "outcome.h"

// A pending receipt of one line of goods into the first warehouse (two at
// 5), dated date.
void pendingReceipt(const QString &number, const QString &date, const QString &goods);

// The receipt approved or cancelled, or the refusal.
Outcome approveReceipt(const QString &number);
Outcome cancelReceipt(const QString &number);

// The bare updates of the rows a back-dated receipt of the goods replays:
// the running columns of its rows in every warehouse from the date on (the
// receipt's warehouse, and the others its transfers carry the change to),
// the booked cost of those valued at the average and the value of the
// transfer rows, in one transaction, the fastest way each
// database takes them, in milliseconds. Each row gets values other than
// those it holds (one unit more), as the replay's rows do: SQLite leaves a
// page untouched when a row is written with its own bytes, and a floor of
// such writes would write nothing. The rows are read before and put back
// afterwards, outside the time. The fastest ways are one run of the
// database library's prepared statement per row on SQLite, one update from
// unnest() of binary arrays per chunk of rows on the server (where every
// statement is a round trip), which finds the rows through the ledger's
// index of the goods.
double pairUpdateFloorMs(const QString &goods, const QString &date);
