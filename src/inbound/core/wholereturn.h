#pragma once
// The whole-receipt return: an approved purchase receipt's lines, with their
// prices, quantities, amounts and notes (the discount line included), become
// the operator's draft lines of a purchase return. The receipt stays as it
// is; the return's stock is checked when it is saved.

#include <QString>

#include "decimal.h"
#include "outcome.h"

struct WholeReturn {
    Outcome outcome;  // refused: nothing was copied
    QString number;   // the return number the drafts went under
    int lines = 0;    // lines copied
    // What the return's header starts with: the receipt's.
    QString supplier;
    QString supplierName;
    QString warehouse;
    QString warehouseName;
    QString handler;
    QString handlerName;
    QString note;
    Decimal due;
    Decimal paid;
};

// One transaction: the receipt must be approved and its supplier, warehouse
// and handler must still exist; the return's shown number is claimed for
// the operator (a fresh one of the day when a header or another operator's
// drafts hold it), then the lines are copied under it.
WholeReturn copyReceiptToReturn(const QString &receipt, const QString &shownReturnNumber, const QString &operatorName,
                                const QString &today);
