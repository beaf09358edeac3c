#pragma once
// The loss (BS) and the overflow (BY): two kinds with tables of their own
// (jxc_bsd / jxc_bssp, jxc_byd / jxc_bysp) and one rules class. A loss
// writes goods off the warehouse, an overflow books goods found in excess;
// both value their lines at the warehouse's moving-average cost and post
// one ledger row per line through postStockDocument. Neither checks the
// stock: a loss may exceed what is recorded.

#include "kindrules.h"

// The note a loss found by a stocktaking carries; the loss summary leaves
// such documents out unless they alone are asked for.
inline const QString kStocktakingLossNote = QStringLiteral("盘点库存报损");

class BsbyRules : public KindRules {
public:
    // prefix "BS" or "BY".
    explicit BsbyRules(const QString &prefix);

    // Pending, no stocktaking lock, no forbidden quantity, and every
    // goods, warehouse and handler row present.
    CheckResult checkApproval(const QString &number) const override;
    // One 'bs' row per line with minus the quantity and amount (a loss), or
    // one 'by' row with them as they are; a stock row missing in the
    // warehouse is created at the line's unit cost.
    void post(const QString &number, const Actor &actor) const override;
    // The note stored trimmed, and '' when none was typed, so that the
    // summary's note condition counts it.
    HeaderRow headerRow(const HeaderValues &h, const Decimal &total) const override;
    // The warehouse's kc_cbj; a goods item without a stock row there its
    // cost at the date (getCostPrice), so no picked row is ever left out.
    StagedLine stage(const QString &goods, const DocTarget &t) const override;
    // Quantity times unit cost rounded to 2 decimals, whatever the amount
    // decimals say.
    Decimal lineAmount(const Decimal &qty, const Decimal &price) const override;
    // Every goods item with a stock row in the warehouse, whatever its
    // stock, by code.
    SqlStatement pickerGoods(const PickerQuery &q) const override;
    BasketCopy basketCopy() const override;
    QString lineNoteColumn() const override;
    // title, aName and dNote beside the frame's warehouse, handler and date.
    QMap<QString, QString> entryVariables(const QString &number, const HeaderValues &h) const override;
};
