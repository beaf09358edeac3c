/*
 * Shows the suppliers or the customers in one screen class, with PartnerKind choosing table,
 * captions and columns. What the grid holds is decided by m_filter: the key search and the search
 * dialog both write it and then call reloadList(), which turns it into the query and tries to keep
 * the cursor on the same partner. Adding, modifying, deleting, disabling, editing the pinyin code
 * and importing work through helpers and dialogs and then reload by the same route. The
 * constructors load no rows, so activate() has to run before the screen or its search dialog is
 * used.
 */
#include "partnerlist.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "combos.h"
#include "datagrid.h"
#include "gridprint.h"
#include "masterimports.h"
#include "datamodule.h"
#include "dialoglayout.h"
#include "keyfilter.h"
#include "khbj.h"
#include "listscreens.h"
#include "messages.h"
#include "partnercommands.h"
#include "partneredit.h"
#include "report.h"
#include "runtime.h"

namespace {

// The built-in layout that listReport() gives the report. Its columns are bound to names from
// partnerTable(), so one layout fits both kinds, whatever their tables call the fields.
report::Layout partnerListLayout(PartnerKind kind)
{
    const PartnerTable &t = partnerTable(kind);
    report::Layout l;
    l.name = l.title = kind == PartnerKind::Supplier ? QStringLiteral("供货商信息") : QStringLiteral("客户信息");
    l.orientation = QStringLiteral("landscape");
    l.fields = {{QStringLiteral("打印日期："), QStringLiteral("[date]")}};
    l.columns = {{kind == PartnerKind::Supplier ? QStringLiteral("供货商名称") : QStringLiteral("客户名称"),
                  t.column("name"),
                  {},
                  false,
                  24},
                 {QStringLiteral("联系人"), t.column("lxr"), {}, false, 12},
                 {QStringLiteral("联系电话"), t.column("tele"), {}, false, 16},
                 {QStringLiteral("联系地址"), t.column("address"), {}, false, 26},
                 {QStringLiteral("备注"), t.column("note"), {}, false, 22}};
    return l;
}

}  // namespace

// ---- pinyin code ----------------------------------------------------------------

// ---- search dialog ----------------------------------------------------------------

PartnerSearchDialog::PartnerSearchDialog(PartnerKind kind, QWidget *parent) : KeyedDialog(parent), m_kind(kind)
{
    const bool suppliers = kind == PartnerKind::Supplier;
    setWindowTitle(suppliers ? QStringLiteral("供货商查找") : QStringLiteral("客户查找"));
    const PartnerTextLimits limits = partnerTextLimits(kind);
    tname = new QLineEdit(this);
    tname->setMaxLength(limits.name);
    tname->setMinimumWidth(260);
    tlxr = new QLineEdit(this);
    tlxr->setMaxLength(limits.contact);
    ttele = new QLineEdit(this);
    ttele->setMaxLength(limits.telephone);
    taddress = new QLineEdit(this);
    taddress->setMaxLength(limits.address);
    comType = new QComboBox(this);
    comZone = new QComboBox(this);
    btnOk = plainButton(QStringLiteral("确定(F5)"), this);
    btnCancel = plainButton(QStringLiteral("取消(Esc)"), this);
    auto *form = new QFormLayout;
    form->addRow(suppliers ? QStringLiteral("供货商名称：") : QStringLiteral("客户名称："), tname);
    form->addRow(QStringLiteral("联系人："), tlxr);
    form->addRow(QStringLiteral("联系电话："), ttele);
    form->addRow(QStringLiteral("联系地址："), taddress);
    form->addRow(suppliers ? QStringLiteral("供货商类型：") : QStringLiteral("客户类型："), comType);
    form->addRow(QStringLiteral("所属地区："), comZone);
    layOutForm(this, form, btnOk, btnCancel, [this] { accept(); });
    setEnterMovesFocus(true);
    catchKeysInWholeDialog();
}

