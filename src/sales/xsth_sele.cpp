/*
 * Adapts the shared line dialog to customer returns. The constructor sets the captions and puts
 * the chooser button in the inherited input grid, and the overrides supply the history's columns,
 * set the price widgets by right and parameter, and add the unit cost to the line's values.
 */
#include "xsth_sele.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

#include "displayformats_widgets.h"
#include "params.h"
#include "price.h"
#include "runtime.h"
#include "salecommon.h"

TF_Xsth_Sele::TF_Xsth_Sele(const KindRules &rules, const DocumentScreenConfig &config, QWidget *parent)
    : LineDialog(rules, config, parent)
{
    setObjectName(QStringLiteral("F_Xsth_Sele"));
    qtyCaption()->setText(QStringLiteral("数量："));
    priceCaption()->setText(QStringLiteral("退货单价："));
    btnPrice = new QToolButton(this);
    btnPrice->setText(QStringLiteral("..."));
    // Without a focus policy the button takes focus neither by Tab nor by click, so keyboard entry
    // stays in the fields.
    btnPrice->setFocusPolicy(Qt::NoFocus);
    inputGrid()->addWidget(btnPrice, 1, 2);
    connect(btnPrice, &QToolButton::clicked, this, &TF_Xsth_Sele::choosePrice);
}

QList<GridColumn> TF_Xsth_Sele::historyColumns() const
{
    // The sales of the goods item, for reference.
    return {typedColumn(QStringLiteral("ls_xsrq"), QStringLiteral("销售日期"), GridColumnType::Date, 90),
            textColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
            typedColumn(QStringLiteral("ls_dj"), QStringLiteral("销售单价"), GridColumnType::Price, 80),
            typedColumn(QStringLiteral("ls_sl"), QStringLiteral("数量"), GridColumnType::Quantity, 80, GridSummary::Sum),
            typedColumn(QStringLiteral("ls_zje"), QStringLiteral("总金额"), GridColumnType::Amount, 90)};
}

bool TF_Xsth_Sele::fillKindFields(const std::optional<LineRow> &)
{
    // The price shows with the right and is changed only with cs_xgdj; the
    // last purchase price is no concern of a return.
    const bool money = moneyRight(rules().kind());
    btnPrice->setVisible(money);
    // cs_xgdj matters only to an operator with the money right; without that right the price field
    // stays enabled whatever the parameter says.
    const bool changeable = !money || isTrue(runtime().param(QStringLiteral("cs_xgdj")));
    tgpjjj->setEnabled(changeable);
    btnPrice->setEnabled(changeable);
    lastPriceCaption()->hide();
    lblLastPrice->hide();
    return true;
}

QString TF_Xsth_Sele::checkValues(LineValues &v)
{
    // The line is completed here rather than tested: v gains th_cbj, and the result is empty for
    // every input.
    addUnitCost(v, QStringLiteral("th_cbj"), goods(), target());
    return QString();
}

void TF_Xsth_Sele::choosePrice() { choosePriceInto(this, tgpjjj, goods(), lblName->text(), QStringLiteral("xsth")); }
