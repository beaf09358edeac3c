/*
 * Fits the shared goods picker to a sale: the cost column gives way to the preset sale price, the
 * basket gains the discount columns, and a pick has to pass a stock test. Both column lists start
 * as GoodsPicker's and are changed by field name, so a field the base does not supply is passed
 * over. Picking by mayPick() and immediate staging by stageRows() both depend on defaultQty()
 * first.
 */
#include "spxs_add.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

#include "basket.h"
#include "datagrid.h"
#include "keyrouter.h"
#include "messages.h"
#include "runtime.h"
#include "screenconfig.h"
#include "spxs_rules.h"
#include "stockshortage.h"

TF_Spxs_Add::TF_Spxs_Add(const KindRules &rules, const DocumentScreenConfig &config, LineDialog *lineDialog,
                         QWidget *parent)
    : GoodsPicker(rules, config, lineDialog, parent)
{
    setObjectName(QStringLiteral("F_Spxs_Add"));
    lblSearchHint->setText(QStringLiteral("请输入商品编号或名称查询商品,查询到商品后添加到右边所选商品"));
    // One goods item at a time; the lists' menu adds the focused one, the
    // basket has none (no "delete all"), and F8 adds nothing.
    for (DataGrid *g : {gridGoods1, gridGoods2}) {
        g->setMultiSelect(false);
        // constFirst() needs a menu with at least one action, and the adding action has to come
        // first in it.
        g->contextMenu()->actions().constFirst()->setText(QStringLiteral("选中此商品(&V)"));
    }
    gridBasket->contextMenu()->clear();
    keys().unbind(Qt::Key_F8);
}

QList<GridColumn> TF_Spxs_Add::goodsColumns(bool second) const
{
    QList<GridColumn> columns = GoodsPicker::goodsColumns(second);
    for (GridColumn &c : columns) {
        if (c.field == QLatin1String("g_sn"))
            c.footerText = QStringLiteral("商品数：");
        if (c.field == QLatin1String("g_pjjj")) {
            // A sale shows the preset sale price, not the cost.
            c.field = QStringLiteral("g_sj");
            c.caption = QStringLiteral("预设售价");
        }
    }
    return columns;
}

QList<GridColumn> TF_Spxs_Add::basketColumns() const
{
    QList<GridColumn> columns = GoodsPicker::basketColumns();
    const bool money = moneyRight(rules().kind());
    for (qsizetype i = 0; i < columns.size(); ++i) {
        GridColumn &c = columns[i];
        if (c.field == QLatin1String("ts_dj")) {
            GridColumn rate = typedColumn(QStringLiteral("ts_dzl"), QStringLiteral("打折率"), GridColumnType::Price, 60);
            rate.decimals = 4;
            GridColumn discounted = typedColumn(QStringLiteral("zhj"), QStringLiteral("折后价"), GridColumnType::Price,
                                                70);
            // A gift's rate and price say nothing without the right.
            rate.visible = discounted.visible = money || hasDefaultQty();
            // insert() may move the list's storage, so c must not be used from here on. With ts_dj
            // at index 3 the rate goes to 4 and the discounted price to 5; i then becomes 5 and
            // the loop goes on at 6.
            columns.insert(i + 1, rate);
            columns.insert(i + 2, discounted);
            i += 2;
        }
    }
    return columns;
}

bool TF_Spxs_Add::mayPick(const QString &)
{
    if (!defaultQty())
        return false;
    // The stock comes from the current row of the shown list, not from the argument, so the goods
    // asked about must be the focused ones.
    const Decimal listed = Decimal::fromVariant(shownGoodsGrid()->currentValue(QStringLiteral("kc_sl")));
    if (!(listed > Decimal()) && !negativeStockAllowed()) {
        messages::notice(QStringLiteral("库存为零不能销售！"));
        return false;
    }
    return true;
}

void TF_Spxs_Add::stageRows(const QStringList &keys)
{
    // The test also guards constFirst() below, which must not be called on an empty list.
    if (keys.isEmpty() || !defaultQty())
        return;
    addGoods({keys.constFirst()}, Decimal(1));
}

TF_Spxs_Add2::TF_Spxs_Add2(const KindRules &rules, const DocumentScreenConfig &config, LineDialog *lineDialog,
                           QWidget *parent)
    : TF_Spxs_Add(rules, config, lineDialog, parent)
{
    setObjectName(QStringLiteral("F_Spxs_Add2"));
    setWindowTitle(QStringLiteral("增加商品(商品赠送)"));
}
