// The purchase receipt screen's dialogs of the pending tab: the approval
// dialog and the header editor.

#include "cgjh.h"
#include "cgjh_check.h"
#include "modidatejh.h"
#include "runtime.h"

void TF_Cgjh::openApprovalDialog(const QString &number)
{
    TF_Cgjh_Check dialog(rules(), this);
    if (dialog.load(number))
        dialog.exec();
}

QString TF_Cgjh::openHeaderEditor(const QString &number)
{
    const ExchangeValue mode(&Runtime::modiDateMode, QStringLiteral("cgjh"));
    // Created on first use and kept.
    auto *editor = findChild<TF_ModiDateJh *>();
    if (!editor)
        editor = new TF_ModiDateJh(runtime().modiDateMode, rules(), this);
    if (!editor->load(number))
        return QString();
    editor->exec();
    return editor->savedNumber();
}
