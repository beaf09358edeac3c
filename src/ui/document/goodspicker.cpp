/*
 * Lets the operator collect goods in a basket and copies that basket into a document. run() stores
 * the target, activate() resets the widgets and reads the lists, and the modal loop then works on
 * them until confirm() or reject() ends it. Goods reach the basket either through the line dialog
 * or directly through stageRows(), and the basket grid is read again afterwards. Basket objects
 * are built anew for each action from the rules and the current operator's name, so the grid is
 * only a view of rows kept elsewhere. m_loading silences the widgets' signals during resets, and
 * m_copiedNumber carries the result back to run().
 */
#include "goodspicker.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <optional>

#include "basket.h"
#include "categorytree.h"
#include "checkprompt.h"
#include "datagrid.h"
#include "datamodule.h"
#include "displayformats_widgets.h"
#include "keyfilter.h"
#include "linedialog.h"
#include "messages.h"
#include "params.h"
#include "runtime.h"
#include "screenformats.h"

namespace {
const QStringList kSearchFields{QStringLiteral("g_name"), QStringLiteral("g_jm"),    QStringLiteral("g_sn"),
                                QStringLiteral("g_sptm"), QStringLiteral("gg_name"), QStringLiteral("color_name")};
const QString kDeleteRowQuestion = QStringLiteral("您确定要删除当前选中的商品吗！");
const QString kDeleteAllQuestion = QStringLiteral("您确定要删除当前全部商品吗！");
const QString kCloseQuestion = QStringLiteral("当前单据还未保存，是否保存？");

QLabel *stepLabel(const QString &text, QWidget *parent, bool bold = false)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    if (bold)
        l->setStyleSheet(QStringLiteral("font-weight: bold; color: #1f4e99"));
    return l;
}
}  // namespace

