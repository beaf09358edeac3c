/*
 * Answers two questions on two tabs: what is in stock now, and what was in stock on a given date.
 * Each tab has its own filter fields, a method that gathers them into a filter, and a run method
 * that loads the rows and then fills the footer from a separate totals call with the same filter.
 * Both tabs share one category panel, whose chosen code goes into either filter. activate() resets
 * everything before a showing and holds m_refreshing meanwhile, so that the signals of the
 * changing widgets start no queries.
 */
#include "kccx.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <stdexcept>

#include "categorypanel.h"
#include "categorytree.h"
#include "columnrights.h"
#include "combos.h"
#include "datagrid.h"
#include "displayformats_widgets.h"
#include "gridlayout.h"
#include "kccx_tools.h"
#include "keyfilter.h"
#include "listscreens.h"
#include "pagedgrid.h"
#include "params.h"
#include "report.h"
#include "rights.h"
#include "runtime.h"
#include "screenformats.h"
#include "screens.h"
#include "warehouseaccess.h"

namespace {
// One name serves the grid's layout command, the loading of the layout in activate() and the
// report, so all of them have to keep using this constant.
const QString kGridName = QStringLiteral("kccx");

// In spite of its name the column gets no summary of its own. The rows are loaded as a paged
// statement, so a sum over the rows in the grid could fall short; showTotals() sets the footer
// figures instead.
GridColumn sumColumn(const QString &field, const QString &caption, GridColumnType type, bool visible = true)
{
    GridColumn c = typedColumn(field, caption, type, 90);
    c.visible = visible;
    return c;
}

// Prices, values and the number sold start hidden; activate() then runs the column rights and the
// saved layout over these defaults. The code column's footer holds a fixed text, which is why the
// number of rows is shown under the name column.
QList<GridColumn> currentColumns()
{
    GridColumn code = textColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100);
    code.footerText = QStringLiteral("合计：");
    return {code,
            textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 160),
            textColumn(QStringLiteral("gc_name"), QStringLiteral("商品类别"), 90),
            sumColumn(QStringLiteral("kcsl"), QStringLiteral("当前库存"), GridColumnType::Quantity),
            sumColumn(QStringLiteral("xssl"), QStringLiteral("销售总数"), GridColumnType::Quantity, false),
            sumColumn(QStringLiteral("cbjj"), QStringLiteral("成本均价"), GridColumnType::Price, false),
            sumColumn(QStringLiteral("kczje"), QStringLiteral("库存总值"), GridColumnType::Amount, false),
            sumColumn(QStringLiteral("xszje"), QStringLiteral("售价总值"), GridColumnType::Amount, false),
            sumColumn(QStringLiteral("g_scjj"), QStringLiteral("上次进价"), GridColumnType::Price, false),
            sumColumn(QStringLiteral("g_sj"), QStringLiteral("预设售价"), GridColumnType::Price, false),
            hiddenColumn(QStringLiteral("g_sccs"), QStringLiteral("生产厂商")),
            textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 60),
            textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 100),
            textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 70),
            textColumn(QStringLiteral("hj_name"), QStringLiteral("所在货架"), 80),
            typedColumn(QStringLiteral("g_jy"), QStringLiteral("禁用"), GridColumnType::Bit, 50),
            textColumn(QStringLiteral("g_bz"), QStringLiteral("备注"), 150),
            hiddenColumn(QStringLiteral("kczsl"), QStringLiteral("帐面库存"), GridColumnType::Quantity)};
}

