/*
 * Builds the return's goods picker from the frame's, reusing the column changes of the receipt's
 * picker so that both treat purchase prices alike.
 */
#include "cgth_add.h"

#include <QPushButton>

#include "cgjh_add.h"
#include "cgth_sele.h"

TF_Cgth_Add::TF_Cgth_Add(const KindRules &rules, const DocumentScreenConfig &config, TF_Cgth_Sele *lineDialog,
                         QWidget *parent)
    : GoodsPicker(rules, config, lineDialog, parent)
{
    setObjectName(QStringLiteral("F_Cgth_Add"));
    btnSele->setToolTip(QStringLiteral("把左侧选中的的商品添加到当前的退货单据上!\r快捷键 F8"));
}

QList<GridColumn> TF_Cgth_Add::goodsColumns(bool second) const
{
    QList<GridColumn> columns = purchaseGoodsColumns(GoodsPicker::goodsColumns(second), second);
    for (GridColumn &c : columns) {
        // Replaces the footer the shared function has just set, so both goods lists read 合计数量, not
        // just the second.
        if (c.field == QLatin1String("g_sn"))
            c.footerText = QStringLiteral("合计数量");
        else if (c.field == QLatin1String("gg_name"))
            c.caption = QStringLiteral("规格");
    }
    return columns;
}

QList<GridColumn> TF_Cgth_Add::basketColumns() const { return purchaseBasketColumns(GoodsPicker::basketColumns()); }
