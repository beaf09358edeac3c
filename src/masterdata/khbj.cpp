/*
 * Shows the price quotes of one customer and lets the user add, change, delete and export them.
 * The customer comes from the runtime value curKhSn when the list is activated. Adding goes
 * through a goods panel inside the same window: picking an item there opens the quote dialog. List
 * and dialog share the item and the mode through curGoodsSn and lineDialogMode, which are set
 * around each showing. The dialog saves the quote itself, and the list then reloads from the
 * database.
 */
#include "khbj.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

#include "actor.h"
#include "datagrid.h"
#include "datamodule.h"
#include "dialoglayout.h"
#include "displayformats_widgets.h"
#include "messages.h"
#include "partnergroups.h"
#include "runtime.h"
#include "screenformats.h"

// ---- quote dialog ---------------------------------------------------------------

TF_Khbj_Sele::TF_Khbj_Sele(QWidget *parent) : KeyedDialog(parent)
{
    setWindowTitle(QStringLiteral("修改报价"));
    auto *info = new QGroupBox(QStringLiteral("商品信息"), this);
    auto *infoForm = new QFormLayout(info);
    // Adds one captioned row to the goods box and returns its label, which activate() fills for
    // each item.
    auto label = [info, infoForm](const QString &caption) {
        auto *l = new QLabel(info);
        l->setMinimumWidth(220);
        infoForm->addRow(caption, l);
        return l;
    };
    lblSn = label(QStringLiteral("商品编号："));
    lblName = label(QStringLiteral("商品名称："));
    lblModel = label(QStringLiteral("规格型号："));
    lblUnit = label(QStringLiteral("单位："));
    lblMaker = label(QStringLiteral("生产厂商："));
    lblColour = label(QStringLiteral("颜色："));
    lblStock = label(QStringLiteral("当前库存："));
    lblNote = label(QStringLiteral("备注："));
    tbj = new CurrencyEdit(this);
    tnote = new QLineEdit(this);
    tnote->setMaxLength(32);
    btnOk = plainButton(QStringLiteral("确定(F5)"), this);
    btnExit = plainButton(QStringLiteral("退出(Esc)"), this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("商品价格："), tbj);
    form->addRow(QStringLiteral("备注："), tnote);
    auto *body = new QVBoxLayout;
    body->addWidget(info);
    body->addLayout(form);
    // The confirm button gets save() rather than accept(), so the dialog closes only after a quote
    // was stored.
    layOutForm(this, body, btnOk, btnExit, [this] { save(); });
    setEnterMovesFocus(true);
}

void TF_Khbj_Sele::activate(const QString &customer, qint64 quoteId, const QString &price, const QString &note)
{
    // Customer and item are copied into members, so save() works with what was shown here and does
    // not read the runtime value again. curGoodsSn and lineDialogMode must be set before this
    // call.
    m_customer = customer;
    m_goods = runtime().curGoodsSn;
    setAmountEditFormat(tbj, currentDisplayFormatSettings());
    tbj->setEditMaxLength(9);
    const QuotedGoods goods = readQuotedGoods(m_goods);
    lblSn->setText(goods.code);
    lblName->setText(goods.name);
    lblModel->setText(goods.model);
    lblUnit->setText(goods.unit);
    lblMaker->setText(goods.maker);
    lblColour->setText(goods.colour);
    lblStock->setText(goods.stock.toString());
    lblNote->setText(goods.note);
    // A new quote proposes the item's preset purchase price.
    tbj->setValue(goods.purchasePrice);
    // Replaces the proposed price with the quoted one. The dialog is reused, so both branches must
    // set the title, the quote id and the note, or those of the last showing would remain.
    if (runtime().lineDialogMode == QLatin1String("modi")) {
        setWindowTitle(QStringLiteral("修改报价"));
        m_quoteId = quoteId;
        tbj->setValue(Decimal::fromString(price));
        tnote->setText(note);
    } else {
        setWindowTitle(QStringLiteral("添加报价"));
        // Id 0 stands for a quote that has no row yet; save() passes it on to saveQuote().
        m_quoteId = 0;
        tnote->clear();
    }
    tbj->setFocus();
    tbj->selectAll();
}

void TF_Khbj_Sele::save()
{
    // A refusal is shown and the dialog stays open with the input intact.
    const Outcome outcome = saveQuote({m_customer, m_goods, m_quoteId, tbj->value(), tnote->text()}, sessionActor());
    if (!outcome.ok()) {
        messages::notice(outcome.message());
        return;
    }
    accept();
}

// ---- quote list ------------------------------------------------------------------

