#pragma once
// TF_Cgjh_Add ("增加商品(采购进货)"): the purchase receipt's goods picker,
// the frame's picker over all goods received, with the filter to the goods
// of the current supplier and the new-goods hand-off to the goods dialog.

#include "goodspicker.h"

class TF_Cgjh_Sele;

// The purchase pickers' columns over the frame's: the reference purchase
// price hidden in place of the cost, the basket's price named 进价 and hidden.
QList<GridColumn> purchaseGoodsColumns(QList<GridColumn> columns, bool second);
QList<GridColumn> purchaseBasketColumns(QList<GridColumn> columns);

class TF_Cgjh_Add : public GoodsPicker {
    Q_OBJECT
public:
    TF_Cgjh_Add(const KindRules &rules, const DocumentScreenConfig &config, TF_Cgjh_Sele *lineDialog,
                QWidget *parent = nullptr);

protected:
    QList<GridColumn> goodsColumns(bool second) const override;
    QList<GridColumn> basketColumns() const override;
    QString partnerFilterText() const override { return QStringLiteral("只显示当前供货商的商品信息"); }
    bool canAddGoods() const override { return true; }
    // The goods add dialog in its purchase mode (TF_Spxxgl_Add).
    QString createGoods() override;
};
