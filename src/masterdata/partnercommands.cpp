#include "partnercommands.h"

#include <QPointer>

#include "khbj.h"
#include "partneredit.h"
#include "partnergroupscreens.h"
#include "partnerlist.h"
#include "runtime.h"

namespace {

// The kept instance of a screen class, created with the owner's window.
template <class T, class Make>
T *kept(QPointer<T> &slot, QWidget *owner, Make make)
{
    if (!slot)
        slot = make(owner ? owner->window() : nullptr);
    return slot;
}

template <class T>
T *kept(QPointer<T> &slot, QWidget *owner)
{
    return kept(slot, owner, [](QWidget *parent) { return new T(parent); });
}

}  // namespace

TF_Ghsgl *supplierScreen(QWidget *owner)
{
    static QPointer<TF_Ghsgl> s;
    return kept(s, owner);
}

TF_Khgl *customerScreen(QWidget *owner)
{
    static QPointer<TF_Khgl> s;
    return kept(s, owner);
}

void openSupplierScreen(QWidget *parent)
{
    TF_Ghsgl *s = supplierScreen(parent);
    s->activate();
    s->exec();
}

void openCustomerScreen(QWidget *parent)
{
    TF_Khgl *s = customerScreen(parent);
    s->activate();
    s->exec();
}

TF_Ghsgl_Add *supplierAddDialog(QWidget *owner)
{
    static QPointer<TF_Ghsgl_Add> d;
    return kept(d, owner);
}

TF_Ghsgl_Modi *supplierModifyDialog(QWidget *owner)
{
    static QPointer<TF_Ghsgl_Modi> d;
    return kept(d, owner);
}

TF_Khgl_Add *customerAddDialog(QWidget *owner)
{
    static QPointer<TF_Khgl_Add> d;
    return kept(d, owner);
}

TF_Khgl_Modi *customerModifyDialog(QWidget *owner)
{
    static QPointer<TF_Khgl_Modi> d;
    return kept(d, owner);
}

PartnerGroupEditor *supplierTypeEditor(QWidget *owner)
{
    static QPointer<PartnerGroupEditor> d;
    return kept(d, owner, [](QWidget *parent) -> PartnerGroupEditor * { return new TF_Ghsgl_Type(parent); });
}

PartnerGroupEditor *regionEditor(QWidget *owner)
{
    static QPointer<PartnerGroupEditor> d;
    return kept(d, owner, [](QWidget *parent) -> PartnerGroupEditor * { return new TF_Zone(parent); });
}

TF_Khgl_Type *customerLevelList(QWidget *owner)
{
    static QPointer<TF_Khgl_Type> d;
    return kept(d, owner);
}

TF_Khbj *customerQuoteList(QWidget *owner)
{
    static QPointer<TF_Khbj> d;
    return kept(d, owner);
}

QString addSupplier(QWidget *owner)
{
    TF_Ghsgl_Add *d = supplierAddDialog(owner);
    d->activate();
    return d->exec() == QDialog::Accepted ? d->savedCode() : QString();
}

bool modifySupplier(QWidget *owner, const QString &code)
{
    TF_Ghsgl_Modi *d = supplierModifyDialog(owner);
    return d->activate(code) && d->exec() == QDialog::Accepted;
}

QString addCustomerForSale(QWidget *owner)
{
    ExchangeValue result(&Runtime::dialogResult, QStringLiteral("xs"));
    TF_Khgl_Add *d = customerAddDialog(owner);
    d->activate();
    return d->exec() == QDialog::Accepted && runtime().dialogResult == QLatin1String("xs9") ? d->savedCode()
                                                                                          : QString();
}

bool modifyCustomer(QWidget *owner, const QString &code)
{
    TF_Khgl_Modi *d = customerModifyDialog(owner);
    return d->activate(code) && d->exec() == QDialog::Accepted;
}
