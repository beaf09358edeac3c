#pragma once
// Approval and cancellation of the registrations of receivables and
// payables: receivable (YS) and payable (YF) registrations, receipts (SK)
// and payments (FK), one row of jxc_ysyfk_dj each. One service for the
// four kinds; the entry's number tells the kind, whose facts (partner
// table, amount column, log words) are the kind table's.
//
// Approving copies the entry into the partner ledger jxc_ysyfk, replays
// the partner's running balances from the entry's date on and sets his
// balance; cancelling takes the ledger row out and replays again. Each is
// one transaction that reads the entry by its number inside it and changes
// its state only from the state expected (k_check 0 to 1, 1 to 0): two
// workstations doing the same at once post it once. An entry dated on or
// before the last settlement is neither approved nor cancelled: the
// settlement folded that period into the carry-forward rows.

#include <QString>

#include "actor.h"
#include "decimal.h"
#include "documentkind.h"
#include "outcome.h"

// The registration kind of a number or prefix ("YS...", "SK", ...);
// nullptr for any other.
const DocumentKind *registrationKind(const QString &numberOrPrefix);

enum class EntryPosting {
    Done,         // approved (cancelled) now
    AlreadyDone,  // it was approved (pending) already: nothing changed
    Missing,      // no entry of a registration kind has this number
    Refused,      // dated in a settled period, or approving for a partner gone: nothing changed
};

// The state reached, with the refusal to show when it is Refused.
struct EntryPostingResult {
    EntryPosting state = EntryPosting::Done;
    Outcome outcome;
};

// Approves the entry: the ledger row as the entry is stored now (the
// approver is the actor; a_name stays the operator who entered it), the
// replay, the partner's balance, the log line in the actor's name.
EntryPostingResult approvePartnerEntry(const QString &number, const Actor &actor);
// Cancels the approval: every ledger row under the number goes, the
// replay, the balance, the log line.
EntryPostingResult cancelPartnerEntry(const QString &number, const Actor &actor);

// What a registration says of itself, read as stored.
struct PartnerEntry {
    qint64 id = 0;
    QString number;
    QString date;
    QString partner;      // k_ghskh
    QString partnerName;  // from the partner table; empty when he is gone
    QString note;
    Decimal amount;  // the kind's amount column
    bool approved = false;
};
// The entry of that number, when it is one of a registration kind.
bool readPartnerEntry(const QString &number, PartnerEntry *entry);

// The log line of an entry: the kind's words, the partner's name,
// "，金额：" and the amount as a plain number.
QString partnerEntryLog(const char *words, const PartnerEntry &entry);
