/*
 * Lists the roles and edits the rights of one role as a tree of tick boxes. TF_Role opens a kept
 * editor and passes the mode through runtime().lineDialogMode. The editor builds its tree from
 * rightGroups(), ticks it from the stored strings when a role is modified, and turns the ticks
 * back into strings in save(). Ticks and rights are matched by position alone, group by group and
 * item by item, so the tree has to keep the order of rightGroups().
 */
#include "roles.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "datagrid.h"
#include "datamodule.h"
#include "keyfilter.h"
#include "listbuttons.h"
#include "messages.h"
#include "runtime.h"

// ---- the rights editor ----------------------------------------------------

TF_Role_Add::TF_Role_Add(QWidget *parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("F_Role_Add"));
    setWindowTitle(QStringLiteral("增加角色"));
    resize(420, 600);

    auto *nameGroup = new QGroupBox(QStringLiteral("角色信息"), this);
    tname = new QLineEdit(nameGroup);
    tname->setMaxLength(32);
    refuseForbiddenKeys(tname);
    auto *nameLine = new QHBoxLayout(nameGroup);
    nameLine->addWidget(new QLabel(QStringLiteral("角色名称："), nameGroup));
    nameLine->addWidget(tname, 1);

    auto *rightsGroup = new QGroupBox(QStringLiteral("操作权限"), this);
    chkTree = new QTreeWidget(rightsGroup);
    chkTree->setHeaderHidden(true);
    chkAll = new QCheckBox(QStringLiteral("全选"), rightsGroup);
    auto *rightsLayout = new QVBoxLayout(rightsGroup);
    rightsLayout->addWidget(chkTree, 1);
    rightsLayout->addWidget(chkAll);

    const ConfirmButtons buttons = makeConfirmButtons(this, [this] { save(); });
    btnOk = buttons.ok;
    btnCancel = buttons.cancel;

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(nameGroup);
    layout->addWidget(rightsGroup, 1);
    layout->addLayout(buttons.row);

    // clicked comes only from the user, not from setChecked(), so code can reset this box without
    // touching the tree.
    connect(chkAll, &QCheckBox::clicked, this, [this](bool on) {
        for (int g = 0; g < chkTree->topLevelItemCount(); ++g) {
            QTreeWidgetItem *group = chkTree->topLevelItem(g);
            group->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
            for (int i = 0; i < group->childCount(); ++i)
                group->child(i)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
        }
    });
    // A group's box ticks or clears its items; the group shows whether all,
    // some or none of them are ticked.
    connect(chkTree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int) {
        // The handler changes check states itself. Without the block each of those changes would
        // emit itemChanged and enter the handler again.
        const QSignalBlocker block(chkTree);
        if (!item->parent()) {
            // A partial state gives no single value to hand down, so the items keep their own
            // ticks.
            if (item->checkState(0) == Qt::PartiallyChecked)
                return;
            for (int i = 0; i < item->childCount(); ++i)
                item->child(i)->setCheckState(0, item->checkState(0));
            return;
        }
        QTreeWidgetItem *group = item->parent();
        int ticked = 0;
        for (int i = 0; i < group->childCount(); ++i)
            ticked += group->child(i)->checkState(0) == Qt::Checked;
        // In a group of five items, none ticked clears the box, three make it partial and all five
        // tick it.
        group->setCheckState(0, ticked == 0                     ? Qt::Unchecked
                                : ticked == group->childCount() ? Qt::Checked
                                                                : Qt::PartiallyChecked);
    });
}

void TF_Role_Add::setChkTree()
{
    // Signals are off while the tree is built, so the itemChanged handler does not run for
    // half-built groups.
    const QSignalBlocker block(chkTree);
    chkTree->clear();
    for (const RightGroup &g : rightGroups()) {
        auto *group = new QTreeWidgetItem(chkTree, {g.caption});
        group->setFlags(group->flags() | Qt::ItemIsUserCheckable);
        group->setCheckState(0, Qt::Unchecked);
        for (const QString &item : g.items) {
            auto *child = new QTreeWidgetItem(group, {item});
            child->setFlags(child->flags() | Qt::ItemIsUserCheckable);
            child->setCheckState(0, Qt::Unchecked);
        }
    }
    chkTree->expandAll();
}

// Gives one inner list for each group and one value for each item, in tree order: groups of two
// and three items may give {{true, false}, {false, false, true}}. The group boxes are left out,
// since they only sum up their items.
QList<QList<bool>> TF_Role_Add::ticks() const
{
    QList<QList<bool>> t;
    for (int g = 0; g < chkTree->topLevelItemCount(); ++g) {
        QTreeWidgetItem *group = chkTree->topLevelItem(g);
        QList<bool> items;
        for (int i = 0; i < group->childCount(); ++i)
            items << (group->child(i)->checkState(0) == Qt::Checked);
        t << items;
    }
    return t;
}

// Signals stay on here, so the itemChanged handler brings each group's box into line as its items
// are ticked.
void TF_Role_Add::setTicks(const QList<QList<bool>> &ticks)
{
    // Both loops stop at the shorter side. Five values for a group of six leave the sixth item as
    // it was, and surplus values are ignored.
    for (int g = 0; g < chkTree->topLevelItemCount() && g < ticks.size(); ++g) {
        QTreeWidgetItem *group = chkTree->topLevelItem(g);
        for (int i = 0; i < group->childCount() && i < ticks[g].size(); ++i)
            group->child(i)->setCheckState(0, ticks[g][i] ? Qt::Checked : Qt::Unchecked);
    }
}