TF_Khbj::TF_Khbj(QWidget *parent) : KeyedDialog(parent)
{
    setWindowTitle(QStringLiteral("客户报价--"));
    resize(900, 560);
    btnAdd = plainButton(QStringLiteral("增加"), this);
    btnModify = plainButton(QStringLiteral("修改"), this);
    btnDelete = plainButton(QStringLiteral("删除"), this);
    btnExport = plainButton(QStringLiteral("导出"), this);
    btnExit = plainButton(QStringLiteral("退出"), this);
    tGoods = new QLineEdit(this);
    tGoods->setReadOnly(true);
    btnGoods = plainButton(QStringLiteral("..."), this);
    btnGoods->setMaximumWidth(32);
    auto *top = new QHBoxLayout;
    for (QPushButton *b : {btnAdd, btnModify, btnDelete, btnExport, btnExit})
        top->addWidget(b);
    top->addSpacing(20);
    top->addWidget(new QLabel(QStringLiteral("报价商品："), this));
    top->addWidget(tGoods, 1);
    top->addWidget(btnGoods);

    using T = GridColumnType;
    grid = new DataGrid(this);
    // The first column also counts the rows in its summary. The hidden id column at the end is
    // needed as well: reload(), modifyQuote() and deleteQuote() identify the quote by it.
    GridColumn code = typedColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), T::Text, 100, GridSummary::Count);
    grid->setColumns({code, textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 180),
                      textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
                      textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 100),
                      typedColumn(QStringLiteral("kb_dj"), QStringLiteral("报价"), T::Amount, 80),
                      textColumn(QStringLiteral("kb_note"), QStringLiteral("备注"), 140),
                      typedColumn(QStringLiteral("kb_date"), QStringLiteral("报价日期"), T::Date, 90),
                      hiddenColumn(QStringLiteral("id"))});

    // A child panel of this window, not a dialog, and hidden until showGoods(). Its visibility
    // decides what F5 and Escape do.
    goodsPanel = new QGroupBox(QStringLiteral("选择报价商品"), this);
    goodsGrid = new DataGrid(goodsPanel);
    goodsGrid->setColumns({textColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100),
                           textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 180),
                           textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
                           textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 100),
                           typedColumn(QStringLiteral("g_jj"), QStringLiteral("商品进价"), T::Amount, 80),
                           typedColumn(QStringLiteral("g_pjjj"), QStringLiteral("平均进价"), T::Amount, 80),
                           typedColumn(QStringLiteral("g_sj"), QStringLiteral("商品售价"), T::Amount, 80)});
    btnGoodsOk = plainButton(QStringLiteral("确定(F5)"), goodsPanel);
    btnGoodsExit = plainButton(QStringLiteral("退出(Esc)"), goodsPanel);
    auto *panelLayout = new QVBoxLayout(goodsPanel);
    panelLayout->addWidget(goodsGrid, 1);
    panelLayout->addLayout(rightButtons({btnGoodsOk, btnGoodsExit}));
    goodsPanel->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid, 1);
    layout->addWidget(goodsPanel, 1);

    // F5 acts only while the goods panel is open; with the quote list alone it does nothing.
    setF5Action([this] {
        if (goodsPanel->isVisible())
            pickGoods();
    });
    // Escape goes back one step at a time: it closes an open goods panel first, and the window
    // only when the panel is hidden. The exit button of the list closes the window in either case.
    keys().bind(Qt::Key_Escape, [this] {
        if (goodsPanel->isVisible())
            goodsPanel->hide();
        else
            reject();
    });
    // Adding starts with the choice of an item, so this button and the "..." button both merely
    // open the panel; the quote dialog follows from pickGoods().
    connect(btnAdd, &QPushButton::clicked, this, &TF_Khbj::showGoods);
    connect(btnGoods, &QPushButton::clicked, this, &TF_Khbj::showGoods);
    connect(btnModify, &QPushButton::clicked, this, &TF_Khbj::modifyQuote);
    connect(btnDelete, &QPushButton::clicked, this, &TF_Khbj::deleteQuote);
    connect(btnExport, &QPushButton::clicked, this, &TF_Khbj::exportQuotes);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid, &DataGrid::rowDoubleClicked, this, &TF_Khbj::modifyQuote);
    connect(goodsGrid, &DataGrid::rowDoubleClicked, this, &TF_Khbj::pickGoods);
    connect(btnGoodsOk, &QPushButton::clicked, this, &TF_Khbj::pickGoods);
    connect(btnGoodsExit, &QPushButton::clicked, goodsPanel, &QWidget::hide);
}

