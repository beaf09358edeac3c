#include "leftoverthreads.h"

#include <QDeadlineTimer>
#include <mutex>
#include <vector>

namespace db {
namespace {
// How often a thread waited for is stopped again.
const int kStopAgainMs = 50;

struct Leftover {
    std::unique_ptr<QThread> thread;
    std::function<void()> stopAgain;
};

std::mutex g_lock;
// Never destroyed: at the program's end a thread may still run, and
// deleting it then would abort the program.
std::vector<Leftover> &leftovers()
{
    static auto *threads = new std::vector<Leftover>;
    return *threads;
}

void dropEnded()
{
    std::erase_if(leftovers(), [](const Leftover &t) { return t.thread->isFinished(); });
}

// Waits for every thread given until the deadline, stopping the ones
// still running again at every turn.
template <typename Threads>
void waitUntil(Threads &threads, const QDeadlineTimer &deadline)
{
    for (;;) {
        bool running = false;
        for (auto &t : threads) {
            if (t.thread->isFinished())
                continue;
            running = true;
            if (t.stopAgain)
                t.stopAgain();
        }
        if (!running || deadline.hasExpired())
            return;
        const QDeadlineTimer turn(qMin<qint64>(kStopAgainMs, deadline.remainingTime()));
        for (auto &t : threads) {
            if (!t.thread->wait(turn))
                break;
        }
    }
}
}  // namespace

void leaveRunning(std::unique_ptr<QThread> thread, std::function<void()> stopAgain)
{
    const std::lock_guard lock(g_lock);
    dropEnded();
    if (thread && !thread->isFinished())
        leftovers().push_back({std::move(thread), std::move(stopAgain)});
}

void endStopped(std::unique_ptr<QThread> thread, std::function<void()> stopAgain, int ms)
{
    if (!thread || thread->isFinished())
        return;
    bool othersRunning = false;
    {
        const std::lock_guard lock(g_lock);
        dropEnded();
        othersRunning = !leftovers().empty();
    }
    if (!othersRunning) {
        std::vector<Leftover> one;
        one.push_back({std::move(thread), stopAgain});
        waitUntil(one, QDeadlineTimer(ms));
        thread = std::move(one.front().thread);
    }
    leaveRunning(std::move(thread), std::move(stopAgain));
}

bool finishLeftoverThreads(int ms)
{
    const std::lock_guard lock(g_lock);
    waitUntil(leftovers(), QDeadlineTimer(ms));
    dropEnded();
    return leftovers().empty();
}

}  // namespace db
