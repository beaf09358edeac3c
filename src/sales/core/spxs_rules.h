#pragma once
// The sale (XS): its stock and prepaid checks, its header money and the
// balancing of its lines against the amount received, its posting and
// cancellation, the customer's prices and the sale's own line columns
// (discount rate, gift tag, costs).

#include "kindrules.h"

// The line dialog's shortage texts: the sale refuses without negative
// stock (cs_kc), the gift is only ever asked about.
inline const QString kSaleShortQuestion = QStringLiteral("库存数量小于销售数量，销售后将产生负库存，继续销售吗?");
inline const QString kSaleShortRefusal = QStringLiteral("库存数量小于销售数量，不能出库！");
inline const QString kGiftShortQuestion = QStringLiteral("库存数量小于赠送数量，赠送后将产生负库存，继续赠送吗?");
// A goods item staged at once by the pickers (a double-click with
// cs_tmzdsc), 1 of it, from stock below 1: the sale's and the gift's
// refusals without negative stock, the one question with it.
inline const QString kQuickSaleShortRefusal = QStringLiteral("库存数量小于销售数量，不能销售！");
inline const QString kQuickGiftShortRefusal = QStringLiteral("库存数量小于出库数量，不能出库！");
inline const QString kGiftTag = QStringLiteral("(赠品)");

// The question when the customer's prepaid balance (minus his balance over
// all dates) does not cover what the sale leaves unpaid; empty when it does.
QString prepaidQuestion(const QString &customer, const Decimal &unpaid);

// The discount rate of a draft or pending line (basketRow: of a picker's
// basket row); 1 when none is stored.
Decimal storedRate(qint64 id, bool basketRow);

// Whether the line is a gift ("(赠品)").
bool isGiftLine(qint64 id);

// The below-cost question of the sale line dialog: the goods' average cost
// above the discounted price (both to 2 decimals); empty otherwise.
QString belowCostQuestion(const QString &goods, const Decimal &price, const Decimal &rate);

// The six preset sale prices of a goods item (g_sj, g_sj1 .. g_sj5) for
// the price chooser.
QList<Decimal> presetSalePrices(const QString &goods);

class SpxsRules : public KindRules {
public:
    SpxsRules();

    // Of the operator's lines: the first goods item without a stock row in
    // the warehouse, then the first whose summed quantity exceeds the
    // stock (asked with cs_kc on, refused with it off); then, with the rest
    // booked to the account and cs_cs001 on, the prepaid balance.
    CheckResult checkSave(const DocDraft &d, const HeaderValues &h) const override;
    // Received as entered (rounded with cs_zjews) or, while it is hidden,
    // the amount due; with settlement at the received amount and the
    // spreading method the amount due is the received amount.
    HeaderRow headerRow(const HeaderValues &h, const Decimal &total) const override;
    // Settlement at the received amount with received differing from the
    // goods lines: the lines are balanced to it.
    void afterHeaderInsert(const QString &number, const HeaderValues &h) const override;
    // The frame's checks, the stock of the warehouse, the prepaid balance.
    CheckResult checkApproval(const QString &number) const override;
    // The unpaid rest of a sale settled at the received amount is granted
    // as discount; then the sale's posting.
    void post(const QString &number, const Actor &actor) const override;
    void applyApprovalValues(const QString &number, const ApprovalValues &v) const override;
    // The price for the customer: his level, his last quote or the preset
    // sale price.
    StagedLine stage(const QString &goods, const DocTarget &t) const override;
    // A quick add of the picker against the warehouse stock (the line
    // dialog checks its own quantity in its own words).
    CheckResult checkShortage(const QString &goods, const Decimal &wanted, const DocTarget &t) const override;
    // Enabled goods but the discount item, the most sold first, with the
    // preset sale price and the warehouse's stock (0 without a row; only
    // goods in stock without cs_kc); the customer filter takes the goods of
    // his approved sales (from this warehouse only without cs_kc).
    SqlStatement pickerGoods(const PickerQuery &q) const override;
    // Rate, first amount, gift tag and costs from the basket.
    BasketCopy basketCopy() const override;
    // Rate 1, no gift tag and the first amount where the frame wrote
    // none, the unit cost at the document's warehouse and date where none
    // is known, and the cost total of every line.
    void completeLines(const QString &number, const DocTarget &t) const override;
    // A scan raises a priced line only, never a gift; one more costs the
    // discounted price.
    QString scanLineCondition() const override { return QStringLiteral("coalesce(t_zp,'')=''"); }
    QString scanUnitAmount() const override { return QStringLiteral("ls_dj*coalesce(ls_dzl,1)"); }
    // The line dialog's history is of the customer only with cs_activate on.
    QString historyPartnerParam() const override { return QStringLiteral("cs_activate"); }
    // Due := the goods lines, received := all lines; received stays when
    // the rest is booked to the account and cs_xsje is on.
    void refreshPendingTotals(const QString &number) const override;
    // The firm, the customer typed and the details of the one chosen, his
    // balance, warehouse, date, note, handler and the money in numbers and
    // capitals.
    QMap<QString, QString> entryVariables(const QString &number, const HeaderValues &h) const override;
    // Every goods item in stock in the chosen warehouse, and its stock
    // covering the sale.
    HeaderEditCheck checkHeaderEdit(const HeaderEdit &e) const override;
};

// The gifts of a sale (the gift picker and its line dialog): goods flagged
// as gifts with a stock row in the warehouse (in stock without cs_kc), at
// price 0, tagged "(赠品)"; a shortage is only ever asked about.
class SpxsGiftRules : public SpxsRules {
public:
    SqlStatement pickerGoods(const PickerQuery &q) const override;
    StagedLine stage(const QString &goods, const DocTarget &) const override { return {goods, Decimal()}; }
    // A quick add of the gift picker: refused in the gift's words.
    CheckResult checkShortage(const QString &goods, const Decimal &wanted, const DocTarget &t) const override;
    // The basket's rows become gift lines at price 0 whatever was typed.
    BasketCopy basketCopy() const override;
};
