/*
 * Lists the registrations of a period and lets the user add, modify, delete, approve, cancel,
 * print and export them. The RegistrationScreen given decides captions, columns, questions and
 * rights, so one class serves every screen in the table. After an operation search() rereads the
 * rows, so the grid shows what is stored and not what the dialog held. The approval right is read
 * in activate() and kept as the enabled state of btnCheck, which the menu and the approval methods
 * consult too.
 */
#include "registrationlist.h"

#include <QAction>
#include <algorithm>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

#include "actor.h"
#include "datagrid.h"
#include "datamodule.h"
#include "displayformats_widgets.h"
#include "listscreens.h"
#include "messages.h"
#include "params.h"
#include "partnerledger.h"
#include "periodbar.h"
#include "registrationentry.h"
#include "report.h"
#include "reportlayouts.h"
#include "rights.h"
#include "runtime.h"
#include "screenformats.h"
#include "screens.h"
#include "datepresets.h"

namespace {
// A pointer to a member, so the bar can write the chosen code without knowing the partner kind.
// Screens of the same kind share one field, and the reset() of one bar clears it for the others.
QString Runtime::*chosenField(const RegistrationScreen &s)
{
    return s.partnerKind == PartnerKind::Customer ? &Runtime::curKhSn : &Runtime::curGhsSn;
}

// The one source of the amount's column name: the grid, the entry dialog's context, the number
// format and the print all go through it and so stay on the same column.
QString amountField(const RegistrationScreen &s) { return QLatin1String(s.kind->registration.amount); }
}  // namespace

RegistrationList::RegistrationList(const RegistrationScreen &screen, QWidget *parent)
    : KeyedDialog(parent), m_screen(screen)
{
    setObjectName(QStringLiteral("F_") + screen.screenClass.mid(2));
    setWindowTitle(screen.caption);
    resize(960, 600);

    auto *buttons = new QHBoxLayout;
    btnAdd = plainButton(QStringLiteral("增加"), this);
    btnModify = plainButton(QStringLiteral("修改"), this);
    btnDelete = plainButton(QStringLiteral("删除"), this);
    btnCheck = plainButton(QStringLiteral("审核"), this);
    btnPrint = plainButton(QStringLiteral("打印"), this);
    btnExport = plainButton(QStringLiteral("导出"), this);
    btnExit = plainButton(QStringLiteral("退出"), this);
    for (QPushButton *b : {btnAdd, btnModify, btnDelete, btnCheck, btnPrint, btnExport, btnExit})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *searchRow = new QHBoxLayout;
    bar = new PeriodBar(this, searchRow, screen.partnerKind, chosenField(screen));
    searchRow->addStretch();

    grid = new DataGrid(this);
    GridColumn number = textColumn(QStringLiteral("gl_djh"), QStringLiteral("单据编号"), 130);
    number.summary = GridSummary::Count;
    QList<GridColumn> columns{
        number, typedColumn(QStringLiteral("k_rq"), QStringLiteral("开单日期"), GridColumnType::Date, 90),
        textColumn(screen.nameColumn(), screen.partnerNoun() + QStringLiteral("名称"), 180),
        typedColumn(amountField(screen), screen.amountCaption, GridColumnType::Amount, 100, GridSummary::Sum)};
    // Shown only on screens that have a caption for it; otherwise the loop below loads k_fkfs as a
    // hidden column.
    if (!screen.settlementCaption.isEmpty())
        columns << textColumn(QStringLiteral("k_fkfs"), screen.settlementCaption, 90);
    columns << typedColumn(QStringLiteral("k_check"), QStringLiteral("审核"), GridColumnType::Bit, 50)
            << textColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 80)
            << textColumn(QStringLiteral("k_note"), QStringLiteral("备注"), 200);
    // The entry's other columns stay loaded for the dialogs and the print.
    for (const char *field : {"id", "k_fkfs", "k_yfje", "k_sfje", "k_yhje", "k_ljje", "k_flag", "k_type", "k_djlx",
                              "u_sn", "k_ghskh", "k_qcje", "k_djtxt"})
        if (std::none_of(columns.cbegin(), columns.cend(),
                         [field](const GridColumn &c) { return c.field == QLatin1String(field); }))
            columns << hiddenColumn(QLatin1String(field));
    columns << hiddenColumn(QStringLiteral("u_name"), QStringLiteral("经办人"));
    grid->setColumns(columns);
    // Rows stay in the order of the query, which the row index kept by search() relies on.
    grid->setSortMode(DataGrid::SortMode::None);

    actAdd = grid->contextMenu()->addAction(QStringLiteral("增加(&W)"), this, &RegistrationList::addEntry);
    actModify = grid->contextMenu()->addAction(QStringLiteral("修改(&X)"), this, &RegistrationList::modifyEntry);
    actDelete = grid->contextMenu()->addAction(QStringLiteral("删除(&Y)"), this, &RegistrationList::deleteEntry);
    actCheck = grid->contextMenu()->addAction(QStringLiteral("审核(&Z)"), this, &RegistrationList::approveOrCancel);
    // The menu's texts and states depend on the focused row, so they are worked out anew at each
    // opening.
    connect(grid->contextMenu(), &QMenu::aboutToShow, this, &RegistrationList::updateMenu);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(searchRow);
    layout->addWidget(grid, 1);

    connect(bar, &PeriodBar::searchRequested, this, &RegistrationList::search);
    connect(btnAdd, &QPushButton::clicked, this, &RegistrationList::addEntry);
    connect(btnModify, &QPushButton::clicked, this, &RegistrationList::modifyEntry);
    connect(grid, &DataGrid::rowDoubleClicked, this, [this](int) { modifyEntry(); });
    connect(btnDelete, &QPushButton::clicked, this, &RegistrationList::deleteEntry);
    // The button approves every pending row listed, whereas the menu's entry acts on the focused
    // row only.
    connect(btnCheck, &QPushButton::clicked, this, &RegistrationList::approveAll);
    connect(btnPrint, &QPushButton::clicked, this, [this] {
        // listReport() may return null, and then nothing is previewed.
        if (const auto r = listReport())
            r->preview(this);
    });
    connect(btnExport, &QPushButton::clicked, grid, &DataGrid::exportWithDialog);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    bar->bindKeys(this, [this] { search(); });
}