// Refills both lists at each opening, so types and regions changed since the last search show up.
// The selection has to be set after the filling.
void PartnerSearchDialog::activate()
{
    for (QLineEdit *e : {tname, tlxr, ttele, taddress})
        e->clear();
    if (m_kind == PartnerKind::Supplier)
        fillCxComboBox(comType, QStringLiteral("jxc_ghstype"), QStringLiteral("gt_name"), QString(),
                       QStringLiteral("1"), QStringLiteral("id"));
    else
        fillCxComboBox(comType, QStringLiteral("jxc_khtype"), QStringLiteral("kt_name"), QString(), QStringLiteral("1"),
                       QStringLiteral("id"));
    fillCxComboBox(comZone, QStringLiteral("jxc_zone"), QStringLiteral("z_name"), QString(), QStringLiteral("1"),
                   QStringLiteral("id"));
    comType->setCurrentIndex(0);
    comZone->setCurrentIndex(0);
    tname->setFocus();
}

// Type and region are passed on as the names shown, not as codes. The key is not set here, as it
// belongs to the other way of searching.
PartnerFilter PartnerSearchDialog::criteria() const
{
    PartnerFilter f;
    f.name = tname->text().trimmed();
    f.contact = tlxr->text().trimmed();
    f.telephone = ttele->text().trimmed();
    f.address = taddress->text().trimmed();
    f.group = comType->currentText().trimmed();
    f.zone = comZone->currentText().trimmed();
    return f;
}

// ---- list ----------------------------------------------------------------------------

