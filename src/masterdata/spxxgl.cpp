/*
 * Shows the goods list beside the tree of goods classes and runs the commands on both.
 * reloadList() loads the rows for m_query; class and key filters then narrow the loaded rows,
 * unless the setting cs_hcj moves the key search into the query. m_query and the grid's sort mark
 * describe the same order, so code that resets one resets the other. The dialogs are reused, and
 * several get their context through Runtime members set with ExchangeValue around the call.
 * activate() has to run before the screen is shown, to clear the state of the last showing and
 * load the rows.
 */
#include "spxxgl.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "categorytree.h"
#include "classtreecommands.h"
#include "masterimports.h"
#include "datagrid.h"
#include "gridprint.h"
#include "datamodule.h"
#include "displayformats_widgets.h"
#include "goodsdeleteops.h"
#include "gridlayout.h"
#include "keyfilter.h"
#include "listscreens.h"
#include "masterdata_commands.h"
#include "messages.h"
#include "params.h"
#include "report.h"
#include "rights.h"
#include "runtime.h"
#include "screenformats.h"
#include "spxxgl_add.h"
#include "spxxgl_dialogs.h"
#include "spxxgl_pic.h"
#include "tmdy.h"

namespace {

// Names the saved column layout for both the layout command and the loading in activate(); with
// two different names a saved layout would not be found again.
const QString kGridName = QStringLiteral("spxxgl");

// The flag is the visibility to start with; a saved layout and applyColumnRules() can change it
// later.
GridColumn captioned(const QString &field, const QString &caption, GridColumnType type, int width, bool visible = true)
{
    GridColumn c = typedColumn(field, caption, type, width);
    c.visible = visible;
    return c;
}

// The bracketed names are variables filled in when printing; goodsListReport() supplies goodsclass
// from the tree.
report::Layout goodsListLayout()
{
    report::Layout l;
    l.name = QStringLiteral("商品信息");
    l.title = QStringLiteral("商品基本信息");
    l.orientation = QStringLiteral("landscape");
    l.fields = {{QStringLiteral("商品类别："), QStringLiteral("[goodsclass]")},
                {QStringLiteral("打印日期："), QStringLiteral("[date]")},
                {QStringLiteral("打印时间："), QStringLiteral("[time]")}};
    // The second entry names the data field and the last one the width. The widths add up to 100
    // (13 + 22 + 12 + 7 + 13 + 13 + 20), so a new column has to take its share from the others.
    l.columns = {{QStringLiteral("商品编号"), QStringLiteral("g_sn"), {}, false, 13},
                 {QStringLiteral("商品名称"), QStringLiteral("g_name"), {}, false, 22},
                 {QStringLiteral("商品类别"), QStringLiteral("gc_name"), {}, false, 12},
                 {QStringLiteral("单位"), QStringLiteral("dw_name"), {}, false, 7},
                 {QStringLiteral("产品规格"), QStringLiteral("gg_name"), {}, false, 13},
                 {QStringLiteral("产品产地"), QStringLiteral("g_sccs"), {}, false, 13},
                 {QStringLiteral("备注"), QStringLiteral("g_bz"), {}, false, 20}};
    return l;
}

// The field company is not read from the database: priceTagReport() appends it to the rows under
// this same name.
report::Layout priceTagLayout()
{
    report::Layout l;
    l.name = QStringLiteral("标价签");
    l.title = QStringLiteral("标价签");
    // The widths add up to 100 here as well. The price is the one column with a format, 0.00, so
    // 12.5 prints as 12.50.
    l.columns = {{QStringLiteral("品名"), QStringLiteral("g_name"), {}, false, 24},
                 {QStringLiteral("货号"), QStringLiteral("g_sn"), {}, false, 14},
                 {QStringLiteral("规格"), QStringLiteral("gg_name"), {}, false, 14},
                 {QStringLiteral("单位"), QStringLiteral("dw_name"), {}, false, 8},
                 {QStringLiteral("产地"), QStringLiteral("g_sccs"), {}, false, 14},
                 {QStringLiteral("单价"), QStringLiteral("g_sj"), QStringLiteral("0.00"), false, 12},
                 {QStringLiteral("公司"), QStringLiteral("company"), {}, false, 14}};
    return l;
}

}  // namespace

