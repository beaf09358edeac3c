#include "jxcmx.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QEventLoop>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <limits>

#include "categorypanel.h"
#include "categorytree.h"
#include "changemark.h"
#include "columnrights.h"
#include "combos.h"
#include "datagrid.h"
#include "datamodule.h"
#include "datepresetbutton.h"
#include "displayformats_widgets.h"
#include "gridlayout.h"
#include "gridmodel.h"
#include "keyfilter.h"
#include "listscreens.h"
#include "messages.h"
#include "pagedgrid.h"
#include "params.h"
#include "report.h"
#include "runtime.h"
#include "screenformats.h"
#include "screens.h"
#include "stockquery.h"
#include "unapprove.h"
#include "datepresets.h"

namespace {
const QString kGridName = QStringLiteral("jxcmx");
const QString kReportName = QStringLiteral("jxcmxb");
// A count of the card that takes longer shows its progress.
const int kCountProgressAfterMs = 400;

GridColumn banded(const QString &band, GridColumn c)
{
    c.band = band;
    return c;
}

GridColumn hiddenTyped(const QString &field, const QString &caption, GridColumnType type,
                       GridSummary summary = GridSummary::None)
{
    GridColumn c = typedColumn(field, caption, type, 80, summary);
    c.visible = false;
    return c;
}

QList<GridColumn> cardColumns()
{
    const QString goods = QStringLiteral("商品信息");
    const QString before = QStringLiteral("上期");
    const QString in = QStringLiteral("入库");
    const QString out = QStringLiteral("出库");
    const QString after = QStringLiteral("结存");
    const QString other = QStringLiteral("其他信息");
    // The footer's count and sums: the screen sets them from the card's
    // aggregate (the grid holds the rows read so far); an export counts
    // and sums the rows it wrote.
    GridColumn number =
        typedColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), GridColumnType::Text, 110, GridSummary::Count);
    number.countLabel = QStringLiteral("记录数：");
    GridColumn colour = textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 60);
    colour.visible = false;
    const auto qty = [](const QString &field, GridSummary summary = GridSummary::None) {
        return typedColumn(field, QStringLiteral("数量"), GridColumnType::Quantity, 70, summary);
    };
    return {banded(goods, number),
            banded(goods, textColumn(QStringLiteral("gl_kdrq"), QStringLiteral("开单日期"), 90)),
            banded(goods, textColumn(QStringLiteral("ghs_name"), QStringLiteral("相关单位"), 110)),
            banded(goods, textColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90)),
            banded(goods, textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 120)),
            banded(goods, textColumn(QStringLiteral("gc_name"), QStringLiteral("商品类别"), 80)),
            banded(goods, textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50)),
            banded(goods, textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80)),
            banded(goods, colour),
            banded(goods, textColumn(QStringLiteral("dnote"), QStringLiteral("单据类型"), 90)),
            banded(goods, textColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 80)),
            banded(before, qty(QStringLiteral("gl_sqsl"))),
            banded(in, qty(QStringLiteral("rksl"), GridSummary::Sum)),
            banded(in, hiddenTyped(QStringLiteral("rkdj"), QStringLiteral("单价"), GridColumnType::Price)),
            banded(in, hiddenTyped(QStringLiteral("rkje"), QStringLiteral("金额"), GridColumnType::Amount, GridSummary::Sum)),
            banded(out, qty(QStringLiteral("cksl"), GridSummary::Sum)),
            banded(out, hiddenTyped(QStringLiteral("ckdj"), QStringLiteral("单价"), GridColumnType::Price)),
            banded(out, hiddenTyped(QStringLiteral("ckje"), QStringLiteral("金额"), GridColumnType::Amount, GridSummary::Sum)),
            banded(after, qty(QStringLiteral("gl_kc"))),
            banded(after, hiddenTyped(QStringLiteral("gl_pjjj"), QStringLiteral("单价"), GridColumnType::Price)),
            banded(after, hiddenTyped(QStringLiteral("gl_kczje"), QStringLiteral("金额"), GridColumnType::Amount)),
            banded(other, textColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 70)),
            banded(other, textColumn(QStringLiteral("gl_checker"), QStringLiteral("审核人"), 70)),
            banded(other, textColumn(QStringLiteral("gl_chkrq"), QStringLiteral("审核日期"), 90)),
            banded(other, textColumn(QStringLiteral("t_ph"), QStringLiteral("备注"), 100)),
            hiddenColumn(QStringLiteral("id")),
            hiddenColumn(QStringLiteral("gl_flag")),
            hiddenColumn(QStringLiteral("gl_sqje"), QString(), GridColumnType::Amount),
            hiddenColumn(QStringLiteral("gl_note"), QStringLiteral("备注"))};
}

