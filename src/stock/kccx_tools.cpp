/*
 * Builds the dialogs behind the stock check: a grid of rows whose stock and ledger balance differ,
 * and the tools that bring the two back in line, plus a separate dialog that changes a goods
 * item's average cost. The check dialog creates the recalculation and the synchronisation on first
 * use, keeps them, and reads its list again once either has done its work. Both tools run their
 * work through one shared helper that asks, shows progress and reports. Each dialog has an
 * activate() that must run before it is shown, because it fills the combos, filters, keys or flags
 * that confirm() or the search reads later. The database work itself is done by functions called
 * from here.
 */
#include "kccx_tools.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

#include "combos.h"
#include "datagrid.h"
#include "dialoglayout.h"
#include "displayformats_widgets.h"
#include "messages.h"
#include "runtime.h"
#include "screenformats.h"
#include "screens.h"
#include "workprogressdialog.h"

namespace {
const QString kSyncQuestion = QStringLiteral("库存数据同步将修改商品的库存，\r\n\r\n并且不可恢复。现在是否同步？");
const QString kRecalcQuestion = QStringLiteral(
    "重新计算会修改期末结存及其他数据，\r\n\r\n并且不可恢复。现在是否重新计算？");

// The footer counts rows under the goods code and sums both quantities, so the total difference
// can be read there. activate() finds kc_sl and gl_kc by these field names to format them, so a
// renamed field must be changed there too. The hidden columns are part of the grid without being
// displayed.
QList<GridColumn> checkColumns()
{
    GridColumn code = typedColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), GridColumnType::Text, 110,
                                  GridSummary::Count);
    return {code,
            textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 180),
            textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 60),
            textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 100),
            textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 70),
            textColumn(QStringLiteral("ck_name"), QStringLiteral("所在仓库"), 100),
            typedColumn(QStringLiteral("kc_sl"), QStringLiteral("当前库存"), GridColumnType::Quantity, 100,
                        GridSummary::Sum),
            typedColumn(QStringLiteral("gl_kc"), QStringLiteral("结存数量"), GridColumnType::Quantity, 100,
                        GridSummary::Sum),
            hiddenColumn(QStringLiteral("g_jm")),
            hiddenColumn(QStringLiteral("g_pjjj")),
            hiddenColumn(QStringLiteral("ck_sn")),
            hiddenColumn(QStringLiteral("gl_kczje"))};
}

// A group of explaining lines.
QGroupBox *noteGroup(const QString &title, const QStringList &lines, QWidget *parent)
{
    auto *group = new QGroupBox(title, parent);
    auto *layout = new QVBoxLayout(group);
    for (const QString &line : lines) {
        auto *label = new QLabel(line, group);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    // The stretch takes the spare height, so the lines stay together at the top of the group.
    layout->addStretch();
    return group;
}

// The combo starts without entries; the dialogs fill it on each activate() through
// refillWarehouses.
QComboBox *warehouseCombo(QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setMinimumWidth(160);
    return box;
}

// A writing tool's confirmation: its question (No closes the dialog), then
// the work under a progress dialog; unless the work was stopped (nothing
// changed, the dialog stays) the notice that it is done, and the dialog
// closes.
void runBehindQuestion(QDialog *dialog, const QString &question, const std::function<QString()> &doneText,
                       const std::function<bool(const WorkProgress &)> &work)
{
    if (!messages::ask(question)) {
        dialog->reject();
        return;
    }
    // Declared outside the inner block because the result is needed after the progress dialog is
    // gone.
    bool finished = false;
    {
        // The block ends this dialog's life before the notice appears, so the two are never on
        // screen together. The work gets the callback by reference and must not keep it beyond its
        // own run.
        WorkProgressDialog progress(dialog, WorkProgressTexts::tool(dialog->windowTitle()));
        finished = work(progress.callback());
    }
    if (!finished)
        return;
    // The text comes from a function and not a ready string because it may depend on what the work
    // collected; it is built here, after the work has finished.
    messages::notice(doneText());
    dialog->accept();
}

// The warehouse combo of the check and the recalculation, refilled: every
// warehouse after "所有仓库", or only his own for a bound operator.
void refillWarehouses(QComboBox *box)
{
    fillStockWarehouseCombo(box);
    // An empty list gets index -1, meaning no selection; otherwise the first entry is chosen,
    // whatever was selected at the last opening.
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}
}  // namespace

// ---- stock check -------------------------------------------------------------

