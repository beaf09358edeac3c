#pragma once
// Prices, costs and stock quantities that line dialogs, pickers and approval
// dialogs fill in.

#include <QString>

#include "decimal.h"

// The customer's price level ("1000" retail unless levels are in use and
// the customer has one).
QString getCustomerPriceLevel(const QString &customer);
// The selling price of the goods item for the customer, rounded to the
// amount decimals.
Decimal getSalePrice(const QString &customer, const QString &goods);
// The cost of the goods item in the warehouse at the date, rounded to the
// amount decimals: the ledger's average at the date or, with cs_cs009 on,
// the warehouse's cost now (kc_cbj, which every replay leaves at its
// pair's last average); then the goods' average.
Decimal getCostPrice(const QString &goods, const QString &warehouse, const QString &date);
// The stock quantity of the goods item in the warehouse (0 without a row).
Decimal getStockQty(const QString &warehouse, const QString &goods);
