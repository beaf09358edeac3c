/*
 * Lists the operators with their roles and lets the user add, modify, delete, copy and paste them.
 * TF_Admin passes the selected row to a dialog it keeps between showings, and reloads the grid
 * when saved() reports that something was stored. Both dialogs share the fields and the save() of
 * OperatorDialog; they differ in what activate() fills in and in the store() that save() calls.
 * The stored data is changed by free functions, some of which have the same names as members of
 * TF_Admin.
 */
#include "operators.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "combos.h"
#include "datagrid.h"
#include "datamodule.h"
#include "displayformats_widgets.h"
#include "dialoglayout.h"
#include "listbuttons.h"
#include "messages.h"
#include "runtime.h"
#include "textsafety.h"

// ---- the add and modify dialogs -------------------------------------------

OperatorDialog::OperatorDialog(const QString &caption, QWidget *parent) : KeyedDialog(parent)
{
    setWindowTitle(caption);
    auto *group = new QGroupBox(QStringLiteral("操作员信息"), this);
    tname = new QLineEdit(group);
    tname->setMaxLength(16);
    tpwd = new QLineEdit(group);
    tpwd->setEchoMode(QLineEdit::Password);
    tpwd->setMaxLength(16);
    tpwd1 = new QLineEdit(group);
    tpwd1->setEchoMode(QLineEdit::Password);
    tpwd1->setMaxLength(16);
    tzreoje = new CurrencyEdit(group);
    tzreoje->setDecimalPlaces(2);
    tzreoje->setDisplayFormat(QStringLiteral("￥,0.00;￥-,0.00"));
    tzreoje->setEditMaxLength(6);
    comRole = new QComboBox(group);
    auto *form = new QFormLayout(group);
    form->addRow(QStringLiteral("用户名称："), tname);
    form->addRow(QStringLiteral("用户密码："), tpwd);
    form->addRow(QStringLiteral("再次输入密码："), tpwd1);
    form->addRow(QStringLiteral("抹零金额："), tzreoje);
    form->addRow(QStringLiteral("所属角色："), comRole);

    // save() calls the virtual store(). It runs only on a key or a click, when the derived dialog
    // is fully built.
    const ConfirmButtons buttons = makeConfirmButtons(this, [this] { save(); });
    btnOk = buttons.ok;
    btnCancel = buttons.cancel;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons.row);
    setMinimumWidth(340);

    setEnterMovesFocus(true);
    catchKeysInWholeDialog();
}

// Has to come first in each activate(). The dialogs are kept, so the saved mark, the typed
// passwords and a locked role box would otherwise carry over from the last showing; the roles are
// filled in again as well.
void OperatorDialog::prepare()
{
    m_saved = false;
    fillKeyedComboBox(comRole, QStringLiteral("jxc_role"), QStringLiteral("r_name"), QString(), QStringLiteral("id"),
                      QStringLiteral("r_sn"));
    comRole->setEnabled(true);
    tpwd->clear();
    tpwd1->clear();
}

OperatorInput OperatorDialog::input() const
{
    return {tname->text(), tpwd->text(), tpwd1->text(), currentComboKey(comRole), tzreoje->value()};
}

void OperatorDialog::save()
{
    const OperatorSaveResult r = store(input());
    // A refusal leaves the dialog open with the input as typed. m_saved is set only after a
    // successful store, and before accept() returns control to the caller that reads it.
    if (!r.outcome.ok()) {
        messages::notice(r.outcome.message());
        return;
    }
    m_saved = true;
    accept();
}

TF_Admin_Add::TF_Admin_Add(QWidget *parent) : OperatorDialog(QStringLiteral("增加操作员"), parent)
{
    setObjectName(QStringLiteral("F_Admin_Add"));
}

void TF_Admin_Add::activate()
{
    prepare();
    tname->clear();
    tzreoje->setValue(Decimal());
    // With no role in the list there is nothing to choose, and the box stays without a selection.
    if (comRole->count() > 0)
        comRole->setCurrentIndex(0);
    tname->setFocus();
}

