/*
 * Lists the employees and lets the user add, change, disable, delete, search and print them; a
 * separate picker puts a chosen employee into a caller's combo box. List and picker share the
 * column builder, the loader and one pair of add and modify dialogs. These windows are created
 * once and reused, so activate() has to run before each exec(). After an edit dialog closes,
 * savedCode() tells the caller whether anything was saved: if it is not empty, the caller reads
 * the rows again and goes to that employee.
 */
#include "user.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

#include "combos.h"
#include "datagrid.h"
#include "datamodule.h"
#include "decimal.h"
#include "displayformats_widgets.h"
#include "keyfilter.h"
#include "listscreens.h"
#include "messages.h"
#include "report.h"
#include "rights.h"
#include "runtime.h"

namespace {

GridColumn countedColumn(const QString &field, const QString &caption, int width)
{
    GridColumn c = textColumn(field, caption, width);
    c.summary = GridSummary::Count;
    c.countLabel = QStringLiteral("合计人数：");
    return c;
}

// The employee columns of the list and the picker; the list shows the
// commission and the disabled flag besides.
QList<GridColumn> employeeColumns(bool list)
{
    // The order of the appends is the order on screen, so the two columns special to the list are
    // inserted between the shared ones. Code that needs a column's position asks columnOf() and
    // does not count.
    QList<GridColumn> columns{countedColumn(QStringLiteral("u_name"), QStringLiteral("员工姓名"), 110),
                              textColumn(QStringLiteral("u_duty"), QStringLiteral("所任职务"), 100)};
    if (list)
        columns << typedColumn(QStringLiteral("u_tc"), QStringLiteral("提成比例"), GridColumnType::Amount, 80);
    columns << textColumn(QStringLiteral("u_tele"), QStringLiteral("联系电话"), 120)
            << textColumn(QStringLiteral("u_address"), QStringLiteral("联系地址"), 200);
    if (list)
        columns << typedColumn(QStringLiteral("u_jy"), QStringLiteral("禁用"), GridColumnType::Bit, 45);
    // The hidden columns carry the keys: u_sn is the code used to find, delete and pick an
    // employee, and id is what the modify dialog and the disabled flag work with.
    columns << textColumn(QStringLiteral("u_note"), QStringLiteral("备注"), 180) << hiddenColumn(QStringLiteral("u_sn"))
            << hiddenColumn(QStringLiteral("u_jm")) << hiddenColumn(QStringLiteral("id"));
    return columns;
}

void loadEmployees(DataGrid *grid, const QString &sql, const QString &locateCode)
{
    QSqlQuery q = openSelectQuery(sql);
    grid->loadQuery(q);
    q.finish();
    // With an empty code no row is looked for, and the position is whatever the grid takes after
    // loading.
    if (!locateCode.isEmpty())
        grid->locate(QStringLiteral("u_sn"), locateCode);
}

QString currentText(const DataGrid *grid, const QString &field) { return db::valueText(grid->currentValue(field)); }

report::Layout employeeListLayout()
{
    // This layout has the commission but not the disabled flag, so a disabled employee looks on
    // paper like the others.
    report::Layout l;
    l.name = QStringLiteral("员工信息");
    l.title = QStringLiteral("员工信息表");
    l.columns = {{QStringLiteral("序号"), QStringLiteral("rowno"), {}, false, 6},
                 {QStringLiteral("员工姓名"), QStringLiteral("u_name"), {}, false, 14},
                 {QStringLiteral("所任职务"), QStringLiteral("u_duty"), {}, false, 12},
                 {QStringLiteral("提成比例"), QStringLiteral("u_tc"), QStringLiteral("0.00"), false, 10},
                 {QStringLiteral("联系电话"), QStringLiteral("u_tele"), {}, false, 16},
                 {QStringLiteral("联系地址"), QStringLiteral("u_address"), {}, false, 24},
                 {QStringLiteral("备注"), QStringLiteral("u_note"), {}, false, 18}};
    return l;
}

}  // namespace

// ---- add and modify --------------------------------------------------------

