#pragma once
// Building a complete account-set database and clearing its business data.
// Each runs in one transaction: it takes effect whole or not at all. On a
// database server each refuses while other sessions are connected to the
// set.

void createAllTables();
// Keeps operators, settings, goods and partners; empties documents, ledgers
// and stock, and resets warehouses, staff, departments and shelves.
void clearDataKeepPartners();
// As clearDataKeepPartners, and resets suppliers and customers as well.
void clearDataKeepGoods();

// Recreates the parameters row with its default values. The schema version
// stored in it is kept: emptying it would replay every upgrade step.
void restoreDefaultSystemParams();

// On a database server: throws DbError with the text to show while other
// sessions are connected to the current set. Operations that rewrite the
// whole set (the clearings, the settlement) call it; nothing on SQLite,
// where the write lock of the transaction keeps other writers out.
void refuseWhileOthersConnected();
