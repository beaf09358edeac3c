#pragma once
// TF_Cgth_Sele ("商品信息(采购退货)"): the purchase return's line dialog, the
// frame's line dialog with the goods item's purchases as its history; the
// quantity is checked against the warehouse's stock.

#include "linedialog.h"

class TF_Cgth_Sele : public LineDialog {
    Q_OBJECT
public:
    TF_Cgth_Sele(const KindRules &rules, const DocumentScreenConfig &config, QWidget *parent = nullptr);

protected:
    QList<GridColumn> historyColumns() const override;
};
