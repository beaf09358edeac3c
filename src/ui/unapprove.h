#pragma once
// The cancel command of the document screens, one for every kind: it checks,
// asks the logged-in operator, then cancels, showing every refusal and
// question through the message layer. True when the approval was
// cancelled; with dialogResult "kcpd" (the stocktaking's cancel-all
// command, which asked once for all) it does not ask for a confirmation.

#include <QString>
#include <functional>

#include "checkresult.h"
#include "outcome.h"

bool unapproveDocument(const QString &number);
// The same with the confirmation given as an argument: confirm false asks
// none (a command that asked once for many documents). True when the
// approval was cancelled.
bool unapproveDocument(const QString &number, bool confirm);

// The same flow for a check made elsewhere (a kind's own rules): the
// refusal is shown, or the questions are asked, then cancel() runs; its
// refusal is shown. True when it went through.
bool unapproveChecked(const CheckResult &check, const std::function<Outcome()> &cancel);

// The same under the names the screens call.
bool unapprovePurchase(const QString &number);
bool unapprovePurchaseReturn(const QString &number);
bool unapproveProduction(const QString &number);
bool unapproveProductionReturn(const QString &number);
bool unapproveRequisition(const QString &number);
bool unapproveRequisitionReturn(const QString &number);
bool unapproveStocktaking(const QString &number);
bool unapproveTransfer(const QString &number);
bool unapproveLoss(const QString &number);
bool unapproveOverflow(const QString &number);
