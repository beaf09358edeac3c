#pragma once
// TF_Scrk_Add ("添加商品") and TF_Scrk_Sele ("生产入库商品设置" or
// "生产退库商品设置"): the picker and the line dialog of production
// receipts and rework returns, the frame's with quantities only.

#include "goodspicker.h"
#include "linedialog.h"

class TF_Scrk_Sele : public LineDialog {
    Q_OBJECT
public:
    TF_Scrk_Sele(const KindRules &rules, const DocumentScreenConfig &config, QWidget *parent = nullptr);

protected:
    QList<GridColumn> historyColumns() const override;
};

class TF_Scrk_Add : public GoodsPicker {
    Q_OBJECT
public:
    TF_Scrk_Add(const KindRules &rules, const DocumentScreenConfig &config, TF_Scrk_Sele *lineDialog,
                QWidget *parent = nullptr);

protected:
    QList<GridColumn> basketColumns() const override;
};