// The rules and the screen configuration are held by reference, so both must outlive the picker.
// Columns and rows are not set here but in activate(): the column methods are virtual, and a
// subclass's versions would not be reached from this constructor.
GoodsPicker::GoodsPicker(const KindRules &rules, const DocumentScreenConfig &config, LineDialog *lineDialog,
                         QWidget *parent)
    : KeyedDialog(parent), m_rules(rules), m_config(config), m_lineDialog(lineDialog)
{
    setWindowTitle(config.picker.caption);
    resize(1240, 680);

    // ---- left: the steps, the search and the add button ----
    auto *left = new QWidget(this);
    left->setFixedWidth(230);
    lblSearch = new QLabel(left);
    tkey = new QLineEdit(left);
    tkey->setToolTip(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    tkey->setPlaceholderText(QStringLiteral("编号、名称或简码"));
    refuseForbiddenKeys(tkey);
    tsl = new CurrencyEdit(left);
    chkPartner = new QCheckBox(left);
    btnNewGoods = plainButton(QStringLiteral("添加新商品"), left);
    btnSele = plainButton(QStringLiteral("加入所选商品"), left);
    btnSele->setToolTip(QStringLiteral("把左侧选中的的商品添加到当前的采购单据上!--快捷键 F8"));
    btnSele->setMinimumHeight(36);
    // Kept as a member because addListButton() inserts into this layout later.
    auto *leftLayout = m_leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(stepLabel(QStringLiteral("步骤一："), left, true));
    lblSearchHint = stepLabel(QStringLiteral("请输入商品编号或名称查询商品,双击列表或按回车键可以选择商品"), left);
    leftLayout->addWidget(lblSearchHint);
    m_multiStep = {stepLabel(QStringLiteral("步骤二："), left, true),
                   stepLabel(QStringLiteral("可以按住[CTRL]或[Shift]键,用鼠标点击列表中的商品实现多选"), left)};
    for (QLabel *l : m_multiStep)
        leftLayout->addWidget(l);
    m_newGoodsStep = {stepLabel(QStringLiteral("步骤三："), left, true),
                      stepLabel(QStringLiteral("如果是新的商品项目,即商品名称不在列表中,请点"), left)};
    for (QLabel *l : m_newGoodsStep)
        leftLayout->addWidget(l);
    leftLayout->addWidget(btnNewGoods);
    leftLayout->addSpacing(16);
    leftLayout->addWidget(lblSearch);
    leftLayout->addWidget(tkey);
    auto *qtyRow = new QHBoxLayout;
    m_qtyLabel = new QLabel(QStringLiteral("默认添加数量："), left);
    qtyRow->addWidget(m_qtyLabel);
    qtyRow->addWidget(tsl, 1);
    leftLayout->addLayout(qtyRow);
    leftLayout->addWidget(chkPartner);
    leftLayout->addWidget(btnSele);
    leftLayout->addStretch();

    // ---- middle: the goods lists ----
    auto *goodsGroup = new QGroupBox(QStringLiteral("查询商品列表"), this);
    tabs = new QTabWidget(goodsGroup);
    gridGoods1 = new DataGrid(goodsGroup);
    tabs->addTab(gridGoods1, QStringLiteral("商品清单"));
    auto *classPage = new QSplitter(Qt::Horizontal);
    tree = new CategoryTree(classPage);
    gridGoods2 = new DataGrid(classPage);
    classPage->addWidget(tree);
    classPage->addWidget(gridGoods2);
    classPage->setSizes({170, 430});
    tabs->addTab(classPage, QStringLiteral("商品列表"));
    auto *goodsLayout = new QVBoxLayout(goodsGroup);
    goodsLayout->addWidget(tabs);
    for (DataGrid *g : {gridGoods1, gridGoods2}) {
        g->setMultiSelect(true);
        // The grid does not order these rows itself: a sort request stores the field and
        // direction, and the list is read again through goodsQuery(). Both tabs share that one
        // pair, so an order chosen on one also applies when the other is loaded.
        g->setSortMode(DataGrid::SortMode::Database);
        g->view()->installEventFilter(this);
        QAction *add = g->contextMenu()->addAction(QStringLiteral("加入选中商品(&Z)"));
        connect(add, &QAction::triggered, this, &GoodsPicker::addSelected);
        // The parameter is read at each double-click, so a changed setting works without building
        // the picker again. Both paths act on the shown tab's grid, not on the grid that sent the
        // signal, which is the same one while only the shown list can be clicked.
        connect(g, &DataGrid::rowDoubleClicked, this, [this] {
            if (isTrue(runtime().param(QStringLiteral("cs_tmzdsc"))))
                addFocused();
            else
                addSelected();
        });
        connect(g, &DataGrid::sortRequested, this, [this](const QString &field, Qt::SortOrder order) {
            m_sortField = field;
            m_sortDesc = order == Qt::DescendingOrder;
            reloadGoods();
        });
    }

    // ---- right: the basket ----
    basketGroup = new QGroupBox(QStringLiteral("所选商品"), this);
    gridBasket = new DataGrid(basketGroup);
    gridBasket->setSortMode(DataGrid::SortMode::None);
    btnModi = plainButton(QStringLiteral("修改(F9)"), basketGroup);
    btnDel = plainButton(QStringLiteral("删除(Del)"), basketGroup);
    btnOk = plainButton(QStringLiteral("确定(F5)"), basketGroup);
    btnCancel = plainButton(QStringLiteral("取消(Esc)"), basketGroup);
    auto *basketButtons = new QHBoxLayout;
    basketButtons->addWidget(btnModi);
    basketButtons->addWidget(btnDel);
    basketButtons->addStretch();
    basketButtons->addWidget(btnOk);
    basketButtons->addWidget(btnCancel);
    auto *basketLayout = new QVBoxLayout(basketGroup);
    basketLayout->addWidget(gridBasket, 1);
    basketLayout->addLayout(basketButtons);
    QMenu *menu = gridBasket->contextMenu();
    connect(menu->addAction(QStringLiteral("修改(&X)")), &QAction::triggered, this, &GoodsPicker::modifyRow);
    connect(menu->addAction(QStringLiteral("删除(&Y)")), &QAction::triggered, this, &GoodsPicker::deleteRow);
    connect(menu->addAction(QStringLiteral("删除全部(&Z)")), &QAction::triggered, this, &GoodsPicker::deleteAll);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(left);
    layout->addWidget(goodsGroup, 1);
    layout->addWidget(basketGroup);

    // ---- wiring ----
    setF5Action([this] { confirm(); });
    keys().bind(Qt::Key_F8, [this] { addSelected(); });
    keys().bind(Qt::Key_F9, [this] { modifyRow(); });
    keys().bind(Qt::Key_Delete, [this] { deleteRow(); });
    connect(btnSele, &QPushButton::clicked, this, &GoodsPicker::addSelected);
    connect(btnModi, &QPushButton::clicked, this, &GoodsPicker::modifyRow);
    connect(btnDel, &QPushButton::clicked, this, &GoodsPicker::deleteRow);
    connect(btnOk, &QPushButton::clicked, this, &GoodsPicker::confirm);
    connect(btnCancel, &QPushButton::clicked, this, &GoodsPicker::reject);
    connect(btnNewGoods, &QPushButton::clicked, this, &GoodsPicker::addNewGoods);
    connect(gridBasket, &DataGrid::rowDoubleClicked, this, &GoodsPicker::modifyRow);
    // Filters at each keystroke unless the kind searches on Enter. The m_loading test keeps the
    // clearing of the key in activate() from starting a search.
    connect(tkey, &QLineEdit::textChanged, this, [this] {
        if (!m_loading && !searchesOnEnter())
            search();
    });
    // Enter in the key moves the focus to the list in either search mode, so a second Enter
    // reaches eventFilter() and adds the current row.
    connect(tkey, &QLineEdit::returnPressed, this, [this] {
        if (searchesOnEnter())
            search();
        shownGoodsGrid()->view()->setFocus();
    });
    // Only the shown tab's grid is ever loaded, so the other one may be empty or out of date until
    // this reload on switching.
    connect(tabs, &QTabWidget::currentChanged, this, [this] {
        if (!m_loading)
            reloadGoods();
    });
    // The chosen category narrows only the second tab's list, so a change of it while the first
    // tab is shown needs no query; switching tabs reads the category then.
    connect(tree, &CategoryTree::classChanged, this, [this] {
        if (!m_loading && tabs->currentIndex() == 1)
            reloadGoods();
    });
    connect(chkPartner, &QCheckBox::toggled, this, [this] {
        if (!m_loading)
            reloadGoods();
    });
}

QList<GridColumn> GoodsPicker::goodsColumns(bool) const
{
    using T = GridColumnType;
    GridColumn code = textColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90);
    // This footer text stands as the label for the count under the neighbouring name column, whose
    // own count label is therefore blank. Moving either column apart from the other separates the
    // label from its number.
    code.footerText = QStringLiteral("记录数");
    GridColumn name = textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 150);
    name.summary = GridSummary::Count;
    name.countLabel = QString();
    GridColumn cost = typedColumn(QStringLiteral("g_pjjj"), QStringLiteral("单价"), T::Price, 70);
    // Two separate decisions: the configuration says whether the price column is shown, the
    // operator's money right whether its values are withheld. One does not stand in for the other,
    // so both are set.
    cost.visible = !m_config.pricesHidden;
    cost.withheld = !moneyRight(m_rules.kind());
    return {code,
            name,
            textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 45),
            textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80),
            textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 50),
            cost,
            typedColumn(QStringLiteral("kc_sl"), QStringLiteral("库存数"), T::Quantity, 70),
            hiddenColumn(QStringLiteral("g_jm")),
            hiddenColumn(QStringLiteral("g_sptm"))};
}

