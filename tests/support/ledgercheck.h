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
