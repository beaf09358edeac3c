#pragma once
// Builds a large account set for benchmarks: thousands of goods, several
// warehouses, about a million movement-ledger rows over several years with
// every ledger flag, partners and their ledgers, a few best-selling goods
// with long histories in the first warehouse and, when asked, one goods
// item with a very deep history there. The ledger is written in date order
// across goods and warehouses, as a real one fills. A transfer is whole: a
// receiving and an issuing row of one document, in two warehouses of its
// goods item, at the issuing warehouse's average.

#include <QString>

struct LargeSetSize {
    int goods = 2000;
    int warehouses = 5;
    int rowsPerPair = 100;  // ledger rows per goods item and warehouse
    int years = 4;
    int hotGoods = 3;
    int hotRows = 120000;  // ledger rows of a hot goods item in the first warehouse
    int deepRows = 0;      // ledger rows of the deep goods item in the first warehouse (0: no such item)
};

// Goods codes of the set: the ordinary ones, the hot ones and the deep one.
QString largeSetGoods(int i);
QString largeSetHotGoods(int i);
QString largeSetDeepGoods();

// Builds the set into the connected database (a fresh account set): every
// ledger row with its running columns as the engine computes them, the
// stock rows and the goods' totals and averages to match. Returns the first
// ledger date.
QString generateLargeSet(const LargeSetSize &size);