QList<GridColumn> GoodsPicker::basketColumns() const
{
    using T = GridColumnType;
    GridColumn name = textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 140);
    name.summary = GridSummary::Count;
    GridColumn price = typedColumn(QStringLiteral("ts_dj"), QStringLiteral("单价"), T::Price, 70);
    price.visible = !m_config.pricesHidden;
    price.withheld = !moneyRight(m_rules.kind());
    GridColumn amount = typedColumn(QStringLiteral("ts_zje"), QStringLiteral("总金额"), T::Amount, 80, GridSummary::Sum);
    amount.visible = false;
    amount.withheld = !moneyRight(m_rules.kind());
    GridColumn note = textColumn(QStringLiteral("t_ph"), QStringLiteral("备注"), 90);
    note.visible = isTrue(runtime().param(QStringLiteral("cs_possk")));
    return {name,
            textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 45),
            price,
            typedColumn(QStringLiteral("ts_sl"), QStringLiteral("数量"), T::Quantity, 70, GridSummary::Sum),
            amount,
            note,
            hiddenColumn(QStringLiteral("id"), QString(), T::Integer),
            hiddenColumn(QStringLiteral("g_sn"))};
}

bool GoodsPicker::searchesOnEnter() const { return isTrue(runtime().param(QStringLiteral("cs_hcj"))); }

