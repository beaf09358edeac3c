#pragma once
// The sale's goods pickers. TF_Spxs_Add ("增加商品(商品销售)"): goods for
// sale at the customer's price, with the preset sale price and the
// warehouse's stock, and the filter to the goods this customer has bought.
// TF_Spxs_Add2 ("增加商品(商品赠送)"): the gift goods, staged at price 0 and
// tagged "(赠品)" (its rules: SpxsGiftRules).

#include "goodspicker.h"

class TF_Spxs_Add : public GoodsPicker {
    Q_OBJECT
public:
    TF_Spxs_Add(const KindRules &rules, const DocumentScreenConfig &config, LineDialog *lineDialog,
                QWidget *parent = nullptr);

protected:
    QList<GridColumn> goodsColumns(bool second) const override;
    QList<GridColumn> basketColumns() const override;
    QString partnerFilterText() const override { return QStringLiteral("只显示当前客户的商品信息"); }
};

class TF_Spxs_Add2 : public TF_Spxs_Add {
    Q_OBJECT
public:
    TF_Spxs_Add2(const KindRules &rules, const DocumentScreenConfig &config, LineDialog *lineDialog,
                 QWidget *parent = nullptr);

protected:
    QString partnerFilterText() const override { return {}; }
    bool hasDefaultQty() const override { return false; }
};