// Unlike the first tab, the code, quantity and value columns carry summaries here, and
// showAtDateTotals() sets the footer values of these same three. Average and value start hidden
// until the column rights have been applied in activate().
QList<GridColumn> atDateColumns()
{
    GridColumn code = typedColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), GridColumnType::Text, 110,
                                  GridSummary::Count);
    GridColumn value = typedColumn(QStringLiteral("gl_kczje"), QStringLiteral("库存总值"), GridColumnType::Amount, 90,
                                   GridSummary::Sum);
    value.visible = false;
    GridColumn average = typedColumn(QStringLiteral("gl_pjjj"), QStringLiteral("商品均价"), GridColumnType::Price, 90);
    average.visible = false;
    return {code,
            textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 160),
            textColumn(QStringLiteral("gc_name"), QStringLiteral("商品类别"), 90),
            textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 60),
            textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 100),
            textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 70),
            textColumn(QStringLiteral("hj_name"), QStringLiteral("所在货架"), 80),
            typedColumn(QStringLiteral("gl_kc"), QStringLiteral("库存数量"), GridColumnType::Quantity, 90,
                        GridSummary::Sum),
            average,
            value,
            hiddenColumn(QStringLiteral("g_pjjj")),
            hiddenColumn(QStringLiteral("kc_sl")),
            hiddenColumn(QStringLiteral("ck_name"))};
}

// [ckName] is a variable that stockReport() fills with the warehouse caption, so the two spellings
// must stay the same.
report::Layout stockListLayout()
{
    report::Layout l;
    l.name = QStringLiteral("库存信息表");
    l.title = QStringLiteral("库存信息表");
    l.fields = {{QStringLiteral("仓库名称："), QStringLiteral("[ckName]")},
                {QStringLiteral("打印日期："), QStringLiteral("[date] [time]")}};
    // Widths follow what the columns hold; figures print as the grid shows them.
    l.columns = {{QStringLiteral("货品编号"), QStringLiteral("g_sn"), {}, false, 0},
                 {QStringLiteral("商品名称"), QStringLiteral("g_name"), {}, false, 0},
                 {QStringLiteral("库存量"), QStringLiteral("kcsl"), {}, true, 0, true},
                 {QStringLiteral("销售总数"), QStringLiteral("xssl"), {}, true, 0, true},
                 {QStringLiteral("单位"), QStringLiteral("dw_name"), {}, false, 0},
                 {QStringLiteral("规格型号"), QStringLiteral("gg_name"), {}, false, 0},
                 {QStringLiteral("颜色"), QStringLiteral("color_name"), {}, false, 0},
                 {QStringLiteral("备注"), QStringLiteral("g_bz"), {}, false, 0}};
    return l;
}

// Adds the button to the row at once, so the order of the calls is the order from left to right.
QPushButton *button(const QString &text, QWidget *parent, QHBoxLayout *row)
{
    QPushButton *b = plainButton(text, parent);
    row->addWidget(b);
    return b;
}

// The read-only category fields are made here as well, so every filter field on both tabs refuses
// the same keys.
QLineEdit *filterEdit(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    refuseForbiddenKeys(e);
    return e;
}
}  // namespace

TF_Kccx::TF_Kccx(QWidget *parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("F_Kccx"));
    setWindowTitle(QStringLiteral("当前库存查询"));
    resize(1100, 680);
    tabs = new QTabWidget(this);
    // The tabs are built before the category panel because openFrom() below needs editClass and
    // editClass2, which the two build methods create.
    tabs->addTab(buildCurrentTab(), QStringLiteral("库存变动情况"));
    tabs->addTab(buildAtDateTab(), QStringLiteral("历史库存查询"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    classPanel = new CategoryPanel(this);
    tree = classPanel->tree();
    classPanel->openFrom(editClass);
    classPanel->openFrom(editClass2);
    connect(classPanel, &CategoryPanel::chosen, this, &TF_Kccx::chooseCategory);
    // The history is queried each time its tab is opened, since activate() loads only the first
    // tab. Going back to the first tab runs nothing and leaves its rows as they were.
    connect(tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1 && !m_refreshing)
            runAtDateQuery();
    });
    keys().bind(Qt::Key_F2, [this] {
        if (tabs->currentIndex() == 0)
            runCurrentQuery();
    });
    catchKeysInWholeDialog();
}