QDateEdit *dateEdit(QWidget *parent)
{
    auto *d = new QDateEdit(parent);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    return d;
}
}  // namespace

report::Layout stockCardPrintLayout()
{
    report::Layout l;
    l.name = QStringLiteral("进销存明细表");
    l.title = QStringLiteral("进销存明细表");
    l.orientation = QStringLiteral("landscape");
    l.fields = {{QStringLiteral("查询日期："), QStringLiteral("[period]")},
                {QStringLiteral("打印日期："), QStringLiteral("[date] [time]")}};
    // Widths follow what the columns hold; quantities print as the grid
    // shows them.
    auto text = [](const char *caption, const char *field) {
        return report::LayoutColumn{QString::fromUtf8(caption), QLatin1String(field), QString()};
    };
    auto qty = [](const char *caption, const char *field, bool total) {
        return report::LayoutColumn{QString::fromUtf8(caption), QLatin1String(field), QString(), total, 0, true};
    };
    l.columns = {text("单据号", "gl_djh"),      text("开单日期", "gl_kdrq"),       text("商品编号", "g_sn"),
                 text("商品名称", "g_name"),    text("单据类型", "dnote"),         text("仓库名称", "ck_name"),
                 text("相关单位", "ghs_name"),  qty("上期数量", "gl_sqsl", false), qty("入库数量", "rksl", true),
                 qty("出库数量", "cksl", true), qty("结存数量", "gl_kc", false)};
    return l;
}

