#pragma once
// The transfer between warehouses (DB): goods leave the issuing warehouse
// (ck_out) and enter the receiving one (ck_in). The operator enters only
// quantities; each line keeps a unit price, the goods' preset sale price and
// an amount by the valuation rule cs_dbdj, and the approval values the
// ledger rows with the unit price. The goods' total stock never changes.

#include "kindrules.h"
#include "transfervalue.h"

// The unit price of a transfer line by cs_dbdj: the cost of the goods in the
// issuing warehouse at the document date ("0", "1"), or its preset purchase
// price g_jj ("2").
Decimal transferUnitPrice(const QString &goods, const QString &warehouse, const QString &date);

// What the transfer refuses before an approval: a header whose warehouses
// or handler are gone, a line whose goods item is gone, a line without a
// unit price, no lines. Empty when everything is there.
QString transferMissingRefusal(const QString &number);

class KcdbRules : public KindRules {
public:
    KcdbRules();

    // A receiving warehouse chosen, and one other than the issuing one (by
    // code: two warehouses may share a name).
    CheckResult checkSave(const DocDraft &d, const HeaderValues &h) const override;
    // Pending, no stocktaking lock, every row present and priced, then the
    // stock of the issuing warehouse: a question with cs_kc on, else a
    // refusal.
    CheckResult checkApproval(const QString &number) const override;
    // Two 'db' ledger rows per line valued at unit price times quantity:
    // first every line into the receiving warehouse, then every line out
    // of the issuing one. The log counts the goods (rows / 2).
    void post(const QString &number, const Actor &actor) const override;
    StagedLine stage(const QString &goods, const DocTarget &t) const override;
    // What the document (and the operator's basket) holds of the goods
    // already, plus the wanted quantity, against the issuing warehouse.
    CheckResult checkShortage(const QString &goods, const Decimal &wanted, const DocTarget &t) const override;
    // A scanned goods item must have a stock row in the issuing warehouse.
    CheckResult checkScanShortage(const QString &goods, const Decimal &wanted, const DocTarget &t) const override;
    // Every goods item with a stock row in the issuing warehouse, whatever
    // its stock.
    SqlStatement pickerGoods(const PickerQuery &q) const override;
    BasketCopy basketCopy() const override;
    // Lines written anywhere are priced by the transfer's own rule.
    void completeLines(const QString &number, const DocTarget &) const override { valueDraftLines(number); }
    void refreshPendingTotals(const QString &number) const override { valueDraftLines(number); }
    void afterHeaderInsert(const QString &number, const HeaderValues &) const override { valueDraftLines(number); }
    // The issuing and receiving warehouses (ckOut, ckIn), handler, date,
    // note and the two amounts of the lines.
    QMap<QString, QString> entryVariables(const QString &number, const HeaderValues &h) const override;
    // Nothing prints of a transfer into its own warehouse.
    QString entryPrintRefusal(const HeaderValues &h) const override;
    // The sale price and amount of the number's lines by the valuation rule.
    void valueDraftLines(const QString &number) const;
};
