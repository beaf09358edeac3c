/*
 * Adjusts column captions of the shared picker and line dialog. Both overrides take the base
 * class's list and change only the caption of one field, so the fields and their order stay the
 * base's.
 */
#include "scrk_add.h"

TF_Scrk_Sele::TF_Scrk_Sele(const KindRules &rules, const DocumentScreenConfig &config, QWidget *parent)
    : LineDialog(rules, config, parent)
{
    setObjectName(QStringLiteral("F_Scrk_Sele"));
}

QList<GridColumn> TF_Scrk_Sele::historyColumns() const
{
    QList<GridColumn> columns = LineDialog::historyColumns();
    // A negative sharedFlagValue marks the rework return, whose sc_rq is headed 返工日期; zero or
    // above gives 生产日期.
    const bool rework = rules().kind().storage.sharedFlagValue < 0;
    for (GridColumn &c : columns)
        if (c.field == QLatin1String("sc_rq"))
            c.caption = rework ? QStringLiteral("返工日期") : QStringLiteral("生产日期");
    return columns;
}

TF_Scrk_Add::TF_Scrk_Add(const KindRules &rules, const DocumentScreenConfig &config, TF_Scrk_Sele *lineDialog,
                         QWidget *parent)
    : GoodsPicker(rules, config, lineDialog, parent)
{
    setObjectName(QStringLiteral("F_Scrk_Add"));
}

QList<GridColumn> TF_Scrk_Add::basketColumns() const
{
    QList<GridColumn> columns = GoodsPicker::basketColumns();
    for (GridColumn &c : columns)
        if (c.field == QLatin1String("ts_dj"))
            c.caption = QStringLiteral("成本价");
    return columns;
}
