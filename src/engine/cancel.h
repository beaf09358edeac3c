#pragma once
// Cancelling the approval of goods documents of the ten kinds whose
// cancellation the kind table gives to the shared routine (CJ, CT, SC, ST,
// LY, LT, PD, DB, BS, BY, XS and XT): the document goes back to pending and its
// posting is undone.
//
// Questions are asked before anything is written: checkCancel tells the
// refusal or the questions, the screen asks them, then cancelApproval does
// the work in one transaction.

#include <QString>
#include <QStringList>

#include "actor.h"
#include "checkresult.h"
#include "outcome.h"

// Refused: the cancellation stops.
using CancelCheck = CheckResult;

// The actor's right, the approver rule, the lock, the stock check and, when
// confirm is set, the confirmation. (The stocktaking's cancel-all command
// has asked once for all and passes false.)
CancelCheck checkCancel(const QString &number, const Actor &actor, bool confirm = true);

// Undoes the posting and sets the document pending, in one transaction:
// the stock and goods quantities, the ledger rows with a replay of each goods
// item and warehouse, the partner ledger (CJ, CT, XS), the log line in the
// actor's name. The header changes only while it is approved, so a second
// cancellation by another workstation does nothing. Stock rows stay, at
// zero where nothing else is left. Refused with the reason, nothing
// written.
Outcome cancelApproval(const QString &number, const Actor &actor);
