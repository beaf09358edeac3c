#include <QDialog>

#include "capital.h"
#include "masterdata_commands.h"
#include "pwdmodi.h"
#include "reporttemplate.h"
#include "screens.h"
#include "spxxgl.h"

// Each part of the program adds its screens here; the main window enables
// a command as soon as its screen is registered.
void registerProgramScreens()
{
    // Reports print amounts in capitals with the program's own routine.
    report::setCapitalFunction([](const QString &amount) { return amountToCapital(amount); });

    screens::registerScreen(QStringLiteral("TF_PwdModi"), screens::entryOf<TF_PwdModi>());
    screens::registerScreen(QStringLiteral("TF_Spxxgl"),
                            {[](QWidget *owner) -> QDialog * { return goodsScreen(owner); },
                             [](QDialog *d) { static_cast<TF_Spxxgl *>(d)->activate(); },
                             {}});
}
