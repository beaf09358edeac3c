#pragma once
// The statements of the stock query: the current stock of every goods item
// in one warehouse or over all of them, and the stock of one warehouse as
// it stood at the end of a day, read from the movement ledger. Each is one
// statement with bound values, so workstations share no scratch rows; the
// screen reads it a page at a time and takes its footer from the same
// filtered rows.

#include <QDate>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "decimal.h"
#include "docqueries.h"
#include "rights.h"

inline const QString kAllWarehouses = QStringLiteral("-1");
// The pseudo goods item of the discount lines; never a stock item.
inline const QString kDiscountGoods = QStringLiteral("00000000");

// "(f1 like ? or f2 like ? ...)" matching the trimmed key in any of the
// fields, in every form the key may be stored in; the patterns are appended
// to params. Empty when the key is empty (every row matches).
QString keyCondition(const QStringList &fields, const QString &key, QVariantList *params);

struct CurrentStockFilter {
    QString warehouse = kAllWarehouses;  // a code, or kAllWarehouses
    QString category;                    // gc_sn prefix; empty: every category
    QString key;                         // as typed
    bool hideZeroStock = false;
    bool showDisabled = false;
    // The operator's price rights: a figure they withhold
    // (currentStockRights) never leaves the database, nor its footer's sum.
    bool costRight = true;
    bool saleRight = true;
};

// The current stock's figures that show only by right: costs by the cost
// right, sale prices and values by the sale right (also the goods record's
// prices a screen reads without showing them).
const ColumnRights &currentStockRights();

// A sort of the current-stock list by one of its result columns; an empty
// column (no sort) orders by the goods code. Unknown columns are refused
// (std::invalid_argument): the name goes into the statement.
struct StockSort {
    QString column;
    bool descending = false;
};

// Result columns: g_sn, g_name, gc_name, kcsl, xssl, cbjj, kczje, xszje,
// g_scjj, g_sj, g_sccs, dw_name, gg_name, color_name, hj_name, g_jy, g_bz,
// g_zdkc, g_pjjj and below_min (1 when kcsl is less than g_zdkc: the row is
// drawn red). The cost price cbjj is the warehouse's kc_cbj, or over all
// warehouses the goods' average g_pjjj; both rounded to the amount
// decimals. kczje is cbjj × kcsl of the warehouse, or over all warehouses
// Σ kc_sl×kc_cbj, rounded to the value decimals; xszje = g_sj × kcsl.
SqlStatement currentStockStatement(const CurrentStockFilter &filter, const StockSort &sort = {});

// The footer of the list: the row count and the sums of the rows the
// statement lists.
struct StockTotals {
    int rows = 0;
    Decimal qty;         // Σ kcsl
    Decimal sold;        // Σ xssl
    Decimal stockValue;  // Σ kczje
    Decimal saleValue;   // Σ xszje
};
StockTotals currentStockTotals(const CurrentStockFilter &filter);

// One page of a list statement: limit rows from offset on.
SqlStatement pageOf(const SqlStatement &statement, int offset, int limit);

// Runs a statement for reading.
QSqlQuery openStatement(const SqlStatement &statement);
// The same for a page of a list: its statement is kept compiled for the
// next page (openReusedSelect); hand the query back with
// finishReusedSelect once its rows are read.
QSqlQuery openPageStatement(const SqlStatement &statement);

struct StockAtDateFilter {
    QString warehouse;  // a code, or kAllWarehouses
    QDate date;         // the end of this day
    QString category;
    QString key;  // as typed; matched also in the warehouse name
    bool costRight = true;  // without it the costs and values stay in the database
};

// The stock at a date's figures that show only by right: all costs.
const ColumnRights &stockAtDateRights();

// Per goods item of the warehouse with a stock row there and a ledger row
// on or before the day, the last such row (latest date, highest id on it):
// g_sn, g_name, gc_name, dw_name, gg_name, color_name, hj_name, gl_kc,
// gl_pjjj, gl_kczje, g_pjjj, kc_sl, ck_name; disabled goods left out;
// ordered by code. Over all warehouses the rows of a goods item are summed
// (gl_kc, gl_kczje); gl_pjjj is the goods' average at the date by the
// postings' rule: Σ gl_kc×gl_pjjj / Σ gl_kc over the rows holding stock,
// rounded to the amount decimals, or g_pjjj where none holds any; ck_name
// is empty and the key is not matched in it.
SqlStatement stockAtDateStatement(const StockAtDateFilter &filter);

// The footer of the stock at a date: the row count, qty = Σ gl_kc and
// stockValue = Σ gl_kczje of the rows the statement lists.
StockTotals stockAtDateTotals(const StockAtDateFilter &filter);

// The key matched in the goods' code, name, short code, size and colour,
// and in the warehouse name column given (none when empty).
QString ledgerKeyCondition(const QString &key, const QString &warehouseName, QVariantList *params);

// "jxc_kcsp b left join ... d": the stock rows (alias b) each with the last
// ledger row of its pair (latest date, highest id on it), on or before the
// bound when one is given, as alias d with id, gl_kc, gl_pjjj, gl_kczje and
// ck_name; d.id is null where the pair has no such row. One index descent
// and one row fetch per stock row, whatever the planner estimates. The
// bound is appended to params.
QString stockRowsWithLastLedgerRow(const QString &bound, QVariantList *params);
