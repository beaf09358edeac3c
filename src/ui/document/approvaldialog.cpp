/*
 * Shows a pending document in a form and approves it with the values the operator leaves there.
 * The constructor builds the widgets once from the configuration; load() then fills them and
 * decides which are visible, and has to succeed before confirm() can approve anything. m_number
 * links the two: it is set only when load() found a pending document. confirm() gathers the
 * values, hands them to ApprovalRunner and closes the dialog, and approved() tells the caller the
 * result.
 */
#include "approvaldialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "approval.h"
#include "approvalrunner.h"
#include "combos.h"
#include "dialoglayout.h"
#include "displayformats_widgets.h"
#include "headeredit.h"
#include "messages.h"
#include "runtime.h"
#include "screenconfig.h"
#include "screenformats.h"

// The rules are kept by reference and must outlive the dialog, while the configuration is moved
// in. The handler and warehouse labels stay null unless handlerAndWarehouse is set, so later code
// has to test the same flag.
ApprovalDialog::ApprovalDialog(const KindRules &rules, ApprovalDialogConfig config, QWidget *parent)
    : KeyedDialog(parent), m_rules(rules), m_config(std::move(config))
{
    setWindowTitle(m_config.caption);
    auto *group = new QGroupBox(QStringLiteral("待审核单据信息"), this);
    auto *grid = new QGridLayout(group);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    const auto valueLabel = [group] {
        auto *l = new QLabel(group);
        l->setMinimumWidth(150);
        return l;
    };
    lblNumber = valueLabel();
    lblDate = valueLabel();
    lblDue = valueLabel();
    lblPartner = valueLabel();
    lblOperator = valueLabel();
    tPaid = new CurrencyEdit(group);
    comSettle = new QComboBox(group);
    tNote = new QPlainTextEdit(group);
    tNote->setFixedHeight(60);
    tNote->setTabChangesFocus(true);

    auto *dueCaption = new QLabel(m_config.dueLabel, group);
    auto *paidCaption = new QLabel(m_config.paidLabel, group);
    auto *yuan = new QLabel(QStringLiteral("元"), group);
    auto *settleCaption = new QLabel(QStringLiteral("结算方式："), group);
    auto *paidRow = new QHBoxLayout;
    paidRow->addWidget(tPaid, 1);
    paidRow->addWidget(yuan);

    grid->addWidget(new QLabel(QStringLiteral("单据编号："), group), 0, 0);
    grid->addWidget(lblNumber, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("开单日期："), group), 0, 2);
    grid->addWidget(lblDate, 0, 3);
    // Two pairs to a row, in reading order.
    QList<QPair<QString, QLabel *>> pairs;
    if (m_config.handlerAndWarehouse) {
        lblHandler = valueLabel();
        lblWarehouse = valueLabel();
        pairs = {{QStringLiteral("经  办  人："), lblHandler},
                 {m_config.partnerLabel, lblPartner},
                 {QStringLiteral("仓库名称："), lblWarehouse},
                 {QStringLiteral("操  作  员："), lblOperator}};
    } else {
        pairs = {{m_config.partnerLabel, lblPartner}, {QStringLiteral("操  作  员："), lblOperator}};
    }
    // Fills columns 0-1, then 2-3, and moves down after the second pair: four pairs take rows 1
    // and 2 and leave row at 3, two pairs leave it at 2. Both lists are even; an odd count would
    // leave row on a half-filled line, and the due amount would land on top of the last pair.
    int row = 1;
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        const int column = int(i % 2) * 2;
        grid->addWidget(new QLabel(pairs[i].first, group), row, column);
        grid->addWidget(pairs[i].second, row, column + 1);
        if (column == 2)
            ++row;
    }
    grid->addWidget(dueCaption, row, 0);
    grid->addWidget(lblDue, row, 1);
    grid->addWidget(paidCaption, row, 2);
    grid->addLayout(paidRow, row, 3);
    grid->addWidget(settleCaption, row + 1, 0);
    grid->addWidget(comSettle, row + 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("单据备注："), group), row + 2, 0, Qt::AlignTop);
    grid->addWidget(tNote, row + 2, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // Captions and the unit are listed with their fields, so that hiding an amount leaves no stray
    // label behind.
    m_moneyWidgets = {dueCaption, lblDue, paidCaption, tPaid, yuan};
    m_settleWidgets = {settleCaption, comSettle};

    btnOk = plainButton(QStringLiteral("审核通过(F5)"), this);
    btnCancel = plainButton(QStringLiteral("取消(Esc)"), this);
    auto *body = new QVBoxLayout;
    body->addWidget(group);
    layOutForm(this, body, btnOk, btnCancel, [this] { confirm(); });
    setMinimumWidth(520);
}

bool ApprovalDialog::load(const QString &number)
{
    // The earlier state is cleared before the document is read, so after a failed load confirm()
    // finds an empty number and merely rejects.
    m_approved = false;
    m_number.clear();
    tNote->clear();
    const DocumentHeader h = readDocumentHeader(m_rules.kind(), number);
    if (!h.found || !h.pending) {
        messages::notice(QStringLiteral("单据%1已经审核或不存在，不能再审核！").arg(number));
        return false;
    }
    m_number = number;
    // The combo is filled before its index is set below, since an index without an entry cannot be
    // selected.
    fillSettleCombo(comSettle, m_config.settleKind);
    lblNumber->setText(h.number);
    lblPartner->setText(h.partnerName);
    lblDate->setText(h.date);
    lblOperator->setText(h.operatorName);
    if (m_config.handlerAndWarehouse) {
        lblHandler->setText(h.handlerName);
        lblWarehouse->setText(h.warehouseName);
    }
    const DisplayFormatSettings formats = currentDisplayFormatSettings();
    setAmountEditFormat(tPaid, formats);
    // This must follow setAmountEditFormat(), which sets a length derived from the decimals and
    // would overwrite the limit of the partner account.
    if (const PartnerAccount *p = m_rules.kind().partner; p && p->paidLength > 0)
        tPaid->setEditMaxLength(p->paidLength);
    lblDue->setText(
        formatDecimal(h.due, amountDisplayFormat(formats.amountDecimals, formats.hashSign).value_or(QString())));
    tPaid->setValue(h.paid);
    tNote->setPlainText(h.note);
    comSettle->setCurrentIndex(h.settlementMode);
    // The purchase receipt screen clears the cost right: no money is shown.
    const bool money = moneyRight(m_rules.kind());
    for (QWidget *w : m_moneyWidgets)
        w->setVisible(money);
    for (QWidget *w : m_settleWidgets)
        w->setVisible(m_config.settlementShown);
    // A hidden field cannot take the focus, so without the money right the note gets it.
    if (money)
        tPaid->setFocus();
    else
        tNote->setFocus();
    // Comes after the visibility changes, so the dialog shrinks to the rows that are left.
    adjustSize();
    return true;
}

void ApprovalDialog::confirm()
{
    if (m_number.isEmpty()) {
        reject();
        return;
    }
    ApprovalValues values;
    // Without the money right paid stays unset, rather than passing on a figure the operator could
    // not see.
    if (moneyRight(m_rules.kind()))
        values.paid = tPaid->value();
    // The combo index itself is the settlement mode, 0 included; only an empty selection (-1)
    // becomes 1. The mode is sent even when the combo is hidden, and is then the one load()
    // selected.
    values.settlementMode = comSettle->currentIndex() < 0 ? 1 : comSettle->currentIndex();
    values.note = tNote->toPlainText();
    m_approved = ApprovalRunner(m_rules.kind(), m_rules).approve(m_number, values);
    if (m_approved)
        accept();
    else
        reject();
}
