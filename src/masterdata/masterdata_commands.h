#pragma once
// How the rest of the program reaches the goods screens.
//
// Main window and start-up wizard find TF_Spxxgl in the screen registry
// (the main window tests the right "qtcz" 1 first; the wizard does not);
// the kept screen is goodsScreen(owner), whose activate() runs before every
// showing:
//     screens::registerScreen("TF_Spxxgl",
//         {[](QWidget *o) -> QDialog * { return goodsScreen(o); },
//          [](QDialog *d) { static_cast<TF_Spxxgl *>(d)->activate(); }, {}});
//
// Purchase screens: addGoodsForPurchase() creates one goods item in the
// middle of entering a receipt and returns its code.

#include <QString>

class QWidget;
class TF_Spxxgl;
class TF_Spxxgl_Add;
class TF_Spxxgl_Modi;

// The goods screen, created on first use (owned by the owner's window) and
// kept for the run.
TF_Spxxgl *goodsScreen(QWidget *owner);

// The goods add and modify dialogs, created on first use and kept; the goods
// screen and the purchase screens share them.
TF_Spxxgl_Add *goodsAddDialog(QWidget *owner);
TF_Spxxgl_Modi *goodsModifyDialog(QWidget *owner);

// The goods add dialog for a purchase screen: while it is open docContext
// is "cgjh" (the opening quantity is hidden) and subDialogMode is "cgjh"
// (the first save closes it). Returns the code of the new item, or an empty
// text when the user closed the dialog without saving. docContext and
// subDialogMode are as they were before afterwards; the caller then opens
// its line dialog for the returned code.
QString addGoodsForPurchase(QWidget *owner);
