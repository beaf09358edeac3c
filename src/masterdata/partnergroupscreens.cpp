/*
 * Runs the lists that partners are grouped by: one editor class, switched by its PartnerGroup
 * between supplier types and regions, and a separate list of customer levels with a rename dialog.
 * The dialogs are reused, so the opener calls activate() before each exec(); it drops the result
 * of the previous run and loads the rows again. Changes go to functions that answer with an
 * Outcome: a failure is shown as a notice, and a success is followed by a reload of the grid. What
 * the opener gets back depends on runtime().callerForm, read when the dialog is left.
 */
#include "partnergroupscreens.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

#include "datagrid.h"
#include "datamodule.h"
#include "dialoglayout.h"
#include "keyfilter.h"
#include "messages.h"
#include "partnerops.h"
#include "runtime.h"

// Builds one Contains condition for each pair of search form and column, and a row passes when one
// of them matches: a key with two forms gives 2 x 3 = 6 conditions. The columns are those of the
// region list, so the grid has to be one that shows regions. A key of blanks is trimmed to
// nothing, and the empty list of conditions lifts the filter.
void filterRegionGrid(DataGrid *grid, const QString &typed)
{
    const QString key = typed.trimmed();
    QList<GridFilterCondition> anyOf;
    if (!key.isEmpty())
        for (const QString &form : partnerSearchForms(key))
            for (const char *field : {"z_sn", "z_name", "z_jm"})
                anyOf.append({QLatin1String(field), form, GridMatch::Contains});
    grid->setFilter(anyOf);
}

// ---- supplier types and regions ---------------------------------------------

PartnerGroupEditor::PartnerGroupEditor(PartnerGroup group, QWidget *parent) : KeyedDialog(parent), m_group(group)
{
    const bool regions = group == PartnerGroup::Region;
    const PartnerGroupTable &t = partnerGroupTable(group);
    setWindowTitle(QStringLiteral("基本资料设置"));
    resize(520, 440);
    auto *tabs = new QTabWidget(this);
    auto *page = new QWidget(tabs);
    tabs->addTab(page, regions ? QStringLiteral("所属地区设置") : QStringLiteral("供货商类型设置"));
    auto *pageLayout = new QVBoxLayout(page);

    // tKey stays null for supplier types; activate() tests it for that reason.
    if (regions) {
        tKey = new QLineEdit(page);
        refuseForbiddenKeys(tKey);
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("输入地区信息查询："), page));
        row->addWidget(tKey, 1);
        pageLayout->addLayout(row);
        connect(tKey, &QLineEdit::textChanged, this, &PartnerGroupEditor::filterRegions);
    }
    grid = new DataGrid(page);
    grid->setSortMode(DataGrid::SortMode::None);
    QList<GridColumn> columns{textColumn(t.codeColumn, QStringLiteral("编号"), 90),
                              textColumn(t.nameColumn,
                                         regions ? QStringLiteral("所属地区") : QStringLiteral("供货商类型"), 180)};
    if (regions)
        columns << textColumn(t.pinyinColumn, QStringLiteral("简码"), 90);
    columns << typedColumn(t.defaultColumn, QStringLiteral("默认选择"), GridColumnType::Bit, 70);
    // Not shown, but reload(), modifyEntry() and deleteEntry() identify the row by it.
    columns << hiddenColumn(QStringLiteral("id"));
    grid->setColumns(columns);
    pageLayout->addWidget(grid, 1);

    panel = new QGroupBox(page);
    tname = new QLineEdit(panel);
    tname->setMaxLength(t.nameLength);
    if (!regions)
        refuseForbiddenKeys(tname);
    chkDefault = new QCheckBox(QStringLiteral("默认选择"), panel);
    btnPanelOk = plainButton(QStringLiteral("确定"), panel);
    btnPanelExit = plainButton(QStringLiteral("退出"), panel);
    auto *panelLayout = new QHBoxLayout(panel);
    panelLayout->addWidget(new QLabel(regions ? QStringLiteral("所属地区：") : QStringLiteral("供货商类型："), panel));
    panelLayout->addWidget(tname, 1);
    panelLayout->addWidget(chkDefault);
    panelLayout->addWidget(btnPanelOk);
    panelLayout->addWidget(btnPanelExit);
    pageLayout->addWidget(panel);

    btnAdd = plainButton(QStringLiteral("添加"), this);
    btnModify = plainButton(QStringLiteral("修改"), this);
    btnDelete = plainButton(QStringLiteral("删除"), this);
    btnExit = plainButton(QStringLiteral("退出"), this);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnAdd, btnModify, btnDelete})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(btnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs, 1);
    layout->addLayout(buttons);

    connect(btnAdd, &QPushButton::clicked, this, &PartnerGroupEditor::addEntry);
    connect(btnModify, &QPushButton::clicked, this, &PartnerGroupEditor::modifyEntry);
    connect(btnDelete, &QPushButton::clicked, this, &PartnerGroupEditor::deleteEntry);
    connect(btnExit, &QPushButton::clicked, this, &PartnerGroupEditor::exitEditor);
    connect(btnPanelOk, &QPushButton::clicked, this, &PartnerGroupEditor::savePanel);
    connect(btnPanelExit, &QPushButton::clicked, this, &PartnerGroupEditor::closePanel);
    connect(grid, &DataGrid::rowDoubleClicked, this, &PartnerGroupEditor::modifyEntry);
}

