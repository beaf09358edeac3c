#pragma once
// TF_Cgth_Add ("增加商品(采购退货)"): the purchase return's goods picker, the
// frame's picker over the goods the return's warehouse can give back (the
// supplier's only with cs_ct), each quick add one unit checked against the
// stock; goods the return carries already are left out of the copy.

#include "goodspicker.h"

class TF_Cgth_Sele;

class TF_Cgth_Add : public GoodsPicker {
    Q_OBJECT
public:
    TF_Cgth_Add(const KindRules &rules, const DocumentScreenConfig &config, TF_Cgth_Sele *lineDialog,
                QWidget *parent = nullptr);

protected:
    QList<GridColumn> goodsColumns(bool second) const override;
    QList<GridColumn> basketColumns() const override;
    bool hasDefaultQty() const override { return false; }
};
