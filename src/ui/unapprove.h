#pragma once
// The cancel command of the document screens, one for every kind: it checks,
// asks the logged-in operator, then cancels, showing every refusal and
// question through the message layer. unapproveResult reads "ok" afterwards
// when the approval was cancelled; with dialogResult "kcpd" (the
// stocktaking's cancel-all command, which asked once for all) it does not
// ask for a confirmation.

#include <QString>
#include <functional>

#include "checkresult.h"
#include "outcome.h"

void unapproveDocument(const QString &number);
// The same with the confirmation given as an argument: confirm false asks
// none (a command that asked once for many documents). True when the
// approval was cancelled.
bool unapproveDocument(const QString &number, bool confirm);

// The same flow for a check made elsewhere (a kind's own rules): the
// refusal is shown, or the questions are asked, then cancel() runs; its
// refusal is shown, else unapproveResult reads "ok".
void unapproveChecked(const CheckResult &check, const std::function<Outcome()> &cancel);

// The same under the names the screens call.
void unapprovePurchase(const QString &number);
void unapprovePurchaseReturn(const QString &number);
void unapproveProduction(const QString &number);
void unapproveProductionReturn(const QString &number);
void unapproveRequisition(const QString &number);
void unapproveRequisitionReturn(const QString &number);
void unapproveStocktaking(const QString &number);
void unapproveTransfer(const QString &number);
void unapproveLoss(const QString &number);
void unapproveOverflow(const QString &number);