TF_Jxcmx::TF_Jxcmx(QWidget *parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("F_Jxcmx"));
    setWindowTitle(stockCardCaption({}));
    resize(1180, 680);

    auto *buttons = new QHBoxLayout;
    btnUnChk = plainButton(QStringLiteral("取消审核"), this);
    btnPrint = plainButton(QStringLiteral("打印"), this);
    btnExport = plainButton(QStringLiteral("导出"), this);
    btnExit = plainButton(QStringLiteral("退出"), this);
    for (QPushButton *b : {btnUnChk, btnPrint, btnExport, btnExit})
        buttons->addWidget(b);
    buttons->addStretch();

    dateFrom = dateEdit(this);
    dateTo = dateEdit(this);
    auto *presets = new DatePresetButton(dateFrom, dateTo, this);
    editClass = new QLineEdit(this);
    editClass->setReadOnly(true);
    editKey = new QLineEdit(this);
    refuseForbiddenKeys(editKey);
    chkExact = new QCheckBox(QStringLiteral("精确查询"), this);
    comCk = new QComboBox(this);
    comCk->setMinimumWidth(120);
    btnSearch = plainButton(QStringLiteral("查询(F2)"), this);
    auto *filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("查询日期："), this));
    filters->addWidget(dateFrom);
    filters->addWidget(new QLabel(QStringLiteral("至"), this));
    filters->addWidget(dateTo);
    filters->addWidget(presets);
    filters->addWidget(new QLabel(QStringLiteral("商品类别："), this));
    filters->addWidget(editClass);
    filters->addWidget(new QLabel(QStringLiteral("商品相关信息："), this));
    filters->addWidget(editKey);
    filters->addWidget(chkExact);
    filters->addWidget(new QLabel(QStringLiteral("仓库："), this));
    filters->addWidget(comCk);
    filters->addWidget(btnSearch);
    filters->addStretch();

    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("cxGrid1"));
    grid->setColumns(cardColumns());
    grid->setSortMode(DataGrid::SortMode::None);
    connect(grid->contextMenu()->addAction(QStringLiteral("复制单据号(&Z)")), &QAction::triggered, this,
            &TF_Jxcmx::copyNumber);
    grid->addLayoutCommand(kGridName, &runtime().layoutHintOk);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(filters);
    layout->addWidget(grid, 1);

    classPanel = new CategoryPanel(this);
    classPanel->openFrom(editClass);
    connect(classPanel, &CategoryPanel::chosen, this, &TF_Jxcmx::chooseCategory);

    connect(btnSearch, &QPushButton::clicked, this, &TF_Jxcmx::search);
    connect(presets, &DatePresetButton::presetChosen, this, &TF_Jxcmx::search);
    connect(btnUnChk, &QPushButton::clicked, this, &TF_Jxcmx::cancelApproval);
    connect(btnPrint, &QPushButton::clicked, this, &TF_Jxcmx::print);
    connect(btnExport, &QPushButton::clicked, this, [this] {
        bringUpToDate();
        grid->exportWithDialog();
    });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    keys().bind(Qt::Key_F2, [this] { search(); });
    catchKeysInWholeDialog();
    // Ctrl+End goes to the card's last row as the database has it now.
    grid->view()->installEventFilter(this);
    // Rows about to be read where the card was counted at another state of
    // its rows would show blank or twice, and rows posted meanwhile would
    // never show after its end: the card is brought up to date first. A
    // page that came short tells so after it was read.
    connect(grid->view()->verticalScrollBar(), &QScrollBar::valueChanged, this, &TF_Jxcmx::checkBeforeReading);
    connect(grid->model(), &GridModel::pageCameShort, this, [this] { bringUpToDate(true); }, Qt::QueuedConnection);
}

void TF_Jxcmx::checkBeforeReading()
{
    if (m_bringing || !m_counted || m_totalsJob)
        return;
    const QTableView *view = grid->view();
    const int rows = grid->rowCount();
    const int top = qMax(0, view->rowAt(0));
    int bottom = view->rowAt(view->viewport()->height() - 1);
    if (bottom < 0)
        bottom = rows - 1;
    // The end in view: rows posted meanwhile would follow it.
    if (bottom >= rows - 1) {
        bringUpToDate();
        return;
    }
    for (int row = top; row <= bottom; ++row) {
        if (!grid->model()->isRowRead(row)) {
            bringUpToDate();
            return;
        }
    }
}

bool TF_Jxcmx::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grid->view() && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<const QKeyEvent *>(event);
        if (key->key() == Qt::Key_End && key->modifiers().testFlag(Qt::ControlModifier))
            bringUpToDate();
    }
    return KeyedDialog::eventFilter(watched, event);
}

void TF_Jxcmx::done(int result)
{
    // A footer still being summed is not waited for: its statement stops.
    stopTotals();
    KeyedDialog::done(result);
}

TF_Jxcmx::~TF_Jxcmx() = default;

void TF_Jxcmx::activate()
{
    Runtime &rt = runtime();
    editClass->clear();
    editKey->clear();
    chkExact->setChecked(false);
    m_goodsSn = std::exchange(rt.jxcmxGoodsSn, QString());
    if (!m_goodsSn.isEmpty()) {
        editKey->setText(m_goodsSn);
        chkExact->setChecked(true);
    }
    setWindowTitle(stockCardCaption(m_goodsSn));
    const QDate today = QDate::currentDate();
    dateFrom->setDate(QDate(today.year(), today.month(), 1));
    dateTo->setDate(today);
    fillStockWarehouseCombo(comCk);
    comCk->setCurrentIndex(comCk->count() > 0 ? 0 : -1);
    classPanel->hide();
    classPanel->reloadAtRoot();
    applyColumnRights(grid, stockCardRights());
    loadGridLayout(kGridName, grid, rt.layoutHintOk);
    search();
    applyFormats();
}

