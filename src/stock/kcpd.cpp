/*
 * Fits the shared document frame to stocktakings, with a line dialog, a picker and a screen of its
 * own. A goods item is counted once per document, so both the dialog and the picker ask the basket
 * before adding one. A line's amount depends on the book quantity: fillKindFields() fetches it
 * into m_book and checkValues() uses it later, so the first must have run for the line being
 * edited. The screen adds a footer with the book and counted totals and refreshes it whenever the
 * entry lines change.
 */
#include "kcpd.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "basket.h"
#include "datagrid.h"
#include "displayformats_widgets.h"
#include "entrytab.h"
#include "kcpd_cancelall.h"
#include "kcpd_config.h"
#include "kcpd_import.h"
#include "kcpd_rules.h"
#include "keptdialogs.h"
#include "keyeddialog.h"
#include "messages.h"
#include "modidate.h"
#include "querytab.h"
#include "runtime.h"
#include "screenformats.h"
#include "screens.h"

// ---- line dialog ------------------------------------------------------------------

TF_Kcpd_Sele::TF_Kcpd_Sele(const KindRules &rules, const DocumentScreenConfig &config, QWidget *parent)
    : LineDialog(rules, config, parent)
{
    setObjectName(QStringLiteral("F_Kcpd_Sele"));
    qtyCaption()->setText(QStringLiteral("盘点数量："));
    // With the history grid hidden the dialog needs a size of its own, set on the next line.
    historyGrid->hide();
    resize(620, 300);
}

// The stored line passed in is not used: the book quantity is looked up by row id, or staged
// afresh for a new line. A false answer means the goods item was refused and the operator has been
// told.
bool TF_Kcpd_Sele::fillKindFields(const std::optional<LineRow> &)
{
    // A count carries no money the operator sees, and its line no note.
    for (QWidget *w :
         {static_cast<QWidget *>(tgpjjj), static_cast<QWidget *>(tzje), static_cast<QWidget *>(priceCaption()),
          static_cast<QWidget *>(amountCaption()), static_cast<QWidget *>(lastPriceCaption()),
          static_cast<QWidget *>(lblLastPrice), static_cast<QWidget *>(lblNote), static_cast<QWidget *>(tnote)})
        w->hide();
    const QString op = runtime().curOperatorName;
    // Only the two adding modes test for a line already there; when editing, the test would find
    // the very line being edited. There is no default case, so a new mode needs its own source for
    // m_book.
    switch (mode()) {
    case LineDialogMode::PickerAdd:
    case LineDialogMode::EntryNew:
        // One line per goods item: the basket and every operator's lines
        // under the number.
        if (Basket(rules(), op).holds(goods(), target(), true)) {
            messages::notice(kCountedAlreadyText);
            return false;
        }
        // A new line has no row to read from, so its book quantity is the start quantity of a
        // fresh staging; where that is missing, zero is used and the whole count is a difference.
        m_book = rules().stage(goods(), target()).startQty.value_or(Decimal());
        break;
    case LineDialogMode::PickerEdit:
        // Basket rows are looked up together with the operator, whereas the entry and pending
        // lines below are found by row id alone.
        m_book = basketBookQuantity(rowId(), op);
        break;
    case LineDialogMode::EntryEdit:
    case LineDialogMode::PendingEdit:
        m_book = lineBookQuantity(rowId());
        break;
    }
    return true;
}

QString TF_Kcpd_Sele::checkValues(LineValues &v)
{
    // Replaces whatever amount the values arrived with: it is worked out from the count, the book
    // quantity and the price, not from count and price alone. A stale m_book would therefore give
    // a wrong amount without any message.
    v.amount = differenceValue(v.qty, m_book, v.price);
    return {};
}

// ---- picker -----------------------------------------------------------------------

TF_Kcpd_Add::TF_Kcpd_Add(const KindRules &rules, const DocumentScreenConfig &config, LineDialog *lineDialog,
                         QWidget *parent)
    : GoodsPicker(rules, config, lineDialog, parent)
{
    setObjectName(QStringLiteral("F_Kcpd_Add"));
}

QList<GridColumn> TF_Kcpd_Add::goodsColumns(bool second) const
{
    QList<GridColumn> columns = GoodsPicker::goodsColumns(second);
    // Removed by field name in both of the picker's goods lists, rather than hidden; if the base
    // stops supplying the column, nothing happens.
    columns.removeIf([](const GridColumn &c) { return c.field == QLatin1String("g_pjjj"); });
    return columns;
}

QList<GridColumn> TF_Kcpd_Add::basketColumns() const
{
    using T = GridColumnType;
    // The name column also carries the row count of the basket.
    GridColumn name = textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 140);
    name.summary = GridSummary::Count;
    // The field ts_je holds the stock quantity here, so it is typed and summed as a quantity, not
    // as money. The row id and goods number are kept hidden.
    return {name,
            textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 45),
            textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80),
            textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 50),
            typedColumn(QStringLiteral("ts_sl"), QStringLiteral("盘点数量"), T::Quantity, 70, GridSummary::Sum),
            typedColumn(QStringLiteral("ts_je"), QStringLiteral("库存数量"), T::Quantity, 70, GridSummary::Sum),
            hiddenColumn(QStringLiteral("id"), QString(), T::Integer),
            hiddenColumn(QStringLiteral("g_sn"))};
}