PartnerListScreen::PartnerListScreen(PartnerKind kind, QWidget *parent) : KeyedDialog(parent), m_kind(kind)
{
    const bool suppliers = kind == PartnerKind::Supplier;
    const PartnerTable &t = partnerTable(kind);
    setObjectName(suppliers ? QStringLiteral("F_Ghsgl") : QStringLiteral("F_Khgl"));
    setWindowTitle(suppliers ? QStringLiteral("供货商信息") : QStringLiteral("客户信息"));
    resize(1100, 640);

    lblSearch = new QLabel(suppliers ? QStringLiteral("请输入供货商的相关信息进行查询：")
                                     : QStringLiteral("请输入客户的相关信息进行查询："),
                           this);
    tkey = new QLineEdit(this);
    refuseForbiddenKeys(tkey);
    btnSearch = plainButton(QStringLiteral("查询(F2)"), this);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(lblSearch);
    searchRow->addWidget(tkey, 1);
    searchRow->addWidget(btnSearch);
    searchRow->addSpacing(12);
    searchRow->addWidget(redLabel(suppliers ? QStringLiteral("(被“禁用”的供货商，做采购操作时将不再显示)")
                                            : QStringLiteral("(被“禁用”的客户，做销售操作时将不再显示)"),
                                  this));

    btnAdd = plainButton(QStringLiteral("增加"), this);
    btnModify = plainButton(QStringLiteral("修改"), this);
    btnDelete = plainButton(QStringLiteral("删除"), this);
    btnPrint = plainButton(QStringLiteral("打印"), this);
    btnImport = plainButton(QStringLiteral("导入"), this);
    btnFind = plainButton(QStringLiteral("查找"), this);
    btnExport = plainButton(QStringLiteral("导出"), this);
    btnExit = plainButton(QStringLiteral("退出"), this);
    QList<QPushButton *> order{btnAdd, btnModify, btnDelete, btnPrint, btnImport, btnFind, btnExport, btnExit};
    if (!suppliers) {
        btnQuote = plainButton(QStringLiteral("报价"), this);
        // Hidden explicitly, so showing the screen does not bring it up; the layout gives it no
        // room until show() is called on it.
        btnQuote->hide();
        order = {btnAdd, btnModify, btnDelete, btnPrint, btnFind, btnExport, btnExit, btnQuote, btnImport};
    }
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : order)
        buttons->addWidget(b);
    buttons->addStretch();

    grid = new DataGrid(this);
    grid->setSortMode(DataGrid::SortMode::InMemory);
    using T = GridColumnType;
    GridColumn code = typedColumn(t.column("sn"), QStringLiteral("编号"), T::Text, 70);
    // The record count sits in the footer of the name column. For suppliers the label 记录数 stands
    // next to it in the code column, so the name column's own label is emptied; for customers the
    // code column is hidden and the name column keeps its label.
    code.footerText = QStringLiteral("记录数");
    // Hidden for customers but still part of the grid, since currentCode() and locate() work with
    // it.
    code.visible = suppliers;
    GridColumn name = typedColumn(t.column("name"), suppliers ? QStringLiteral("供货商名称") : QStringLiteral("客户名称"),
                                  T::Text, 180, GridSummary::Count);
    if (suppliers)
        name.countLabel.clear();
    GridColumn balance = typedColumn(t.column("lwje"),
                                     suppliers ? QStringLiteral("我方应付金额") : QStringLiteral("我方应收金额"),
                                     T::Amount, 90);
    balance.visible = false;
    // The hidden id is what toggleDisabled() and editPinyin() pass on; modifying and deleting go
    // by the code instead.
    QList<GridColumn> columns{
        code,
        name,
        textColumn(t.column("lxr"), QStringLiteral("联系人"), 80),
        textColumn(t.column("tele"), QStringLiteral("联系电话"), 110),
        textColumn(suppliers ? QStringLiteral("gt_name") : QStringLiteral("ktname"),
                   suppliers ? QStringLiteral("供货商类型") : QStringLiteral("客户类型"), 90),
        textColumn(QStringLiteral("z_name"), QStringLiteral("所属地区"), 80),
        balance,
        textColumn(t.column("address"), QStringLiteral("联系地址"), 180),
        typedColumn(t.column("default"), suppliers ? QStringLiteral("默认供货商") : QStringLiteral("默认客户"), T::Bit,
                    84),
        typedColumn(t.column("forbid"), QStringLiteral("禁用"), T::Bit, 45),
        textColumn(t.column("jm"), QStringLiteral("简码"), 80),
        textColumn(t.column("note"), QStringLiteral("备注"), 160),
        hiddenColumn(t.column("pl")),
        hiddenColumn(QStringLiteral("id")),
    };
    if (!suppliers)
        columns << hiddenColumn(QStringLiteral("kt_sn")) << hiddenColumn(QStringLiteral("kt_name"));
    grid->setColumns(columns);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addLayout(buttons);
    layout->addWidget(grid, 1);

    QMenu *menu = grid->contextMenu();
    actAdd = menu->addAction(QStringLiteral("增加(&S)"));
    actModify = menu->addAction(QStringLiteral("修改(&T)"));
    actDelete = menu->addAction(QStringLiteral("删除(&U)"));
    actDisable = menu->addAction(QStringLiteral("禁用(&V)"));
    actDisable->setCheckable(true);
    menu->addSeparator();
    actPinyin = menu->addAction(QStringLiteral("修改简码(&W)"));
    menu->addSeparator();
    actFind = menu->addAction(QStringLiteral("查找(&X)"));
    actAll = menu->addAction(QStringLiteral("全部(&Y)"));
    actPrint = menu->addAction(QStringLiteral("打印(&Z)"));
    // The state of the actions is worked out as the menu opens, so the methods that change the
    // list need not keep it up to date.
    connect(menu, &QMenu::aboutToShow, this, &PartnerListScreen::updateMenu);

    keys().bind(Qt::Key_F2, [this] { searchKeys(); });
    connect(btnSearch, &QPushButton::clicked, this, &PartnerListScreen::searchKeys);
    connect(tkey, &QLineEdit::returnPressed, this, &PartnerListScreen::searchKeys);
    connect(btnAdd, &QPushButton::clicked, this, &PartnerListScreen::addPartner);
    connect(btnModify, &QPushButton::clicked, this, &PartnerListScreen::modifyPartner);
    connect(btnDelete, &QPushButton::clicked, this, &PartnerListScreen::deletePartner);
    connect(btnPrint, &QPushButton::clicked, this, &PartnerListScreen::printList);
    connect(btnFind, &QPushButton::clicked, this, &PartnerListScreen::openSearch);
    connect(btnExport, &QPushButton::clicked, this, &PartnerListScreen::exportList);
    connect(btnImport, &QPushButton::clicked, this, &PartnerListScreen::importPartners);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    if (btnQuote)
        connect(btnQuote, &QPushButton::clicked, this, &PartnerListScreen::showQuotes);
    connect(grid, &DataGrid::rowDoubleClicked, this, &PartnerListScreen::modifyPartner);
    connect(actAdd, &QAction::triggered, this, &PartnerListScreen::addPartner);
    connect(actModify, &QAction::triggered, this, &PartnerListScreen::modifyPartner);
    connect(actDelete, &QAction::triggered, this, &PartnerListScreen::deletePartner);
    // Connected to triggered, not toggled: updateMenu() sets the check mark with setChecked(),
    // which does not emit triggered, so opening the menu does not write to the database.
    connect(actDisable, &QAction::triggered, this, &PartnerListScreen::toggleDisabled);
    connect(actPinyin, &QAction::triggered, this, &PartnerListScreen::editPinyin);
    connect(actFind, &QAction::triggered, this, &PartnerListScreen::openSearch);
    connect(actAll, &QAction::triggered, this, &PartnerListScreen::showAll);
    connect(actPrint, &QAction::triggered, this, &PartnerListScreen::printList);
}

