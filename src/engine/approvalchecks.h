#pragma once
// Checks run before a document is approved or its approval cancelled, and
// the balancing of a document's lines against the amount actually paid.
// The screens show what the checks say and decide.

#include <QString>

#include "decimal.h"
#include "outcome.h"

// Refused by the stocktaking locks: a pending stocktaking of the document's
// warehouse and goods on or before its date, or an approved one after it.
// A transfer is checked in both of its warehouses: warehouse and
// receiving, as its header names them (receiving empty for other kinds).
Outcome checkBeforeApprove(const QString &number, const QString &date, const QString &warehouse,
                           const QString &receiving);

// Refused when a stocktaking of the same warehouse and goods was posted
// after the document.
Outcome checkBeforeUnapprove(const QString &number);

// Empty, or the question (negative stock allowed) or refusal naming the
// first goods code whose document quantity exceeds the warehouse stock.
// Goods without a stock row in the warehouse count as stock 0.
QString checkNegativeStock(const QString &number, const QString &warehouse, const QString &kind);

// Makes the lines of a purchase receipt (sale) add up exactly to the paid
// amount: with the discount method one line of the discount item carries
// the difference; with the spreading method the difference is cut from the
// lines (never below 0) and the header's due and paid become the paid
// amount. Runs in one transaction (joining the caller's).
void balancePurchaseLines(const QString &number, const Decimal &paid, const Decimal &due);
void balanceSaleLines(const QString &number, const Decimal &paid, const Decimal &due);
