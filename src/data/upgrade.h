#pragma once
#include <QString>

// Brings the connected account set's database up to date. The parameter
// cs_employdate holds the date of the last step applied; every later step
// runs in date order, each together with its version update in one
// transaction, so a failed step leaves the version where it was and runs
// again at the next call.
void upgradeSchema();

// The date of the newest step.
QString currentSchemaVersion();

// Sets written before every replay compared a transfer's receiving row with
// its issuing row may hold transfers that move more or less value than they
// take out. The upgrade marks such a set (one that has transfer rows and
// was not seen by this release before) in jxc_upgradework, in its own
// transaction; a set made by this release is never marked. The engine
// brings the marked set's transfers into agreement once, after the set is
// opened, and clears the mark in the same transaction (transferrepair.h).
bool transferAgreementPending();
// Clears the mark, inside the caller's transaction.
void clearTransferAgreementPending();