TF_kccx_Hd::TF_kccx_Hd(QWidget *parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("F_kccx_Hd"));
    setWindowTitle(QStringLiteral("库存核对"));
    resize(980, 600);

    btnRecalc = plainButton(QStringLiteral("重新计算"), this);
    btnSync = plainButton(QStringLiteral("库存同步"), this);
    btnExport = plainButton(QStringLiteral("导出"), this);
    btnExit = plainButton(QStringLiteral("退出"), this);

    comCk = warehouseCombo(this);
    // searchRow sets tkey and btnSearch through the pointers passed in, so the connections and
    // activate() can use them only after this call.
    QHBoxLayout *filters = searchRow(this, QStringLiteral("请输入商品名称或编号或规格颜色或仓库名称："), &tkey,
                                     &btnSearch, QStringLiteral("查询(F2)"));
    // Positions 0 and 1 put the warehouse label and combo in front of what searchRow has already
    // placed in the row.
    filters->insertWidget(0, new QLabel(QStringLiteral("当前仓库："), this));
    filters->insertWidget(1, comCk);
    filters->addStretch();

    auto *notes = new QVBoxLayout;
    notes->setSpacing(2);
    notes->addWidget(boldLabel(this, QStringLiteral("说明：")));
    for (const QString &line :
         {QStringLiteral("下表中列出的是库存数量与进销存统计表中的结存数量不符的信息。"),
          QStringLiteral("出现库存数量不符的信息时，可以通过重新计算功能，重新计算进销存统计表的结存数量。"),
          QStringLiteral("重新计算后库存数量仍然不符时，可以使用库存同步功能进行库存调整。")})
        notes->addWidget(redLabel(line, this));

    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("cxGrid1"));
    grid->setColumns(checkColumns());

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(leftButtons({btnRecalc, btnSync, btnExport, btnExit}));
    layout->addLayout(filters);
    layout->addWidget(grid, 1);
    layout->addLayout(notes);

    connect(btnSearch, &QPushButton::clicked, this, &TF_kccx_Hd::search);
    connect(btnRecalc, &QPushButton::clicked, this, &TF_kccx_Hd::openRecalculation);
    connect(btnSync, &QPushButton::clicked, this, &TF_kccx_Hd::openSynchronisation);
    connect(btnExport, &QPushButton::clicked, this, [this] {
        if (!grid->isEmpty())
            grid->exportWithDialog();
    });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

// Must run before each showing. The combo is refilled and the key cleared before search(), since
// filter() reads both; the first list therefore covers the first warehouse entry with no search
// text.
void TF_kccx_Hd::activate()
{
    refillWarehouses(comCk);
    tkey->clear();
    const DisplayFormatSettings settings = currentDisplayFormatSettings();
    grid->setDecimals(settings.amountDecimals, settings.qtyDecimals);
    for (const char *field : {"kc_sl", "gl_kc"}) {
        // Cells and footer are separate views, so the quantity format has to be set on each;
        // setting one alone would let a column and its sum show different formats.
        setQtyColumnFormat(grid->view(), grid->columnOf(QLatin1String(field)), settings);
        setQtySummaryFormat(grid->footerView(), grid->columnOf(QLatin1String(field)), settings);
    }
    search();
}

// Reads the controls at the moment of the call. Blanks around the search text are cut, so a text
// of spaces counts as empty.
StockCheckFilter TF_kccx_Hd::filter() const { return {currentComboKey(comCk), tkey->text().trimmed()}; }

void TF_kccx_Hd::search()
{
    // A bound operator without any warehouse sees nothing rather than all.
    if (comCk->count() == 0) {
        grid->clear();
        return;
    }
    QSqlQuery q = openStatement(stockCheckStatement(filter()));
    grid->loadQuery(q);
}

void TF_kccx_Hd::openRecalculation()
{
    if (!m_recalculation)
        m_recalculation = new TF_Kccx_Js(this);
    // Has to come before exec(): it clears the flag behind ran(). Without it, a recalculation from
    // an earlier opening would still count after a cancelled one and the list would be read again
    // for nothing.
    m_recalculation->activate();
    m_recalculation->exec();
    // The replay may have settled any pair: the whole list is read again.
    if (m_recalculation->ran())
        search();
}

// With no differences listed there is nothing to synchronise, so the dialog does not open.
void TF_kccx_Hd::openSynchronisation()
{
    if (grid->isEmpty())
        return;
    if (!m_synchronisation) {
        m_synchronisation = new TF_Kccx_Tb(this);
        // Set once, when the dialog is created. Capturing this is sound because the check dialog
        // is the parent and so outlives the callback's owner.
        m_synchronisation->afterRun = [this] { search(); };
    }
    m_synchronisation->activate(filter());
    m_synchronisation->exec();
}

