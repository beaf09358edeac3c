#include "admin_screens.h"

#include "about.h"
#include "bqjl.h"
#include "mryt.h"
#include "rjbz.h"
#include "screens.h"

void registerAdminScreens()
{
    screens::registerScreen(QStringLiteral("TF_Mryt"), screens::entryOf<TF_Mryt>());
    screens::registerScreen(QStringLiteral("TF_About"), screens::entryOf<TF_About>());
    screens::registerScreen(QStringLiteral("TF_Rjbz"), screens::entryOf<TF_Rjbz>());
    screens::registerScreen(QStringLiteral("TF_Bqjl"), screens::entryOf<TF_Bqjl>());
}
