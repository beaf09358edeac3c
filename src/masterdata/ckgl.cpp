/*
 * Shows the warehouse list and lets the user add, change, delete, search and print. The list keeps
 * the SQL and parameters of its last query, so that after a save it can run them again and move to
 * the saved warehouse. The add and modify dialogs share a base that lays out the fields, fills the
 * operator tree and gathers the input. Both are reused, so activate() has to run before each
 * exec() to drop the previous result.
 */
#include "ckgl.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "datagrid.h"
#include "datamodule.h"
#include "keyfilter.h"
#include "listscreens.h"
#include "messages.h"
#include "report.h"

namespace {

// Layout of the printed list, its columns tied to fields by name. The last figures add up to 100
// (5+14+9+18+13+22+19), so widening one column means narrowing another to keep that sum.
report::Layout warehouseListLayout()
{
    report::Layout l;
    l.name = QStringLiteral("仓库信息");
    l.title = QStringLiteral("仓库信息表");
    l.orientation = QStringLiteral("landscape");
    l.columns = {{QStringLiteral("序号"), QStringLiteral("rowno"), {}, false, 5},
                 {QStringLiteral("仓库名称"), QStringLiteral("ck_name"), {}, false, 14},
                 {QStringLiteral("负责人"), QStringLiteral("ck_fzr"), {}, false, 9},
                 {QStringLiteral("操作员"), QStringLiteral("ck_aname"), {}, false, 18},
                 {QStringLiteral("联系电话"), QStringLiteral("ck_tele"), {}, false, 13},
                 {QStringLiteral("仓库地址"), QStringLiteral("ck_address"), {}, false, 22},
                 {QStringLiteral("备注"), QStringLiteral("ck_note"), {}, false, 19}};
    return l;
}

}  // namespace

// ---- add and modify ----------------------------------------------------------

WarehouseEditDialog::WarehouseEditDialog(const QString &caption, const QString &treeRoot, QWidget *parent)
    : KeyedDialog(parent), m_rootText(treeRoot)
{
    setWindowTitle(caption);
    resize(640, 380);
    QFormLayout *form = entryForm(this, {{QStringLiteral("仓库名称："), &tname, 32},
                                         {QStringLiteral("负  责  人："), &tfzr, 16},
                                         {QStringLiteral("联系电话："), &ttele, 32},
                                         {QStringLiteral("仓库地址："), &taddress, 32},
                                         {QStringLiteral("备        注："), &tnote, 64}});
    chkDefault = new QCheckBox(QStringLiteral("默认仓库"), this);
    chkPos = new QCheckBox(QStringLiteral("默认POS仓库"), this);
    // Hidden but still in use: the modify dialog loads the stored flag into it and fields() reads
    // it back, so editing a warehouse carries the flag along unchanged. Removing the box would
    // lose it.
    chkPos->hide();
    chkTree = new QTreeWidget(this);
    chkTree->setHeaderHidden(true);
    chkTree->setMinimumWidth(200);

    auto *flags = new QHBoxLayout;
    flags->addWidget(chkDefault);
    flags->addWidget(chkPos);
    flags->addStretch();
    form->addRow(QString(), flags);
    auto *operators = new QVBoxLayout;
    operators->addWidget(new QLabel(QStringLiteral("操作员："), this));
    operators->addWidget(chkTree, 1);
    auto *body = new QHBoxLayout;
    body->addLayout(form, 3);
    body->addSpacing(12);
    body->addLayout(operators, 2);

    btnSave = plainButton(QStringLiteral("保存(F5)"), this);
    btnExit = plainButton(QStringLiteral("退出(Esc)"), this);
    // save() is pure virtual in this class and must not run during construction. The lambda puts
    // the call off until the dialog is in use, when the derived class's version is reached.
    layOutEntryDialog(this, body, btnSave, btnExit, [this] { save(); });
}

// Discards the whole tree and builds it from the current operators, so earlier ticks survive only
// if their codes are in the set. A code that no listed operator has gets no item, and fields()
// will not return it.
void WarehouseEditDialog::rebuildTree(const QSet<QString> &tickedCodes)
{
    chkTree->clear();
    auto *root = new QTreeWidgetItem(chkTree, {m_rootText});
    for (const OperatorEntry &o : warehouseOperators()) {
        auto *item = new QTreeWidgetItem(root, {o.name});
        // The code travels with the item because names alone need not tell operators apart.
        item->setData(0, Qt::UserRole, o.sn);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Qt draws a check box only for an item that has a check state, so unticked operators need
        // Qt::Unchecked set too. The root gets none and stays a plain heading.
        item->setCheckState(0, tickedCodes.contains(o.sn) ? Qt::Checked : Qt::Unchecked);
    }
    chkTree->expandAll();
}