void TF_Role_Add::activate(qint64 roleId)
{
    m_saved = false;
    // Copied once for the whole showing, so save() follows the same mode as the fields filled in
    // here.
    m_mode = runtime().lineDialogMode;
    m_roleId = roleId;
    // The tree has to exist before setTicks(), which only ticks items already there. Building it
    // anew also drops the ticks of the last showing.
    setChkTree();
    chkAll->setChecked(false);
    tname->clear();
    if (m_mode == QLatin1String("modi")) {
        const RoleName role = roleNameOf(roleId);
        tname->setText(role.name);
        setTicks(ticksFromStrings(roleRightStrings(role.sn)));
    }
    tname->setFocus();
}

void TF_Role_Add::save()
{
    const RightStrings strings = stringsFromTicks(ticks());
    // Any mode other than "modi" adds a role, and m_roleId is then not used.
    const RoleSaveResult r = m_mode == QLatin1String("modi") ? modifyRole(m_roleId, tname->text(), strings)
                                                             : addRole(tname->text(), strings);
    // A refusal keeps the editor open with the name and the ticks in place, so the user can
    // correct them.
    if (!r.outcome.ok()) {
        messages::notice(r.outcome.message());
        return;
    }
    m_saved = true;
    accept();
}

// ---- the list -------------------------------------------------------------

TF_Role::TF_Role(QWidget *parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("F_Role"));
    setWindowTitle(QStringLiteral("角色管理"));
    resize(480, 420);

    grid = new DataGrid(this);
    GridColumn code = textColumn(QStringLiteral("r_sn"), QStringLiteral("角色编号"), 120);
    code.summary = GridSummary::Count;
    code.countLabel = QStringLiteral("记录数：");
    QList<GridColumn> columns{code, textColumn(QStringLiteral("r_name"), QStringLiteral("角色名称"), 240),
                              hiddenColumn(QStringLiteral("id"))};
    // These columns come with the list but are not what the editor works from: it reads the rights
    // through roleRightStrings().
    for (const char *m : {"cggl", "xsgl", "kcgl", "wlzk", "tjgl", "rcgl", "qtcz"})
        columns << hiddenColumn(QString::fromLatin1(m));
    grid->setColumns(columns);

    const ListButtons buttons = makeListButtons(this);
    btnAdd = buttons.add;
    btnModify = buttons.modify;
    btnDelete = buttons.remove;
    btnExit = buttons.exit;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons.row);

    connect(btnAdd, &QPushButton::clicked, this, [this] { addRole(); });
    connect(btnModify, &QPushButton::clicked, this, [this] { modifyRole(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { deleteRole(); });
    connect(grid, &DataGrid::rowDoubleClicked, this, [this] { modifyRole(); });
}

void TF_Role::activate()
{
    reload();
    grid->setFocus();
}

void TF_Role::reload()
{
    QSqlQuery q = openRoleList();
    grid->loadQuery(q);
    q.finish();
}

// Built at the first use and kept, with this screen as its owner; activate() resets it for each
// showing.
TF_Role_Add *TF_Role::editor()
{
    if (!m_editor)
        m_editor = new TF_Role_Add(this);
    return m_editor;
}

void TF_Role::openEditor(const QString &mode, qint64 roleId)
{
    // Has to stand before activate(), which reads lineDialogMode. The object lives until this
    // method ends, after the editor has closed.
    ExchangeValue modeValue(&Runtime::lineDialogMode, mode);
    TF_Role_Add *e = editor();
    e->activate(roleId);
    e->exec();
    if (e->saved()) {
        reload();
        // A new role is opened with id 0, so there is no row to go back to; a modified one is
        // selected again after the reload.
        if (roleId)
            grid->locate(QStringLiteral("id"), roleId);
    }
}

void TF_Role::addRole() { openEditor(QStringLiteral("add"), 0); }

void TF_Role::modifyRole()
{
    if (grid->isEmpty())
        return;
    // Checked before the editor opens, for the button and the double click alike, as both end up
    // here.
    if (const QString refusal = roleModifyRefusal(db::valueText(grid->currentValue(QStringLiteral("r_sn"))));
        !refusal.isEmpty()) {
        messages::notice(refusal);
        return;
    }
    openEditor(QStringLiteral("modi"), grid->currentValue(QStringLiteral("id")).toLongLong());
}

void TF_Role::deleteRole()
{
    if (grid->isEmpty())
        return;
    const QString sn = db::valueText(grid->currentValue(QStringLiteral("r_sn")));
    // A role that may not be deleted is turned down before the question is asked. The same r_sn
    // serves the check and the deletion.
    if (const QString refusal = roleDeleteRefusal(sn); !refusal.isEmpty()) {
        messages::notice(refusal);
        return;
    }
    if (!messages::ask(QStringLiteral("您确定要删除选中的角色吗？")))
        return;
    ::deleteRole(sn);
    reload();
}