OperatorSaveResult TF_Admin_Add::store(const OperatorInput &in) { return ::addOperator(in); }

TF_Admin_Modi::TF_Admin_Modi(QWidget *parent) : OperatorDialog(QStringLiteral("修改操作员"), parent)
{
    setObjectName(QStringLiteral("F_Admin_Modi"));
    tpwd->setPlaceholderText(QStringLiteral("不修改密码请留空"));
}

void TF_Admin_Modi::activate(qint64 id, const QString &sn, const QString &name, const QString &roleName,
                             const Decimal &zreoje)
{
    prepare();
    // store() finds the operator by this id, since the name may be changed in the dialog.
    m_id = id;
    tname->setText(name);
    tzreoje->setValue(zreoje);
    // findText() gives -1 for a name that is not in the list, which leaves the box with no role
    // chosen.
    comRole->setCurrentIndex(comRole->findText(roleName));
    // The locked box still holds its role, and input() reads it like any other.
    comRole->setEnabled(sn != kBuiltInOperatorSn);
    tname->setFocus();
}

OperatorSaveResult TF_Admin_Modi::store(const OperatorInput &in)
{
    const OperatorSaveResult r = ::modifyOperator(m_id, in);
    // The modified operator may be the one who is logged in, so his loaded data is refreshed after
    // a successful store. A refusal changes nothing and needs no refresh.
    if (r.outcome.ok())
        refreshLoggedInOperator();
    return r;
}

// ---- the list -------------------------------------------------------------

