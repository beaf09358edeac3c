#include "spxs_add.h"

#include "screenconfig.h"

TF_Spxs_Add::TF_Spxs_Add(const KindRules &rules, const DocumentScreenConfig &config, LineDialog *lineDialog,
                         QWidget *parent)
    : GoodsPicker(rules, config, lineDialog, parent)
{
    setObjectName(QStringLiteral("F_Spxs_Add"));
}

QList<GridColumn> TF_Spxs_Add::goodsColumns(bool second) const
{
    QList<GridColumn> columns = GoodsPicker::goodsColumns(second);
    for (GridColumn &c : columns)
        if (c.field == QLatin1String("g_pjjj")) {
            // A sale shows the preset sale price, not the cost.
            c.field = QStringLiteral("g_sj");
            c.caption = QStringLiteral("预设售价");
        }
    return columns;
}

QList<GridColumn> TF_Spxs_Add::basketColumns() const
{
    QList<GridColumn> columns = GoodsPicker::basketColumns();
    const bool money = moneyRight(rules().kind());
    for (qsizetype i = 0; i < columns.size(); ++i) {
        GridColumn &c = columns[i];
        if (c.field == QLatin1String("ts_zje"))
            c.visible = money;
        if (c.field == QLatin1String("ts_dj")) {
            GridColumn rate = typedColumn(QStringLiteral("ts_dzl"), QStringLiteral("打折率"), GridColumnType::Price, 60);
            rate.decimals = 4;
            columns.insert(i + 1, rate);
            ++i;
        }
    }
    return columns;
}

TF_Spxs_Add2::TF_Spxs_Add2(const KindRules &rules, const DocumentScreenConfig &config, LineDialog *lineDialog,
                           QWidget *parent)
    : TF_Spxs_Add(rules, config, lineDialog, parent)
{
    setObjectName(QStringLiteral("F_Spxs_Add2"));
    setWindowTitle(QStringLiteral("增加商品(商品赠送)"));
}
