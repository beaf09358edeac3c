/*
 * Shows a partner ledger as a detail or a summary grid for a period and lets the user print,
 * export or recalculate it. One screen class serves customers and suppliers, with captions,
 * columns and queries taken from its LedgerSide. The constructor builds the widgets, while
 * activate() resets them and loads the first rows, so it has to run at each opening. The radio
 * buttons decide which grid search() fills and which one is printed or exported. RecalcDialog
 * takes partner and start date from the screen's bar and reports success through
 * runtime().lineDialogMode.
 */
#include "partnerledgerscreen.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "datagrid.h"
#include "dialoglayout.h"
#include "displayformats_widgets.h"
#include "listscreens.h"
#include "messages.h"
#include "periodbar.h"
#include "report.h"
#include "runtime.h"
#include "screenformats.h"
#include "screens.h"
#include "datepresets.h"

namespace {
// Gives the search bar a pointer to a Runtime member, a different one per side, so that customer
// and supplier codes do not share a field.
QString Runtime::*chosenField(const LedgerSide &s)
{
    return s.partnerKind == PartnerKind::Customer ? &Runtime::curKhSn : &Runtime::curGhsSn;
}

GridColumn summed(const QString &field, const QString &caption)
{
    return typedColumn(field, caption, GridColumnType::Amount, 100, GridSummary::Sum);
}

// The fields whose number format activate() sets. They must match the field names of the grid
// columns, because the column is looked up by name.
const QStringList kDetailAmounts{"k_qcje", "k_yfje", "k_sfje", "k_ljje"};
const QStringList kSummaryAmounts{"qcje", "yfje", "sfje", "wfje"};
}  // namespace

// Builds the dialog without partner or date; activate() fills these two labels before it is shown.
RecalcDialog::RecalcDialog(const LedgerSide &side, PartnerLedgerScreen *screen)
    : KeyedDialog(screen), m_side(side), m_screen(screen)
{
    setObjectName(QStringLiteral("F_") + side.recalcClass.mid(2));
    setWindowTitle(side.recalcCaption);
    labPartner = boldLabel(this);
    labPartner->setObjectName(QStringLiteral("labKhName"));
    labStart = boldLabel(this);
    labStart->setObjectName(QStringLiteral("labDate"));
    auto *body = new QVBoxLayout;
    auto *who = new QHBoxLayout;
    who->addWidget(new QLabel(
        side.partnerKind == PartnerKind::Customer ? QStringLiteral("客户：") : QStringLiteral("供货商："), this));
    who->addWidget(labPartner);
    who->addSpacing(24);
    who->addWidget(new QLabel(QStringLiteral("开始日期："), this));
    who->addWidget(labStart);
    who->addStretch();
    body->addLayout(who);
    auto *title = boldLabel(this, side.recalcTitle);
    body->addWidget(title);
    const QString closing = side.partnerKind == PartnerKind::Customer ? QStringLiteral("应收") : QStringLiteral("应付");
    // The first argument fills three places, the second one: customers read 应收 and 已收, suppliers
    // 应付 and 已付.
    auto *text = new QLabel(
        QStringLiteral("一般情况下不需要重新计算。只有当期末%1金额与期初%1金额、本期%1金额和本期已%2金额"
                       "不相符时，才需要从开始日期起重新计算往来单位的余额。")
            .arg(closing, side.partnerKind == PartnerKind::Customer ? QStringLiteral("收") : QStringLiteral("付")),
        this);
    text->setWordWrap(true);
    body->addWidget(text);
    btnSave = plainButton(QStringLiteral("确定(F5)"), this);
    btnExit = plainButton(QStringLiteral("退出(Esc)"), this);
    layOutForm(this, body, btnSave, btnExit, [this] { confirm(); });
    catchKeysInWholeDialog();
    resize(460, 240);
}

// The dialog is reused, so this must run before each exec() or it would show the partner and date
// of the last time. An empty name stands for the whole side.
void RecalcDialog::activate()
{
    const QString name = m_screen->bar->partnerName();
    labPartner->setText(name.isEmpty() ? m_side.allPartners : name);
    labStart->setText(m_screen->bar->from());
}

