/*
 * Builds one tab widget that serves two lists, chosen by the returnable flag: the requisition
 * lines of a period, or the requisitions with goods still to be returned, whose lines appear in a
 * second grid below. enter() resets the filter fields and searches; search() turns the fields into
 * a RequisitionFilter, refills the main grid and then the lower one. Viewing, returning and
 * declaring consumed take the requisition number from the current row and do nothing without one.
 * A whole return goes into the draft of the screen's entry tab and is announced by the signal
 * wholeReturned.
 */
#include "requisitionlists.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "bmly_config.h"
#include "returnsources.h"
#include "combos.h"
#include "datagrid.h"
#include "datamodule.h"
#include "datepresetbutton.h"
#include "doclists.h"
#include "documentprint.h"
#include "documentscreen.h"
#include "entrytab.h"
#include "keyeddialog.h"
#include "keyfilter.h"
#include "messages.h"
#include "runtime.h"
#include "datepresets.h"

namespace {
// Serves both as the display format of the date fields and as the text form of the filter's dates,
// so a change made for looks would also change what the queries receive.
const QString kDay = QStringLiteral("yyyy-MM-dd");

void load(DataGrid *g, const SqlStatement &s)
{
    QSqlQuery q = openSelectQuery(s.sql, s.params);
    g->loadQuery(q);
}
}  // namespace

// The lower grid and the buttons btnWhole, btnConsumed and btnExit are created only for the
// returnable list. Code that touches them has to check for that first, as showLines() does with
// the grid.
RequisitionListTab::RequisitionListTab(DocumentScreen *screen, bool returnable)
    : QWidget(screen), m_screen(screen), m_returnable(returnable)
{
    setObjectName(returnable ? QStringLiteral("returnableTab") : QStringLiteral("lineQueryTab"));
    dateFrom = new QDateEdit(this);
    dateTo = new QDateEdit(this);
    for (QDateEdit *d : {dateFrom, dateTo}) {
        d->setDisplayFormat(kDay);
        d->setCalendarPopup(true);
    }
    auto *presets = new DatePresetButton(dateFrom, dateTo, this);
    // A chosen preset searches at once, while a date edited by hand waits for the search button.
    connect(presets, &DatePresetButton::presetChosen, this, &RequisitionListTab::search);
    tkey = new QLineEdit(this);
    refuseForbiddenKeys(tkey);
    comDept = new QComboBox(this);
    comDept->setMinimumWidth(120);
    btnSearch = plainButton(QStringLiteral("查询(F2)"), this);
    btnView = plainButton(QStringLiteral("查看单据"), this);
    btnPrint = plainButton(QStringLiteral("打印"), this);
    btnExport = plainButton(QStringLiteral("导出"), this);
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(returnable ? QStringLiteral("开单日期：") : QStringLiteral("日期："), this));
    bar->addWidget(dateFrom);
    bar->addWidget(new QLabel(QStringLiteral("至"), this));
    bar->addWidget(dateTo);
    bar->addWidget(presets);
    auto *keyLabel = new QLabel(returnable ? QStringLiteral("单据号/单据备注查询：") : QStringLiteral("关键字："), this);
    auto *deptLabel = new QLabel(returnable ? QStringLiteral("领用部门：") : QStringLiteral("部门："), this);
    // The returnable requisitions are chosen by department first.
    if (returnable) {
        bar->addWidget(deptLabel);
        bar->addWidget(comDept);
    }
    bar->addWidget(keyLabel);
    bar->addWidget(tkey, 1);
    if (!returnable) {
        bar->addWidget(deptLabel);
        bar->addWidget(comDept);
    }
    bar->addWidget(btnSearch);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnView);
    if (returnable) {
        btnWhole = plainButton(QStringLiteral("整单退回"), this);
        btnConsumed = plainButton(QStringLiteral("取消退回"), this);
        buttons->addWidget(btnWhole);
        buttons->addWidget(btnConsumed);
        connect(btnWhole, &QPushButton::clicked, this, &RequisitionListTab::wholeReturn);
        connect(btnConsumed, &QPushButton::clicked, this, &RequisitionListTab::declareConsumed);
    }
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnExport);
    if (returnable) {
        btnExit = plainButton(QStringLiteral("退出"), this);
        buttons->addWidget(btnExit);
        // Closing asks the screen's close question.
        connect(btnExit, &QPushButton::clicked, screen, &QWidget::close);
    }
    buttons->addStretch();
    auto *col = new QVBoxLayout(this);
    col->addLayout(bar);
    col->addLayout(buttons);
    grid = makeDocumentGrid(this, returnable ? QStringLiteral("gridBmlycx1") : QStringLiteral("gridBmlycx"),
                            returnable ? bmthReturnableColumns() : bmlyLineQueryColumns());
    if (returnable) {
        auto *split = new QSplitter(Qt::Vertical, this);
        lines = makeDocumentGrid(this, QStringLiteral("gridBmlycx2"), bmthReturnableLineColumns());
        split->addWidget(grid);
        split->addWidget(lines);
        col->addWidget(split, 1);
        connect(grid, &DataGrid::currentRowChanged, this, [this] { showLines(); });
    } else {
        col->addWidget(grid, 1);
    }
    connect(btnSearch, &QPushButton::clicked, this, &RequisitionListTab::search);
    connect(btnView, &QPushButton::clicked, this, &RequisitionListTab::viewDocument);
    connect(grid, &DataGrid::rowDoubleClicked, this, [this] { viewDocument(); });
    connect(btnPrint, &QPushButton::clicked, this, &RequisitionListTab::print);
    connect(btnExport, &QPushButton::clicked, this, [this] { grid->exportWithDialog(); });
}

