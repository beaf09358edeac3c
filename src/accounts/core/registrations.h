#pragma once
// The four registration lists of receivables and payables: receivable
// registrations (YS) and receipts (SK) of customers, payable registrations
// (YF) and payments (FK) of suppliers. One list screen serves them all;
// what differs is the parameter set below. The entries themselves are
// rows of jxc_ysyfk_dj, pending (k_check 0) until the partner-ledger
// service approves them (partnerledger.h).

#include <QList>
#include <QSqlQuery>
#include <QString>

#include "actor.h"
#include "decimal.h"
#include "outcome.h"
#include "documentkind.h"
#include "partnertables.h"

struct RegistrationScreen {
    QString screenClass;  // "TF_Yskdj"
    QString caption;      // "应收款登记"
    const DocumentKind *kind;
    PartnerKind partnerKind;
    QString amountCaption;      // list column and dialog label, without "："
    QString settlementCaption;  // "收款方式"; empty: the list has no such column
    QString noPartner;          // "请选择客户！"
    QString zeroAmount;         // "应收款不能为0！"
    QString addCaption;         // entry dialog "增加应收款"
    QString modifyCaption;      // "修改应收款"
    QString addLog;             // "增加应收款，客户："
    QString modifyLog;
    QString deleteQuestion;
    QString approveQuestion;
    // Receipts and payments ask before they test whether the entry is still
    // approved, the registrations after.
    bool cancelAsksFirst;
    // A modified receipt or payment has no settlement text.
    bool modifyClearsSettlement;

    QString partnerNoun() const;   // "客户", "供货商"
    QString partnerLabel() const;  // "客户名称："
    QString nameColumn() const;    // "kh_name"
    QString listTemplate() const;  // "yskdjb"
    QString dialogClass() const;   // "TF_Yskdj_Sele"
    int enterRight() const { return kind->rights.enter; }
    int approveRight() const { return kind->rights.approve; }
};

// "TF_Yskdj", "TF_Ysksk", "TF_Yfkdj", "TF_Yfkfk", in that order.
const QList<RegistrationScreen> &registrationScreens();
const RegistrationScreen &registrationScreen(const QString &screenClass);

// The list: the kind's entries dated from..to (both "yyyy-MM-dd"; the end
// day is included) with the partner's name, of one partner when a code is
// given; newest first. An entry of a partner missing from his table shows
// "已删除的客户（编号：<code>）" (or 供货商) as his name.
QSqlQuery openRegistrationList(const RegistrationScreen &s, const QString &from, const QString &to,
                               const QString &partner);

// The partner's latest running balance rounded to 2 decimals, as the entry
// dialog shows it; empty when he has no ledger row.
QString partnerBalanceText(const RegistrationScreen &s, const QString &partner);

struct RegistrationInput {
    QString date;  // "yyyy-MM-dd"
    Decimal amount;
    QString note;         // trimmed on save, at most 64 characters
    QString partnerName = QString();  // as the dialog shows him, for the refusal when he is gone (else his code)
};

// The notice for an amount the entry may not have (0) or a date in a
// settled period, or empty.
QString registrationRefusal(const RegistrationScreen &s, const RegistrationInput &in);

// The refusal of a change to an entry approved (or deleted) meanwhile, and
// its code.
inline const QString kRegistrationApprovedText = QStringLiteral("该单据已审核，不能修改！");
inline constexpr int kRegistrationApproved = 1;

// A new pending entry of the partner under the next number of its date,
// with the log line; one transaction. Refused, writing nothing, for a date
// in a settled period and for a partner deleted meanwhile
// (partnerGoneRefusal).
struct RegistrationAdded {
    Outcome outcome;
    QString number;
};
RegistrationAdded addRegistration(const RegistrationScreen &s, const QString &partner, const RegistrationInput &in,
                                  const Actor &actor);
// The pending entry of that id takes the date, amount and note (its number
// stays), with the log line. Refused for a date in a settled period, for a
// partner deleted meanwhile, and with kRegistrationApprovedText when it is
// approved (or gone) by now.
Outcome modifyRegistration(const RegistrationScreen &s, qint64 id, const RegistrationInput &in, const Actor &actor);
// Deletes the pending entry of that id; false when it is approved (or gone).
bool deleteRegistration(qint64 id);

// What approving every pending entry of a list did: the number approved
// now, and each entry passed over with why ("<number>：<reason>"): dated in
// a settled period, its partner deleted, approved or deleted meanwhile.
struct RegistrationsApproved {
    int approved = 0;
    QStringList passedOver;
};
// Approves every entry of the numbers that is still pending. Entries
// dated in a settled period stay pending and are named.
RegistrationsApproved approveRegistrations(const QStringList &numbers, const Actor &actor);
// The question before approving every pending entry of the list, and the
// notice after it: the count, then each entry passed over on its own line.
QString approveAllQuestion();
QString approveAllNotice(int listed, const RegistrationsApproved &done);
