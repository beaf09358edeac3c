#pragma once
// The money of the partner documents that are settled against an amount
// actually paid (the purchase receipt, the sale): the paid amount a save or
// an approval stores, the balancing of the lines against it and the
// header's totals after the lines of a pending document changed.
//
// While the paid amount is hidden from the operator nothing is entered:
// paid is then the amount due and nothing is balanced, so that a document
// is never posted at 0 because a field was hidden.

#include <QString>
#include <optional>

#include "decimal.h"
#include "kindrules.h"

struct ApprovalValues;

// The sum of the document's line amounts, with or without the discount
// item "00000000".
Decimal documentLinesSum(const DocumentKind &k, const QString &number, bool withDiscount);

// The paid amount as stored: the entered one, rounded to cs_jews decimals
// when cs_zjews is on; the amount due when none was entered.
Decimal storedPaid(const std::optional<Decimal> &entered, const Decimal &due);

// Where the kind gives its paid amount a length (PartnerAccount::paidLength):
// the refusal of an amount whose text is longer, naming the field, with
// the action refused ("保存", "审核"); empty when it fits.
QString paidLengthRefusal(const DocumentKind &k, const Decimal &paid, const QString &action);
// The same for the paid amount an approval stores: the one entered in the
// approval dialog as it would be stored, else the header's.
QString approvalPaidRefusal(const DocumentKind &k, const QString &number, const std::optional<Decimal> &entered);

// The header row of a save: paid as stored; with settlement at the paid
// amount and the spreading method (cs_xsjgts "0") the amount due is the
// paid amount.
void setPaidColumns(const DocumentKind &k, HeaderRow &row, const HeaderValues &h, const Decimal &total);

// After the header of a save: settlement at the paid amount with paid
// differing from the goods lines balances the lines to the paid amount.
void balanceSavedLines(const DocumentKind &k, const QString &number, const HeaderValues &h);

// The approval dialog's values inside the approval: paid rounded like a
// save's, the discount cleared (the rules' base write), with settlement at
// the paid amount and the spreading method the amount due made the paid
// amount, and the lines balanced to the paid amount when it differs from
// the amount due.
void applyPaidApproval(const KindRules &rules, const QString &number, const ApprovalValues &v);

// The totals of a pending document after its lines changed: due := the
// goods lines, paid := all lines; paid stays when the rest is booked to the
// account (settlement 1) and keepPaidParam is on.
void refreshPaidTotals(const DocumentKind &k, const QString &number, const QString &keepPaidParam);

// The returns to and from partners (CT, XT) store due and refund negated
// and always book the rest to the partner's account (settlement 1); the
// refund is stored like a paid amount (storedPaid).

// The header row of a return's save: the note (trimmed, at most 200
// characters), the refund negated, settlement 1, nothing owed (th_qk 0).
void setRefundColumns(const DocumentKind &k, HeaderRow &row, const HeaderValues &h, const Decimal &total);

// The approval dialog's values of a return: the refund rounded like a
// save's, settlement 1.
void applyRefundApproval(const KindRules &rules, const QString &number, const ApprovalValues &v);

// The totals of a pending return after its lines changed: due := minus every
// line (the discount item too); the refund the same, unless the rest is
// booked to the account and keepRefundParam is on.
void refreshRefundTotals(const DocumentKind &k, const QString &number, const QString &keepRefundParam);
