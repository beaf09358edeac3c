// The purchase receipt screen's picker and line dialog, kept by the screen
// (keptdialogs.h).

#include "cgjh.h"
#include "cgjh_add.h"
#include "cgjh_sele.h"
#include "keptdialogs.h"

QString TF_Cgjh::openPicker(const DocTarget &target, bool pending)
{
    return keptdialogs::openPicker<TF_Cgjh_Add, TF_Cgjh_Sele>(this, target, pending);
}

bool TF_Cgjh::openLineDialog(LineDialogMode mode, const DocTarget &target, const QString &goods, qint64 lineId)
{
    // The entry tab claims the number of a new draft line before; the
    // dialog's own claim then keeps it.
    return keptdialogs::openLineDialog<TF_Cgjh_Sele>(this, mode, target, goods, lineId);
}
