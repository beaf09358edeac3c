/*
 * Keeps price, rate and total of a sale line in step. A changed rate recomputes the total, while a
 * typed total is turned back into a rate, and the discounted price label follows both. On
 * confirmation the rate is tested, the amount is computed again from the fields, and the rate, tag
 * and unit cost are put into the values to be written. The gift dialog reuses this with price and
 * total held at 0 and the rate at 1.
 */
#include "spxs_sele.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

#include "datagrid.h"
#include "displayformats_widgets.h"
#include "params.h"
#include "price.h"
#include "prices.h"
#include "runtime.h"
#include "salecommon.h"
#include "spxs_rules.h"
#include "stockshortage.h"

TF_Spxs_Sele::TF_Spxs_Sele(const KindRules &rules, const DocumentScreenConfig &config, QWidget *parent)
    : LineDialog(rules, config, parent)
{
    setObjectName(QStringLiteral("F_Spxs_Sele"));
    setWindowTitle(QStringLiteral("商品信息(商品销售)"));
    qtyCaption()->setText(QStringLiteral("数量："));
    priceCaption()->setText(QStringLiteral("参考售价："));
    amountCaption()->setText(QStringLiteral("总计："));

    trate = new CurrencyEdit(this);
    trate->setObjectName(QStringLiteral("tdzl"));
    trate->setDecimalPlaces(4);
    trate->setEditMaxLength(4);
    // The filter sees the rate field's focus events, which show and hide the hint.
    trate->installEventFilter(this);
    lblDiscounted = new QLabel(this);
    lblDiscounted->setObjectName(QStringLiteral("lblZhdj"));
    lblRateHint = new QLabel(QStringLiteral("1为不打折,0.8为打8折"), this);
    lblRateHint->setStyleSheet(QStringLiteral("color: red"));
    lblRateHint->hide();
    btnPrice = new QToolButton(this);
    btnPrice->setText(QStringLiteral("..."));
    // Without focus of its own, the button does not take the cursor out of the field being typed
    // in.
    btnPrice->setFocusPolicy(Qt::NoFocus);
    // The cells used here must be free in the base's grid. The gift dialog later hides by row
    // number, so widgets moved to row 0 would stay visible there.
    QGridLayout *g = inputGrid();
    g->addWidget(btnPrice, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("打折率："), this), 5, 0);
    g->addWidget(trate, 5, 1);
    g->addWidget(lblRateHint, 6, 1);
    g->addWidget(new QLabel(QStringLiteral("折后单价："), this), 7, 0);
    g->addWidget(lblDiscounted, 7, 1);

    connect(trate, &QLineEdit::textChanged, this, [this] {
        // A rate of 0 is refused at 确定; it does not empty the total.
        if (!trate->value().isZero())
            recomputeAmount();
        showDiscounted();
    });
    connect(tgpjjj, &QLineEdit::textChanged, this, &TF_Spxs_Sele::showDiscounted);
    connect(btnPrice, &QToolButton::clicked, this, &TF_Spxs_Sele::choosePrice);
}

QList<GridColumn> TF_Spxs_Sele::historyColumns() const
{
    QList<GridColumn> columns = LineDialog::historyColumns();
    for (GridColumn &c : columns) {
        if (c.field == QLatin1String("ls_xsrq"))
            c.caption = QStringLiteral("销售日期");
        else if (c.field == QLatin1String("ls_dj"))
            c.caption = QStringLiteral("销售单价");
    }
    return columns;
}

bool TF_Spxs_Sele::fillKindFields(const std::optional<LineRow> &stored)
{
    // An id alone does not tell a basket row from a document line, so the mode decides which of
    // them storedRate() is asked for.
    const bool basketRow = mode() == LineDialogMode::PickerEdit;
    trate->setValue(stored ? storedRate(stored->id, basketRow) : Decimal(1));
    // A new line starts at one piece, whatever the dialog was last closed
    // with (an Esc leaves the typed quantity in the kept dialog).
    if (!stored)
        tsl->setValue(Decimal(1));
    lblRateHint->hide();
    // The price is shown only with the right, and changed only with cs_xgdj.
    const bool money = moneyRight(rules().kind());
    btnPrice->setVisible(money);
    const bool changeable = !money || isTrue(runtime().param(QStringLiteral("cs_xgdj")));
    // The total and the rate stay editable without the right; the last
    // purchase price is no concern of a sale.
    tzje->show();
    amountCaption()->show();
    lastPriceCaption()->hide();
    lblLastPrice->hide();
    tgpjjj->setEnabled(changeable);
    btnPrice->setEnabled(changeable);
    // Setting the rate above may already have run its handler while other fields still held old
    // values; this pass settles the total once they are all in place.
    recomputeAmount();
    showDiscounted();
    return true;
}

Decimal TF_Spxs_Sele::computedAmount(const Decimal &qty, const Decimal &price) const
{
    // The rate is folded into the price and the base does the rest: 50 at 0.8 goes in as 40, and 3
    // pieces give 120.
    return LineDialog::computedAmount(qty, price * trate->value());
}