UserEditDialog::UserEditDialog(const QString &caption, QWidget *parent) : KeyedDialog(parent)
{
    setWindowTitle(caption);
    tname = entryEdit(this, 16);
    tduty = entryEdit(this, 16);
    ttc = new QLineEdit(this);
    // Five characters hold 12.50 or 100.0 but not 100.00. No validator is set here, so the text
    // reaches the save functions as typed.
    ttc->setMaxLength(5);
    ttele = entryEdit(this, 32);
    taddress = entryEdit(this, 64);
    tnote = entryEdit(this, 100);
    // The commission is entered as a percentage and not as a fraction: 5 means 5%, not 0.05.
    auto *hint = new QLabel(QStringLiteral("（例如,输入5") + QStringLiteral("表示提成5%）"), this);
    hint->setStyleSheet(QStringLiteral("color: blue"));
    auto *tcRow = new QHBoxLayout;
    tcRow->addWidget(ttc);
    tcRow->addWidget(hint, 1);
    ttc->setMinimumWidth(80);
    ttc->setMaximumWidth(100);

    auto *rightsBox = new QGroupBox(QStringLiteral("业务权限："), this);
    chkCg = new QCheckBox(QStringLiteral("进货管理"), rightsBox);
    chkXs = new QCheckBox(QStringLiteral("销售管理"), rightsBox);
    chkKc = new QCheckBox(QStringLiteral("库存管理"), rightsBox);
    auto *rights = new QHBoxLayout(rightsBox);
    rights->addWidget(chkCg);
    rights->addWidget(chkXs);
    rights->addWidget(chkKc);
    chkJy = new QCheckBox(QStringLiteral("禁用"), this);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("员工姓名："), tname);
    form->addRow(QStringLiteral("所任职务："), tduty);
    form->addRow(QStringLiteral("提成比例："), tcRow);
    form->addRow(QStringLiteral("联系电话："), ttele);
    form->addRow(QStringLiteral("联系地址："), taddress);
    form->addRow(QStringLiteral("备        注："), tnote);

    auto *body = new QVBoxLayout;
    body->addLayout(form);
    body->addWidget(rightsBox);
    body->addWidget(chkJy);
    btnOk = plainButton(QStringLiteral("确定(F5)"), this);
    btnCancel = plainButton(QStringLiteral("取消(Esc)"), this);
    // save() is supplied by the add and the modify dialog. The lambda runs after construction is
    // complete, so the call reaches the derived class.
    layOutEntryDialog(this, body, btnOk, btnCancel, [this] { save(); });
}

EmployeeFields UserEditDialog::fields() const
{
    // The texts are passed on as typed, without trimming or conversion; the commission too is
    // still text here.
    EmployeeFields f;
    f.name = tname->text();
    f.duty = tduty->text();
    f.commission = ttc->text();
    f.tele = ttele->text();
    f.address = taddress->text();
    f.note = tnote->text();
    f.purchase = chkCg->isChecked();
    f.sales = chkXs->isChecked();
    f.stock = chkKc->isChecked();
    f.disabled = chkJy->isChecked();
    return f;
}

void UserEditDialog::finish(const EmployeeSaveResult &result)
{
    // A refusal leaves the dialog open with its entries, and m_saved stays empty, so cancelling
    // afterwards counts as nothing saved.
    if (!result.outcome.ok()) {
        messages::notice(result.outcome.message());
        return;
    }
    // The code must be stored before the dialog closes, because callers read savedCode() as soon
    // as exec() returns.
    m_saved = result.code;
    accept();
}

TF_User_Add::TF_User_Add(QWidget *parent) : UserEditDialog(QStringLiteral("增加员工"), parent)
{
    setObjectName(QStringLiteral("F_User_Add"));
}

void TF_User_Add::activate()
{
    // Without this, cancelling would leave the code of the previous addition in place, and the
    // caller would reload as if an employee had just been added.
    m_saved.clear();
    for (QLineEdit *e : {tname, tduty, ttele, taddress, tnote})
        e->clear();
    ttc->setText(QStringLiteral("0.00"));
    chkJy->setChecked(false);
    // A new employee starts with the three business rights granted and not disabled; whoever
    // enters the record takes away what does not apply.
    for (QCheckBox *c : {chkCg, chkXs, chkKc})
        c->setChecked(true);
    tname->setFocus();
}

