/*
 * Settles the data up to a chosen date and lists the settlements made so far. activate() sets the
 * date and loads the history; settle() then goes through a refusal check, one or two questions and
 * a backup before settleData() runs, and each of these steps can end the run. The warning text,
 * the checks and the settlement take the date from the picker through settlementDate(), so they
 * agree on it.
 */
#include "nzjs.h"

#include <QDate>
#include <QDateEdit>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

#include "backup.h"
#include "backupnotice.h"
#include "datagrid.h"
#include "datamodule.h"
#include "dberror.h"
#include "displayformats_widgets.h"
#include "messages.h"
#include "runtime.h"
#include "screenformats.h"
#include "settlement.h"

// The backup goes through a stored routine, which is backupAccountSet() until setBackupRoutine()
// replaces it.
TF_Nzjs::TF_Nzjs(QWidget *parent)
    : KeyedDialog(parent), m_backup([](const QString &folder) { return backupAccountSet(folder); })
{
    setWindowTitle(QStringLiteral("数据结算"));

    auto *dateLabel = new QLabel(QStringLiteral("结算日期："), this);
    dateCg = new QDateEdit(this);
    dateCg->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dateCg->setCalendarPopup(true);
    ldate = new QLabel(this);
    ldate->setStyleSheet(QStringLiteral("color: red"));
    connect(dateCg, &QDateEdit::dateChanged, this, &TF_Nzjs::showDate);

    grid = new DataGrid(this);
    GridColumn count = textColumn(QStringLiteral("nj_jsrq"), QStringLiteral("结算日期"), 100);
    count.summary = GridSummary::Count;
    GridColumn amount = typedColumn(QStringLiteral("nj_je"), QStringLiteral("金额"), GridColumnType::Amount, 110,
                                    GridSummary::Sum);
    // Hidden, yet still part of the grid: reloadHistory() looks it up by name to set its formats.
    amount.visible = false;
    grid->setColumns(
        {count, textColumn(QStringLiteral("nj_year"), QStringLiteral("年份"), 100),
         textColumn(QStringLiteral("nj_xm"), QStringLiteral("结算项目"), 140),
         typedColumn(QStringLiteral("nj_ds"), QStringLiteral("单据数"), GridColumnType::Integer, 80, GridSummary::Sum),
         typedColumn(QStringLiteral("nj_sl"), QStringLiteral("数量"), GridColumnType::Quantity, 110, GridSummary::Sum),
         amount});

    auto *notice = new QLabel(
        QStringLiteral("数据结算将统计并删除结算日期及之前的全部单据，把库存明细账和往来账结转为结算日期的期初记录，"
                       "结算后的库存、成本和往来余额保持不变。结算前自动备份数据库；结算中途出错时数据不作任何修改。"
                       "结算期间其他工作站不能写入数据。"),
        this);
    notice->setWordWrap(true);
    notice->setStyleSheet(QStringLiteral("color: blue"));
    auto *hint = new QLabel(QStringLiteral("提示：结算时需要较长时间，请耐心等待。"), this);

    btnExit = plainButton(QStringLiteral("退出"), this);
    btnSettle = plainButton(QStringLiteral("确定结算"), this);
    btnExport = plainButton(QStringLiteral("导出"), this);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnSettle, &QPushButton::clicked, this, &TF_Nzjs::settle);
    connect(btnExport, &QPushButton::clicked, grid, &DataGrid::exportWithDialog);

    auto *top = new QHBoxLayout;
    top->addWidget(dateLabel);
    top->addWidget(dateCg);
    top->addSpacing(12);
    top->addWidget(ldate, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(hint, 1);
    buttons->addWidget(btnExport);
    buttons->addWidget(btnSettle);
    buttons->addWidget(btnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid, 1);
    layout->addWidget(notice);
    layout->addLayout(buttons);
    resize(720, 460);
}

void TF_Nzjs::activate()
{
    // On any day of 2025 this gives 2024-12-31.
    dateCg->setDate(QDate(QDate::currentDate().year() - 1, 12, 31));
    // setDate() emits dateChanged only when the date differs from the one already shown, so the
    // label is filled here directly as well.
    showDate();
    reloadHistory();
}

QString TF_Nzjs::settlementDate() const { return dateCg->date().toString(QStringLiteral("yyyy-MM-dd")); }

void TF_Nzjs::showDate()
{
    ldate->setText(QStringLiteral("将删除： ") + settlementDate() + QStringLiteral(" 及该日期之前的全部数据！"));
}

void TF_Nzjs::reloadHistory()
{
    // The settings are read at every reload, so a change made since the last showing takes effect
    // here.
    const DisplayFormatSettings settings = currentDisplayFormatSettings();
    grid->setDecimals(settings.amountDecimals, settings.qtyDecimals);
    setQtyColumnFormat(grid->view(), grid->columnOf(QStringLiteral("nj_sl")), settings);
    setQtySummaryFormat(grid->footerView(), grid->columnOf(QStringLiteral("nj_sl")), settings);
    setAmountColumnFormat(grid->view(), grid->columnOf(QStringLiteral("nj_je")), settings);
    setAmountSummaryFormat(grid->footerView(), grid->columnOf(QStringLiteral("nj_je")), settings);
    QSqlQuery q = openSelectQuery(kSettlementHistorySql);
    grid->loadQuery(q);
}

void TF_Nzjs::settle()
{
    // Both dates are taken once, so the check and the settlement use the same day even if midnight
    // passes while a question is open.
    const QString date = settlementDate();
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString refusal = settlementRefusal(date, today);
    if (!refusal.isEmpty()) {
        messages::notice(refusal);
        return;
    }
    // A shortfall does not forbid the settlement. It only adds a question, and an empty text means
    // there is nothing to ask.
    const QString shortfalls = settlementShortfallQuestion(date);
    if (!shortfalls.isEmpty() && !messages::ask(shortfalls))
        return;
    if (!messages::ask(settlementQuestion(date, pendingDocumentCount(date))))
        return;

    // From here to the end a second click must not start another run. The guard enables the button
    // again on every way out, the early returns included.
    btnSettle->setEnabled(false);
    const auto enableAgain = qScopeGuard([this] { btnSettle->setEnabled(true); });
    const QString path = backUpAndTell(m_backup, settlementBackupName(runtime().curZtName, QDateTime::currentDateTime()),
                                       QStringLiteral("备份成功！备份文件保存在："), QStringLiteral("数据结算"));
    // An empty path means there is no backup, and without one the settlement does not start.
    if (path.isEmpty())
        return;
    // Set before the settlement runs, so the path of the backup is known even when settleData()
    // fails.
    m_lastBackup = path;
    try {
        settleData(date, today);
    } catch (const DbError &e) {
        // One transaction: nothing of the settlement stays.
        messages::warning(e.message() + QStringLiteral("\r\n\r\n数据结算未完成，数据未作任何修改。"));
        return;
    }
    reloadHistory();
    messages::notice(QStringLiteral("结算完成！"));
}
