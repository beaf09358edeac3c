#include "unapprove.h"

#include "cancel.h"
#include "checkprompt.h"
#include "messages.h"
#include "runtime.h"
#include "workprogressdialog.h"

bool unapproveChecked(const CheckResult &check, const std::function<Outcome()> &cancel)
{
    if (!passesCheck(check))
        return false;
    Outcome done;
    {
        const ReplayProgressShown progress;
        done = cancel();
    }
    if (!done.ok()) {
        messages::notice(done.message());
        return false;
    }
    return true;
}

bool unapproveDocument(const QString &number)
{
    // The stocktaking's cancel-all command has asked once for all documents.
    return unapproveDocument(number, runtime().dialogResult != QLatin1String("kcpd"));
}

bool unapproveDocument(const QString &number, bool confirm)
{
    const Actor actor = sessionActor();
    return unapproveChecked(checkCancel(number, actor, confirm), [&] { return cancelApproval(number, actor); });
}

bool unapprovePurchase(const QString &number) { return unapproveDocument(number); }
bool unapprovePurchaseReturn(const QString &number) { return unapproveDocument(number); }
bool unapproveProduction(const QString &number) { return unapproveDocument(number); }
bool unapproveProductionReturn(const QString &number) { return unapproveDocument(number); }
bool unapproveRequisition(const QString &number) { return unapproveDocument(number); }
bool unapproveRequisitionReturn(const QString &number) { return unapproveDocument(number); }
bool unapproveStocktaking(const QString &number) { return unapproveDocument(number); }
bool unapproveTransfer(const QString &number) { return unapproveDocument(number); }
bool unapproveLoss(const QString &number) { return unapproveDocument(number); }
bool unapproveOverflow(const QString &number) { return unapproveDocument(number); }
