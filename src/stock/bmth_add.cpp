/*
 * Turns lines of earlier requisitions into lines of a return, working with source line ids
 * throughout instead of goods codes. The picker stages picked rows in the basket through
 * stageReturnSources, or hands a whole requisition to returnWholeRequisition and closes; the line
 * dialog deals with one line at a time. In the dialog fillKindFields has to run first, because it
 * sets m_source and m_sourceNumber, which checkValues, basketSource and chosenKey read. The source
 * line is looked up again when values are checked, so the price is not taken from what the dialog
 * has been showing.
 */
#include "bmth_add.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>

#include "datagrid.h"
#include "datamodule.h"
#include "displayformats_widgets.h"
#include "keyeddialog.h"
#include "linewrites.h"
#include "messages.h"
#include "returnsources.h"
#include "runtime.h"
#include "screenformats.h"

// ---- line dialog --------------------------------------------------------------

TF_Bmth_Sele::TF_Bmth_Sele(const KindRules &rules, const DocumentScreenConfig &config, QWidget *parent)
    : LineDialog(rules, config, parent)
{
    setObjectName(QStringLiteral("F_Bmth_Sele"));
    lblSourceNumber = new QLabel(this);
    lblTaken = new QLabel(this);
    lblReturned = new QLabel(this);
    for (QLabel *l : {lblSourceNumber, lblTaken, lblReturned})
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    qtyCaption()->setText(QStringLiteral("退回数量："));
    priceCaption()->setText(QStringLiteral("成本价："));
    const QString red = QStringLiteral("color: red; font-weight: bold");
    qtyCaption()->setStyleSheet(red);
    tsl->setStyleSheet(red);
    // The price is the source line's.
    tgpjjj->setReadOnly(true);
    // Read-only alone would still let Tab or a click put the cursor in the field; NoFocus keeps
    // both out.
    tgpjjj->setFocusPolicy(Qt::NoFocus);

    // The source line first, then what is typed.
    QGridLayout *grid = inputGrid();
    const QList<std::pair<QWidget *, QWidget *>> rows = {{new QLabel(QStringLiteral("领用单号："), this), lblSourceNumber},
                                                         {new QLabel(QStringLiteral("领用数量："), this), lblTaken},
                                                         {new QLabel(QStringLiteral("已退回数："), this), lblReturned},
                                                         {qtyCaption(), tsl},
                                                         {priceCaption(), tgpjjj},
                                                         {lblNote, tnote},
                                                         {amountCaption(), tzje},
                                                         {lastPriceCaption(), lblLastPrice}};
    // All widgets are taken out before one is placed, since the fields inherited from the frame
    // may sit in cells the new order needs. For the new source labels, which are in no layout yet,
    // removeWidget does nothing.
    for (const auto &[caption, field] : rows) {
        grid->removeWidget(caption);
        grid->removeWidget(field);
    }
    for (int r = 0; r < rows.size(); ++r) {
        grid->addWidget(rows[r].first, r, 0);
        grid->addWidget(rows[r].second, r, 1);
    }
    historyGrid->hide();
    resize(640, 330);
}

// Resolves the source line by mode, because rowId() stands for a basket row, a return line or the
// source line itself. When the source line is gone it gives a notice and returns false before a
// label, the price or m_sourceNumber is touched; m_source has been replaced by then.
bool TF_Bmth_Sele::fillKindFields(const std::optional<LineRow> &)
{
    switch (mode()) {
    case LineDialogMode::PickerEdit:
        m_source = basketRowSource(rowId(), runtime().curOperatorName);
        break;
    case LineDialogMode::EntryEdit:
    case LineDialogMode::PendingEdit:
        m_source = returnLineSource(rowId());
        break;
    // PickerAdd ends up here: the picker's rowKey() is the source line's id, so the row id needs
    // no lookup.
    default:
        m_source = rowId();
        break;
    }
    const std::optional<ReturnSource> s = returnSource(m_source);
    if (!s) {
        messages::notice(kReturnSourceGoneText);
        return false;
    }
    m_sourceNumber = s->requisition;
    const int qtyDecimals = currentDisplayFormatSettings().qtyDecimals;
    lblSourceNumber->setText(s->requisition);
    lblTaken->setText(s->taken.toString(qtyDecimals));
    lblReturned->setText(s->returned.toString(qtyDecimals));
    tgpjjj->setValue(s->price);
    // Only a new pick proposes the whole rest and an empty note. In the edit modes both fields are
    // left alone, so the values of the line being edited are not overwritten.
    if (mode() == LineDialogMode::PickerAdd) {
        tsl->setValue(s->rest());
        tnote->clear();
    }
    // No amount to type and no purchase price here.
    for (QWidget *w : {static_cast<QWidget *>(amountCaption()), static_cast<QWidget *>(tzje),
                       static_cast<QWidget *>(lastPriceCaption()), static_cast<QWidget *>(lblLastPrice)})
        w->hide();
    return true;
}