void RegistrationList::activate()
{
    // Comes before search(), which reads its dates and partner from the bar.
    bar->reset();
    search();
    // This state is the record of the right for the whole screen: approveAll(), approveOrCancel()
    // and updateMenu() test the button instead of asking for the right again.
    btnCheck->setEnabled(hasRight(QStringLiteral("wlzk"), m_screen.approveRight()));
    const DisplayFormatSettings settings = currentDisplayFormatSettings();
    grid->setDecimals(settings.amountDecimals, settings.qtyDecimals);
    const int column = grid->columnOf(amountField(m_screen));
    setAmountColumnFormat(grid->view(), column, settings);
    setAmountSummaryFormat(grid->footerView(), column, settings);
}

// Keeps the focus by position, not by entry. With row 4 of 10 focused and deleted, 9 rows remain
// and row 4 is now the entry that followed it. If row 9, the last, is deleted, 9 < 9 fails and the
// focus is left as the loading set it; the same goes for row 0 and for no row.
void RegistrationList::search()
{
    // Read before loadQuery(), which replaces the rows.
    const int keep = grid->currentRow();
    QSqlQuery q = openRegistrationList(m_screen, bar->from(), bar->to(), bar->partner());
    grid->loadQuery(q);
    if (keep > 0 && keep < grid->rowCount())
        grid->setCurrentRow(keep);
}

// Created at first use and then reused, so each exec() must be preceded by activate(), or the
// dialog would show the previous entry. As a child of the list it is deleted with it.
RegistrationEntryDialog *RegistrationList::entryDialog()
{
    if (!m_dialog)
        m_dialog = new RegistrationEntryDialog(m_screen, this);
    return m_dialog;
}

// Judges by the row as loaded, which another operator may have changed since. Callers make sure
// first that the grid is not empty.
bool RegistrationList::focusedApproved() const { return isTrue(db::valueText(grid->currentValue("k_check"))); }

