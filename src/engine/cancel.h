#pragma once
// Cancelling the approval of goods documents of the ten kinds CJ, CT, SC,
// ST, LY, LT, PD, DB, BS and BY: the document goes back to pending and its
// posting is undone.
//
// Questions are asked before anything is written: checkCancel tells the
// refusal or the questions, the screen asks them, then cancelApproval does
// the work in one transaction.

#include <QString>
#include <QStringList>

struct CancelCheck {
    QString refusal;        // shown as a notice; the cancellation stops
    QStringList questions;  // asked in order (Yes/No); a No stops it
};

// The right, the approver rule, the stocktaking lock, the stock check and
// the confirmation (left out when dialogResult is "kcpd").
CancelCheck checkCancel(const QString &number);

// Undoes the posting and sets the document pending, in one transaction:
// the stock rows and goods, the ledger rows with a replay of each goods
// item and warehouse, the partner ledger (CJ, CT), the log line. The header
// changes only while it is approved, so a second cancellation by another
// workstation does nothing. Returns an empty text (unapproveResult "ok")
// or the reason; nothing is written then.
QString cancelApproval(const QString &number);
