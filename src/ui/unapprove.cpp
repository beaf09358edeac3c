#include "unapprove.h"

#include "cancel.h"
#include "checkprompt.h"
#include "messages.h"
#include "runtime.h"
#include "workprogressdialog.h"

void unapproveChecked(const CheckResult &check, const std::function<Outcome()> &cancel)
{
    if (!passesCheck(check))
        return;
    Outcome done;
    {
        const ReplayProgressShown progress;
        done = cancel();
    }
    if (!done.ok()) {
        messages::notice(done.message());
        return;
    }
    runtime().unapproveResult = QStringLiteral("ok");
}

void unapproveDocument(const QString &number)
{
    // The stocktaking's cancel-all command has asked once for all documents.
    unapproveDocument(number, runtime().dialogResult != QLatin1String("kcpd"));
}

bool unapproveDocument(const QString &number, bool confirm)
{
    const Actor actor = sessionActor();
    const CancelCheck check = checkCancel(number, actor, confirm);
    bool cancelled = false;
    unapproveChecked(check, [&] {
        Outcome done = cancelApproval(number, actor);
        cancelled = done.ok();
        return done;
    });
    return cancelled;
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