// A new employee has no code before the save, so finish() takes it from the result of the free
// function.
void TF_User_Add::save() { finish(::addEmployee(fields())); }

TF_User_Modi::TF_User_Modi(QWidget *parent) : UserEditDialog(QStringLiteral("修改员工"), parent)
{
    setObjectName(QStringLiteral("F_User_Modi"));
}

void TF_User_Modi::activate(qint64 id)
{
    // Cleared for the same reason as in the add dialog: a cancelled change must not report the
    // code of an earlier one.
    m_saved.clear();
    m_id = id;
    // The record is read by id and not taken from the caller's grid, which has no columns for the
    // three rights.
    const EmployeeFields f = readEmployee(id);
    tname->setText(f.name);
    tduty->setText(f.duty);
    ttc->setText(f.commission);
    ttele->setText(f.tele);
    taddress->setText(f.address);
    tnote->setText(f.note);
    chkCg->setChecked(f.purchase);
    chkXs->setChecked(f.sales);
    chkKc->setChecked(f.stock);
    chkJy->setChecked(f.disabled);
    tname->setFocus();
}

void TF_User_Modi::save() { finish(::modifyEmployee(m_id, fields())); }

// ---- search ------------------------------------------------------------------

TF_User_Search::TF_User_Search(TF_User *list) : KeyedDialog(list), m_list(list)
{
    setObjectName(QStringLiteral("F_User_Search"));
    setWindowTitle(QStringLiteral("员工查询"));
    // entryForm() creates the edits and stores them through the given addresses, so the four
    // members can be used only after this call.
    QFormLayout *form = entryForm(this, {{QStringLiteral("员工姓名："), &tname, 64},
                                         {QStringLiteral("所任职务："), &tduty, 16},
                                         {QStringLiteral("联系电话："), &ttele, 32},
                                         {QStringLiteral("联系地址："), &taddress, 64}});
    btnOk = plainButton(QStringLiteral("确定(F5)"), this);
    btnCancel = plainButton(QStringLiteral("取消(Esc)"), this);
    layOutEntryDialog(this, form, btnOk, btnCancel, [this] { search(); });
}

void TF_User_Search::activate()
{
    for (QLineEdit *e : {tname, tduty, ttele, taddress})
        e->clear();
    tname->setFocus();
}

void TF_User_Search::search()
{
    // The values fill the criteria by position: name, duty, telephone, address. Trimming turns a
    // field of blanks into an empty one, so that a search with nothing but blanks counts as empty
    // in filterData().
    m_list->criteria = {tname->text().trimmed(), tduty->text().trimmed(), ttele->text().trimmed(),
                        taddress->text().trimmed()};
    // The criteria have to be in place before this call, because filterData() takes no arguments
    // and reads them from the list.
    m_list->filterData();
    accept();
}

// ---- list ----------------------------------------------------------------------

