#include "inbound_screens.h"

#include "cgjh.h"
#include "cgth.h"
#include "scrk.h"
#include "screens.h"

void registerInboundScreens()
{
    screens::Entry receipt = screens::entryOf<TF_Cgjh>();
    // The receipt chosen for a whole-receipt return, once the screen closed.
    receipt.handBack = [](QDialog *d) { return static_cast<TF_Cgjh *>(d)->handBack(); };
    screens::registerScreen(QStringLiteral("TF_Cgjh"), receipt);
    // Its activation takes over the receipt the main window hands it.
    screens::registerScreen(QStringLiteral("TF_Cgth"), screens::entryOf<TF_Cgth>());
    screens::registerScreen(QStringLiteral("TF_Scrk"), screens::entryOf<TF_Scrk>());
    screens::registerScreen(QStringLiteral("TF_Sctk"), screens::entryOf<TF_Sctk>());
}