TF_Spxxgl::TF_Spxxgl(QWidget *parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("F_Spxxgl"));
    setWindowTitle(QStringLiteral("商品信息管理"));
    resize(1240, 720);

    // ---- categories ----
    auto *classGroup = new QGroupBox(QStringLiteral("商品类别"), this);
    tname = new QLineEdit(classGroup);
    refuseForbiddenKeys(tname);
    btnClassSearch = plainButton(QStringLiteral("查找"), classGroup);
    tree = new CategoryTree(classGroup);
    auto *classSearch = new QHBoxLayout;
    classSearch->addWidget(new QLabel(QStringLiteral("类别名称："), classGroup));
    classSearch->addWidget(tname, 1);
    classSearch->addWidget(btnClassSearch);
    auto *classLayout = new QVBoxLayout(classGroup);
    classLayout->addLayout(classSearch);
    classLayout->addWidget(tree, 1);
    for (const char *hint : {"单击右键,在弹出菜单中选择不同", "菜单项进行类别的添加,删除,修改", "等操作"}) {
        auto *l = new QLabel(QString::fromUtf8(hint), classGroup);
        l->setStyleSheet(QStringLiteral("color: red"));
        classLayout->addWidget(l);
    }
    // Uses the same class order as the tree reloads in activate() and moveClass().
    classCommands = new ClassTreeCommands(
        tree, GoodsClassOrder::ByKey,
        {QStringLiteral("创建类别(&W)"), QStringLiteral("重命名(&X)"), QStringLiteral("删除类别(&Y)")}, false, this);
    actClassMove = new QAction(QStringLiteral("类别移动(&Z)"), this);
    treeMenu = new QMenu(tree);
    treeMenu->addAction(classCommands->actCreate);
    treeMenu->addAction(classCommands->actRename);
    treeMenu->addAction(classCommands->actDelete);
    treeMenu->addAction(actClassMove);
    // Makes the tree emit customContextMenuRequested, so the handler below can set the state of
    // the commands before the menu opens.
    tree->setContextMenuPolicy(Qt::CustomContextMenu);

    // ---- goods ----
    auto *goodsGroup = new QGroupBox(QStringLiteral("商品列表"), this);
    btnAdd = plainButton(QStringLiteral("增加"), goodsGroup);
    btnModify = plainButton(QStringLiteral("修改"), goodsGroup);
    btnDelete = plainButton(QStringLiteral("删除"), goodsGroup);
    btnExport = plainButton(QStringLiteral("导出"), goodsGroup);
    btnImport = plainButton(QStringLiteral("导入"), goodsGroup);
    btnPrint = plainButton(QStringLiteral("打印"), goodsGroup);
    btnBarcode = plainButton(QStringLiteral("条码"), goodsGroup);
    btnExit = plainButton(QStringLiteral("退出"), goodsGroup);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnAdd, btnModify, btnDelete, btnExport, btnImport, btnPrint, btnBarcode, btnExit})
        buttons->addWidget(b);
    buttons->addStretch();

    lblSearch = new QLabel(goodsGroup);
    tkey = new QLineEdit(goodsGroup);
    tkey->setToolTip(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    tkey->setPlaceholderText(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    refuseForbiddenKeys(tkey);
    btnSearch = plainButton(QStringLiteral("查询"), goodsGroup);
    chkDisp = new QCheckBox(QStringLiteral("显示禁用商品"), goodsGroup);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(lblSearch);
    searchRow->addWidget(tkey, 1);
    searchRow->addWidget(btnSearch);
    searchRow->addSpacing(16);
    searchRow->addWidget(chkDisp);

    grid = new DataGrid(goodsGroup);
    grid->setToolTip(QStringLiteral("在右键菜单中禁用商品信息，打印商品信息"));
    // The batch commands work on the selected rows, the single ones on the current row.
    grid->setMultiSelect(true);
    grid->setSortMode(DataGrid::SortMode::Database);
    buildGridColumns();

    auto *goodsLayout = new QVBoxLayout(goodsGroup);
    goodsLayout->addLayout(buttons);
    goodsLayout->addLayout(searchRow);
    goodsLayout->addWidget(grid, 1);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(classGroup);
    splitter->addWidget(goodsGroup);
    // Extra width goes to the goods side; the starting sizes 260 and 980 add up to the dialog
    // width of 1240.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 980});
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter);

    // ---- the grid's menu ----
    QMenu *menu = grid->contextMenu();
    actModify = menu->addAction(QStringLiteral("修改(&M)"));
    actDelete = menu->addAction(QStringLiteral("删除(&N)"));
    menu->addSeparator();
    actCopy = menu->addAction(QStringLiteral("复制(&O)"));
    actPaste = menu->addAction(QStringLiteral("粘贴(&P)"));
    menu->addSeparator();
    actReclass = menu->addAction(QStringLiteral("修改类别(&Q)"));
    actBatchDelete = menu->addAction(QStringLiteral("批量删除(&R)"));
    menu->addSeparator();
    actDisable = menu->addAction(QStringLiteral("禁用(&S)"));
    // As the action is checkable, triggered() delivers the new check state, which toggleDisabled()
    // takes as the state wanted.
    actDisable->setCheckable(true);
    actBatchDisable = menu->addAction(QStringLiteral("批量禁用(&T)"));
    menu->addSeparator();
    actPinyin = menu->addAction(QStringLiteral("修改简码(&U)"));
    actLevelPrices = menu->addAction(QStringLiteral("批量定义批发价(&J)"));
    actShowClass = menu->addAction(QStringLiteral("显示该类别商品(&V)"));
    actTagSelected = menu->addAction(QStringLiteral("打印被选择商品的标签(&X)"));
    actTagAll = menu->addAction(QStringLiteral("打印所有商品的标签(&Y)"));
    actPrintList = menu->addAction(QStringLiteral("打印商品信息(&Z)"));
    actPicture = menu->addAction(QStringLiteral("查看图片(&D)"));
    actLayout = grid->addLayoutCommand(kGridName, &runtime().layoutHintOk);
    // The state of the commands is worked out whenever the menu opens, so code that changes rows
    // or rights need not update it.
    connect(menu, &QMenu::aboutToShow, this, &TF_Spxxgl::updateGridMenu);

    // ---- wiring ----
    connect(tree, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        classCommands->updateActions();
        // The root is no class of its own to move, so the command is off for it and when nothing
        // is selected.
        actClassMove->setEnabled(tree->hasCurrent() && !tree->current().isRoot());
        // An item view reports the position relative to its viewport, so the viewport has to map
        // it; the tree itself would be off by its frame.
        treeMenu->popup(tree->viewport()->mapToGlobal(pos));
    });
    connect(tree, &CategoryTree::classChanged, this, &TF_Spxxgl::filterByClass);
    // The rows carry the class name, so a rename needs a fresh load. The list returns to its
    // default query, then the filter of the tree's current class is set again.
    connect(classCommands, &ClassTreeCommands::classRenamed, this, [this] {
        {
            // Unchecking would otherwise run the toggled handler and load the list a second time.
            const QSignalBlocker block(chkDisp);
            chkDisp->setChecked(false);
        }
        m_query = GoodsListQuery{};
        grid->setSortIndicator(QString(), Qt::AscendingOrder);
        reloadList();
        filterByClass();
    });
    connect(actClassMove, &QAction::triggered, this, &TF_Spxxgl::moveClass);
    // textEdited comes from typing alone, so clearing the field in activate() does not get here. A
    // name not found leaves the selection as it is.
    connect(tname, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString name = findGoodsClassName(text, false);
        if (!name.isEmpty())
            tree->selectName(name);
    });
    connect(btnClassSearch, &QPushButton::clicked, this, [this] {
        const QString name = findGoodsClassName(tname->text(), true);
        // Unlike typing, the button falls back to the first entry when nothing is found.
        if (name.isEmpty() || !tree->selectName(name))
            tree->selectNth(0);
    });

    connect(btnAdd, &QPushButton::clicked, this, &TF_Spxxgl::addGoods);
    connect(btnModify, &QPushButton::clicked, this, &TF_Spxxgl::modifyGoods);
    connect(btnDelete, &QPushButton::clicked, this, &TF_Spxxgl::deleteGoods);
    connect(btnExport, &QPushButton::clicked, this, &TF_Spxxgl::exportList);
    connect(btnImport, &QPushButton::clicked, this, &TF_Spxxgl::importGoods);
    connect(btnPrint, &QPushButton::clicked, this, &TF_Spxxgl::printList);
    connect(btnBarcode, &QPushButton::clicked, this, [this] { openLabelScreen(this); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    // With the search on loaded rows each change of the key filters at once. With the database
    // search a query per keystroke is avoided, and the operator presses Enter or the button.
    // Clearing the key from code also fires this signal, hence the blockers around those calls.
    connect(tkey, &QLineEdit::textChanged, this, [this] {
        if (!databaseSearch())
            search();
    });
    connect(tkey, &QLineEdit::returnPressed, this, &TF_Spxxgl::search);
    connect(btnSearch, &QPushButton::clicked, this, &TF_Spxxgl::search);
    connect(chkDisp, &QCheckBox::toggled, this, [this](bool on) {
        // Starts from an empty query, so sorting and a database search key are dropped, and the
        // sort mark is cleared to match.
        m_query = GoodsListQuery{};
        m_query.showDisabled = on;
        grid->setSortIndicator(QString(), Qt::AscendingOrder);
        reloadList();
    });
    connect(grid, &DataGrid::rowDoubleClicked, this, &TF_Spxxgl::modifyGoods);
    connect(grid, &DataGrid::sortRequested, this, [this](const QString &field, Qt::SortOrder order) {
        // Just the order changes; the other criteria in m_query stay, so a search result can be
        // sorted.
        m_query.sortField = field;
        m_query.descending = order == Qt::DescendingOrder;
        reloadList();
    });
    // Puts the stock total back after the grid has worked out its footer.
    connect(grid, &DataGrid::summariesRecalculated, this, &TF_Spxxgl::updateFooter);

    connect(actModify, &QAction::triggered, this, &TF_Spxxgl::modifyGoods);
    connect(actDelete, &QAction::triggered, this, &TF_Spxxgl::deleteGoods);
    connect(actCopy, &QAction::triggered, this, &TF_Spxxgl::copyGoods);
    connect(actPaste, &QAction::triggered, this, &TF_Spxxgl::pasteGoods);
    connect(actReclass, &QAction::triggered, this, &TF_Spxxgl::reclass);
    connect(actBatchDelete, &QAction::triggered, this, &TF_Spxxgl::batchDelete);
    connect(actDisable, &QAction::triggered, this, &TF_Spxxgl::toggleDisabled);
    connect(actBatchDisable, &QAction::triggered, this, &TF_Spxxgl::batchToggle);
    connect(actPinyin, &QAction::triggered, this, &TF_Spxxgl::editPinyin);
    connect(actShowClass, &QAction::triggered, this, &TF_Spxxgl::showClassGoods);
    connect(actTagSelected, &QAction::triggered, this, [this] { printTags(false); });
    connect(actTagAll, &QAction::triggered, this, [this] { printTags(true); });
    connect(actPrintList, &QAction::triggered, this, &TF_Spxxgl::printList);
    connect(actPicture, &QAction::triggered, this, &TF_Spxxgl::showPicture);
    connect(actLevelPrices, &QAction::triggered, this, &TF_Spxxgl::openLevelPrices);
}

TF_Spxxgl::~TF_Spxxgl() = default;

// The order here is the built-in column order. For hj_name, color_name, g_sccs and g_kc the
// visibility given is just a start, as applyColumnRules() sets it from the settings.
void TF_Spxxgl::buildGridColumns()
{
    using T = GridColumnType;
    GridColumn code = captioned(QStringLiteral("g_sn"), QStringLiteral("商品编号"), T::Text, 100);
    code.footerText = QStringLiteral("商品合计:");
    GridColumn name = captioned(QStringLiteral("g_name"), QStringLiteral("商品名称"), T::Text, 180);
    // The count stands beside the caption in the code column and has no label of its own, so 35
    // rows read as the caption followed by 35.
    name.summary = GridSummary::Count;
    name.countLabel = QString();
    QList<GridColumn> columns{
        code,
        name,
        captioned(QStringLiteral("hj_name"), QStringLiteral("所在货架"), T::Text, 80),
        captioned(QStringLiteral("gc_name"), QStringLiteral("商品类别"), T::Text, 90),
        captioned(QStringLiteral("dw_name"), QStringLiteral("单位"), T::Text, 50),
        captioned(QStringLiteral("gg_name"), QStringLiteral("产品规格"), T::Text, 90),
        captioned(QStringLiteral("g_zdkc"), QStringLiteral("最低库存"), T::Integer, 70),
        captioned(QStringLiteral("g_kc"), QStringLiteral("当前库存"), T::Quantity, 80),
        captioned(QStringLiteral("g_iszp"), QStringLiteral("赠品"), T::Bit, 45),
        captioned(QStringLiteral("g_jy"), QStringLiteral("禁用"), T::Bit, 45),
        captioned(QStringLiteral("g_sptm"), QStringLiteral("商品条码"), T::Text, 110),
        captioned(QStringLiteral("color_name"), QStringLiteral("颜色"), T::Text, 60),
        captioned(QStringLiteral("g_sccs"), QStringLiteral("产品产地"), T::Text, 90),
        captioned(QStringLiteral("g_bz"), QStringLiteral("备注"), T::Text, 160),
        // Columns a saved layout may show.
        captioned(QStringLiteral("g_bzq"), QStringLiteral("保质期"), T::Integer, 60, false),
        captioned(QStringLiteral("g_tym"), QStringLiteral("通用名"), T::Text, 90, false),
        captioned(QStringLiteral("g_yjlx"), QStringLiteral("药剂类型"), T::Text, 80, false),
        captioned(QStringLiteral("g_tjsp"), QStringLiteral("特价商品"), T::Bit, 60, false),
        captioned(QStringLiteral("g_jj"), QStringLiteral("预设进价"), T::Amount, 80, false),
        captioned(QStringLiteral("g_sj"), QStringLiteral("预设售价"), T::Amount, 80, false),
        captioned(QStringLiteral("g_jm"), QStringLiteral("名称简码"), T::Text, 80, false),
        captioned(QStringLiteral("g_clxs"), QStringLiteral("拆零系数"), T::Quantity, 70, false),
        captioned(QStringLiteral("g_dzll"), QStringLiteral("打折率"), T::Quantity, 60, false),
        captioned(QStringLiteral("g_tcje"), QStringLiteral("提成金额"), T::Amount, 70, false),
    };
    const QStringList levels{QStringLiteral("一级价格"), QStringLiteral("二级价格"), QStringLiteral("三级价格"),
                             QStringLiteral("四级价格"), QStringLiteral("五级价格")};
    // Field numbers start at 1 and the list at 0: i = 0 gives g_sj1 with the first caption, i = 4
    // gives g_sj5 with the fifth. The bound must match the length of levels, because at() does not
    // allow an index past the end.
    for (int i = 0; i < 5; ++i)
        columns << captioned(QStringLiteral("g_sj%1").arg(i + 1), levels.at(i), T::Amount, 80, false);
    grid->setColumns(columns);
}

// Asks the settings at each call, so a change counts from the next key typed; the caption in
// lblSearch follows with the next activate().
bool TF_Spxxgl::databaseSearch() const { return isTrue(runtime().param(QStringLiteral("cs_hcj"))); }

// Brings the kept screen back to its starting state: no search, no copied item, default order,
// first class.
void TF_Spxxgl::activate()
{
    {
        // Without the blockers, clearing the key would start search() and unchecking the box would
        // load the list, both before the query is reset. tname needs none, as its handler listens
        // for typing. The braces end the blocking before the rest runs.
        const QSignalBlocker blockKey(tkey);
        const QSignalBlocker blockCheck(chkDisp);
        m_goodsSearchKey.clear();
        m_copiedGoodsId.clear();
        tkey->clear();
        tname->clear();
        chkDisp->setChecked(false);
    }
    // An item copied in an earlier showing can no longer be pasted; its id is cleared above as
    // well.
    m_pasteEnabled = false;
    // Loaded before the column rules run, so a column the settings forbid is hidden again even if
    // the saved layout shows it.
    loadGridLayout(kGridName, grid, runtime().layoutHintOk);
    lblSearch->setText(databaseSearch() ? QStringLiteral("输入商品相关信息,回车查询(F6)：")
                                        : QStringLiteral("输入商品相关信息查询商品(F6)："));
    grid->clearFilter();
    m_query = GoodsListQuery{};
    grid->setSortIndicator(QString(), Qt::AscendingOrder);
    // The rows are loaded before the tree selects its first entry, so a class filter set by that
    // selection finds them in place.
    reloadList();
    tree->reload(GoodsClassOrder::ByKey);
    tree->selectNth(0);
    applyColumnRules();
    grid->setFocus();
}

// Lets the settings win over the saved layout, and so runs after each load. g_kc is hidden when
// both conditions hold: with cs_cgyh "1" and role 100002 it disappears, while role 100001, or
// another value of cs_cgyh, leaves it visible.
void TF_Spxxgl::applyColumnRules()
{
    const Runtime &rt = runtime();
    grid->setColumnVisible(QStringLiteral("hj_name"), isTrue(rt.param(QStringLiteral("cs_huojia"))));
    grid->setColumnVisible(QStringLiteral("color_name"), isTrue(rt.param(QStringLiteral("cs_ys"))));
    grid->setColumnVisible(QStringLiteral("g_sccs"), isTrue(rt.param(QStringLiteral("cs_chandi"))));
    // Operators bound to warehouses do not see the stock of all of them.
    grid->setColumnVisible(QStringLiteral("g_kc"), !(rt.param(QStringLiteral("cs_cgyh")) == QLatin1String("1") &&
                                                     rt.curRoleSn != QLatin1String("100001")));
    const DisplayFormatSettings settings = currentDisplayFormatSettings();
    grid->setDecimals(settings.amountDecimals, settings.qtyDecimals);
    setAmountColumnFormat(grid->view(), grid->columnOf(QStringLiteral("g_jj")), settings);
    setAmountColumnFormat(grid->view(), grid->columnOf(QStringLiteral("g_sj")), settings);
    setQtyColumnFormat(grid->view(), grid->columnOf(QStringLiteral("g_kc")), settings);
    // The footer holds the total written by updateFooter(), so its cell needs the quantity format
    // just as the rows do.
    setQtySummaryFormat(grid->footerView(), grid->columnOf(QStringLiteral("g_kc")), settings);
}

// Runs m_query and returns to the item that was current. The item is found by its code, because a
// row number would point to other goods after a new order or other criteria.
void TF_Spxxgl::reloadList()
{
    // Has to be read before loadQuery() replaces the rows.
    const QString code = currentCode();
    QVariantList params;
    const QString sql = goodsListSql(m_query, &params);
    QSqlQuery q = openSelectQuery(sql, params);
    grid->loadQuery(q);
    // Releases the result set now that the grid has taken the rows.
    q.finish();
    if (!code.isEmpty())
        grid->locate(QStringLiteral("g_sn"), code);
    applyColumnRules();
}

// Writes the stock total under g_kc. The figure comes from goodsStockTotal() for the search key
// and the tree's class, not from adding up the grid rows; without a current class an empty code is
// passed.
void TF_Spxxgl::updateFooter()
{
    const QString classCode = tree->hasCurrent() ? tree->current().sn : QString();
    grid->setFooterValue(QStringLiteral("g_kc"), goodsStockTotal(m_goodsSearchKey, classCode).toString());
}

// Searches in one of two ways. With the database search the key becomes part of a new query and
// the rows are loaded again; otherwise the rows already loaded are filtered and no list query
// runs.
void TF_Spxxgl::search()
{
    m_goodsSearchKey.clear();
    const QString key = tkey->text().trimmed().toUpper();
    if (databaseSearch()) {
        grid->clearFilter();
        // A new query also drops the sorting, so the sort mark is cleared below to agree with it.
        m_query = GoodsListQuery{};
        m_query.databaseSearch = true;
        m_query.searchKey = key;
        grid->setSortIndicator(QString(), Qt::AscendingOrder);
        reloadList();
        return;
    }
    m_goodsSearchKey = key;
    // The previous filter goes first, including one set by a class, so the key is looked for in
    // the loaded rows of other classes too. An empty key then simply leaves the list unfiltered.
    grid->clearFilter();
    if (!key.isEmpty())
        grid->setQuickFilter(key, goodsFilterFields());
    updateFooter();
}

// Shows the goods of the tree's current class and gives up a key search, as the two filters
// replace each other.
void TF_Spxxgl::filterByClass()
{
    {
        // Clearing the key unblocked would run search(), which is for the operator's own typing.
        const QSignalBlocker block(tkey);
        tkey->clear();
    }
    m_goodsSearchKey.clear();
    grid->clearFilter();
    const QString code = tree->hasCurrent() ? tree->current().sn : QString();
    // Class codes extend the code of their parent, so a match on the beginning takes in the
    // subclasses: 01 finds 01, 0101 and 0102 but not 02. An empty code sets no filter and shows
    // the loaded rows of all classes.
    if (!code.isEmpty())
        grid->setFilter({{QStringLiteral("gc_sn"), code, GridMatch::StartsWith}});
    updateFooter();
}

// A missing value converts to 0, which is no item, so the commands test isEmpty() before they use
// the id.
qint64 TF_Spxxgl::currentId() const { return grid->currentValue(QStringLiteral("id")).toLongLong(); }

QString TF_Spxxgl::currentCode() const { return db::valueText(grid->currentValue(QStringLiteral("g_sn"))); }

QList<qint64> TF_Spxxgl::selectedIds() const
{
    QList<qint64> ids;
    for (const QVariant &v : grid->selectedValues(QStringLiteral("id")))
        ids << v.toLongLong();
    return ids;
}

// The add and modify dialogs come from functions outside this class. The ones below are created at
// first use with this screen as parent, which deletes them, and are then reused, so each needs its
// activate() before exec().
TF_Spxxgl_Add *TF_Spxxgl::addDialog() { return goodsAddDialog(this); }
TF_Spxxgl_Modi *TF_Spxxgl::modifyDialog() { return goodsModifyDialog(this); }

TF_Spxxgl_Class *TF_Spxxgl::classDialog()
{
    if (!m_class)
        m_class = new TF_Spxxgl_Class(this);
    return m_class;
}

TF_Spxxgl_Move *TF_Spxxgl::moveDialog()
{
    if (!m_move)
        m_move = new TF_Spxxgl_Move(this);
    return m_move;
}

TF_Spxxgl_Dele *TF_Spxxgl::deleteDialog()
{
    if (!m_delete)
        m_delete = new TF_Spxxgl_Dele(this);
    return m_delete;
}

TF_Spxxgl_JmModi *TF_Spxxgl::pinyinDialog()
{
    if (!m_pinyin)
        m_pinyin = new TF_Spxxgl_JmModi(this);
    return m_pinyin;
}

TF_Spxxgl_Pfj *TF_Spxxgl::levelPriceDialog()
{
    if (!m_levelPrices)
        m_levelPrices = new TF_Spxxgl_Pfj(this);
    return m_levelPrices;
}

TF_Spxxgl_Import *TF_Spxxgl::importWizard()
{
    if (!m_import)
        m_import = new TF_Spxxgl_Import(this);
    return m_import;
}

// The result of exec() is not looked at; importedSomething() alone decides whether the list is
// loaded again.
void TF_Spxxgl::importGoods()
{
    TF_Spxxgl_Import *d = importWizard();
    d->activate();
    d->exec();
    if (d->importedSomething())
        reloadList();
}

TF_Spxxgl_Pic2 *TF_Spxxgl::pictureViewer()
{
    if (!m_viewer)
        m_viewer = new TF_Spxxgl_Pic2(this);
    return m_viewer;
}

void TF_Spxxgl::addGoods()
{
    {
        // Present in Runtime::docContext while the dialog is prepared and shown; the inner block
        // ends it before the list is loaded.
        ExchangeValue context(&Runtime::docContext, QStringLiteral("spxxgl"));
        TF_Spxxgl_Add *d = addDialog();
        // activate() can turn the request down, and then the dialog is not shown. The list is
        // loaded again in both cases.
        if (d->activate())
            d->exec();
    }
    reloadList();
}

void TF_Spxxgl::pasteGoods()
{
    if (!m_pasteEnabled)
        return;
    {
        // addGoods() takes no argument, so the id of the copied item travels in
        // Runtime::dialogResult while it runs.
        ExchangeValue source(&Runtime::dialogResult, m_copiedGoodsId);
        addGoods();
    }
    // One copy serves one paste. The flag is cleared even if the add dialog was cancelled, and the
    // item must be copied again.
    m_pasteEnabled = false;
}

void TF_Spxxgl::copyGoods()
{
    if (grid->isEmpty())
        return;
    // Just the id is remembered; none of the item's values are stored at this point.
    m_copiedGoodsId = QString::number(currentId());
    m_pasteEnabled = true;
}

void TF_Spxxgl::modifyGoods()
{
    if (grid->isEmpty())
        return;
    // Kept because the dialog can save the item under another code, and the grid row is replaced
    // by the reload.
    const QString code = currentCode();
    QString saved;
    {
        ExchangeValue caller(&Runtime::callerForm, QStringLiteral("spxxgl_modi"));
        ExchangeValue mode(&Runtime::lineDialogMode, code);
        TF_Spxxgl_Modi *d = modifyDialog();
        // Returning from inside the block still ends both ExchangeValue objects; the list is
        // unchanged, so the reload is skipped.
        if (!d->activate(currentId()))
            return;
        if (d->exec() == QDialog::Accepted)
            saved = d->savedCode();
    }
    reloadList();
    // reloadList() looks for the old code. If 1001 was saved as 1005, it finds no 1001, and this
    // call moves to 1005. After a cancel, saved is empty and the old code is used.
    grid->locate(QStringLiteral("g_sn"), saved.isEmpty() ? code : saved);
}

void TF_Spxxgl::deleteGoods()
{
    if (grid->isEmpty())
        return;
    const QString code = currentCode();
    // The item with this reserved code is passed over without a question or message.
    if (code == kDiscountGoodsSn)
        return;
    // References are looked up before the question, so an item in use is refused at once.
    // deleteGoodsItem() reports in the same form, and a reference it returns ends in the same
    // message.
    GoodsReference ref = goodsReference(code);
    if (ref.kind == GoodsReference::None) {
        if (!messages::ask(kDeleteGoodsQuestion))
            return;
        ref = deleteGoodsItem(code);
    }
    if (ref.kind != GoodsReference::None) {
        messages::notice(singleDeleteRefusalText(ref));
        return;
    }
    // The name could still point to the picture of the item just deleted.
    runtime().pictureName.clear();
    reloadList();
}

void TF_Spxxgl::batchDelete()
{
    if (grid->isEmpty())
        return;
    QList<GoodsToDelete> items;
    // Code and name are copied out of the grid before the dialog opens, so the dialog works on its
    // own list and not on grid rows.
    for (const int row : grid->selectedRows())
        items.append({db::valueText(grid->value(row, QStringLiteral("g_sn"))),
                      db::valueText(grid->value(row, QStringLiteral("g_name")))});
    {
        // curGoodsSn carries a count here, not a goods code: three selected rows give "3".
        ExchangeValue count(&Runtime::curGoodsSn, QString::number(items.size()));
        TF_Spxxgl_Dele *d = deleteDialog();
        d->activate(items);
        d->exec();
    }
    reloadList();
}

void TF_Spxxgl::reclass()
{
    if (grid->isEmpty())
        return;
    // Collected before the dialog opens, so the choice of goods is settled whatever happens to the
    // grid meanwhile.
    const QList<qint64> ids = selectedIds();
    QString chosen;
    {
        ExchangeValue count(&Runtime::curGoodsSn, QString::number(ids.size()));
        TF_Spxxgl_Class *d = classDialog();
        d->activate();
        if (d->exec() == QDialog::Accepted)
            chosen = d->chosenCode();
    }
    // chosen stays empty after a cancel, and then no goods are reclassed.
    if (!chosen.isEmpty())
        reclassGoods(ids, chosen);
    reloadList();
}

// Goods just disabled would drop out of the list, so it is shown with the disabled ones. If the
// box is off, checking it fires its handler, which sets the query and loads. If it is already on,
// setChecked() would emit nothing, so the same is done here directly.
void TF_Spxxgl::reloadAfterToggle()
{
    if (chkDisp->isChecked()) {
        m_query = GoodsListQuery{};
        m_query.showDisabled = true;
        reloadList();
    } else {
        chkDisp->setChecked(true);
    }
}

// Gets the wanted state from the check mark of the menu command. If the change fails the list
// stays as it is, and updateGridMenu() sets the mark from the row again at the next opening.
void TF_Spxxgl::toggleDisabled(bool disabled)
{
    if (grid->isEmpty())
        return;
    if (!setGoodsDisabled(currentId(), disabled))
        return;
    reloadAfterToggle();
}

void TF_Spxxgl::batchToggle()
{
    if (grid->isEmpty())
        return;
    if (!messages::ask(QStringLiteral("您的操作将禁用选中的所有商品，\r\n\r\n已禁用的商品将会解除禁用。\r\n\r\n确认吗？")))
        return;
    // Flips the state of the selected goods one by one, as the question says: of two items, one
    // disabled and one not, the first is enabled and the second disabled.
    toggleGoodsDisabled(selectedIds());
    reloadAfterToggle();
}

void TF_Spxxgl::editPinyin()
{
    if (grid->isEmpty())
        return;
    TF_Spxxgl_JmModi *d = pinyinDialog();
    d->activate(currentId(), db::valueText(grid->currentValue(QStringLiteral("g_name"))),
                db::valueText(grid->currentValue(QStringLiteral("g_jm"))));
    if (d->exec() == QDialog::Accepted)
        reloadList();
}

void TF_Spxxgl::showClassGoods()
{
    if (grid->isEmpty())
        return;
    // Read before the filter is cleared, as that can change the current row the class is taken
    // from.
    const QString code = db::valueText(grid->currentValue(QStringLiteral("gc_sn")));
    {
        const QSignalBlocker block(tkey);
        tkey->clear();
    }
    m_goodsSearchKey.clear();
    grid->clearFilter();
    // The class and its subclasses, as a click on the class in the tree.
    if (!code.isEmpty())
        grid->setFilter({{QStringLiteral("gc_sn"), code, GridMatch::StartsWith}});
    updateFooter();
}

void TF_Spxxgl::showPicture()
{
    if (grid->isEmpty())
        return;
    // The picture is found by the goods code: 1001 gives 1001.jpg. The object lives to the end of
    // the method, past exec(), so the viewer can read the name throughout.
    ExchangeValue name(&Runtime::pictureName, currentCode() + QStringLiteral(".jpg"));
    TF_Spxxgl_Pic2 *d = pictureViewer();
    d->activate();
    d->exec();
}

void TF_Spxxgl::exportList()
{
    if (grid->isEmpty())
        return;
    grid->exportWithDialog();
}

// Takes its lines from the grid. If they cannot be set it returns null, and printList() then opens
// no preview.
std::unique_ptr<report::Report> TF_Spxxgl::goodsListReport()
{
    auto r = std::make_unique<report::Report>(QStringLiteral("spxx"));
    r->setBuiltinLayout(goodsListLayout());
    if (!setGridLines(*r, *grid))
        return nullptr;
    // Fills [goodsclass] in the layout; without a current class it prints empty.
    r->setVariable(QStringLiteral("goodsclass"), tree->hasCurrent() ? tree->current().name : QString());
    return r;
}

void TF_Spxxgl::printList()
{
    if (grid->isEmpty())
        return;
    if (const auto r = goodsListReport())
        r->preview(this);
}

// Tags come from a query of their own, not from the grid. For all goods it uses the key, the class
// and the disabled box as they stand on the screen; otherwise the id of the current row, so the
// caller has to make sure there is one.
std::unique_ptr<report::Report> TF_Spxxgl::priceTagReport(bool allGoods)
{
    PriceTagQuery query;
    if (allGoods) {
        query.searchKey = tkey->text().trimmed();
        query.classSn = tree->hasCurrent() ? tree->current().sn : QString();
        query.showDisabled = chkDisp->isChecked();
    } else {
        query.id = currentId();
    }
    QVariantList params;
    const QString sql = priceTagSql(query, &params);
    QSqlQuery q = openSelectQuery(sql, params);
    report::Dataset data = report::Dataset::fromQuery(q);
    // The rows are in the dataset by now; finishing earlier would leave fromQuery() nothing to
    // read.
    q.finish();
    // Every tag carries the firm's short name.
    data.columns << QStringLiteral("company");
    // Rows and columns must stay in step: without this value each row would be one shorter than
    // the column list.
    for (QVariantList &row : data.rows)
        row << runtime().companyShortName;
    auto r = std::make_unique<report::Report>(QStringLiteral("goodsprice"));
    r->setBuiltinLayout(priceTagLayout());
    r->setLines(data);
    r->setVariable(QStringLiteral("company"), runtime().companyShortName);
    return r;
}

void TF_Spxxgl::printTags(bool allGoods)
{
    if (grid->isEmpty())
        return;
    priceTagReport(allGoods)->preview(this);
}

void TF_Spxxgl::moveClass()
{
    if (!tree->hasCurrent()) {
        messages::notice(QStringLiteral("请选择类别！"));
        return;
    }
    // A copy, because the tree is reloaded below while the dialog keeps working with the class it
    // was given.
    const GoodsClassRow source = tree->current();
    // An entry with an empty code is not a class that can be moved.
    if (source.sn.isEmpty())
        return;
    TF_Spxxgl_Move *d = moveDialog();
    d->activate(source);
    d->exec();
    // moved() tells whether something changed, whatever way the dialog was closed.
    if (!d->moved())
        return;
    // Moving changes the structure, so the tree is rebuilt and starts again at its first entry;
    // the goods follow because their rows carry the class.
    tree->reload(GoodsClassOrder::ByKey);
    tree->selectNth(0);
    reloadList();
}

// Shared by the menu state and openLevelPrices(), so the command checks the right itself and does
// not depend on the menu having been updated.
bool TF_Spxxgl::mayEditLevelPrices() const { return !grid->isEmpty() && hasRight(QStringLiteral("qtcz"), 1); }

void TF_Spxxgl::openLevelPrices()
{
    if (!mayEditLevelPrices())
        return;
    // The class is that of the current goods row, which can be a subclass of the one selected in
    // the tree.
    const QString classSn = db::valueText(grid->currentValue(QStringLiteral("gc_sn")));
    TF_Spxxgl_Pfj *d = levelPriceDialog();
    d->activate(db::valueText(grid->currentValue(QStringLiteral("gc_name"))), classSn);
    if (d->exec() == QDialog::Accepted)
        reloadList();
}

// Sets the commands for the row the menu is opened on. Most need a row to work with; pasting does
// not and depends just on an earlier copy, so it is possible in an empty list.
void TF_Spxxgl::updateGridMenu()
{
    const bool rows = !grid->isEmpty();
    for (QAction *a : {actModify, actDelete, actCopy, actReclass, actBatchDelete, actDisable, actBatchDisable,
                       actPinyin, actShowClass, actTagSelected, actTagAll, actPrintList, actPicture})
        a->setEnabled(rows);
    // The wizard opens this screen without the goods right; the level
    // prices stay with those who hold it.
    actLevelPrices->setEnabled(mayEditLevelPrices());
    actPaste->setEnabled(m_pasteEnabled);
    // setChecked() emits toggled but not triggered, so showing the state of the row does not run
    // toggleDisabled().
    actDisable->setChecked(rows && db::valueText(grid->currentValue(QStringLiteral("g_jy"))) == QLatin1String("1"));
}

void TF_Spxxgl::keyPressEvent(QKeyEvent *event)
{
    // F6 is the key named in lblSearch. The old text is selected so that typing replaces it, and
    // the event ends here; other keys go on to KeyedDialog, which handles the keys common to these
    // screens.
    if (event->key() == Qt::Key_F6) {
        tkey->setFocus();
        tkey->selectAll();
        return;
    }
    KeyedDialog::keyPressEvent(event);
}
