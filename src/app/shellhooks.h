#pragma once
// Work that the main window and the login call at fixed moments but that
// other parts of the shell provide: the skins and the backup. Each is empty
// until its part registers it; an empty hook does nothing.

#include <QString>
#include <functional>

#include "outcome.h"

namespace shell {

// Applies a skin by name (the first showing of the main window applies the
// skin of the first jxc_skin row).
std::function<void(const QString &skinName)> &applySkin();

// Applies the logged-in operator's skin (after every login).
std::function<void()> &applyOperatorSkin();

// The automatic backup and the backup on exit of the logged-in set, with
// its refusal when it failed.
std::function<Outcome()> &backupDatabase();

}  // namespace shell
