#pragma once
// Production receipts (SC) and rework returns (ST): one pair of tables,
// jxc_scrkd and jxc_scrksp, told apart by sc_flag (1 and -1). A receipt
// brings finished goods from a department into a warehouse at their average
// cost; a rework return takes defective goods out again. Both post through
// the shared stock posting with the department as the ledger's partner.

#include "kindrules.h"

class ScrkRules : public KindRules {
public:
    // prefix "SC" or "ST".
    explicit ScrkRules(const QString &prefix);

    bool isReturn() const { return kind().storage.sharedFlagValue < 0; }

    // sc_yfje and sc_sfje hold the total (a return: minus the total); a
    // return writes ghs_sn empty.
    HeaderRow headerRow(const HeaderValues &h, const Decimal &total) const override;
    // The frame's checks; every goods item, the warehouse, the department
    // and the handler still exist (a notice names the missing one); a
    // rework return must find the
    // quantity in the warehouse (a missing stock row counts as 0): a
    // question while negative stock is allowed (cs_kc), a refusal otherwise.
    CheckResult checkApproval(const QString &number) const override;
    // Ledger rows sc (quantity as is) or st (negated), the department as
    // partner; stock, replay; then the goods: a receipt raises the purchase
    // count and makes the line's cost the last purchase price, a return
    // lowers the count; the average follows the warehouses.
    void post(const QString &number, const Actor &actor) const override;
    // Receipts: every enabled goods item but the discount item, the most
    // purchased first, its total stock. Rework returns: the goods that
    // approved production receipts brought into the target's warehouse and
    // that still have a stock row there, with that stock and cost.
    SqlStatement pickerGoods(const PickerQuery &q) const override;
    // Goods already on the document are left out.
    BasketCopy basketCopy() const override;
    // sc_yfje and sc_sfje follow the lines (negated for a return).
    void refreshPendingTotals(const QString &number) const override;
    // A rework return's goods must all have a stock row in the warehouse
    // chosen in the header editor, and its stock must cover them (a
    // question while negative stock is allowed); none for a receipt.
    HeaderEditCheck checkHeaderEdit(const HeaderEdit &e) const override;
    // The base variables, the department's name (deName) and the firm's
    // (comName).
    QMap<QString, QString> entryVariables(const QString &number, const HeaderValues &h) const override;

private:
    QString missingReference(const QString &number) const;
};