void TF_Spxs_Sele::amountTyped()
{
    const Decimal base = tsl->value() * tgpjjj->value();
    // With a quantity or price of 0 there is nothing to divide by, so the rate stays as it was.
    if (base.isZero())
        return;
    // Unblocked, the rate's textChanged handler would recompute the total and overwrite what is
    // being typed. As that handler is silent here, the label is refreshed by hand below. A total
    // of 100 for 3 pieces at 50 gives 100 / 150 = 0.6667.
    const QSignalBlocker block(trate);
    trate->setValue(tzje->value().dividedBy(base, 4));
    showDiscounted();
}

void TF_Spxs_Sele::showDiscounted() { lblDiscounted->setText((tgpjjj->value() * trate->value()).toString()); }

void TF_Spxs_Sele::setKindColumns(LineValues &v, const Decimal &rate, const QString &giftTag) const
{
    // The same rate goes out under two names, ls_dzl for the document line and ts_dzl for the
    // basket row, while the tag is t_zp in both.
    v.lineExtra.insert(QStringLiteral("ls_dzl"), rate.toVariant());
    v.lineExtra.insert(QStringLiteral("t_zp"), giftTag);
    v.basketExtra.insert(QStringLiteral("ts_dzl"), rate.toVariant());
    v.basketExtra.insert(QStringLiteral("t_zp"), giftTag);
    addUnitCost(v, QStringLiteral("ls_cbj"), goods(), target());
}

QString TF_Spxs_Sele::checkKindFields()
{
    // Refuses negative rates as well as 0, and puts the cursor where the correction is due.
    if (!(trate->value() > Decimal())) {
        trate->setFocus();
        return QStringLiteral("打折率错误，重新输入！");
    }
    return QString();
}

QString TF_Spxs_Sele::checkValues(LineValues &v)
{
    // Computed from the rounded rate, not taken from the total field: a typed 100 that became
    // 0.6667 on 150 enters here as 100.005.
    v.amount = computedAmount(v.qty, v.price);
    setKindColumns(v, trate->value(), QString());
    return QString();
}

CheckResult TF_Spxs_Sele::quantityShortage(const Decimal &qty, const DocTarget &target) const
{
    CheckResult r = shortageCheck(goodsShortage(target.warehouse, goods(), qty, kSaleShortQuestion, kSaleShortRefusal));
    // The cost question is added only when the stock test has not refused, and it joins any
    // question that test has already put.
    if (r.outcome.ok()) {
        const QString below = belowCostQuestion(goods(), tgpjjj->value(), trate->value());
        if (!below.isEmpty())
            r.questions << below;
    }
    return r;
}

void TF_Spxs_Sele::choosePrice() { choosePriceInto(this, tgpjjj, goods(), lblName->text(), QStringLiteral("spxs")); }

bool TF_Spxs_Sele::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == trate && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        lblRateHint->setVisible(event->type() == QEvent::FocusIn);
    // The event is only watched here; the base still handles it and decides whether it goes on.
    return LineDialog::eventFilter(watched, event);
}

// ---- gift ---------------------------------------------------------------------

TF_Spxs_Sele2::TF_Spxs_Sele2(const KindRules &rules, const DocumentScreenConfig &config, QWidget *parent)
    : TF_Spxs_Sele(rules, config, parent)
{
    setObjectName(QStringLiteral("F_Spxs_Sele2"));
    setWindowTitle(QStringLiteral("商品信息(商品赠送)"));
}

bool TF_Spxs_Sele2::fillKindFields(const std::optional<LineRow> &stored)
{
    // Only the quantity and the note are typed: the rows between them go.
    QGridLayout *g = inputGrid();
    // Row 0 is left alone, and itemAtPosition() returns null for an empty cell, hence the test of
    // item first.
    for (int row = 1; row < g->rowCount(); ++row)
        for (int col = 0; col < g->columnCount(); ++col) {
            QLayoutItem *item = g->itemAtPosition(row, col);
            if (item && item->widget() && item->widget() != tnote && item->widget() != lblNote)
                item->widget()->hide();
        }
    tgpjjj->setValue(Decimal());
    // The inherited checkKindFields() still runs for a gift and refuses a rate of 0, so the hidden
    // field needs this 1.
    trate->setValue(Decimal(1));
    tzje->setValue(Decimal());
    if (!stored)
        tsl->setValue(Decimal(1));
    return true;
}

QString TF_Spxs_Sele2::checkValues(LineValues &v)
{
    if (!(v.qty > Decimal()))
        return kGiftQtyRefusal;
    v.price = Decimal();
    v.amount = Decimal();
    setKindColumns(v, Decimal(1), kGiftTag);
    return QString();
}

CheckResult TF_Spxs_Sele2::quantityShortage(const Decimal &qty, const DocTarget &target) const
{
    CheckResult r;
    // Stock equal to the quantity passes: 5 in stock cover 5, while 6 raise the question. A
    // shortage is only asked about, and cost is not compared, the price being 0.
    if (getStockQty(target.warehouse, goods()) < qty)
        r.questions << kGiftShortQuestion;
    return r;
}