// Starts each opening with the whole list: the key and the filter of the last use are dropped
// before the reload.
void PartnerListScreen::activate()
{
    {
        const QSignalBlocker block(tkey);
        tkey->clear();
    }
    m_filter = PartnerFilter{};
    reloadList();
    grid->setFocus();
}

// Runs the query of m_filter and returns to the partner that was current. The code has to be read
// before loadQuery() replaces the rows. From an empty grid it comes back empty, and no row is
// looked for; after a delete or a narrower search the new rows may no longer hold it.
void PartnerListScreen::reloadList()
{
    const QString code = currentCode();
    QVariantList params;
    QSqlQuery q = openSelectQuery(partnerListSql(m_kind, m_filter, &params), params);
    grid->loadQuery(q);
    q.finish();
    if (!code.isEmpty())
        grid->locate(partnerTable(m_kind).column("sn"), code);
}

QString PartnerListScreen::currentCode() const
{
    return db::valueText(grid->currentValue(partnerTable(m_kind).column("sn")));
}

// Replaces the whole filter, so criteria from the search dialog are gone after a key search.
// showAll() relies on an empty box giving the full list.
void PartnerListScreen::searchKeys()
{
    m_filter = PartnerFilter{};
    m_filter.key = tkey->text().trimmed();
    reloadList();
}

void PartnerListScreen::showAll()
{
    tkey->clear();
    searchKeys();
}

// Counterpart of searchKeys(): here the field criteria take the place of the key and are not
// combined with it. Text left in tkey has no effect until the next key search. Criteria without
// any field lead to the full list, which empties the box as well.
void PartnerListScreen::filterData(const PartnerFilter &criteria)
{
    if (!criteria.byFields()) {
        showAll();
        return;
    }
    m_filter = criteria;
    m_filter.key.clear();
    reloadList();
}

PartnerSearchDialog *PartnerListScreen::searchDialog()
{
    if (!m_search)
        m_search = new PartnerSearchDialog(m_kind, this);
    return m_search;
}

// The kind decides the class at the first call; later calls return the same object, so
// importPartners() has to activate() it for each run.
MasterImportWizard *PartnerListScreen::importWizard()
{
    if (!m_import) {
        if (m_kind == PartnerKind::Supplier)
            m_import = new TF_Ghsgl_Import(this);
        else
            m_import = new TF_Khgl_Import(this);
    }
    return m_import;
}

void PartnerListScreen::importPartners()
{
    MasterImportWizard *d = importWizard();
    d->activate();
    d->exec();
    // Asks the wizard and not the result of exec(), so imported partners appear however the wizard
    // was closed.
    if (d->importedSomething())
        reloadList();
}

TF_Ghsgl_Jm *PartnerListScreen::pinyinDialog()
{
    if (!m_pinyin)
        m_pinyin = new TF_Ghsgl_Jm(this);
    return m_pinyin;
}

void PartnerListScreen::openSearch()
{
    PartnerSearchDialog *d = searchDialog();
    d->activate();
    if (d->exec() == QDialog::Accepted)
        filterData(d->criteria());
}

// For customers the code is read only after an accepted run: the dialog is kept, so savedCode()
// may still hold the partner of an earlier add. reloadList() first returns to the row that was
// current; a code that is not empty then moves the cursor to the new partner.
void PartnerListScreen::addPartner()
{
    QString code;
    if (m_kind == PartnerKind::Supplier) {
        code = addSupplier(this);
    } else {
        TF_Khgl_Add *d = customerAddDialog(this);
        d->activate();
        if (d->exec() == QDialog::Accepted)
            code = d->savedCode();
    }
    reloadList();
    if (!code.isEmpty())
        grid->locate(partnerTable(m_kind).column("sn"), code);
}