TF_Admin::TF_Admin(QWidget *parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("F_Admin"));
    setWindowTitle(QStringLiteral("操作员设置"));
    resize(640, 460);

    QHBoxLayout *searchLine = searchRow(this, QStringLiteral("请输入操作员的相关信息进行查询："), &tkey, &btnSearch,
                                        QStringLiteral("查询(F2)"));

    grid = new DataGrid(this);
    GridColumn code = textColumn(QStringLiteral("a_sn"), QStringLiteral("编号"), 100);
    code.summary = GridSummary::Count;
    code.countLabel = QStringLiteral("数量：");
    // Hidden columns still travel with the row: modifyOperator() takes the id and a_zreoje of the
    // selected operator from them.
    grid->setColumns({code, textColumn(QStringLiteral("a_name"), QStringLiteral("用户名称"), 200),
                      textColumn(QStringLiteral("r_name"), QStringLiteral("所属角色"), 200),
                      hiddenColumn(QStringLiteral("a_zreoje"), QStringLiteral("最多抹零金额"), GridColumnType::Amount),
                      hiddenColumn(QStringLiteral("id")), hiddenColumn(QStringLiteral("a_pwd")),
                      hiddenColumn(QStringLiteral("a_fdmc")), hiddenColumn(QStringLiteral("r_sn"))});

    QMenu *menu = grid->contextMenu();
    actAdd = menu->addAction(QStringLiteral("增加(&V)"));
    actModify = menu->addAction(QStringLiteral("修改(&W)"));
    actDelete = menu->addAction(QStringLiteral("删除(&X)"));
    menu->addSeparator();
    actCopy = menu->addAction(QStringLiteral("复制操作员(&Y)"));
    actPaste = menu->addAction(QStringLiteral("粘贴操作员(&Z)"));

    const ListButtons buttons = makeListButtons(this);
    btnAdd = buttons.add;
    btnModify = buttons.modify;
    btnDelete = buttons.remove;
    btnExit = buttons.exit;

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(searchLine);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons.row);

    keys().bind(Qt::Key_F2, [this] { search(); });
    connect(btnSearch, &QPushButton::clicked, this, [this] { search(); });
    connect(tkey, &QLineEdit::returnPressed, this, [this] { search(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { addOperator(); });
    connect(btnModify, &QPushButton::clicked, this, [this] { modifyOperator(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { deleteOperator(); });
    connect(actAdd, &QAction::triggered, this, [this] { addOperator(); });
    connect(actModify, &QAction::triggered, this, [this] { modifyOperator(); });
    connect(actDelete, &QAction::triggered, this, [this] { deleteOperator(); });
    connect(actCopy, &QAction::triggered, this, [this] { copyOperator(); });
    connect(actPaste, &QAction::triggered, this, [this] { pasteOperator(); });
    connect(grid, &DataGrid::rowDoubleClicked, this, [this] { modifyOperator(); });
}

void TF_Admin::activate()
{
    // A copied operator lasts for one showing. The paste action stays disabled until
    // copyOperator() fills m_copy again.
    m_copy.reset();
    actPaste->setEnabled(false);
    tkey->clear();
    // The filter is cleared along with the search text; otherwise an empty search box would stand
    // above a narrowed list.
    grid->clearFilter();
    reload();
    grid->setFocus();
}

void TF_Admin::reload()
{
    QSqlQuery q = openOperatorList();
    grid->loadQuery(q);
    q.finish();
}

// Searching sets a filter on the grid over name and number and does not call reload().
void TF_Admin::search() { grid->setQuickFilter(safeText(tkey->text().trimmed()), {"a_name", "a_sn"}); }

// Built at the first use and then kept. The screen is its parent and deletes it, so callers must
// not.
TF_Admin_Add *TF_Admin::addDialog()
{
    if (!m_add)
        m_add = new TF_Admin_Add(this);
    return m_add;
}

TF_Admin_Modi *TF_Admin::modiDialog()
{
    if (!m_modi)
        m_modi = new TF_Admin_Modi(this);
    return m_modi;
}

void TF_Admin::addOperator()
{
    TF_Admin_Add *d = addDialog();
    d->activate();
    d->exec();
    // After a cancelled dialog the grid keeps its rows and its selection.
    if (d->saved())
        reload();
}

void TF_Admin::modifyOperator()
{
    if (grid->isEmpty())
        return;
    // Taken before the dialog opens, because reload() loads the rows anew; the id then leads back
    // to the same operator.
    const QVariant id = grid->currentValue(QStringLiteral("id"));
    TF_Admin_Modi *d = modiDialog();
    d->activate(id.toLongLong(), db::valueText(grid->currentValue(QStringLiteral("a_sn"))),
                db::valueText(grid->currentValue(QStringLiteral("a_name"))),
                db::valueText(grid->currentValue(QStringLiteral("r_name"))),
                Decimal::fromVariant(grid->currentValue(QStringLiteral("a_zreoje"))));
    d->exec();
    if (d->saved()) {
        reload();
        grid->locate(QStringLiteral("id"), id);
    }
}

void TF_Admin::deleteOperator()
{
    if (grid->isEmpty())
        return;
    const QString sn = db::valueText(grid->currentValue(QStringLiteral("a_sn")));
    // The refusal is checked before the question, so nobody confirms a deletion that is then
    // turned down. It needs the number of the logged-in operator as well as that of the row.
    if (const QString refusal = operatorDeleteRefusal(sn, runtime().curOperatorSn); !refusal.isEmpty()) {
        messages::notice(refusal);
        return;
    }
    if (!messages::ask(QStringLiteral("您确定要删除当前操作员吗！")))
        return;
    ::deleteOperator(sn);
    reload();
}

void TF_Admin::copyOperator()
{
    if (grid->isEmpty())
        return;
    // The leading :: is needed: without it the name would mean this member, which takes no
    // argument.
    m_copy = ::copyOperator(db::valueText(grid->currentValue(QStringLiteral("a_sn"))));
    actPaste->setEnabled(true);
}

void TF_Admin::pasteOperator()
{
    // The action is disabled while there is no copy, but this method is public and can be called
    // without it. m_copy is kept afterwards, so the same copy can be pasted several times.
    if (!m_copy)
        return;
    // The returned number is used to select the pasted operator after the reload.
    const QString sn = ::pasteOperator(*m_copy);
    reload();
    grid->locate(QStringLiteral("a_sn"), sn);
}
