#pragma once
// Checks that run before every statement outside a transaction (from
// db::reconnectIfLost), told whether a broken server connection has just
// been opened again: a lock that lived on a connection of its own (the
// operator's session, operatorsession.h) is claimed again there before the
// program goes on. A check that finds the program may not go on throws,
// and the statement does not run. A check runs on the thread that added it
// and never within itself.

#include <functional>

namespace db {

// Returns the number that removes the check.
int addConnectionCheck(std::function<void(bool reconnected)> check);
void removeConnectionCheck(int id);
// Runs the checks of this thread; reconnectIfLost and a transaction that
// opened its broken connection again call it.
void runConnectionChecks(bool reconnected);

}  // namespace db