TF_Kccx::~TF_Kccx() = default;

// Sets the member widgets that the constructor and activate() rely on. Nothing is loaded here: the
// combo is still empty, and activate() fills it later.
QWidget *TF_Kccx::buildCurrentTab()
{
    auto *page = new QWidget(this);
    auto *buttons = new QHBoxLayout;
    btnDetail = button(QStringLiteral("查看明细"), page, buttons);
    btnCheck = button(QStringLiteral("库存核对"), page, buttons);
    btnPrint = button(QStringLiteral("打印"), page, buttons);
    QPushButton *btnExport = button(QStringLiteral("导出"), page, buttons);
    QPushButton *btnExit = button(QStringLiteral("退出"), page, buttons);
    btnAverage = button(QStringLiteral("修改均价"), page, buttons);
    buttons->addStretch();

    auto *filters = new QHBoxLayout;
    comCk = new QComboBox(page);
    comCk->setMinimumWidth(140);
    editClass = filterEdit(page);
    editClass->setReadOnly(true);
    editKey = filterEdit(page);
    QPushButton *btnQuery = plainButton(QStringLiteral("查询(F2)"), page);
    chkHideZero = new QCheckBox(QStringLiteral("不显示库存为零的商品"), page);
    chkDisabled = new QCheckBox(QStringLiteral("显示禁用商品"), page);
    filters->addWidget(new QLabel(QStringLiteral("仓库："), page));
    filters->addWidget(comCk);
    filters->addWidget(new QLabel(QStringLiteral("商品类别："), page));
    filters->addWidget(editClass);
    filters->addWidget(new QLabel(QStringLiteral("商品编号或名称："), page));
    filters->addWidget(editKey);
    filters->addWidget(btnQuery);
    filters->addWidget(chkHideZero);
    filters->addWidget(chkDisabled);
    filters->addStretch();

    grid = new DataGrid(page);
    grid->setObjectName(QStringLiteral("cxGrid1"));
    grid->setColumns(currentColumns());
    // A click on a header only raises sortRequested; onSortRequested() then runs the statement
    // again in the new order. Sorting within the grid could order only the rows loaded so far.
    grid->setSortMode(DataGrid::SortMode::Database);
    // The field is ignored, so a record gives the same colour for whichever column is asked about.
    // below_min comes with the record and is not a column of the grid; for values other than 1 the
    // invalid QColor() means no colour of its own.
    grid->setCellColor([](const GridRecord &record, const QString &) {
        return record.value(QStringLiteral("below_min")).toInt() == 1 ? QColor(Qt::red) : QColor();
    });
    QMenu *menu = grid->contextMenu();
    connect(menu->addAction(QStringLiteral("查看该商品变动情况(&X)")), &QAction::triggered, this,
            &TF_Kccx::openStockCard);
    connect(menu->addAction(QStringLiteral("复制商品名称(&Y)")), &QAction::triggered, this,
            [this] { copyField(QStringLiteral("g_name")); });
    connect(menu->addAction(QStringLiteral("复制商品编号(&Z)")), &QAction::triggered, this,
            [this] { copyField(QStringLiteral("g_sn")); });
    connect(menu->addAction(QStringLiteral("导出为Excel(&E)")), &QAction::triggered, this, [this] { exportGrid(grid); });
    // The flag is passed by address, so the command can change it; activate() passes its current
    // value when it loads the layout.
    grid->addLayoutCommand(kGridName, &runtime().layoutHintOk);

    auto *hint = new QLabel(QStringLiteral("红色代表当前库存小于最低库存"), page);
    hint->setStyleSheet(QStringLiteral("color: red"));

    auto *layout = new QVBoxLayout(page);
    layout->addLayout(buttons);
    layout->addLayout(filters);
    layout->addWidget(grid, 1);
    layout->addWidget(hint);

    connect(btnDetail, &QPushButton::clicked, this, &TF_Kccx::openStockCard);
    connect(grid, &DataGrid::rowDoubleClicked, this, &TF_Kccx::openStockCard);
    connect(btnCheck, &QPushButton::clicked, this, [] { screens::show(QStringLiteral("TF_kccx_Hd")); });
    connect(btnPrint, &QPushButton::clicked, this, &TF_Kccx::printList);
    connect(btnExport, &QPushButton::clicked, this, [this] { exportGrid(grid); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnAverage, &QPushButton::clicked, this, &TF_Kccx::changeAverage);
    connect(btnQuery, &QPushButton::clicked, this, &TF_Kccx::runCurrentQuery);
    connect(grid, &DataGrid::sortRequested, this, &TF_Kccx::onSortRequested);
    // Shared by the warehouse combo and both check boxes. While activate() refills the combo its
    // index changes, and without the test each change could query with filters that are only half
    // reset.
    const auto rerun = [this] {
        if (!m_refreshing)
            runCurrentQuery();
    };
    connect(comCk, &QComboBox::currentIndexChanged, this, rerun);
    connect(chkHideZero, &QCheckBox::toggled, this, rerun);
    connect(chkDisabled, &QCheckBox::toggled, this, rerun);
    return page;
}

// A new date or key starts no query by itself. The button, another warehouse, a chosen category or
// opening the tab does.
QWidget *TF_Kccx::buildAtDateTab()
{
    auto *page = new QWidget(this);
    auto *buttons = new QHBoxLayout;
    QPushButton *btnExport = button(QStringLiteral("导出"), page, buttons);
    QPushButton *btnExit = button(QStringLiteral("退出"), page, buttons);
    buttons->addStretch();

    auto *filters = new QHBoxLayout;
    comCk2 = new QComboBox(page);
    comCk2->setMinimumWidth(140);
    editClass2 = filterEdit(page);
    editClass2->setReadOnly(true);
    dateTo = new QDateEdit(page);
    dateTo->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dateTo->setCalendarPopup(true);
    editKey2 = filterEdit(page);
    QPushButton *btnQuery = plainButton(QStringLiteral("查询(F2)"), page);
    filters->addWidget(new QLabel(QStringLiteral("仓库："), page));
    filters->addWidget(comCk2);
    filters->addWidget(new QLabel(QStringLiteral("商品类别："), page));
    filters->addWidget(editClass2);
    filters->addWidget(new QLabel(QStringLiteral("截止时间："), page));
    filters->addWidget(dateTo);
    filters->addWidget(new QLabel(QStringLiteral("商品名称或编号："), page));
    filters->addWidget(editKey2);
    filters->addWidget(btnQuery);
    filters->addStretch();

    grid2 = new DataGrid(page);
    grid2->setObjectName(QStringLiteral("cxGrid2"));
    grid2->setColumns(atDateColumns());

    auto *layout = new QVBoxLayout(page);
    layout->addLayout(buttons);
    layout->addLayout(filters);
    layout->addWidget(grid2, 1);

    connect(btnExport, &QPushButton::clicked, this, [this] { exportGrid(grid2); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnQuery, &QPushButton::clicked, this, &TF_Kccx::runAtDateQuery);
    // The same guard as on the first tab: activate() fills this combo too, and the history should
    // not be queried before its tab is opened.
    connect(comCk2, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_refreshing)
            runAtDateQuery();
    });
    return page;
}

