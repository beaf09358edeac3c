#pragma once
// Draft lines: the lines of a document not yet saved, held in the kind's
// line table under the shown number and the operator who entered them.
//
// The shown number is only a proposal (the next number over the headers);
// the first line written under it claims it. Two operators shown the same
// number therefore never draft under one number: the second one's claim
// finds the first one's lines and takes a fresh number. A number that a
// saved header carries is never drafted under again, and lines under such
// a number (added to that document from the pending tab) are never moved or
// discarded as drafts.
//
// Every routine that writes runs in one transaction, joining the caller's:
// the picker, the barcode entry and the imports call claim inside the
// transaction that writes their lines, and show the number it returns.

#include <QString>

#include "decimal.h"
#include "documentkind.h"
#include "kindrules.h"

struct ScanResult {
    QString number;   // the number the draft is under now (shown by the screen)
    Outcome outcome;  // refused: nothing was added
};

// A scanned code before anything is written: its goods item and what the
// kind says to one more of it (an unknown code is a refusal).
struct ScanProbe {
    QString goods;
    CheckResult check;
};

class DraftLines {
public:
    DraftLines(const DocumentKind &kind, QString operatorName);

    // The number to write the operator's next line under: the shown one,
    // unless a header carries it or only other operators' lines sit under
    // it; then a fresh number over the header and the line table.
    QString claim(const QString &shown, const QString &date);
    // On leaving the date field: the next number of the date over the
    // headers, with the operator's drafts moved there (to a fresh number
    // when other operators already draft under it). Returns the number to
    // show.
    QString renumber(const QString &shown, const QString &date);
    // The operator's drafts of the number go ("No" when closing).
    void discard(const QString &number);
    // One draft line of the operator; with sameGoodsToo also his other
    // drafts of the same goods item under the same number.
    void deleteLine(qint64 id, bool sameGoodsToo);
    // The sum of the operator's draft amounts of the number (without the
    // discount item where the kind leaves it out).
    Decimal total(const QString &number) const;
    // How many draft lines the operator has under the number.
    int count(const QString &number) const;

    // A scanned code or barcode (bound as typed): one more of the goods on
    // the operator's newest line of it, or a new line of one at the price
    // of the kind's rule, under the claimed number. An unknown code adds
    // nothing and returns the refusal. Amounts are rounded to cs_jews
    // decimals when cs_zjews is on, else to the amount decimals.
    ScanResult scan(const KindRules &rules, const QString &code, const DocTarget &target);
    // Asked before scan(): the goods item of the code and the kind's stock
    // check for the quantity of it on the shown number (every operator's
    // lines) plus one.
    ScanProbe probeScan(const KindRules &rules, const QString &code, const DocTarget &target) const;

    // Inside a running transaction: the number a save stores the drafts
    // under. A fresh one when the number was made for another date, a header
    // carries it or another operator's line sits under it; the operator's
    // drafts move there.
    QString numberForSave(const QString &number, const QString &numberDate);

private:
    static QString scannedGoods(const QString &code);
    bool headerExists(const QString &number) const;
    bool othersDraft(const QString &number) const;
    QString fresh(const QString &date) const;
    void move(const QString &from, const QString &to);

    const DocumentKind &m_kind;
    QString m_operator;
};
