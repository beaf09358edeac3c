#pragma once
// TF_Cgjh_Sele ("商品信息(采购进货)"): the purchase receipt's line dialog,
// the frame's line dialog with the receipt's history captions.

#include "linedialog.h"

class TF_Cgjh_Sele : public LineDialog {
    Q_OBJECT
public:
    TF_Cgjh_Sele(const KindRules &rules, const DocumentScreenConfig &config, QWidget *parent = nullptr);

protected:
    QList<GridColumn> historyColumns() const override;
};
