#pragma once
// The customer return (XT): goods a customer brings back into a warehouse.
// Priced like a sale to the customer, costed at the warehouse's cost on the
// document's date, never tested against stock when entered, saved or
// approved; its header holds due and refund negated, so that its approval
// lowers the customer's balance by what is not refunded. Cancelling takes
// the goods out again (the shared cancellation, with its stock check).

#include "kindrules.h"

class XsthRules : public KindRules {
public:
    XsthRules();

    // Due and refund stored negated, the rest always to the account.
    HeaderRow headerRow(const HeaderValues &h, const Decimal &total) const override;
    // The return's posting: partner ledger, movement ledger, stock, goods.
    void post(const QString &number, const Actor &actor) const override;
    // The note and, where the operator sees it, the refund.
    void applyApprovalValues(const QString &number, const ApprovalValues &v) const override;
    // The price the customer would pay for the goods item in a sale.
    StagedLine stage(const QString &goods, const DocTarget &t) const override;
    // Enabled goods but the discount item, the most sold first, with the
    // preset sale price. With cs_xt only those the customer bought from the
    // target's warehouse in approved sales and still having a stock row
    // there, with that stock; otherwise every goods item with its stock over
    // all warehouses.
    SqlStatement pickerGoods(const PickerQuery &q) const override;
    // Rate 1, the first amount, the serial number and the costs from the
    // basket.
    BasketCopy basketCopy() const override;
    // Rate 1 and the first amount where the frame wrote none, the unit cost
    // at the document's warehouse and date where none is known, the cost
    // total of every line.
    void completeLines(const QString &number, const DocTarget &t) const override;
    // The sales of the goods item (of the customer with cs_activate).
    SqlStatement lineHistory(const QString &goods, const DocTarget &t) const override;
    // Due follows every line; the refund too, unless cs_xsje keeps it.
    void refreshPendingTotals(const QString &number) const override;
    // The firm, the customer, his balance, warehouse, date, note, handler
    // and the money in capitals.
    QMap<QString, QString> entryVariables(const QString &number, const HeaderValues &h) const override;
    // A line of negative quantity takes goods out: the shortage rule holds
    // for it as for a sale.
    CheckResult checkApproval(const QString &number) const override;
    // Every goods item must have a stock row in the chosen warehouse; its
    // stock is not tested, as the return adds to it.
    HeaderEditCheck checkHeaderEdit(const HeaderEdit &e) const override;
};
