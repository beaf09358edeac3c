#include "masterdata_screens.h"

#include <QDialog>

#include "masterdata_commands.h"
#include "screens.h"
#include "spxxgl.h"

void registerMasterdataScreens()
{
    screens::registerScreen(QStringLiteral("TF_Spxxgl"),
                            {[](QWidget *owner) -> QDialog * { return goodsScreen(owner); },
                             [](QDialog *d) { static_cast<TF_Spxxgl *>(d)->activate(); },
                             {}});
}
