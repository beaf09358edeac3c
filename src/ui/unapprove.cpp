/*
 * Runs a cancellation in a fixed order: the check, then the cancel itself under a progress
 * display, then a notice if it was refused.
 */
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
        // Lives only in this block, so the progress dialog is gone before a notice is shown.
        const ReplayProgressShown progress;
        done = cancel();
    }
    if (!done.ok()) {
        messages::notice(done.message());
        return false;
    }
    return true;
}

bool unapproveDocument(const QString &number, bool confirm)
{
    const Actor actor = sessionActor();
    return unapproveChecked(checkCancel(number, actor, confirm), [&] { return cancelApproval(number, actor); });
}