void RequisitionListTab::enter()
{
    const QDate today = QDate::currentDate();
    // The period runs from the first of the current month to today: entered on 17 March, it covers
    // 1 to 17 March.
    dateFrom->setDate(QDate(today.year(), today.month(), 1));
    dateTo->setDate(today);
    tkey->clear();
    // Filled again at every entry, so that departments changed in the meantime appear; the choice
    // then goes back to the first item.
    fillKeyedComboBoxWhereAll(comDept, QStringLiteral("jxc_dept"), QStringLiteral("de_name"), QStringLiteral("所有部门"),
                              QStringLiteral("where 1=1"), QStringLiteral("id"), QStringLiteral("de_sn"));
    comDept->setCurrentIndex(0);
    // The returnable list can be printed whatever the rights; the line query needs costPriceRight,
    // which is read anew at each entry.
    btnPrint->setEnabled(runtime().costPriceRight || m_returnable);
    search();
}

RequisitionFilter RequisitionListTab::filter() const
{
    RequisitionFilter f;
    f.from = dateFrom->date().toString(kDay);
    f.to = dateTo->date().toString(kDay);
    f.key = tkey->text();
    f.department = currentComboKey(comDept);
    // Not a choice on the tab: the operator the list is bound to comes from boundDocQuery() and
    // goes into the filter of both lists.
    f.boundOperatorSn = boundDocQuery().boundOperatorSn;
    return f;
}

void RequisitionListTab::search()
{
    load(grid, m_returnable ? returnableRequisitions(filter()) : requisitionLineQuery(filter()));
    applyParameterColumns(grid);
    // Called directly and not left to the row change signal, so that a search without a result
    // also empties the lower grid.
    showLines();
}

QString RequisitionListTab::selectedRequisition() const
{
    // An empty string stands for no selection, and the callers treat it as nothing to do.
    return grid->isEmpty() ? QString() : db::valueText(grid->currentValue(QStringLiteral("gl_djh")));
}

void RequisitionListTab::showLines()
{
    // search() calls this for both lists; the line query has no lower grid and leaves here.
    if (!lines)
        return;
    const QString number = selectedRequisition();
    if (number.isEmpty()) {
        lines->clear();
        return;
    }
    load(lines, returnableLines(number));
    applyParameterColumns(lines);
}

void RequisitionListTab::viewDocument()
{
    const QString number = selectedRequisition();
    if (number.isEmpty())
        return;
    // Lines of a return name their requisition; the number tells the kind.
    if (const DocumentKind *k = documentKindOf(number))
        previewStoredDocument(*k, number, this);
}

void RequisitionListTab::print()
{
    const QMap<QString, QString> v = periodVariables(dateFrom->date(), dateTo->date());
    previewGridList(m_returnable ? QStringLiteral("bmthdth") : QStringLiteral("bmlyzhb"),
                    m_returnable ? QStringLiteral("待退回部门领用单") : QStringLiteral("部门领用综合查询"), *grid, v,
                    this);
}

void RequisitionListTab::wholeReturn()
{
    const QString requisition = selectedRequisition();
    if (requisition.isEmpty())
        return;
    EntryTab *entry = m_screen->entryTab();
    // The return is written into the entry tab's draft, so its number and date are handed over.
    // The number that comes back names the document now holding the goods; it is empty when
    // nothing was left to return.
    const DocTarget t = entry->target();
    const QString number = copyRequisitionRest(requisition, t.number, t.date, runtime().curOperatorName);
    if (number.isEmpty()) {
        messages::notice(QStringLiteral("部门领用单%1已没有可退回的商品！").arg(requisition));
        // The list still showed a requisition with nothing left, so it is read again.
        search();
        return;
    }
    // What follows is left to the receiver of the signal, which gets the number of the return
    // first and the requisition second.
    emit wholeReturned(number, requisition);
}

void RequisitionListTab::declareConsumed()
{
    const QString requisition = selectedRequisition();
    if (requisition.isEmpty())
        return;
    // Asked before anything is written, because the step covers all unreturned goods of the
    // requisition and not just the line selected in the lower grid.
    if (!messages::ask(QStringLiteral("您的操作将取消当前单据所有未退回的商品，\r\n\r\n将当前单据未退回的商品作为消耗品处理，"
                                      "\r\n\r\n无需退回，确认吗？")))
        return;
    declareRestConsumed(requisition, runtime().curOperatorName);
    search();
}