void RecalcDialog::confirm()
{
    // On a refusal lineDialogMode stays empty, and recalculate() then leaves the grid as it is.
    if (!messages::ask(m_side.recalcQuestion)) {
        reject();
        return;
    }
    const QString partner = m_screen->bar->partner();
    // Decided by the name, as in activate(), so the run covers the whole side exactly when the
    // label says so.
    const bool everyone = m_screen->bar->partnerName().isEmpty();
    if (everyone) {
        // The null button text leaves out the cancel button, as the recalculation runs as one
        // transaction and has no way to stop midway. The window appears only when the work is
        // expected to take longer than 300 ms.
        QProgressDialog progress(m_side.recalcCaption + QStringLiteral("…"), QString(), 0, 100, this);
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(300);
        // Multiplying before dividing keeps the integer percentage: 250 of 1000 gives 25, where
        // 250/1000 would give 0. A total of 0 counts as finished and avoids the division. As the
        // dialog is modal, setValue() also processes events, which keeps it painted during the
        // run.
        recalcLedger(m_side, QString(), labStart->text(), [&progress](qint64 done, qint64 total) {
            progress.setValue(total > 0 ? int(done * 100 / total) : 100);
        });
    } else if (!partner.isEmpty()) {
        recalcLedger(m_side, partner, labStart->text());
    }
    // Tells recalculate() to load the rows again. It is set after the work, so an exception leaves
    // it empty.
    runtime().lineDialogMode = QStringLiteral("1");
    messages::notice(QStringLiteral("重新计算完成！"));
    accept();
}