// An empty result accepts the values, other text is the refusal to show. The quantity is checked
// before price and amount are filled in, and the amount is computed last because it depends on the
// replaced price.
QString TF_Bmth_Sele::checkValues(LineValues &v)
{
    if (const QString refusal = checkReturnQty(m_source, v.qty); !refusal.isEmpty())
        return refusal;
    // The price stays the source line's, whatever the edit shows.
    if (const std::optional<ReturnSource> s = returnSource(m_source)) {
        v.price = s->price;
        v.amount = lineAmount(v.qty, v.price);
    }
    return QString();
}

BasketSource TF_Bmth_Sele::basketSource() const { return {QString::number(m_source), m_sourceNumber}; }

// The source line's id matches the picker's row key, so the same goods taken on two requisitions
// stay two separate choices.
QString TF_Bmth_Sele::chosenKey() const { return QString::number(m_source); }

// ---- picker ---------------------------------------------------------------------

TF_Bmth_Add::TF_Bmth_Add(const KindRules &rules, const DocumentScreenConfig &config, LineDialog *lineDialog,
                         QWidget *parent)
    : GoodsPicker(rules, config, lineDialog, parent)
{
    setObjectName(QStringLiteral("F_Bmth_Add"));
    lblSearchHint->setText(QStringLiteral("请输入商品编号或名称查询商品,查询到商品后添加到右边所选商品"));
    btnWhole = plainButton(QStringLiteral("整单退回"), this);
    btnWhole->setToolTip(QStringLiteral("把当前商品所在领用单的全部剩余商品退回"));
    btnWhole->setMinimumHeight(36);
    addListButton(btnWhole);
    connect(btnWhole, &QPushButton::clicked, this, &TF_Bmth_Add::wholeRequisition);
    // The lists are sorted by the grid, not read again.
    for (DataGrid *g : {gridGoods1, gridGoods2})
        g->setSortMode(DataGrid::SortMode::InMemory);
    // The lists are wider than the goods lists of the other pickers.
    resize(1400, 680);
}

void TF_Bmth_Add::resizeEvent(QResizeEvent *event)
{
    // The frame handles the resize first, so that the basket width set below has the last word.
    GoodsPicker::resizeEvent(event);
    // Two sevenths of the picker's width, held between 360 and 480: 1400 gives 400, 1000 gives 285
    // and is raised to 360, 2100 gives 600 and is cut to 480.
    basketGroup->setFixedWidth(qBound(360, width() * 2 / 7, 480));
}

QList<GridColumn> TF_Bmth_Add::goodsColumns(bool second) const
{
    // The frame's goods columns, narrower, around those of the source line.
    QMap<QString, GridColumn> frame;
    for (const GridColumn &c : GoodsPicker::goodsColumns(second))
        frame.insert(c.field, c);
    const auto goods = [&frame](const char *field, int width) {
        // value() returns a copy, so the width change does not reach the map. A field the frame
        // does not supply would come back as a default column, so the names used below must exist
        // in the frame's list.
        GridColumn c = frame.value(QLatin1String(field));
        c.width = width;
        return c;
    };
    using T = GridColumnType;
    // Two of these columns are read by code as well: the hidden id is the row key, and gl_djh
    // tells wholeRequisition() which requisition the focused row belongs to. Neither can be
    // dropped as mere display.
    return {goods("g_sn", 80),
            goods("g_name", 130),
            textColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 70),
            goods("dw_name", 40),
            goods("gg_name", 70),
            typedColumn(QStringLiteral("ly_sl"), QStringLiteral("领用数"), T::Quantity, 60),
            typedColumn(QStringLiteral("ly_hhsl"), QStringLiteral("退回数"), T::Quantity, 60),
            textColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
            goods("color_name", 50),
            hiddenColumn(QStringLiteral("id"), QString(), T::Integer),
            frame.value(QStringLiteral("g_jm")),
            frame.value(QStringLiteral("g_sptm"))};
}

// The keys are source line ids as text, as rowKey() names them. The basket is reloaded afterwards
// because the staging bypasses its grid.
void TF_Bmth_Add::stageRows(const QStringList &keys)
{
    QList<qint64> sources;
    for (const QString &k : keys)
        sources << k.toLongLong();
    stageReturnSources(rules(), sources, runtime().curOperatorName);
    reloadBasket();
}

void TF_Bmth_Add::wholeRequisition()
{
    // The requisition is taken from the focused row alone. With an empty list or no focused row
    // there is none to return, and the click does nothing.
    DataGrid *grid = shownGoodsGrid();
    if (grid->isEmpty() || grid->currentRow() < 0)
        return;
    const QString requisition = db::valueText(grid->currentValue(QStringLiteral("gl_djh")));
    const Basket::Copy c = returnWholeRequisition(rules(), requisition, target(), picksForPending(),
                                                  runtime().curOperatorName);
    // After a refusal the picker stays open and reads the goods again, as the listed quantities
    // may no longer be current.
    if (!c.outcome.ok()) {
        messages::notice(c.outcome.message());
        reloadGoods();
        return;
    }
    // This notice accompanies a successful copy, so it does not stop the picker from closing with
    // the document's number.
    if (!c.notice.isEmpty())
        messages::notice(c.notice);
    closeWithLines(c.number);
}
