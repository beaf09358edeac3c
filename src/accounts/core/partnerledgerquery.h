#pragma once
// The partner ledger of customers (receivables) or suppliers (payables):
// the detail of a period, one opening row per partner followed by his
// ledger rows with their running balance; the summary, one row per
// partner with his opening balance, the amounts owed and paid in the
// period and his closing balance; and the recalculation of the balances.
// One ledger screen serves both sides; what differs is the parameter set.

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <functional>

#include "partnertables.h"

struct LedgerSide {
    QString screenClass;  // "TF_Yskgl"
    QString caption;      // "应收款管理"
    PartnerKind partnerKind;
    QString type;          // jxc_ysyfk k_type: "kh", "ghs"
    QString openingLabel;  // "期初应收"
    // Captions of the columns: code, name, settlement, opening, owed, paid, closing.
    QString codeCaption, nameCaption, settlementCaption, openingCaption, owedCaption, paidCaption, closingCaption;
    QString allPartners;     // "所有客户"
    QString detailTemplate;  // "yskmxb"
    QString summaryTemplate;
    QString recalcClass;    // "TF_Yskgl_Js"
    QString recalcCaption;  // "重新计算应收款"
    QString recalcTitle;    // "重新计算应收款说明"
    QString recalcQuestion;
    int right;  // wlzk position of the main window's command

    QString table() const;       // "jxc_khxx"
    QString key() const;         // "kh_sn"
    QString nameColumn() const;  // "kh_name"
};

// "TF_Yskgl", "TF_Yfkgl".
const QList<LedgerSide> &ledgerSides();
const LedgerSide &ledgerSide(const QString &screenClass);

// The detail of the period from..to ("yyyy-MM-dd", the end day included),
// of one partner when a code is given, of every enabled partner otherwise:
// per partner the opening row (his balance at the start: the running
// balance of his row with the largest id on his last date before the
// start; none when he has no earlier row), then his rows of the period,
// ordered by partner, date, opening row first, id. Columns: those of
// jxc_ysyfk, the partner's name (and, for customers, telephone and
// address), dsort.
QSqlQuery openLedgerDetail(const LedgerSide &side, const QString &from, const QString &to, const QString &partner);

// The summary of the period: one row per enabled partner with rows in the
// period: k_ghskh, the name columns, qcje (balance at the start, 0 without
// an earlier row), yfje (owed in the period, opening amounts of the rows
// included), sfje (paid), wfje = qcje + yfje - sfje, which is the running
// balance his last row of the period shows. With allPartners also every
// partner (disabled ones too) that has earlier rows but none in the
// period, with his balance at the start as opening and closing balance.
// Ordered by partner code.
QSqlQuery openLedgerSummary(const LedgerSide &side, const QString &from, const QString &to, const QString &partner,
                            bool allPartners);

// The recalculation from the date: of the partner of that code, or of
// every partner of the side (disabled ones and those without rows too)
// when the code is empty. One transaction. Progress reports rows replayed.
void recalcLedger(const LedgerSide &side, const QString &partner, const QString &from,
                  const std::function<void(qint64 done, qint64 total)> &progress = {});
