/*
 * Sets the history grid of the purchase return's line dialog: each field name is a column that
 * CgthRules::lineHistory selects, j_jhrq from the receipt header and the others from its lines, so
 * both must change together.
 */
#include "cgth_sele.h"

TF_Cgth_Sele::TF_Cgth_Sele(const KindRules &rules, const DocumentScreenConfig &config, QWidget *parent)
    : LineDialog(rules, config, parent)
{
    setObjectName(QStringLiteral("F_Cgth_Sele"));
}

QList<GridColumn> TF_Cgth_Sele::historyColumns() const
{
    return {typedColumn(QStringLiteral("j_jhrq"), QStringLiteral("供货日期"), GridColumnType::Date, 90),
            textColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
            typedColumn(QStringLiteral("jh_sl"), QStringLiteral("数量"), GridColumnType::Quantity, 80, GridSummary::Sum),
            typedColumn(QStringLiteral("jh_dj"), QStringLiteral("采购单价"), GridColumnType::Price, 80),
            typedColumn(QStringLiteral("jh_zje"), QStringLiteral("总金额"), GridColumnType::Amount, 90)};
}