void RegistrationList::addEntry()
{
    // A name typed without choosing a row in the panel also ends here after a reset, because the
    // code is still empty.
    if (bar->partner().isEmpty()) {
        messages::notice(m_screen.noPartner);
        return;
    }
    QString number;
    {
        const ExchangeValue mode(&Runtime::lineDialogMode, QStringLiteral("add"));
        EntryContext c;
        c.partner = bar->partner();
        c.partnerName = bar->partnerName();
        entryDialog()->activate(c);
        entryDialog()->exec();
        // A dialog left without saving keeps "add", and number stays empty; any other value is the
        // number save() put there. It has to be read inside this block, where the mode set for the
        // dialog still applies.
        if (runtime().lineDialogMode != QLatin1String("add"))
            number = runtime().lineDialogMode;
    }
    // Leaves neither a mode nor a number behind for the next reader of this shared field.
    runtime().lineDialogMode.clear();
    // Approval on save: the entry is approved by its number, wherever its
    // date puts it.
    if (!number.isEmpty() && isTrue(runtime().param(QStringLiteral("cs_shdj"))))
        approve(number);
    search();
}

void RegistrationList::modifyEntry()
{
    if (grid->isEmpty() || grid->currentRow() < 0)
        return;
    if (focusedApproved()) {
        messages::notice(QStringLiteral("该单据已审核，不能修改！"));
        return;
    }
    {
        const ExchangeValue mode(&Runtime::lineDialogMode, QStringLiteral("modi"));
        EntryContext c;
        // Taken from the row and not from the bar, since the list may show all partners with none
        // chosen.
        c.partner = db::valueText(grid->currentValue(QStringLiteral("k_ghskh")));
        c.partnerName = db::valueText(grid->currentValue(m_screen.nameColumn()));
        c.id = grid->currentValue(QStringLiteral("id")).toLongLong();
        c.number = db::valueText(grid->currentValue(QStringLiteral("gl_djh")));
        c.date = db::valueText(grid->currentValue(QStringLiteral("k_rq")));
        c.amount = Decimal::fromVariant(grid->currentValue(amountField(m_screen)));
        c.note = db::valueText(grid->currentValue(QStringLiteral("k_note")));
        entryDialog()->activate(c);
        entryDialog()->exec();
    }
    // The result of exec() is not looked at: the list is reread even after a cancel, as the entry
    // may have been changed elsewhere meanwhile.
    runtime().lineDialogMode.clear();
    search();
}

void RegistrationList::deleteEntry()
{
    if (grid->isEmpty() || grid->currentRow() < 0)
        return;
    if (focusedApproved()) {
        messages::notice(QStringLiteral("该单据已审核，不能删除！"));
        return;
    }
    if (!messages::ask(m_screen.deleteQuestion))
        return;
    // The check above used the loaded row; this one covers an entry approved between loading and
    // the answer to the question. The list is reread in both cases.
    if (!deleteRegistration(grid->currentValue(QStringLiteral("id")).toLongLong()))
        messages::notice(QStringLiteral("该单据已审核，不能删除！"));
    search();
}

// Speaks up only on failure and does not reread the list; the callers run search() afterwards.
void RegistrationList::approve(const QString &number)
{
    if (const EntryPostingResult r = approvePartnerEntry(number, sessionActor()); !r.outcome.ok())
        messages::notice(r.outcome.message());
}

void RegistrationList::approveAll()
{
    if (grid->isEmpty() || !btnCheck->isEnabled())
        return;
    if (!messages::ask(approveAllQuestion()))
        return;
    // The numbers are collected before anything is approved, and rows already approved are left
    // out: of 10 rows with 3 approved, 7 numbers go on.
    QStringList pending;
    for (int row = 0; row < grid->rowCount(); ++row)
        if (!isTrue(db::valueText(grid->value(row, QStringLiteral("k_check")))))
            pending << db::valueText(grid->value(row, QStringLiteral("gl_djh")));
    // Taken before search() reloads the grid, so the notice speaks of the rows the user was asked
    // about, approved ones included.
    const int listed = grid->rowCount();
    const RegistrationsApproved done = approveRegistrations(pending, sessionActor());
    search();
    messages::notice(approveAllNotice(listed, done));
}