// Ticks play no part here. Before the first rebuildTree() there is no root and the list is empty.
QList<OperatorEntry> WarehouseEditDialog::listedOperators() const
{
    QList<OperatorEntry> list;
    if (QTreeWidgetItem *root = chkTree->topLevelItem(0))
        for (int i = 0; i < root->childCount(); ++i)
            list.append({root->child(i)->data(0, Qt::UserRole).toString(), root->child(i)->text(0)});
    return list;
}

QList<OperatorEntry> WarehouseEditDialog::tickedOperators() const
{
    QList<OperatorEntry> list;
    if (QTreeWidgetItem *root = chkTree->topLevelItem(0))
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->checkState(0) == Qt::Checked)
                list.append({root->child(i)->data(0, Qt::UserRole).toString(), root->child(i)->text(0)});
    return list;
}

// Takes the text as typed, without trimming or checking. Whether it is acceptable shows only in
// the outcome of the save, which finish() looks at.
WarehouseFields WarehouseEditDialog::fields() const
{
    WarehouseFields f;
    f.name = tname->text();
    f.keeper = tfzr->text();
    f.tele = ttele->text();
    f.address = taddress->text();
    f.note = tnote->text();
    f.isDefault = chkDefault->isChecked();
    f.pos = chkPos->isChecked();
    f.operators = tickedOperators();
    return f;
}

// Common end of both saves. A failure shows its message and leaves the dialog open with the input
// intact and m_saved untouched, so the user can correct and retry. On success the code is stored
// before accept() returns control to the list, which reads it.
void WarehouseEditDialog::finish(const WarehouseSaveResult &result)
{
    if (!result.outcome.ok()) {
        messages::notice(result.outcome.message());
        return;
    }
    m_saved = result.code;
    accept();
}

TF_Ckgl_Add::TF_Ckgl_Add(QWidget *parent)
    : WarehouseEditDialog(QStringLiteral("增加仓库"), QStringLiteral("选择操作员"), parent)
{
    setObjectName(QStringLiteral("F_Ckgl_Add"));
}

void TF_Ckgl_Add::activate()
{
    // The dialog is kept between uses; with the old code left in place, a cancelled opening would
    // look like a save to the list.
    m_saved.clear();
    for (QLineEdit *e : {tname, tfzr, ttele, taddress, tnote})
        e->clear();
    chkDefault->setChecked(false);
    chkPos->setChecked(false);
    rebuildTree({});
    tname->setFocus();
}

void TF_Ckgl_Add::save() { finish(::addWarehouse(fields())); }

TF_Ckgl_Modi::TF_Ckgl_Modi(QWidget *parent)
    : WarehouseEditDialog(QStringLiteral("修改仓库"), QStringLiteral("选择负责人"), parent)
{
    setObjectName(QStringLiteral("F_Ckgl_Modi"));
}

void TF_Ckgl_Modi::activate(const QString &code)
{
    m_saved.clear();
    // Kept for save(), since none of the fields shows the code and the name may be edited.
    m_code = code;
    const StoredWarehouse w = readWarehouse(code);
    tname->setText(w.fields.name);
    tfzr->setText(w.fields.keeper);
    ttele->setText(w.fields.tele);
    taddress->setText(w.fields.address);
    tnote->setText(w.fields.note);
    chkDefault->setChecked(w.fields.isDefault);
    chkPos->setChecked(w.fields.pos);
    rebuildTree(w.operatorCodes);
    tname->setFocus();
}

void TF_Ckgl_Modi::save() { finish(::modifyWarehouse(m_code, fields())); }

// ---- search ----------------------------------------------------------------------

TF_Ckgl_Search::TF_Ckgl_Search(TF_Ckgl *list) : KeyedDialog(list), m_list(list)
{
    setObjectName(QStringLiteral("F_Ckgl_Search"));
    setWindowTitle(QStringLiteral("仓库查找"));
    QFormLayout *form = entryForm(this, {{QStringLiteral("仓库名称："), &tname, 32},
                                         {QStringLiteral("负  责  人："), &tfzr, 16},
                                         {QStringLiteral("联系电话："), &ttele, 32},
                                         {QStringLiteral("仓库地址："), &taddress, 32}});
    btnOk = plainButton(QStringLiteral("查询(F5)"), this);
    btnExit = plainButton(QStringLiteral("退出(Esc)"), this);
    layOutEntryDialog(this, form, btnOk, btnExit, [this] { search(); });
}