// ---- synchronisation ---------------------------------------------------------

TF_Kccx_Tb::TF_Kccx_Tb(QWidget *parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("F_Kccx_Tb"));
    setWindowTitle(QStringLiteral("库存同步"));
    resize(520, 340);

    comMode = new QComboBox(this);
    // The order of the entries matters: confirm() picks the mode by index, 0 for stock taken from
    // the ledger and 1 for the ledger adjusted to the stock.
    comMode->addItems({QStringLiteral("用结存数量替换当前库存数量"), QStringLiteral("用当前库存数量替换结存数量")});
    auto *modeRow = new QHBoxLayout;
    modeRow->addWidget(new QLabel(QStringLiteral("选择数据同步方式："), this));
    modeRow->addWidget(comMode, 1);

    QGroupBox *notes = noteGroup(
        QStringLiteral("库存数据同步说明"),
        {QStringLiteral("1、用结存数量替换当前库存数量：把商品的当前库存改为进销存统计表中的结存数量。"),
         QStringLiteral(
             "2、用当前库存数量替换结存数量：按当前库存与结存数量的差额，在进销存统计表中增加一条期初调整记录。"),
         QStringLiteral("同步后的数据不能恢复，同步前请先备份数据库。")},
        this);

    btnOk = plainButton(QStringLiteral("确定(F5)"), this);
    btnExit = plainButton(QStringLiteral("退出(Esc)"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(modeRow);
    layout->addWidget(notes, 1);
    layout->addLayout(rightButtons({btnOk, btnExit}));

    connect(btnOk, &QPushButton::clicked, this, &TF_Kccx_Tb::confirm);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_Kccx_Tb::activate(const StockCheckFilter &filter)
{
    m_filter = filter;
    // Each opening starts from the first mode, so a choice made last time is not carried over.
    comMode->setCurrentIndex(0);
}

void TF_Kccx_Tb::confirm()
{
    const SyncMode mode = comMode->currentIndex() == 1 ? SyncMode::LedgerFromStock : SyncMode::StockFromLedger;
    // The lambda may capture mode by reference because runBehindQuestion calls it before
    // returning.
    runBehindQuestion(this, kSyncQuestion, [] { return QStringLiteral("同步完成！"); }, [&](const WorkProgress &progress) {
        if (!synchroniseStock(m_filter, mode, runtime().curOperatorName, QDate::currentDate(), progress))
            return false;
        // Runs inside the work, while the progress dialog is still up, so the list behind is
        // already fresh when the notice appears. A stopped synchronisation returns earlier and
        // leaves the list as it was.
        if (afterRun)
            afterRun();
        return true;
    });
}

// ---- recalculation -----------------------------------------------------------

TF_Kccx_Js::TF_Kccx_Js(QWidget *parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("F_Kccx_Js"));
    setWindowTitle(QStringLiteral("重新计算结存数据"));
    resize(520, 360);

    dateFrom = new QDateEdit(this);
    dateFrom->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dateFrom->setCalendarPopup(true);
    comCk = warehouseCombo(this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("开始计算日期："), dateFrom);
    form->addRow(QStringLiteral("当前仓库："), comCk);

    QGroupBox *notes =
        noteGroup(QStringLiteral("重新计算进销存统计说明"),
                  {QStringLiteral("当库存核对中列出库存数量与结存数量不符，或商品的成本均价不正确时，可以使用本功能，"
                                  "从开始计算日期起重新计算进销存统计表中每条记录的结存数量、成本均价和库存金额。"),
                   QStringLiteral("计算完成后重新统计商品的库存总数和销售数量。"),
                   QStringLiteral("重新计算的数据不能恢复，计算前请先备份数据库。")},
                  this);

    btnOk = plainButton(QStringLiteral("确定(F5)"), this);
    btnExit = plainButton(QStringLiteral("退出(Esc)"), this);
    auto *body = new QVBoxLayout;
    body->addLayout(form);
    body->addWidget(notes, 1);
    // layOutForm receives both buttons and the confirm action, so this dialog makes no connections
    // of its own.
    layOutForm(this, body, btnOk, btnExit, [this] { confirm(); });
}

void TF_Kccx_Js::activate()
{
    // Makes ran() speak of this opening alone, although the dialog object is reused.
    m_ran = false;
    const QDate today = QDate::currentDate();
    // Proposes the first day of the previous month: on 15 March the date becomes 1 March, then 1
    // February. In January it falls on 1 December of the year before.
    dateFrom->setDate(QDate(today.year(), today.month(), 1).addMonths(-1));
    refillWarehouses(comCk);
}

void TF_Kccx_Js::confirm()
{
    // A bound operator without a warehouse has nothing to recalculate.
    const QString warehouse = currentComboKey(comCk);
    // Both lists live outside the lambdas because the work fills them and the closing text reads
    // them afterwards.
    QStringList unpaired;
    QStringList unjoined;
    const auto done = [&] { return recalculationDoneText(unpaired, unjoined); };
    runBehindQuestion(this, kRecalcQuestion, done, [&](const WorkProgress &progress) {
        // The test for an empty key comes first, so recalculateStock is not called without a
        // warehouse. False from either side leaves the dialog open, without a notice and with
        // m_ran still false.
        if (warehouse.isEmpty() || !recalculateStock(warehouse, dateFrom->date(), progress, &unpaired, &unjoined))
            return false;
        // Set after a completed run only; openRecalculation() checks it once the dialog has
        // closed.
        m_ran = true;
        return true;
    });
}

// ---- average cost change -----------------------------------------------------

TF_Kccx_Jj::TF_Kccx_Jj(QWidget *parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("F_Kccx_Jj"));
    setWindowTitle(QStringLiteral("修改当前库存均价"));
    resize(520, 320);

    labGoods = new QLabel(this);
    labName = new QLabel(this);
    labWarehouse = new QLabel(this);
    QFont big = labWarehouse->font();
    big.setPointSize(12);
    big.setBold(true);
    labWarehouse->setFont(big);
    labCost = new QLabel(this);
    // Carries the warehouse key from activate() to confirm() without showing it; the visible label
    // holds just the name.
    labWarehouseKey = new QLabel(this);
    labWarehouseKey->hide();
    auto *group = new QGroupBox(QStringLiteral("库存商品信息"), this);
    auto *info = new QFormLayout(group);
    info->addRow(QStringLiteral("商品编号："), labGoods);
    info->addRow(QStringLiteral("商品名称："), labName);
    info->addRow(QStringLiteral("仓库名称："), labWarehouse);
    info->addRow(QStringLiteral("当前均价："), labCost);

    editPrice = new CurrencyEdit(this);
    auto *priceRow = new QFormLayout;
    priceRow->addRow(QStringLiteral("新均价："), editPrice);
    // The note breaks its line where the screen always did.
    auto *note = redLabel(QStringLiteral(
                              "(注意：因为成本均价是由程序累计计算得到，在计算销售毛利的时候会用到。所以，成本均价\n"
                              "             不建议经常手动修改。)"),
                          this);

    btnOk = plainButton(QStringLiteral("确定(F5)"), this);
    btnExit = plainButton(QStringLiteral("退出(Esc)"), this);
    auto *body = new QVBoxLayout;
    body->addWidget(group);
    body->addLayout(priceRow);
    body->addWidget(note);
    body->addWidget(labWarehouseKey);
    layOutForm(this, body, btnOk, btnExit, [this] { confirm(); });
}