QString GoodsPicker::searchLabel() const
{
    return searchesOnEnter() ? QStringLiteral("输入商品编号或名称,回车查询：")
                             : QStringLiteral("输入商品编号或名称查询商品：");
}

DataGrid *GoodsPicker::shownGoodsGrid() const { return tabs->currentIndex() == 1 ? gridGoods2 : gridGoods1; }

// Blocks until the picker closes. The result is emptied first, so a picking that copies nothing
// returns an empty string and not the number of the previous one.
QString GoodsPicker::run(const DocTarget &target, bool pending)
{
    m_target = target;
    m_pending = pending;
    m_copiedNumber.clear();
    activate();
    exec();
    // The lists are read again at the next opening.
    for (DataGrid *g : {gridGoods1, gridGoods2, gridBasket})
        g->clear();
    return m_copiedNumber;
}

void GoodsPicker::activate()
{
    // Held until the end of the reset: clearing the key, unticking the partner box, choosing a
    // category and changing the tab all emit signals that would otherwise search or read the list
    // again, partly with old settings.
    m_loading = true;
    const DisplayFormatSettings settings = currentDisplayFormatSettings();
    tkey->clear();
    lblSearch->setText(searchLabel());
    const QString partnerText = partnerFilterText();
    chkPartner->setText(partnerText);
    chkPartner->setVisible(!partnerText.isEmpty());
    chkPartner->setChecked(false);
    btnNewGoods->setVisible(canAddGoods());
    for (QLabel *l : m_newGoodsStep)
        l->setVisible(canAddGoods());
    // A kind that picks one goods item at a time says nothing of several.
    for (QLabel *l : m_multiStep)
        l->setVisible(gridGoods1->isMultiSelect());
    tsl->setVisible(hasDefaultQty());
    m_qtyLabel->setVisible(hasDefaultQty());

    gridGoods1->setColumns(goodsColumns(false));
    gridGoods2->setColumns(goodsColumns(true));
    gridBasket->setColumns(basketColumns());
    const bool colour = isTrue(runtime().param(QStringLiteral("cs_ys")));
    for (DataGrid *g : {gridGoods1, gridGoods2, gridBasket}) {
        g->setDecimals(settings.amountDecimals, settings.qtyDecimals);
        // The colour column needs cs_ys, and stays off in the basket whatever the setting.
        g->setColumnVisible(QStringLiteral("color_name"), colour && g != gridBasket);
        g->clearFilter();
    }
    setQtyEditFormat(tsl, settings);
    tsl->setValue(Decimal(1));
    m_sortField.clear();
    m_sortDesc = false;

    tree->reload();
    selectFirstLeaf();
    // The tab is set before reloadGoods(), which fills whichever grid is shown; the other order
    // could load the list of the tab left open last time.
    tabs->setCurrentIndex(0);
    reloadGoods();

    // Rows left by an interrupted picking are not this picking's.
    Basket(m_rules, runtime().curOperatorName).clear();
    reloadBasket();
    m_loading = false;
    tkey->setFocus();
}

