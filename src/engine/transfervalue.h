#pragma once
// How a transfer line is valued: the ledger rows of a transfer move goods
// at the issuing warehouse's average, and the line keeps that unit price
// and an amount by the valuation rule cs_dbdj.

#include "decimal.h"

// Whether the lines' amounts are at the goods' preset sale price (cs_dbdj
// "1") rather than at their unit price.
bool transferValuedAtSalePrice();

// The amount of a transfer line: quantity times the sale price with cs_dbdj
// "1", else times the unit price; rounded to cs_jews decimals when cs_zjews
// is on.
Decimal transferAmount(const Decimal &qty, const Decimal &price, const Decimal &salePrice);
