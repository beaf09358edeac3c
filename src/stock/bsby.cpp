/*
 * Runs one screen for two document kinds, loss at index 0 and overflow at index 1; this index ties
 * together rules, configuration, picker and line dialog. It comes from the kind selected for
 * entry, from the document's number for pending documents, or from the query tab for the advanced
 * query. Dialogs are created at first use, with the screen as parent, and reused, so state
 * belonging to one line or one query has to be reset at each opening. Context for the dialogs
 * travels through fields of the runtime, set before they open.
 */
#include "bsby.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "bsby_config.h"
#include "bsby_rules.h"
#include "datagrid.h"
#include "displayformats_widgets.h"
#include "entrytab.h"
#include "kcdb_cx.h"
#include "keyeddialog.h"
#include "modidate.h"
#include "partnerfield.h"
#include "params.h"
#include "querytab.h"
#include "runtime.h"
#include "screens.h"

namespace {
const QString kAdvancedQueryScreen = QStringLiteral("TF_Bsby_Cx");

// The entry tab's kind combo in the place of a partner: its choice is the
// kind the screen enters.
class KindField : public PartnerField {
public:
    KindField(DocumentScreen *screen, QWidget *parent) : PartnerField(parent), m_screen(screen)
    {
        combo = new QComboBox(this);
        combo->setObjectName(QStringLiteral("comDjlx"));
        combo->setMinimumWidth(110);
        // The items follow the order of the screen's kinds, so the combo's index can go to
        // switchKind() unchanged.
        for (int i = 0; i < screen->kindCount(); ++i)
            combo->addItem(screen->configAt(i).entry.title);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(combo);
        // Connected only after the items are in: the first addItem moves the index from -1 to 0
        // and would otherwise call switchKind(0) while the field is still being built.
        connect(combo, &QComboBox::currentIndexChanged, this, [this](int index) { m_screen->switchKind(index); });
    }
    // Brings the combo back to the screen's current kind. The signals are blocked because
    // setCurrentIndex would otherwise call switchKind() as if the user had chosen.
    void reset() override
    {
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(m_screen->kindIndex());
    }

    QComboBox *combo;

private:
    // Not owned. The combo's handler and reset() both use it, so the screen must outlive the
    // field.
    DocumentScreen *m_screen;
};
}  // namespace

// ---- line dialog ---------------------------------------------------------------

TF_Bsby_Sele::TF_Bsby_Sele(const KindRules &rules, const DocumentScreenConfig &config, QWidget *parent)
    : LineDialog(rules, config, parent)
{
    setObjectName(QStringLiteral("F_Bsby_Sele"));
    tnote->setMaxLength(60);
    historyGrid->hide();
    resize(620, 320);
}

bool TF_Bsby_Sele::fillKindFields(const std::optional<LineRow> &stored)
{
    // Quantity and note only: the cost is the warehouse's, never typed.
    for (QWidget *w : {static_cast<QWidget *>(tgpjjj), static_cast<QWidget *>(tzje),
                       static_cast<QWidget *>(priceCaption()), static_cast<QWidget *>(amountCaption()),
                       static_cast<QWidget *>(lastPriceCaption()), static_cast<QWidget *>(lblLastPrice)})
        w->hide();
    lblNote->show();
    tnote->show();
    // The dialog instance is reused, so the price of a line edited earlier must be dropped;
    // otherwise a newly added line would be given that price.
    m_storedPrice.reset();
    if (stored)
        m_storedPrice = stored->values.price;
    return true;
}

// Replaces whatever price came in: a stored line keeps its own, a new one gets the price that
// stage() gives for the goods and target. A line stored at 5 thus stays at 5 even if stage() would
// now give 6. The amount is computed afterwards from that price, and no values are refused here.
QString TF_Bsby_Sele::checkValues(LineValues &values)
{
    values.price = m_storedPrice ? *m_storedPrice : rules().stage(goods(), target()).price;
    values.amount = rules().lineAmount(values.qty, values.price);
    return {};
}

// ---- picker ----------------------------------------------------------------------

TF_Bsby_Add::TF_Bsby_Add(const KindRules &rules, const DocumentScreenConfig &config, LineDialog *lineDialog,
                         QWidget *parent)
    : GoodsPicker(rules, config, lineDialog, parent)
{
    setObjectName(QStringLiteral("F_Bsby_Add"));
}

QList<GridColumn> TF_Bsby_Add::goodsColumns(bool) const
{
    GridColumn code = textColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90);
    // The caption stands in this column's footer and the count in the next one's, so that they
    // read as one text; the name column's own count label is left empty for that reason.
    code.footerText = QStringLiteral("商品数：");
    GridColumn name = textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 150);
    name.summary = GridSummary::Count;
    name.countLabel = QString();
    return {code,
            name,
            textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 45),
            textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80),
            textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 50),
            typedColumn(QStringLiteral("kc_sl"), QStringLiteral("库存"), GridColumnType::Quantity, 70),
            hiddenColumn(QStringLiteral("g_jm")),
            hiddenColumn(QStringLiteral("g_sptm"))};
}

QList<GridColumn> TF_Bsby_Add::basketColumns() const
{
    // The goods code is hidden in the basket, so the count carries its caption itself instead of
    // borrowing a neighbour's footer.
    GridColumn name = textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 140);
    name.summary = GridSummary::Count;
    name.countLabel = QStringLiteral("商品数：");
    return {name,
            textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 45),
            textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80),
            textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 50),
            typedColumn(QStringLiteral("ts_sl"), QStringLiteral("数量"), GridColumnType::Quantity, 70, GridSummary::Sum),
            textColumn(QStringLiteral("t_ph"), QStringLiteral("备注"), 90),
            hiddenColumn(QStringLiteral("id"), QString(), GridColumnType::Integer),
            hiddenColumn(QStringLiteral("g_sn"))};
}