// One panel serves both tabs, so the current tab decides which field shows the name and which
// query runs. Only the name is written to the field; the filter reads the code from the panel.
void TF_Kccx::chooseCategory()
{
    const QString name = classPanel->chosenName();
    classPanel->hide();
    if (tabs->currentIndex() == 0) {
        editClass->setText(name);
        runCurrentQuery();
    } else {
        editClass2->setText(name);
        runAtDateQuery();
    }
}

// Both filters read the code here and not from the text fields, so the panel's latest choice
// counts whichever tab is queried next.
QString TF_Kccx::categoryCode() const { return classPanel->chosenCode(); }

// The order matters: combos, category and sort have to be set before the one query at the end,
// which reads all of them. The two check boxes are not reset, so their present state goes into
// that query.
void TF_Kccx::activate()
{
    // Silences the combo, check box and tab handlers until the end of this method.
    // runCurrentQuery() does not look at the flag itself, so the direct call below still runs.
    m_refreshing = true;
    tabs->setCurrentIndex(0);
    classPanel->hide();
    // The two tabs fill their warehouses through different functions, so the lists need not match
    // and an index in one combo must not be used for the other.
    fillStockWarehouseCombo(comCk);
    fillWarehouseCombo(comCk2);
    // An empty combo gets index -1, and the run methods then show an empty grid by testing
    // count().
    comCk->setCurrentIndex(comCk->count() > 0 ? 0 : -1);
    comCk2->setCurrentIndex(comCk2->count() > 0 ? 0 : -1);
    applyColumnRights(grid, currentStockRights());
    applyColumnRights(grid2, stockAtDateRights());
    // Comes after the column rights and before applyFormats(). Colour and shelf columns are set
    // again there, so for these two the parameters win over a saved layout.
    loadGridLayout(kGridName, grid, runtime().layoutHintOk);
    btnCheck->setEnabled(runtime().curRoleSn == kBuiltInRoleSn && screens::isRegistered(QStringLiteral("TF_kccx_Hd")));
    // The average cost is one of the stock tools, kept to the same role.
    btnAverage->setEnabled(runtime().curRoleSn == kBuiltInRoleSn);
    // This state is more than looks: openStockCard() tests it, so double click and context menu
    // follow the same right and the same check that the card is registered.
    btnDetail->setEnabled(hasRight(QStringLiteral("tjgl"), 1) && screens::isRegistered(QStringLiteral("TF_Jxcmx")));
    editClass->setText(kAllCategories);
    editClass2->setText(kAllCategories);
    editKey->clear();
    editKey2->clear();
    dateTo->setDate(QDate::currentDate());
    // The first node has to be selected before the query, because currentFilter() takes the code
    // from the panel while the fields already say kAllCategories.
    tree->reload();
    tree->selectNth(0);
    // The stored order and the arrow in the header are reset together; otherwise the header would
    // show an order the statement does not use.
    m_sort = {};
    grid->setSortIndicator(QString(), Qt::AscendingOrder);
    applyFormats();
    runCurrentQuery();
    m_refreshing = false;
}