void TF_Jxcmx::applyFormats()
{
    const DisplayFormatSettings settings = currentDisplayFormatSettings();
    grid->setDecimals(settings.amountDecimals, settings.qtyDecimals);
    for (const char *f : {"gl_sqsl", "rksl", "cksl", "gl_kc"})
        setQtyBandedColumnFormat(grid->view(), grid->columnOf(QLatin1String(f)), settings);
    for (const char *f : {"rkdj", "rkje", "ckdj", "ckje", "gl_pjjj", "gl_kczje"})
        setAmountBandedColumnFormat(grid->view(), grid->columnOf(QLatin1String(f)), settings);
    for (const char *f : {"rksl", "cksl"})
        setQtySummaryFormat(grid->footerView(), grid->columnOf(QLatin1String(f)), settings);
    for (const char *f : {"rkje", "ckje"})
        setAmountSummaryFormat(grid->footerView(), grid->columnOf(QLatin1String(f)), settings);
    const QString possk = runtime().param(QStringLiteral("cs_possk"));
    grid->setColumnVisible(QStringLiteral("t_ph"), possk != QLatin1String("0") && possk != QLatin1String("False"));
}

StockCardFilter TF_Jxcmx::filter() const
{
    StockCardFilter f;
    f.from = dateFrom->date();
    f.to = dateTo->date();
    f.warehouse = currentComboKey(comCk);
    f.category = classPanel->chosenCode();
    f.key = editKey->text().trimmed();
    f.exact = chkExact->isChecked();
    // The goods item handed over is meant by its code alone, not by every
    // goods item whose name or short code reads like that code.
    if (!m_goodsSn.isEmpty() && f.exact && f.key == m_goodsSn)
        f.goodsSn = m_goodsSn;
    // A key typed exactly that names one goods item: that item's card.
    pinStockCardGoods(f);
    f.costRight = runtime().costPriceRight;
    f.saleRight = runtime().salePriceRight;
    chooseStockCardIndex(f);
    return f;
}

void TF_Jxcmx::search()
{
    classPanel->hide();
    const QString refusal = stockCardRefusal();
    if (!refusal.isEmpty()) {
        stopTotals();
        m_counted.reset();
        grid->clear();
        showTotals({});
        messages::notice(refusal);
        return;
    }
    load(filter());
}

void TF_Jxcmx::stopTotals()
{
    ++m_opening;
    std::erase_if(m_oldJobs, [](const std::unique_ptr<StockCardTotalsJob> &job) { return job->isFinished(); });
    if (m_totalsJob) {
        m_totalsJob->stop();
        m_oldJobs.push_back(std::move(m_totalsJob));
    }
}

void TF_Jxcmx::showCard(const StockCardFilter &f, const StockCardTotals &totals, const QString &mark)
{
    m_list = stockCardList(f, totals);
    m_pagesByOffset = std::make_shared<std::optional<bool>>();
    loadKeyedStatement(grid, m_list);
    setCounted(totals, mark);
}

void TF_Jxcmx::setCounted(const StockCardTotals &totals, const QString &mark, bool rowsAsCounted)
{
    showTotals(totals);
    grid->model()->setKnownRowCount(totals.rows);
    m_counted = totals;
    m_countedMark = mark;
    m_rowsAsCounted = rowsAsCounted;
    // The pages after the first need not look for a row without a
    // warehouse name any more: the count found them.
    *m_pagesByOffset = stockCardPagesByOffset(m_list, totals);
}

