/*
 * Runs the purchase return screen on the document frame with kind CT and its own rules and
 * dialogs. A whole receipt comes in through runtime().returnSourceDjh: activate() resets the frame
 * and takes the number, then takeWholeReceipt() copies the receipt and shows the result on the
 * entry tab.
 */
#include "cgth.h"

#include <QDate>

#include "cgth_add.h"
#include "cgth_check.h"
#include "cgth_config.h"
#include "cgth_rules.h"
#include "cgth_sele.h"
#include "entrytab.h"
#include "keptdialogs.h"
#include "messages.h"
#include "modidatejh.h"
#include "partnerfield.h"
#include "wholereturn.h"

TF_Cgth::TF_Cgth(QWidget *owner)
    : DocumentScreen(documentKind(QStringLiteral("CT")), std::make_unique<CgthRules>(), cgthScreenConfig(), owner)
{
}

PartnerField *TF_Cgth::makePartnerField(QWidget *parent) { return new SupplierField(kind(), parent, parent); }

void TF_Cgth::activate()
{
    DocumentScreen::activate();
    // The number is cleared as it is read, before the copy starts, so a refused copy is not tried
    // again at the next activation.
    const QString receipt = std::exchange(runtime().returnSourceDjh, QString());
    if (!receipt.isEmpty())
        takeWholeReceipt(receipt);
}

void TF_Cgth::takeWholeReceipt(const QString &receipt)
{
    EntryTab *entry = entryTab();
    const WholeReturn r = copyReceiptToReturn(receipt, entry->shownNumber(), runtime().curOperatorName,
                                              QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    // On a refusal the message is shown and the entry tab keeps the header and number it had after
    // the reset.
    if (!r.outcome.ok()) {
        messages::notice(r.outcome.message());
        return;
    }
    entry->presetHeader(r.supplier, r.supplierName, r.warehouse, r.handler, r.note);
    entry->showNumber(r.number);
}

QString TF_Cgth::openPicker(const DocTarget &target, bool pending)
{
    return keptdialogs::openPicker<TF_Cgth_Add, TF_Cgth_Sele>(this, target, pending);
}

bool TF_Cgth::openLineDialog(LineDialogMode mode, const DocTarget &target, const QString &goods, qint64 lineId)
{
    return keptdialogs::openLineDialog<TF_Cgth_Sele>(this, mode, target, goods, lineId);
}

void TF_Cgth::openApprovalDialog(const QString &number)
{
    keptdialogs::openApprovalDialog<TF_Cgth_Check>(this, number);
}

QString TF_Cgth::openHeaderEditor(const QString &number) { return editPendingHeaderJh(this, number); }
