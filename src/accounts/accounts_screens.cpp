/*
 * Calls the functions through which the account screens become available.
 */
#include "accounts_screens.h"

#include "partnerledgerscreen.h"
#include "registrationlist.h"

void registerAccountsScreens()
{
    registerRegistrationLists();
    registerPartnerLedgers();
}
