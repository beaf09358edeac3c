#pragma once
// TF_Xsth_Sele ("商品信息(销售退货)"): the customer return's line dialog, the
// frame's line dialog with the return price ("退货单价："), the price chooser
// and the goods item's last sales as its history. Nothing is tested against
// stock; each line carries the unit cost of the warehouse on the document's
// date.

#include "linedialog.h"

class QToolButton;

class TF_Xsth_Sele : public LineDialog {
    Q_OBJECT
public:
    TF_Xsth_Sele(const KindRules &rules, const DocumentScreenConfig &config, QWidget *parent = nullptr);

    QToolButton *btnPrice;

    // "..." beside the price: the price chooser.
    void choosePrice();

protected:
    QList<GridColumn> historyColumns() const override;
    bool fillKindFields(const std::optional<LineRow> &stored) override;
    QString checkValues(LineValues &v) override;
};
