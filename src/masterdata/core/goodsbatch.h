#pragma once
// New goods items written many at once, as addGoodsItem writes each one:
// the goods row, the stock row of the warehouse and the "qc" ledger row of
// the opening stock, many rows to a statement.

#include <QList>
#include <QString>

#include "goodseditops.h"

// Writes the items (checked already: codes free, fields as checkGoodsInput
// wants them; not composite, no pictures) with their opening stock in the
// warehouse; the operator's staged components go, as addGoodsItem drops
// them. Joins the caller's transaction. A ledger row whose pair has no
// history carries its running values at once, there being nothing before
// it to replay; a code that has ledger rows already (left by an item
// deleted since) is replayed as a single item would be.
void addGoodsItems(const QList<GoodsInput> &items, const QString &warehouseSn, const QString &warehouseName,
                   int rowsPerStatement = 1000);