// Must be called before showing, since the labels are also the dialog's memory: confirm() takes
// the goods code and the warehouse key back from their texts. Changing how either text is written
// would change the key that is passed on.
void TF_Kccx_Jj::activate(const QString &goods, const QString &goodsName, const QString &warehouseKey,
                          const QString &warehouseName, const Decimal &cost)
{
    const DisplayFormatSettings settings = currentDisplayFormatSettings();
    labGoods->setText(goods);
    labName->setText(goodsName);
    labWarehouse->setText(warehouseName);
    labWarehouseKey->setText(warehouseKey);
    labCost->setText(cost.toString(settings.amountDecimals) + QStringLiteral("(元)"));
    setAmountEditFormat(editPrice, settings);
    // The box starts with the cost as handed in, not with the label's text, which is cut to the
    // amount decimals and carries the unit.
    editPrice->setValue(cost);
    editPrice->setFocus();
}

void TF_Kccx_Jj::confirm()
{
    // The edit takes only numbers; what it holds goes on as its number.
    const QString price = editPrice->text().trimmed().isEmpty() ? QString() : editPrice->value().toString();
    const Outcome outcome = changeAverageCost(labGoods->text(), labWarehouseKey->text(), price);
    // On failure the message is shown and the dialog stays open with the entered price, so it can
    // be corrected and confirmed again.
    if (!outcome.ok()) {
        messages::notice(outcome.message());
        return;
    }
    accept();
}

// Only the stock check is registered as a screen; it opens the recalculation and the
// synchronisation itself, and the average cost dialog needs its values passed to activate().
void registerStockToolScreens()
{
    screens::registerScreen(QStringLiteral("TF_kccx_Hd"), screens::entryOf<TF_kccx_Hd>());
}
