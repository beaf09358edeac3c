/*
 * Connects the master data screens and dialogs to the code that opens them by name or through a
 * table of functions. Each screen is registered with a function that fetches the kept instance and
 * one that activates it, so a reopened screen is refreshed before it is shown. The document frame
 * gets its dialogs in one table, replaced as a whole by masterdialogs::set().
 */
#include "masterdata_screens.h"

#include <QDialog>

#include "ckgl.h"
#include "dept.h"
#include "documentkind.h"
#include "masterdata_commands.h"
#include "masterdialogs.h"
#include "partnercommands.h"
#include "partnerlist.h"
#include "qcjz.h"
#include "screens.h"
#include "spxxgl.h"
#include "tmdy.h"
#include "user.h"

namespace {
// A kept screen of the program with its activation before every showing.
template <class T, T *(*Kept)(QWidget *)>
screens::Entry keptEntry()
{
    // Kept is a template argument, so the lambdas need no capture. The cast is valid because the
    // dialog passed in must be the one this same entry returned, which is a T.
    return {[](QWidget *owner) -> QDialog * { return Kept(owner); },
            [](QDialog *d) { static_cast<T *>(d)->activate(); },
            {}};
}
}  // namespace

void registerMasterdataScreens()
{
    screens::registerScreen(QStringLiteral("TF_Spxxgl"), keptEntry<TF_Spxxgl, goodsScreen>());
    screens::registerScreen(QStringLiteral("TF_Dept"), keptEntry<TF_Dept, departmentScreen>());
    screens::registerScreen(QStringLiteral("TF_User"), keptEntry<TF_User, userScreen>());
    screens::registerScreen(QStringLiteral("TF_Ckgl"), keptEntry<TF_Ckgl, warehouseScreen>());
    screens::registerScreen(QStringLiteral("TF_Qcjz"), keptEntry<TF_Qcjz, openingStockScreen>());
    screens::registerScreen(QStringLiteral("TF_Tmdy"), keptEntry<TF_Tmdy, labelScreen>());
    screens::registerScreen(QStringLiteral("TF_Ghsgl"), keptEntry<TF_Ghsgl, supplierScreen>());
    screens::registerScreen(QStringLiteral("TF_Khgl"), keptEntry<TF_Khgl, customerScreen>());
    registerMasterdataDialogs();
}

void registerMasterdataDialogs()
{
    masterdialogs::Dialogs d;
    d.newGoods = addGoodsForPurchase;
    d.newPartner = [](QWidget *owner, const DocumentKind &kind) {
        // Sales documents deal with customers; each other family goes to the supplier dialogs, so
        // a new family does too unless it is handled here and in modifyPartner.
        return kind.family == KindFamily::Sales ? addCustomerForSale(owner) : addSupplier(owner);
    };
    d.modifyPartner = [](QWidget *owner, const DocumentKind &kind, const QString &code) {
        return kind.family == KindFamily::Sales ? modifyCustomer(owner, code) : modifySupplier(owner, code);
    };
    d.chooseHandler = chooseHandler;
    d.chooseDepartment = chooseDepartment;
    masterdialogs::set(std::move(d));
}
