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