void PartnerGroupEditor::activate()
{
    m_mode.clear();
    // The dialog object outlives exec(), so without this a name handed back in an earlier run
    // would still be there after Esc.
    m_handBack.reset();
    if (tKey) {
        // Clearing the text emits textChanged, which would run filterRegions(); the blocker leaves
        // the filter to clearFilter() below, which serves both groups.
        const QSignalBlocker block(tKey);
        tKey->clear();
    }
    grid->clearFilter();
    reload();
    closePanel();
}

// Reads the id of the current row before loadQuery() replaces the rows, then goes back to it. An
// empty grid yields id 0, and no row is looked for.
void PartnerGroupEditor::reload()
{
    const qint64 id = grid->currentValue(QStringLiteral("id")).toLongLong();
    QSqlQuery q = openSelectQuery(partnerGroupListSql(m_group));
    grid->loadQuery(q);
    q.finish();
    if (id)
        grid->locate(QStringLiteral("id"), id);
}

void PartnerGroupEditor::filterRegions() { filterRegionGrid(grid, tKey->text()); }

// Opens the panel empty, with id 0 for a new entry. btnAdd and btnModify stay off until
// closePanel() turns them on again.
void PartnerGroupEditor::addEntry()
{
    m_mode = QStringLiteral("Add");
    m_editedId = 0;
    tname->clear();
    chkDefault->setChecked(false);
    panel->show();
    btnAdd->setEnabled(false);
    btnModify->setEnabled(false);
    tname->setFocus();
}

void PartnerGroupEditor::modifyEntry()
{
    if (grid->isEmpty())
        return;
    const PartnerGroupTable &t = partnerGroupTable(m_group);
    m_mode = QStringLiteral("Modi");
    // Taken now and not at save time: the grid stays usable while the panel is open, so another
    // row may be current when savePanel() runs.
    m_editedId = grid->currentValue(QStringLiteral("id")).toLongLong();
    tname->setText(db::valueText(grid->currentValue(t.nameColumn)));
    chkDefault->setChecked(db::valueText(grid->currentValue(t.defaultColumn)) == QLatin1String("1"));
    panel->show();
    btnAdd->setEnabled(false);
    btnModify->setEnabled(false);
    tname->setFocus();
}

void PartnerGroupEditor::savePanel()
{
    const Outcome outcome = savePartnerGroup(m_group, m_mode == QLatin1String("Add") ? 0 : m_editedId, tname->text(),
                                             chkDefault->isChecked());
    // A refused save leaves the panel open with the typed text, so that it can be corrected.
    if (!outcome.ok()) {
        messages::notice(outcome.message());
        return;
    }
    reload();
    // reload() has gone back to the row that was current before the add, so the last row is
    // selected instead. The test needs m_mode, which closePanel() clears; the panel therefore has
    // to be closed last.
    if (m_mode == QLatin1String("Add"))
        grid->setCurrentRow(grid->rowCount() - 1);
    closePanel();
}

// Ends an add or a modification, and also brings the editor into its browsing state in activate().
// The fields keep their text; addEntry() and modifyEntry() set them anew.
void PartnerGroupEditor::closePanel()
{
    m_mode.clear();
    panel->hide();
    btnAdd->setEnabled(true);
    btnModify->setEnabled(true);
}

// Looks for a refusal first, by name, so that the user is not questioned about an entry that
// cannot go. The delete itself goes by id and can still fail; the reload follows in that case too,
// so the grid shows the rows as they now are.
void PartnerGroupEditor::deleteEntry()
{
    if (grid->isEmpty())
        return;
    const PartnerGroupTable &t = partnerGroupTable(m_group);
    const QString refusal = partnerGroupDeleteRefusal(m_group, db::valueText(grid->currentValue(t.nameColumn)));
    if (!refusal.isEmpty()) {
        messages::notice(refusal);
        return;
    }
    if (!messages::ask(t.deleteQuestion, messages::kNoticeTitle))
        return;
    const Outcome late = deletePartnerGroup(m_group, grid->currentValue(QStringLiteral("id")).toLongLong());
    if (!late.ok())
        messages::notice(late.message());
    reload();
}

