#include "unapprove.h"

#include "cancel.h"
#include "messages.h"

void unapproveDocument(const QString &number)
{
    const CancelCheck check = checkCancel(number);
    if (!check.refusal.isEmpty()) {
        messages::notice(check.refusal);
        return;
    }
    for (const QString &q : check.questions)
        if (!messages::ask(q))
            return;
    const QString error = cancelApproval(number);
    if (!error.isEmpty())
        messages::notice(error);
}

void unapprovePurchase(const QString &number) { unapproveDocument(number); }
void unapprovePurchaseReturn(const QString &number) { unapproveDocument(number); }
void unapproveProduction(const QString &number) { unapproveDocument(number); }
void unapproveProductionReturn(const QString &number) { unapproveDocument(number); }
void unapproveRequisition(const QString &number) { unapproveDocument(number); }
void unapproveRequisitionReturn(const QString &number) { unapproveDocument(number); }
void unapproveStocktaking(const QString &number) { unapproveDocument(number); }
void unapproveTransfer(const QString &number) { unapproveDocument(number); }
void unapproveLoss(const QString &number) { unapproveDocument(number); }
void unapproveOverflow(const QString &number) { unapproveDocument(number); }