// Builds both grids and connects the controls but loads nothing; the rows come with activate().
PartnerLedgerScreen::PartnerLedgerScreen(const LedgerSide &side, QWidget *parent) : KeyedDialog(parent), m_side(side)
{
    setObjectName(QStringLiteral("F_") + side.screenClass.mid(2));
    setWindowTitle(side.caption);
    resize(1000, 620);

    btnRecalc = plainButton(QStringLiteral("重新计算"), this);
    btnPrint = plainButton(QStringLiteral("打印"), this);
    btnExport = plainButton(QStringLiteral("导出"), this);
    btnExit = plainButton(QStringLiteral("退出"), this);
    rDetail = new QRadioButton(QStringLiteral("明细表"), this);
    rSummary = new QRadioButton(QStringLiteral("汇总表"), this);
    chkAll = new QCheckBox(side.allPartners, this);
    auto *buttons = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{btnRecalc, btnPrint, btnExport, btnExit})
        buttons->addWidget(w);
    buttons->addSpacing(24);
    buttons->addWidget(rDetail);
    buttons->addWidget(rSummary);
    buttons->addWidget(chkAll);
    buttons->addStretch();
    auto *searchRow = new QHBoxLayout;
    bar = new PeriodBar(this, searchRow, side.partnerKind, chosenField(side));
    searchRow->addStretch();

    const QString name = side.nameColumn();
    detail = new DataGrid(this);
    detail->setObjectName(QStringLiteral("cxGridMx"));
    // Used by both grids; its footer counts rows, which in the detail include the opening rows.
    GridColumn code = textColumn(QStringLiteral("k_ghskh"), side.codeCaption, 90);
    code.summary = GridSummary::Count;
    // The closing column has no footer sum, because k_ljje is a running balance: opening 100, then
    // 50 owed and 30 paid show 100, 150 and 120, whose sum of 370 means nothing. The opening, owed
    // and paid columns can be added up, and give 100+50-30=120.
    QList<GridColumn> d{code,
                        textColumn(name, side.nameCaption, 150),
                        textColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
                        typedColumn(QStringLiteral("k_rq"), QStringLiteral("开单日期"), GridColumnType::Date, 90),
                        textColumn(QStringLiteral("k_fkfs"), side.settlementCaption, 80),
                        textColumn(QStringLiteral("k_djtxt"), QStringLiteral("单据类型"), 90),
                        summed(QStringLiteral("k_qcje"), side.openingCaption),
                        summed(QStringLiteral("k_yfje"), side.owedCaption),
                        summed(QStringLiteral("k_sfje"), side.paidCaption),
                        typedColumn(QStringLiteral("k_ljje"), side.closingCaption, GridColumnType::Amount, 100),
                        textColumn(QStringLiteral("k_note"), QStringLiteral("备注"), 150)};
    for (const char *field : {"id", "k_yhje", "k_flag", "k_type", "k_djlx", "u_sn", "a_name"})
        d << hiddenColumn(QLatin1String(field));
    detail->setColumns(d);
    summary = new DataGrid(this);
    summary->setObjectName(QStringLiteral("cxGridHz"));
    // Here wfje stands once per partner, so unlike the running balance of the detail it can be
    // summed.
    summary->setColumns(
        {code, textColumn(name, side.nameCaption, 180), summed(QStringLiteral("qcje"), side.openingCaption),
         summed(QStringLiteral("yfje"), side.owedCaption), summed(QStringLiteral("sfje"), side.paidCaption),
         summed(QStringLiteral("wfje"), side.closingCaption)});
    // Running balances make sense only in the order the query delivers, by partner, date and id,
    // so neither grid gets a sort mode.
    for (DataGrid *g : {detail, summary}) {
        g->setSortMode(DataGrid::SortMode::None);
    }
    tables = new QStackedWidget(this);
    tables->addWidget(detail);
    tables->addWidget(summary);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(searchRow);
    layout->addWidget(tables, 1);

    connect(bar, &PeriodBar::searchRequested, this, &PartnerLedgerScreen::search);
    // clicked comes from the user and not from setChecked(), so activate() and showSummary() can
    // set the buttons without starting an extra search. The same holds for the check box below.
    connect(rDetail, &QRadioButton::clicked, this, [this] { showSummary(false); });
    connect(rSummary, &QRadioButton::clicked, this, [this] { showSummary(true); });
    connect(chkAll, &QCheckBox::clicked, this, &PartnerLedgerScreen::search);
    connect(btnRecalc, &QPushButton::clicked, this, &PartnerLedgerScreen::recalculate);
    // listReport() may return null, in which case there is nothing to preview.
    connect(btnPrint, &QPushButton::clicked, this, [this] {
        if (const auto r = listReport())
            r->preview(this);
    });
    connect(btnExport, &QPushButton::clicked, this, [this] { (summaryShown() ? summary : detail)->exportWithDialog(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    bar->bindKeys(this, [this] { search(); });
}

// Brings the screen back to the detail view. The bar and the buttons are reset before search(),
// which reads them, and the decimals are fetched anew, so changed settings take effect at the next
// opening.
void PartnerLedgerScreen::activate()
{
    bar->reset();
    rDetail->setChecked(true);
    chkAll->setChecked(false);
    chkAll->hide();
    tables->setCurrentWidget(detail);
    const DisplayFormatSettings settings = currentDisplayFormatSettings();
    for (DataGrid *g : {detail, summary})
        g->setDecimals(settings.amountDecimals, settings.qtyDecimals);
    for (const QString &f : kDetailAmounts) {
        setAmountColumnFormat(detail->view(), detail->columnOf(f), settings);
        setAmountSummaryFormat(detail->footerView(), detail->columnOf(f), settings);
    }
    for (const QString &f : kSummaryAmounts) {
        setAmountColumnFormat(summary->view(), summary->columnOf(f), settings);
        setAmountSummaryFormat(summary->footerView(), summary->columnOf(f), settings);
    }
    search();
}

// The radio buttons share a parent and exclude each other, so this one button tells which view is
// active for searching, printing and exporting.
bool PartnerLedgerScreen::summaryShown() const { return rSummary->isChecked(); }

// The button is set first because search() reads it. The check box is cleared on each switch, so
// the summary starts without the partners that have no rows in the period.
void PartnerLedgerScreen::showSummary(bool on)
{
    (on ? rSummary : rDetail)->setChecked(true);
    chkAll->setChecked(false);
    chkAll->setVisible(on);
    tables->setCurrentWidget(on ? summary : detail);
    search();
}

// Loads the visible grid alone. The hidden one keeps its old rows until showSummary() brings it
// forward and searches again.
void PartnerLedgerScreen::search()
{
    if (summaryShown()) {
        QSqlQuery q = openLedgerSummary(m_side, bar->from(), bar->to(), bar->partner(), chkAll->isChecked());
        summary->loadQuery(q);
    } else {
        QSqlQuery q = openLedgerDetail(m_side, bar->from(), bar->to(), bar->partner());
        detail->loadQuery(q);
    }
}

// Created on first use with the screen as parent, which deletes it, and then used again.
RecalcDialog *PartnerLedgerScreen::recalcDialog()
{
    if (!m_recalc)
        m_recalc = new RecalcDialog(m_side, this);
    return m_recalc;
}

void PartnerLedgerScreen::recalculate()
{
    // Cleared before the dialog, so that a value left by other code is not taken for a finished
    // recalculation, and again afterwards, so that this one leaves none behind.
    runtime().lineDialogMode.clear();
    recalcDialog()->activate();
    recalcDialog()->exec();
    if (!runtime().lineDialogMode.isEmpty())
        search();
    runtime().lineDialogMode.clear();
}

// Builds the report for the view now shown, from that view's grid and template. The last number of
// the columns is a share of the width: 14+26+4*15 and 9+14+12+9+10+4*10+6 both make 100, so
// widening one column means narrowing another.
std::unique_ptr<report::Report> PartnerLedgerScreen::listReport() const
{
    report::Layout l;
    l.fields = {{QStringLiteral("查询时间："), QStringLiteral("[period]")}};
    const QString money = QStringLiteral("0.00");
    std::unique_ptr<report::Report> r;
    if (summaryShown()) {
        l.name = l.title = m_side.caption + QStringLiteral("汇总表");
        l.columns = {{m_side.codeCaption, QStringLiteral("k_ghskh"), {}, false, 14},
                     {m_side.nameCaption, m_side.nameColumn(), {}, false, 26},
                     {m_side.openingCaption, QStringLiteral("qcje"), money, true, 15},
                     {m_side.owedCaption, QStringLiteral("yfje"), money, true, 15},
                     {m_side.paidCaption, QStringLiteral("sfje"), money, true, 15},
                     {m_side.closingCaption, QStringLiteral("wfje"), money, true, 15}};
        r = shownRowsReport(summary, m_side.summaryTemplate, l);
    } else {
        l.name = l.title = m_side.caption + QStringLiteral("明细表");
        l.orientation = QStringLiteral("landscape");
        // Of the amounts, the closing column alone has its flag false, just as it alone has no
        // footer sum in the grid.
        l.columns = {{m_side.codeCaption, QStringLiteral("k_ghskh"), {}, false, 9},
                     {m_side.nameCaption, m_side.nameColumn(), {}, false, 14},
                     {QStringLiteral("单据号"), QStringLiteral("gl_djh"), {}, false, 12},
                     {QStringLiteral("开单日期"), QStringLiteral("k_rq"), {}, false, 9},
                     {QStringLiteral("单据类型"), QStringLiteral("k_djtxt"), {}, false, 10},
                     {m_side.openingCaption, QStringLiteral("k_qcje"), money, true, 10},
                     {m_side.owedCaption, QStringLiteral("k_yfje"), money, true, 10},
                     {m_side.paidCaption, QStringLiteral("k_sfje"), money, true, 10},
                     {m_side.closingCaption, QStringLiteral("k_ljje"), money, false, 10},
                     {QStringLiteral("备注"), QStringLiteral("k_note"), {}, false, 6}};
        r = shownRowsReport(detail, m_side.detailTemplate, l);
    }
    // Without a report there is nothing to give the period to, and the null goes on to the caller.
    if (!r)
        return nullptr;
    r->setVariables(periodVariables(bar->from(), bar->to()));
    return r;
}

void registerPartnerLedgers()
{
    for (const LedgerSide &s : ledgerSides()) {
        // The factory runs long after this loop, so it captures a pointer to the entry in the
        // static list, not a copy. The cast in the second function relies on the first one
        // creating a PartnerLedgerScreen.
        const LedgerSide *side = &s;
        screens::registerScreen(s.screenClass,
                                {[side](QWidget *owner) -> QDialog * { return new PartnerLedgerScreen(*side, owner); },
                                 [](QDialog *d) { static_cast<PartnerLedgerScreen *>(d)->activate(); },
                                 {}});
    }
}
