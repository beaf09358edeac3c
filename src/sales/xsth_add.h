#pragma once
// TF_Xsth_Add ("增加商品(销售退货)"): the customer return's goods picker, the
// sale's picker (the preset sale price beside each goods item) over the
// goods that can come back (only those the customer bought from the
// warehouse with cs_xt), without a stock test and without the sale's
// customer filter or discount rate.

#include "spxs_add.h"

class TF_Xsth_Add : public TF_Spxs_Add {
    Q_OBJECT
public:
    TF_Xsth_Add(const KindRules &rules, const DocumentScreenConfig &config, LineDialog *lineDialog,
                QWidget *parent = nullptr);

protected:
    QList<GridColumn> basketColumns() const override;
    QString partnerFilterText() const override { return {}; }
    // Without the rate columns the basket needs no more room than the frame gives it.
    int basketWidth() const override { return GoodsPicker::basketWidth(); }
};