// Selects the first category that is not a root and has no children. With a root, then key 2, then
// key 3 whose pid is 2, key 2 is passed over as a parent and key 3 is taken. If selectKey() fails
// the search goes on, and with no match the tree's selection is left alone.
void GoodsPicker::selectFirstLeaf()
{
    const QList<GoodsClassRow> &rows = tree->rows();
    for (const GoodsClassRow &candidate : rows) {
        if (candidate.isRoot())
            continue;
        const bool leaf = std::none_of(rows.begin(), rows.end(),
                                       [&candidate](const GoodsClassRow &r) { return r.pid == candidate.key; });
        if (leaf && tree->selectKey(candidate.key))
            return;
    }
}

PickerQuery GoodsPicker::goodsQuery() const
{
    PickerQuery q;
    q.target = m_target;
    q.byCategory = shownGoodsGrid() == gridGoods2;
    q.category = tree->hasCurrent() ? tree->current().sn : QString();
    // The box counts only while it is visible, so a kind without the partner filter is not
    // narrowed by it.
    q.partnerOnly = chkPartner->isVisible() && chkPartner->isChecked();
    q.sortField = m_sortField;
    q.descending = m_sortDesc;
    return q;
}

void GoodsPicker::reloadGoods()
{
    const SqlStatement s = m_rules.pickerGoods(goodsQuery());
    QSqlQuery rows = openSelectQuery(s.sql, s.params);
    shownGoodsGrid()->loadQuery(rows);
}

void GoodsPicker::reloadBasket()
{
    const SqlStatement s = Basket(m_rules, runtime().curOperatorName).rows();
    QSqlQuery rows = openSelectQuery(s.sql, s.params);
    gridBasket->loadQuery(rows);
}

// Narrows the rows already loaded and runs no query. The key is trimmed and upper-cased, so " ab1
// " is looked for as "AB1".
void GoodsPicker::search() { shownGoodsGrid()->setQuickFilter(tkey->text().trimmed().toUpper(), kSearchFields); }

std::optional<Decimal> GoodsPicker::defaultQty()
{
    if (!hasDefaultQty())
        return Decimal(1);
    // F8 can start an add while the cursor is still in the quantity field, so the text as typed is
    // judged then; otherwise the field's value is used.
    const DefaultQty dq = defaultQuantity(tsl->hasFocus() ? tsl->text() : tsl->value().toString());
    if (!dq.refusal.isEmpty()) {
        messages::notice(dq.refusal);
        return std::nullopt;
    }
    return dq.qty;
}

// False means the quantity was refused and nothing was staged. True says only that the quantity
// was accepted: addGoods() may still have left out some or all of the goods.
bool GoodsPicker::addWithDefaultQty(const QStringList &goods)
{
    const std::optional<Decimal> qty = defaultQty();
    if (!qty)
        return false;
    addGoods(goods, *qty);
    return true;
}

