#pragma once
// An independent check of the stock ledger for tests.

#include <QStringList>
#include <functional>

// The ledger rules, written apart from the program: every goods item and
// warehouse is replayed from its first row, and each stored running value,
// stock quantity or warehouse cost that differs from the replay is named.
// A carry-forward row opens its pair with exactly the stock it carries, and
// rows dated before it start from its average; any other pair starts at the
// average its first row holds (as bench/check_ledger.py does). A
// transfer's issuing row must stand at the average before it as its pair's
// ledger would stand if it ended there.
QStringList replayDifferences();

// The checks that need no replay, the statements of ledgerchecks.sql
// (which bench/check_ledger.py runs too): booked costs, transfers, the
// value held against what came in less what was booked out (per row, per
// pair, in total), document lines and header totals against their rows,
// stock rows and goods averages. Each difference is prefixed by its
// check's name; names picks the checks (all when empty).
QStringList ledgerCheckDifferences(const QStringList &names = {});
// The check "booked-cost": every row valued at the average (xs, xt, ly,
// lt, bs, by) books the value it moved.
QStringList bookedCostDifferences();
// The check "transfer": every transfer's receiving row brings in what its
// issuing row (the row of the same document and line) took.
QStringList transferDifferences();

// What running the recalculation writes: the ledger's running and booked
// columns, the stock rows, the goods' averages and totals, the document
// lines' and headers' costs that differ afterwards, each "before -> after";
// "the recalculation stopped" when it does not finish. On a sound ledger
// it writes nothing.
QStringList recalculationWrites(const std::function<bool()> &recalculate);