// The fields are not cleared, so the last criteria are still there to be refined.
void TF_Ckgl_Search::activate() { tname->setFocus(); }

void TF_Ckgl_Search::search()
{
    // The order is name, keeper, telephone, address. All four are strings, so swapping two would
    // still compile but search the wrong fields.
    m_list->showSearch({tname->text(), tfzr->text(), ttele->text(), taddress->text()});
    accept();
}

// ---- list ----------------------------------------------------------------------------

TF_Ckgl::TF_Ckgl(QWidget *parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("F_Ckgl"));
    setWindowTitle(QStringLiteral("仓库管理"));
    resize(1000, 560);

    btnAdd = plainButton(QStringLiteral("增加"), this);
    btnModify = plainButton(QStringLiteral("修改"), this);
    btnDelete = plainButton(QStringLiteral("删除"), this);
    btnFind = plainButton(QStringLiteral("查找"), this);
    btnPrint = plainButton(QStringLiteral("打印"), this);
    btnExit = plainButton(QStringLiteral("退出"), this);
    QHBoxLayout *buttons = leftButtons({btnAdd, btnModify, btnDelete, btnFind, btnPrint, btnExit});
    QHBoxLayout *keyRow = searchRow(this, QStringLiteral("请输入仓库的相关信息进行查询："), &tkey, &btnSearch,
                                    QStringLiteral("查询(F2)"));

    grid = new DataGrid(this);
    GridColumn name = textColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 120);
    name.summary = GridSummary::Count;
    name.countLabel = QStringLiteral("合计:");
    // ck_sn is hidden but has to stay: modify and delete read the code from it, and load() locates
    // a row by it.
    grid->setColumns({name, textColumn(QStringLiteral("ck_fzr"), QStringLiteral("负责人"), 80),
                      textColumn(QStringLiteral("ck_aname"), QStringLiteral("操作员"), 160),
                      textColumn(QStringLiteral("ck_tele"), QStringLiteral("联系电话"), 110),
                      textColumn(QStringLiteral("ck_address"), QStringLiteral("仓库地址"), 180),
                      typedColumn(QStringLiteral("ck_default"), QStringLiteral("默认仓库"), GridColumnType::Bit, 70),
                      typedColumn(QStringLiteral("ck_pos"), QStringLiteral("默认POS仓库"), GridColumnType::Bit, 90),
                      textColumn(QStringLiteral("ck_note"), QStringLiteral("备注"), 160),
                      hiddenColumn(QStringLiteral("ck_sn")), hiddenColumn(QStringLiteral("ck_jm")),
                      hiddenColumn(QStringLiteral("ck_asn"))});

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(keyRow);
    layout->addWidget(grid, 1);

    // The entries lead to the same slots as the buttons, except 全部, which has no button and
    // empties the key before searching.
    QMenu *menu = grid->contextMenu();
    actAdd = menu->addAction(QStringLiteral("增加(&T)"));
    actModify = menu->addAction(QStringLiteral("修改(&V)"));
    actDelete = menu->addAction(QStringLiteral("删除(&W)"));
    menu->addSeparator();
    actFind = menu->addAction(QStringLiteral("查找(&X)"));
    actAll = menu->addAction(QStringLiteral("全部(&Y)"));
    actPrint = menu->addAction(QStringLiteral("打印(&Z)"));

    keys().bind(Qt::Key_F2, [this] { search2Value(); });
    connect(btnAdd, &QPushButton::clicked, this, &TF_Ckgl::addWarehouse);
    connect(btnModify, &QPushButton::clicked, this, &TF_Ckgl::modifyWarehouse);
    connect(btnDelete, &QPushButton::clicked, this, &TF_Ckgl::deleteWarehouse);
    connect(btnFind, &QPushButton::clicked, this, &TF_Ckgl::findWarehouse);
    connect(btnPrint, &QPushButton::clicked, this, &TF_Ckgl::printList);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnSearch, &QPushButton::clicked, this, &TF_Ckgl::search2Value);
    connect(grid, &DataGrid::rowDoubleClicked, this, &TF_Ckgl::modifyWarehouse);
    connect(actAdd, &QAction::triggered, this, &TF_Ckgl::addWarehouse);
    connect(actModify, &QAction::triggered, this, &TF_Ckgl::modifyWarehouse);
    connect(actDelete, &QAction::triggered, this, &TF_Ckgl::deleteWarehouse);
    connect(actFind, &QAction::triggered, this, &TF_Ckgl::findWarehouse);
    connect(actAll, &QAction::triggered, this, [this] {
        tkey->clear();
        search2Value();
    });
    connect(actPrint, &QAction::triggered, this, &TF_Ckgl::printList);
}