void GoodsPicker::addGoods(const QStringList &goods, const Decimal &qty)
{
    // Goods the warehouse cannot give: one refusal or one answer for the
    // whole action; refused or declined, they are left out.
    QStringList picked;
    // Unset until the first short item, then reused for the rest. With A in stock and B and C both
    // short with a question, A is taken, the question for B is shown, and the reply settles C too:
    // Yes picks A, B and C, No picks A alone.
    std::optional<bool> shortAnswer;
    for (const QString &g : goods) {
        const CheckResult short_ = m_rules.checkShortage(g, qty, m_target);
        if (short_.outcome.ok() && short_.questions.isEmpty()) {
            picked << g;
            continue;
        }
        if (!shortAnswer) {
            if (!short_.outcome.ok()) {
                messages::notice(short_.outcome.message());
                shortAnswer = false;
            } else {
                shortAnswer = messages::ask(short_.questions.first());
            }
        }
        if (*shortAnswer)
            picked << g;
    }
    Basket basket(m_rules, runtime().curOperatorName);
    // One answer for the whole action; a kind that refuses a repeat in its
    // line dialog's add stages a quick add again all the same.
    const bool again = m_rules.kind().entry.pickRepeat != PickRepeat::Ask ||
                       (!basket.repeats(picked, m_target, m_pending).isEmpty() && messages::ask(kRepeatQuestion));
    basket.addSeveral(picked, qty, m_target, m_pending, again);
    reloadBasket();
}

void GoodsPicker::addSelected()
{
    DataGrid *grid = shownGoodsGrid();
    if (grid->isEmpty())
        return;
    // Two or more selected rows are staged together by their row keys. With fewer, the current row
    // is used and goes through the line dialog.
    if (grid->selectedRows().size() >= 2) {
        QStringList keys;
        for (const QVariant &v : grid->selectedValues(rowKey()))
            keys << db::valueText(v);
        stageRows(keys);
        return;
    }
    const QString goods = grid->currentValue(QStringLiteral("g_sn")).toString();
    if (goods.isEmpty())
        return;
    // Both checks run before the dialog opens, the kind's own refusal first, so the operator does
    // not fill in a line that would then be turned away.
    if (!mayPick(goods))
        return;
    if (!passesCheck(Basket(m_rules, runtime().curOperatorName).repeatCheck(goods, m_target, m_pending)))
        return;
    // Rows named by goods code have no separate id, so the dialog gets 0. Where rowKey() names
    // another field, its number is passed: a row whose key is 17 opens the dialog with 17.
    const qint64 key = rowKey() == QLatin1String("g_sn") ? 0 : grid->currentValue(rowKey()).toLongLong();
    m_lineDialog->open(LineDialogMode::PickerAdd, m_target, goods, key);
    // Whatever the dialog did, the basket is read again rather than patched, and the cursor
    // returns to the key for the next search.
    reloadBasket();
    tkey->setFocus();
}

// Stages the current row alone, even when several are selected. It passes by mayPick() and
// repeatCheck(), which belong to the line dialog's path; with the default stageRows(), shortage
// and repeats are handled in addGoods().
void GoodsPicker::addFocused()
{
    DataGrid *grid = shownGoodsGrid();
    if (grid->currentRow() < 0)
        return;
    stageRows({db::valueText(grid->currentValue(rowKey()))});
}

void GoodsPicker::modifyRow()
{
    if (gridBasket->currentRow() < 0)
        return;
    // The basket row's id tells the dialog which line to edit, since the goods code alone cannot
    // tell apart two lines of the same item.
    m_lineDialog->open(LineDialogMode::PickerEdit, m_target, gridBasket->currentValue(QStringLiteral("g_sn")).toString(),
                       gridBasket->currentValue(QStringLiteral("id")).toLongLong());
    reloadBasket();
    tkey->setFocus();
}

void GoodsPicker::deleteRow()
{
    // The row test comes first, so Del with no current row does nothing and shows no question.
    if (gridBasket->currentRow() < 0 || !messages::ask(kDeleteRowQuestion))
        return;
    Basket(m_rules, runtime().curOperatorName).remove(gridBasket->currentValue(QStringLiteral("id")).toLongLong());
    reloadBasket();
}

void GoodsPicker::deleteAll()
{
    if (gridBasket->isEmpty() || !messages::ask(kDeleteAllQuestion))
        return;
    Basket(m_rules, runtime().curOperatorName).clear();
    reloadBasket();
}

