#pragma once
// The statistics over posted movement-ledger rows: the movement lists of
// receipts, returns, issues and taken-back goods, the statements of account
// with suppliers, customers and departments, the sales gross profit and the
// shipment cost. Each is one set of rules over one statement builder; the
// statements are read-only and bound, so workstations share nothing.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "decimal.h"

#include "docqueries.h"
#include "rights.h"
#include "statsfilter.h"

enum class MovementKind {
    Inbound,             // cj with suppliers, sc with departments
    InboundReturn,       // ct, st
    Outbound,            // xs with customers, ly with departments
    OutboundReturn,      // xt, lt
    ReceivingStatement,  // cj and ct with suppliers, sc and st with departments
    DeliveryStatement,   // xs and xt with customers, ly and lt with departments
    GrossProfit,         // xs and xt with customers only
    ShipmentCost,        // xs and xt with customers, ly and lt with departments
};

enum class PartyTable { Suppliers, Customers };

struct MovementRules {
    QStringList partnerFlags;     // the rows of a supplier or customer
    QStringList departmentFlags;  // the rows of a department; none: departments are no party
    PartyTable parties;
    QStringList keyFields;        // ledger columns the key is searched in
    bool classJoined = false;     // the rows carry gc_name and may be narrowed by category
    bool ownWarehouse = false;    // a warehouse may be chosen
    QStringList previewPrefixes;  // the document numbers "查看单据" previews
    // What the rows' price and amount (gl_dj, gl_zje) need to be shown:
    // purchase prices the cost right, sale prices the sale right, and a
    // list of sales together with requisitions (at cost) both.
    ColumnRight priceRight = ColumnRight::Cost;
    // The flags of the rows listed with no party chosen.
    QStringList allFlags() const { return partnerFlags + departmentFlags; }
};

const MovementRules &movementRules(MovementKind kind);

// The party list: the enabled suppliers (or customers) by code, then, where
// departments are parties, every department as "d" + de_sn with empty
// phone, address, contact and pinyin. Columns: code, name, tele, address,
// contact, jm.
SqlStatement partyListStatement(MovementKind kind);

// The ledger rows of the kind in the period, with a document number, newest
// row first. Columns: the ledger's own (cost and profit columns null without
// the cost right, price and amount null without the kind's priceRight), ck_asn's warehouse joined, gc_name where the class is
// joined, and the aliases glcbj (= gl_zcb) and xslr (= gl_lr) of the gross
// profit and zje (= gl_zcb) of the shipment cost.
SqlStatement movementStatement(MovementKind kind, const StatsFilter &filter);

// The footer of that list, over exactly its rows, in one aggregate
// statement: the number of rows, then the sum of each named column (null
// for a name the list does not have).
SqlStatement movementTotalsStatement(MovementKind kind, const StatsFilter &filter, const QStringList &sumFields);

struct ListTotals {
    qint64 rows = 0;
    QHash<QString, Decimal> sums;  // by column name; zero where nothing was summed
};

// Reads a totals statement that counts its rows and sums sumFields in order.
ListTotals readListTotals(const SqlStatement &totals, const QStringList &sumFields);

// The gross profit per goods item and customer of the sale and return rows:
// g_sn, ghs_sn, kh_name (the ledger's name where the customer is gone),
// kh_address, g_name, dw_name, gg_name, color_name, gc_name, glzcb, zsl,
// zje, zlr; newest goods code first. Cost and profit null without the cost
// right, value and profit without the sale right.
SqlStatement grossProfitSummaryStatement(const StatsFilter &filter);

// The shipment cost per goods item and party: parties are told apart by
// code and kind (a customer and a department may share a code, two parties
// may share a name). g_sn, ghs_sn, ghs_name, g_name, dw_name, gg_name,
// color_name, zsl, zje (the cost, null without both rights); by goods code.
SqlStatement shipmentCostSummaryStatement(const StatsFilter &filter);
