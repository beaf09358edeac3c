#include "programscreens.h"

#include "admin_screens.h"
#include "capital.h"
#include "masterdata_screens.h"
#include "pwdmodi.h"
#include "reporttemplate.h"
#include "screens.h"

// Each subsystem registers its own screens; the main window enables a
// command as soon as its screen is registered.
void registerProgramScreens()
{
    // Reports print amounts in capitals with the program's own routine.
    report::setCapitalFunction([](const QString &amount) { return amountToCapital(amount); });

    screens::registerScreen(QStringLiteral("TF_PwdModi"), screens::entryOf<TF_PwdModi>());
    registerMasterdataScreens();
    registerAdminScreens();
}
