#include "programscreens.h"

#include "accounts_screens.h"
#include "admin_screens.h"
#include "backup.h"
#include "bmly.h"
#include "capital.h"
#include "inbound_screens.h"
#include "masterdata_screens.h"
#include "pwdmodi.h"
#include "reporttemplate.h"
#include "screens.h"
#include "shellhooks.h"
#include "skin.h"
#include "spxs.h"
#include "statsscreen.h"

// Each subsystem registers its own screens; the main window enables a
// command as soon as its screen is registered.
void registerProgramScreens()
{
    // Reports print amounts in capitals with the program's own routine.
    report::setCapitalFunction(reportAmountToCapital);

    screens::registerScreen(QStringLiteral("TF_PwdModi"), screens::entryOf<TF_PwdModi>());
    registerMasterdataScreens();
    registerAdminScreens();
    registerInboundScreens();
    registerStockScreens();
    registerAccountsScreens();
    registerSalesScreens();
    registerStatsScreens();

    // A skin whose file is missing keeps the current look; at start and
    // after a login nobody chose it, so nothing is said.
    shell::applySkin() = [](const QString &name) { changeSkin(name); };
    shell::applyOperatorSkin() = [] { setAdminSkin(); };
    // The main window's automatic and on-exit backups; the main window
    // tells their failures.
    shell::backupDatabase() = [] { return automaticBackup(); };
}
