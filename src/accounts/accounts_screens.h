#pragma once
// The receivable and payable screens: the four registration lists and the
// two partner ledgers.

void registerAccountsScreens();
