#pragma once
// Builds a large account set for benchmarks: thousands of goods, several
// warehouses, about a million movement-ledger rows over several years with
// every ledger flag, partners and their ledgers.

#include <QString>

struct LargeSetSize {
    int goods = 2000;
    int warehouses = 5;
    int rowsPerPair = 100;  // ledger rows per goods item and warehouse
    int years = 4;
};

// Builds the set into the connected database (a fresh account set) and
// replays every ledger with the engine. Returns the first ledger date.
QString generateLargeSet(const LargeSetSize &size);