TF_User::TF_User(QWidget *parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("F_User"));
    setWindowTitle(QStringLiteral("员工信息"));
    resize(900, 560);

    btnAdd = plainButton(QStringLiteral("增加"), this);
    btnModify = plainButton(QStringLiteral("修改"), this);
    btnDelete = plainButton(QStringLiteral("删除"), this);
    btnExit = plainButton(QStringLiteral("退出"), this);
    btnPrint = plainButton(QStringLiteral("打印"), this);
    btnFind = plainButton(QStringLiteral("查找"), this);
    btnAll = plainButton(QStringLiteral("全部"), this);
    QHBoxLayout *buttons = leftButtons({btnAdd, btnModify, btnDelete, btnExit, btnPrint, btnFind, btnAll});

    QHBoxLayout *keyRow = searchRow(this, QStringLiteral("请输入员工的相关信息进行查询："), &tkey, &btnSearch,
                                    QStringLiteral("查询(F2)"));

    grid = new DataGrid(this);
    grid->setColumns(employeeColumns(true));
    // The delegate is attached by column position, so this has to follow setColumns(). The grid is
    // its parent and frees it, as Qt leaves ownership of a column delegate with the caller.
    grid->view()->setItemDelegateForColumn(grid->columnOf(QStringLiteral("u_tc")),
                                           new DisplayFormatDelegate(QStringLiteral("0.00%;-0.00%"), grid));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(keyRow);
    layout->addWidget(grid, 1);

    QMenu *menu = grid->contextMenu();
    actAdd = menu->addAction(QStringLiteral("增加(&T)"));
    actModify = menu->addAction(QStringLiteral("修改(&U)"));
    actDelete = menu->addAction(QStringLiteral("删除(&V)"));
    menu->addSeparator();
    actFind = menu->addAction(QStringLiteral("查找(&X)"));
    actAll = menu->addAction(QStringLiteral("全部(&Y)"));
    actPrint = menu->addAction(QStringLiteral("打印(&Z)"));
    menu->addSeparator();
    actDisable = menu->addAction(QStringLiteral("禁用(&W)"));
    actDisable->setCheckable(true);
    // The tick is taken from the current row each time the menu opens, since one action serves all
    // rows. setChecked() emits toggled but not triggered, so showing the state does not run
    // toggleDisabled() and writes nothing.
    connect(menu, &QMenu::aboutToShow, this, [this] {
        actDisable->setEnabled(!grid->isEmpty());
        if (!grid->isEmpty())
            actDisable->setChecked(currentText(grid, QStringLiteral("u_jy")) == QLatin1String("1"));
    });

    keys().bind(Qt::Key_F2, [this] { searchKeys(); });
    connect(btnAdd, &QPushButton::clicked, this, &TF_User::addEmployee);
    connect(btnModify, &QPushButton::clicked, this, &TF_User::modifyEmployee);
    connect(btnDelete, &QPushButton::clicked, this, &TF_User::deleteEmployee);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnPrint, &QPushButton::clicked, this, &TF_User::printList);
    connect(btnFind, &QPushButton::clicked, this, [this] {
        TF_User_Search *d = searchDialog();
        d->activate();
        d->exec();
    });
    connect(btnAll, &QPushButton::clicked, this, &TF_User::showAll);
    connect(btnSearch, &QPushButton::clicked, this, &TF_User::searchKeys);
    connect(grid, &DataGrid::rowDoubleClicked, this, &TF_User::modifyEmployee);
    connect(actAdd, &QAction::triggered, this, &TF_User::addEmployee);
    connect(actModify, &QAction::triggered, this, &TF_User::modifyEmployee);
    connect(actDelete, &QAction::triggered, this, &TF_User::deleteEmployee);
    // The menu entry clicks the button instead of repeating its steps, so the search dialog is
    // opened in one place.
    connect(actFind, &QAction::triggered, btnFind, &QPushButton::click);
    connect(actAll, &QAction::triggered, this, &TF_User::showAll);
    connect(actPrint, &QAction::triggered, this, &TF_User::printList);
    // For a checkable action, triggered carries the state after the click, so toggleDisabled()
    // receives the value to be stored.
    connect(actDisable, &QAction::triggered, this, &TF_User::toggleDisabled);
}

TF_User_Search *TF_User::searchDialog()
{
    if (!m_search)
        m_search = new TF_User_Search(this);
    return m_search;
}

void TF_User::activate()
{
    tkey->clear();
    criteria = {};
    // Clearing the key field does not refresh the list here, because this screen searches on F2 or
    // the button and not while typing. The filter therefore has to be removed separately.
    grid->clearFilter();
    reload();
    grid->setFocus();
}

// The current employee's code is evaluated as an argument, before the loader replaces the rows, so
// the position survives the reload.
void TF_User::reload() { loadEmployees(grid, kUserListSql, currentText(grid, QStringLiteral("u_sn"))); }

void TF_User::searchKeys() { filterAnyContains(grid, employeeKeySearch(tkey->text())); }

void TF_User::filterData()
{
    // With no criteria the dialog search ends as showAll() does: the key field is emptied and the
    // key search runs with an empty text.
    if (criteria.isEmpty()) {
        tkey->clear();
        searchKeys();
        return;
    }
    filterAnyContains(grid, employeeCriteriaSearch(criteria));
}

void TF_User::showAll()
{
    // The criteria of the search dialog are left alone; they have no effect until its next search,
    // which overwrites them first.
    tkey->clear();
    searchKeys();
}