// On an empty grid approved is false, so modify and delete stay enabled; their handlers return by
// themselves when there is no row. Only the approval entry is switched off here.
void RegistrationList::updateMenu()
{
    const bool approved = !grid->isEmpty() && focusedApproved();
    actCheck->setText(approved ? QStringLiteral("取消审核(&Z)") : QStringLiteral("审核(&Z)"));
    actModify->setEnabled(!approved);
    actDelete->setEnabled(!approved);
    actCheck->setEnabled(btnCheck->isEnabled() && !grid->isEmpty());
}

// One menu entry for both directions, following the focused row just as updateMenu() chose its
// text. The right is tested again here, ahead of approving and cancelling alike.
void RegistrationList::approveOrCancel()
{
    if (grid->isEmpty() || grid->currentRow() < 0 || !btnCheck->isEnabled())
        return;
    if (focusedApproved()) {
        cancel();
        return;
    }
    if (!messages::ask(m_screen.approveQuestion))
        return;
    approve(db::valueText(grid->currentValue(QStringLiteral("gl_djh"))));
    search();
}

// The question comes once, at one of two points. With cancelAsksFirst it precedes the reading of
// the entry; otherwise it follows, so the user is not asked about an entry that is no longer
// approved.
void RegistrationList::cancel()
{
    const QString question = kindText(m_screen.kind->cancel.question);
    if (m_screen.cancelAsksFirst && !messages::ask(question))
        return;
    const QString number = db::valueText(grid->currentValue(QStringLiteral("gl_djh")));
    PartnerEntry e;
    // Cancelled by another operator meanwhile: the list is only reread.
    if (!readPartnerEntry(number, &e) || !e.approved) {
        search();
        return;
    }
    if (!m_screen.cancelAsksFirst && !messages::ask(question))
        return;
    if (const EntryPostingResult r = cancelPartnerEntry(number, sessionActor()); !r.outcome.ok())
        messages::notice(r.outcome.message());
    search();
}

// Builds the print from the rows in the grid, so it reads nothing from the database itself. The
// caller owns the result, which is null when shownRowsReport() returns none.
std::unique_ptr<report::Report> RegistrationList::listReport() const
{
    report::Layout l;
    l.name = m_screen.caption + QStringLiteral("表");
    l.title = m_screen.caption + QStringLiteral("表");
    l.fields = {{QStringLiteral("查询时间："), QStringLiteral("[period]")}};
    l.columns = {{QStringLiteral("单据编号"), QStringLiteral("gl_djh"), {}, false, 16},
                 {QStringLiteral("开单日期"), QStringLiteral("k_rq"), {}, false, 12},
                 {m_screen.partnerNoun() + QStringLiteral("名称"), m_screen.nameColumn(), {}, false, 22},
                 {m_screen.amountCaption, amountField(m_screen), QStringLiteral("0.00"), true, 14},
                 {QStringLiteral("操作员"), QStringLiteral("a_name"), {}, false, 12},
                 {QStringLiteral("备注"), QStringLiteral("k_note"), {}, false, 24}};
    auto r = shownRowsReport(grid, m_screen.listTemplate(), l);
    if (!r)
        return nullptr;
    r->setVariables(periodVariables(bar->from(), bar->to()));
    return r;
}

void registerRegistrationLists()
{
    for (const RegistrationScreen &s : registrationScreens()) {
        // The factory keeps this pointer and uses it each time the screen is opened, long after
        // this loop. The table behind registrationScreens() must therefore outlive the
        // registration and must not move its elements.
        const RegistrationScreen *screen = &s;
        screens::registerScreen(s.screenClass,
                                {[screen](QWidget *owner) -> QDialog * { return new RegistrationList(*screen, owner); },
                                 [](QDialog *d) { static_cast<RegistrationList *>(d)->activate(); },
                                 {}});
    }
}
