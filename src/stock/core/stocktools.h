#pragma once
// The tools that repair the relation between the warehouse stock (kc_sl of
// jxc_kcsp) and the movement ledger, whose last row per goods item and
// warehouse should carry the same quantity: the check that lists where they
// differ, the synchronisation, the recalculation of the ledger's running
// columns and the hand change of a moving-average cost. Each writing tool
// runs in one transaction that holds off every posting meanwhile; a failure
// leaves everything as it was. The screens ask their questions before.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "decimal.h"
#include "docqueries.h"
#include "outcome.h"
#include "stockquery.h"
#include "workprogress.h"

struct StockCheckFilter {
    QString warehouse = kAllWarehouses;
    QString key;  // as typed; code, name, short code, size, colour or warehouse name
};

// The pairs whose stock differs from the quantity of their last ledger row
// (latest date, highest id on it), by code and warehouse. Pairs without a
// ledger row are not listed. Result columns: g_sn, g_name, g_jm, dw_name,
// g_pjjj, kc_sl, ck_sn, ck_name, gg_name, color_name, gl_kc, gl_kczje.
SqlStatement stockCheckStatement(const StockCheckFilter &filter);

struct StockDifference {
    QString goods;
    QString warehouse;
    QString warehouseName;
    Decimal stockQty;     // kc_sl
    Decimal ledgerQty;    // gl_kc of the last row
    Decimal ledgerValue;  // gl_kczje of the last row
};
QList<StockDifference> stockDifferences(const StockCheckFilter &filter);

enum class SyncMode {
    StockFromLedger = 0,  // "用结存数量替换当前库存数量": kc_sl takes gl_kc, g_kc follows
    LedgerFromStock = 1,  // "用当前库存数量替换结存数量": one adjusting qc row per difference
};

// Makes the listed differences agree; returns how many pairs changed, or
// nothing when the progress stopped it (then nothing changed). The
// adjusting rows are dated today and carry the operator's name.
std::optional<int> synchroniseStock(const StockCheckFilter &filter, SyncMode mode, const QString &operatorName,
                                    const QDate &today, const WorkProgress &progress = {});

// Removes the opening rows that earlier versions carried forward
// ("期初结转", "库存同步"; not the synchronisation's "同步" nor a
// settlement's), replays the ledger of every stock row's pair (of one
// warehouse, or all) from the date by the postings' rule, which sets the
// warehouse costs and the goods' averages, then rebuilds g_kc of all goods
// and the sold quantities kc_xssl from the ledger's sale and sale-return
// rows (with what a settlement's carry-forward rows kept of them). Every
// pass reports progress, in thousandths of the whole, from the start of the
// survey of the sales to the commit. False when the progress stopped it:
// then nothing changed. The transfer rows the ledger's replay could not
// pair go to unpairedTransfers (when given), one text each.
bool recalculateStock(const QString &warehouse, const QDate &from, const WorkProgress &progress = {},
                      QStringList *unpairedTransfers = nullptr, QStringList *unjoinedLines = nullptr);
// What the recalculation says when it is done: that it is, the transfer
// rows it could not pair and the ledger rows and document lines it could
// not join (of each the first twenty, and how many more).
QString recalculationDoneText(const QStringList &unpairedTransfers, const QStringList &unjoinedLines = {});

// Sets the moving-average cost of the goods item in one warehouse or in all
// (kAllWarehouses) to the typed price: the stock rows, the last ledger row
// of each warehouse concerned (latest date, highest id) with its value, and
// the goods' average. Refused with the text shown to the user ("系统提示");
// an empty, non-numeric or negative price changes nothing.
Outcome changeAverageCost(const QString &goods, const QString &warehouse, const QString &priceText);