// Columns are addressed by field name through columnOf(), so the formats do not depend on where a
// column stands. Cells and footer are separate views and each needs its own format.
void TF_Kccx::applyFormats()
{
    const Runtime &rt = runtime();
    const bool colours = isTrue(rt.param(QStringLiteral("cs_ys")));
    const bool shelves = isTrue(rt.param(QStringLiteral("cs_huojia")));
    for (DataGrid *g : {grid, grid2}) {
        g->setColumnVisible(QStringLiteral("color_name"), colours);
        g->setColumnVisible(QStringLiteral("hj_name"), shelves);
    }
    const DisplayFormatSettings settings = currentDisplayFormatSettings();
    grid->setDecimals(settings.amountDecimals, settings.qtyDecimals);
    grid2->setDecimals(settings.amountDecimals, settings.qtyDecimals);
    // The unit prices among these get a cell format only. Their sum would mean nothing, so just
    // xszje and kczje also get a footer format below.
    for (const char *f : {"g_scjj", "cbjj", "g_sj", "xszje", "kczje"})
        setAmountColumnFormat(grid->view(), grid->columnOf(QLatin1String(f)), settings);
    for (const char *f : {"kcsl", "xssl"}) {
        setQtyColumnFormat(grid->view(), grid->columnOf(QLatin1String(f)), settings);
        setQtySummaryFormat(grid->footerView(), grid->columnOf(QLatin1String(f)), settings);
    }
    for (const char *f : {"xszje", "kczje"})
        setAmountSummaryFormat(grid->footerView(), grid->columnOf(QLatin1String(f)), settings);
    // The same split as on the first tab: the average is formatted in its cells, the value in
    // cells and footer.
    for (const char *f : {"gl_pjjj", "gl_kczje"})
        setAmountColumnFormat(grid2->view(), grid2->columnOf(QLatin1String(f)), settings);
    setAmountSummaryFormat(grid2->footerView(), grid2->columnOf(QStringLiteral("gl_kczje")), settings);
    setQtyColumnFormat(grid2->view(), grid2->columnOf(QStringLiteral("gl_kc")), settings);
    setQtySummaryFormat(grid2->footerView(), grid2->columnOf(QStringLiteral("gl_kc")), settings);
}

