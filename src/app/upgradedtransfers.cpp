/*
 * Repairs the transfers of a set that waits for it, behind a progress dialog, and gives one notice
 * for a failure, a stop or unpaired rows; a clean run stays silent.
 */
#include "upgradedtransfers.h"

#include "dberror.h"
#include "messages.h"
#include "transferpairs.h"
#include "transferrepair.h"
#include "workprogressdialog.h"

void repairUpgradedTransfersShown(QWidget *parent)
{
    if (!upgradedTransfersPending())
        return;
    const QString later = QStringLiteral("数据没有改动，下次登录时将重新核对。");
    QStringList unpaired;
    bool finished = false;
    try {
        // Lives only inside the try block, so the dialog is gone before a notice below opens.
        WorkProgressDialog progress(parent, WorkProgressTexts::tool(QStringLiteral("核对调拨流水")));
        finished = repairUpgradedTransfers(progress.callback(), &unpaired);
    } catch (const DbError &e) {
        messages::notice(QStringLiteral("核对调拨流水没有完成，") + later + QStringLiteral("\r\n\r\n") + e.message());
        return;
    }
    if (!finished)
        messages::notice(QStringLiteral("核对调拨流水已取消，") + later);
    else if (!unpaired.isEmpty())
        messages::notice(QStringLiteral("调拨流水核对完成！") + unpairedTransfersNote(unpaired));
}
