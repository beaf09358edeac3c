/*
 * Books opening stock per warehouse: the left grid lists the stock rows of the chosen warehouse,
 * the right side the goods to book into it, and two dialogs write the quantities. The dialogs keep
 * a pointer to the screen, read the warehouse from it when they save and then have it reload its
 * grids. activate() has to run before exec(), since it fills the warehouse list and decides
 * whether exec() shows this screen or the warehouse screen. While it runs, m_loading is "1" and
 * keeps the combo, tab and tree handlers from loading the grids again.
 */
#include "qcjz.h"

#include <QComboBox>
#include <algorithm>
#include <functional>
#include <optional>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

#include "categorytree.h"
#include "ckgl.h"
#include "combos.h"
#include "datagrid.h"
#include "displayformats_widgets.h"
#include "goodseditops.h"
#include "keyfilter.h"
#include "messages.h"
#include "openingstockops.h"
#include "runtime.h"
#include "screenformats.h"

namespace {

const QString kCaption = QStringLiteral("库存商品期初建帐");
const QString kCostNote = QStringLiteral("说明：成本价格在计算毛利时会用到，建议您正确填写！");
// Fields both key searches hand to the quick filter. g_jm and g_sptm have no column in the three
// grids, so a hit on one of them shows no visible reason in the row.
const QStringList kSearchFields{QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_sn"),
                                QStringLiteral("g_sptm"), QStringLiteral("gg_name")};

GridColumn column(const QString &field, const QString &caption, GridColumnType type, int width, bool visible = true)
{
    GridColumn c = typedColumn(field, caption, type, width);
    c.visible = visible;
    return c;
}

// The quantity typed in a dialog: a number of at least 0, else the refusal
// is shown and nothing is returned.
std::optional<Decimal> typedQuantity(const CurrencyEdit *edit)
{
    // The edit takes only numbers; nothing typed (or a lone sign) is no
    // quantity.
    const QString text = edit->text().trimmed();
    // Empty text, "-" and "." are handed to parseOpeningQty() as a null string, so its rule for
    // missing input decides. A typed 0 is a real quantity and goes the other way.
    const bool typed = !text.isEmpty() && text != QStringLiteral("-") && text != QStringLiteral(".");
    const OpeningQty q = typed ? OpeningQty{edit->value(), {}} : parseOpeningQty(QString());
    // The sign is tested here because a typed value skips the parser: 12 passes, 0 passes, and -3
    // has no message yet but is negative, so it gets kNegativeOpeningStockText.
    const QString message = q.message.isEmpty() && q.qty.isNegative() ? kNegativeOpeningStockText : q.message;
    if (!message.isEmpty()) {
        messages::notice(message);
        return std::nullopt;
    }
    return q.qty;
}

QLabel *valueLabel(QWidget *parent)
{
    auto *l = new QLabel(parent);
    // The texts are set later by activate(); the minimum width keeps the value column from
    // collapsing while the labels are empty.
    l->setMinimumWidth(180);
    return l;
}

// The red cost note both dialogs open with.
QLabel *costNote(QWidget *parent)
{
    auto *note = new QLabel(kCostNote, parent);
    note->setStyleSheet(QStringLiteral("color: red"));
    return note;
}

// "确定(F5)" running the confirm action (also on F5) and "取消(Esc)", right
// aligned.
QHBoxLayout *confirmButtons(KeyedDialog *dialog, QPushButton *&ok, QPushButton *&exit,
                            const std::function<void()> &confirm)
{
    // The two references are the dialog's own btnOk and btnExit, so they must be assigned here
    // before the connects below use them.
    ok = plainButton(QStringLiteral("确定(F5)"), dialog);
    exit = plainButton(QStringLiteral("取消(Esc)"), dialog);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(exit);
    // F5 and the button share one callable and so run the same checks. Closing the dialog on
    // success is up to that callable; nothing here accepts it.
    dialog->setF5Action(confirm);
    QObject::connect(ok, &QPushButton::clicked, dialog, confirm);
    QObject::connect(exit, &QPushButton::clicked, dialog, &QDialog::reject);
    return buttons;
}

}  // namespace

// ---- TF_Qcjz_Add ----