TF_Khbj_Sele *TF_Khbj::quoteDialog()
{
    // Created on first use and kept as a child of this window, so fields carry over between
    // showings unless activate() resets them.
    if (!m_sele)
        m_sele = new TF_Khbj_Sele(this);
    return m_sele;
}

void TF_Khbj::activate(const QString &customerName)
{
    // Must come before reload(), which binds m_customer. The name passed in serves the title only.
    m_customer = runtime().curKhSn;
    setWindowTitle(QStringLiteral("客户报价--") + customerName);
    goodsPanel->hide();
    tGoods->clear();
    reload();
    // The goods are read once per activation; the reload after a saved quote refreshes the quotes
    // alone.
    QSqlQuery q = openSelectQuery(quotableGoodsSql());
    goodsGrid->loadQuery(q);
    q.finish();
    applyFormats();
}

void TF_Khbj::applyFormats()
{
    // Read anew at each activation, so changed format settings show the next time the list is
    // opened.
    const DisplayFormatSettings settings = currentDisplayFormatSettings();
    grid->setDecimals(settings.amountDecimals, settings.qtyDecimals);
    goodsGrid->setDecimals(settings.amountDecimals, settings.qtyDecimals);
    setAmountColumnFormat(grid->view(), grid->columnOf(QStringLiteral("kb_dj")), settings);
    for (const char *field : {"g_jj", "g_pjjj", "g_sj"})
        setAmountColumnFormat(goodsGrid->view(), goodsGrid->columnOf(QLatin1String(field)), settings);
}

void TF_Khbj::reload()
{
    // The id is remembered before loadQuery() replaces the rows, so the same quote can be selected
    // again. Without a current row the conversion gives 0 and no row is searched for.
    const qint64 id = grid->currentValue(QStringLiteral("id")).toLongLong();
    QSqlQuery q = openSelectQuery(customerQuotesSql(), {m_customer});
    grid->loadQuery(q);
    q.finish();
    if (id)
        grid->locate(QStringLiteral("id"), id);
}

void TF_Khbj::showGoods()
{
    goodsPanel->show();
    goodsGrid->setFocus();
}

void TF_Khbj::pickGoods()
{
    // An empty goods list has no current row to take an item from, so the panel simply stays open.
    if (goodsGrid->isEmpty())
        return;
    const QString goods = db::valueText(goodsGrid->currentValue(QStringLiteral("g_sn")));
    tGoods->setText(db::valueText(goodsGrid->currentValue(QStringLiteral("g_name"))));
    goodsPanel->hide();
    {
        // Both values must be in place before activate(), which reads them to fill the dialog. The
        // block ends their use as soon as exec() returns, before the list reloads.
        ExchangeValue item(&Runtime::curGoodsSn, goods);
        ExchangeValue mode(&Runtime::lineDialogMode, QStringLiteral("add"));
        TF_Khbj_Sele *d = quoteDialog();
        d->activate(m_customer);
        d->exec();
    }
    reload();
}

void TF_Khbj::modifyQuote()
{
    if (grid->isEmpty())
        return;
    {
        // The item comes from the quote's own row, not from the goods panel, so the dialog shows
        // the goods that this quote is for.
        ExchangeValue item(&Runtime::curGoodsSn, db::valueText(grid->currentValue(QStringLiteral("g_sn"))));
        ExchangeValue mode(&Runtime::lineDialogMode, QStringLiteral("modi"));
        TF_Khbj_Sele *d = quoteDialog();
        // The stored price is passed as text and parsed again by the dialog, where it takes the
        // place of the proposed purchase price.
        d->activate(m_customer, grid->currentValue(QStringLiteral("id")).toLongLong(),
                    db::valueText(grid->currentValue(QStringLiteral("kb_dj"))),
                    db::valueText(grid->currentValue(QStringLiteral("kb_note"))));
        d->exec();
    }
    // Runs after a cancelled dialog too; reload() keeps the current quote selected.
    reload();
}

// The id is read after the question was answered, from the row that is current then. The leading
// "::" on the call below picks the free function that deletes by id; the plain name would find
// this member, which takes no argument.
void TF_Khbj::deleteQuote()
{
    if (grid->isEmpty())
        return;
    if (!messages::ask(kDeleteQuoteQuestion))
        return;
    ::deleteQuote(grid->currentValue(QStringLiteral("id")).toLongLong());
    reload();
}

// Exports the quote grid, not the goods panel.
void TF_Khbj::exportQuotes() { grid->exportWithDialog(); }
