#pragma once
// The data settlement: an account set shrunk to what lies after a date.
// Per document kind it records how many approved documents, what quantity
// and what amount lie on or before the date (jxc_nj), deletes every
// document dated on or before it, reduces the movement ledger to one
// carry-forward row per goods item and warehouse and the partner ledger to
// one per partner with an open balance, and deletes the older
// registrations and log lines. Stock, costs and balances read after it are
// the ones read before it, but for a pair below zero at the date: its rows
// after the date are valued again from the carry row, whose one average
// the goods valued at the average that cover the shortfall come back at.

#include <QString>

#include "decimal.h"

// The settlement at the date, asked for on the day today, is refused with
// this text (titled "系统提示") when a settlement at that date or a later one
// was run, or when the date lies after today: documents still to be
// entered for the days up to it would be refused; otherwise "".
QString settlementRefusal(const QString &date, const QString &today);

// Pending documents (status 0) and pending registrations, receipts and
// payments dated on or before the date; an empty date counts them all.
// A settlement or a clean-up deletes them without counting them, so its
// question names how many.
int pendingDocumentCount(const QString &upToDate = {});

// The question asked before a settlement at the date that deletes this many
// pending documents.
QString settlementQuestion(const QString &date, int pendingDocuments);

// Goods whose stock in a warehouse is below zero at the date: the
// settlement carries their shortfall at the cost it has now, and the goods
// that cover it later book what they cost differently on their own row.
// The question asked before such a settlement names them (at most
// kNamedShortfalls, then how many more); "" when stock is nowhere below
// zero at the date.
inline constexpr int kNamedShortfalls = 20;
QString settlementShortfallQuestion(const QString &date);

// The settlement at the date, run on the day runDate, in one transaction:
// it takes effect whole or not at all. Other writers wait behind its write
// lock; on a database server it refuses while other sessions are connected
// to the set, and it refuses what settlementRefusal refuses. Throws DbError
// with the text to show.
void settleData(const QString &date, const QString &runDate);

// The settlement history the screen lists: newest year first.
inline const QString kSettlementHistorySql = QStringLiteral("select * from jxc_nj order by nj_year desc,id");
