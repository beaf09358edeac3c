#pragma once
// The purchase return (CT): goods sent back from a warehouse to their
// supplier. Its header carries the amounts negated, its goods are checked
// against the warehouse's stock when it is saved, approved, edited and
// picked, and its approval books the supplier's account and takes the goods
// out of stock.

#include "kindrules.h"

class CgthRules : public KindRules {
public:
    CgthRules();

    // The goods of the number (every operator's lines) against the stock of
    // the warehouse: goods without a stock row there have none. A shortage
    // is a question with cs_kc on, a refusal otherwise.
    CheckResult checkSave(const DocDraft &d, const HeaderValues &h) const override;
    // Due and refund stored negated; the refund rounded to the total
    // decimals (cs_zjews); always settled into the account, never owed.
    HeaderRow headerRow(const HeaderValues &h, const Decimal &total) const override;
    // Pending, no stocktaking lock, and the warehouse's stock covering the
    // goods (a question with cs_kc on, else the refusal).
    CheckResult checkApproval(const QString &number) const override;
    // The return posting: partner ledger, movement ledger, stock, goods.
    void post(const QString &number, const Actor &actor) const override;
    // The note and, where the operator sees it, the refund (rounded as a
    // save rounds it, stored negated).
    void applyApprovalValues(const QString &number, const ApprovalValues &v) const override;
    // The price of a goods item returned: as on a receipt (cs_cgdj).
    StagedLine stage(const QString &goods, const DocTarget &t) const override;
    // The goods that can go back from the target's warehouse: with cs_ct
    // only those of approved receipts of the target's supplier, with cs_kc
    // off only those in stock there (and received there, with cs_ct).
    SqlStatement pickerGoods(const PickerQuery &q) const override;
    // Goods the return carries already are not picked again.
    BasketCopy basketCopy() const override;
    // The purchases of the goods item (of the supplier with cs_employ).
    SqlStatement lineHistory(const QString &goods, const DocTarget &t) const override;
    // Due follows every line; the refund too, unless it is settled into
    // the account with cs_cgje on.
    void refreshPendingTotals(const QString &number) const override;
    // The return on the entry tab: firm, supplier, warehouse, date, note,
    // handler, amounts as numbers and in capitals.
    QMap<QString, QString> entryVariables(const QString &number, const HeaderValues &h) const override;
    // Another warehouse must hold the goods and cover them.
    HeaderEditCheck checkHeaderEdit(const HeaderEdit &e) const override;
    // A quantity of one goods item wanted back from the target's warehouse:
    // above its stock there, a question with cs_kc on, else the refusal.
    CheckResult checkShortage(const QString &goods, const Decimal &wanted, const DocTarget &t) const override;
};
