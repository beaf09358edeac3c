#pragma once
// The sale's goods pickers. TF_Spxs_Add ("增加商品(商品销售)"): goods for
// sale at the customer's price, with the preset sale price and the
// warehouse's stock, and the filter to the goods this customer has bought.
// TF_Spxs_Add2 ("增加商品(商品赠送)"): the gift goods, staged at price 0 and
// tagged "(赠品)" (its rules: SpxsGiftRules).
//
// One goods item at a time: through the line dialog (refused while the
// basket holds it, the sale's entry.pickRepeat), or at once with a double-click
// under cs_tmzdsc, always 1 of it and again if picked before.

#include "goodspicker.h"

class TF_Spxs_Add : public GoodsPicker {
    Q_OBJECT
public:
    TF_Spxs_Add(const KindRules &rules, const DocumentScreenConfig &config, LineDialog *lineDialog,
                QWidget *parent = nullptr);

protected:
    QList<GridColumn> goodsColumns(bool second) const override;
    QList<GridColumn> basketColumns() const override;
    // The list follows the key as it is typed, whatever cs_hcj says.
    bool searchesOnEnter() const override { return false; }
    QString searchLabel() const override { return QStringLiteral("输入商品编号或名称查询："); }
    QString partnerFilterText() const override { return QStringLiteral("只显示当前客户的商品信息"); }
    // Room for the rate and the discounted price beside the price.
    int basketWidth() const override { return width() <= 1300 ? 620 : width() / 2; }
    QString closeQuestion() const override { return chosenGoodsQuestion(); }
    // The default quantity above 0; goods the warehouse does not hold only
    // while negative stock is allowed.
    bool mayPick(const QString &goods) override;
    // A double-click with cs_tmzdsc on: 1 of the focused goods item, the
    // default quantity only having to be above 0.
    void stageRows(const QStringList &keys) override;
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