// Copies into the pending document or the draft, depending on what run() was given. A refusal is
// shown here and returns false with the basket untouched by this method; confirm() decides what
// becomes of it. A notice accompanies a copy that succeeded, so the result is still true.
bool GoodsPicker::copyBasket()
{
    Basket basket(m_rules, runtime().curOperatorName);
    const Basket::Copy c = m_pending ? basket.copyToPending(m_target.number) : basket.copyToDraft(m_target);
    if (!c.outcome.ok()) {
        messages::notice(c.outcome.message());
        return false;
    }
    if (!c.notice.isEmpty())
        messages::notice(c.notice);
    // A claim may have moved the operator's drafts to another number even
    // when every row was left out.
    if (c.lines > 0 || c.number != m_target.number)
        m_copiedNumber = c.number;
    return true;
}

void GoodsPicker::addListButton(QPushButton *button)
{
    // Inserted directly below btnSele each time, so of two buttons added in turn the later one
    // stands above the earlier.
    m_leftLayout->insertWidget(m_leftLayout->indexOf(btnSele) + 1, button);
}

// The number is also stored in the target, so that a basket copied on the way out goes to the same
// document. If the operator cancels the closing question, the picker stays open and works on under
// this number.
void GoodsPicker::closeWithLines(const QString &number)
{
    m_copiedNumber = number;
    m_target.number = number;
    reject();
}

void GoodsPicker::confirm()
{
    if (copyBasket()) {
        accept();
        return;
    }
    // The document can take no more lines: the picking ends without them.
    Basket(m_rules, runtime().curOperatorName).clear();
    // Calls the base class directly, because this class's reject() would look at the basket again
    // and could ask about it.
    KeyedDialog::reject();
}

QString GoodsPicker::closeQuestion() const { return kCloseQuestion; }

QString GoodsPicker::chosenGoodsQuestion() { return QStringLiteral("所选商品还未保存，是否保存？"); }

void GoodsPicker::reject()
{
    if (Basket(m_rules, runtime().curOperatorName).count() > 0) {
        // Yes returns straight after confirm(), which closes the dialog itself with or without a
        // successful copy. No empties the basket and falls out to the plain close. Any other
        // answer returns with the picker and its rows as they were.
        switch (messages::question(closeQuestion(), messages::kQuestionTitle, true)) {
        case messages::Answer::Yes:
            confirm();
            return;
        case messages::Answer::No:
            Basket(m_rules, runtime().curOperatorName).clear();
            break;
        default:
            return;
        }
    }
    KeyedDialog::reject();
}

// Creates an item, offers it in the line dialog and then shows the first tab with fresh lists. An
// empty code means nothing was saved, and the lists stay as they are.
void GoodsPicker::addNewGoods()
{
    const QString code = createGoods();
    if (code.isEmpty())
        return;
    m_lineDialog->open(LineDialogMode::PickerAdd, m_target, code, 0);
    // Keeps the tree and tab changes from each reading the list; the single reloadGoods() below
    // does it once they are settled.
    m_loading = true;
    tree->reload();
    selectFirstLeaf();
    tabs->setCurrentIndex(0);
    m_loading = false;
    reloadGoods();
    reloadBasket();
}

// Up to 1300 wide the basket has a fixed 457; beyond that it takes half the window less 100. The
// opening width of 1240 gives 457, 1301 gives 550 and 1500 gives 650.
int GoodsPicker::basketWidth() const { return width() <= 1300 ? 457 : width() / 2 - 100; }

void GoodsPicker::resizeEvent(QResizeEvent *event)
{
    KeyedDialog::resizeEvent(event);
    // The basket's width is pinned at each resize, and the goods group, which alone has a stretch
    // factor in the row, takes up what remains.
    basketGroup->setFixedWidth(basketWidth());
}

bool GoodsPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == gridGoods1->view() || watched == gridGoods2->view())) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            addSelected();
            // Returning true ends the key here, so the table view does not handle Enter as well.
            // Other keys go on to the base class.
            return true;
        }
    }
    return KeyedDialog::eventFilter(watched, event);
}
