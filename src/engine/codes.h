#pragma once
// Codes of master rows and numbers of documents.
//
// There is no counter table: every code and number is "the largest existing
// one plus one", read from the table at the moment it is asked for. To be
// issued once, a code must be computed and its row inserted inside one
// Transaction (transaction.h), opened by the caller:
//
//     Transaction tx;
//     const QString sn = getNextSn("jxc_dw", "dw_sn");
//     execSql("insert into jxc_dw (dw_sn,dw_name) values (?,?)", {sn, name});
//     tx.commit();
//
// The transaction takes the write lock when it begins, so a second
// workstation doing the same waits and then sees the first one's row. A
// number that a screen merely shows before saving is not reserved; the
// document screens check it again at saving (isDjhUsedByOther) and repair
// duplicates before approving (fixDuplicateDjh).
//
// Table and column names are identifiers chosen by the program, never input;
// every value travels as a bound parameter.

#include <QDate>
#include <QString>
#include <QStringList>

// True for a non-empty text of the digits 0-9 only: codes that count when
// the next code is computed (codes typed by hand otherwise do not).
bool allDigits(const QString &text);

// Next six-digit master code of a table ("100001" in an empty table): the
// largest all-digit code plus one. Codes typed by hand that are not numbers
// do not count.
QString getNextSn(const QString &table, const QString &column);

// The same for the account sets (jxc_xtzt.zt_sn) in the account-set list;
// the caller's transaction runs on db::kZtConnection.
QString getNextSnZt();

// Next document number of a kind and date: prefix + "yymmdd" + serial from
// 10001. The date is "yyyy-MM-dd"; anything else is refused with DbError.
// For the prefixes YS, SK, YF and FK the pending registrations
// (jxc_ysyfk_dj) count as well. Serials beyond 99999 go on by value.
QString getNextDjh(const QString &table, const QString &column, const QString &prefix, const QString &date);
QString getTodayDjh(const QString &table, const QString &column, const QString &prefix);
// The next number over several tables' gl_djh at once (a header table and
// its line table, so that numbers held only by drafts count too).
QString getNextDjhOver(const QString &prefix, const QString &date, const QStringList &tables);

// True when the number occurs in the table but on no row of the logged-in
// operator (another workstation has saved under it meanwhile).
bool isDjhUsedByOther(const QString &table, const QString &column, const QString &number);

// Repairs several headers that carry one number, for the kinds "CJ", "CT",
// "XS" and "XT": the approved header (or, without one, the first operator's
// pending header) keeps the number, every other operator's pending header
// gets a fresh number with his lines moved to it. Runs in one transaction
// (joining the caller's). An unknown kind is refused with DbError.
void fixDuplicateDjh(const QString &number, const QString &kind);

// Discards the logged-in operator's scratch lines of pickers and imports.
void clearTempLines();
