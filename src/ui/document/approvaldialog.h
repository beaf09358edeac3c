#pragma once
// The approval dialog of a pending document ("单据审核确认"): it shows the
// document, lets the operator change its note (and, where money is shown,
// the paid amount and the settlement), and approves it with these values
// through the approval runner. A kind's dialog (TF_Cgjh_Check) is this
// frame with its words. Created anew for each use by the pending tab.

#include "keyeddialog.h"
#include "kindrules.h"

class CurrencyEdit;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

struct ApprovalDialogConfig {
    QString caption = QStringLiteral("单据审核确认");
    QString partnerLabel = QStringLiteral("供  货  商：");
    QString dueLabel = QStringLiteral("应付金额：");
    QString paidLabel = QStringLiteral("实付金额：");
    QString settleKind = QStringLiteral("cg");  // fillSettleCombo
    bool settlementShown = false;               // the settlement combo with its caption
    bool handlerAndWarehouse = false;           // "经  办  人：" and "仓库名称：" beside the partner
};

class ApprovalDialog : public KeyedDialog {
    Q_OBJECT
public:
    ApprovalDialog(const KindRules &rules, ApprovalDialogConfig config, QWidget *parent = nullptr);

    // The activation: fills the dialog from the pending document. False
    // (with the reason shown) when it is no longer pending.
    bool load(const QString &number);
    // After exec(): whether the document was approved.
    bool approved() const { return m_approved; }

    QLabel *lblNumber;
    QLabel *lblDate;
    QLabel *lblDue;
    QLabel *lblPartner;
    QLabel *lblOperator;
    QLabel *lblHandler = nullptr;  // with handlerAndWarehouse
    QLabel *lblWarehouse = nullptr;
    CurrencyEdit *tPaid;
    QComboBox *comSettle;
    QPlainTextEdit *tNote;
    QPushButton *btnOk;
    QPushButton *btnCancel;

public slots:
    // "审核通过(F5)": approve with the dialog's values, then close whatever
    // the outcome (a refusal has been shown).
    void confirm();

private:
    const KindRules &m_rules;
    ApprovalDialogConfig m_config;
    QList<QWidget *> m_moneyWidgets;
    QList<QWidget *> m_settleWidgets;
    QString m_number;
    bool m_approved = false;
};
