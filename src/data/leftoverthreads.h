#pragma once
// Threads whose end the window may not wait for: a statement that waits on
// a server that does not answer (the network gone, the cancel unheard)
// would hold the window until the connection times out. Such a thread,
// already told to stop, is left to run to its end here and deleted then.
// The waits for such threads are bounded in all, not per thread: a server
// that answers none of them costs the window and the program's end a fixed
// time however many were stopped.

#include <QThread>
#include <functional>
#include <memory>

namespace db {

// Takes the thread over; it is deleted once it has ended. stopAgain, where
// given, repeats the stop while the thread is waited for (a cancel that
// reached the server before the statement did is lost).
void leaveRunning(std::unique_ptr<QThread> thread, std::function<void()> stopAgain = {});
// Waits for a thread told to stop, stopping it again every few
// milliseconds, for at most ms, and not at all while a thread left running
// before has not ended (its server did not answer; waiting the same for
// each thread after it would add up). One that has not ended by then is
// left running (leaveRunning).
void endStopped(std::unique_ptr<QThread> thread, std::function<void()> stopAgain, int ms);
// Waits at most ms for the threads left running, all together, stopping
// them again meanwhile, and deletes those that ended; whether none is
// left. The ones still running are never deleted (a running thread may
// not be), the program ends without them.
bool finishLeftoverThreads(int ms);

}  // namespace db
