/*
 * Runs the bulk cancel as one question, a loop over the gathered documents and a closing count.
 */
#include "kcpd_cancelall.h"

#include "kcpd_rules.h"
#include "messages.h"
#include "unapprove.h"

bool cancelDocumentsAfterLastStocktaking()
{
    const LaterDocuments later = documentsAfterLastStocktaking();
    if (later.stocktaking.isEmpty())
        return false;
    if (!messages::ask(QStringLiteral("您的操作将取消审核最后一笔库存盘点单：\r\n\r\n单号：%1，开单日期：%2，\r\n\r\n"
                                      "之后的所有其他业务单据，确认吗？")
                           .arg(later.stocktaking, later.date)))
        return false;
    int cancelled = 0;
    // A refusal does not stop the loop: with 5 documents found and 2 not cancelled, the notice
    // gets 5 and 3.
    for (const QString &number : later.documents)
        if (cancelledAfterStocktaking(number) && unapproveDocument(number, false))
            ++cancelled;
    messages::notice(laterCancelReport(int(later.documents.size()), cancelled));
    return true;
}
