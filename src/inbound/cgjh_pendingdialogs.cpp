// The purchase receipt screen's dialogs of the pending tab: the approval
// dialog and the header editor.

#include "cgjh.h"
#include "cgjh_check.h"
#include "keptdialogs.h"
#include "modidatejh.h"

void TF_Cgjh::openApprovalDialog(const QString &number)
{
    keptdialogs::openApprovalDialog<TF_Cgjh_Check>(this, number);
}

QString TF_Cgjh::openHeaderEditor(const QString &number) { return editPendingHeaderJh(this, number); }
