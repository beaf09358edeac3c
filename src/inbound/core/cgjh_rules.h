#pragma once
// The purchase receipt (CJ): its header money, the balancing of its lines
// against the amount paid, its posting and its pending totals.

#include "kindrules.h"

class CgjhRules : public KindRules {
public:
    CgjhRules();

    // Paid is rounded to the total decimals (cs_zjews); with settlement at
    // the paid amount and the spreading method (cs_xsjgts "0") the amount
    // due is the paid amount.
    HeaderRow headerRow(const HeaderValues &h, const Decimal &total) const override;
    // Settlement at the paid amount with paid differing from the amount due:
    // the lines are balanced to the paid amount.
    void afterHeaderInsert(const QString &number, const HeaderValues &h) const override;
    // The discount is what settlement at the paid amount leaves unpaid; then
    // the purchase posting (partner ledger, movement ledger, stock, goods).
    void post(const QString &number, const Actor &actor) const override;
    // The approval dialog's values: paid rounded like a save's, the
    // discount cleared, with settlement at the paid amount and the
    // spreading method (cs_xsjgts "0") the amount due made the paid amount,
    // and the lines balanced to the paid amount when it differs from the
    // amount due; post() then books the rest as discount.
    void applyApprovalValues(const QString &number, const ApprovalValues &v) const override;
    // The price of a goods item received: its average cost, or with cs_cgdj
    // "1" the last purchase price, "2" the purchase price of the goods list.
    StagedLine stage(const QString &goods, const DocTarget &t) const override;
    // The goods received: every enabled goods item but the discount item,
    // the most purchased first, its total stock as kc_sl; with the supplier
    // filter only those on approved receipts of the target's supplier.
    SqlStatement pickerGoods(const PickerQuery &q) const override;
    // Due := the goods lines, paid := all lines (with the discount item);
    // paid stays when the rest is booked as payable and cs_cgje is on.
    void refreshPendingTotals(const QString &number) const override;
    // The receipt on the entry tab: the firm, the supplier typed and the
    // contact details of the one chosen, warehouse, date, note, handler,
    // and the amount due and paid as numbers and in capitals.
    QMap<QString, QString> entryVariables(const QString &number, const HeaderValues &h) const override;
};