void TF_Kcpd_Add::stageRows(const QStringList &keys)
{
    Basket basket(rules(), runtime().curOperatorName);
    // The chosen goods are first sorted into new and already counted ones. Of three keys with one
    // already held, two are staged and the operator gets one notice, however many were refused.
    QStringList fresh;
    bool refused = false;
    for (const QString &g : keys) {
        if (basket.holds(g, target(), true))
            refused = true;
        else
            fresh << g;
    }
    // Everything new goes in with a single call and a quantity of 1.
    basket.addSeveral(fresh, Decimal(1), target(), true, true);
    // Reloaded before the notice, so the basket already shows the added rows when the message
    // appears.
    reloadBasket();
    if (refused)
        messages::notice(kCountedAlreadyText);
}

// ---- screen -----------------------------------------------------------------------

TF_Kcpd::TF_Kcpd(QWidget *owner)
    : DocumentScreen(documentKind(QStringLiteral("PD")), std::make_unique<KcpdRules>(), kcpdScreenConfig(), owner)
{
}

QString TF_Kcpd::openPicker(const DocTarget &target, bool pending)
{
    // The template arguments choose the stocktaking's picker and line dialog; the picker relies on
    // this line dialog for the book quantity and the test for repeated goods.
    return keptdialogs::openPicker<TF_Kcpd_Add, TF_Kcpd_Sele>(this, target, pending);
}

bool TF_Kcpd::openLineDialog(LineDialogMode mode, const DocTarget &target, const QString &goods, qint64 lineId)
{
    return keptdialogs::openLineDialog<TF_Kcpd_Sele>(this, mode, target, goods, lineId);
}

QString TF_Kcpd::openHeaderEditor(const QString &number)
{
    return keptdialogs::openHeaderEditor<TF_ModiDate>(this, number);
}

void TF_Kcpd::addEntryCommands(EntryTab *entry)
{
    QPushButton *import = plainButton(QStringLiteral("盘点数据导入"), entry);
    import->setObjectName(QStringLiteral("btnImport"));
    import->setToolTip(QStringLiteral("模板中标题为红色的列,要求必须输入！"));
    connect(import, &QPushButton::clicked, this, &TF_Kcpd::importCounts);
    entry->addCommand(import);

    // One holder for both captions and fields, since the entry tab takes its footer as a single
    // widget; the holder owns them.
    auto *totals = new QWidget(entry);
    auto *row = new QHBoxLayout(totals);
    row->setContentsMargins(0, 0, 0, 0);
    m_bookTotal = new CurrencyEdit(totals);
    m_bookTotal->setObjectName(QStringLiteral("tkcsl"));
    m_countedTotal = new CurrencyEdit(totals);
    m_countedTotal->setObjectName(QStringLiteral("tpdsl"));
    // Pairs each caption with its field so that both are set up alike; the structured binding
    // copies the pointer, not the field.
    for (auto [caption, edit] : {std::pair{QStringLiteral("库存数量："), m_bookTotal},
                                 std::pair{QStringLiteral("盘点数量："), m_countedTotal}}) {
        edit->setReadOnly(true);
        // Display only: without focus, the Tab key passes over the totals.
        edit->setFocusPolicy(Qt::NoFocus);
        edit->setKeepsTextWhole(true);
        row->addWidget(new QLabel(caption, totals));
        row->addWidget(edit);
    }
    entry->addFooter(totals);
}

void TF_Kcpd::entryLinesChanged()
{
    // The fields exist only after addEntryCommands() has run; a change of lines reported earlier
    // has nothing to show. Both are created together, so testing one is enough.
    if (!m_bookTotal)
        return;
    // Read at each change, so altered display settings take effect without reopening the screen.
    const DisplayFormatSettings settings = currentDisplayFormatSettings();
    setQtyEditFormat(m_bookTotal, settings);
    setQtyEditFormat(m_countedTotal, settings);
    // Both totals come from one call for the number shown and the current operator, so they
    // describe the same lines.
    const CountTotals t = countTotals(entryTab()->shownNumber(), runtime().curOperatorName);
    m_bookTotal->setValue(t.book);
    m_countedTotal->setValue(t.counted);
}

void TF_Kcpd::addQueryCommands(QueryTab *query)
{
    auto *cancelAll = plainButton(QStringLiteral("取消盘点之后的全部单据"), query);
    cancelAll->setObjectName(QStringLiteral("btnUnChkAll"));
    // The action takes nothing from the query tab: no selected document is passed, and the last
    // stocktaking is determined inside the call.
    query->addCancelCommand(cancelAll, [] { cancelDocumentsAfterLastStocktaking(); });
}

void TF_Kcpd::importCounts()
{
    EntryTab *entry = entryTab();
    // The wizard is a direct child found by class, so the first one created is used again.
    auto *d = findChild<TF_Kcpd_Import *>(QString(), Qt::FindDirectChildrenOnly);
    if (!d)
        d = new TF_Kcpd_Import(this);
    // Has to come before each exec(): the kept wizard would otherwise still hold the previous
    // draft's target and warehouse name.
    d->activate(entry->target(), entry->warehouseName());
    d->exec();
    // Read after the dialog closes, and passed on whether or not it was completed.
    showImportedNumber(d->importedNumber(), entry);
}

// Registered by class name, the text under which the screen is looked up, so it must stay as it is
// if the class is renamed.
void registerStocktakingScreen() { screens::registerScreen(QStringLiteral("TF_Kcpd"), screens::entryOf<TF_Kcpd>()); }
