/*
 * Fits the shared document frame to transfers: the constructor hands it the kind, the rules and
 * the configuration, and the frame reaches the transfer's own dialogs through the overrides.
 * Opening the picker and importing lines both depend on an issuing warehouse and stop with a
 * notice without one. The advanced query talks to its dialog through runtime().subDialogMode and
 * the dialog's last choice, so the order of clearing, showing and reading matters there.
 */
#include "kcdb.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "datagrid.h"
#include "entrytab.h"
#include "kcdb_config.h"
#include "kcdb_cx.h"
#include "kcdb_import.h"
#include "kcdb_rules.h"
#include "keptdialogs.h"
#include "keyeddialog.h"
#include "messages.h"
#include "modidate.h"
#include "partnerfield.h"
#include "querytab.h"
#include "runtime.h"
#include "screens.h"

// ---- dialogs -------------------------------------------------------------------

TF_Kcdb_Sele::TF_Kcdb_Sele(const KindRules &rules, const DocumentScreenConfig &config, QWidget *parent)
    : LineDialog(rules, config, parent)
{
    setObjectName(QStringLiteral("F_Kcdb_Sele"));
}

// Nothing is refused here, so the answer is true for every goods item; the stocktaking's override
// returns false for one already counted.
bool TF_Kcdb_Sele::fillKindFields(const std::optional<LineRow> &)
{
    // Transfer lines carry quantities only, whatever cs_possk says.
    tnote->hide();
    lblNote->hide();
    return true;
}

TF_Kcdb_Add::TF_Kcdb_Add(const KindRules &rules, const DocumentScreenConfig &config, LineDialog *lineDialog,
                         QWidget *parent)
    : GoodsPicker(rules, config, lineDialog, parent)
{
    setObjectName(QStringLiteral("F_Kcdb_Add"));
}

QList<GridColumn> TF_Kcdb_Add::goodsColumns(bool second) const
{
    // Only the caption is changed on the base's list, so fields, order and widths stay those of
    // every other picker.
    QList<GridColumn> c = GoodsPicker::goodsColumns(second);
    for (GridColumn &column : c)
        if (column.field == QLatin1String("kc_sl"))
            column.caption = second ? QStringLiteral("库存数") : QStringLiteral("库存量");
    return c;
}

// ---- the screen ----------------------------------------------------------------

TF_Kcdb::TF_Kcdb(QWidget *owner)
    : DocumentScreen(documentKind(QStringLiteral("DB")), std::make_unique<KcdbRules>(), kcdbScreenConfig(), owner)
{
    setObjectName(QStringLiteral("F_Kcdb"));
}

QString TF_Kcdb::openPicker(const DocTarget &target, bool pending)
{
    if (target.warehouse.isEmpty()) {
        messages::notice(QStringLiteral("请添加仓库信息！"));
        return QString();
    }
    return keptdialogs::openPicker<TF_Kcdb_Add, TF_Kcdb_Sele>(this, target, pending);
}

bool TF_Kcdb::openLineDialog(LineDialogMode mode, const DocTarget &target, const QString &goods, qint64 lineId)
{
    return keptdialogs::openLineDialog<TF_Kcdb_Sele>(this, mode, target, goods, lineId);
}

QString TF_Kcdb::openHeaderEditor(const QString &number)
{
    return keptdialogs::openHeaderEditor<TF_ModiDate>(this, number);
}

PartnerField *TF_Kcdb::makePartnerField(QWidget *parent) { return new SecondWarehouseField(parent); }

void TF_Kcdb::addEntryCommands(EntryTab *entry)
{
    QPushButton *button = plainButton(QStringLiteral("导入、导出"), entry);
    button->setObjectName(QStringLiteral("btnImportExport"));
    // setMenu() takes no ownership; the button as parent is what deletes the menu.
    auto *menu = new QMenu(button);
    menu->addAction(QStringLiteral("从Excel导入库存调拨单(&E)"), this, &TF_Kcdb::importLines);
    menu->addAction(QStringLiteral("导出库存调拨单到Excel(&X)"), this, &TF_Kcdb::exportLines);
    button->setMenu(menu);
    entry->addCommand(button);
}

void TF_Kcdb::addQueryCommands(QueryTab *query)
{
    QPushButton *button = plainButton(QStringLiteral("高级查询"), query);
    button->setObjectName(QStringLiteral("btnCx"));
    connect(button, &QPushButton::clicked, this, &TF_Kcdb::advancedQuery);
    query->addCommand(button);
}

void TF_Kcdb::importLines()
{
    if (entryTab()->target().warehouse.isEmpty()) {
        messages::notice(QStringLiteral("请添加仓库信息！"));
        return;
    }
    importIntoEntry<TF_Kcdb_Import>(this, entryTab(), entryTab()->target());
}

void TF_Kcdb::exportLines()
{
    // The grid is found by its object name: if that name changes, the export silently does
    // nothing, just as it does for an empty grid.
    if (auto *grid = entryTab()->findChild<DataGrid *>(QStringLiteral("gridJhsp")); grid && !grid->isEmpty())
        grid->exportWithDialog();
}

void TF_Kcdb::advancedQuery()
{
    auto *dialog = findChild<TF_Kcdb_Cx *>(QString(), Qt::FindDirectChildrenOnly);
    if (!dialog)
        dialog = new TF_Kcdb_Cx(this);
    // Cleared first, because leaving the dialog writes nothing: an old "1" would otherwise pass
    // for a confirmation. On the early return below, the query tab keeps the filter it had.
    runtime().subDialogMode.clear();
    dialog->activate();
    dialog->exec();
    if (runtime().subDialogMode.isEmpty())
        return;
    runtime().subDialogMode.clear();
    const AdvancedQueryChoice &c = AdvancedQueryDialog::lastChoice();
    // Issuing warehouse "2" with everything else left at "all" gives {"2", "", ""}. The choice's
    // stocktakingOnly is left out, as the transfer dialog has no check box for it.
    queryTab()->setFilter({c.warehouse, c.secondWarehouse, c.handler});
}

void registerTransferScreens()
{
    screens::registerScreen(QStringLiteral("TF_Kcdb"), screens::entryOf<TF_Kcdb>());
    registerAdvancedQueryDialogs();
}