void TF_User::addEmployee()
{
    TF_User_Add *d = userAddDialog(this);
    d->activate();
    d->exec();
    // An empty code means the dialog was cancelled, and the list is then not read again. Otherwise
    // the rows are reloaded and the new employee becomes the current row.
    if (!d->savedCode().isEmpty())
        loadEmployees(grid, kUserListSql, d->savedCode());
}

void TF_User::modifyEmployee()
{
    if (grid->isEmpty())
        return;
    TF_User_Modi *d = userModifyDialog(this);
    // The id is read here, before the dialog runs; the dialog keeps it for its save and does not
    // look at the grid again.
    d->activate(grid->currentValue(QStringLiteral("id")).toLongLong());
    d->exec();
    if (!d->savedCode().isEmpty())
        loadEmployees(grid, kUserListSql, d->savedCode());
}

void TF_User::deleteEmployee()
{
    if (grid->isEmpty())
        return;
    const QString code = currentText(grid, QStringLiteral("u_sn"));
    // The refusal is checked before the question, so the user is not asked to confirm a deletion
    // that would then be turned down.
    if (const QString refusal = employeeDeleteRefusal(code); !refusal.isEmpty()) {
        messages::notice(refusal);
        return;
    }
    if (!messages::ask(kUserDeleteQuestion))
        return;
    // The leading :: is needed because deleteEmployee() without arguments is a member of this
    // class and hides the free function. The deletion can still fail after the check above, and
    // that result is reported separately.
    if (const Outcome deleted = ::deleteEmployee(code); !deleted.ok())
        messages::notice(deleted.message());
    // The list is read again after a failure too, since the rows shown may no longer match what is
    // stored. No code is passed, because the deleted employee could not be found.
    loadEmployees(grid, kUserListSql, QString());
}

void TF_User::toggleDisabled(bool disabled)
{
    if (grid->isEmpty())
        return;
    setEmployeeDisabled(grid->currentValue(QStringLiteral("id")).toLongLong(), disabled);
    // Reading the rows again makes the flag column show the stored value, and reload() returns to
    // the same employee.
    reload();
}

std::unique_ptr<report::Report> TF_User::listReport() const
{
    // The report is built from the grid and not from a new query, so a search narrows the printed
    // list as well.
    return shownRowsReport(grid, QStringLiteral("ygxxb"), employeeListLayout());
}

void TF_User::printList()
{
    if (grid->isEmpty())
        return;
    if (const auto r = listReport())
        r->preview(this);
}

// ---- picker --------------------------------------------------------------------

TF_User2::TF_User2(QWidget *parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("F_User2"));
    setWindowTitle(QStringLiteral("选择经办人"));
    resize(760, 480);

    QHBoxLayout *keyRow = searchRow(this, QStringLiteral("请输入员工信息查询："), &tkey, &btnSearch,
                                    QStringLiteral("查询"));
    grid = new DataGrid(this);
    grid->setColumns(employeeColumns(false));

    btnOk = plainButton(QStringLiteral("确定(F5)"), this);
    btnCancel = plainButton(QStringLiteral("取消(Esc)"), this);
    btnAdd = plainButton(QStringLiteral("添加(F8)"), this);
    btnModify = plainButton(QStringLiteral("修改(F9)"), this);
    QHBoxLayout *buttons = splitButtons({btnAdd, btnModify}, {btnOk, btnCancel});

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(keyRow);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);

    setF5Action([this] { confirm(); });
    keys().bind(Qt::Key_F8, [this] { addEmployee(); });
    keys().bind(Qt::Key_F9, [this] { modifyEmployee(); });
    // Unlike the list, the picker searches with every change of the text, including changes made
    // by the program; activate() has to allow for that.
    connect(tkey, &QLineEdit::textChanged, this, &TF_User2::search);
    connect(btnSearch, &QPushButton::clicked, this, &TF_User2::search);
    connect(grid, &DataGrid::rowDoubleClicked, this, &TF_User2::confirm);
    connect(btnOk, &QPushButton::clicked, this, &TF_User2::confirm);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnAdd, &QPushButton::clicked, this, &TF_User2::addEmployee);
    connect(btnModify, &QPushButton::clicked, this, &TF_User2::modifyEmployee);
}