TF_Qcjz_Add::TF_Qcjz_Add(TF_Qcjz *screen) : KeyedDialog(screen), m_screen(screen)
{
    setObjectName(QStringLiteral("F_Qcjz_Add"));
    setWindowTitle(kCaption);
    auto *group = new QGroupBox(QStringLiteral("商品情况"), this);
    lblCode = valueLabel(group);
    lblName = valueLabel(group);
    lblUnit = valueLabel(group);
    lblWarehouse = valueLabel(group);
    auto *g = new QGridLayout(group);
    int r = 0;
    for (auto [caption, value] : {std::pair{"商品编号：", lblCode}, std::pair{"商品名称：", lblName},
                                  std::pair{"单        位：", lblUnit}, std::pair{"存入仓库：", lblWarehouse}}) {
        g->addWidget(new QLabel(QString::fromUtf8(caption), group), r, 0);
        // r is raised after the value is placed, so caption and value share a row: the first pair
        // takes (0,0) and (0,1), the next starts at row 1.
        g->addWidget(value, r++, 1);
    }
    tsl = new CurrencyEdit(this);
    tcbj = new CurrencyEdit(this);
    // The cost comes from the goods or the stock row, never typed.
    auto *lblCbj = new QLabel(QStringLiteral("成本价："), this);
    auto *lblYuan = new QLabel(QStringLiteral("(元)"), this);
    // Widgets hidden explicitly stay hidden when the dialog is shown, and they take no room in the
    // row below, which leaves the width to tsl.
    for (QWidget *w : {static_cast<QWidget *>(tcbj), static_cast<QWidget *>(lblCbj), static_cast<QWidget *>(lblYuan)})
        w->hide();
    auto *qtyRow = new QHBoxLayout;
    qtyRow->addWidget(new QLabel(QStringLiteral("期初数量："), this));
    qtyRow->addWidget(tsl, 1);
    qtyRow->addWidget(lblCbj);
    qtyRow->addWidget(tcbj);
    qtyRow->addWidget(lblYuan);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(costNote(this));
    layout->addWidget(group);
    layout->addLayout(qtyRow);
    layout->addLayout(confirmButtons(this, btnOk, btnExit, [this] { saveValue(); }));
}

// Readies the kept dialog for one item. The flag picks the operation saveValue() runs. A null
// quantity, as bookGoods() passes, leaves tsl untouched, so the same count can be booked for
// several goods in a row; a given one is parsed into the field. The cost field gets just its
// format here, and the callers set its value afterwards.
void TF_Qcjz_Add::activate(const QString &flag, const QString &code, const QString &name, const QString &unit,
                           const QString &quantity)
{
    // Read at each activation and not in the constructor, because the dialog is created once and
    // reused.
    const DisplayFormatSettings settings = currentDisplayFormatSettings();
    setQtyEditFormat(tsl, settings);
    tsl->setEditMaxLength(9);
    setAmountEditFormat(tcbj, settings);
    btnFlag = flag;
    m_code = code;
    lblCode->setText(code);
    lblName->setText(name);
    lblUnit->setText(unit);
    lblWarehouse->setText(m_screen->warehouseName());
    // A new booking keeps the quantity last entered.
    if (!quantity.isNull())
        tsl->setValue(Decimal::fromString(quantity));
    tsl->setFocus();
    // With the old text selected, the first digit typed replaces a quantity kept from the last
    // booking.
    tsl->selectAll();
}

// Writes the typed quantity for m_code into the warehouse the screen has selected. A refused
// quantity or a failed operation shows its message and leaves the dialog open with the input
// intact.
void TF_Qcjz_Add::saveValue()
{
    const std::optional<Decimal> qty = typedQuantity(tsl);
    if (!qty)
        return;
    // Flag "2" changes an existing booking; other values book a new one, which needs the warehouse
    // name besides its key.
    const Outcome saved = btnFlag == QStringLiteral("2")
                              ? changeOpeningStock(m_code, m_screen->warehouseSn(), *qty)
                              : bookOpeningStock(m_code, m_screen->warehouseSn(), m_screen->warehouseName(), *qty);
    if (!saved.ok()) {
        messages::notice(saved.message());
        return;
    }
    // bookGoods() tells booked goods by the gsn in the goods grid, so a new booking has to reload
    // that list. A changed quantity does not, as the list shows no quantities.
    if (btnFlag != QStringLiteral("2"))
        m_screen->reloadGoods();
    // Loading replaces the rows of the stock grid, so the saved item is located afterwards, by its
    // code.
    m_screen->seleGoods();
    m_screen->gridKc->locate(QStringLiteral("g_sn"), m_code);
    accept();
}