void PartnerListScreen::modifyPartner()
{
    if (grid->isEmpty())
        return;
    const QString code = currentCode();
    if (m_kind == PartnerKind::Supplier)
        modifySupplier(this, code);
    else
        modifyCustomer(this, code);
    // Done whether or not the dialog saved anything; the cursor finds its row again by the code.
    reloadList();
}

// One Outcome carries the refusal and then the delete. The refusal comes first so that the user is
// not asked about a partner that cannot go, and the delete can still fail after the question. Both
// failures end in the same notice and leave the list as it is; answering no leaves without a
// notice.
void PartnerListScreen::deletePartner()
{
    if (grid->isEmpty())
        return;
    const QString code = currentCode();
    Outcome deleted = Outcome::refusedIf(partnerDeleteRefusal(m_kind, code));
    if (deleted.ok()) {
        if (!messages::ask(partnerDeleteQuestion(m_kind)))
            return;
        // The :: picks the free function; without it the name would find this member, which takes
        // no arguments.
        deleted = ::deletePartner(m_kind, code);
    }
    if (!deleted.ok()) {
        messages::notice(deleted.message());
        return;
    }
    reloadList();
}

// The argument is the state the click has just given the check mark, not the stored one: for a
// partner in use the menu opens unchecked, the click passes true, and the partner becomes
// forbidden.
void PartnerListScreen::toggleDisabled(bool disabled)
{
    if (grid->isEmpty())
        return;
    setPartnerForbidden(m_kind, grid->currentValue(QStringLiteral("id")).toLongLong(), disabled);
    reloadList();
}

// Shows name and present code in a dialog shared by both kinds, then stores the new code by id.
// Leaving it without accepting changes nothing and skips the reload.
void PartnerListScreen::editPinyin()
{
    if (grid->isEmpty())
        return;
    const PartnerTable &t = partnerTable(m_kind);
    TF_Ghsgl_Jm *d = pinyinDialog();
    d->showEntry(db::valueText(grid->currentValue(t.column("name"))), db::valueText(grid->currentValue(t.column("jm"))));
    if (d->exec() != QDialog::Accepted)
        return;
    setPartnerPinyin(m_kind, grid->currentValue(QStringLiteral("id")).toLongLong(), d->tjm->text());
    reloadList();
}

// Hands the grid itself to the report, so no second query is made here. The result is null when
// setGridLines() fails, and printList() then opens no preview.
std::unique_ptr<report::Report> PartnerListScreen::listReport()
{
    auto r = std::make_unique<report::Report>(m_kind == PartnerKind::Supplier ? QStringLiteral("ghsxx")
                                                                              : QStringLiteral("khxx"));
    r->setBuiltinLayout(partnerListLayout(m_kind));
    if (!setGridLines(*r, *grid))
        return nullptr;
    return r;
}

void PartnerListScreen::printList()
{
    if (grid->isEmpty())
        return;
    if (const auto r = listReport())
        r->preview(this);
}

void PartnerListScreen::exportList()
{
    if (grid->isEmpty())
        return;
    grid->exportWithDialog();
}

void PartnerListScreen::showQuotes()
{
    if (grid->isEmpty() || m_kind != PartnerKind::Customer)
        return;
    const PartnerTable &t = partnerTable(m_kind);
    // A named local, so that it lasts until the function returns and spans both activate() and
    // exec(); a temporary would be gone before them. The customer's code goes this way, the name
    // as the argument of activate().
    ExchangeValue customer(&Runtime::curKhSn, currentCode());
    TF_Khbj *d = customerQuoteList(this);
    d->activate(db::valueText(grid->currentValue(t.column("name"))));
    d->exec();
}

// Adding, searching and showing all stay enabled on an empty list, as they need no current row.
void PartnerListScreen::updateMenu()
{
    const bool rows = !grid->isEmpty();
    for (QAction *a : {actModify, actDelete, actDisable, actPinyin, actPrint})
        a->setEnabled(rows);
    // The flag is compared as text. Without rows the mark is taken off and the grid is not read.
    actDisable->setChecked(rows && db::valueText(grid->currentValue(partnerTable(m_kind).column("forbid"))) ==
                                       QLatin1String("1"));
}
