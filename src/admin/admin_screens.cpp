#include "admin_screens.h"

#include "screens.h"

void registerAdminScreens()
{
}
