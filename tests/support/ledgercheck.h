#pragma once
// An independent check of the stock ledger for tests.

#include <QStringList>

// The ledger rules, written apart from the program: every goods item and
// warehouse is replayed from its first row, and each stored running value,
// stock quantity or warehouse cost that differs from the replay is named.
// A carry-forward row opens its pair with exactly the stock it carries, and
// rows dated before it start from its average; any other pair starts at the
// average its first row holds (as bench/check_ledger.py does).
QStringList replayDifferences();

// Every row valued at the average (xs, xt, ly, lt, bs, by) books the value
// it moved: gl_cbj its average, gl_zcb the stock value before it less the
// value after it, a sale's or customer return's gl_lr its amount less that,
// the others' gl_dj and gl_zje that cost (gl_zje signed as the quantity).
// Each row that does not is named.
QStringList bookedCostDifferences();
// Every transfer's receiving row brings in what its issuing row (the row
// of the same document and line) took: the same price and the opposite
// amount. Each that does not is named.
QStringList transferDifferences();