// ---- the screen ------------------------------------------------------------------

TF_Bsby::TF_Bsby(QWidget *owner)
    : DocumentScreen(documentKind(QStringLiteral("BS")), std::make_unique<BsbyRules>(QStringLiteral("BS")),
                     bsbyScreenConfig(0), owner)
{
    setObjectName(QStringLiteral("F_Bsby"));
    // Added second, so BY gets index 1, the same number its configuration is asked for. The
    // two-element dialog arrays and the index tests in advancedQuery() depend on this order.
    addKind(std::make_unique<BsbyRules>(QStringLiteral("BY")), bsbyScreenConfig(1));
}

void TF_Bsby::addQueryCommands(QueryTab *query)
{
    auto *advanced = plainButton(QStringLiteral("高级查询"), query);
    advanced->setObjectName(QStringLiteral("btn_Dele"));
    // Without the dialog the query has no narrowing to offer.
    advanced->setEnabled(screens::isRegistered(kAdvancedQueryScreen));
    connect(advanced, &QPushButton::clicked, this, &TF_Bsby::advancedQuery);
    query->addCommand(advanced);
}

PartnerField *TF_Bsby::makePartnerField(QWidget *parent) { return new KindField(this, parent); }

// Kinds are compared by address, so documentKindOf() has to return the very object the rules refer
// to, not an equal copy. A number matching neither kind falls back to the kind selected on the
// screen.
int TF_Bsby::kindIndexOf(const QString &number) const
{
    for (int i = 0; i < kindCount(); ++i)
        if (documentKindOf(number) == &rulesAt(i).kind())
            return i;
    return kindIndex();
}

LineDialog *TF_Bsby::lineDialog(int index)
{
    if (!m_lineDialogs[index])
        m_lineDialogs[index] = new TF_Bsby_Sele(rulesAt(index), configAt(index), this);
    return m_lineDialogs[index];
}

QString TF_Bsby::openPicker(const DocTarget &target, bool pending)
{
    // A pending document may be of another kind than the one selected for entry: with the combo on
    // BS, a pending BY document must still get the picker at index 1.
    const int index = pending ? kindIndexOf(target.number) : kindIndex();
    // A named local, so it lasts until run() has returned; an unnamed temporary would be destroyed
    // at the end of this statement, before the picker opens.
    const ExchangeValue context(&Runtime::docContext, pending ? config().pending.word : kindText(kind().words.screen));
    // The picker shares its line dialog with openLineDialog(), one instance for each kind.
    if (!m_pickers[index])
        m_pickers[index] = new TF_Bsby_Add(rulesAt(index), configAt(index), lineDialog(index), this);
    return m_pickers[index]->run(target, pending);
}

bool TF_Bsby::openLineDialog(LineDialogMode mode, const DocTarget &target, const QString &goods, qint64 lineId)
{
    // Only PendingEdit goes by the document's number; the other modes work on the kind selected
    // for entry.
    const bool pending = mode == LineDialogMode::PendingEdit;
    const int index = pending ? kindIndexOf(target.number) : kindIndex();
    const ExchangeValue context(&Runtime::docContext, pending ? config().pending.word : kindText(kind().words.screen));
    return lineDialog(index)->open(mode, target, goods, lineId);
}

QString TF_Bsby::openHeaderEditor(const QString &number)
{
    // One dialog per kind: it moves the tables of the document's kind.
    const QString name = QStringLiteral("TF_ModiDate_") + QLatin1String(rulesAt(kindIndexOf(number)).kind().prefix);
    // The object name does the work of a cache: a kind with the prefix BS finds its editor again
    // as TF_ModiDate_BS. Only direct children count, so a widget of that name deeper in the screen
    // is not picked up.
    auto *editor = findChild<TF_ModiDate *>(name, Qt::FindDirectChildrenOnly);
    if (!editor) {
        editor = new TF_ModiDate(QString(), rulesAt(kindIndexOf(number)), this);
        editor->setObjectName(name);
    }
    const ExchangeValue mode(&Runtime::modiDateMode, QString());
    // A document that cannot be loaded ends here with an empty number, and the editor is not
    // shown.
    if (!editor->load(number))
        return QString();
    editor->exec();
    return editor->savedNumber();
}

void TF_Bsby::advancedQuery()
{
    const screens::Entry *entry = screens::find(kAdvancedQueryScreen);
    // The method is public and can be called without the button, so a missing registration is
    // handled here too.
    if (!entry)
        return;
    if (!m_advanced)
        m_advanced = entry->create(this);
    // Read once before the dialog opens, so the mode it runs in and the filter set afterwards
    // refer to the same kind.
    const int index = queryTab()->kindIndex();
    AdvancedQueryDialog::setOverflow(index == 1);
    // The dialog answers through this field. Clearing it first keeps an older value from passing
    // as a confirmation; if it is still empty after exec(), the filter stays as it was.
    runtime().subDialogMode.clear();
    if (entry->activate)
        entry->activate(m_advanced);
    m_advanced->exec();
    if (runtime().subDialogMode.isEmpty())
        return;
    // The answer is used up here, so that it is not left behind for a later reader of the field.
    runtime().subDialogMode.clear();
    const AdvancedQueryChoice &choice = AdvancedQueryDialog::lastChoice();
    // Only losses are told apart by the stocktaking's note.
    queryTab()->setFilter({choice.warehouse, QString(), choice.handler, index == 0 && choice.stocktakingOnly});
}

void registerBsbyScreen() { screens::registerScreen(QStringLiteral("TF_Bsby"), screens::entryOf<TF_Bsby>()); }
