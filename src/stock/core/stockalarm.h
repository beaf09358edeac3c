#pragma once
// The stock alarm: the goods whose total stock is below their minimum, or
// the stock of one warehouse lowest first.

#include "docqueries.h"

// Result columns g_sn, g_name, dw_name, gg_name, color_name, g_zdkc, kc.
// Over all warehouses (kAllWarehouses): the goods below their minimum
// (g_kc < g_zdkc, equal is not below), not disabled, lowest stock first.
// One warehouse: every goods item with a stock row there, its quantity
// there, lowest first. The key matches code, name and short code; the
// discount item is never listed.
SqlStatement stockAlarmStatement(const QString &warehouse, const QString &key);