void TF_Ckgl::activate()
{
    // The screen is kept between openings, so the key and the grid filter of the last visit are
    // reset before the list is read.
    tkey->clear();
    grid->clearFilter();
    search2Value();
    grid->setFocus();
}

// The path by which rows reach the grid. Remembering the query lets add, modify and delete refresh
// the same selection; an empty locateCode skips the search for a row.
void TF_Ckgl::load(const QString &sql, const QVariantList &params, const QString &locateCode)
{
    m_sql = sql;
    m_params = params;
    QSqlQuery q = openSelectQuery(sql, params);
    grid->loadQuery(q);
    q.finish();
    if (!locateCode.isEmpty())
        grid->locate(QStringLiteral("ck_sn"), locateCode);
}

void TF_Ckgl::search2Value()
{
    QVariantList params;
    const QString sql = warehouseListSql(tkey->text(), &params);
    load(sql, params, QString());
}

void TF_Ckgl::showSearch(const WarehouseCriteria &criteria)
{
    QVariantList params;
    const QString sql = warehouseSearchSql(criteria, &params);
    load(sql, params, QString());
    // The rows now come from the search dialog, so an old key would misdescribe them.
    tkey->clear();
}

void TF_Ckgl::addWarehouse()
{
    if (!m_add)
        m_add = new TF_Ckgl_Add(this);
    m_add->activate();
    m_add->exec();
    // An empty code means the dialog was cancelled, and the list stays as it is. After a save the
    // same query runs again; a new warehouse that does not match it will not be among the rows.
    if (!m_add->savedCode().isEmpty())
        load(m_sql, m_params, m_add->savedCode());
}

void TF_Ckgl::modifyWarehouse()
{
    // The button and menu entry stay enabled on an empty list, where there is no code to pass on.
    if (grid->isEmpty())
        return;
    if (!m_modify)
        m_modify = new TF_Ckgl_Modi(this);
    m_modify->activate(db::valueText(grid->currentValue(QStringLiteral("ck_sn"))));
    m_modify->exec();
    if (!m_modify->savedCode().isEmpty())
        load(m_sql, m_params, m_modify->savedCode());
}

void TF_Ckgl::deleteWarehouse()
{
    if (grid->isEmpty())
        return;
    const QString code = db::valueText(grid->currentValue(QStringLiteral("ck_sn")));
    // Checked before the question, so the user is not asked to confirm a deletion that would be
    // refused.
    if (const QString refusal = warehouseDeleteRefusal(code); !refusal.isEmpty()) {
        messages::notice(refusal);
        return;
    }
    if (!messages::ask(kWarehouseDeleteQuestion))
        return;
    // The leading :: is needed, as the member function of the same name hides the free one.
    if (const Outcome deleted = ::deleteWarehouse(code); !deleted.ok())
        messages::notice(deleted.message());
    // Runs after a failed deletion too, so the list shows what is stored either way.
    load(m_sql, m_params, QString());
}

void TF_Ckgl::findWarehouse()
{
    if (!m_search)
        m_search = new TF_Ckgl_Search(this);
    // Nothing follows exec(): the search dialog calls showSearch() itself before it closes.
    m_search->activate();
    m_search->exec();
}

std::unique_ptr<report::Report> TF_Ckgl::listReport() const
{
    return shownRowsReport(grid, QStringLiteral("ckxxb"), warehouseListLayout());
}

void TF_Ckgl::printList()
{
    if (grid->isEmpty())
        return;
    if (const auto r = listReport())
        r->preview(this);
}

TF_Ckgl *warehouseScreen(QWidget *owner)
{
    // The QPointer becomes null when the screen is deleted, for instance along with the window
    // that is its parent, and the next call then creates a new one. The owner matters only on the
    // call that creates the screen; without one it has no parent.
    static QPointer<TF_Ckgl> screen;
    if (!screen)
        screen = new TF_Ckgl(owner ? owner->window() : nullptr);
    return screen;
}
