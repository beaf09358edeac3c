#pragma once
// Builds a large account set for benchmarks: thousands of goods, several
// warehouses, about a million movement-ledger rows over several years with
// every ledger flag, partners and their ledgers, and a few best-selling
// goods with long histories in the first warehouse.

#include <QString>

struct LargeSetSize {
    int goods = 2000;
    int warehouses = 5;
    int rowsPerPair = 100;  // ledger rows per goods item and warehouse
    int years = 4;
    int hotGoods = 3;
    int hotRows = 120000;  // ledger rows of a hot goods item in the first warehouse
};

// Goods codes of the set: the ordinary ones and the hot ones.
QString largeSetGoods(int i);
QString largeSetHotGoods(int i);

// Builds the set into the connected database (a fresh account set): every
// ledger row with its running columns as the engine computes them, the
// stock rows and the goods' totals and averages to match. Returns the first
// ledger date.
QString generateLargeSet(const LargeSetSize &size);