// Gathers what the first tab shows into one value, which goes to the row statement and the totals
// alike.
CurrentStockFilter TF_Kccx::currentFilter() const
{
    CurrentStockFilter f;
    const QString warehouse = currentComboKey(comCk);
    // An empty key stands for all warehouses. It must not come to mean that there is none to
    // choose from, so runCurrentQuery() deals with an empty combo before calling this.
    f.warehouse = warehouse.isEmpty() ? kAllWarehouses : warehouse;
    f.category = categoryCode();
    // Blanks around the text are dropped, so " A01 " searches for "A01".
    f.key = editKey->text().trimmed();
    f.hideZeroStock = chkHideZero->isChecked();
    f.showDisabled = chkDisabled->isChecked();
    // The price rights travel with the filter, so the statements are told of them as well as the
    // grid's columns.
    f.costRight = runtime().costPriceRight;
    f.saleRight = runtime().salePriceRight;
    return f;
}

// The warehouse key goes in as it is, without the step from an empty key to all warehouses that
// currentFilter() makes.
StockAtDateFilter TF_Kccx::atDateFilter() const
{
    StockAtDateFilter f;
    f.warehouse = currentComboKey(comCk2);
    f.date = dateTo->date();
    f.category = categoryCode();
    f.key = editKey2->text().trimmed();
    f.costRight = runtime().costPriceRight;
    return f;
}

void TF_Kccx::runCurrentQuery()
{
    // A bound operator without any warehouse sees nothing rather than all.
    if (comCk->count() == 0) {
        grid->clear();
        // Default totals replace the old footer, which would otherwise still show the figures of
        // the previous query above no rows.
        showTotals({});
        return;
    }
    // The filter is read once and used twice, so rows and footer describe the same selection. The
    // sort goes only to the rows, as it cannot change a total.
    const CurrentStockFilter filter = currentFilter();
    loadPagedStatement(grid, currentStockStatement(filter, m_sort));
    showTotals(currentStockTotals(filter));
}

// The row count goes under the name because the code column's footer holds the text 合计：. The two
// price columns and the average cost get no total.
void TF_Kccx::showTotals(const StockTotals &t)
{
    grid->setFooterValue(QStringLiteral("g_name"), t.rows);
    grid->setFooterValue(QStringLiteral("kcsl"), t.qty.toVariant());
    grid->setFooterValue(QStringLiteral("xssl"), t.sold.toVariant());
    grid->setFooterValue(QStringLiteral("kczje"), t.stockValue.toVariant());
    grid->setFooterValue(QStringLiteral("xszje"), t.saleValue.toVariant());
}

// A descending click on kcsl gives the wish {"kcsl", true}, which is tried before it is kept.
// m_sort takes on only an order that passed this trial or the empty one, because later filter
// changes use it again without a catch.
void TF_Kccx::onSortRequested(const QString &field, Qt::SortOrder order)
{
    StockSort wanted{field, order == Qt::DescendingOrder};
    try {
        // Built only to see whether it throws; the result is dropped and runCurrentQuery() builds
        // the statement again.
        currentStockStatement(currentFilter(), wanted);
    } catch (const std::invalid_argument &) {
        // A column the statement does not produce keeps the order by code.
        wanted = {};
        grid->setSortIndicator(QString(), Qt::AscendingOrder);
    }
    m_sort = wanted;
    runCurrentQuery();
}

