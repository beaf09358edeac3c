/*
 * Fits the frame's goods picker to purchases by rewriting the column lists the base class returns.
 * Columns are found by field name, so one that the base list lacks is passed over. The two free
 * functions work on a copy taken by value and return it, and the purchase return's picker calls
 * them as well.
 */
#include "cgjh_add.h"

#include "cgjh_sele.h"
#include "masterdata_commands.h"

TF_Cgjh_Add::TF_Cgjh_Add(const KindRules &rules, const DocumentScreenConfig &config, TF_Cgjh_Sele *lineDialog,
                         QWidget *parent)
    : GoodsPicker(rules, config, lineDialog, parent)
{
    setObjectName(QStringLiteral("F_Cgjh_Add"));
}

QList<GridColumn> purchaseGoodsColumns(QList<GridColumn> columns, bool second)
{
    for (GridColumn &c : columns) {
        if (c.field == QLatin1String("g_sn")) {
            c.footerText = second ? QStringLiteral("合计数量") : QStringLiteral("合计：");
        } else if (c.field == QLatin1String("g_pjjj")) {
            // The reference purchase price, kept for the search and hidden.
            c.field = QStringLiteral("g_jj");
            c.caption = QStringLiteral("参考进价");
            c.visible = false;
        }
    }
    return columns;
}

QList<GridColumn> purchaseBasketColumns(QList<GridColumn> columns)
{
    for (GridColumn &c : columns)
        if (c.field == QLatin1String("ts_dj")) {
            c.caption = QStringLiteral("进价");
            c.visible = false;
        }
    return columns;
}

QList<GridColumn> TF_Cgjh_Add::goodsColumns(bool second) const
{
    // The qualified call reaches the base version; an unqualified one would enter this override
    // again without end.
    return purchaseGoodsColumns(GoodsPicker::goodsColumns(second), second);
}

QList<GridColumn> TF_Cgjh_Add::basketColumns() const { return purchaseBasketColumns(GoodsPicker::basketColumns()); }

QString TF_Cgjh_Add::createGoods() { return addGoodsForPurchase(this); }
