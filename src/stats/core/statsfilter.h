#pragma once
// What the statistics screens ask of their statements: the period, the
// party, the key, the warehouse and category, and what the operator may
// see. Every value is bound into the statement, never written into it.

#include <QDate>
#include <QString>

#include "rights.h"

struct StatsFilter {
    QDate from;  // the period, both days included
    QDate to;
    // The chosen party: a supplier's or customer's code, or "d" followed by
    // a department's code; empty: every party.
    QString party;
    QString key;        // as typed; empty matches every row
    QString warehouse;  // a warehouse code; empty or "-1": every warehouse
    QString category;   // a category code (that category alone); empty: every one
    // The operator whose warehouse list binds the rows (cs_cgyh "1" and not
    // the administrators' role), or empty.
    QString boundOperatorSn;
    // The movement lists: only the rows of this ledger flag (the screen's
    // flag filter); empty: every flag of the list.
    QString flag;
    // The in-out summary: only goods that moved in the period.
    bool periodOnly = true;
    // Without the cost right no cost, stock value or profit leaves the
    // database; without the sale right no sale price or value where the
    // screen shows them by that right.
    bool costRight = true;
    bool saleRight = true;

    // "yyyy-MM-dd" of the first day, and the last day with " 23:59:59": the
    // ledger's dates are text, and a row stored on the last day is included.
    QString fromText() const { return from.toString(QStringLiteral("yyyy-MM-dd")); }
    QString toText() const { return to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59"); }
    bool hasWarehouse() const { return !warehouse.isEmpty() && warehouse != QLatin1String("-1"); }
};

// "column>=? and column<=?" over the filter's period of ledger dates, its
// bounds appended to params. A period over a small part of the ledger's
// dates is read through the date index; a longer one reads the ledger
// itself, which is quicker than a walk of the index over most of it.
QString periodCondition(const StatsFilter &filter, const QString &column, QVariantList *params);

// The filter's rights and binding from the logged-in operator and the
// loaded parameters.
void applyOperator(StatsFilter *filter);
