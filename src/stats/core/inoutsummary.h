#pragma once
// The in-out summary: per goods item the stock at the start of a period,
// what came in, what went out and the stock at its end, each with its
// value. One read-only statement, so workstations share no scratch rows,
// and every line reconciles: opening + in - out = closing.
//
// The opening and closing stock of a goods item are the sums over its
// warehouses of the running balance the ledger replay leaves on the last
// row before the period and on the last row up to its end. Of what a pair
// moved in the period, the net quantity is the change of that balance and
// the net amount the sum of the rows' amounts signed by their flags; the
// sizes are summed row by row: rises are receipts and falls are issues,
// except that stocktaking and opening-stock rows count signed among the
// receipts. The pairs are those of the stock rows (one per goods item and
// warehouse, kept by the postings). The discount pseudo goods item has no
// quantities; its purchase and sale amounts are listed as its own line when
// no category is chosen.

#include "docqueries.h"
#include "statsfilter.h"

// With periodOnly only goods with a ledger row in the period (in the chosen
// warehouse) are listed, with all their warehouses' balances; without it
// every goods item with a ledger row up to the end. The key is matched in
// the goods' code, short code, name and size, the category is the goods'
// own. Columns: g_sn, g_name, dw_name, gg_name, color_name, gc_name,
// gl_kc, gl_kczje, rksl, rkzje, cksl, ckzje, glkc, glkczje; by goods code.
// The values are null without the cost right.
SqlStatement inOutSummaryStatement(const StatsFilter &filter);