// ---- TF_Qcjz_Pl ----

TF_Qcjz_Pl::TF_Qcjz_Pl(TF_Qcjz *screen) : KeyedDialog(screen), m_screen(screen)
{
    setObjectName(QStringLiteral("F_Qcjz_Pl"));
    setWindowTitle(QStringLiteral("批量建账"));
    lblClass = valueLabel(this);
    cbRange = new QComboBox(this);
    // The order is fixed: activate() selects index 0 and qcjz() takes index 1 as the whole range.
    cbRange->addItems({QStringLiteral("当前类别"), QStringLiteral("全部商品")});
    lblWarehouse = valueLabel(this);
    tsl = new CurrencyEdit(this);
    auto *costHint = new QLabel(QStringLiteral("成本价=预设进价"), this);
    costHint->hide();
    auto *g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("当前类别："), this), 0, 0);
    g->addWidget(lblClass, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("建账范围："), this), 1, 0);
    g->addWidget(cbRange, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("存入仓库："), this), 2, 0);
    g->addWidget(lblWarehouse, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("期初数量："), this), 3, 0);
    g->addWidget(tsl, 3, 1);
    g->addWidget(costHint, 4, 1);
    auto *wait = new QLabel(QStringLiteral("批量建账时间较长，请耐心等待！"), this);
    wait->setStyleSheet(QStringLiteral("color: blue"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(costNote(this));
    layout->addLayout(g);
    layout->addWidget(wait);
    layout->addLayout(confirmButtons(this, btnOk, btnExit, [this] { qcjz(); }));
}

// Expects runtime().curGoodsSn to hold the code of the item chosen in the goods grid, as
// batchBooking() arranges. The class found for it is kept in m_classSn for qcjz(). Range and
// quantity start afresh at each opening, unlike the kept quantity of TF_Qcjz_Add.
void TF_Qcjz_Pl::activate()
{
    const GoodsClassOf c = goodsClassOf(runtime().curGoodsSn);
    m_classSn = c.sn;
    lblClass->setText(c.name);
    cbRange->setCurrentIndex(0);
    lblWarehouse->setText(m_screen->warehouseName());
    setQtyEditFormat(tsl, currentDisplayFormatSettings());
    tsl->setValue(Decimal(1));
}

// Books the typed quantity for one class or for the whole range in a single call. An error leaves
// the dialog open for another try.
void TF_Qcjz_Pl::qcjz()
{
    const std::optional<Decimal> qty = typedQuantity(tsl);
    if (!qty)
        return;
    const bool wholeRange = cbRange->currentIndex() == 1;
    // An empty class is what the call below passes for the whole range. Without this test, an item
    // without a class would have its class range booked as all goods, so the dialog is cancelled.
    if (!wholeRange && m_classSn.isEmpty()) {
        reject();
        return;
    }
    const BatchBookingResult r = bookOpeningStockBatch(m_screen->warehouseSn(), m_screen->warehouseName(),
                                                       wholeRange ? QString() : m_classSn, *qty);
    if (!r.outcome.ok()) {
        messages::notice(r.outcome.message());
        return;
    }
    // With nothing booked the grids are still right and are not reloaded; the dialog closes in
    // both cases.
    if (r.booked > 0) {
        m_screen->reloadGoods();
        m_screen->seleGoods();
    }
    accept();
}

// ---- TF_Qcjz ----

TF_Qcjz::TF_Qcjz(QWidget *parent) : KeyedDialog(parent)
{
    // The constructor builds and wires the widgets; warehouses, rows and decimal places come with
    // activate().
    setObjectName(QStringLiteral("F_Qcjz"));
    setWindowTitle(kCaption);
    resize(1240, 720);

    // ---- left: the goods in stock ----
    auto *stockGroup = new QGroupBox(QStringLiteral("库存商品"), this);
    cbCk = new QComboBox(stockGroup);
    tkcKey = new QLineEdit(stockGroup);
    refuseForbiddenKeys(tkcKey);
    btnFind = plainButton(QStringLiteral("商品查询(F4)"), stockGroup);
    btnExit = plainButton(QStringLiteral("退出(Esc)"), stockGroup);
    auto *stockTop = new QGridLayout;
    stockTop->addWidget(new QLabel(QStringLiteral("选择仓库："), stockGroup), 0, 0);
    stockTop->addWidget(cbCk, 0, 1);
    stockTop->addWidget(btnExit, 0, 2);
    stockTop->addWidget(new QLabel(QStringLiteral("商品相关信息："), stockGroup), 1, 0);
    stockTop->addWidget(tkcKey, 1, 1);
    stockTop->addWidget(btnFind, 1, 2);
    stockTop->setColumnStretch(1, 1);
    gridKc = new DataGrid(stockGroup);
    // Sorting is left to the query: the sortRequested handler stores field and direction and loads
    // the rows again.
    gridKc->setSortMode(DataGrid::SortMode::Database);
    {
        using T = GridColumnType;
        GridColumn code = column(QStringLiteral("g_sn"), QStringLiteral("商品编号"), T::Text, 90);
        // The footer is spread over two columns: the caption stands under the code and the row
        // count under the name, whose own count label is emptied. With 12 rows it reads the
        // caption, then 12.
        code.footerText = QStringLiteral("合计：");
        GridColumn name = column(QStringLiteral("g_name"), QStringLiteral("商品名称"), T::Text, 140);
        name.summary = GridSummary::Count;
        name.countLabel = QString();
        gridKc->setColumns({code, name, column(QStringLiteral("gc_name"), QStringLiteral("类别"), T::Text, 70),
                            column(QStringLiteral("dw_name"), QStringLiteral("单位"), T::Text, 45),
                            column(QStringLiteral("gg_name"), QStringLiteral("规格型号"), T::Text, 70),
                            column(QStringLiteral("color_name"), QStringLiteral("颜色"), T::Text, 50, false),
                            column(QStringLiteral("kc_sl"), QStringLiteral("库存数量"), T::Quantity, 70),
                            column(QStringLiteral("kc_cbj"), QStringLiteral("成本价"), T::Amount, 70, false)});
    }
    // The field argument is ignored, so the whole row gets the colour. ggsn is also the field
    // changeBooking() tests, so the green rows are those whose quantity it refuses to change.
    gridKc->setCellColor([](const GridRecord &rec, const QString &) {
        return rec.value(QStringLiteral("ggsn")).toString().isEmpty() ? QColor() : QColor(Qt::darkGreen);
    });
    auto *hint = new QLabel(QStringLiteral("文字为绿色的商品，表示已经发生过业务。"), stockGroup);
    hint->setStyleSheet(QStringLiteral("color: green"));
    auto *stockLayout = new QVBoxLayout(stockGroup);
    stockLayout->addLayout(stockTop);
    stockLayout->addWidget(gridKc, 1);
    stockLayout->addWidget(hint);
    QMenu *menu = gridKc->contextMenu();
    actShowClass = menu->addAction(QStringLiteral("显示该类别商品(&X)"));
    actDelete = menu->addAction(QStringLiteral("删除该商品(&Y)"));
    actShowAll = menu->addAction(QStringLiteral("显示所有商品(&Z)"));

    // ---- right: the goods to book ----
    auto *goodsGroup = new QGroupBox(QStringLiteral("未建账商品信息"), this);
    tkey = new QLineEdit(goodsGroup);
    refuseForbiddenKeys(tkey);
    btnAdd = plainButton(QStringLiteral("增加到仓库(F2)"), goodsGroup);
    btnPl = plainButton(QStringLiteral("批量建账"), goodsGroup);
    auto *goodsTop = new QHBoxLayout;
    goodsTop->addWidget(new QLabel(QStringLiteral("商品编号或名称："), goodsGroup));
    goodsTop->addWidget(tkey, 1);
    goodsTop->addWidget(btnAdd);
    goodsTop->addWidget(btnPl);
    // Both tabs get a grid with the same columns, so code working on shownGoodsGrid() can read the
    // same fields from either.
    auto goodsGrid = [goodsGroup] {
        using T = GridColumnType;
        auto *grid = new DataGrid(goodsGroup);
        grid->setSortMode(DataGrid::SortMode::Database);
        GridColumn code = column(QStringLiteral("g_sn"), QStringLiteral("商品编号"), T::Text, 90);
        code.footerText = QStringLiteral("商品合计：");
        GridColumn name = column(QStringLiteral("g_name"), QStringLiteral("商品名称"), T::Text, 160);
        name.summary = GridSummary::Count;
        name.countLabel = QString();
        grid->setColumns({code, name, column(QStringLiteral("dw_name"), QStringLiteral("单位"), T::Text, 50),
                          column(QStringLiteral("gg_name"), QStringLiteral("规格"), T::Text, 80),
                          column(QStringLiteral("color_name"), QStringLiteral("颜色"), T::Text, 50, false)});
        // Red marks the goods with a filled gsn, the ones bookGoods() turns down as already
        // booked.
        grid->setCellColor([](const GridRecord &rec, const QString &) {
            return rec.value(QStringLiteral("gsn")).toString().isEmpty() ? QColor() : QColor(Qt::red);
        });
        return grid;
    };
    tabs = new QTabWidget(goodsGroup);
    gridGoods1 = goodsGrid();
    tabs->addTab(gridGoods1, QStringLiteral("商品信息清单"));
    // Created without a parent; addTab() below takes the page over.
    auto *classPage = new QSplitter(Qt::Horizontal);
    tree = new CategoryTree(classPage);
    gridGoods2 = goodsGrid();
    classPage->addWidget(tree);
    classPage->addWidget(gridGoods2);
    classPage->setSizes({180, 420});
    // shownGoodsGrid() takes index 1 for the class page, so this has to stay the second tab.
    tabs->addTab(classPage, QStringLiteral("商品分类表"));
    auto *goodsLayout = new QVBoxLayout(goodsGroup);
    goodsLayout->addLayout(goodsTop);
    goodsLayout->addWidget(tabs, 1);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(stockGroup);
    splitter->addWidget(goodsGroup);
    splitter->setStretchFactor(1, 1);
    // This is the width of the dialog, 1240 after the resize() above, so the left pane asks for
    // 569. At a width of 1400 it would ask for 1400 / 2 + 100 = 800.
    const int screenWidth = width();
    splitter->setSizes({screenWidth <= 1300 ? 569 : screenWidth / 2 + 100, 600});
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter);

    // ---- wiring ----
    keys().bind(Qt::Key_F2, [this] { bookGoods(); });
    keys().bind(Qt::Key_F3, [this] { changeBooking(); });
    keys().bind(Qt::Key_F4, [this] { searchStock(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnFind, &QPushButton::clicked, this, &TF_Qcjz::searchStock);
    connect(btnAdd, &QPushButton::clicked, this, &TF_Qcjz::bookGoods);
    connect(btnPl, &QPushButton::clicked, this, &TF_Qcjz::batchBooking);
    // The goods search follows the typing, while the stock search waits for F4 or its button.
    connect(tkey, &QLineEdit::textChanged, this, &TF_Qcjz::searchGoods);
    // Both lists depend on the warehouse. Without the guard, filling the combo in activate() would
    // load them before the rest of the screen is reset.
    connect(cbCk, &QComboBox::currentIndexChanged, this, [this] {
        if (m_loading == QStringLiteral("1"))
            return;
        reloadGoods();
        seleGoods();
    });
    // reloadGoods() fills just the grid of the shown tab, so the other one can hold rows of an
    // earlier warehouse until its tab is opened and loaded here.
    connect(tabs, &QTabWidget::currentChanged, this, [this] {
        if (m_loading != QStringLiteral("1"))
            reloadGoods();
    });
    connect(tree, &CategoryTree::classChanged, this, [this] {
        if (m_loading != QStringLiteral("1"))
            reloadGoods();
    });
    for (DataGrid *g : {gridGoods1, gridGoods2}) {
        connect(g, &DataGrid::rowDoubleClicked, this, &TF_Qcjz::bookGoods);
        connect(g, &DataGrid::sortRequested, this, [this](const QString &field, Qt::SortOrder order) {
            // Both goods grids share this sorting: a column chosen in one also orders the other
            // when that is next loaded.
            m_goodsSort = field;
            m_goodsDesc = order == Qt::DescendingOrder;
            reloadGoods();
        });
    }
    connect(gridKc, &DataGrid::rowDoubleClicked, this, &TF_Qcjz::changeBooking);
    connect(gridKc, &DataGrid::sortRequested, this, [this](const QString &field, Qt::SortOrder order) {
        m_stockSort = field;
        m_stockDesc = order == Qt::DescendingOrder;
        seleGoods();
    });
    connect(actShowClass, &QAction::triggered, this, [this] {
        if (gridKc->currentRow() < 0)
            return;
        // Read before the filter is set, since filtering can change the current row.
        const QString classSn = gridKc->currentValue(QStringLiteral("gc_sn")).toString();
        tkcKey->clear();
        gridKc->setFilter({{QStringLiteral("gc_sn"), classSn}});
    });
    connect(actShowAll, &QAction::triggered, this, [this] {
        tkcKey->clear();
        searchStock();
    });
    connect(actDelete, &QAction::triggered, this, &TF_Qcjz::deleteBooking);
}

QString TF_Qcjz::warehouseSn() const { return currentComboKey(cbCk); }

QString TF_Qcjz::warehouseName() const { return cbCk->currentText(); }

// Index 1 is the class page; other values, including -1 for no tab, give the first grid.
DataGrid *TF_Qcjz::shownGoodsGrid() const { return tabs->currentIndex() == 1 ? gridGoods2 : gridGoods1; }

// Resets the kept screen for a new showing. Without a warehouse it stops early, leaves the grids
// as they were and sets m_noWarehouse for exec().
void TF_Qcjz::activate()
{
    m_loading = QStringLiteral("1");
    m_noWarehouse = false;
    fillWarehouseCombo(cbCk);
    if (cbCk->count() == 0) {
        // Released on this way out too, or the handlers would stay silent from here on.
        m_loading = QStringLiteral("0");
        m_noWarehouse = true;
        messages::notice(kNoWarehouseText);
        return;
    }
    cbCk->setCurrentIndex(0);
    tree->reload();
    // Chosen before reloadGoods(), which loads the grid of the shown tab.
    tabs->setCurrentIndex(0);
    const DisplayFormatSettings settings = currentDisplayFormatSettings();
    for (DataGrid *g : {gridKc, gridGoods1, gridGoods2})
        g->setDecimals(settings.amountDecimals, settings.qtyDecimals);
    m_goodsSort.clear();
    m_stockSort.clear();
    reloadGoods();
    seleGoods();
    // The first class without subclasses.
    for (const GoodsClassRow &row : tree->rows()) {
        if (row.isRoot())
            continue;
        // A class has subclasses when the pid of some row equals its key. With a root 1, a class 2
        // under 1 and a class 3 under 2, class 2 is passed over because 3 points to it, and 3 is
        // selected.
        const bool hasChildren = std::any_of(tree->rows().begin(), tree->rows().end(),
                                             [&row](const GoodsClassRow &r) { return r.pid == row.key; });
        if (!hasChildren) {
            // m_loading is still "1" here, so the selection loads nothing; the class page gets its
            // rows when its tab is opened.
            tree->selectKey(row.key);
            break;
        }
    }
    m_loading = QStringLiteral("0");
}

// The caller gets Rejected after the warehouse screen, as if this one had been cancelled.
// Warehouses entered there show up here after the next activate(), which fills the combo.
int TF_Qcjz::exec()
{
    if (m_noWarehouse) {
        TF_Ckgl *warehouses = warehouseScreen(this);
        warehouses->activate();
        warehouses->exec();
        return QDialog::Rejected;
    }
    return KeyedDialog::exec();
}

// Fills the left grid alone. Code that adds or removes a booking calls reloadGoods() as well,
// because the marks on the right come from another query.
void TF_Qcjz::seleGoods()
{
    QSqlQuery q = openingStockRows(warehouseSn(), m_stockSort, m_stockDesc);
    gridKc->loadQuery(q);
}

void TF_Qcjz::reloadGoods()
{
    DataGrid *grid = shownGoodsGrid();
    const bool byClass = grid == gridGoods2;
    // current() is asked for after hasCurrent() has confirmed a class; without one an empty code
    // goes along. byClass tells the query which tab it serves.
    QSqlQuery q = warehouseGoodsRows(warehouseSn(), byClass, tree->hasCurrent() ? tree->current().sn : QString(),
                                     m_goodsSort, m_goodsDesc);
    grid->loadQuery(q);
}

// Runs on F2, the button and a double click in either goods grid. An item with a filled gsn is
// refused, since its quantity is changed from the stock grid instead.
void TF_Qcjz::bookGoods()
{
    DataGrid *grid = shownGoodsGrid();
    if (grid->currentRow() < 0)
        return;
    const QString code = grid->currentValue(QStringLiteral("g_sn")).toString();
    if (!grid->currentValue(QStringLiteral("gsn")).toString().isEmpty()) {
        messages::notice(kAlreadyBookedText);
        return;
    }
    TF_Qcjz_Add *d = addDialog();
    d->activate(QStringLiteral("1"), code, grid->currentValue(QStringLiteral("g_name")).toString(),
                grid->currentValue(QStringLiteral("dw_name")).toString(), QString());
    // Set after activate(), which gives the field its format but no value.
    d->tcbj->setValue(Decimal::fromVariant(grid->currentValue(QStringLiteral("g_jj"))));
    d->exec();
}

// Opens the same dialog with flag "2" and the present quantity, unless a filled ggsn shows that
// documents have moved the item.
void TF_Qcjz::changeBooking()
{
    if (gridKc->currentRow() < 0)
        return;
    if (!gridKc->currentValue(QStringLiteral("ggsn")).toString().isEmpty()) {
        messages::notice(kMovedByDocumentsText);
        return;
    }
    TF_Qcjz_Add *d = addDialog();
    const QString qty = Decimal::fromVariant(gridKc->currentValue(QStringLiteral("kc_sl"))).toString();
    d->activate(QStringLiteral("2"), gridKc->currentValue(QStringLiteral("g_sn")).toString(),
                gridKc->currentValue(QStringLiteral("g_name")).toString(),
                gridKc->currentValue(QStringLiteral("dw_name")).toString(), qty);
    d->oldSl = qty;
    d->OldCbj = Decimal::fromVariant(gridKc->currentValue(QStringLiteral("kc_cbj"))).toString();
    d->tcbj->setValue(Decimal::fromString(d->OldCbj));
    d->exec();
}

// ggsn is not tested here; a refusal comes from deleteOpeningStock() and its message is shown.
void TF_Qcjz::deleteBooking()
{
    if (gridKc->currentRow() < 0)
        return;
    if (!messages::ask(kDeleteOpeningStockQuestion))
        return;
    const Outcome outcome = deleteOpeningStock(gridKc->currentValue(QStringLiteral("g_sn")).toString(), warehouseSn());
    if (!outcome.ok()) {
        messages::notice(outcome.message());
        return;
    }
    // The item leaves the stock grid and loses its mark in the goods grid, so both are loaded
    // again.
    seleGoods();
    reloadGoods();
}

// A current row is needed even for booking all goods, because the dialog takes its class from that
// item.
void TF_Qcjz::batchBooking()
{
    DataGrid *grid = shownGoodsGrid();
    if (grid->currentRow() < 0)
        return;
    // Passes the chosen code through Runtime::curGoodsSn, which the dialog's activate() reads. The
    // object is named so that it lives until exec() has returned.
    const ExchangeValue chosen(&Runtime::curGoodsSn, grid->currentValue(QStringLiteral("g_sn")).toString());
    TF_Qcjz_Pl *d = batchDialog();
    d->activate();
    d->exec();
}

// Filters the rows already loaded, without a query. The key is trimmed and upper-cased first: "
// ab01 " becomes "AB01".
void TF_Qcjz::searchStock() { gridKc->setQuickFilter(tkcKey->text().trimmed().toUpper(), kSearchFields); }

// Applies to the shown tab's grid; the other one is not touched.
void TF_Qcjz::searchGoods() { shownGoodsGrid()->setQuickFilter(tkey->text().trimmed().toUpper(), kSearchFields); }

// The screen is both the Qt parent, which deletes the dialog, and the m_screen it reports back to.
// Reusing one dialog is what preserves the last quantity between bookings.
TF_Qcjz_Add *TF_Qcjz::addDialog()
{
    if (!m_add)
        m_add = new TF_Qcjz_Add(this);
    return m_add;
}

TF_Qcjz_Pl *TF_Qcjz::batchDialog()
{
    if (!m_batch)
        m_batch = new TF_Qcjz_Pl(this);
    return m_batch;
}

TF_Qcjz *openingStockScreen(QWidget *owner)
{
    // QPointer turns null when the window owning the screen destroys it, so the next call builds a
    // new one instead of returning a dangling pointer. While the screen lives, later owners are
    // ignored and the first stays its parent.
    static QPointer<TF_Qcjz> screen;
    if (!screen)
        screen = new TF_Qcjz(owner ? owner->window() : nullptr);
    return screen;
}
