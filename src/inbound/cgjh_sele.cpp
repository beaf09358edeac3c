/*
 * Renames two captions in the line dialog's history list and leaves the fields, order and
 * remaining settings as the base class gives them.
 */
#include "cgjh_sele.h"

TF_Cgjh_Sele::TF_Cgjh_Sele(const KindRules &rules, const DocumentScreenConfig &config, QWidget *parent)
    : LineDialog(rules, config, parent)
{
    setObjectName(QStringLiteral("F_Cgjh_Sele"));
}

QList<GridColumn> TF_Cgjh_Sele::historyColumns() const
{
    QList<GridColumn> columns = LineDialog::historyColumns();
    // The loop goes by reference; a copy would lose the captions.
    for (GridColumn &c : columns) {
        if (c.field == QLatin1String("j_jhrq"))
            c.caption = QStringLiteral("供货日期");
        else if (c.field == QLatin1String("jh_dj"))
            c.caption = QStringLiteral("采购单价");
    }
    return columns;
}