// For the two supplier dialogs m_handBack is set even when the list is empty, then to an empty
// string; that differs from the unset state, which means that there is no answer. Esc does not
// come through here and leaves it unset.
void PartnerGroupEditor::exitEditor()
{
    const QString caller = runtime().callerForm;
    if (m_group == PartnerGroup::SupplierType &&
        (caller == QLatin1String("ghsgl_add") || caller == QLatin1String("ghsgl_modi")))
        m_handBack = grid->isEmpty() ? QString()
                                     : db::valueText(grid->currentValue(partnerGroupTable(m_group).nameColumn));
    accept();
}

// ---- customer levels ----------------------------------------------------------

TF_Khgl_Type_Sele::TF_Khgl_Type_Sele(QWidget *parent) : KeyedDialog(parent)
{
    setWindowTitle(QStringLiteral("客户类型修改"));
    tname = new QLineEdit(this);
    tname->setMaxLength(16);
    tname->setMinimumWidth(220);
    refuseForbiddenKeys(tname);
    btnSave = plainButton(QStringLiteral("保存(F5)"), this);
    btnExit = plainButton(QStringLiteral("退出(Esc)"), this);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("类型名称："), this));
    row->addWidget(tname, 1);
    layOutForm(this, row, btnSave, btnExit, [this] { save(); });
}

// Keeps code and name for save(). The whole text is selected, so typing replaces the old name.
void TF_Khgl_Type_Sele::activate(const QString &levelSn, const QString &name)
{
    m_levelSn = levelSn;
    m_loadedName = name;
    tname->setText(name);
    tname->setFocus();
    tname->selectAll();
}

void TF_Khgl_Type_Sele::save()
{
    // A name that is unchanged apart from blanks around it closes the dialog as accepted, without
    // a write.
    if (tname->text().trimmed() == m_loadedName) {
        accept();
        return;
    }
    const Outcome outcome = renameCustomerLevel(m_levelSn, tname->text());
    if (!outcome.ok()) {
        messages::notice(outcome.message());
        return;
    }
    accept();
}

TF_Khgl_Type::TF_Khgl_Type(QWidget *parent) : KeyedDialog(parent)
{
    setWindowTitle(QStringLiteral("客户类型"));
    resize(380, 340);
    grid = new DataGrid(this);
    grid->setSortMode(DataGrid::SortMode::None);
    grid->setColumns({textColumn(QStringLiteral("kt_sn"), QStringLiteral("类型编号"), 90),
                      textColumn(QStringLiteral("kt_name"), QStringLiteral("类型名称"), 180)});
    btnModify = plainButton(QStringLiteral("修改"), this);
    btnOk = plainButton(QStringLiteral("确定"), this);
    btnExit = plainButton(QStringLiteral("退出"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grid, 1);
    layout->addLayout(splitButtons({btnModify}, {btnOk, btnExit}));
    connect(btnModify, &QPushButton::clicked, this, &TF_Khgl_Type::rename);
    connect(btnOk, &QPushButton::clicked, this, &TF_Khgl_Type::choose);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid, &DataGrid::rowDoubleClicked, this, &TF_Khgl_Type::choose);
}

void TF_Khgl_Type::activate()
{
    m_choice.reset();
    // Kept apart from the choice: a rename followed by 退出 yields no choice, yet the opener can
    // still learn that names have changed.
    m_renamed = false;
    reload();
}

// Finds the row again by its code, because a rename may have changed the name.
void TF_Khgl_Type::reload()
{
    const QString sn = db::valueText(grid->currentValue(QStringLiteral("kt_sn")));
    QSqlQuery q = openSelectQuery(kCustomerLevelListSql);
    grid->loadQuery(q);
    q.finish();
    if (!sn.isEmpty())
        grid->locate(QStringLiteral("kt_sn"), sn);
}

// For other callers 确定 merely closes the list. On an empty list it does nothing, and the dialog
// stays open.
void TF_Khgl_Type::choose()
{
    if (grid->isEmpty())
        return;
    const QString caller = runtime().callerForm;
    if (caller == QLatin1String("khgl_add") || caller == QLatin1String("khgl_modi"))
        m_choice = Choice{db::valueText(grid->currentValue(QStringLiteral("kt_sn"))),
                          db::valueText(grid->currentValue(QStringLiteral("kt_name")))};
    accept();
}

void TF_Khgl_Type::rename()
{
    if (grid->isEmpty())
        return;
    if (!m_sele)
        m_sele = new TF_Khgl_Type_Sele(this);
    m_sele->activate(db::valueText(grid->currentValue(QStringLiteral("kt_sn"))),
                     db::valueText(grid->currentValue(QStringLiteral("kt_name"))));
    if (m_sele->exec() == QDialog::Accepted) {
        m_renamed = true;
        reload();
    }
}