void TF_Jxcmx::load(const StockCardFilter &f)
{
    m_shown = f;
    // A footer still summed for the card shown before is not wanted any
    // more.
    stopTotals();
    m_counted.reset();
    // The first page shows at once, read with the database's mark (on the
    // server in the same round trip). The footer follows it: the one kept
    // from the last opening while nothing the card lists changed since,
    // else summed in a thread, from a mark taken before any row was read,
    // so that a change committed meanwhile moves the next mark and the card
    // is counted again. Either comes once the page is on the screen: giving
    // a long card its length lays out every row's place, which costs more
    // than reading the page.
    m_list = stockCardList(f);
    m_pagesByOffset = std::make_shared<std::optional<bool>>();
    // The columns are fitted once the page and its footer are in.
    grid->holdFitting();
    const auto fitted = qScopeGuard([this] { grid->releaseFitting(); });
    const QString mark = loadMarkedKeyedStatement(grid, m_list, [f, known = m_pagesByOffset] {
        return known->has_value() ? **known : stockCardPagesByOffset(f);
    });
    m_totalsJob = std::make_unique<StockCardTotalsJob>(f, mark);
    // A card of one page has been read whole, and inside a transaction
    // another connection would not see its rows: the footer is summed here.
    if (!grid->model()->canFetchMore() || !db::ConnectionCopy::available()) {
        takeTotals();
        return;
    }
    grid->setFooterValues({{QStringLiteral("gl_djh"), QString()},
                           {QStringLiteral("rksl"), QString()},
                           {QStringLiteral("rkje"), QString()},
                           {QStringLiteral("cksl"), QString()},
                           {QStringLiteral("ckje"), QString()}});
    QTimer::singleShot(0, this, [this, opening = m_opening] { startTotals(opening); });
}

void TF_Jxcmx::startTotals(int opening)
{
    if (opening != m_opening || !m_totalsJob)
        return;
    // A footer kept starts no thread: it is taken as it is.
    if (!m_totalsJob->start()) {
        takeTotals();
        return;
    }
    StockCardTotalsJob *started = m_totalsJob.get();
    connect(started->thread(), &QThread::finished, this, [this, started] {
        if (m_totalsJob.get() == started)
            takeTotals();
    });
}

void TF_Jxcmx::takeTotals()
{
    const std::unique_ptr<StockCardTotalsJob> job = std::move(m_totalsJob);
    if (const std::optional<StockCardTotals> kept = job->kept()) {
        // Kept at the mark the first page was read at: that page's rows.
        setCounted(*kept, job->mark());
        return;
    }
    ++m_counts;
    const QString error = job->error();
    if (!error.isEmpty()) {
        messages::notice(error, messages::kNoticeTitle, messages::Icon::Warning);
        return;
    }
    const StockCardTotals totals = job->totals();
    // The footer was summed after the first page was read: where anything
    // was committed in between, the page may lack what the footer counts,
    // which no later count can tell, so the card is read again before
    // Ctrl+End, the export and the print.
    const bool unchanged = stockCardMark(m_shown) == job->mark();
    setCounted(totals, job->mark(), unchanged);
}

void TF_Jxcmx::bringUpToDate(bool readAgain)
{
    if (m_bringing)
        return;
    waitForTotals();
    if (!m_counted)
        return;  // no card, or its footer failed and said why
    const QString mark = stockCardMark(m_shown);
    if (!readAgain && m_rowsAsCounted && !mark.isEmpty() && mark == m_countedMark)
        return;
    m_bringing = true;
    const std::unique_ptr<StockCardTotalsJob> count = countAgain();
    m_bringing = false;
    if (!count)
        return;
    const QString error = count->error();
    if (!error.isEmpty()) {
        messages::notice(error, messages::kNoticeTitle, messages::Icon::Warning);
        return;
    }
    const StockCardTotals totals = count->totals();
    if (!readAgain && m_rowsAsCounted && totals == *m_counted) {
        m_countedMark = count->mark();
        return;
    }
    // Rows came, went or changed since the card was counted: the rows read
    // so far may have moved, so the card is read again, at the same row and
    // with the same rows in view.
    m_bringing = true;
    QTableView *view = grid->view();
    const int row = grid->currentRow();
    const int top = view->rowAt(0);
    showCard(m_shown, totals, count->mark());
    if (row > 0 && totals.rows > 0)
        grid->setCurrentRow(qMin(row, totals.rows - 1));
    if (top > 0 && totals.rows > 0)
        view->scrollTo(grid->model()->index(qMin(top, totals.rows - 1), 0), QAbstractItemView::PositionAtTop);
    m_bringing = false;
}

