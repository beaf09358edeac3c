#pragma once
// Threads whose end the window may not wait for: a statement that waits on
// a server that does not answer (the network gone, the cancel unheard)
// would hold the window until the connection times out. Such a thread,
// already told to stop, is left to run to its end here and deleted then.

#include <QThread>
#include <memory>

namespace db {

// Takes the thread over; it is deleted once it has ended.
void leaveRunning(std::unique_ptr<QThread> thread);
// Waits at most ms for the threads left running and deletes those that
// ended; whether none is left. The ones still running are never deleted
// (a running thread may not be), the program ends without them.
bool finishLeftoverThreads(int ms);

}  // namespace db
