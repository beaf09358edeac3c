#pragma once
// After a login into a set that an older release wrote, its transfers are
// brought into agreement once (transferrepair.h), under the progress
// dialog of the stock tools.

class QWidget;

// Runs the repair when the opened set waits for it. A stop (取消) or a
// failure is said and leaves the set as it was, so that the next login
// runs it again; the login goes on either way. Transfer rows without a
// counterpart are named once it is done.
void repairUpgradedTransfersShown(QWidget *parent);