// Follows the same steps as runCurrentQuery(), but without a sort, since the second grid asks for
// none.
void TF_Kccx::runAtDateQuery()
{
    if (comCk2->count() == 0) {
        grid2->clear();
        showAtDateTotals({});
        return;
    }
    const StockAtDateFilter filter = atDateFilter();
    loadPagedStatement(grid2, stockAtDateStatement(filter));
    showAtDateTotals(stockAtDateTotals(filter));
}

// Here the row count goes under the code, whose column was set up with a count summary instead of
// a fixed text.
void TF_Kccx::showAtDateTotals(const StockTotals &t)
{
    grid2->setFooterValue(QStringLiteral("g_sn"), t.rows);
    grid2->setFooterValue(QStringLiteral("gl_kc"), t.qty.toVariant());
    grid2->setFooterValue(QStringLiteral("gl_kczje"), t.stockValue.toVariant());
}

void TF_Kccx::openStockCard()
{
    // The button stands for the right to open the card. An empty grid has no current row and so no
    // goods code to hand over.
    if (!btnDetail->isEnabled() || grid->isEmpty())
        return;
    // The card takes its goods item from this runtime field. The object has to stay a named local:
    // an unnamed temporary would already be destroyed before show() runs.
    ExchangeValue goods(&Runtime::jxcmxGoodsSn, grid->currentValue(QStringLiteral("g_sn")).toString());
    screens::show(QStringLiteral("TF_Jxcmx"));
}

void TF_Kccx::copyField(const QString &field)
{
    // Returning here leaves the clipboard as it is when there is nothing to copy.
    if (grid->isEmpty())
        return;
    QApplication::clipboard()->setText(grid->currentValue(field).toString());
}

void TF_Kccx::changeAverage()
{
    if (grid->isEmpty() || !btnAverage->isEnabled())
        return;
    // The dialog is created on first use and kept for later calls; activate() gives it the current
    // row's values each time.
    if (!m_averageDialog)
        m_averageDialog = new TF_Kccx_Jj(this);
    // The code is copied before the dialog opens because the query afterwards reloads the grid,
    // and locate() needs it to find the row again.
    const QString goods = grid->currentValue(QStringLiteral("g_sn")).toString();
    m_averageDialog->activate(goods, grid->currentValue(QStringLiteral("g_name")).toString(), currentComboKey(comCk),
                              comCk->currentText(), Decimal::fromVariant(grid->currentValue(QStringLiteral("cbjj"))));
    m_averageDialog->exec();
    // Runs however the dialog was closed, as its result is not looked at.
    runCurrentQuery();
    grid->locate(QStringLiteral("g_sn"), goods);
}

void TF_Kccx::exportGrid(DataGrid *g)
{
    if (g->isEmpty())
        return;
    g->exportWithDialog();
}

// Returns null where no report could be made, so callers have to test the pointer. The warehouse
// is the caption now in the combo.
std::unique_ptr<report::Report> TF_Kccx::stockReport() const
{
    auto r = shownRowsReport(grid, kGridName, stockListLayout());
    if (!r)
        return nullptr;
    r->setVariable(QStringLiteral("ckName"), comCk->currentText());
    return r;
}

void TF_Kccx::printList()
{
    // Unlike the stock alarm, an empty list is not printed.
    if (grid->isEmpty())
        return;
    if (const auto r = stockReport())
        r->preview(this);
}

// The screen is known by this name, the way this file opens others through screens::show().
void registerStockQueryScreen() { screens::registerScreen(QStringLiteral("TF_Kccx"), screens::entryOf<TF_Kccx>()); }