void TF_User2::activate()
{
    // The right is asked for at each showing and not in the constructor, because the picker is
    // kept. The visibility set here is also what addEmployee() and modifyEmployee() test.
    const bool entitled = hasRight(QStringLiteral("qtcz"), 4);
    btnAdd->setVisible(entitled);
    btnModify->setVisible(entitled);
    {
        // clear() would emit textChanged and run search() over the old rows, just before they are
        // read again. The block ends with the braces, so later typing searches as usual.
        const QSignalBlocker block(tkey);
        tkey->clear();
    }
    grid->clearFilter();
    reload();
    tkey->setFocus();
}

void TF_User2::reload(const QString &locateCode) { loadEmployees(grid, kUserPickerSql, locateCode); }

void TF_User2::search() { filterAnyContains(grid, employeeKeySearch(tkey->text())); }

void TF_User2::addEmployee()
{
    // The keys do nothing while the buttons are hidden.
    if (btnAdd->isHidden())
        return;
    TF_User_Add *d = userAddDialog(this);
    d->activate();
    d->exec();
    if (!d->savedCode().isEmpty())
        reload(d->savedCode());
}

void TF_User2::modifyEmployee()
{
    // isHidden() tells whether the button was hidden explicitly, as activate() does. isVisible()
    // would also be false whenever the window itself is not showing.
    if (btnModify->isHidden() || grid->isEmpty())
        return;
    TF_User_Modi *d = userModifyDialog(this);
    d->activate(grid->currentValue(QStringLiteral("id")).toLongLong());
    d->exec();
    if (!d->savedCode().isEmpty())
        reload(d->savedCode());
}

void TF_User2::confirm()
{
    // Without a caller's combo the picker just closes. An empty grid passes an empty code, so
    // confirming a search with no match hands over no employee. callerForm is read here, while
    // chooseHandler() is still waiting in exec().
    if (m_callerCombo)
        fillHandlerCombo(m_callerCombo, runtime().callerForm,
                         grid->isEmpty() ? QString() : currentText(grid, QStringLiteral("u_sn")));
    accept();
}

// ---- kept screens and the callers' side ----------------------------------------

namespace {
// Taking the top-level window as owner lets a kept dialog outlive the child widget that happened
// to ask for it first.
QWidget *ownerWindow(QWidget *owner) { return owner ? owner->window() : nullptr; }
}  // namespace

TF_User *userScreen(QWidget *owner)
{
    // The pointer turns null by itself when the owner window destroys the screen, so the next call
    // creates a new one instead of returning a dangling address.
    static QPointer<TF_User> screen;
    if (!screen)
        screen = new TF_User(ownerWindow(owner));
    return screen;
}

TF_User2 *handlerPicker(QWidget *owner)
{
    static QPointer<TF_User2> screen;
    if (!screen)
        screen = new TF_User2(ownerWindow(owner));
    return screen;
}

TF_User_Add *userAddDialog(QWidget *owner)
{
    // The list and the picker share this dialog. The first caller's window becomes its parent, and
    // later calls return the same object whatever owner they pass.
    static QPointer<TF_User_Add> dialog;
    if (!dialog)
        dialog = new TF_User_Add(ownerWindow(owner));
    return dialog;
}

TF_User_Modi *userModifyDialog(QWidget *owner)
{
    static QPointer<TF_User_Modi> dialog;
    if (!dialog)
        dialog = new TF_User_Modi(ownerWindow(owner));
    return dialog;
}

void chooseHandler(QWidget *owner, const QString &callerWord, QComboBox *handlerCombo)
{
    TF_User2 *picker = handlerPicker(owner);
    // The caller's word has to be in the runtime before the picker runs, because confirm() reads
    // it from there. The object therefore stays in scope until the end of the function.
    ExchangeValue caller(&Runtime::callerForm, callerWord);
    picker->setCallerCombo(handlerCombo);
    picker->activate();
    picker->exec();
    // The picker outlives this call but the combo may not, so the pointer is dropped after a
    // confirmation and after a cancel alike.
    picker->setCallerCombo(nullptr);
}