std::unique_ptr<StockCardTotalsJob> TF_Jxcmx::countAgain()
{
    auto job = std::make_unique<StockCardTotalsJob>(m_shown);
    ++m_counts;
    if (!job->start())
        return job;  // read in place when asked
    // The count runs beside the window, which paints no row of the card
    // meanwhile (their places may be those of the card before); a count
    // that takes a while shows its progress, which 取消 stops.
    QTableView *view = grid->view();
    view->setUpdatesEnabled(false);
    QProgressDialog progress(QStringLiteral("正在统计，请稍候..."), QStringLiteral("取消"), 0, 0, this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(std::numeric_limits<int>::max());
    QEventLoop loop;
    connect(job->thread(), &QThread::finished, &loop, &QEventLoop::quit);
    connect(&progress, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
    QTimer shown;
    shown.setSingleShot(true);
    connect(&shown, &QTimer::timeout, &progress, &QProgressDialog::show);
    shown.start(kCountProgressAfterMs);
    const int opening = m_opening;
    if (!job->isFinished())
        loop.exec();
    view->setUpdatesEnabled(true);
    // Stopped, or a new search meanwhile took the card's place.
    if ((progress.wasCanceled() || opening != m_opening) && !job->isFinished()) {
        job->stop();
        m_oldJobs.push_back(std::move(job));
        return nullptr;
    }
    if (opening != m_opening)
        return nullptr;
    return job;
}

void TF_Jxcmx::waitForTotals()
{
    if (m_totalsJob)
        takeTotals();
}

void TF_Jxcmx::showTotals(const StockCardTotals &t)
{
    grid->setFooterValues({{QStringLiteral("gl_djh"), t.rows},
                           {QStringLiteral("rksl"), t.inQty.toVariant()},
                           {QStringLiteral("rkje"), t.inAmount.toVariant()},
                           {QStringLiteral("cksl"), t.outQty.toVariant()},
                           {QStringLiteral("ckje"), t.outAmount.toVariant()}});
}

void TF_Jxcmx::chooseCategory()
{
    editClass->setText(classPanel->chosenName());
    search();
}

void TF_Jxcmx::cancelApproval()
{
    if (grid->isEmpty())
        return;
    const QString number = grid->currentValue(QStringLiteral("gl_djh")).toString();
    // Sales, returns of customers, losses, overflows and opening rows are
    // not cancelled from here.
    if (!cardCancelsDocument(number))
        return;
    if (unapproveDocument(number))
        load(m_shown);
}

std::unique_ptr<report::Report> TF_Jxcmx::listReport()
{
    bringUpToDate();
    auto r = shownRowsReport(grid, kReportName, stockCardPrintLayout());
    if (!r)
        return nullptr;
    r->setVariables(periodVariables(m_shown.from, m_shown.to));
    return r;
}

void TF_Jxcmx::print()
{
    bringUpToDate();
    if (grid->isEmpty())
        return;
    if (const auto r = listReport())
        r->preview(this);
}

void TF_Jxcmx::copyNumber()
{
    if (grid->isEmpty())
        return;
    QApplication::clipboard()->setText(grid->currentValue(QStringLiteral("gl_djh")).toString());
}

void registerStockCardScreen() { screens::registerScreen(QStringLiteral("TF_Jxcmx"), screens::entryOf<TF_Jxcmx>()); }
