/*
 * Hands out one kept instance per supplier or customer screen and runs the add and modify dialogs
 * modally. Each of the last four functions fetches its dialog, calls activate() to load it afresh,
 * then exec(), and reports success only after Accepted. Callers share the instances, so a dialog's
 * contents last until its next activate().
 */
#include "partnercommands.h"

#include <QPointer>

#include "khbj.h"
#include "partneredit.h"
#include "partnergroupscreens.h"
#include "partnerlist.h"
#include "runtime.h"

namespace {

// The kept instance of a screen class, created with the owner's window on
// first use; one per pair of types.
template <class T, class Made = T>
T *kept(QWidget *owner)
{
    // The QPointer turns null when the owning window deletes the instance, so the next call builds
    // a new one.
    static QPointer<T> instance;
    if (!instance)
        instance = new Made(owner ? owner->window() : nullptr);
    return instance;
}

}  // namespace

TF_Ghsgl *supplierScreen(QWidget *owner) { return kept<TF_Ghsgl>(owner); }
TF_Khgl *customerScreen(QWidget *owner) { return kept<TF_Khgl>(owner); }

TF_Ghsgl_Add *supplierAddDialog(QWidget *owner) { return kept<TF_Ghsgl_Add>(owner); }
TF_Ghsgl_Modi *supplierModifyDialog(QWidget *owner) { return kept<TF_Ghsgl_Modi>(owner); }
TF_Khgl_Add *customerAddDialog(QWidget *owner) { return kept<TF_Khgl_Add>(owner); }
TF_Khgl_Modi *customerModifyDialog(QWidget *owner) { return kept<TF_Khgl_Modi>(owner); }
// Both editors are returned as PartnerGroupEditor; the differing Made type gives each its own
// static instance.
PartnerGroupEditor *supplierTypeEditor(QWidget *owner) { return kept<PartnerGroupEditor, TF_Ghsgl_Type>(owner); }
PartnerGroupEditor *regionEditor(QWidget *owner) { return kept<PartnerGroupEditor, TF_Zone>(owner); }
TF_Khgl_Type *customerLevelList(QWidget *owner) { return kept<TF_Khgl_Type>(owner); }
TF_Khbj *customerQuoteList(QWidget *owner) { return kept<TF_Khbj>(owner); }

QString addSupplier(QWidget *owner)
{
    TF_Ghsgl_Add *d = supplierAddDialog(owner);
    d->activate();
    return d->exec() == QDialog::Accepted ? d->savedCode() : QString();
}

bool modifySupplier(QWidget *owner, const QString &code)
{
    TF_Ghsgl_Modi *d = supplierModifyDialog(owner);
    // activate() is false when no record has the code, and the dialog then never opens.
    return d->activate(code) && d->exec() == QDialog::Accepted;
}

QString addCustomerForSale(QWidget *owner)
{
    ExchangeValue result(&Runtime::dialogResult, QStringLiteral("xs"));
    TF_Khgl_Add *d = customerAddDialog(owner);
    d->activate();
    // The comparison runs before result is destroyed, so the "xs9" set by save() can still be
    // read.
    return d->exec() == QDialog::Accepted && runtime().dialogResult == QLatin1String("xs9") ? d->savedCode() : QString();
}

bool modifyCustomer(QWidget *owner, const QString &code)
{
    TF_Khgl_Modi *d = customerModifyDialog(owner);
    return d->activate(code) && d->exec() == QDialog::Accepted;
}
