/*
 * Gives the sale's picker the name and basket columns of a customer return.
 */
#include "xsth_add.h"

#include "screenconfig.h"

TF_Xsth_Add::TF_Xsth_Add(const KindRules &rules, const DocumentScreenConfig &config, LineDialog *lineDialog,
                         QWidget *parent)
    : TF_Spxs_Add(rules, config, lineDialog, parent)
{
    setObjectName(QStringLiteral("F_Xsth_Add"));
}

QList<GridColumn> TF_Xsth_Add::basketColumns() const
{
    // Starts from GoodsPicker's list, because TF_Spxs_Add's would bring in the rate and the
    // discounted price.
    QList<GridColumn> columns = GoodsPicker::basketColumns();
    for (GridColumn &c : columns) {
        if (c.field == QLatin1String("ts_dj"))
            c.caption = QStringLiteral("价格");
    }
    return columns;
}
