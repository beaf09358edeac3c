#pragma once
// How the rest of the program reaches the supplier and customer screens.
// Every screen and dialog is created on first use (owned by the owner's
// window) and kept for the run.
//
// Main window and start-up wizard find TF_Ghsgl and TF_Khgl in the screen
// registry (the main window tests the right first; the wizard does not).
//
// Purchase screens: addSupplier() and modifySupplier() from their supplier
// panel; sales and customer-return screens: addCustomerForSale() and
// modifyCustomer(). The caller reloads its partner list afterwards.

#include <QString>

class PartnerGroupEditor;
class QWidget;
class TF_Ghsgl;
class TF_Ghsgl_Add;
class TF_Ghsgl_Modi;
class TF_Khbj;
class TF_Khgl;
class TF_Khgl_Add;
class TF_Khgl_Modi;
class TF_Khgl_Type;

TF_Ghsgl *supplierScreen(QWidget *owner);
TF_Khgl *customerScreen(QWidget *owner);

TF_Ghsgl_Add *supplierAddDialog(QWidget *owner);
TF_Ghsgl_Modi *supplierModifyDialog(QWidget *owner);
TF_Khgl_Add *customerAddDialog(QWidget *owner);
TF_Khgl_Modi *customerModifyDialog(QWidget *owner);
PartnerGroupEditor *supplierTypeEditor(QWidget *owner);
PartnerGroupEditor *regionEditor(QWidget *owner);
TF_Khgl_Type *customerLevelList(QWidget *owner);
TF_Khbj *customerQuoteList(QWidget *owner);

// The code of the supplier added, or empty when the dialog was left.
QString addSupplier(QWidget *owner);
// True when the supplier of the code was saved.
bool modifySupplier(QWidget *owner, const QString &code);
// The sales screen's "添加客户(F8)": dialogResult is "xs" while the dialog
// is open and "xs9" after a save (cleared on the way out). Returns the
// new customer's code, or empty.
QString addCustomerForSale(QWidget *owner);
// True when the customer of the code was saved.
bool modifyCustomer(QWidget *owner, const QString &code);
